#pragma once

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

// What the editor tests share: an editor on a fresh processor, pictures of components, simulated
// mouse events and a counter of parameter change gestures.
namespace editortest
{
// A processor with its editor, made the way a host makes it and released in the order JUCE wants.
struct EditorOnProcessor
{
    std::unique_ptr<TalvaneVeskAudioProcessor> processor = std::make_unique<TalvaneVeskAudioProcessor>();
    std::unique_ptr<TalvaneVeskAudioProcessorEditor> editor{
        static_cast<TalvaneVeskAudioProcessorEditor*>(processor->createEditorIfNeeded())};

    EditorOnProcessor() = default;
    EditorOnProcessor(int width, int height) { editor->setSize(width, height); }

    ~EditorOnProcessor()
    {
        processor->editorBeingDeleted(editor.get());
        editor.reset();
    }

    void setParameter(const char* parameterID, float plainValue) const
    {
        auto* parameter = processor->apvts.getParameter(parameterID);
        ASSERT_NE(parameter, nullptr) << parameterID;
        parameter->setValueNotifyingHost(parameter->convertTo0to1(plainValue));
    }

    float parameterValue(const char* parameterID) const
    {
        const auto* value = processor->apvts.getRawParameterValue(parameterID);
        return value != nullptr ? value->load() : -1.0e9f;
    }
};

// An editor opened and closed on a processor as a host does, for tests that manage its lifetime.
inline std::unique_ptr<TalvaneVeskAudioProcessorEditor> openEditor(TalvaneVeskAudioProcessor& processor)
{
    return std::unique_ptr<TalvaneVeskAudioProcessorEditor>(
        static_cast<TalvaneVeskAudioProcessorEditor*>(processor.createEditorIfNeeded()));
}

inline void closeEditor(TalvaneVeskAudioProcessor& processor,
                        std::unique_ptr<TalvaneVeskAudioProcessorEditor>& editor)
{
    processor.editorBeingDeleted(editor.get());
    editor.reset();
}

// A component keeps its alpha in 8 bits: 0.3 reads back as 77 / 255.
inline constexpr float alphaStep = 0.5f / 255.0f;

// Paints a component (and its children) into an image of its own size times the scale.
inline juce::Image render(juce::Component& component, float scale = 1.0f)
{
    return component.createComponentSnapshot(component.getLocalBounds(), true, scale);
}

inline juce::File outputFolder()
{
    return juce::File(TALVANE_TEST_OUTPUT_DIR);
}

// Writes a PNG into the test output folder and returns where it went.
inline juce::File writePng(const juce::Image& image, const juce::String& name)
{
    const auto file = outputFolder().getChildFile(name + ".png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat().writeImageToStream(image, stream);
    return file;
}

inline bool samePixels(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;
    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db(b, juce::Image::BitmapData::readOnly);
    const auto rowBytes = static_cast<size_t>(a.getWidth() * da.pixelStride);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp(da.getLinePointer(y), db.getLinePointer(y), rowBytes) != 0)
            return false;
    return true;
}

// The largest difference, in steps of 255, of any channel of any pixel of two pictures of one size.
inline int largestChannelDifference(const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            for (const auto& [u, v] :
                 {std::pair{p.getRed(), q.getRed()}, std::pair{p.getGreen(), q.getGreen()},
                  std::pair{p.getBlue(), q.getBlue()}, std::pair{p.getAlpha(), q.getAlpha()}})
                largest = std::max(largest, std::abs(static_cast<int>(u) - static_cast<int>(v)));
        }
    return largest;
}

// Where two pictures of one size differ: how many pixels, and the first of them.
inline juce::String describeDifference(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return "sizes " + a.getBounds().toString() + " and " + b.getBounds().toString();
    int count = 0;
    juce::String first;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y) && count++ == 0)
                first = "(" + juce::String(x) + ", " + juce::String(y) +
                        "): " + a.getPixelAt(x, y).toDisplayString(true) + " against " +
                        b.getPixelAt(x, y).toDisplayString(true);
    return juce::String(count) + " pixels, the first at " + first;
}

// A failed comparison leaves both pictures in the test output folder, to be looked at.
inline void expectSamePicture(const juce::Image& actual, const juce::Image& expected,
                              const juce::String& name)
{
    if (samePixels(actual, expected))
        return;
    ADD_FAILURE() << name << ": the pictures differ in " << describeDifference(actual, expected) << "; see "
                  << writePng(actual, name + "-actual").getFullPathName() << " and "
                  << writePng(expected, name + "-expected").getFullPathName();
}

inline void expectDifferentPicture(const juce::Image& a, const juce::Image& b, const juce::String& name)
{
    if (!samePixels(a, b))
        return;
    ADD_FAILURE() << name << ": the pictures are the same; see " << writePng(a, name).getFullPathName();
}

// How many pixels differ between two pictures of one size, inside and outside a region.
struct PixelDifference
{
    int inside = 0;
    int outside = 0;
};

inline PixelDifference differingPixels(const juce::Image& a, const juce::Image& b,
                                       juce::Rectangle<int> region)
{
    PixelDifference difference;
    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db(b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (da.getPixelColour(x, y) != db.getPixelColour(x, y))
                ++(region.contains(x, y) ? difference.inside : difference.outside);
    return difference;
}

// Mouse events for calling a component's handlers directly: no desktop or window needed.
inline juce::MouseEvent mouseEvent(juce::Component& component, juce::Point<float> position,
                                   juce::Point<float> mouseDownPosition, bool dragged = false,
                                   juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                            &component, now, mouseDownPosition, now, 1, dragged);
}

// Presses at from, drags in steps to to and lets go: one whole gesture.
inline void drag(juce::Component& component, juce::Point<float> from, juce::Point<float> to, int steps = 8)
{
    component.mouseDown(mouseEvent(component, from, from));
    for (int i = 1; i <= steps; ++i)
        component.mouseDrag(
            mouseEvent(component, from + (to - from) * (static_cast<float>(i) / steps), from, true));
    component.mouseUp(mouseEvent(component, to, from, true, {}));
}

inline void click(juce::Component& component, juce::Point<float> position)
{
    component.mouseDown(mouseEvent(component, position, position));
    component.mouseUp(mouseEvent(component, position, position, false, {}));
}

inline void wheel(juce::Component& component, juce::Point<float> position, float deltaY)
{
    juce::MouseWheelDetails details;
    details.deltaX = 0.0f;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    component.mouseWheelMove(mouseEvent(component, position, position, false, {}), details);
}

// Counts the change gestures and value changes a parameter reports to its listeners.
class GestureCounter : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureCounter(juce::AudioProcessorParameter& parameterToWatch) : parameter(parameterToWatch)
    {
        parameter.addListener(this);
    }

    ~GestureCounter() override { parameter.removeListener(this); }

    int begins = 0;
    int ends = 0;
    int valueChanges = 0;

private:
    void parameterValueChanged(int, float) override { ++valueChanges; }
    void parameterGestureChanged(int, bool starting) override { ++(starting ? begins : ends); }

    juce::AudioProcessorParameter& parameter;
};

// Runs the message loop for a while, for what needs it (clicks through triggerClick, async updates).
inline void pumpMessages(int milliseconds = 20)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}
} // namespace editortest
