#pragma once

#include <juce_graphics/juce_graphics.h>

// The mouse and the screen as a user has them, for tests that work a hosted plug-in's window from
// outside: the pointer moves and the button goes down and up as if from the device, so the events
// reach the plug-in through its own window, on whatever thread the host runs its window on. The
// screen is read back as pixels where that can be done. Linux drives the X server through XTEST;
// Windows through SendInput. Under wine the screen cannot be read back: its device contexts give
// black or stale pictures of windows that the X server shows (or of windows that other modules draw),
// so there it is not read.
namespace screeninput
{
// Whether the pointer can be driven.
bool isAvailable();
// Whether grab() gives the screen as it looks.
bool canReadScreen();

void moveTo(juce::Point<int> screenPosition);
void pressLeftButton();
void releaseLeftButton();

// That part of the screen as it stands.
juce::Image grab(juce::Rectangle<int> screenArea);
} // namespace screeninput
