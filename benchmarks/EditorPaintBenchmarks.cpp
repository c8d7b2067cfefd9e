// Cost of painting the editor at the design size (1180 x 772), the time per iteration being one
// frame, with the software renderer every platform build uses: a whole page, and the region a control
// repaints on each tick of its animation.

#include "editor/PluginEditor.h"
#include "editor/controls/SmallMacroKnob.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace
{
using Editor = TalvaneVeskAudioProcessorEditor;

struct EditorOnScreen
{
    // The parameter tree and the editor need a message manager; it outlives both.
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    std::unique_ptr<TalvaneVeskAudioProcessor> processor = std::make_unique<TalvaneVeskAudioProcessor>();
    std::unique_ptr<Editor> editor{static_cast<Editor*>(processor->createEditorIfNeeded())};
    juce::Image frame{juce::Image::ARGB, Editor::designWidth, Editor::designHeight, true};

    explicit EditorOnScreen(Editor::Page page)
    {
        editor->setSize(Editor::designWidth, Editor::designHeight);
        editor->setActivePage(page);
    }

    ~EditorOnScreen()
    {
        processor->editorBeingDeleted(editor.get());
        editor.reset();
    }

    // Paints what a repaint of the areas would: the editor and every child over them.
    void paint(const juce::RectangleList<int>& areas)
    {
        juce::Graphics g(frame);
        g.reduceClipRegion(areas);
        editor->paintEntireComponent(g, true);
    }

    // A rectangle of the main area (where the pages lie) in the window.
    juce::Rectangle<int> inWindow(juce::Rectangle<int> mainAreaRectangle) const
    {
        return mainAreaRectangle.toFloat()
            .transformedBy(editor->getMainGuiTransform())
            .getSmallestIntegerContainer();
    }

    // A low note held for a quarter second at 48 kHz, so the envelope telemetry moves.
    void playHeldNote()
    {
        processor->setPlayConfigDetails(0, 2, 48000.0, 512);
        processor->prepareToPlay(48000.0, 512);
        juce::AudioBuffer<float> buffer(2, 512);
        for (int block = 0; block < 24; ++block)
        {
            juce::MidiBuffer midi;
            if (block == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 36, 0.8f), 0);
            buffer.clear();
            processor->processBlock(buffer, midi);
        }
    }

    void setParameter(const char* parameterID, float value)
    {
        if (auto* parameter = processor->apvts.getParameter(parameterID))
            parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    }
};

// A page whole, as after a page switch or a resize, with its parameters set up first when it needs it.
void paintWholePage(benchmark::State& state, Editor::Page page, void (*setUp)(EditorOnScreen&) = nullptr)
{
    EditorOnScreen screen(page);
    if (setUp != nullptr)
        setUp(screen);
    const auto everything = screen.editor->getLocalBounds();
    for (auto _ : state)
        screen.paint(everything);
}

void playHeldNote(EditorOnScreen& screen)
{
    screen.playHeldNote();
}

void EditorPaintMainPage(benchmark::State& state)
{
    paintWholePage(state, Editor::Main);
}
BENCHMARK(EditorPaintMainPage)->Unit(benchmark::kMillisecond);

// One frame of the core's 30 Hz animation: its own bounds repainted, with what lies beneath.
void EditorPaintCoreFrame(benchmark::State& state)
{
    EditorOnScreen screen(Editor::Main);
    // The core's bounds in the main area, mapped to the window (the main area starts 52 units down).
    const auto area = juce::Rectangle<int>(450, 30, 280, 320)
                          .toFloat()
                          .transformedBy(screen.editor->getMainGuiTransform())
                          .getSmallestIntegerContainer();
    for (auto _ : state)
        screen.paint(area);
}
BENCHMARK(EditorPaintCoreFrame)->Unit(benchmark::kMillisecond);

