#include "editor/PluginEditor.h"

#include "editor/EditorFont.h"
#include "editor/controls/AboutOverlay.h"
#include "editor/controls/MacroOrb.h"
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
#include "processor/PluginProcessor.h"

namespace
{
class TalvaneButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ~TalvaneButtonLookAndFeel() override = default;
};

class TalvaneComboLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ~TalvaneComboLookAndFeel() override = default;
};

using Editor = TalvaneVeskAudioProcessorEditor;

constexpr std::array<const char*, Editor::pageCount> tabTexts{
    "Main",   "Engine",     "Hidden Morph", "Hidden Legacy", "Env",    "Filter",
    "Motion", "Motion Env", "Fx",           "Matrix",        "Presets"};

constexpr bool isHiddenPage(int page)
{
    return page == Editor::HiddenMorph || page == Editor::HiddenLegacy;
}

struct SmallKnobSpec
{
    const char* label;
    juce::uint8 red, green, blue;
    const char* parameterID;
    int x, y, width, height;
};

// In the order the knobs are built, placed and bound.
constexpr std::array<SmallKnobSpec, Editor::smallKnobCount> smallKnobSpecs{{
    {"GLIDE", 180, 190, 216, "gestureBloomTime", 256, 430, 80, 100},
    {"PUNCH", 170, 182, 210, "mainDynamics", 354, 420, 80, 100},
    {"WEIGHT", 92, 42, 62, "mainDensity", 452, 410, 80, 100},
    {"DEPTH", 82, 104, 140, "mainSpread", 550, 402, 80, 100},
    {"VESK", 116, 52, 76, "mainTension", 648, 410, 80, 100},
    {"BITE", 218, 224, 236, "mainBrightness", 746, 420, 80, 100},
    {"GROWL", 180, 190, 216, "gestureHarmonicExcitation", 844, 430, 80, 100},
    {"DECAY", 172, 188, 220, "envAmpDecay", 407, 508, 72, 82},
    {"SUSTAIN", 136, 58, 82, "envAmpSustain", 505, 500, 72, 82},
    {"RELEASE", 172, 188, 220, "mainRelease", 603, 500, 72, 82},
    {"WIDTH", 154, 72, 96, "gestureWidth", 701, 508, 72, 82},
    {"REVERB", 218, 224, 236, "reverbAmount", 799, 514, 72, 82},
    {"ATTACK", 170, 182, 210, "mainAttack", 309, 514, 72, 82},
}};

// The timer feeds the indicators in this order of the knobs above.
constexpr std::array<int, Editor::smallKnobCount> modulationFeedOrder{0,  1, 2, 3, 4,  5, 6,
                                                                      12, 7, 8, 9, 10, 11};

struct SwitchSpec
{
    const char* text;
    const char* parameterID;
    int y;
};

constexpr std::array<SwitchSpec, Editor::effectSwitchCount> effectSwitchSpecs{{
    {"CHORUS", "chorus", 568},
    {"WIDTH", "upperWidthFx", 601},
    {"DIMENSION", "dimension", 634},
    {"REVERB", "reverb", 667},
}};

struct SegmentSpec
{
    const char* text;
    int x, width;
};

constexpr std::array<SegmentSpec, Editor::performanceSegmentCount> performanceSegmentSpecs{{
    {"FULL", 820, 54},
    {"OPTIMAL", 878, 78},
    {"CPU SAVER", 960, 94},
    {"ULTRA SAVER", 1058, 92},
}};

constexpr int firstTabX = 129;
constexpr int tabSpacing = 103;

juce::Colour whiteAt(float alpha)
{
    return juce::Colours::white.withAlpha(alpha);
}
} // namespace

juce::LookAndFeel_V4& talvaneButtonLookAndFeel()
{
    static TalvaneButtonLookAndFeel lookAndFeel;
    return lookAndFeel;
}

