#pragma once

#include "editor/CachedLayer.h"
#include "editor/ParameterAttachments.h"

#include <array>
#include <cstdint>
#include <functional>
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <vector>

class TalvaneVeskAudioProcessor;

// The two look-and-feels, one object each per loaded module, shared by every editor and page.
// Each is made on first use, on the message thread, and lives until the module unloads; every
// component given one must have its look-and-feel reset to none before it is destroyed.
juce::LookAndFeel_V4& talvaneButtonLookAndFeel();
juce::LookAndFeel_V4& talvaneComboLookAndFeel();

// The plug-in window. Everything is laid out in a fixed 1180 x 772 design space: a 52-unit header
// with the tabs, and a 1180 x 720 main area below it that holds the main page's controls and, one
// at a time, the pages behind the tabs. One uniform scale with centring, given to the children as
// transforms, fits the design space into whatever size the host gives the window.
//
// The pages and custom controls are nested classes, each declared here and defined in its own
// header under editor/controls or editor/pages. The editor owns them through unique_ptrs because
// their definitions follow this class.
class TalvaneVeskAudioProcessorEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    static constexpr int designWidth = 1180;
    static constexpr int designHeight = 772;
    static constexpr int headerHeight = 52;
    static constexpr int mainAreaHeight = designHeight - headerHeight;

    // Value = tab index.
    enum Page
    {
        Main = 0,
        Engine,
        HiddenMorph,
        HiddenLegacy,
        Env,
        Filter,
        Motion,
        MotionEnv,
        Fx,
        Matrix,
        Presets
    };
    static constexpr int pageCount = Presets + 1;
    static constexpr int smallKnobCount = 13;
    static constexpr int effectSwitchCount = 4;
    static constexpr int performanceSegmentCount = 4;

    // Controls (editor/controls).
    class PageKnob;
    class SmallMacroKnob;
    class MacroOrb;
    class VisionCore;
    class EnvelopeGraph;
    class AboutOverlay;

    // Pages (editor/pages), in the order the editor builds them.
    class GesturePage;        // "Engine"
    class MorphPage;          // "Hidden Morph", never shown
    class EnvPage;            // "Hidden Legacy", never shown
    class EnvelopePage;       // "Env"
    class FilterPage;         // "Filter"
    class LfoPage;            // "Motion"
    class MotionEnvelopePage; // "Motion Env"
    class FxPage;             // "Fx"
    class MatrixPage;         // "Matrix"
    class PresetsPage;        // "Presets"

    explicit TalvaneVeskAudioProcessorEditor(TalvaneVeskAudioProcessor& processor);
    ~TalvaneVeskAudioProcessorEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    // The rate of the window's own timer while it is on screen.
    static constexpr int frameRateHz = 20;

    void setActivePage(Page page);
    Page getActivePage() const { return activePage; }
    void setMainPageVisible(bool visible);

    // Scaling: s = min(H / 772, W / 1180), the design rectangle centred in the window.
    float getGuiScale() const;
    juce::Rectangle<float> getGuiContentBounds() const;
    juce::AffineTransform getGuiTransform() const;     // design space to window
    juce::AffineTransform getMainGuiTransform() const; // main area to window

    void openAboutPanel();
    void closeAboutPanel();

    // Preset strip (PresetStrip.cpp).
    void refreshPresetControls();
    void updatePresetFavouriteButton();
    void stepVisiblePreset(int delta);
    void loadSelectedPreset();
    void loadPresetFromDisk();
    void saveCurrentPreset();

    // Where both preset file dialogs start: the user's application data folder, then
    // "Pellisk Audio", "Talvane Vesk", "Presets".
    static juce::File getPresetFolder();
    // The file the save dialog proposes: always a child of the folder, named after the preset as
    // far as the name makes a safe file name.
    static juce::File proposePresetFile(const juce::File& folder, const juce::String& presetName);
    // A chosen save file with the preset extension: kept in any letter case, put in place of
    // another extension, or appended.
    static juce::File withPresetExtension(const juce::File& chosen);

    // Performance-mode selector (PerformanceMode.cpp).
    void updatePerformanceSegmentButtons();
    void updatePerformanceRestrictedGui();

    // The OUTPUT readout: the knob's 0..1 value as 33 v - 24 dB, one decimal.
    static juce::String formatOutputLevel(double outputValue);

    // Written by the preset strip and by the Presets page.
    juce::ComboBox categoryBox;
    juce::ComboBox presetBox;

