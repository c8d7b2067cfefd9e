/*
 * Drives the pointer on Windows with SendInput, one mouse event per call. Moves use absolute
 * coordinates scaled to the primary screen, and button presses act wherever the pointer currently
 * is. The screen is never read back here: canReadScreen() is false and grab() gives an empty
 * image.
 */
#include "host/ScreenInput.h"

#if JUCE_WINDOWS

#include <windows.h>

namespace screeninput
{
namespace
{
void sendMouse(DWORD flags, LONG x = 0, LONG y = 0)
{
    // Zeroed, so mouseData, time and extra info are all 0. Button events pass no MOUSEEVENTF_MOVE,
    // so their default x and y of 0 are not used.
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = x;
    input.mi.dy = y;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof(INPUT));
}
} // namespace

bool isAvailable()
{
    // Driving is taken as possible whenever there is a primary screen of nonzero size.
    return GetSystemMetrics(SM_CXSCREEN) > 0 && GetSystemMetrics(SM_CYSCREEN) > 0;
}

void moveTo(juce::Point<int> screenPosition)
{
    // Absolute moves are given in 0..65535 across the primary screen.
    const auto scaled = [](int position, int extent)
    { return static_cast<LONG>((static_cast<double>(position) * 65535.0 + extent / 2) / (extent - 1)); };
    // For x 1919 on a 1920-wide screen, (1919 * 65535 + 960) / 1919 = 65535.5, truncated to 65535,
    // the right edge. For x 0 it is 960 / 1919, truncated to 0.
    sendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE,
              scaled(screenPosition.x, GetSystemMetrics(SM_CXSCREEN)),
              scaled(screenPosition.y, GetSystemMetrics(SM_CYSCREEN)));
}

void pressLeftButton()
{
    sendMouse(MOUSEEVENTF_LEFTDOWN);
}

void releaseLeftButton()
{
    sendMouse(MOUSEEVENTF_LEFTUP);
}

bool canReadScreen()
{
    return false;
}

juce::Image grab(juce::Rectangle<int>)
{
    return {};
}
} // namespace screeninput

#endif
