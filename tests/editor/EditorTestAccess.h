/*
 * Gives tests direct access to the editor's private members and to those of its pages and
 * controls, so they can drive and observe them. It holds a reference to one editor; instance
 * accessors go through it, while static ones take a page, control or graph directly. Each accessor
 * returns a reference or copy, without checks. Indices are cast to size_t and used as they come,
 * and pages held by pointer are dereferenced as they are, so the editor and its pages must exist
 * for as long as the struct is used. A few members forward to editor methods instead: the timer
 * tick, the preset dialog completions and the replace question.
 */
#pragma once

#include "editor/PluginEditor.h"
#include "editor/controls/AboutOverlay.h"
#include "editor/controls/EnvelopeGraph.h"
#include "editor/controls/MacroOrb.h"
#include "editor/controls/PageKnob.h"
#include "editor/controls/SmallMacroKnob.h"
#include "editor/controls/VisionCore.h"
#include "editor/pages/EnvPage.h"
#include "editor/pages/EnvelopePage.h"
#include "editor/pages/FilterPage.h"
#include "editor/pages/FxPage.h"
#include "editor/pages/GesturePage.h"
#include "editor/pages/LfoPage.h"
#include "editor/pages/MatrixPage.h"
#include "editor/pages/MorphPage.h"
#include "editor/pages/MotionEnvelopePage.h"
#include "editor/pages/PresetsPage.h"

// Reaches the editor's and its controls' private members, so tests can drive and observe them.
// Friend of every editor class; add what a test needs.
struct TalvaneVeskEditorTestAccess
{
    using Editor = TalvaneVeskAudioProcessorEditor;

    // The insides of a page knob or a small macro knob.
    struct Knob
    {
        // A Knob wraps one of the two knob kinds; the other pointer stays null.
        explicit Knob(Editor::PageKnob& knob) : pageKnob(&knob) {}
        explicit Knob(Editor::SmallMacroKnob& knob) : smallKnob(&knob) {}

        // Picks whichever pointer was set, so it works for both kinds.
        juce::Label& nameLabel() { return pageKnob != nullptr ? pageKnob->nameLabel : smallKnob->nameLabel; }
        // Reads through pageKnob only, so it is for a Knob made from a PageKnob.
        juce::Label& valueLabel() { return pageKnob->valueLabel; }
        juce::Colour colour() const { return pageKnob != nullptr ? pageKnob->colour : smallKnob->colour; }
        // Reads through smallKnob only, so it is for a Knob made from a SmallMacroKnob.
        juce::Colour ringColourAt(float position) const { return smallKnob->ringColourAt(position); }

        Editor::PageKnob* pageKnob = nullptr;
        Editor::SmallMacroKnob* smallKnob = nullptr;
    };

    explicit TalvaneVeskEditorTestAccess(Editor& editorToUse) : editor(editorToUse) {}

    // Takes a page number and uses it as the index into the tab array.
    juce::TextButton& tab(int page) { return editor.tabs[static_cast<std::size_t>(page)]; }
    Editor::SmallMacroKnob& smallKnob(int index)
    {
        return *editor.smallKnobs[static_cast<std::size_t>(index)];
    }
    Editor::MacroOrb& depthOrb() { return *editor.depthOrb; }
    Editor::MacroOrb& forceOrb() { return *editor.forceOrb; }
    Editor::VisionCore& visionCore() { return *editor.visionCore; }
    juce::Slider& outputSlider() { return editor.outputSlider; }
    juce::Label& titleLabel() { return editor.titleLabel; }
    juce::Label& subtitleLabel() { return editor.subtitleLabel; }
    juce::Label& performanceLabel() { return editor.performanceLabel; }
    juce::TextButton& aboutButton() { return editor.aboutButton; }
    juce::TextButton& previousPresetButton() { return editor.previousPresetButton; }
    juce::TextButton& nextPresetButton() { return editor.nextPresetButton; }
    juce::TextButton& favouriteButton() { return editor.favouriteButton; }
    juce::TextButton& savePresetButton() { return editor.savePresetButton; }
    juce::TextButton& loadPresetButton() { return editor.loadPresetButton; }
    juce::TextButton& resetButton() { return editor.resetButton; }
    juce::TextButton& panicButton() { return editor.panicButton; }
    juce::TextButton& inspireButton() { return editor.inspireButton; }
    juce::TextButton& evolveButton() { return editor.evolveButton; }
    juce::TextButton& performanceSegment(int index)
    {
        return editor.performanceSegments[static_cast<std::size_t>(index)];
    }
    juce::TextButton& effectSwitch(int index)
    {
        return editor.effectSwitches[static_cast<std::size_t>(index)];
    }
    // A raw pointer to the overlay the editor owns; the editor keeps ownership.
    Editor::AboutOverlay* aboutOverlay() { return editor.aboutOverlay.get(); }
    std::vector<juce::Component*> mainPageControls() { return editor.getMainPageControls(); }