private:
    // Preset strip buttons (PresetStrip.cpp).
    void resetToInitialPreset();
    void inspirePreset();
    void evolvePreset();
    void toggleCurrentPresetFavourite();
    juce::String getStripCategory() const;
    void refreshPresetsPage();
    // A program the host chose or a state it restored, on whatever thread: the strip and the Presets
    // page are refreshed as a newly opened window shows them.
    void followHostPresetChanges();

    // The file dialogs' completions, given the chosen file or the empty file for a cancel. The
    // dialogs reach them only through a guard that does nothing once the editor is gone.
    using DialogCompletion = void (TalvaneVeskAudioProcessorEditor::*)(const juce::File&);
    std::function<void(const juce::File&)> guardedDialogCompletion(DialogCompletion completion);
    void launchPresetDialog(const juce::String& title, const juce::File& initialFile, int dialogFlags,
                            DialogCompletion completion);
    void completePresetLoad(const juce::File& chosen);
    void completePresetSave(const juce::File& chosen);
    void savePresetTo(const juce::File& target);

    // A click on performance segment 0 (FULL) to 3 (ULTRA SAVER) (PerformanceMode.cpp).
    void selectPerformanceSegment(int segmentIndex);

    void configureLabelsAndButtons();
    void configureTabs();
    void configureOutputSlider();
    void configureComboBoxes();
    void installHandlers();
    void addChildren();
    void attachParameters();
    // The ten pages in the order they are built; the Main page has none of its own.
    std::array<juce::Component*, pageCount - 1> getPageComponents() const;
    std::vector<juce::Component*> getMainPageControls();
    std::vector<juce::TextButton*> getStyledButtons();
    // The animation timers (the window's own, the core's and every page's) run only while the window
    // is on screen. A host may build the window on one thread and show it on another, which its
    // wrapper makes the message thread only then (the Linux VST3 wrapper does), so nothing ticks
    // before the window is shown and every tick comes on the thread that shows it.
    class ShowingWatcher;
    void updateAnimationTimers();
    void paintStaticLayer(juce::Graphics& g) const;
    void paintHeader(juce::Graphics& g) const;
    void paintMainPanels(juce::Graphics& g) const;
    void paintPresetStripPanel(juce::Graphics& g) const;
    void paintOutputKnob(juce::Graphics& g) const;
    // What a change of the OUTPUT knob repaints, in window pixels: only the knob and its readout
    // change with it, so the rest of the window is left alone.
    juce::Rectangle<int> getOutputKnobArea() const;

    TalvaneVeskAudioProcessor& processor;

    std::unique_ptr<MacroOrb> depthOrb;
    std::unique_ptr<MacroOrb> forceOrb;
    std::unique_ptr<VisionCore> visionCore;

    std::unique_ptr<GesturePage> gesturePage;
    std::unique_ptr<MorphPage> morphPage;
    std::unique_ptr<EnvPage> envPage;
    std::unique_ptr<EnvelopePage> envelopePage;
    std::unique_ptr<FilterPage> filterPage;
    std::unique_ptr<LfoPage> lfoPage;
    std::unique_ptr<MotionEnvelopePage> motionEnvelopePage;
    std::unique_ptr<FxPage> fxPage;
    std::unique_ptr<MatrixPage> matrixPage;
    std::unique_ptr<PresetsPage> presetsPage;

    // Built once: the panel behind the orbs and the core.
    const juce::Path mainPanelShape;
    // The window background, the header panel and the main page's panels.
    CachedLayer staticLayer;
    bool cacheStaticLayer = true;

    // GLIDE, PUNCH, WEIGHT, DEPTH, VESK, BITE, GROWL, DECAY, SUSTAIN, RELEASE, WIDTH, REVERB, ATTACK.
    std::array<std::unique_ptr<SmallMacroKnob>, smallKnobCount> smallKnobs;

    juce::Label titleLabel;
    juce::Label subtitleLabel;

    Page activePage = Main;

    std::array<juce::TextButton, pageCount> tabs;

    juce::Slider outputSlider;

    juce::TextButton aboutButton;
    juce::TextButton previousPresetButton;
    juce::TextButton nextPresetButton;
    juce::TextButton favouriteButton;
    juce::TextButton savePresetButton;
    juce::TextButton loadPresetButton;

    // categoryBox and presetBox (public above) sit here in the member order.

    juce::TextButton resetButton;
    juce::TextButton panicButton;
    juce::TextButton inspireButton;
    juce::TextButton evolveButton;

    juce::Label performanceLabel;
    // FULL, OPTIMAL, CPU SAVER, ULTRA SAVER.
    std::array<juce::TextButton, performanceSegmentCount> performanceSegments;

    // CHORUS, WIDTH, DIMENSION, REVERB.
    std::array<juce::TextButton, effectSwitchCount> effectSwitches;

    using SliderAttachment = parameterattachments::SliderAttachment;
    using ButtonAttachment = parameterattachments::ButtonAttachment;
    std::unique_ptr<SliderAttachment> depthAttachment;
    std::unique_ptr<SliderAttachment> forceAttachment;
    std::unique_ptr<SliderAttachment> coreAttachment;
    std::unique_ptr<SliderAttachment> outputAttachment;
    std::vector<std::unique_ptr<SliderAttachment>> smallKnobAttachments;
    std::vector<std::unique_ptr<ButtonAttachment>> effectSwitchAttachments;

    std::unique_ptr<AboutOverlay> aboutOverlay;

    std::unique_ptr<ShowingWatcher> showingWatcher;
    bool animationTimersRunning = false;

    std::shared_ptr<juce::FileChooser> fileChooser;

    // The processor's count of host preset changes that the strip shows.
    std::uint32_t shownHostPresetChanges = 0;

    // Asks whether an existing file that the save dialog did not warn about (the chosen name was
    // given the preset extension) may be replaced, and calls back with the answer, possibly after
    // the editor is gone. Empty: a message box asks; tests answer in its place.
    std::function<void(const juce::File& existingFile, std::function<void(bool replace)> answer)>
        askToReplaceFile;

    friend struct TalvaneVeskEditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TalvaneVeskAudioProcessorEditor)
};