juce::LookAndFeel_V4& talvaneComboLookAndFeel()
{
    static TalvaneComboLookAndFeel lookAndFeel;
    return lookAndFeel;
}

TalvaneVeskAudioProcessorEditor::TalvaneVeskAudioProcessorEditor(TalvaneVeskAudioProcessor& p)
    : juce::AudioProcessorEditor(p)
    , processor(p)
    , depthOrb(std::make_unique<MacroOrb>("DEPTH", juce::Colour(132, 58, 82)))
    , forceOrb(std::make_unique<MacroOrb>("FORCE", juce::Colour(82, 104, 140)))
    , visionCore(std::make_unique<VisionCore>(p))
    , gesturePage(std::make_unique<GesturePage>(p))
    , morphPage(std::make_unique<MorphPage>(p))
    , envPage(std::make_unique<EnvPage>(p))
    , envelopePage(std::make_unique<EnvelopePage>(p))
    , filterPage(std::make_unique<FilterPage>(p))
    , lfoPage(std::make_unique<LfoPage>(p))
    , motionEnvelopePage(std::make_unique<MotionEnvelopePage>(p))
    , fxPage(std::make_unique<FxPage>(p))
    , matrixPage(std::make_unique<MatrixPage>(p))
    , presetsPage(std::make_unique<PresetsPage>(*this, p))
{
    for (std::size_t i = 0; i < smallKnobs.size(); ++i)
    {
        const auto& spec = smallKnobSpecs[i];
        smallKnobs[i] =
            std::make_unique<SmallMacroKnob>(spec.label, juce::Colour(spec.red, spec.green, spec.blue));
    }

    setSize(designWidth, designHeight);
    setResizable(true, true);
    setResizeLimits(885, 579, 2360, 1544);
    if (auto* sizeConstrainer = getConstrainer())
        sizeConstrainer->setFixedAspectRatio(static_cast<double>(designWidth) / designHeight);

    configureLabelsAndButtons();
    configureTabs();
    configureOutputSlider();
    configureComboBoxes();
    installHandlers();
    addChildren();

    aboutOverlay = std::make_unique<AboutOverlay>(*this);
    addChildComponent(*aboutOverlay);

    setActivePage(Main);
    attachParameters();

    refreshPresetControls();
    updatePerformanceRestrictedGui();
    fxPage->updatePerformanceModeRestrictions();

    startTimerHz(20);
}

TalvaneVeskAudioProcessorEditor::~TalvaneVeskAudioProcessorEditor()
{
    stopTimer();
    fileChooser.reset();
    aboutOverlay.reset();

    outputAttachment.reset();
    coreAttachment.reset();
    forceAttachment.reset();
    depthAttachment.reset();
    smallKnobAttachments.clear();
    effectSwitchAttachments.clear();

    for (auto* button : getStyledButtons())
        button->setLookAndFeel(nullptr);
    categoryBox.setLookAndFeel(nullptr);
    presetBox.setLookAndFeel(nullptr);
}

