#include "editor/pages/PageSwitch.h"

#include "editor/PluginEditor.h"

namespace pageswitch
{
void configureToggleButton(juce::TextButton& button)
{
    button.setButtonText("ON / OFF");
    // The look-and-feel paints this ID as the small switch with an LED.
    button.setComponentID("filter-header-toggle");
    button.setClickingTogglesState(true);
    button.setLookAndFeel(&talvaneButtonLookAndFeel());
}
} // namespace pageswitch
