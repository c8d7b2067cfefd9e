#pragma once

// What the host-side window tests share: an X server of their own (Linux), a note played on an
// audio thread while the window is open, and the plug-in's view opened by the host in a real window.

#include "host/ScreenInput.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <thread>

#if JUCE_LINUX
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace hostwindow
{
#if JUCE_LINUX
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

// One server for the whole test process, taken down only after JUCE has closed its connections
// to it at shutdown: a server that goes first takes the process with it.
inline ScopedXvfb& xServer()
{
    static ScopedXvfb server;
    return server;
}
#endif

// Whether windows can be opened: on Linux on the test's own X server; under wine on the X server
// that the test command starts for the Windows tests.
inline bool canOpenWindows()
{
#if JUCE_LINUX
    return xServer().isRunning();
#else
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
#endif
}

inline void pumpMessages(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

// How many pixels of two pictures differ by more than `tolerance` in red, green and blue together;
// -1 when the two cannot be compared.
inline int countDifferingPixels(const juce::Image& a, const juce::Image& b, int tolerance)
{
    if (!a.isValid() || !b.isValid() || a.getBounds() != b.getBounds())
        return -1;
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            if (std::abs(p.getRed() - q.getRed()) + std::abs(p.getGreen() - q.getGreen()) +
                    std::abs(p.getBlue() - q.getBlue()) >
                tolerance)
                ++differing;
        }
    return differing;
}

// Into the temporary folder, for a failure to show what the screen looked like.
inline juce::File writePng(const juce::Image& image, const juce::String& name)
{
    const auto file =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile(name, ".png");
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat().writeImageToStream(image, stream);
    return file;
}

// Runs the message loop until the condition holds or the time is up; a loaded machine may take a
// while to deliver input and repaint.
inline bool pumpUntil(const std::function<bool()>& condition, int timeoutMilliseconds = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMilliseconds);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        pumpMessages(20);
    }
    return true;
}

inline void clickAt(juce::Point<int> position)
{
    screeninput::moveTo(position);
    pumpMessages(120);
    screeninput::pressLeftButton();
    pumpMessages(60);
    screeninput::releaseLeftButton();
    pumpMessages(250);
}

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

    NotePlayer(const NotePlayer&) = delete;
    NotePlayer& operator=(const NotePlayer&) = delete;

    std::atomic<int> blocks{0};
    std::atomic<bool> allFinite{true};

private:
    juce::AudioPluginInstance& plugin;
    std::atomic<bool> stopRequested{false};
    std::thread thread;
};

// The plug-in's view as a host opens it: made through the VST3 interface and put in a window of the
// host's own at the top left corner of the screen, so that a point of the view is that point of the
// screen.
class OpenEditor
{
public:
    explicit OpenEditor(juce::AudioPluginInstance& plugin) : editor(plugin.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;
        window.setSize(editor->getWidth(), editor->getHeight());
        window.addAndMakeVisible(*editor);
        window.setVisible(true);
        window.addToDesktop(0);
    }

    ~OpenEditor() { close(); }

    OpenEditor(const OpenEditor&) = delete;
    OpenEditor& operator=(const OpenEditor&) = delete;

    juce::AudioProcessorEditor* get() const { return editor.get(); }
    juce::AudioProcessorEditor* operator->() const { return editor.get(); }

    // A host deletes the view before it takes its window down. JUCE's own embedding (the host side
    // of these tests) answers the plug-in window's resizes asynchronously without checking that it
    // still exists, so those answers are let through first.
    void close()
    {
        if (editor == nullptr)
            return;
        pumpMessages(400);
        editor.reset();
        window.removeFromDesktop();
        pumpMessages(100);
    }

private:
    juce::Component window;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
} // namespace hostwindow
