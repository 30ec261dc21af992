// The mouse driver calls the start-up and the screen code need.
#include "frame/mouse.h"

#include "platform/pc.h"
#include "toolkit/toolkit.h"

MouseState mouseState;

namespace {
constexpr uint16_t kReset = 0, kShow = 1, kHide = 2;
constexpr uint16_t kDriverPresent = 0xFFFF;
constexpr uint16_t kBiosVideoMode = 0x49;  // offset in segment 40h
constexpr uint8_t kHerculesPage0Mode = 6;
constexpr int kShowCalls = 8;

void Call(uint16_t function) {
  uint16_t ax = function, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
}
}  // namespace

void MouseCall(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) {
  pc::MouseRegs regs;
  regs.ax = ax;
  regs.bx = bx;
  regs.cx = cx;
  regs.dx = dx;
  pc::MouseInt(regs);
  ax = regs.ax;
  bx = regs.bx;
  cx = regs.cx;
  dx = regs.dx;
}

void MouseDetect() {
  uint16_t ax = kReset, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  if (ax != kDriverPresent) return;
  mouseState.MousePresent = 1;
  // Mode 0 at this point of the start-up is the Hercules mode.
  if (toolkit.GraphMode == 0) pc::PokeBios(kBiosVideoMode, kHerculesPage0Mode);
}

void MouseReset() {
  if (mouseState.MousePresent) Call(kReset);
}

void MouseShow() {
  if (!mouseState.MousePresent) return;
  for (int i = 0; i < kShowCalls; ++i) Call(kShow);
}

void MouseHide() {
  if (mouseState.MousePresent) Call(kHide);
}