    // The component of a page other than Main.
    juce::Component& page(Editor::Page page)
    {
        // The list holds only the pages after Main, so a page's entry sits at its number minus
        // one.
        return *editor.getPageComponents()[static_cast<std::size_t>(page - 1)];
    }

    Editor::GesturePage& gesturePage() { return *editor.gesturePage; }
    Editor::MorphPage& morphPage() { return *editor.morphPage; }
    Editor::EnvPage& envPage() { return *editor.envPage; }
    Editor::EnvelopePage& envelopePage() { return *editor.envelopePage; }
    Editor::FilterPage& filterPage() { return *editor.filterPage; }
    Editor::LfoPage& lfoPage() { return *editor.lfoPage; }
    Editor::MotionEnvelopePage& motionEnvelopePage() { return *editor.motionEnvelopePage; }
    Editor::FxPage& fxPage() { return *editor.fxPage; }
    Editor::MatrixPage& matrixPage() { return *editor.matrixPage; }
    Editor::PresetsPage& presetsPage() { return *editor.presetsPage; }

    static juce::Label& modeLabel(Editor::VisionCore& core) { return core.modeLabel; }
    static juce::Label& titleLabel(Editor::VisionCore& core) { return core.titleLabel; }
    // Returned by reference so a test can set the animation phase as well as read it.
    static float& phase(Editor::VisionCore& core) { return core.phase; }

    // By reference, so a test can switch the editor's static-layer caching on or off.
    bool& cacheStaticLayer() { return editor.cacheStaticLayer; }
    // The pictures scaled pages and controls keep of what seldom changes.
    static CachedLayer& cachedLayer(Editor::MacroOrb& orb) { return orb.picture; }
    static CachedLayer& cachedLayer(Editor::LfoPage& page) { return page.backdrop; }
    static CachedLayer& cachedLayer(Editor::MotionEnvelopePage& page) { return page.backdrop; }
    // On the envelope page, the cached picture is the one named modules.
    static CachedLayer& cachedLayer(Editor::EnvelopePage& page) { return page.modules; }
    static juce::TextButton& closeButton(Editor::AboutOverlay& overlay) { return overlay.closeButton; }
    static float& phase(Editor::MorphPage& page) { return page.phase; }
    static std::vector<std::unique_ptr<Editor::PageKnob>>& knobs(Editor::MorphPage& page)
    {
        return page.knobs;
    }
    static std::vector<std::unique_ptr<Editor::PageKnob>>& knobs(Editor::EnvPage& page) { return page.knobs; }

    // Calls the editor's timer callback through its Timer base, by virtual dispatch, so a test
    // runs one tick at a time without a running timer.
    void timerTick() { static_cast<juce::Timer&>(editor).timerCallback(); }

    // Envelope graphs and the Env page.
    static Editor::EnvelopeGraph::DragTarget hoverTarget(const Editor::EnvelopeGraph& graph)
    {
        return graph.hoverTarget;
    }
    static Editor::EnvelopeGraph::DragTarget dragTarget(const Editor::EnvelopeGraph& graph)
    {
        return graph.dragTarget;
    }
    // Amp, punch, body, growl.
    static std::array<Editor::EnvelopeGraph*, 4> envelopeGraphs(Editor::EnvelopePage& page)
    {
        // In the order amp, punch, body, growl, as pointers into the page.
        return {&page.ampGraph, &page.punchGraph, &page.bodyGraph, &page.growlGraph};
    }
    static Editor::PageKnob& envelopeKnob(Editor::EnvelopePage& page, int index)
    {
        return *page.knobs[static_cast<std::size_t>(index)];
    }
    static const juce::String& knobName(const Editor::PageKnob& knob) { return knob.name; }

    // Engine page.
    Editor::PageKnob& gestureKnob(int knob)
    {
        // Reaches the knob through the editor's pointer to its gesture page.
        return *editor.gesturePage->knobs[static_cast<std::size_t>(knob)];
    }
    juce::Rectangle<int> gesturePanelBounds(int panel)
    {
        // Converts a plain int into the panel enumeration, so a test can loop over panels by
        // number.
        return editor.gesturePage->getPanelBounds(static_cast<enginedisplay::Panel>(panel));
    }
    void paintGesturePageAt(juce::Graphics& g, enginedisplay::Moment moment)
    {
        // Paints the page for a given moment, so a test gets a fixed frame instead of whatever
        // time it is.
        editor.gesturePage->paintAt(g, moment);
    }
    // By reference, so a test can turn the gesture page's caching of its still parts off and on.
    bool& gestureCachesStillParts() { return editor.gesturePage->cacheStillParts; }

