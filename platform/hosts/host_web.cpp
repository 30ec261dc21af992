// The web host: the PC in a browser tab, real time. The program's waits are
// the page's event loop: the program runs on the page's own thread, and where
// the PC waits (the clock, an idle key poll, Delay) the host suspends the
// program with Asyncify and hands the thread back to the browser, which then
// draws, takes input and runs the MIDI and storage callbacks; a timer or the
// next input resumes the program where it stopped.
//
// Time is kept as the window host keeps it: the PC's clock follows the real
// clock and may lead it by kMaxLeadMicros, so 30000 counted polls of the card
// last 0.3 s without holding the thread; while the program only waits for
// input (its last key poll found none, the card has nothing queued, no new
// picture waits to be shown) the lead may grow to kIdleLeadMicros, so that a
// program polling every millisecond wakes the page a few times a second.
// Input ends such a wait at once, and the PC's time skips the rest of the
// idle lead. A busy program still gives the thread back every kYieldMicros,
// so that the page stays alive and shows its pictures.
//
// The page (web/page.js) is reached only through the calls below to
// Module.timbrist; input is taken from its queue while the program is
// running, never pushed into the PC from a browser callback.
#include "platform/hosts/host_web.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/bgi/monitor.h"
#include "platform/dos/keys.h"
#include "platform/hosts/close_question.h"
#include "platform/hosts/host_web_keys.h"
#include "platform/hosts/host_window_frame.h"

namespace pc {

namespace {

// clang-format off
EM_ASYNC_JS(void, PageWait, (double ms), {
  await Module.timbrist.wait(ms);
});
EM_JS(int, PageNextInput, (int* fields, char* code, char* key, int textBytes), {
  return Module.timbrist.nextInput(fields, code, key, textBytes);
});
EM_JS(void, PageDraw, (const uint8_t* rgba, int width, int height, const int* rects, int count), {
  Module.timbrist.draw(rgba, width, height, rects, count);
});
EM_JS(void, PageSpeaker, (unsigned hz), {
  Module.timbrist.speaker(hz);
});
EM_JS(void, PageLog, (const char* kind, const char* text), {
  Module.timbrist.log(UTF8ToString(kind), UTF8ToString(text));
});
EM_JS(void, PageUnsavedWork, (int lost, const char* question), {
  Module.timbrist.unsavedWork(lost, UTF8ToString(question));
});
EM_JS(void, PagePointer, (int visible), {
  Module.timbrist.pointer(visible !== 0);
});
// clang-format on

constexpr uint64_t kMaxLeadMicros = 2000;
constexpr uint64_t kIdleLeadMicros = 200'000;
constexpr uint64_t kYieldMicros = 16'000;     // a busy program gives the page a turn this often
constexpr uint64_t kFrameMicros = 16'000;     // about 60 pictures a second
constexpr uint64_t kPassMicros = 1000;        // a pass of the program's idle loop (see KeyPressed)
constexpr uint64_t kProbeMicros = 1'000'000;  // the unsaved-work probe of a waiting program

uint64_t RealMicros() {
  return static_cast<uint64_t>(emscripten_get_now() * 1000.0);
}

// The page's input queue, one entry at a time (web/page.js, nextInput).
enum InputKind { kNoInput = 0, kKeyInput = 1, kMoveInput = 2, kButtonsInput = 3 };
enum ModifierBits { kAltBit = 1, kCtrlBit = 2, kShiftBit = 4, kAltGraphBit = 8 };

class WebHost final : public Host {
 public:
  explicit WebHost(const Options&) { start_ = RealMicros(); }

  bool IsHeadless() const override { return false; }

  uint64_t Now() override {
    clock_ = std::max(clock_, PassReal());
    return clock_;
  }

