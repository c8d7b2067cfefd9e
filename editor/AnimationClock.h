#pragma once

#include <juce_core/juce_core.h>

// The clock every animated display runs on: seconds since the module first asked, in double.
// Counting from a start point keeps the value small, so a float phase derived from it stays
// smooth however long the machine has been up; reduce phases in double (std::fmod) before
// narrowing them to float.
inline double editorAnimationSeconds() noexcept
{
    static const double startMilliseconds = juce::Time::getMillisecondCounterHiRes();
    return (juce::Time::getMillisecondCounterHiRes() - startMilliseconds) * 0.001;
}
