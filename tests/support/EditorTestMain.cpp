// Main of the editor tests. They run against the shared code built with JUCE's debug checks, so
// every jassert is live; JUCE logs each failed one, and this logger turns it into a failure of
// the running test.

#include "support/NoDisplayServer.h"

#include <gtest/gtest.h>
#include <iostream>
#include <juce_events/juce_events.h>

namespace
{
class AssertionFailingLogger : public juce::Logger
{
    void logMessage(const juce::String& message) override
    {
        std::cerr << message << std::endl;
        if (message.contains("JUCE Assertion failure"))
            ADD_FAILURE() << message;
    }
};
} // namespace

// The leak detector of JUCE's debug build checks the editor's objects instead: LeakSanitizer
// needs ptrace, which some CI sandboxes refuse.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

int main(int argc, char** argv)
{
    useNoDisplayServer();

    int result = 0;
    {
        // The calling thread becomes the message thread, as it is in a host.
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        AssertionFailingLogger logger;
        juce::Logger::setCurrentLogger(&logger);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
        juce::Logger::setCurrentLogger(nullptr);
    }
    return result;
}