void TalvaneVeskAudioProcessorEditor::configureLabelsAndButtons()
{
    titleLabel.setText("Talvane Vesk", juce::dontSendNotification);
    titleLabel.setJustificationType(juce::Justification::centred);
    titleLabel.setColour(juce::Label::textColourId, whiteAt(0.92f));
    titleLabel.setFont(editorFont(21.0f));

    subtitleLabel.setText("Deep Bass Synthesizer", juce::dontSendNotification);
    subtitleLabel.setJustificationType(juce::Justification::centred);
    subtitleLabel.setColour(juce::Label::textColourId, whiteAt(0.52f));
    subtitleLabel.setFont(editorFont(11.0f));

    resetButton.setButtonText("RESET");
    panicButton.setButtonText("PANIC");
    inspireButton.setButtonText("INSPIRE");
    evolveButton.setButtonText("EVOLVE");

    performanceLabel.setText("Performance mode:", juce::dontSendNotification);
    performanceLabel.setJustificationType(juce::Justification::centredLeft);
    performanceLabel.setFont(editorFont(13.2f));
    performanceLabel.setColour(juce::Label::textColourId, juce::Colour(178, 190, 218).withAlpha(0.92f));
    performanceLabel.setInterceptsMouseClicks(false, false);

    for (std::size_t i = 0; i < performanceSegments.size(); ++i)
        performanceSegments[i].setButtonText(performanceSegmentSpecs[i].text);
    for (std::size_t i = 0; i < effectSwitches.size(); ++i)
        effectSwitches[i].setButtonText(effectSwitchSpecs[i].text);

    aboutButton.setButtonText("ABOUT");
    previousPresetButton.setButtonText("<");
    nextPresetButton.setButtonText(">");
    favouriteButton.setButtonText(juce::String::fromUTF8("\xe2\x98\x86"));
    savePresetButton.setButtonText("SAVE");
    loadPresetButton.setButtonText("LOAD");

    for (auto* button : getStyledButtons())
        button->setLookAndFeel(&talvaneButtonLookAndFeel());

    resetButton.setComponentID("secondary-action");
    panicButton.setComponentID("panic-action");
    inspireButton.setComponentID("primary-action");
    evolveButton.setComponentID("secondary-action");
    aboutButton.setComponentID("compact-top-button");

    for (auto& segment : performanceSegments)
    {
        segment.setComponentID("performance-segment");
        segment.setClickingTogglesState(false);
    }
    updatePerformanceSegmentButtons();

    for (auto& effectSwitch : effectSwitches)
    {
        effectSwitch.setComponentID("effect-toggle");
        effectSwitch.setClickingTogglesState(true);
    }
}

void TalvaneVeskAudioProcessorEditor::configureTabs()
{
    for (std::size_t i = 0; i < tabs.size(); ++i)
    {
        auto& tab = tabs[i];
        tab.setButtonText(tabTexts[i]);
        tab.setComponentID("tab-button");
        tab.setClickingTogglesState(false);
        tab.onClick = [this, i] { setActivePage(static_cast<Page>(i)); };
    }
    tabs[HiddenMorph].setVisible(false);
    tabs[HiddenLegacy].setVisible(false);
}

void TalvaneVeskAudioProcessorEditor::configureOutputSlider()
{
    outputSlider.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    outputSlider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    outputSlider.setRange(0.0, 1.0, 0.001);
    outputSlider.setValue(0.8181818181818182, juce::dontSendNotification);
    outputSlider.setColour(juce::Slider::rotarySliderFillColourId, juce::Colours::transparentBlack);
    outputSlider.setColour(juce::Slider::rotarySliderOutlineColourId, juce::Colours::transparentBlack);
    outputSlider.setColour(juce::Slider::thumbColourId, juce::Colours::transparentBlack);
    outputSlider.onValueChange = [this] { repaint(); };
}

