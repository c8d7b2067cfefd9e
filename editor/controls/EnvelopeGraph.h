#pragma once

#include "editor/PluginEditor.h"

// The interactive attack-decay-sustain-release display of the Env, Filter and Motion Env pages:
// draws the shape from four parameters, lets the user drag a handle per stage (one change gesture
// per drag) and shows live markers from the processor's telemetry. It has no timer: the owning
// page repaints it.
class TalvaneVeskAudioProcessorEditor::EnvelopeGraph : public juce::Component
{
public:
    enum class Source : int
    {
        Amp = 0,
        Punch,
        Body,
        Growl,
        Filter,
        Unused, // reads the body level
        MotionEnv1,
        MotionEnv2,
        MotionEnv3,
        MotionEnv4
    };

    enum class DragTarget : int
    {
        None = 0,
        Attack,
        Decay,
        Sustain,
        Release
    };

    // Where everything of one paint lies; every field 0 except the four stage values.
    struct GraphGeometry
    {
        juce::Rectangle<float> bounds, plot, labels;
        float attack = 0.25f, decay = 0.6f, sustain = 0.7f, release = 1.8f;
        float startX = 0.0f, attackX = 0.0f, decayX = 0.0f, sustainX = 0.0f, endX = 0.0f;
        float baseY = 0.0f, topY = 0.0f, sustainY = 0.0f;
        juce::Point<float> attackStart, attackControl1, attackControl2, attackEnd;
        juce::Point<float> decayControl1, decayControl2, decayEnd;
        juce::Point<float> sustainEnd;
        juce::Point<float> releaseControl1, releaseControl2, releaseEnd;
    };

    // The IDs are kept as pointers: callers pass string literals.
    EnvelopeGraph(TalvaneVeskAudioProcessor& processor, const juce::String& title, juce::Colour colour,
                  Source source, const char* attackId, const char* decayId, const char* sustainId,
                  const char* releaseId);
    ~EnvelopeGraph() override;

    void paint(juce::Graphics& g) override;

private:
    TalvaneVeskAudioProcessor& processor;
    juce::String title;
    juce::Colour colour;
    Source source;
    const char* attackId;
    const char* decayId;
    const char* sustainId;
    const char* releaseId;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EnvelopeGraph)
};
