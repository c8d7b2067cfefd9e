// Measures the loudness of every factory preset while notes are held, and how much it moves per
// dB of output gain, and writes one line per preset: the input of tools/factory_presets.py for
// levelling the output trims.
//
// Usage: talvane_factory_loudness [output.csv]   (default: tools/data/factory-loudness.csv)

#include "processor/FactoryPresetTables.h"
#include "tools/FactoryLoudness.h"

#include <iostream>

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    const juce::File output =
        argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile(argv[1])
                 : juce::File(TALVANE_SOURCE_DIR).getChildFile("tools/data/factory-loudness.csv");

    TalvaneVeskAudioProcessor processor;
    const factoryloudness::Settings settings;
    factoryloudness::prepare(processor, settings);

    juce::String text{"position,name,trimDb,loudnessDb,slope\n"};
    for (int i = 0; i < processor.getBuiltInFactoryPresetCount(); ++i)
    {
        const double loudness = factoryloudness::measurePreset(processor, i, settings);
        const double slope = factoryloudness::outputSlope(processor, i, loudness, settings);
        const auto name = processor.getPresetData(i).name;
        text << i << "," << name << "," << juce::String(factoryOutputTrimDb[static_cast<size_t>(i)], 4) << ","
             << juce::String(loudness, 4) << "," << juce::String(slope, 4) << "\n";
        std::cout << i << " " << name << " " << loudness << " dB, slope " << slope << "\n";
    }

    output.getParentDirectory().createDirectory();
    if (!output.replaceWithText(text))
    {
        std::cerr << "could not write " << output.getFullPathName() << "\n";
        return 1;
    }
    std::cout << "wrote " << output.getFullPathName() << "\n";
    return 0;
}
