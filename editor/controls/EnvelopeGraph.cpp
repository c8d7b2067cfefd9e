/*
 * Shows an attack, decay, sustain and release envelope as an editable graph and turns pointer
 * drags into parameter changes. createGeometry reads the four stage parameters from the
 * processor's value tree on every call. It lays the stages along the width in proportion to a
 * logarithmic time weight, plus a fixed share for sustain. Painting, hit testing and dragging all
 * use this geometry. A press stores the geometry and pointer position and opens a host change
 * gesture; later drags compute values against the stored geometry, and the release writes a last
 * value and closes the gesture. paint hands the panel, curve and handles to a shape layer
 * invalidated on value or highlight changes, then draws live markers from processor snapshots over
 * it.
 */
#include "editor/controls/EnvelopeGraph.h"

#include "editor/EditorFont.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
using Graph = TalvaneVeskAudioProcessorEditor::EnvelopeGraph;
using Point = juce::Point<float>;

// The sustain segment's fixed share of the time axis, in time-weight units.
constexpr float sustainWeight = 1.15f;
// A pointer within this many pixels of a handle's centre picks that handle. Handles are tested
// before the curves.
constexpr float handleHitRadius = 15.0f;
// Failing a handle, a stage is picked when the pointer lies within this many pixels of its curve
// or line.
constexpr float curveHitDistance = 12.0f;
// Each cubic curve is treated as this many straight pieces when measuring the pointer's distance
// to it.
constexpr int curveHitPieces = 36;

// Like juce::jlimit, the lower limit tested first, but without its assertion: where the limits
// cross (neighbouring handles closer than two margins) the result is still one of them.
float clampLowerFirst(float value, float lower, float upper)
{
    if (value < lower)
        return lower;
    // With value 5, lower 10 and upper 8, the result is 10: crossed limits always resolve to the
    // lower one.
    return upper < value ? upper : value;
}

float distanceToPiece(Point p, Point a, Point b)
{
    const auto d = b - a;
    const float lengthSquared = d.x * d.x + d.y * d.y;
    // A piece shorter than 0.01 pixels has no usable direction, so the distance to its start is
    // used.
    if (lengthSquared <= 0.0001f)
        return p.getDistanceFrom(a);
    // t is p's projection onto the piece as a fraction of its length, clamped so that points
    // beyond either end measure to that end.
    const float t = juce::jlimit(0.0f, 1.0f, ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / lengthSquared);
    return p.getDistanceFrom(a + d * t);
}

float distanceToCurve(Point p, Point p0, Point p1, Point p2, Point p3)
{
    float nearest = std::numeric_limits<float>::max();
    auto previous = p0;
    for (int k = 1; k <= curveHitPieces; ++k)
    {
        // k runs from 1 to 36, so the last sample is the curve's end point and the pieces chain
        // from p0 to p3 without gaps.
        const auto next = Graph::cubicPoint(p0, p1, p2, p3, static_cast<float>(k) / curveHitPieces);
        nearest = juce::jmin(nearest, distanceToPiece(p, previous, next));
        previous = next;
    }
    return nearest;
}

Point attackCurveAt(const Graph::GraphGeometry& g, float t)
{
    return Graph::cubicPoint(g.attackStart, g.attackControl1, g.attackControl2, g.attackEnd, t);
}

Point decayCurveAt(const Graph::GraphGeometry& g, float t)
{
    return Graph::cubicPoint(g.attackEnd, g.decayControl1, g.decayControl2, g.decayEnd, t);
}

Point releaseCurveAt(const Graph::GraphGeometry& g, float t)
{
    return Graph::cubicPoint(g.sustainEnd, g.releaseControl1, g.releaseControl2, g.releaseEnd, t);
}

Point sustainAt(const Graph::GraphGeometry& g, float fraction)
{
    // Fraction 0 is the end of decay and fraction 1 is the end of the flat sustain line.
    return g.decayEnd + (g.sustainEnd - g.decayEnd) * fraction;
}

bool hasNoArea(juce::Rectangle<float> r)
{
    return r.getWidth() <= 0.0f || r.getHeight() <= 0.0f;
}

void fillDisc(juce::Graphics& g, Point centre, float diameter, juce::Colour colour)
{
    g.setColour(colour);
    g.fillEllipse(juce::Rectangle<float>(diameter, diameter).withCentre(centre));
}