  void WaitUntil(uint64_t until) override {
    uint64_t real = PassReal();
    clock_ = std::max(clock_, real);
    inputArrived_ = false;
    // The page can only have queued input while it had the thread: the
    // queue is read after each turn, and a wait in between (the card's 10 us
    // polls) costs a comparison.
    if (pumpDue_) Pump(real);
    PresentWhenDue(real);
    clock_ = std::max(clock_, until);
    const uint64_t lead = Lead();
    // The reading of the pass may be older than now: a wait that it finds
    // within the lead is so with the real clock too; one beyond is looked at
    // again with the real clock.
    if (clock_ > real + lead) real = FreshReal();
    if (clock_ <= real + lead) {
      if (real - lastYield_ >= kYieldMicros) Yield(0);
      return;
    }
    // Too far ahead: give the page the thread until real time has caught up,
    // or until input arrives while the lead is within bounds again; a
    // waiting picture ends the wait when it is due.
    while (clock_ > real && !(inputArrived_ && clock_ <= real + lead)) {
      uint64_t chunk = clock_ - real;
      if (MonitorGeneration() != shown_) {
        const uint64_t due = std::max(lastFrame_ + kFrameMicros, drawnAt_);
        chunk = std::min(chunk, std::max<uint64_t>(due > real ? due - real : 0, 1000));
      }
      Yield(chunk);
      real = FreshReal();
      Pump(real);
    }
  }

  void Idle() override { idling_ = true; }

  void Speaker(unsigned hz) override {
    idling_ = false;  // a tone's length is timed
    PageSpeaker(hz);
  }

  // The browser's pointer cannot be moved by a page: the driver's position
  // stands, and the next movement of the pointer brings it back under it.
  void WarpPointer(int, int) override {}

  void Present() override { PresentWhenDue(PassReal()); }

  // The lines the headless host writes into its log (midi-out, mpu-cmd,
  // beep, console, exit) go to the page, which keeps them for a test.
  void Log(std::string_view kind, std::string_view text) override {
    PageLog(std::string(kind).c_str(), std::string(text).c_str());
  }

  void Wake() override { inputArrived_ = true; }

 private:
  uint64_t Real() const { return RealMicros() - start_ + skew_; }
  // Every time kept (of a turn, a picture) is a fresh reading, so that a
  // later reading, even the pass's, is never older than it.
  uint64_t FreshReal() {
    readAt_ = clock_;
    return lastReal_ = Real();
  }
  // The real clock for the program's polls. While the program only waits and
  // the PC's clock runs ahead of real time, the real clock is read once for
  // each millisecond the PC's clock moves (a pass of the program's idle
  // loop), not at each of the dozens of polls in that pass: each reading is a
  // call out of the program into the page. The reading is never newer than
  // real time, so the PC's clock still leads it by no more than the lead.
  uint64_t PassReal() {
    if (idling_ && clock_ >= lastReal_ && clock_ - readAt_ < kPassMicros) return lastReal_;
    return FreshReal();
  }

  void Yield(uint64_t micros) {
    PageWait(static_cast<double>(micros) / 1000.0);
    lastYield_ = FreshReal();
    pumpDue_ = true;
  }

  uint64_t Lead() {
    const Device* card = TheMachine().card.get();
    if (card && card->NextEventTime() != UINT64_MAX) idling_ = false;
    return idling_ && MonitorGeneration() == shown_ ? kIdleLeadMicros : kMaxLeadMicros;
  }

  void InputArrived() {
    const uint64_t real = Real();
    if (idling_ && clock_ > real && clock_ - real <= kIdleLeadMicros) skew_ += clock_ - real;
    inputArrived_ = true;
    idling_ = false;
  }

  // Takes the page's input, tells the page what closing the tab would lose,
  // and shows a changed picture when it is due.
  void Pump(uint64_t real) {
    pumpDue_ = false;
    int fields[4] = {};
    char code[32] = {}, key[32] = {};
    for (;;) {
      const int kind = PageNextInput(fields, code, key, sizeof code);
      if (kind == kNoInput) break;
      InputArrived();
      if (kind == kKeyInput) {
        WebKeyEvent event{code,
                          key,
                          (fields[0] & kAltBit) != 0,
                          (fields[0] & kCtrlBit) != 0,
                          (fields[0] & kShiftBit) != 0,
                          (fields[0] & kAltGraphBit) != 0};
        const std::vector<uint8_t> codes = BiosCodesForWebKey(event);
        if (!codes.empty()) PushKeyCodes(codes);
      } else if (kind == kMoveInput) {
        MouseMovedTo(fields[0], fields[1]);
      } else if (kind == kButtonsInput) {
        MouseButtonsChanged(static_cast<uint16_t>(fields[0]));
      }
    }
    // The probe compares whole banks: asked at every turn while the program
    // works or has just had input, once more when it waits again, and then
    // once every kProbeMicros while it only waits.
    if (!idling_ || unsettled_ || real - lastProbe_ >= kProbeMicros) {
      lastProbe_ = real;
      unsettled_ = !idling_;
      const uint8_t lost = UnsavedWorkNow();
      if (lost != lostTold_) {
        lostTold_ = lost;
        PageUnsavedWork(lost, lost ? CloseQuestionText(lost).c_str() : "");
      }
    }
    const bool pointer = TheMachine().mouse.counter >= 0;
    if (pointer != pointerShown_) PagePointer(pointerShown_ = pointer);
    PresentWhenDue(real);
  }

