/*
 * Shows a parameter's current value on a slider, button or combo box without letting the control's
 * listeners hear it, so nothing travels back to the parameter. Each overload compares the
 * control's state before and after the change and runs the control's own callbacks only when
 * something moved. This keeps a second, posted update from finding any work left to do.
 */
#include "editor/ParameterAttachments.h"

namespace parameterattachments
{
namespace
{
// The parameter's value in its own units, as JUCE's attachments hand it to their controls.
float plainValueOf(const juce::RangedAudioParameter& parameter)
{
    // getValue is normalised 0..1, so it is converted back to the parameter's own range before any
    // control sees it.
    return parameter.convertFrom0to1(parameter.getValue());
}
} // namespace

void showParameterValue(const juce::RangedAudioParameter& parameter, juce::Slider& slider)
{
    // The slider may clamp or snap the value to its own range and interval, so the change is
    // judged by the slider's value read before and after, not by the parameter's value.
    const double before = slider.getValue();
    slider.setValue(plainValueOf(parameter), juce::dontSendNotification);
    if (slider.getValue() != before && slider.onValueChange != nullptr)
        slider.onValueChange();
}

void showParameterValue(const juce::RangedAudioParameter& parameter, juce::Button& button)
{
    // Any plain value of 0.5 or more counts as on.
    const bool isOn = plainValueOf(parameter) >= 0.5f;
    if (button.getToggleState() == isOn)
        return;
    button.setToggleState(isOn, juce::dontSendNotification);
    // onClick runs before onStateChange, so both reactions run once, and only when the toggle
    // state really flipped.
    if (button.onClick != nullptr)
        button.onClick();
    if (button.onStateChange != nullptr)
        button.onStateChange();
}

void showParameterValue(const juce::RangedAudioParameter& parameter, juce::ComboBox& comboBox)
{
    // Round-trips to 0..1, then spreads the proportion over the items. With 4 items, a proportion
    // of 0.333 gives roundToInt(0.999) = 1, the second item.
    const float proportion = parameter.convertTo0to1(plainValueOf(parameter));
    const int index = juce::roundToInt(proportion * static_cast<float>(comboBox.getNumItems() - 1));
    if (index == comboBox.getSelectedItemIndex())
        return;
    comboBox.setSelectedItemIndex(index, juce::dontSendNotification);
    if (comboBox.onChange != nullptr)
        comboBox.onChange();
}
} // namespace parameterattachments
