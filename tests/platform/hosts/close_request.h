// What the window tests do with Xlib itself: the close request a window
// manager sends when the user clicks a window's close button (WM_PROTOCOLS
// with WM_DELETE_WINDOW), and finding a top-level window by its name. Kept
// apart: Xlib's macros clash with the test framework.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xvfbtest {

bool RequestClose(const std::string& display, const std::string& window);

// The id of a top-level window of the display whose name is `name`; empty
// when there is none. (xdotool's search does not see the windows of every
// toolkit: a window without a class, like a message box's, escapes it.)
std::string TopLevelWindowNamed(const std::string& display, const std::string& name);

// The pixels (0xRRGGBB, row by row) of a rectangle of a window as the X
// server holds them now; empty when the window cannot be read.
std::vector<uint32_t> WindowPixels(const std::string& display, const std::string& window, int x,
                                   int y, int width, int height);

}  // namespace xvfbtest
