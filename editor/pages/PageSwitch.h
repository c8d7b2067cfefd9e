#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pageswitch
{
// The small "ON / OFF" switch with an LED that the Motion and Motion Env pages put beside a panel
// title. It takes the process-wide button look-and-feel, which the owner must reset to none
// before the button goes.
void configureToggleButton(juce::TextButton& button);
} // namespace pageswitch
