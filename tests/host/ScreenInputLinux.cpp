/*
 * Drives the pointer and reads the screen on an X server. One display connection, opened on first
 * use, is shared by every call. XTEST fakes pointer motion and button events on that connection,
 * and each fake event is followed by XSync. Reading the screen copies a rectangle of the root
 * window into an RGB image, one pixel at a time. Whether any of this is available is decided once,
 * the first time it is asked: the connection must have opened and the server must offer XTEST.
 */
#include "host/ScreenInput.h"

#if JUCE_LINUX

// After JUCE's headers: Xlib defines macros (None, Bool, Status) that would clash with them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace screeninput
{
namespace
{
// A connection of its own to the X server the test runs on ($DISPLAY), kept for the whole run.
Display* connection()
{
    // Opened once, on the first call, and kept for the run. A null result, from no $DISPLAY or no
    // server, is kept too, so isAvailable() reports false from then on.
    static Display* const display = XOpenDisplay(nullptr);
    return display;
}

bool hasTestExtension()
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // True only when the connection opened and the server answers the XTEST query. The call needs
    // the event and error bases and the version numbers, but nothing uses them.
    return connection() != nullptr &&
           XTestQueryExtension(connection(), &eventBase, &errorBase, &major, &minor);
}

void sendButton(bool isDown)
{
    // Button 1 is the left button under X. CurrentTime lets the server stamp the event when it
    // arrives.
    XTestFakeButtonEvent(connection(), 1, isDown ? True : False, CurrentTime);
    // Waits until the server has handled the request, so the event is not still sitting in Xlib's
    // output buffer when the call returns.
    XSync(connection(), False);
}
} // namespace

bool isAvailable()
{
    // Computed on the first call only; later calls do not ask the server again.
    static const bool available = hasTestExtension();
    return available;
}

bool canReadScreen()
{
    // Reading back needs only the same connection, so it is possible whenever the pointer can be
    // driven.
    return isAvailable();
}

void moveTo(juce::Point<int> screenPosition)
{
    // Absolute coordinates on the default screen's root window, so a screen point is passed
    // through as it is.
    XTestFakeMotionEvent(connection(), DefaultScreen(connection()), screenPosition.x, screenPosition.y,
                         CurrentTime);
    XSync(connection(), False);
}

void pressLeftButton()
{
    sendButton(true);
}

void releaseLeftButton()
{
    sendButton(false);
}

juce::Image grab(juce::Rectangle<int> screenArea)
{
    auto* const display = connection();
    // AllPlanes with ZPixmap returns each pixel as one whole value. A null result, such as for an
    // area outside the root window, gives an empty image.
    XImage* const pixels = XGetImage(display, DefaultRootWindow(display), screenArea.getX(),
                                     screenArea.getY(), static_cast<unsigned>(screenArea.getWidth()),
                                     static_cast<unsigned>(screenArea.getHeight()), AllPlanes, ZPixmap);
    if (pixels == nullptr)
        return {};

    juce::Image image(juce::Image::RGB, screenArea.getWidth(), screenArea.getHeight(), false);
    const juce::Image::BitmapData out(image, juce::Image::BitmapData::writeOnly);
    // The shifts read red, green and blue from bits 16-23, 8-15 and 0-7 of each pixel value, the
    // usual 24- and 32-bit TrueColor layout.
    for (int y = 0; y < screenArea.getHeight(); ++y)
        for (int x = 0; x < screenArea.getWidth(); ++x)
        {
            const auto pixel = XGetPixel(pixels, x, y);
            out.setPixelColour(x, y,
                               juce::Colour(static_cast<juce::uint8>((pixel >> 16) & 0xff),
                                            static_cast<juce::uint8>((pixel >> 8) & 0xff),
                                            static_cast<juce::uint8>(pixel & 0xff)));
        }
    // Frees the XImage and its pixel data; the juce::Image keeps its own copy of the colours.
    XDestroyImage(pixels);
    return image;
}
} // namespace screeninput

#endif
