#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The editor's parameter attachments: JUCE's own, with the control showing its parameter's value as
// soon as the attachment is made, on whichever thread makes it.
//
// JUCE's attachments bring the control in line at once only on the thread JUCE takes for its message
// thread; elsewhere they post that first update for later. A host may build the window on another
// thread (the Linux VST3 wrapper does until the host hands it its run loop), and then every control
// would hold its starting value until the posted update arrived, on a thread of the wrapper's own.
// Here the control takes the parameter's value at once, unheard by the attachment, so nothing is
// ever sent back to the parameter and the posted update finds nothing left to do. The control's own
// reaction to a new value (its onValueChange, onChange or onClick) runs as it would on JUCE's path.
namespace parameterattachments
{
class SliderAttachment
{
public:
    SliderAttachment(juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                     juce::Slider& slider);

private:
    juce::AudioProcessorValueTreeState::SliderAttachment attachment;
};

class ButtonAttachment
{
public:
    ButtonAttachment(juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                     juce::Button& button);

private:
    juce::AudioProcessorValueTreeState::ButtonAttachment attachment;
};

// The box's items must be in place before it is attached, as for JUCE's own.
class ComboBoxAttachment
{
public:
    ComboBoxAttachment(juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                       juce::ComboBox& comboBox);

private:
    juce::AudioProcessorValueTreeState::ComboBoxAttachment attachment;
};
} // namespace parameterattachments
