// The plug-in's window as a host shows it: the VST3 view opened in a real window on an X server,
// resized through the host within its limits and its aspect ratio, and closed again, while the
// audio thread plays a note. Linux only: the X server is an Xvfb the test starts itself.

#include "host/HostedPlugin.h"

#include <gtest/gtest.h>

#if JUCE_LINUX

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
// An Xvfb of our own, on whatever display number is free, made the default display of this
// process. JUCE 7.0.5 only looks up the window manager's atoms and sets properties with them
// unchecked, which a server without a window manager refuses (BadAtom); so each is interned
// first, as the value of a scratch property set with xprop.
class ScopedXvfb
{
public:
    ScopedXvfb()
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return;
        serverPid = fork();
        if (serverPid == 0)
        {
            close(pipeEnds[0]);
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
            const auto fd = std::to_string(pipeEnds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp", "-screen", "0",
                   "2560x1700x24", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        display = readDisplayNumber(pipeEnds[0]);
        close(pipeEnds[0]);
        if (display.isEmpty())
            return;

        setenv("DISPLAY", display.toRawUTF8(), 1);
        for (const char* atom : windowManagerAtoms)
            runXprop({"-f", "_TALVANE_ATOM", "32a", "-set", "_TALVANE_ATOM", atom});
        runXprop({"-remove", "_TALVANE_ATOM"});
    }

    ~ScopedXvfb()
    {
        if (serverPid > 0)
        {
            kill(serverPid, SIGTERM);
            waitpid(serverPid, nullptr, 0);
        }
    }

    ScopedXvfb(const ScopedXvfb&) = delete;
    ScopedXvfb& operator=(const ScopedXvfb&) = delete;

    bool isRunning() const { return display.isNotEmpty(); }

private:
    static constexpr const char* windowManagerAtoms[] = {"WM_PROTOCOLS",
                                                         "WM_TAKE_FOCUS",
                                                         "WM_DELETE_WINDOW",
                                                         "WM_CHANGE_STATE",
                                                         "WM_STATE",
                                                         "_NET_WM_PING",
                                                         "_NET_WM_WINDOW_TYPE",
                                                         "_NET_WM_WINDOW_TYPE_NORMAL",
                                                         "_NET_WM_WINDOW_TYPE_COMBO",
                                                         "_NET_WM_STATE",
                                                         "_NET_WM_STATE_HIDDEN",
                                                         "_NET_WM_STATE_FULLSCREEN",
                                                         "_NET_FRAME_EXTENTS",
                                                         "_NET_WORKAREA",
                                                         "_MOTIF_WM_HINTS",
                                                         "_NET_WM_ALLOWED_ACTIONS",
                                                         "_NET_WM_ACTION_RESIZE",
                                                         "_NET_WM_ACTION_FULLSCREEN",
                                                         "_NET_WM_ACTION_MINIMIZE",
                                                         "_NET_WM_ACTION_CLOSE"};

    void runXprop(const juce::StringArray& arguments) const
    {
        juce::StringArray command{"xprop", "-display", display, "-root"};
        command.addArray(arguments);
        juce::ChildProcess xprop;
        if (xprop.start(command))
            xprop.waitForProcessToFinish(10000);
    }

    static juce::String readDisplayNumber(int fd)
    {
        juce::String number;
        pollfd reader{fd, POLLIN, 0};
        char c = 0;
        while (poll(&reader, 1, 10000) > 0 && read(fd, &c, 1) == 1 && c != '\n')
            number += c;
        return number.containsOnly("0123456789") && number.isNotEmpty() ? ":" + number : juce::String();
    }

    pid_t serverPid = -1;
    juce::String display;
};

// Plays a held note on the audio thread until stopped.
class NotePlayer
{
public:
    explicit NotePlayer(juce::AudioPluginInstance& pluginToPlay) : plugin(pluginToPlay)
    {
        plugin.prepareToPlay(48000.0, 256);
        thread = std::thread(
            [this]
            {
                juce::AudioBuffer<float> buffer(2, 256);
                for (int block = 0; !stopRequested.load(); ++block)
                {
                    juce::MidiBuffer midi;
                    if (block == 0)
                        midi.addEvent(juce::MidiMessage::noteOn(1, 36, 0.8f), 0);
                    buffer.clear();
                    plugin.processBlock(buffer, midi);
                    for (int channel = 0; channel < 2; ++channel)
                        if (!std::isfinite(buffer.getMagnitude(channel, 0, 256)))
                            allFinite = false;
                    blocks.fetch_add(1);
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            });
    }

    ~NotePlayer()
    {
        stopRequested = true;
        thread.join();
        plugin.releaseResources();
    }

    std::atomic<int> blocks{0};
    std::atomic<bool> allFinite{true};

private:
    juce::AudioPluginInstance& plugin;
    std::atomic<bool> stopRequested{false};
    std::thread thread;
};

void pumpMessages(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

// One server for the whole test process, taken down only after JUCE has closed its connections
// to it at shutdown: a server that goes first takes the process with it.
ScopedXvfb& xServer()
{
    static ScopedXvfb server;
    return server;
}

double aspectOf(const juce::Component& component)
{
    return static_cast<double>(component.getWidth()) / component.getHeight();
}
} // namespace

TEST(HostEditor, OpensResizesWithinItsLimitsAndClosesWhileAudioRuns)
{
    ASSERT_TRUE(xServer().isRunning()) << "Xvfb (package xvfb) is needed for this test";

    auto plugin = hosted::instantiate();
    ASSERT_NE(plugin, nullptr);
    NotePlayer player(*plugin);

    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE(opening);
        std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);

        juce::Component window;
        window.setSize(editor->getWidth(), editor->getHeight());
        window.addAndMakeVisible(*editor);
        window.addToDesktop(0);
        window.setVisible(true);
        pumpMessages(300);

        EXPECT_EQ(editor->getWidth(), 1180);
        EXPECT_EQ(editor->getHeight(), 772);

        struct Resize
        {
            int width, height;
        };
        // Within the limits the view keeps its 1180 : 772 shape; outside them it stops at the
        // smallest (885 x 579) or the largest (2360 x 1544) size.
        for (const auto& request :
             {Resize{1475, 965}, Resize{2000, 900}, Resize{1000, 1000}, Resize{400, 300}, Resize{4000, 3000}})
        {
            SCOPED_TRACE(juce::String(request.width) + "x" + juce::String(request.height));
            editor->setSize(request.width, request.height);
            pumpMessages(100);
            EXPECT_GE(editor->getWidth(), 885);
            EXPECT_LE(editor->getWidth(), 2360);
            EXPECT_GE(editor->getHeight(), 579);
            EXPECT_LE(editor->getHeight(), 1544);
            EXPECT_NEAR(aspectOf(*editor), 1180.0 / 772.0, 0.005);
        }
        editor->setSize(1475, 965);
        pumpMessages(100);
        EXPECT_EQ(editor->getWidth(), 1475);
        EXPECT_EQ(editor->getHeight(), 965);

        // A host deletes the view before it takes its window down. JUCE's own embedding (the host
        // side of this test) answers the plug-in window's resizes asynchronously without checking
        // that it still exists, so those answers are let through first.
        pumpMessages(400);
        editor.reset();
        window.removeFromDesktop();
        pumpMessages(100);
    }

    EXPECT_GT(player.blocks.load(), 20);
    EXPECT_TRUE(player.allFinite.load());
}

#endif
