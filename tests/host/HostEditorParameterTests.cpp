// Opening the plug-in's window must leave the sound alone. Through the VST3 interface, in a real
// window on an X server (Linux: the test's own Xvfb; Windows under wine: the X server the test
// command starts), with a note playing: the window is opened, left to animate, resized, taken
// through every tab with the mouse and closed, and no parameter moves and the host hears no edit
// and no gesture. Then one drag of one knob is heard as one gesture of that knob's parameter.
//
// An in-process editor cannot show this: a host builds the view on a thread of its own, which may
// not be the thread the plug-in's framework calls its message thread.

#include "host/HostWindow.h"
#include "host/HostedPlugin.h"
#include "host/ScreenInput.h"
#include "processor/ParameterTable.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace
{
using hostwindow::clickAt;
using hostwindow::pumpMessages;
using hostwindow::pumpUntil;
using hostwindow::writePng;

// What the host hears from the plug-in: every parameter edit and gesture, and how many came on a
// thread other than the one the host runs its window on.
class HostEars : public juce::AudioProcessorListener
{
public:
    struct Heard
    {
        int edits = 0, gestureBegins = 0, gestureEnds = 0, offThread = 0;
        std::set<int> parameterIndices;

        bool isEmpty() const { return edits + gestureBegins + gestureEnds == 0; }
    };

    explicit HostEars(juce::AudioPluginInstance& pluginToHear)
        : plugin(pluginToHear)
        , hostThread(std::this_thread::get_id())
    {
        plugin.addListener(this);
    }

    ~HostEars() override { plugin.removeListener(this); }

    // What was heard since the last take().
    Heard take()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(heard, {});
    }

    int gestureEndsSoFar()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return heard.gestureEnds;
    }

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        note(index, &Heard::edits);
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        note(index, &Heard::gestureBegins);
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        note(index, &Heard::gestureEnds);
    }

private:
    void note(int index, int Heard::*count)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        ++(heard.*count);
        heard.parameterIndices.insert(index);
        if (std::this_thread::get_id() != hostThread)
            ++heard.offThread;
    }

    juce::AudioPluginInstance& plugin;
    const std::thread::id hostThread;
    std::mutex mutex;
    Heard heard;
};

std::string describe(const HostEars::Heard& heard, juce::AudioPluginInstance& plugin)
{
    juce::StringArray names;
    for (const int index : heard.parameterIndices)
        if (names.size() < 12)
            names.add(plugin.getParameters()[index]->getName(64));
    return (juce::String(heard.edits) + " edits, " + juce::String(heard.gestureBegins) + " gesture begins, " +
            juce::String(heard.gestureEnds) + " gesture ends (" + juce::String(heard.offThread) +
            " off the host's thread), of " + juce::String(static_cast<int>(heard.parameterIndices.size())) +
            " parameters: " + names.joinIntoString(", "))
        .toStdString();
}

// Every instrument parameter as the host holds it (normalised) and as the plug-in stores it (its
// state, which a program change inside the plug-in keeps current where the host's copy can lag).
struct ParameterValues
{
    std::vector<float> hostValues;
    std::map<juce::String, juce::String> storedValues;
};

ParameterValues readValues(juce::AudioPluginInstance& plugin)
{
    ParameterValues values;
    for (auto* parameter : hosted::instrumentParameters(plugin))
        values.hostValues.push_back(parameter->getValue());
    if (const auto state = hosted::pluginState(plugin))
        values.storedValues = hosted::storedParameterValues(*state);
    return values;
}

// The parameters whose values differ between two readings, by name, with both values; IDs in
// `except` are left out.
juce::StringArray changedParameters(const ParameterValues& before, const ParameterValues& after,
                                    const std::set<juce::String>& except = {})
{
    juce::StringArray changes;
    for (std::size_t i = 0; i < parameterSpecs.size() && i < before.hostValues.size(); ++i)
    {
        const juce::String id = parameterSpecs[i].id;
        if (except.count(id) != 0)
            continue;
        const auto stored = [id](const ParameterValues& values)
        {
            const auto found = values.storedValues.find(id);
            return found == values.storedValues.end() ? juce::String("(none)") : found->second;
        };
        const bool hostMoved =
            i >= after.hostValues.size() || std::abs(before.hostValues[i] - after.hostValues[i]) > 1.0e-6f;
        if (hostMoved || stored(before) != stored(after))
            changes.add(id + " " + juce::String(before.hostValues[i]) + " -> " +
                        (i < after.hostValues.size() ? juce::String(after.hostValues[i]) : "?") +
                        " (stored " + stored(before) + " -> " + stored(after) + ")");
    }
    return changes;
}

