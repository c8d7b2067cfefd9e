#pragma once

#include <cstdlib>

// Tests that paint into images need no display server. With DISPLAY unset JUCE connects to ":0",
// which may be the X server that another test started and will take down, and a server that drops
// the connection ends the process from inside Xlib; so such tests name a display that is never
// there.
inline void useNoDisplayServer()
{
#ifndef _WIN32
    setenv("DISPLAY", ":59535", 1);
#endif
}
