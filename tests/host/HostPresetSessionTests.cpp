// The host's own preset handling, through the bare VST3 interfaces in the order and on the threads a
// host uses them: a program chosen from the host's preset menu on its GUI thread (which, on Linux
// while no window is open, is not the thread the plug-in's framework calls its message thread), a
// session reopened after that, and the open window following both.

#include "host/HostWindow.h"
#include "host/RawVst3.h"
#include "host/ScreenInput.h"

#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{
using hostwindow::pumpMessages;
using hostwindow::pumpUntil;
using hostwindow::writePng;
using rawvst3::Instance;
using rawvst3::LoadedModule;
using rawvst3::ParameterValues;

// A call from a host thread that is not the plug-in's message thread. The test's thread waits for it
// and runs nothing meanwhile, as a host's GUI thread would not run the plug-in's window during its call.
void onAnotherHostThread(const std::function<void()>& call)
{
    std::thread(call).join();
}

void chooseProgram(Instance& plugin, int program)
{
    plugin.setControllerValue(plugin.programParameterID(), plugin.programValue(program));
}

// A state as a host's controls show it once restored: a new instance's controller, started from it.
ParameterValues valuesOf(LoadedModule& module, const juce::MemoryBlock& state)
{
    Instance reader(module);
    reader.restoreState(state);
    return reader.controllerValues();
}

// The instrument parameters whose values differ between two sets, with both values.
juce::StringArray differences(const ParameterValues& actual, const ParameterValues& expected)
{
    juce::StringArray found;
    for (const auto& [id, value] : actual)
        if (const auto match = expected.find(id);
            match != expected.end() && std::abs(value - match->second) > 1.0e-6)
            found.add(juce::String(id) + ": " + juce::String(value) + " instead of " +
                      juce::String(match->second));
    return found;
}

std::string summarise(const juce::StringArray& found)
{
    juce::StringArray shown(found);
    shown.removeRange(6, shown.size());
    return (juce::String(found.size()) + ": " + shown.joinIntoString("; ")).toStdString();
}

// Every parameter as the plug-in stores it, by ID; nothing for a state that does not read.
std::map<juce::String, juce::String> storedValues(const juce::MemoryBlock& state)
{
    const auto xml = rawvst3::stateXml(state);
    return xml != nullptr ? hosted::storedParameterValues(*xml) : std::map<juce::String, juce::String>{};
}
} // namespace

// A session saved after a program was chosen in the host and one parameter edited is reopened as
// hosts reopen it: the program chosen again on the host's thread (or another program, with an edit of
// the host's own), the saved values queued for the next block, the state restored. What the first block
// reports, and what the host writes back of it, must describe the session; with nothing done before
// the restore, the block reports nothing at all.
TEST(HostSession, AnEditMadeAfterAHostProgramSurvivesReopeningTheSession)
{
    LoadedModule module;
    ASSERT_TRUE(module.isEntered());

    juce::MemoryBlock session;
    ParameterValues hostControls;
    int program = -1;
    Steinberg::Vst::ParamID subMotion = 0;
    constexpr double editedSubMotion = 0.166;
    {
        Instance first(module);
        ASSERT_TRUE(first.isReady());
        program = first.findProgram("Black Anchor");
        ASSERT_GE(program, 0);
        subMotion = first.parameterIDOf("subMotion");

        onAnotherHostThread([&] { chooseProgram(first, program); });
        first.applyReported(first.process());
        ASSERT_GT(std::abs(first.controllerValues().at(subMotion) - editedSubMotion), 0.1);

        first.setControllerValue(subMotion, editedSubMotion);
        first.applyReported(first.process({{subMotion, editedSubMotion}}));
        session = first.saveState();
        hostControls = first.controllerValues();
    }
    const auto sessionValues = valuesOf(module, session);
    ASSERT_NEAR(sessionValues.at(subMotion), editedSubMotion, 1.0e-6);
    ASSERT_TRUE(differences(hostControls, sessionValues).isEmpty());

    struct BeforeTheRestore
    {
        const char* description;
        std::function<void(Instance&)> hostDoes;
    };
    const std::vector<BeforeTheRestore> cases{
        {"the session's program chosen again", [&](Instance& plugin) { chooseProgram(plugin, program); }},
        {"another program chosen and a control moved",
         [&](Instance& plugin)
         {
             chooseProgram(plugin, program + 1);
             plugin.setControllerValue(subMotion, 0.9);
         }},
        {"nothing", {}},
    };
    for (const auto& before : cases)
    {
        SCOPED_TRACE(before.description);
        Instance reopened(module);
        ASSERT_TRUE(reopened.isReady());
        if (before.hostDoes)
            onAnotherHostThread([&] { before.hostDoes(reopened); });
        reopened.restoreState(session);
        const auto reported = reopened.process(hostControls);

        const auto stale = differences(reported, sessionValues);
        EXPECT_TRUE(stale.isEmpty()) << "reported values of an older state, " << summarise(stale);
        if (!before.hostDoes)
        {
            EXPECT_TRUE(reported.empty()) << reported.size() << " values reported";
        }

        reopened.applyReported(reported);
        reopened.process();
        EXPECT_TRUE(storedValues(reopened.saveState()) == storedValues(session));
        EXPECT_NEAR(reopened.controllerValues().at(subMotion), editedSubMotion, 1.0e-6);
    }
}

