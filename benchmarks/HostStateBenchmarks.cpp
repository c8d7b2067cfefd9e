// Cost of restoring a host state, from our own state of about 20 kB up to the largest one the reader
// takes (the element limit met, entity-heavy values, some 15 MB) and inputs it refuses: one of
// millions of elements, and one of 50 MB. The restore must stay linear in the input; reported as
// bytes of state per second.

#include "processor/HostStateReader.h"
#include "processor/PluginProcessor.h"
#include "tests/support/StateXml.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace
{
std::string ownStateText(TalvaneVeskAudioProcessor& processor)
{
    return stateXml::stateText(stateXml::savedState(processor));
}

std::string repeated(const std::string& piece, std::size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Our state with unknown children carried along up to the element limit, each with a value of
// entities, and a favourites list of a few megabytes of them.
std::string largestAcceptedState(TalvaneVeskAudioProcessor& processor)
{
    auto text = ownStateText(processor);
    const auto favourites = text.find("favouritePresetKeys=\"") + 21;
    text.insert(favourites, repeated("&amp;", 700000));
    const auto end = text.rfind("</");
    text.insert(end, repeated("<Extra note=\"" + repeated("&lt;&gt;", 200) + "\"/>", 7800));
    return text;
}

std::string millionsOfElements()
{
    return "<TalvaneVeskParameters>" + repeated("<a/>", 3000000) + "</TalvaneVeskParameters>";
}

std::string fiftyMegabytes(TalvaneVeskAudioProcessor& processor)
{
    auto text = ownStateText(processor);
    text.insert(text.rfind("</"), repeated("<Extra a=\"1\"/>", 50 * 1024 * 1024 / 14));
    return text;
}

void restore(benchmark::State& state, std::string (*makeText)(TalvaneVeskAudioProcessor&))
{
    // The parameter tree needs a message manager; it outlives the processor.
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    auto processor = std::make_unique<TalvaneVeskAudioProcessor>();
    const auto bytes = stateXml::wrappedState(makeText(*processor));

    const bool readable = readHostState(bytes.getData(), static_cast<int>(bytes.getSize()),
                                        processor->apvts.state.getType(), {})
                              .has_value();
    state.SetLabel(readable ? "restored" : "refused");

    for (auto _ : state)
        processor->setStateInformation(bytes.getData(), static_cast<int>(bytes.getSize()));

    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.getSize()));
}

void RestoreOwnState(benchmark::State& state)
{
    restore(state, ownStateText);
}

void RestoreLargestAcceptedState(benchmark::State& state)
{
    restore(state, largestAcceptedState);
}

void RefuseMillionsOfElements(benchmark::State& state)
{
    restore(state, [](TalvaneVeskAudioProcessor&) { return millionsOfElements(); });
}

void RefuseFiftyMegabytes(benchmark::State& state)
{
    restore(state, fiftyMegabytes);
}
} // namespace

BENCHMARK(RestoreOwnState)->Unit(benchmark::kMillisecond);
BENCHMARK(RestoreLargestAcceptedState)->Unit(benchmark::kMillisecond);
BENCHMARK(RefuseMillionsOfElements)->Unit(benchmark::kMillisecond);
BENCHMARK(RefuseFiftyMegabytes)->Unit(benchmark::kMillisecond);
