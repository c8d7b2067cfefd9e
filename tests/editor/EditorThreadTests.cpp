// The window as a host's wrapper builds it: on a thread that holds JUCE's message lock but is not the
// thread JUCE calls its message thread (the Linux VST3 wrapper does this until the host hands it its
// run loop). The host-side tests check the same through the VST3 interface; these show which part of
// the window does what.

#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/ShowingOnDesktop.h"

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using Editor = TalvaneVeskAudioProcessorEditor;
using editortest::closeEditor;
using editortest::openEditor;

// What every slider, selector and switch of the window shows, in the order of the component tree.
std::vector<double> controlValues(const juce::Component& root)
{
    std::vector<double> values;
    std::function<void(const juce::Component&)> visit = [&](const juce::Component& component)
    {
        if (const auto* slider = dynamic_cast<const juce::Slider*>(&component))
            values.push_back(slider->getValue());
        else if (const auto* box = dynamic_cast<const juce::ComboBox*>(&component))
            values.push_back(box->getSelectedItemIndex());
        else if (const auto* button = dynamic_cast<const juce::Button*>(&component))
            values.push_back(button->getToggleState() ? 1.0 : 0.0);
        for (const auto* child : component.getChildren())
            visit(*child);
    };
    visit(root);
    return values;
}

// Every value change and gesture of every parameter of a processor.
class ParameterChanges
{
public:
    explicit ParameterChanges(juce::AudioProcessor& processor)
    {
        for (auto* parameter : processor.getParameters())
            counters.push_back(std::make_unique<editortest::GestureCounter>(*parameter));
    }

    int count() const
    {
        int total = 0;
        for (const auto& counter : counters)
            total += counter->begins + counter->ends + counter->valueChanges;
        return total;
    }

private:
    std::vector<std::unique_ptr<editortest::GestureCounter>> counters;
};

// Builds an editor as the Linux VST3 wrapper does: on another thread, under the message lock, while
// this (the message) thread runs its loop. `whileLocked` sees the editor before the lock goes.
std::unique_ptr<Editor> buildOffTheMessageThread(TalvaneVeskAudioProcessor& processor,
                                                 const std::function<void(Editor&)>& whileLocked)
{
    std::unique_ptr<Editor> editor;
    std::atomic<bool> built{false};
    std::thread builder(
        [&]
        {
            const juce::MessageManagerLock lock;
            editor = openEditor(processor);
            whileLocked(*editor);
            built = true;
        });
    while (!built.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    builder.join();
    return editor;
}
} // namespace

// Every control shows its parameter as soon as the window is built, whichever thread builds it, as on
// the message thread; what JUCE's attachments post for later then changes nothing, and no parameter
// is written. A factory sound far from the defaults, so a control left at its starting value shows.
TEST(EditorThreads, BuiltOffTheMessageThreadEveryControlShowsItsParameterAtOnceAndNothingIsWritten)
{
    TalvaneVeskAudioProcessor processor;
    processor.setCurrentProgram(137);

    auto reference = openEditor(processor);
    const auto onTheMessageThread = controlValues(*reference);
    closeEditor(processor, reference);

    ParameterChanges changes(processor);
    std::vector<double> asBuilt;
    auto editor = buildOffTheMessageThread(processor, [&](Editor& built) { asBuilt = controlValues(built); });
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);

    EXPECT_EQ(asBuilt, onTheMessageThread);
    EXPECT_EQ(controlValues(*editor), onTheMessageThread);
    EXPECT_EQ(changes.count(), 0);
    closeEditor(processor, editor);
}

// Nothing ticks before the window is on screen: a host's wrapper may build it on one thread and show
// it on another, and every tick must come on the one that shows it. Hidden or taken off the screen,
// the animation stops.
TEST(EditorThreads, AnimationTimersRunOnlyWhileTheWindowIsOnScreen)
{
    TalvaneVeskAudioProcessor processor;
    const auto running = [](Editor& editor)
    {
        TalvaneVeskEditorTestAccess access(editor);
        const juce::Timer* const timers[] = {&editor,
                                             &access.visionCore(),
                                             &access.gesturePage(),
                                             &access.morphPage(),
                                             &access.envPage(),
                                             &access.envelopePage(),
                                             &access.filterPage(),
                                             &access.lfoPage(),
                                             &access.motionEnvelopePage(),
                                             &access.fxPage(),
                                             &access.matrixPage(),
                                             &access.presetsPage()};
        int count = 0;
        for (const auto* timer : timers)
            count += timer->isTimerRunning() ? 1 : 0;
        return count;
    };

    int runningWhenBuilt = -1;
    auto editor =
        buildOffTheMessageThread(processor, [&](Editor& built) { runningWhenBuilt = running(built); });
    EXPECT_EQ(runningWhenBuilt, 0);
    EXPECT_EQ(running(*editor), 0);

    {
        editortest::ShowingOnDesktop window(*editor);
        EXPECT_EQ(running(*editor), 12);
        EXPECT_EQ(editor->getTimerInterval(), 50);

        window.setVisible(false);
        EXPECT_EQ(running(*editor), 0);
        window.setVisible(true);
        EXPECT_EQ(running(*editor), 12);
    }
    EXPECT_EQ(running(*editor), 0);
    closeEditor(processor, editor);
}