void drawRing(juce::Graphics& g, Point centre, float diameter, juce::Colour colour, float thickness)
{
    g.setColour(colour);
    g.drawEllipse(juce::Rectangle<float>(diameter, diameter).withCentre(centre), thickness);
}

// The stage value that puts the dragged boundary at the pointer, against the geometry of the press.
float draggedTimeValue(Graph::DragTarget target, const Graph::GraphGeometry& s, float offsetX, float lo,
                       float hi)
{
    // The margin is 1.8% of the plot width, but at least 7 pixels; it keeps a dragged boundary off
    // its neighbours.
    const float margin = juce::jmax(0.018f * s.plot.getWidth(), 7.0f);
    const float wA = Graph::timeWeight(s.attack);
    const float wD = Graph::timeWeight(s.decay);
    const float wR = Graph::timeWeight(s.release);

    // The clamp to 0.001..0.999 keeps f / (1 - f) and (1 - f) / f finite below.
    const auto fractionAt = [&s](float boundaryX)
    { return juce::jlimit(0.001f, 0.999f, (boundaryX - s.startX) / s.plot.getWidth()); };

    float weight = 0.0f;
    if (target == Graph::DragTarget::Attack)
    {
        const float f =
            fractionAt(clampLowerFirst(s.attackX + offsetX, s.startX + margin, s.decayX - margin));
        // The attack boundary sits at fraction f of the width when wA / (wA + rest) = f, which
        // gives wA = rest * f / (1 - f). For example, with rest = 3 and f = 0.25, wA = 1.
        weight = (wD + sustainWeight + wR) * f / (1.0f - f);
    }
    else if (target == Graph::DragTarget::Decay)
    {
        const float f =
            fractionAt(clampLowerFirst(s.decayX + offsetX, s.attackX + margin, s.sustainX - margin));
        // The decay boundary at f needs (wA + wD) = (wR + sustain) * f / (1 - f), so the attack
        // weight is subtracted to leave wD.
        weight = (wR + sustainWeight) * f / (1.0f - f) - wA;
    }
    else
    {
        // The release handle stays at the right end; its drag moves where the release starts.
        const float f = fractionAt(clampLowerFirst(s.sustainX + offsetX, s.decayX + margin, s.endX - margin));
        // Sustain ends at f when (wA + wD + sustain) / total = f, which solves to wR = (wA + wD +
        // sustain) * (1 - f) / f.
        weight = (wA + wD + sustainWeight) * (1.0f - f) / f;
    }

    // The parameter's limits may come in either order, so low and high are sorted first. The value
    // stays at high when neither limit is positive.
    const float low = juce::jmin(lo, hi), high = juce::jmax(lo, hi);
    float value = high;
    if (lo > 0.0f || hi > 0.0f)
    {
        // The weight is held between the weights of the range ends before converting back. A
        // non-positive lower limit uses the weight of zero seconds, 0.18.
        const float lowestWeight = lo <= 0.0f ? Graph::timeWeight(0.0f) : Graph::timeWeight(lo);
        value = Graph::secondsFromTimeWeight(clampLowerFirst(weight, lowestWeight, Graph::timeWeight(hi)));
    }
    return clampLowerFirst(value, low, high);
}
} // namespace

TalvaneVeskAudioProcessorEditor::EnvelopeGraph::EnvelopeGraph(
    TalvaneVeskAudioProcessor& processorToUse, const juce::String& graphTitle, juce::Colour graphColour,
    Source graphSource, const juce::String& attackParameterId, const juce::String& decayParameterId,
    const juce::String& sustainParameterId, const juce::String& releaseParameterId)
    : processor(processorToUse)
    , title(graphTitle)
    , colour(graphColour)
    , source(graphSource)
    , attackId(attackParameterId)
    , decayId(decayParameterId)
    , sustainId(sustainParameterId)
    , releaseId(releaseParameterId)
{
    // The graph takes its own clicks but passes none to child components.
    setInterceptsMouseClicks(true, false);
}

TalvaneVeskAudioProcessorEditor::EnvelopeGraph::~EnvelopeGraph()
{
    // A graph destroyed mid-drag still closes the host gesture it opened.
    if (dragParameter != nullptr)
        dragParameter->endChangeGesture();
}