std::string summarise(const juce::StringArray& changes)
{
    juce::StringArray shown(changes);
    shown.removeRange(8, shown.size());
    return (juce::String(changes.size()) + " changed: " + shown.joinIntoString("; ")).toStdString();
}

juce::AudioProcessorParameter& parameterOf(juce::AudioPluginInstance& plugin, const char* id)
{
    return *hosted::instrumentParameters(plugin)[static_cast<std::size_t>(findParameterIndex(id))];
}

enum class StartingPoint
{
    startUp,           // as the instance is made: the first factory program
    hostProgramChange, // a factory program chosen through the host's program list
    hostStateRestore   // a session's state restored, every value away from its default
};

std::string startingPointName(const ::testing::TestParamInfo<StartingPoint>& info)
{
    switch (info.param)
    {
    case StartingPoint::startUp:
        return "StartUp";
    case StartingPoint::hostProgramChange:
        return "HostProgramChange";
    case StartingPoint::hostStateRestore:
        return "HostStateRestore";
    }
    return "Unknown";
}

// A session's state in which no parameter is at its default, nor at the middle of its range where an
// unbound knob starts.
juce::MemoryBlock stateAwayFromEveryDefault()
{
    const auto source = hosted::instantiate();
    if (source == nullptr)
        return {};
    int row = 0;
    for (auto* parameter : hosted::instrumentParameters(*source))
    {
        const float offset = 0.001f * static_cast<float>(row++ % 50);
        parameter->setValueNotifyingHost(parameter->getDefaultValue() < 0.5f ? 0.93f - offset
                                                                             : 0.04f + offset);
    }
    juce::MemoryBlock state;
    source->getStateInformation(state);
    return state;
}

std::unique_ptr<juce::AudioPluginInstance> instanceAt(StartingPoint start)
{
    auto plugin = hosted::instantiate();
    if (plugin == nullptr)
        return {};
    if (start == StartingPoint::hostProgramChange)
        plugin->setCurrentProgram(137);
    if (start == StartingPoint::hostStateRestore)
    {
        const auto state = stateAwayFromEveryDefault();
        plugin->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    }
    return plugin;
}

// Where things are in the window at its design size (1180 x 772), which the window opens at.
constexpr int visibleTabCount = 9;
juce::Rectangle<int> tabArea(int visibleTab)
{
    return {129 + 103 * visibleTab, 15, 98, 30};
}
// The WEIGHT knob's dial on the main page.
constexpr juce::Point<int> weightDial{492, 522};

bool looksDifferent(const juce::Image& a, const juce::Image& b)
{
    const int differing = hostwindow::countDifferingPixels(a, b, 24);
    return differing < 0 || differing * 50 > a.getWidth() * a.getHeight();
}

void dragVertically(juce::Point<int> from, int distance)
{
    screeninput::moveTo(from);
    pumpMessages(120);
    screeninput::pressLeftButton();
    pumpMessages(80);
    constexpr int steps = 6;
    for (int step = 1; step <= steps; ++step)
    {
        screeninput::moveTo(from.translated(0, distance * step / steps));
        pumpMessages(50);
    }
    screeninput::releaseLeftButton();
    pumpMessages(300);
}

class HostEditorLeavesTheSound : public ::testing::TestWithParam<StartingPoint>
{
};
} // namespace