void TalvaneVeskAudioProcessorEditor::configureComboBoxes()
{
    for (auto* box : {&categoryBox, &presetBox})
    {
        box->setColour(juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
        box->setColour(juce::ComboBox::outlineColourId, whiteAt(0.1f));
        box->setColour(juce::ComboBox::textColourId, whiteAt(0.78f));
        box->setColour(juce::ComboBox::arrowColourId, whiteAt(0.62f));
        box->setJustificationType(juce::Justification::centred);
        box->setLookAndFeel(&talvaneComboLookAndFeel());
    }
}

void TalvaneVeskAudioProcessorEditor::installHandlers()
{
    aboutButton.onClick = [this] { openAboutPanel(); };
    previousPresetButton.onClick = [this] { stepVisiblePreset(-1); };
    nextPresetButton.onClick = [this] { stepVisiblePreset(+1); };
    favouriteButton.onClick = [this] { toggleCurrentPresetFavourite(); };
    savePresetButton.onClick = [this] { saveCurrentPreset(); };
    loadPresetButton.onClick = [this] { loadPresetFromDisk(); };
    categoryBox.onChange = [this]
    {
        refreshPresetControls();
        loadSelectedPreset();
    };
    presetBox.onChange = [this] { loadSelectedPreset(); };

    panicButton.onClick = [this] { processor.requestPanic(); };
    resetButton.onClick = [this] { resetToInitialPreset(); };
    inspireButton.onClick = [this] { inspirePreset(); };
    evolveButton.onClick = [this] { evolvePreset(); };

    for (std::size_t i = 0; i < performanceSegments.size(); ++i)
        performanceSegments[i].onClick = [this, i] { selectPerformanceSegment(static_cast<int>(i)); };
}

void TalvaneVeskAudioProcessorEditor::addChildren()
{
    for (auto& tab : tabs)
        addAndMakeVisible(tab);
    tabs[HiddenMorph].setVisible(false);
    tabs[HiddenLegacy].setVisible(false);

    for (auto* page : getPageComponents())
        addAndMakeVisible(page);

    for (auto* control : getMainPageControls())
        addAndMakeVisible(control);
}

void TalvaneVeskAudioProcessorEditor::attachParameters()
{
    auto& tree = processor.apvts;
    depthAttachment = std::make_unique<SliderAttachment>(tree, "mainGesture", depthOrb->getSlider());
    forceAttachment = std::make_unique<SliderAttachment>(tree, "mainField", forceOrb->getSlider());
    coreAttachment = std::make_unique<SliderAttachment>(tree, "mainVeskCore", visionCore->getSlider());
    outputAttachment = std::make_unique<SliderAttachment>(tree, "output", outputSlider);

    for (std::size_t i = 0; i < smallKnobs.size(); ++i)
        smallKnobAttachments.push_back(std::make_unique<SliderAttachment>(tree, smallKnobSpecs[i].parameterID,
                                                                          smallKnobs[i]->getSlider()));

    for (std::size_t i = 0; i < effectSwitches.size(); ++i)
        effectSwitchAttachments.push_back(
            std::make_unique<ButtonAttachment>(tree, effectSwitchSpecs[i].parameterID, effectSwitches[i]));
}

std::array<juce::Component*, TalvaneVeskAudioProcessorEditor::pageCount - 1>
TalvaneVeskAudioProcessorEditor::getPageComponents() const
{
    return {
        gesturePage.get(), morphPage.get(),          envPage.get(), envelopePage.get(), filterPage.get(),
        lfoPage.get(),     motionEnvelopePage.get(), fxPage.get(),  matrixPage.get(),   presetsPage.get()};
}

std::vector<juce::Component*> TalvaneVeskAudioProcessorEditor::getMainPageControls()
{
    std::vector<juce::Component*> controls{depthOrb.get(), forceOrb.get(), visionCore.get()};
    for (auto& knob : smallKnobs)
        controls.push_back(knob.get());
    for (juce::Component* control :
         {static_cast<juce::Component*>(&titleLabel), static_cast<juce::Component*>(&subtitleLabel),
          static_cast<juce::Component*>(&outputSlider), static_cast<juce::Component*>(&aboutButton),
          static_cast<juce::Component*>(&previousPresetButton),
          static_cast<juce::Component*>(&nextPresetButton), static_cast<juce::Component*>(&favouriteButton),
          static_cast<juce::Component*>(&savePresetButton), static_cast<juce::Component*>(&loadPresetButton),
          static_cast<juce::Component*>(&categoryBox), static_cast<juce::Component*>(&presetBox),
          static_cast<juce::Component*>(&resetButton), static_cast<juce::Component*>(&panicButton),
          static_cast<juce::Component*>(&inspireButton), static_cast<juce::Component*>(&evolveButton),
          static_cast<juce::Component*>(&performanceLabel)})
        controls.push_back(control);
    for (auto& segment : performanceSegments)
        controls.push_back(&segment);
    for (auto& effectSwitch : effectSwitches)
        controls.push_back(&effectSwitch);
    return controls;
}

std::vector<juce::TextButton*> TalvaneVeskAudioProcessorEditor::getStyledButtons()
{
    std::vector<juce::TextButton*> buttons;
    for (auto& tab : tabs)
        buttons.push_back(&tab);
    for (auto* button : {&resetButton, &panicButton, &inspireButton, &evolveButton})
        buttons.push_back(button);
    for (auto& segment : performanceSegments)
        buttons.push_back(&segment);
    for (auto& effectSwitch : effectSwitches)
        buttons.push_back(&effectSwitch);
    for (auto* button : {&aboutButton, &previousPresetButton, &nextPresetButton, &favouriteButton,
                         &savePresetButton, &loadPresetButton})
        buttons.push_back(button);
    return buttons;
}

float TalvaneVeskAudioProcessorEditor::getGuiScale() const
{
    return juce::jmin(static_cast<float>(getHeight()) / static_cast<float>(designHeight),
                      static_cast<float>(getWidth()) / static_cast<float>(designWidth));
}

juce::Rectangle<float> TalvaneVeskAudioProcessorEditor::getGuiContentBounds() const
{
    const float scale = getGuiScale();
    const float width = static_cast<float>(designWidth) * scale;
    const float height = static_cast<float>(designHeight) * scale;
    return {static_cast<float>(getWidth()) / 2.0f - width / 2.0f,
            static_cast<float>(getHeight()) / 2.0f - height / 2.0f, width, height};
}

juce::AffineTransform TalvaneVeskAudioProcessorEditor::getGuiTransform() const
{
    const auto content = getGuiContentBounds();
    return juce::AffineTransform::scale(getGuiScale()).translated(content.getX(), content.getY());
}

juce::AffineTransform TalvaneVeskAudioProcessorEditor::getMainGuiTransform() const
{
    const float scale = getGuiScale();
    const auto content = getGuiContentBounds();
    return juce::AffineTransform::scale(scale).translated(
        content.getX(), content.getY() + static_cast<float>(headerHeight) * scale);
}

void TalvaneVeskAudioProcessorEditor::resized()
{
    int visibleTabIndex = 0;
    for (int page = 0; page < pageCount; ++page)
        if (!isHiddenPage(page))
            tabs[static_cast<std::size_t>(page)].setBounds(firstTabX + tabSpacing * visibleTabIndex++, 15, 98,
                                                           30);

    aboutButton.setBounds(1074, 5, 76, 23);
    performanceLabel.setBounds(820, 19, 330, 18);
    for (std::size_t i = 0; i < performanceSegments.size(); ++i)
        performanceSegments[i].setBounds(performanceSegmentSpecs[i].x, 40, performanceSegmentSpecs[i].width,
                                         23);
    visionCore->setBounds(450, 30, 280, 320);
    depthOrb->setBounds(18, 55, 450, 390);
    forceOrb->setBounds(712, 55, 450, 390);
    for (std::size_t i = 0; i < smallKnobs.size(); ++i)
    {
        const auto& spec = smallKnobSpecs[i];
        smallKnobs[i]->setBounds(spec.x, spec.y, spec.width, spec.height);
    }
    resetButton.setBounds(42, 534, 89, 25);
    panicButton.setBounds(137, 534, 89, 25);
    inspireButton.setBounds(42, 568, 184, 25);
    evolveButton.setBounds(42, 601, 184, 25);
    for (std::size_t i = 0; i < effectSwitches.size(); ++i)
        effectSwitches[i].setBounds(954, effectSwitchSpecs[i].y, 184, 25);
    titleLabel.setBounds(244, 572, 692, 44);
    subtitleLabel.setBounds(244, 616, 692, 18);

    const int stripTop = subtitleLabel.getBottom();
    previousPresetButton.setBounds(185, stripTop + 19, 30, 30);
    nextPresetButton.setBounds(225, stripTop + 19, 30, 30);
    categoryBox.setBounds(268, stripTop + 29, 108, 20);
    presetBox.setBounds(386, stripTop + 29, 200, 20);
    favouriteButton.setBounds(595, stripTop + 19, 26, 30);
    savePresetButton.setBounds(629, stripTop + 19, 48, 30);
    loadPresetButton.setBounds(685, stripTop + 19, 48, 30);
    outputSlider.setBounds(784, stripTop + 8, 52, 52);

    const auto headerTransform = getGuiTransform();
    for (int page = 0; page < pageCount; ++page)
    {
        if (isHiddenPage(page))
            tabs[static_cast<std::size_t>(page)].setVisible(false);
        else
            tabs[static_cast<std::size_t>(page)].setTransform(headerTransform);
    }

    const auto mainTransform = getMainGuiTransform();
    for (auto* page : getPageComponents())
    {
        page->setBounds(0, 0, designWidth, mainAreaHeight);
        page->setTransform(mainTransform);
    }

    for (auto* control : getMainPageControls())
        control->setTransform(mainTransform);

    if (aboutOverlay != nullptr)
        aboutOverlay->setBounds(getLocalBounds());
}

void TalvaneVeskAudioProcessorEditor::setActivePage(Page page)
{
    activePage = page;

    for (int tab = 0; tab < pageCount; ++tab)
        tabs[static_cast<std::size_t>(tab)].setToggleState(!isHiddenPage(tab) && tab == page,
                                                           juce::dontSendNotification);

    setMainPageVisible(page == Main);

    gesturePage->setVisible(page == Engine);
    morphPage->setVisible(false);
    envPage->setVisible(false);
    envelopePage->setVisible(page == Env);
    filterPage->setVisible(page == Filter);
    lfoPage->setVisible(page == Motion);
    motionEnvelopePage->setVisible(page == MotionEnv);
    fxPage->setVisible(page == Fx);
    matrixPage->setVisible(page == Matrix);
    presetsPage->setVisible(page == Presets);

    if (page == Presets)
    {
        presetsPage->refreshCategories();
        presetsPage->rebuildPresetList(true);
        presetsPage->repaint();
    }

    if (page == Main)
    {
        repaint();
        return;
    }

    if (aboutOverlay != nullptr)
        aboutOverlay->setVisible(false);
    aboutButton.toFront(true);
    repaint();
}

void TalvaneVeskAudioProcessorEditor::setMainPageVisible(bool visible)
{
    for (auto* control : getMainPageControls())
        control->setVisible(visible);
}

void TalvaneVeskAudioProcessorEditor::openAboutPanel()
{
    if (aboutOverlay == nullptr)
        return;
    aboutOverlay->setBounds(getLocalBounds());
    aboutOverlay->setVisible(true);
    aboutOverlay->toFront(true);
}

void TalvaneVeskAudioProcessorEditor::closeAboutPanel()
{
    if (aboutOverlay != nullptr)
        aboutOverlay->setVisible(false);
    aboutButton.toFront(true);
}

void TalvaneVeskAudioProcessorEditor::timerCallback()
{
    updatePerformanceSegmentButtons();
    updatePerformanceRestrictedGui();

    if (activePage != Main)
        return;

    for (const int knob : modulationFeedOrder)
    {
        const auto index = static_cast<std::size_t>(knob);
        const float amount = processor.getModulationLedAmountForParameter(smallKnobSpecs[index].parameterID);
        smallKnobs[index]->setModulationAmount(juce::jlimit(-1.0f, 1.0f, amount));
    }
}

void TalvaneVeskAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(9, 12, 18));
}

void TalvaneVeskAudioProcessorEditor::paintHeader(juce::Graphics&) const {}

void TalvaneVeskAudioProcessorEditor::paintMainPanels(juce::Graphics&) const {}

void TalvaneVeskAudioProcessorEditor::paintOutputKnob(juce::Graphics&) const {}