float TalvaneVeskAudioProcessorEditor::EnvelopeGraph::getParameterValue(const juce::String& parameterId,
                                                                        float fallback) const
{
    // An empty id means the stage has no parameter, so the fallback is shown instead.
    if (parameterId.isEmpty())
        return fallback;
    // getRawParameterValue returns null for an unknown id, which also falls back.
    const auto* value = processor.apvts.getRawParameterValue(parameterId);
    return value != nullptr ? value->load() : fallback;
}

float TalvaneVeskAudioProcessorEditor::EnvelopeGraph::timeWeight(float seconds)
{
    // Zero seconds weighs 0.18, so even an instant stage keeps some width. One second weighs ln
    // 2.8 + 0.18, about 1.21, so long times widen far more slowly than linearly. Negative seconds
    // count as zero.
    return std::log(1.0f + 1.8f * juce::jmax(seconds, 0.0f)) + 0.18f;
}

float TalvaneVeskAudioProcessorEditor::EnvelopeGraph::secondsFromTimeWeight(float weight)
{
    // This inverts timeWeight; any weight at or below its 0.18 floor maps to zero seconds.
    if (weight <= 0.18f)
        return 0.0f;
    return juce::jmax((std::exp(weight - 0.18f) - 1.0f) / 1.8f, 0.0f);
}

