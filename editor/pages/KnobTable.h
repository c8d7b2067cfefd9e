#pragma once

#include "editor/controls/PageKnob.h"
#include "processor/PluginProcessor.h"

#include <memory>
#include <vector>

// A page's knobs as a table: each row names the knob and the parameter it is bound to. The pages
// build, bind and feed their knobs from these rows, in row order.
namespace knobtable
{
using PageKnob = TalvaneVeskAudioProcessorEditor::PageKnob;
using SliderAttachment = parameterattachments::SliderAttachment;

struct KnobRow
{
    const char* label;
    juce::uint8 red, green, blue;
    PageKnob::ValueStyle style;
    const char* parameterId;
};

template <std::size_t count> std::vector<std::unique_ptr<PageKnob>> makeKnobs(const KnobRow (&rows)[count])
{
    std::vector<std::unique_ptr<PageKnob>> knobs;
    knobs.reserve(count);
    for (const auto& row : rows)
        knobs.push_back(
            std::make_unique<PageKnob>(row.label, juce::Colour(row.red, row.green, row.blue), row.style));
    return knobs;
}

// Every knob in the compact layout, added to the page and shown, in row order.
inline void showCompact(juce::Component& page, const std::vector<std::unique_ptr<PageKnob>>& knobs)
{
    for (const auto& knob : knobs)
    {
        knob->setCompactLayout(true);
        page.addAndMakeVisible(*knob);
    }
}

template <std::size_t count>
void attach(TalvaneVeskAudioProcessor& processor, const KnobRow (&rows)[count],
            const std::vector<std::unique_ptr<PageKnob>>& knobs,
            std::vector<std::unique_ptr<SliderAttachment>>& attachments)
{
    for (std::size_t i = 0; i < count; ++i)
        attachments.push_back(
            std::make_unique<SliderAttachment>(processor.apvts, rows[i].parameterId, knobs[i]->getSlider()));
}

// Each knob's modulation indicator from the processor; the knob repaints only when it moves.
template <std::size_t count>
void feedModulation(const TalvaneVeskAudioProcessor& processor, const KnobRow (&rows)[count],
                    const std::vector<std::unique_ptr<PageKnob>>& knobs)
{
    for (std::size_t i = 0; i < count; ++i)
        knobs[i]->setModulationAmount(
            juce::jlimit(-1.0f, 1.0f, processor.getModulationLedAmountForParameter(rows[i].parameterId)));
}

// Attachments go before the knobs they bind, and the knobs in reverse order.
inline void release(std::vector<std::unique_ptr<SliderAttachment>>& attachments,
                    std::vector<std::unique_ptr<PageKnob>>& knobs)
{
    attachments.clear();
    while (!knobs.empty())
        knobs.pop_back();
}
} // namespace knobtable
