// The plug-in's window as a host shows it: the VST3 view opened in a real window on an X server,
// resized through the host within its limits and its aspect ratio, and closed again, while the
// audio thread plays a note. Linux only: the X server is an Xvfb the test starts itself.

#include "host/HostWindow.h"
#include "host/HostedPlugin.h"

#include <gtest/gtest.h>

#if JUCE_LINUX

namespace
{
using hostwindow::NotePlayer;
using hostwindow::pumpMessages;

double aspectOf(const juce::Component& component)
{
    return static_cast<double>(component.getWidth()) / component.getHeight();
}
} // namespace

TEST(HostEditor, OpensResizesWithinItsLimitsAndClosesWhileAudioRuns)
{
    ASSERT_TRUE(hostwindow::xServer().isRunning()) << "Xvfb (package xvfb) is needed for this test";

    auto plugin = hosted::instantiate();
    ASSERT_NE(plugin, nullptr);
    NotePlayer player(*plugin);

    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE(opening);
        hostwindow::OpenEditor editor(*plugin);
        ASSERT_NE(editor.get(), nullptr);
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
            EXPECT_NEAR(aspectOf(*editor.get()), 1180.0 / 772.0, 0.005);
        }
        editor->setSize(1475, 965);
        pumpMessages(100);
        EXPECT_EQ(editor->getWidth(), 1475);
        EXPECT_EQ(editor->getHeight(), 965);

        editor.close();
    }

    EXPECT_GT(player.blocks.load(), 20);
    EXPECT_TRUE(player.allFinite.load());
}

#endif
