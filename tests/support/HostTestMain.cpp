#include "support/NoDisplayServer.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main(int argc, char** argv)
{
    // The one test that opens a window starts an X server of its own.
    useNoDisplayServer();

    // The calling thread becomes the message thread, as it is in a host.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
