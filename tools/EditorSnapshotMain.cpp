// Paints the editor's visible pages into PNG files, so they can be looked at without a host.
//
// Usage: talvane_editor_snapshot [--preset N] [--size WIDTHxHEIGHT] [--page NAME] [--out FOLDER]
//   --preset  factory preset to load first (default 0)
//   --size    window size in pixels (default 1180x772, the design size)
//   --page    only this page (main, engine, env, filter, motion, motion-env, fx, matrix, presets);
//             may be given more than once (default: every visible page)
//   --out     folder for the files (default editor-snapshots in the working folder)
// Files are named <page>-<width>x<height>.png. A short held note is rendered before painting,
// so the displays that follow the sound show it.

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <iostream>
#include <memory>

namespace
{
using Editor = TalvaneVeskAudioProcessorEditor;

struct PageName
{
    Editor::Page page;
    const char* name;
};

constexpr PageName visiblePages[] = {
    {Editor::Main, "main"},     {Editor::Engine, "engine"}, {Editor::Env, "env"},
    {Editor::Filter, "filter"}, {Editor::Motion, "motion"}, {Editor::MotionEnv, "motion-env"},
    {Editor::Fx, "fx"},         {Editor::Matrix, "matrix"}, {Editor::Presets, "presets"}};

struct Options
{
    int preset = 0;
    int width = Editor::designWidth;
    int height = Editor::designHeight;
    juce::StringArray pages;
    juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile("editor-snapshots");
};

bool parseOptions(const juce::StringArray& arguments, Options& options)
{
    for (int i = 0; i < arguments.size(); ++i)
    {
        if (i + 1 >= arguments.size())
            return false;
        const auto argument = arguments[i];
        const auto value = arguments[++i];
        if (argument == "--preset")
            options.preset = value.getIntValue();
        else if (argument == "--size" && value.containsChar('x'))
        {
            options.width = value.upToFirstOccurrenceOf("x", false, true).getIntValue();
            options.height = value.fromFirstOccurrenceOf("x", false, true).getIntValue();
        }
        else if (argument == "--page")
            options.pages.add(value);
        else if (argument == "--out")
            options.folder = juce::File::getCurrentWorkingDirectory().getChildFile(value);
        else
            return false;
    }
    return options.width > 0 && options.height > 0;
}

// A quarter second of a held low C, so envelopes, meters and telemetry have something to show.
void playHeldNote(TalvaneVeskAudioProcessor& processor)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    processor.setPlayConfigDetails(0, 2, sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    for (int block = 0; block < 24; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, 36, 0.8f), 0);
        buffer.clear();
        processor.processBlock(buffer, midi);
    }
}
} // namespace

int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceRuntime;

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add(juce::String::fromUTF8(argv[i]));
    Options options;
    if (!parseOptions(arguments, options))
    {
        std::cerr << "usage: talvane_editor_snapshot [--preset N] [--size WIDTHxHEIGHT] [--page NAME] "
                     "[--out FOLDER]\n";
        return 2;
    }

    auto processor = std::make_unique<TalvaneVeskAudioProcessor>();
    if (options.preset < 0 || options.preset >= processor->getBuiltInFactoryPresetCount())
    {
        std::cerr << "no factory preset " << options.preset << "\n";
        return 2;
    }
    processor->loadFactoryPreset(options.preset);
    playHeldNote(*processor);

    std::unique_ptr<Editor> editor(static_cast<Editor*>(processor->createEditorIfNeeded()));
    editor->setSize(options.width, options.height);
    options.folder.createDirectory();

    int written = 0;
    for (const auto& [page, name] : visiblePages)
    {
        if (!options.pages.isEmpty() && !options.pages.contains(name))
            continue;
        editor->setActivePage(page);
        const auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
        const auto file = options.folder.getChildFile(juce::String(name) + "-" + juce::String(options.width) +
                                                      "x" + juce::String(options.height) + ".png");
        file.deleteFile();
        juce::FileOutputStream stream(file);
        if (!stream.openedOk() || !juce::PNGImageFormat().writeImageToStream(image, stream))
        {
            std::cerr << "could not write " << file.getFullPathName() << "\n";
            return 1;
        }
        std::cout << file.getFullPathName() << "\n";
        ++written;
    }

    processor->editorBeingDeleted(editor.get());
    editor.reset();
    processor->releaseResources();

    if (written == 0)
    {
        std::cerr << "no page of that name\n";
        return 2;
    }
    return 0;
}
