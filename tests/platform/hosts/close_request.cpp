// The window manager's close request, sent with Xlib.
#include "tests/platform/hosts/close_request.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace xvfbtest {

// Talks to the X server directly: each function opens its own connection from the display's name
// and closes it before returning. Window ids pass between them as decimal text, which
// TopLevelWindowNamed writes and the other two read with std::stoul, so text that does not start
// with a number throws. A display that cannot be opened gives false or an empty result.
bool RequestClose(const std::string& display, const std::string& window) {
  Display* x = XOpenDisplay(display.c_str());
  if (x == nullptr) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = std::stoul(window);
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window. Success means
  // it was sent, not that the window acted on it.
  const bool sent = XSendEvent(x, event.xclient.window, False, NoEventMask, &event) != 0;
  XFlush(x);
  XCloseDisplay(x);
  return sent;
}

std::string TopLevelWindowNamed(const std::string& display, const std::string& name) {
  Display* x = XOpenDisplay(display.c_str());
  if (x == nullptr) return "";
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  std::string found;
  if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && found.empty(); ++i) {
      // The name as its bytes, whatever their encoding (an ASCII name reads
      // the same in all of them).
      XTextProperty title{};
      if (XGetWMName(x, children[i], &title) && title.value != nullptr) {
        if (name == std::string(reinterpret_cast<const char*>(title.value), title.nitems))
          found = std::to_string(children[i]);
        XFree(title.value);
      }
    }
    if (children) XFree(children);
  }
  XCloseDisplay(x);
  return found;
}

std::vector<uint32_t> WindowPixels(const std::string& display, const std::string& window, int x,
                                   int y, int width, int height) {
  std::vector<uint32_t> pixels;
  Display* d = XOpenDisplay(display.c_str());
  if (d == nullptr) return pixels;
  // A window that is not mapped (yet, or any more) would be an X error.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  // Xlib's default handler would end the process; since the one above returns, a failed read gives
  // null and the vector stays empty.
  if (XImage* image = XGetImage(d, std::stoul(window), x, y, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), AllPlanes, ZPixmap)) {
    pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Pixel (column, row) lands at row * width + column.
    for (int row = 0; row < height; ++row)
      for (int column = 0; column < width; ++column)
        pixels.push_back(static_cast<uint32_t>(XGetPixel(image, column, row)) & 0xFFFFFF);
    XDestroyImage(image);
  }
  XCloseDisplay(d);
  return pixels;
}

}  // namespace xvfbtest