TEST_P(HostEditorLeavesTheSound, OpeningUsingAndClosingTheWindowWritesNothingButTheUsersDrag)
{
    ASSERT_TRUE(hostwindow::canOpenWindows()) << "an X server is needed (Xvfb, package xvfb)";
    ASSERT_TRUE(screeninput::isAvailable()) << "the pointer cannot be driven on this display";

    auto plugin = instanceAt(GetParam());
    ASSERT_NE(plugin, nullptr);
    if (GetParam() == StartingPoint::hostStateRestore)
    {
        int atDefault = 0;
        for (auto* parameter : hosted::instrumentParameters(*plugin))
            atDefault += std::abs(parameter->getValue() - parameter->getDefaultValue()) < 1.0e-6f ? 1 : 0;
        EXPECT_EQ(atDefault, 0);
    }

    const auto before = readValues(*plugin);
    HostEars ears(*plugin);
    hostwindow::NotePlayer player(*plugin);
    hostwindow::OpenEditor editor(*plugin);
    ASSERT_NE(editor.get(), nullptr);

    pumpMessages(1500);
    const auto heardOnOpening = ears.take();
    EXPECT_TRUE(heardOnOpening.isEmpty()) << describe(heardOnOpening, *plugin);
    EXPECT_TRUE(changedParameters(before, readValues(*plugin)).isEmpty())
        << summarise(changedParameters(before, readValues(*plugin)));

    // Every tab, and back to the main page. The pointer rests on a tab before it is clicked, so the
    // change seen is the click's, not the hover's.
    for (int step = 1; step <= visibleTabCount; ++step)
    {
        const auto tab = tabArea(step % visibleTabCount);
        SCOPED_TRACE("tab " + std::to_string(step % visibleTabCount));
        screeninput::moveTo(tab.getCentre());
        pumpMessages(250);
        const auto hovered = screeninput::grab(tab);
        clickAt(tab.getCentre());
        if (screeninput::canReadScreen())
        {
            EXPECT_TRUE(pumpUntil([&] { return looksDifferent(hovered, screeninput::grab(tab)); }))
                << "the click did not reach the tab; the window as it looks: "
                << writePng(screeninput::grab({0, 0, 1180, 772}), "host-editor-tab").getFullPathName();
        }
        pumpMessages(200);
    }
    screeninput::moveTo({1170, 760});
    pumpMessages(300);

    for (const auto& size : {juce::Point<int>{1475, 965}, {885, 579}, {2360, 1544}, {1180, 772}})
    {
        editor->setSize(size.x, size.y);
        pumpMessages(150);
    }
    EXPECT_EQ(editor->getWidth(), 1180);

    const auto heardWhileUsed = ears.take();
    EXPECT_TRUE(heardWhileUsed.isEmpty()) << describe(heardWhileUsed, *plugin);
    EXPECT_TRUE(changedParameters(before, readValues(*plugin)).isEmpty())
        << summarise(changedParameters(before, readValues(*plugin)));

    // One drag of the WEIGHT knob (0..1): one gesture of its parameter, on the host's thread. Its value
    // is read from the plug-in's state, which the host's copy can lag after a program change.
    const auto& weight = parameterOf(*plugin, "mainDensity");
    const auto storedWeight = [&plugin]
    { return readValues(*plugin).storedValues["mainDensity"].getDoubleValue(); };
    const double weightBefore = storedWeight();
    const int distance = weightBefore > 0.5 ? 60 : -60;
    dragVertically(weightDial, distance);
    pumpUntil([&ears] { return ears.gestureEndsSoFar() > 0; });
    pumpMessages(200);
    const auto heardFromDrag = ears.take();
    EXPECT_EQ(heardFromDrag.gestureBegins, 1) << describe(heardFromDrag, *plugin);
    EXPECT_EQ(heardFromDrag.gestureEnds, 1);
    EXPECT_GE(heardFromDrag.edits, 1);
    EXPECT_EQ(heardFromDrag.offThread, 0);
    EXPECT_EQ(heardFromDrag.parameterIndices, std::set<int>{weight.getParameterIndex()});
    EXPECT_EQ(storedWeight() < weightBefore, distance > 0);

    editor.close();
    pumpMessages(200);
    const auto heardOnClosing = ears.take();
    EXPECT_TRUE(heardOnClosing.isEmpty()) << describe(heardOnClosing, *plugin);
    EXPECT_TRUE(changedParameters(before, readValues(*plugin), {"mainDensity"}).isEmpty())
        << summarise(changedParameters(before, readValues(*plugin), {"mainDensity"}));
    EXPECT_TRUE(player.allFinite.load());
}

INSTANTIATE_TEST_SUITE_P(HostEditor, HostEditorLeavesTheSound,
                         ::testing::Values(StartingPoint::startUp, StartingPoint::hostProgramChange,
                                           StartingPoint::hostStateRestore),
                         startingPointName);