  // Shows a changed picture once real time has reached the PC time at which
  // it was drawn (within kMaxLeadMicros) and kFrameMicros have passed.
  void PresentWhenDue(uint64_t real) {
    const uint64_t generation = MonitorGeneration();
    if (generation == shown_) return;
    if (generation != noted_) noted_ = generation, drawnAt_ = clock_;
    if (real - lastFrame_ >= kFrameMicros && drawnAt_ <= real + kMaxLeadMicros) Render();
  }

  // The monitor's picture into the page's canvas at one pixel a pixel. Only
  // the rows drawing has changed are converted and handed over, so that a
  // blinking cursor costs the page its own few pixels, not a whole picture.
  void Render() {
    lastFrame_ = FreshReal();
    shown_ = MonitorGeneration();
    Display& picture = MonitorPicture(scratch_);
    const size_t pixels = static_cast<size_t>(picture.width) * picture.height;
    const bool everything = &picture != lastPicture_ || pixels != rgba_.size() ||
                            picture.width != lastWidth_ || picture.palette != lastPalette_;
    lastPicture_ = &picture;
    lastWidth_ = picture.width;
    lastPalette_ = picture.palette;
    rgba_.resize(pixels);
    // Canvas pixels are the bytes R, G, B, A: one little-endian word each.
    std::array<uint32_t, 16> colours;
    for (size_t i = 0; i < colours.size(); ++i) {
      const uint32_t rgb = picture.palette[i];
      colours[i] = 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
    }
    painted_.clear();
    painter_.Paint(picture, everything, colours,
                   FrameTarget{reinterpret_cast<uint8_t*>(rgba_.data()), picture.width * 4,
                               FrameRect{0, 0, picture.width, picture.height}},
                   painted_);
    picture.ForgetChanges();
    if (painted_.empty()) return;
    static_assert(sizeof(FrameRect) == 4 * sizeof(int), "the page reads x, y, w, h");
    PageDraw(reinterpret_cast<const uint8_t*>(rgba_.data()), picture.width, picture.height,
             &painted_.front().x, static_cast<int>(painted_.size()));
  }

  Display scratch_;
  FramePainter painter_;
  std::vector<uint32_t> rgba_;  // the canvas's pixels as the page last got them
  std::vector<FrameRect> painted_;
  const Display* lastPicture_ = nullptr;
  int lastWidth_ = 0;
  std::array<uint32_t, 16> lastPalette_ = {};
  uint64_t shown_ = ~uint64_t{0};
  uint64_t noted_ = ~uint64_t{0};
  uint64_t drawnAt_ = 0;
  uint64_t lastFrame_ = 0, lastYield_ = 0;
  bool inputArrived_ = false;
  bool pumpDue_ = true;  // the page has had the thread since its queue was read
  bool idling_ = false;
  bool pointerShown_ = true;
  uint8_t lostTold_ = 0;
  bool unsettled_ = true;  // the program had not settled into waiting at the last probe
  uint64_t lastProbe_ = 0;
  uint64_t start_ = 0, clock_ = 0, skew_ = 0;
  // The last reading of the real clock, and the PC's time then.
  uint64_t lastReal_ = 0, readAt_ = 0;
};

}  // namespace

std::unique_ptr<Host> MakeWebHost(const Options& options, std::string&) {
  return std::make_unique<WebHost>(options);
}

HostParts WebHostParts() {
  HostParts parts;
  parts.makeWindowHost = MakeWebHost;
  parts.openMidiPorts = OpenWebMidiPorts;
  return parts;
}

}  // namespace pc
