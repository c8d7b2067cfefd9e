#pragma once

#include "editor/CachedLayer.h"
#include "editor/PluginEditor.h"

#include <tuple>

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

    // The IDs are copied, so a caller may build them (the Motion Env page does).
    EnvelopeGraph(TalvaneVeskAudioProcessor& processor, const juce::String& title, juce::Colour colour,
                  Source source, const juce::String& attackId, const juce::String& decayId,
                  const juce::String& sustainId, const juce::String& releaseId);
    ~EnvelopeGraph() override;

    // The parameter's raw value, or the fallback when no parameter has that ID.
    float getParameterValue(const juce::String& parameterId, float fallback) const;

    // Times take room by this weight, so a long stage takes proportionally less room than a
    // short one.
    static float timeWeight(float seconds);
    static float secondsFromTimeWeight(float weight);
    // The cubic Bezier at t; the end points beyond 0..1.
    static juce::Point<float> cubicPoint(juce::Point<float> p0, juce::Point<float> p1, juce::Point<float> p2,
                                         juce::Point<float> p3, float t);

    GraphGeometry createGeometry() const;
    DragTarget findDragTarget(juce::Point<float> position, const GraphGeometry& geometry) const;
    juce::RangedAudioParameter* getParameterForTarget(DragTarget target) const;
    void updateCursorForTarget(DragTarget target);
    // Writes the dragged stage from the pointer, against the geometry captured at the press.
    void updateDraggedParameter(juce::Point<float> position);

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

private:
    const juce::String& idForTarget(DragTarget target) const;
    void paintPanel(juce::Graphics& g, const GraphGeometry& geometry) const;
    void paintEnvelope(juce::Graphics& g, const GraphGeometry& geometry) const;
    void paintHandles(juce::Graphics& g, const GraphGeometry& geometry) const;
    void paintMotionMarker(juce::Graphics& g, const GraphGeometry& geometry) const;
    void paintVoiceMarkers(juce::Graphics& g, const GraphGeometry& geometry) const;

    TalvaneVeskAudioProcessor& processor;
    juce::String title;
    juce::Colour colour;
    Source source;
    juce::String attackId;
    juce::String decayId;
    juce::String sustainId;
    juce::String releaseId;
    DragTarget hoverTarget = DragTarget::None;
    DragTarget dragTarget = DragTarget::None;
    juce::RangedAudioParameter* dragParameter = nullptr;
    GraphGeometry dragStartGeometry;
    juce::Point<float> dragStartPosition;

    // Panel, curve and handles change only with the stage values and the highlighted handle; the
    // markers and the title are painted over them afresh.
    using ShapeKey = std::tuple<float, float, float, float, DragTarget, DragTarget>;
    CachedLayer shape;
    ShapeKey shapeKey;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EnvelopeGraph)
};
