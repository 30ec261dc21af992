// The INT 33h mouse driver, functions 0 to 4, over the host's pointer.
//
// Like the Microsoft driver, a reset takes the screen's layout from the video
// mode: in a graphics mode positions are the screen's pixels; in a text mode
// the driver works on a 640 x 200 virtual screen whose positions step by 8,
// one per character cell. On a Hercules card the BIOS knows no graphics mode:
// the driver works in the card's 720 x 348 graphics only when the BIOS video
// mode byte (0040h:0049h) reads 6 at the reset, which is why a program pokes
// it there; otherwise it takes the card for its text mode.
#include <algorithm>

#include "platform/bgi/display.h"
#include "platform/machine.h"

namespace pc {

namespace {

constexpr uint16_t kMousePresent = 0xFFFF;
constexpr uint16_t kButtonCount = 2;
constexpr uint8_t kBiosVideoMode = 0x49;
constexpr uint8_t kHerculesPageZero = 6;
// A DOS program polls the buttons in a tight loop and sees every press a hand
// makes. This PC's program sleeps between its polls (a millisecond while it
// waits, longer while it works), so a press and its release may both come in
// between (a fast tap on a touchpad, a click sent by a script). Such a tap is
// read as a press this long from the first read that sees it, as short as a
// click by hand: long enough for the program's two polls of a wait pass
// (the MIDI monitor's and the wait's own) and for its second look at a click
// 10 ms later (the SYSTEM menu's wait for a second key code), short enough
// to be over before a drag's 70 ms measure. The tap is read at the place
// where it was made.
constexpr uint64_t kTapMicros = 20'000;

// The size of the monitor's picture, in whose pixels the hosts give the
// pointer: the graphics screen, or the text screen's 640 x 200.
void PictureSize(int& w, int& h) {
  const Display& d = TheDisplay();
  w = d.graphicsOn ? std::max(d.width, 1) : kConsoleColumns * 8;
  h = d.graphicsOn ? std::max(d.height, 1) : kConsoleRows * 8;
}

// The driver's position for a pixel of the picture.
void PixelsToDriver(int px, int py, int& x, int& y) {
  const Mouse& mouse = TheMachine().mouse;
  int w = 1, h = 1;
  PictureSize(w, h);
  x = static_cast<int>(static_cast<int64_t>(std::clamp(px, 0, w - 1)) * (mouse.maxX + 1) / w);
  y = static_cast<int>(static_cast<int64_t>(std::clamp(py, 0, h - 1)) * (mouse.maxY + 1) / h);
  if (mouse.textMode) x -= x % 8, y -= y % 8;
}

void Reset(MouseRegs& regs) {
  Machine& m = TheMachine();
  const Display& d = TheDisplay();
  const bool hercules = m.options.adapter == "herc";
  const bool graphics =
      d.graphicsOn && (!hercules || m.biosData[kBiosVideoMode] == kHerculesPageZero);
  Mouse& mouse = m.mouse;
  mouse.textMode = !graphics;
  mouse.maxX = graphics ? d.width - 1 : 639;
  mouse.maxY = graphics ? d.height - 1 : 199;
  mouse.counter = -1;  // the pointer starts hidden
  mouse.pressedUnread = mouse.releasedUnread = mouse.taps =
      0;  // presses before the reset are forgotten
  // The pointer goes to the middle of the screen.
  mouse.x = (mouse.maxX + 1) / 2;
  mouse.y = (mouse.maxY + 1) / 2;
  if (mouse.textMode) mouse.x -= mouse.x % 8, mouse.y -= mouse.y % 8;
  MouseDriverToPixels(mouse.x, mouse.y, mouse.pixelX, mouse.pixelY);
  if (m.host) m.host->WarpPointer(mouse.pixelX, mouse.pixelY);
  regs.ax = kMousePresent;
  regs.bx = kButtonCount;
}

}  // namespace

void MouseDriverToPixels(int x, int y, int& pixelX, int& pixelY) {
  const Mouse& mouse = TheMachine().mouse;
  int w = 1, h = 1;
  PictureSize(w, h);
  pixelX = static_cast<int>(static_cast<int64_t>(x) * w / (mouse.maxX + 1));
  pixelY = static_cast<int>(static_cast<int64_t>(y) * h / (mouse.maxY + 1));
}

void MouseMovedTo(int x, int y) {
  Mouse& mouse = TheMachine().mouse;
  mouse.pixelX = x;
  mouse.pixelY = y;
  PixelsToDriver(x, y, mouse.x, mouse.y);
}

void MouseButtonsChanged(uint16_t buttons) {
  Mouse& mouse = TheMachine().mouse;
  const uint16_t now = buttons & 3;
  mouse.releasedUnread |= mouse.buttons & ~now;
  if (const uint16_t pressed = now & ~mouse.buttons) {
    mouse.pressedUnread |= pressed;
    mouse.pressX = mouse.x;
    mouse.pressY = mouse.y;
  }
  mouse.buttons = now;
}

void MouseInt(MouseRegs& regs) {
  Machine& m = TheMachine();
  Mouse& mouse = m.mouse;
  if (!mouse.present) return;  // no driver: INT 33h changes nothing, ax stays 0 after a reset
  // Show and hide first: the program calls them around every change of the
  // screen, eight shows at a time.
  if (regs.ax == 1) {
    if (mouse.counter < 0) ++mouse.counter;  // the counter never rises above 0
    return;
  }
  if (regs.ax == 2) {
    --mouse.counter;
    return;
  }
  switch (regs.ax) {
    case 0:
      Reset(regs);
      break;
    case 3: {
      const uint64_t now = Micros();
      if (const uint16_t tapped = mouse.pressedUnread & ~mouse.buttons) {
        mouse.taps |= tapped;
        mouse.tapUntil = now + kTapMicros;
      }
      // Let go and pressed again since the last read (a second click soon
      // after the first): up for this read, down from the next one, so that
      // the program sees the new press as a press of its own.
      const uint16_t pressedAgain = mouse.releasedUnread & mouse.pressedUnread & mouse.buttons;
      mouse.pressedUnread = pressedAgain;
      mouse.releasedUnread = 0;
      if (now >= mouse.tapUntil) mouse.taps = 0;
      regs.bx = (mouse.buttons & ~pressedAgain) | mouse.taps;
      // A tight loop would have seen the tap where it was made, before the
      // pointer moved on.
      regs.cx = static_cast<uint16_t>(mouse.taps ? mouse.pressX : mouse.x);
      regs.dx = static_cast<uint16_t>(mouse.taps ? mouse.pressY : mouse.y);
      break;
    }
    case 4: {
      int x = std::clamp<int>(static_cast<int16_t>(regs.cx), 0, mouse.maxX);
      int y = std::clamp<int>(static_cast<int16_t>(regs.dx), 0, mouse.maxY);
      if (mouse.textMode) x -= x % 8, y -= y % 8;
      mouse.x = x;
      mouse.y = y;
      MouseDriverToPixels(x, y, mouse.pixelX, mouse.pixelY);
      if (m.host) m.host->WarpPointer(mouse.pixelX, mouse.pixelY);
      break;
    }
    default:
      break;  // functions the program does not use
  }
}

}  // namespace pc