// With no restore after it, a program chosen in the host reaches the host: the next block reports the
// program's values, and the host's controls then show the program.
TEST(HostSession, AProgramChosenInTheHostReachesTheHostsControls)
{
    LoadedModule module;
    ASSERT_TRUE(module.isEntered());
    Instance plugin(module);
    ASSERT_TRUE(plugin.isReady());
    const auto program = plugin.findProgram("Black Anchor");
    ASSERT_GE(program, 0);
    const auto before = plugin.controllerValues();

    onAnotherHostThread([&] { chooseProgram(plugin, program); });
    const auto reported = plugin.process();
    plugin.applyReported(reported);

    const auto programValues = valuesOf(module, plugin.saveState());
    EXPECT_GT(differences(before, programValues).size(), 100)
        << "the program barely differs from the first one";
    EXPECT_TRUE(differences(reported, programValues).isEmpty())
        << summarise(differences(reported, programValues));
    EXPECT_TRUE(differences(plugin.controllerValues(), programValues).isEmpty())
        << summarise(differences(plugin.controllerValues(), programValues));
    EXPECT_EQ(rawvst3::stateXml(plugin.saveState())->getStringAttribute("currentPresetName"), "Black Anchor");
}

namespace
{
enum class HostChange
{
    programChange, // a program chosen in the host's preset menu
    stateRestore   // a state holding another program, a favourite, restored by the host
};

std::string hostChangeName(const ::testing::TestParamInfo<HostChange>& info)
{
    return info.param == HostChange::programChange ? "ProgramChange" : "StateRestore";
}

// Where the preset strip is at the window's design size (1180 x 772), which the window opens at: "<",
// ">", the category and preset boxes and the star; and the ">" button.
const juce::Rectangle<int> presetStripArea{180, 700, 446, 36};
constexpr juce::Point<int> nextPresetButton{240, 720};
constexpr juce::Point<int> pointerAtRest{1170, 760};

int currentFactoryIndex(const Instance& plugin)
{
    const auto xml = rawvst3::stateXml(plugin.saveState());
    return xml == nullptr ? -2 : xml->getIntAttribute("currentFactoryIndex", -2);
}

class HostPresetStrip : public ::testing::TestWithParam<HostChange>
{
};
} // namespace

// With the window open, the host chooses a program or restores a state from a thread that is not the
// plug-in's message thread: the preset strip then looks as in a newly opened window, and ">" loads the
// program after the one now playing.
TEST_P(HostPresetStrip, FollowsTheHostAsANewWindowWouldAndStepsOnFromThePresetNowPlaying)
{
    ASSERT_TRUE(hostwindow::canOpenWindows()) << "an X server is needed (Xvfb, package xvfb)";
    ASSERT_TRUE(screeninput::isAvailable()) << "the pointer cannot be driven on this display";

    LoadedModule module;
    ASSERT_TRUE(module.isEntered());
    Instance plugin(module);
    ASSERT_TRUE(plugin.isReady());

    int expectedProgram = plugin.findProgram("Black Anchor");
    ASSERT_GE(expectedProgram, 0);
    juce::MemoryBlock otherSession;
    if (GetParam() == HostChange::stateRestore)
    {
        expectedProgram = 173;
        Instance source(module);
        chooseProgram(source, expectedProgram);
        auto xml = rawvst3::stateXml(source.saveState());
        ASSERT_NE(xml, nullptr);
        xml->setAttribute("favouritePresetKeys", "F:" + source.programName(expectedProgram));
        otherSession = rawvst3::stateBytes(*xml);
    }

    rawvst3::OpenView view(plugin);
    ASSERT_TRUE(view.isOpen());
    screeninput::moveTo(pointerAtRest);
    pumpMessages(1000);
    const auto stripBefore =
        screeninput::canReadScreen() ? screeninput::grab(presetStripArea) : juce::Image();

    onAnotherHostThread(
        [&]
        {
            if (GetParam() == HostChange::programChange)
                chooseProgram(plugin, expectedProgram);
            else
                plugin.restoreState(otherSession);
        });
    // The window follows at a tick of its timer; a loaded machine may be slow to repaint it.
    if (screeninput::canReadScreen())
        pumpUntil(
            [&] {
                return hostwindow::countDifferingPixels(stripBefore, screeninput::grab(presetStripArea),
                                                        12) != 0;
            });
    pumpMessages(screeninput::canReadScreen() ? 300 : 1500);
    ASSERT_EQ(currentFactoryIndex(plugin), expectedProgram);
    const auto afterTheChange = plugin.saveState();
    const auto strip = screeninput::canReadScreen() ? screeninput::grab(presetStripArea) : juce::Image();

    hostwindow::clickAt(nextPresetButton);
    pumpUntil([&] { return currentFactoryIndex(plugin) != expectedProgram; });
    EXPECT_EQ(currentFactoryIndex(plugin), expectedProgram + 1);
    view.close();
    pumpMessages(200);

    // Under wine the screen cannot be read back; the step above shows what the strip held there.
    if (!screeninput::canReadScreen())
        return;
    plugin.restoreState(afterTheChange);
    rawvst3::OpenView newWindow(plugin);
    ASSERT_TRUE(newWindow.isOpen());
    screeninput::moveTo(pointerAtRest);
    const auto newWindowShowsTheSame = [&]
    { return hostwindow::countDifferingPixels(strip, screeninput::grab(presetStripArea), 12) == 0; };
    pumpUntil(newWindowShowsTheSame);
    const auto newWindowStrip = screeninput::grab(presetStripArea);
    EXPECT_EQ(hostwindow::countDifferingPixels(strip, newWindowStrip, 12), 0)
        << "the open window's strip: " << writePng(strip, "strip-open-window").getFullPathName()
        << ", a new window's: " << writePng(newWindowStrip, "strip-new-window").getFullPathName();
    newWindow.close();
    pumpMessages(200);
}

INSTANTIATE_TEST_SUITE_P(HostEditor, HostPresetStrip,
                         ::testing::Values(HostChange::programChange, HostChange::stateRestore),
                         hostChangeName);