juce::Point<float> TalvaneVeskAudioProcessorEditor::EnvelopeGraph::cubicPoint(juce::Point<float> p0,
                                                                              juce::Point<float> p1,
                                                                              juce::Point<float> p2,
                                                                              juce::Point<float> p3, float t)
{
    // t outside [0, 1] returns the nearer end point.
    if (t < 0.0f)
        return p0;
    if (t > 1.0f)
        return p3;
    const float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

TalvaneVeskAudioProcessorEditor::EnvelopeGraph::GraphGeometry
TalvaneVeskAudioProcessorEditor::EnvelopeGraph::createGeometry() const
{
    GraphGeometry g;
    const auto local = getLocalBounds().toFloat();
    // A component under one pixel in either size gets no layout; paint and findDragTarget test
    // bounds and plot with hasNoArea before using them.
    if (local.getWidth() - 1.0f <= 0.0f || local.getHeight() - 1.0f <= 0.0f)
        return g;
    // The bounds are inset by half a pixel on every side.
    g.bounds = {local.getX() + 0.5f, local.getY() + 0.5f, local.getWidth() - 1.0f, local.getHeight() - 1.0f};

    // The margins are 15 pixels top and bottom and 18 pixels left and right.
    float plotHeight = g.bounds.getHeight() - 30.0f;
    g.plot = {g.bounds.getX() + 18.0f, g.bounds.getY() + 15.0f, juce::jmax(g.bounds.getWidth() - 36.0f, 0.0f),
              0.0f};
    if (plotHeight > 0.0f)
    {
        // The name strip takes up to 18 pixels at the bottom of the plot area, with a 3-pixel gap
        // above it. For bounds 100 high, plotHeight starts at 70; the strip takes 18 and the gap
        // 3, leaving a 49-pixel plot.
        const float labelHeight = juce::jmin(plotHeight, 18.0f);
        g.labels = {g.plot.getX(), g.plot.getY() + plotHeight - labelHeight + 5.0f, g.plot.getWidth(),
                    labelHeight};
        plotHeight = plotHeight - labelHeight < 3.0f ? 0.0f : plotHeight - labelHeight - 3.0f;
    }
    else
    {
        g.labels = {g.plot.getX(), g.plot.getY() + 5.0f, g.plot.getWidth(), 0.0f};
        plotHeight = 0.0f;
    }
    g.plot.setHeight(plotHeight);

    // Times are kept at 0.001 seconds or more, so the divisions by attack, decay and release in
    // paintVoiceMarkers stay finite.
    g.attack = juce::jmax(getParameterValue(attackId, 0.25f), 0.001f);
    g.decay = juce::jmax(getParameterValue(decayId, 0.6f), 0.001f);
    g.sustain = juce::jlimit(0.0f, 1.0f, getParameterValue(sustainId, 0.7f));
    g.release = juce::jmax(getParameterValue(releaseId, 1.8f), 0.001f);

    const float wA = timeWeight(g.attack), wD = timeWeight(g.decay), wR = timeWeight(g.release);
    // The plot width is shared out in proportion to the four weights, with sustain always weighing
    // 1.15.
    const float pixelsPerWeight = g.plot.getWidth() / (wA + wD + sustainWeight + wR);
    g.startX = g.plot.getX();
    g.attackX = g.startX + wA * pixelsPerWeight;
    g.decayX = g.attackX + wD * pixelsPerWeight;
    g.sustainX = g.decayX + sustainWeight * pixelsPerWeight;
    // The release always ends at the plot's right edge. Its length changes only where the sustain
    // line ends, through the weights.
    g.endX = g.plot.getRight();
    g.baseY = g.plot.getBottom();
    g.topY = g.plot.getY();
    // A sustain of 1 puts the level at the top of the plot and 0 puts it at the baseline.
    g.sustainY = g.baseY - g.sustain * g.plot.getHeight();

    g.attackStart = {g.startX, g.baseY};
    // Control points sit at fixed fractions of each stage's span. Attack leaves the baseline flat
    // and reaches the top flat, decay leaves the top flat and settles flat at the sustain level,
    // and release does the same from sustain down to the baseline.
    g.attackControl1 = {g.startX + 0.34f * (g.attackX - g.startX), g.baseY};
    g.attackControl2 = {g.startX + 0.72f * (g.attackX - g.startX), g.topY};
    g.attackEnd = {g.attackX, g.topY};
    g.decayControl1 = {g.attackX + 0.28f * (g.decayX - g.attackX), g.topY};
    g.decayControl2 = {g.attackX + 0.72f * (g.decayX - g.attackX), g.sustainY};
    g.decayEnd = {g.decayX, g.sustainY};
    g.sustainEnd = {g.sustainX, g.sustainY};
    g.releaseControl1 = {g.sustainX + 0.28f * (g.endX - g.sustainX), g.sustainY};
    g.releaseControl2 = {g.sustainX + 0.76f * (g.endX - g.sustainX), g.baseY};
    g.releaseEnd = {g.endX, g.baseY};
    return g;
}

TalvaneVeskAudioProcessorEditor::EnvelopeGraph::DragTarget
TalvaneVeskAudioProcessorEditor::EnvelopeGraph::findDragTarget(juce::Point<float> position,
                                                               const GraphGeometry& g) const
{
    // Without a plot a handle could not be dragged, so none is offered (a press opens no gesture).
    if (hasNoArea(g.bounds) || hasNoArea(g.plot))
        return DragTarget::None;

    // Both arrays list the stages in attack, decay, sustain, release order. The winning index i is
    // returned as DragTarget value i + 1.
    const Point handles[] = {g.attackEnd, g.decayEnd, g.sustainEnd, g.releaseEnd};
    const float stageDistances[] = {
        distanceToCurve(position, g.attackStart, g.attackControl1, g.attackControl2, g.attackEnd),
        distanceToCurve(position, g.attackEnd, g.decayControl1, g.decayControl2, g.decayEnd),
        distanceToPiece(position, g.decayEnd, g.sustainEnd),
        distanceToCurve(position, g.sustainEnd, g.releaseControl1, g.releaseControl2, g.releaseEnd)};

    // Of equally near handles or stages, the earlier wins.
    int nearestHandle = 0;
    for (int i = 1; i < 4; ++i)
        if (position.getDistanceFrom(handles[i]) < position.getDistanceFrom(handles[nearestHandle]))
            nearestHandle = i;
    // A handle within reach wins even when another stage's curve is nearer to the pointer.
    if (position.getDistanceFrom(handles[nearestHandle]) <= handleHitRadius)
        return static_cast<DragTarget>(nearestHandle + 1);

    int nearestStage = 0;
    for (int i = 1; i < 4; ++i)
        if (stageDistances[i] < stageDistances[nearestStage])
            nearestStage = i;
    if (stageDistances[nearestStage] <= curveHitDistance)
        return static_cast<DragTarget>(nearestStage + 1);
    return DragTarget::None;
}

const juce::String& TalvaneVeskAudioProcessorEditor::EnvelopeGraph::idForTarget(DragTarget target) const
{
    // A static empty string lets None return a reference like the other cases.
    static const juce::String none;
    switch (target)
    {
    case DragTarget::Attack:
        return attackId;
    case DragTarget::Decay:
        return decayId;
    case DragTarget::Sustain:
        return sustainId;
    case DragTarget::Release:
        return releaseId;
    case DragTarget::None:
        break;
    }
    return none;
}

juce::RangedAudioParameter*
TalvaneVeskAudioProcessorEditor::EnvelopeGraph::getParameterForTarget(DragTarget target) const
{
    const auto& id = idForTarget(target);
    // A stage with an empty id returns null, so it can be hovered but never dragged.
    return id.isEmpty() ? nullptr : processor.apvts.getParameter(id);
}

void TalvaneVeskAudioProcessorEditor::EnvelopeGraph::updateCursorForTarget(DragTarget target)
{
    // Sustain changes a level, so it gets a vertical cursor; the time stages get a horizontal one.
    if (target == DragTarget::Sustain)
        setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    else if (target == DragTarget::None)
        setMouseCursor(juce::MouseCursor::NormalCursor);
    else
        setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
}

void TalvaneVeskAudioProcessorEditor::EnvelopeGraph::updateDraggedParameter(juce::Point<float> position)
{
    const auto& s = dragStartGeometry;
    // Without an open drag or a plot with area, nothing is written.
    if (dragParameter == nullptr || dragTarget == DragTarget::None || hasNoArea(s.plot))
        return;

    // These are the range ends in the parameter's own units, and they may come in either order.
    const float lo = dragParameter->convertFrom0to1(0.0f);
    const float hi = dragParameter->convertFrom0to1(1.0f);
    float value = 0.0f;
    if (dragTarget == DragTarget::Sustain)
    {
        // The level follows the pointer's height itself, not its offset from the press.
        const float level =
            juce::jlimit(0.0f, 1.0f, 1.0f - (position.y - s.plot.getY()) / s.plot.getHeight());
        value = clampLowerFirst(level, juce::jmin(lo, hi), juce::jmax(lo, hi));
    }
    else
    {
        // Time stages use the horizontal offset from the press, so pressing beside a handle does
        // not make it jump to the pointer.
        value = draggedTimeValue(dragTarget, s, position.x - dragStartPosition.x, lo, hi);
    }

    // The value is converted back to the normalised range and clamped before it reaches the host.
    // The repaint shows the new shape.
    dragParameter->setValueNotifyingHost(juce::jlimit(0.0f, 1.0f, dragParameter->convertTo0to1(value)));
    repaint();
}

void TalvaneVeskAudioProcessorEditor::EnvelopeGraph::mouseMove(const juce::MouseEvent& event)
{
    // While a drag runs, hover stays on the dragged target whatever the pointer passes over.
    if (dragParameter != nullptr)
        return;
    // The geometry is rebuilt because the parameters may have changed since the last paint.
    const auto target = findDragTarget(event.position, createGeometry());
    if (target == hoverTarget)
        return;
    hoverTarget = target;
    updateCursorForTarget(target);
    repaint();
}

void TalvaneVeskAudioProcessorEditor::EnvelopeGraph::mouseExit(const juce::MouseEvent&)
{
    if (dragParameter != nullptr)
        return;
    hoverTarget = DragTarget::None;
    setMouseCursor(juce::MouseCursor::NormalCursor);
    repaint();
}

void TalvaneVeskAudioProcessorEditor::EnvelopeGraph::mouseDown(const juce::MouseEvent& event)
{
    // A second press (another finger or pen) while a drag runs would open a second gesture with
    // only one end: it is ignored.
    if (dragParameter != nullptr)
        return;

    // One geometry serves both the hit test and the stored drag start, so the drag begins from
    // exactly what was hit.
    const auto geometry = createGeometry();
    const auto target = findDragTarget(event.position, geometry);
    hoverTarget = target;
    dragTarget = target;
    if (target == DragTarget::None)
    {
        setMouseCursor(juce::MouseCursor::NormalCursor);
        return;
    }

    dragParameter = getParameterForTarget(target);
    if (dragParameter == nullptr)
    {
        // A target whose parameter is missing cancels the drag but keeps the hover highlight and
        // its cursor.
        dragTarget = DragTarget::None;
        updateCursorForTarget(hoverTarget);
        return;
    }

    // The press alone writes nothing: the value changes only when the pointer moves or lets go.
    dragStartGeometry = geometry;
    dragStartPosition = event.position;
    dragParameter->beginChangeGesture();
    updateCursorForTarget(target);
    repaint();
}

void TalvaneVeskAudioProcessorEditor::EnvelopeGraph::mouseDrag(const juce::MouseEvent& event)
{
    // Outside a drag, updateDraggedParameter returns at once, so stray drag events write nothing.
    updateDraggedParameter(event.position);
}

void TalvaneVeskAudioProcessorEditor::EnvelopeGraph::mouseUp(const juce::MouseEvent& event)
{
    if (dragParameter != nullptr)
    {
        // The final position is written before the gesture closes, so the host records the last
        // value inside the gesture.
        updateDraggedParameter(event.position);
        dragParameter->endChangeGesture();
    }
    dragTarget = DragTarget::None;
    dragParameter = nullptr;
    // The hover target and cursor are recomputed from where the pointer was released, using the
    // updated values.
    hoverTarget = findDragTarget(event.position, createGeometry());
    updateCursorForTarget(hoverTarget);
    repaint();
}

void TalvaneVeskAudioProcessorEditor::EnvelopeGraph::paint(juce::Graphics& g)
{
    const auto geometry = createGeometry();
    if (hasNoArea(geometry.bounds))
        return;

    // The key holds everything the shape layer draws from. Any change to a value or to the hover
    // or drag target invalidates the layer so it is redrawn.
    const ShapeKey key{geometry.attack,  geometry.decay, geometry.sustain,
                       geometry.release, hoverTarget,    dragTarget};
    if (key != shapeKey)
    {
        shape.invalidate();
        shapeKey = key;
    }
    // The layer paints the panel, envelope and handles in this order, each over the one before.
    shape.draw(g, *this, getLocalBounds(),
               [this, &geometry](juce::Graphics& layer)
               {
                   paintPanel(layer, geometry);
                   paintEnvelope(layer, geometry);
                   paintHandles(layer, geometry);
               });
    // The four motion envelope sources show one marker from the motion snapshot. Every other
    // source shows one marker per active voice.
    if (source >= Source::MotionEnv1 && source <= Source::MotionEnv4)
        paintMotionMarker(g, geometry);
    else
        paintVoiceMarkers(g, geometry);

    g.setColour(juce::Colours::white.withAlpha(0.42f));
    g.setFont(editorFont(10.2f));
    // The title is centred in the name strip below the plot.
    g.drawFittedText(title, geometry.labels.toNearestInt(), juce::Justification::centred, 1);
}

void TalvaneVeskAudioProcessorEditor::EnvelopeGraph::paintPanel(juce::Graphics& g,
                                                                const GraphGeometry& geometry) const
{
    const auto bounds = geometry.bounds;
    const auto& plot = geometry.plot;

    g.setColour(juce::Colours::black.withAlpha(0.38f));
    // The dark panel copy shifted 2 pixels down serves as its drop shadow.
    g.fillRoundedRectangle(bounds.translated(0.0f, 2.0f), 11.0f);

    juce::ColourGradient panelGradient(colour.withAlpha(0.09f), bounds.getTopLeft(),
                                       juce::Colour(9, 12, 18).withAlpha(0.97f), bounds.getBottomRight(),
                                       false);
    panelGradient.addColour(0.48, juce::Colour(12, 15, 22).withAlpha(0.95f));
    g.setGradientFill(panelGradient);
    g.fillRoundedRectangle(bounds, 11.0f);

    g.setColour(colour.withAlpha(0.24f));
    g.drawRoundedRectangle(bounds.getX() + 0.5f, bounds.getY() + 0.5f,
                           juce::jmax(bounds.getWidth() - 1.0f, 0.0f),
                           juce::jmax(bounds.getHeight() - 1.0f, 0.0f), 11.0f, 1.1f);
    g.setColour(juce::Colours::white.withAlpha(0.05f));
    g.drawRoundedRectangle(bounds.getX() + 2.0f, bounds.getY() + 2.0f,
                           juce::jmax(bounds.getWidth() - 4.0f, 0.0f),
                           juce::jmax(bounds.getHeight() - 4.0f, 0.0f), 9.0f, 1.0f);

    g.setColour(juce::Colours::white.withAlpha(0.035f));
    // The grid has three horizontal lines at the quarters of the height and seven vertical lines
    // at the eighths of the width.
    for (int i = 1; i <= 3; ++i)
        g.drawHorizontalLine(juce::roundToInt(plot.getY() + static_cast<float>(i) * plot.getHeight() / 4.0f),
                             plot.getX(), plot.getRight());
    for (int k = 1; k <= 7; ++k)
        g.drawVerticalLine(juce::roundToInt(plot.getX() + static_cast<float>(k) * plot.getWidth() / 8.0f),
                           plot.getY(), plot.getBottom());

    g.setColour(juce::Colours::white.withAlpha(0.10f));
    g.drawLine(plot.getX(), geometry.baseY, plot.getRight(), geometry.baseY, 1.0f);

    g.setColour(colour.withAlpha(0.10f));
    // Faint lines mark where attack, decay and sustain end.
    for (const float x : {geometry.attackX, geometry.decayX, geometry.sustainX})
        g.drawLine(x, plot.getY(), x, plot.getBottom(), 1.0f);
}

void TalvaneVeskAudioProcessorEditor::EnvelopeGraph::paintEnvelope(juce::Graphics& g,
                                                                   const GraphGeometry& geometry) const
{
    juce::Path envelope;
    envelope.startNewSubPath(geometry.attackStart);
    envelope.cubicTo(geometry.attackControl1, geometry.attackControl2, geometry.attackEnd);
    envelope.cubicTo(geometry.decayControl1, geometry.decayControl2, geometry.decayEnd);
    envelope.lineTo(geometry.sustainEnd);
    envelope.cubicTo(geometry.releaseControl1, geometry.releaseControl2, geometry.releaseEnd);

    auto fill = envelope;
    // The release ends on the baseline, so closing back to the attack start runs the fill's edge
    // along the baseline.
    fill.lineTo(geometry.attackStart);
    fill.closeSubPath();
    const float centreX = geometry.plot.getCentreX();
    g.setGradientFill(juce::ColourGradient(colour.withAlpha(0.18f), centreX, geometry.plot.getY(),
                                           colour.withAlpha(0.01f), centreX, geometry.plot.getBottom(),
                                           false));
    g.fillPath(fill);

    g.setColour(colour.withAlpha(0.16f));
    // A wide faint stroke under a narrow bright one gives the curve a soft glow.
    g.strokePath(envelope,
                 juce::PathStrokeType(7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour(colour.withAlpha(0.92f));
    g.strokePath(envelope,
                 juce::PathStrokeType(1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void TalvaneVeskAudioProcessorEditor::EnvelopeGraph::paintHandles(juce::Graphics& g,
                                                                  const GraphGeometry& geometry) const
{
    struct Handle
    {
        DragTarget target;
        Point position;
        const char* letter;
    };
    const Handle handles[] = {{DragTarget::Attack, geometry.attackEnd, "A"},
                              {DragTarget::Decay, geometry.decayEnd, "D"},
                              {DragTarget::Sustain, geometry.sustainEnd, "S"},
                              {DragTarget::Release, geometry.releaseEnd, "R"}};
    // The stage letters sit 2 pixels below the plot, in the name strip.
    const int letterY = juce::roundToInt(geometry.plot.getY() + geometry.plot.getHeight() + 2.0f);

    for (const auto& handle : handles)
    {
        // A hovered or dragged handle gets a larger halo, dot and ring and a brighter, bigger
        // letter.
        const bool highlighted = handle.target == hoverTarget || handle.target == dragTarget;
        if (highlighted)
        {
            fillDisc(g, handle.position, 22.0f, colour.withAlpha(0.24f));
            fillDisc(g, handle.position, 9.0f, colour);
            drawRing(g, handle.position, 8.0f, juce::Colours::white.withAlpha(0.92f), 1.3f);
        }
        else
        {
            fillDisc(g, handle.position, 16.0f, colour.withAlpha(0.14f));
            fillDisc(g, handle.position, 7.0f, colour.withAlpha(0.92f));
            drawRing(g, handle.position, 6.0f, juce::Colours::white.withAlpha(0.70f), 1.0f);
        }
        g.setColour(juce::Colours::white.withAlpha(highlighted ? 0.82f : 0.52f));
        g.setFont(editorFont(highlighted ? 10.4f : 9.8f));
        g.drawFittedText(handle.letter, {juce::roundToInt(handle.position.x - 12.0f), letterY, 24, 13},
                         juce::Justification::centred, 1);
    }
}

void TalvaneVeskAudioProcessorEditor::EnvelopeGraph::paintMotionMarker(juce::Graphics& g,
                                                                       const GraphGeometry& geometry) const
{
    const auto snapshot = processor.getMotionEnvelopeSnapshot();
    // n counts from 0 for the first motion envelope.
    const auto n = static_cast<std::size_t>(static_cast<int>(source) - static_cast<int>(Source::MotionEnv1));
    const int stage = snapshot.stage[n];
    // Stage 0 draws no marker. Stages 1 to 4 follow attack, decay, sustain and release, and any
    // other stage value leaves the marker at the attack start.
    if (stage == 0)
        return;

    const float p = juce::jlimit(0.0f, 1.0f, snapshot.progress[n]);
    Point marker = geometry.attackStart;
    if (stage == 1)
        marker = attackCurveAt(geometry, p);
    else if (stage == 2)
        marker = decayCurveAt(geometry, p);
    else if (stage == 3)
        marker = sustainAt(geometry, 0.52f);
    else if (stage == 4)
        marker = releaseCurveAt(geometry, p);

    // The marker brightness runs from 0.46 at value 0 up to 1, reached at a value of about 0.79.
    const float k = juce::jmin(1.0f, 0.46f + 0.68f * juce::jlimit(0.0f, 1.0f, snapshot.value[n]));
    fillDisc(g, marker, 24.0f, colour.withAlpha(0.13f * k));
    fillDisc(g, marker, 13.0f, colour.brighter(0.22f).withAlpha(0.32f * k));
    fillDisc(g, marker, 6.5f, colour.brighter(0.42f).withAlpha(0.98f * k));
    drawRing(g, marker, 5.7f, juce::Colours::white.withAlpha(0.82f * k), 0.9f);
}

void TalvaneVeskAudioProcessorEditor::EnvelopeGraph::paintVoiceMarkers(juce::Graphics& g,
                                                                       const GraphGeometry& geometry) const
{
    const auto snapshot = processor.getEnvelopeTelemetrySnapshot();
    // Each active voice slot in the snapshot gets its own marker.
    for (std::size_t slot = 0; slot < snapshot.size(); ++slot)
    {
        const auto& voice = snapshot[slot];
        if (!voice.active)
            continue;

        float level = 0.0f;
        switch (source)
        {
        case Source::Amp:
            level = voice.amp;
            break;
        case Source::Punch:
            level = voice.punch;
            break;
        case Source::Body:
        // Unused shows the same level as Body.
        case Source::Unused:
            level = voice.body;
            break;
        case Source::Growl:
            level = voice.growl;
            break;
        case Source::Filter:
            level = voice.filter;
            break;
        default:
            break;
        }
        level = juce::jlimit(0.0f, 1.0f, level);
        const int k = static_cast<int>(slot);
        const int note = juce::jmax(voice.note, 0);

        // The graph's own stage times place the marker, not those the voice started with.
        Point marker;
        // Released voices move along the release curve by seconds since release. Other voices move
        // through attack and decay by seconds since start, or rest on the sustain line after both.
        const float t = voice.secondsSinceStart;
        if (voice.releasing)
            marker = releaseCurveAt(geometry,
                                    juce::jlimit(0.0f, 1.0f, voice.secondsSinceRelease / geometry.release));
        else if (t < geometry.attack)
            marker = attackCurveAt(geometry, juce::jlimit(0.0f, 1.0f, t / geometry.attack));
        else if (t < geometry.attack + geometry.decay)
            marker = decayCurveAt(geometry, juce::jlimit(0.0f, 1.0f, (t - geometry.attack) / geometry.decay));
        else // voices holding different notes spread along the sustain segment
            marker = sustainAt(geometry, 0.12f + 0.76f * static_cast<float>((note + 7 * k) % 19) / 18.0f);

        // Each slot steps the hue by 0.618034 and each note by 0.007, and only the fractional part
        // is kept. Slot 1 with note 0 gives 0.698034.
        const double hue = 0.08 + 0.618034 * k + 0.007 * note;
        const auto markerColour =
            juce::Colour::fromHSV(static_cast<float>(hue - std::floor(hue)), 0.48f, 1.0f, 1.0f);
        // The marker brightness runs from 0.42 at silence up to 1, reached at a level of about
        // 0.81.
        const float m = juce::jmin(1.0f, 0.42f + 0.72f * level);
        fillDisc(g, marker, 20.0f, markerColour.withAlpha(0.12f * m));
        fillDisc(g, marker, 11.0f, markerColour.withAlpha(0.30f * m));
        fillDisc(g, marker, 6.0f, markerColour.withAlpha(0.98f * m));
        drawRing(g, marker, 5.2f, juce::Colours::white.withAlpha(0.76f * m), 0.9f);
    }
}
