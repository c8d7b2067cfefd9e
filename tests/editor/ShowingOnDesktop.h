#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Puts a component on the desktop through a stand-in window, so that isShowing() holds without a
// display server. The stand-in records what the component asks to repaint, so tests can see which
// areas a timer refreshed.
namespace editortest
{
class RecordingPeer : public juce::ComponentPeer
{
public:
    RecordingPeer(juce::Component& owner, int flags) : juce::ComponentPeer(owner, flags) {}

    using juce::ComponentPeer::globalToLocal;
    using juce::ComponentPeer::localToGlobal;

    // Everything repainted since the last clear, in the window's coordinates.
    juce::RectangleList<int> repainted;

    void repaint(const juce::Rectangle<int>& area) override { repainted.add(area); }
    void performAnyPendingRepaintsNow() override {}

    void* getNativeHandle() const override { return nullptr; }
    void setVisible(bool) override {}
    void setTitle(const juce::String&) override {}
    void setBounds(const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal(juce::Point<float> position) override
    {
        return position + bounds.getPosition().toFloat();
    }
    juce::Point<float> globalToLocal(juce::Point<float> position) override
    {
        return position - bounds.getPosition().toFloat();
    }
    void setMinimised(bool shouldBeMinimised) override { minimised = shouldBeMinimised; }
    bool isMinimised() const override { return minimised; }
    void setFullScreen(bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon(const juce::Image&) override {}
    bool contains(juce::Point<int> position, bool) const override
    {
        return bounds.withZeroOrigin().contains(position);
    }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop(bool) override { return false; }
    void toFront(bool) override {}
    void toBehind(juce::ComponentPeer*) override {}
    bool isFocused() const override { return false; }
    void grabFocus() override {}
    void textInputRequired(juce::Point<int>, juce::TextInputTarget&) override {}
    void setAlpha(float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return {"Software"}; }

private:
    juce::Rectangle<int> bounds;
    bool minimised = false;
};

// A window holding one component at its origin; the component shows while both are visible.
class ShowingOnDesktop : public juce::Component
{
public:
    explicit ShowingOnDesktop(juce::Component& content)
    {
        setBounds(content.getBounds().withZeroOrigin().withSize(juce::jmax(1, content.getRight()),
                                                                juce::jmax(1, content.getBottom())));
        addAndMakeVisible(content);
        setVisible(true);
        addToDesktop(0);
    }

    ~ShowingOnDesktop() override
    {
        removeFromDesktop();
        removeAllChildren(); // the content belongs to the test
    }

    RecordingPeer& peer() { return *static_cast<RecordingPeer*>(getPeer()); }

protected:
    juce::ComponentPeer* createNewPeer(int styleFlags, void*) override
    {
        return new RecordingPeer(*this, styleFlags);
    }
};
} // namespace editortest