// One tick of the editor's 20 Hz timer while every small knob's modulation moves: the thirteen
// knobs repainted, with what lies beneath, each showing a value ring and a modulation arc.
void EditorPaintSmallKnobsFrame(benchmark::State& state)
{
    EditorOnScreen screen(Editor::Main);
    juce::RectangleList<int> knobs;
    for (auto* child : screen.editor->getChildren())
    {
        if (auto* knob = dynamic_cast<Editor::SmallMacroKnob*>(child))
        {
            knob->getSlider().setValue(0.6, juce::dontSendNotification);
            knob->setModulationAmount(0.25f);
            knobs.add(knob->getBoundsInParent());
        }
    }
    for (auto _ : state)
        screen.paint(knobs);
}
BENCHMARK(EditorPaintSmallKnobsFrame)->Unit(benchmark::kMillisecond);

void EditorPaintEnginePage(benchmark::State& state)
{
    paintWholePage(state, Editor::Engine);
}
BENCHMARK(EditorPaintEnginePage)->Unit(benchmark::kMillisecond);

void EditorPaintFxPage(benchmark::State& state)
{
    paintWholePage(state, Editor::Fx);
}
BENCHMARK(EditorPaintFxPage)->Unit(benchmark::kMillisecond);

void EditorPaintMatrixPage(benchmark::State& state)
{
    paintWholePage(state, Editor::Matrix);
}
BENCHMARK(EditorPaintMatrixPage)->Unit(benchmark::kMillisecond);

// What one tick of the Engine page's 24 Hz timer repaints: its five displays, each grown by a pixel.
juce::RectangleList<int> engineDisplays(const EditorOnScreen& screen)
{
    juce::RectangleList<int> displays;
    for (const auto& display : {juce::Rectangle<int>(34, 66, 534, 84),
                                {612, 66, 534, 84},
                                {34, 414, 341, 84},
                                {419, 414, 341, 84},
                                {804, 414, 342, 84}})
        displays.add(screen.inWindow(display.expanded(1)));
    return displays;
}

// One tick of the Engine page in silence.
void EditorPaintEngineFrame(benchmark::State& state)
{
    EditorOnScreen screen(Editor::Engine);
    const auto displays = engineDisplays(screen);
    for (auto _ : state)
        screen.paint(displays);
}
BENCHMARK(EditorPaintEngineFrame)->Unit(benchmark::kMillisecond);

// One tick of the Engine page while a note plays: a block of audio between frames (not timed), so the
// output activity, which tints the displays, moves from frame to frame.
void EditorPaintEngineFramePlaying(benchmark::State& state)
{
    EditorOnScreen screen(Editor::Engine);
    screen.playHeldNote();
    const auto displays = engineDisplays(screen);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        state.PauseTiming();
        buffer.clear();
        screen.processor->processBlock(buffer, midi);
        state.ResumeTiming();
        screen.paint(displays);
    }
}
BENCHMARK(EditorPaintEngineFramePlaying)->Unit(benchmark::kMillisecond);

// The Motion page with every source on and drawing a curve.
void showMotionPage(EditorOnScreen& screen)
{
    for (const char* id : {"lfo1Enabled", "lfo2Enabled", "lfo3Enabled", "rnd1Enabled", "rnd2Enabled"})
        screen.setParameter(id, 1.0f);
    for (const char* id : {"lfo1Depth", "lfo2Depth", "lfo3Depth"})
        screen.setParameter(id, 0.8f);
    screen.setParameter("lfo2Shape", 3.0f);
    screen.setParameter("lfo3Smooth", 0.5f);
}

// The Motion page whole.
void EditorPaintMotionPage(benchmark::State& state)
{
    paintWholePage(state, Editor::Motion, showMotionPage);
}
BENCHMARK(EditorPaintMotionPage)->Unit(benchmark::kMillisecond);

// One tick of the Motion page: its three previews and two random histories repainted.
void EditorPaintMotionFrame(benchmark::State& state)
{
    EditorOnScreen screen(Editor::Motion);
    showMotionPage(screen);
    juce::RectangleList<int> displays;
    for (const auto& area :
         {juce::Rectangle<int>(330, 64, 235, 80), juce::Rectangle<int>(907, 64, 235, 80),
          juce::Rectangle<int>(282, 435, 138, 227), juce::Rectangle<int>(468, 431, 324, 72),
          juce::Rectangle<int>(818, 431, 324, 72)})
        displays.add(screen.inWindow(area));
    for (auto _ : state)
        screen.paint(displays);
}
BENCHMARK(EditorPaintMotionFrame)->Unit(benchmark::kMillisecond);