    // Motion page.
    static Editor::PageKnob& knob(Editor::LfoPage& page, int index)
    {
        return page.knobs[static_cast<std::size_t>(index)];
    }
    static juce::ComboBox& shapeSelector(Editor::LfoPage& page, int lfo)
    {
        return page.shapeSelectors[static_cast<std::size_t>(lfo)];
    }
    static juce::TextButton& sourceSwitch(Editor::LfoPage& page, int source)
    {
        return page.switches[static_cast<std::size_t>(source)];
    }
    static const motiondisplay::History& randomHistory(const Editor::LfoPage& page, int source)
    {
        // Source 0 gives the first random history; any other value gives the second.
        return source == 0 ? page.random1History : page.random2History;
    }
    static std::vector<std::pair<juce::String, juce::Rectangle<int>>> areas(const Editor::LfoPage& page)
    {
        // Each area paired with its name, so a failing test can report which one is wrong.
        return {{"lfo1Area", page.lfo1Area},
                {"lfo2Area", page.lfo2Area},
                {"lfo3Area", page.lfo3Area},
                {"randomArea", page.randomArea},
                {"lfo1CaptionArea", page.lfo1CaptionArea},
                {"lfo2CaptionArea", page.lfo2CaptionArea},
                {"lfo1WaveArea", page.lfo1WaveArea},
                {"lfo2WaveArea", page.lfo2WaveArea},
                {"lfo3WaveArea", page.lfo3WaveArea},
                {"random1Area", page.random1Area},
                {"random2Area", page.random2Area},
                {"random1DisplayArea", page.random1DisplayArea},
                {"random2DisplayArea", page.random2DisplayArea}};
    }

    // Motion Env page.
    static Editor::EnvelopeGraph& graph(Editor::MotionEnvelopePage& page, int envelope)
    {
        return page.graphs[static_cast<std::size_t>(envelope)];
    }
    static juce::TextButton& envelopeSwitch(Editor::MotionEnvelopePage& page, int envelope)
    {
        return page.switches[static_cast<std::size_t>(envelope)];
    }
    static Editor::PageKnob& knob(Editor::MotionEnvelopePage& page, int index)
    {
        return page.knobs[static_cast<std::size_t>(index)];
    }
    static std::array<juce::Rectangle<int>, 4> areas(const Editor::MotionEnvelopePage& page)
    {
        // In order from the first envelope's area to the fourth.
        return {page.env1Area, page.env2Area, page.env3Area, page.env4Area};
    }

    // Envelope graphs.
    static juce::String graphTitle(const Editor::EnvelopeGraph& graph) { return graph.title; }
    static juce::Colour graphColour(const Editor::EnvelopeGraph& graph) { return graph.colour; }
    static Editor::EnvelopeGraph::Source graphSource(const Editor::EnvelopeGraph& graph)
    {
        return graph.source;
    }
    static juce::StringArray graphParameterIds(const Editor::EnvelopeGraph& graph)
    {
        // In attack, decay, sustain, release order.
        return {graph.attackId, graph.decayId, graph.sustainId, graph.releaseId};
    }

    // Knobs.
    static juce::Colour knobColour(const Editor::PageKnob& knob) { return knob.colour; }
    static Editor::PageKnob::ValueStyle knobStyle(const Editor::PageKnob& knob) { return knob.style; }
    // True when the knob uses its compact layout.
    static bool isCompact(const Editor::PageKnob& knob) { return knob.compactLayout; }

    // Fx page: knobs in the order they are bound, switches and modules from chorus to glass and glow.
    Editor::PageKnob& fxKnob(int knob) { return *editor.fxPage->knobs[static_cast<std::size_t>(knob)]; }
    juce::TextButton& fxSwitch(int module)
    {
        // Indexed by module in the order given above, from chorus to glass and glow.
        return editor.fxPage->switches[static_cast<std::size_t>(module)];
    }
    juce::Rectangle<int> fxModuleBounds(int module) { return editor.fxPage->getModuleBounds(module); }

    // Matrix page: route index 0 to 11.
    Editor::MatrixPage::MatrixRouteRow& matrixRow(int route)
    {
        // Dereferences the row's pointer, so the row must already exist.
        return *editor.matrixPage->rows[static_cast<std::size_t>(route)];
    }

