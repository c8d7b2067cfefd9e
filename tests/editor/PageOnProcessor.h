#pragma once

#include "tests/editor/PlayingProcessor.h"

// A page built on its own processor, at the page size every page has in the editor.
namespace editortest
{
template <typename PageClass> struct PageOnProcessor
{
    TalvaneVeskAudioProcessor processor;
    PageClass page{processor};

    PageOnProcessor() { page.setBounds(0, 0, 1180, 720); }

    void set(const juce::String& parameterID, float value) { setPlainValue(processor, parameterID, value); }
    float value(const juce::String& parameterID) const { return plainValue(processor, parameterID); }
    // One timer tick; it acts only while the page shows (see ShowingOnDesktop).
    void tick() { static_cast<juce::Timer&>(page).timerCallback(); }
};
} // namespace editortest