// The Motion Env page whole, with a note playing so the graphs show their live markers.
void EditorPaintMotionEnvPage(benchmark::State& state)
{
    paintWholePage(state, Editor::MotionEnv, playHeldNote);
}
BENCHMARK(EditorPaintMotionEnvPage)->Unit(benchmark::kMillisecond);

// One tick of a page whose timer repaints its four envelope graphs (the Env and Motion Env pages
// place them alike), with a note playing so their live markers show.
void paintFourEnvelopeGraphs(benchmark::State& state, Editor::Page page)
{
    EditorOnScreen screen(page);
    screen.playHeldNote();
    juce::RectangleList<int> graphs;
    for (const auto offset : {juce::Point<int>(0, 0), {578, 0}, {0, 348}, {578, 348}})
        graphs.add(screen.inWindow(juce::Rectangle<int>(30, 59, 542, 128) + offset));
    for (auto _ : state)
        screen.paint(graphs);
}

// One tick of the Motion Env page: its four graphs repainted.
void EditorPaintMotionEnvFrame(benchmark::State& state)
{
    paintFourEnvelopeGraphs(state, Editor::MotionEnv);
}
BENCHMARK(EditorPaintMotionEnvFrame)->Unit(benchmark::kMillisecond);

// The Env page whole, with a note playing so the graphs show their live markers.
void EditorPaintEnvPage(benchmark::State& state)
{
    paintWholePage(state, Editor::Env, playHeldNote);
}
BENCHMARK(EditorPaintEnvPage)->Unit(benchmark::kMillisecond);

// One tick of the Env page's 24 Hz timer: its four graphs repainted.
void EditorPaintEnvFrame(benchmark::State& state)
{
    paintFourEnvelopeGraphs(state, Editor::Env);
}
BENCHMARK(EditorPaintEnvFrame)->Unit(benchmark::kMillisecond);

// The Filter page whole, as after a page switch or a selector change (which repaints it).
void EditorPaintFilterPage(benchmark::State& state)
{
    paintWholePage(state, Editor::Filter, playHeldNote);
}
BENCHMARK(EditorPaintFilterPage)->Unit(benchmark::kMillisecond);

// One tick of the Filter page's 30 Hz timer: both response graphs and the character display
// (grown by 4 for their shadows) and the envelope graph, with what lies beneath.
void EditorPaintFilterFrame(benchmark::State& state)
{
    EditorOnScreen screen(Editor::Filter);
    screen.playHeldNote();
    juce::RectangleList<int> areas;
    for (const auto& area : {juce::Rectangle<int>(26, 110, 550, 99),
                             {604, 110, 550, 99},
                             {604, 455, 550, 99},
                             {32, 413, 538, 117}})
        areas.add(screen.inWindow(area));
    for (auto _ : state)
        screen.paint(areas);
}
BENCHMARK(EditorPaintFilterFrame)->Unit(benchmark::kMillisecond);

void EditorPaintPresetsPage(benchmark::State& state)
{
    paintWholePage(state, Editor::Presets);
}
BENCHMARK(EditorPaintPresetsPage)->Unit(benchmark::kMillisecond);

// One tick of the Presets page's 8 Hz timer: its two live panels, each grown by 4 units.
void EditorPaintPresetsPanels(benchmark::State& state)
{
    EditorOnScreen screen(Editor::Presets);
    juce::RectangleList<int> panels;
    for (const auto& panel : {juce::Rectangle<int>(676, 20, 482, 286), {676, 320, 482, 380}})
        panels.add(screen.inWindow(panel.expanded(4)));
    for (auto _ : state)
        screen.paint(panels);
}
BENCHMARK(EditorPaintPresetsPanels)->Unit(benchmark::kMillisecond);
} // namespace