    // The Filter page.
    struct FilterPageParts
    {
        // Holds only a reference, so a FilterPageParts must not outlive its page.
        Editor::FilterPage& page;

        Editor::PageKnob& knob(int index) { return *page.knobs[static_cast<std::size_t>(index)]; }
        Editor::EnvelopeGraph& envelopeGraph() { return page.filterEnvelopeGraph; }
        // Model, mode, slope of filter 1, then of filter 2, then routing.
        std::array<juce::ComboBox*, 7> selectors()
        {
            // Pointers to the page's own boxes, so a test can change the selection through them.
            return {&page.filter1ModelBox, &page.filter1ModeBox, &page.filter1SlopeBox,
                    &page.filter2ModelBox, &page.filter2ModeBox, &page.filter2SlopeBox,
                    &page.routingBox};
        }
        // Filter 0 gives the first toggle; any other value gives the second.
        juce::TextButton& toggle(int filter) { return filter == 0 ? page.filter1Toggle : page.filter2Toggle; }
        // Filter one, filter two, envelope, character.
        std::array<juce::Rectangle<int>, 4> panels()
        {
            return {page.filterOneArea, page.filterTwoArea, page.envelopeArea, page.characterArea};
        }
        juce::Rectangle<int> graphArea(int filter)
        {
            // Filter 0 gives the first graph area; any other value gives the second.
            return filter == 0 ? page.filter1GraphArea : page.filter2GraphArea;
        }
        juce::Rectangle<int> characterDisplayArea() { return page.characterDisplayArea; }
        int activeGraph() const { return page.activeGraph; }
        bool graphHovered() const { return page.graphHovered; }
        bool graphDragging() const { return page.graphDragging; }
    };
    // Built by aggregate initialisation from the page reference.
    static FilterPageParts filterPageParts(Editor::FilterPage& page) { return {page}; }

    // The Presets page's controls and rows.
    static juce::ListBox& presetListOf(Editor::PresetsPage& page) { return page.presetList; }
    // A reference into the page's own rows, valid only while the page keeps that vector.
    static const std::vector<Editor::PresetsPage::PresetRow>& rowsOf(Editor::PresetsPage& page)
    {
        return page.rows;
    }
    juce::ComboBox& presetSourceBox() { return editor.presetsPage->sourceBox; }
    juce::ComboBox& presetCategoryFilterBox() { return editor.presetsPage->categoryFilterBox; }
    juce::TextEditor& presetSearchEditor() { return editor.presetsPage->searchEditor; }
    // Instance form of presetListOf, going through the editor's presets page.
    juce::ListBox& presetList() { return presetListOf(*editor.presetsPage); }
    const std::vector<Editor::PresetsPage::PresetRow>& presetRows() { return rowsOf(*editor.presetsPage); }
    juce::TextButton& loadSelectedButton() { return editor.presetsPage->loadSelectedButton; }
    juce::TextButton& pageFavouriteButton() { return editor.presetsPage->favouriteButton; }
    juce::TextButton& saveUserButton() { return editor.presetsPage->saveUserButton; }
    juce::TextButton& loadFileButton() { return editor.presetsPage->loadFileButton; }
    juce::TextButton& pageInspireButton() { return editor.presetsPage->inspireButton; }
    juce::TextButton& pageEvolveButton() { return editor.presetsPage->evolveButton; }
    juce::TextButton& curatedButton() { return editor.presetsPage->curatedButton; }

    // The preset file dialogs' completions, as the dialogs call them.
    void completePresetLoad(const juce::File& chosen) { editor.completePresetLoad(chosen); }
    void completePresetSave(const juce::File& chosen) { editor.completePresetSave(chosen); }
    std::function<void(const juce::File&)> guardedLoadCompletion()
    {
        // Returns the completion as the editor wraps it for a dialog, rather than the bare method
        // above.
        return editor.guardedDialogCompletion(&Editor::completePresetLoad);
    }
    std::function<void(const juce::File&)> guardedSaveCompletion()
    {
        return editor.guardedDialogCompletion(&Editor::completePresetSave);
    }
    // Replaces the editor's replace question with the test's function. That function receives the
    // file and a callback to answer with true or false, so no dialog is shown.
    void answerReplaceQuestionsWith(std::function<void(const juce::File&, std::function<void(bool)>)> answer)
    {
        editor.askToReplaceFile = std::move(answer);
    }

    // The editor every instance accessor reaches through; it must outlive this struct.
    Editor& editor;
};
