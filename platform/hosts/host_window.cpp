// The window host: SDL2, real time. The monitor's picture in a resizable
// window at a monitor's 4:3 aspect (letterboxed), the keyboard and mouse as
// the PC's, the speaker as a square wave on the audio device (silent when
// there is none).
//
// Time: the PC's clock follows the real clock, but a wait does not sleep at
// once: the clock is moved on and may run ahead of real time by up to
// kMaxLeadMicros; beyond that the host sleeps until real time has caught up.
// So 30000 counted polls of the card (10 us each) last 0.3 s of real time
// without spinning the processor. While the program only waits for input
// (its last key poll found none, the card has nothing queued, the speaker is
// off, no new picture waits to be shown) nothing depends on the clock's exact
// pace, and the lead may grow to kIdleLeadMicros: a program polling for a key
// every millisecond wakes the host once per kIdleLeadMicros, not every
// millisecond. A picture is shown when real time has reached the PC time at
// which it was drawn (a blink keeps its beat), and at most one per
// kFrameMicros. Input that ends such an idle lead lets the PC's time skip the
// rest of it: the host's real time moves on to the clock, so that what the
// program does about the input (a note sent, a step) is not held back.
//
// Input ends a sleep early (the clock is still within its lead), so a key or
// a click is seen at once: on X the host sleeps on the server's connection
// and takes events when it has sent some (and every kSafetyPumpMicros, should
// Xlib hold events it has read already); a MIDI port wakes it through Wake.
// Without X (another video driver) it takes events every millisecond.
//
// While a session is recorded (--record), the PC's clock is the sum of the
// program's waits, as in the headless host: real time only holds it back
// (when the program is slower than real time, the clock lags behind and
// catches up at the next waits, which then do not sleep). Input is recorded
// at the clock's reading when the wait it came in ends, when the program
// can first see it (see recorder.h). So a replay sees every key at the same
// point of the program's waits as the window did.
#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/bgi/monitor.h"
#include "platform/dos/keys.h"
#include "platform/hosts/close_question.h"
#include "platform/hosts/host_window_keys.h"
#include "platform/hosts/host_window_picture.h"
#include "platform/hosts/recorder.h"
#include "platform/machine.h"

namespace pc {

namespace {

constexpr uint64_t kMaxLeadMicros = 2000;
constexpr uint64_t kIdleLeadMicros = 200'000;
constexpr uint64_t kPumpMicros = 1000;      // without X: how often events are taken
constexpr uint64_t kXCheckMicros = 16'000;  // on X, while the PC runs without sleeping
constexpr uint64_t kSafetyPumpMicros = 200'000;
// How long a second close of the window is taken as the answer to the
// title's question, where the desktop has no dialog.
constexpr uint64_t kCloseAgainMicros = 5'000'000;
constexpr uint64_t kFrameMicros = 16'000;  // about 60 pictures a second
constexpr int kAudioRate = 48'000;
constexpr int16_t kSpeakerLevel = 3000;  // a quiet square wave
constexpr uint64_t kAudioIdleMicros = 2'000'000;

uint64_t RealMicros() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

class WindowHost final : public Host {
 public:
  ~WindowHost() override {
    if (wakeFd_ >= 0) ::close(wakeFd_);
    if (audio_) SDL_CloseAudioDevice(audio_);
    picture_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  bool Open(const Options& options, std::string& error) {
    // Closing the window is an event of its own, which asks before the PC is
    // switched off; it must not also quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error = std::string("cannot open the window: ") + SDL_GetError() +
              " (--headless runs the PC without a window)";
      return false;
    }
    // 640 x 480 times the scale, smaller when the screen cannot hold that.
    int scale = options.scale;
    SDL_Rect screen{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &screen) == 0)
      while (scale > 1 && (640 * scale > screen.w || 480 * scale > screen.h)) --scale;
    const int w = 640 * scale, h = 480 * scale;
    window_ = SDL_CreateWindow("Timbrist", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE);
    if (!window_) {
      error = std::string("cannot open the window: ") + SDL_GetError();
      return false;
    }
    picture_ = std::make_unique<WindowPicture>();
    if (!picture_->Open(window_, error)) return false;
    SDL_StartTextInput();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11)
      xConnection_ = ConnectionNumber(info.info.x11.display);
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    audioReady_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;  // else the speaker is silent
    start_ = RealMicros();
    recording_ = !options.record.empty();
    Render(true);
    return true;
  }

  bool IsHeadless() const override { return false; }

  uint64_t Now() override {
    if (!recording_) clock_ = std::max(clock_, Real());
    return clock_;
  }

  void WaitUntil(uint64_t until) override {
    WaitFor(until);
    if (!held_.empty()) HandOver();
  }

  void WaitFor(uint64_t until) {
    uint64_t real = Real();
    if (!recording_) clock_ = std::max(clock_, real);
    inputArrived_ = false;
    Pump(real);  // what the program drew so far is a picture of the clock's time now
    clock_ = std::max(clock_, until);
    const uint64_t lead = Lead();
    if (clock_ <= real + lead) return;
    // Too far ahead: sleep until real time has caught up, or until input
    // arrives while the lead is within bounds again; a waiting picture wakes
    // the host when it is due.
    while (clock_ > real && !(inputArrived_ && clock_ <= real + lead)) {
      uint64_t chunk = xConnection_ >= 0 ? kSafetyPumpMicros : kPumpMicros;
      if (MonitorGeneration() != shown_) {
        const uint64_t shownFrom = drawnAt_ > kMaxLeadMicros ? drawnAt_ - kMaxLeadMicros : 0;
        const uint64_t due = std::max(lastFrame_ + kFrameMicros, shownFrom);
        chunk = std::clamp<uint64_t>(due > real ? due - real : 0, kPumpMicros, chunk);
      }
      Sleep(std::min(clock_ - real, chunk));
      real = Real();
      Pump(real);
    }
  }

  void Wake() override {
    const uint64_t one = 1;
    if (wakeFd_ >= 0 && ::write(wakeFd_, &one, sizeof one) < 0) return;  // a full counter wakes too
  }

  // The program waits for input: until input arrives or something is timed
  // again, the clock may lead by kIdleLeadMicros (see the top of the file).
  // The idle millisecond that KeyPressed may let pass takes the events.
  void Idle() override { idling_ = true; }

  // The sound device is opened when the speaker first sounds (the program
  // waits for that, so the tone keeps its length) and closed again after
  // kAudioIdleMicros of silence, so that a silent PC has no audio thread.
  void Speaker(unsigned hz) override {
    idling_ = false;  // a tone's length is timed
    speakerHz_.store(hz);
    if (hz && !audio_) OpenAudio();
    if (audio_) SDL_PauseAudioDevice(audio_, hz == 0);
    silentSince_ = Real();
  }

  void WarpPointer(int x, int y) override {
    int wx = 0, wy = 0;
    picture_->ToWindow(x, y, wx, wy);
    if (SDL_GetMouseFocus() == window_) SDL_WarpMouseInWindow(window_, wx, wy);
    pumpDue_ = true;
  }

  // The program may have drawn (it calls this with every Delay).
  void Present() override { PresentWhenDue(Real()); }

  void Log(std::string_view, std::string_view) override {}  // the event log is headless only

 private:
  // Input from the window: to the PC at once, or while recording held to the
  // end of the wait, when the program can first see it, and recorded then.
  struct Input {
    enum Kind { Keys, Mouse, Buttons, Screenshot } kind = Keys;
    std::vector<uint8_t> codes;
    int x = 0, y = 0;
    uint16_t buttons = 0;
  };
  void Take(Input input) {
    if (input.kind == Input::Keys && input.codes.empty()) return;
    if (!recording_) return Apply(input);
    held_.push_back(std::move(input));
  }
  void Apply(const Input& input) {
    switch (input.kind) {
      case Input::Keys:
        PushKeyCodes(input.codes);
        break;
      case Input::Mouse:
        MouseMovedTo(input.x, input.y);
        break;
      case Input::Buttons:
        MouseButtonsChanged(input.buttons);
        break;
      case Input::Screenshot:
        break;
    }
  }
  // The held input reaches the PC now, and the recording.
  void HandOver() {
    Recorder* recorder = TheMachine().recorder.get();
    for (const Input& input : held_) {
      Apply(input);
      if (!recorder) continue;
      switch (input.kind) {
        case Input::Keys:
          recorder->Keys(clock_, input.codes);
          break;
        case Input::Mouse:
          recorder->Mouse(clock_, input.x, input.y);
          break;
        case Input::Buttons:
          recorder->Buttons(clock_, input.buttons);
          break;
        case Input::Screenshot:
          recorder->Screenshot(clock_);
          break;
      }
    }
    held_.clear();
  }

  // Shows a changed picture once its time has come: real time has reached
  // the PC time at which it was drawn (within kMaxLeadMicros), and
  // kFrameMicros have passed since the last picture.
  void PresentWhenDue(uint64_t real) {
    const uint64_t generation = MonitorGeneration();
    if (generation == shown_) return;
    if (generation != noted_) noted_ = generation, drawnAt_ = clock_;
    if (real - lastFrame_ >= kFrameMicros && drawnAt_ <= real + kMaxLeadMicros) Render(false);
  }

  // Draws the monitor's picture into the window: what changed, or `everything`.
  void Render(bool everything) {
    lastFrame_ = Real();
    shown_ = MonitorGeneration();
    picture_->Draw(MonitorPicture(scratch_), everything);
    ShowPointer();
    pumpDue_ = true;  // drawing may have read the server's events into Xlib's queue
  }

  // Real time since the window opened, in microseconds, and the idle leads
  // skipped at input.
  uint64_t Real() const { return RealMicros() - start_ + skew_; }

  // How far the clock may run ahead of real time now: kIdleLeadMicros while
  // the program idles with nothing timed, else kMaxLeadMicros. Output queued
  // on the card ends the idling, so that the bytes keep their real pace; a
  // picture waiting to be shown holds the lead short until it is.
  uint64_t Lead() {
    const Device* card = TheMachine().card.get();
    if (card && card->NextEventTime() != UINT64_MAX) idling_ = false;
    return idling_ && MonitorGeneration() == shown_ ? kIdleLeadMicros : kMaxLeadMicros;
  }

  // Window coordinates to a pixel of the monitor's picture.
  void ToPicture(int wx, int wy, int& px, int& py) const { picture_->ToPicture(wx, wy, px, py); }

  // The system pointer stands for the driver's: shown while its counter is 0.
  void ShowPointer() {
    const bool visible = TheMachine().mouse.counter >= 0;
    if (visible != pointerShown_) {
      SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
      pointerShown_ = visible;
    }
  }

  // Sleeps for at most `micros`; wakes early when the X server has sent
  // something (the events are then due) or a MIDI port called Wake. Without
  // a word from the server, its connection has been heard to be quiet.
  void Sleep(uint64_t micros) {
    pollfd p[2] = {{wakeFd_, POLLIN, 0}, {xConnection_, POLLIN, 0}};
    const timespec ts{static_cast<time_t>(micros / 1'000'000),
                      static_cast<long>(micros % 1'000'000) * 1000};
    const int ready = ::ppoll(p, xConnection_ >= 0 ? 2 : 1, &ts, nullptr);
    if (ready >= 0 && xConnection_ >= 0 && !(p[1].revents & POLLIN)) quietAt_ = Real();
    if (ready <= 0) return;
    if (p[0].revents & POLLIN) {
      uint64_t count = 0;
      if (::read(wakeFd_, &count, sizeof count) >= 0) InputArrived();
    }
    if (p[1].revents & POLLIN) pumpDue_ = true;
  }

  // The window's events are due: the X server has sent some, or it has not
  // been heard for kXCheckMicros (a busy PC does not sleep on its
  // connection), or kSafetyPumpMicros have passed; without X, every kPumpMicros.
  bool EventsDue(uint64_t real) {
    if (pumpDue_ || real - lastPump_ >= kSafetyPumpMicros) return true;
    if (xConnection_ < 0) return real - lastPump_ >= kPumpMicros;
    if (real - std::max(lastPump_, quietAt_) < kXCheckMicros) return false;
    pollfd p{xConnection_, POLLIN, 0};
    if (::poll(&p, 1, 0) >= 0 && !(p.revents & POLLIN)) {
      quietAt_ = real;
      return false;
    }
    return true;
  }

  // A key, the mouse or a MIDI port: the program has something to do.
  void InputArrived() {
    const uint64_t real = Real();
    if (idling_ && clock_ > real && clock_ - real <= kIdleLeadMicros) skew_ += clock_ - real;
    inputArrived_ = true;
    idling_ = false;
  }

  // Closing the window switches the PC off. With nothing unsaved (the
  // program's answer, pc::UnsavedWorkNow) it does so at once; otherwise the
  // desktop asks first, naming what would be lost: Enter switches off (the
  // user asked for it), Esc goes back, which changes nothing. Where the
  // desktop has no dialog to offer, the window's title asks instead, and a
  // second close within a few seconds switches off.
  bool SwitchOffConfirmed() {
    const uint8_t lost = UnsavedWorkNow();
    if (lost == 0) return true;
    const std::string question = CloseQuestionText(lost);
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Go back"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Switch off"},
    };
    const SDL_MessageBoxData box = {SDL_MESSAGEBOX_WARNING,
                                    window_,
                                    "Switch the PC off?",
                                    question.c_str(),
                                    SDL_arraysize(buttons),
                                    buttons,
                                    nullptr};
    int chosen = 0;
    if (SDL_ShowMessageBox(&box, &chosen) == 0) {
      pumpDue_ = true;  // the window may need drawing again
      return chosen == 1;
    }
    const uint64_t real = Real();
    if (closeAskedAt_ != 0 && real - closeAskedAt_ < kCloseAgainMicros) return true;
    std::fprintf(stderr, "timbrist: %s; close the window again to switch off\n", SDL_GetError());
    SDL_SetWindowTitle(window_, "Timbrist - close again to switch off, losing what is not saved");
    closeAskedAt_ = real;
    return false;
  }

  // The title's question expires.
  void ExpireCloseQuestion(uint64_t real) {
    if (closeAskedAt_ == 0 || real - closeAskedAt_ < kCloseAgainMicros) return;
    SDL_SetWindowTitle(window_, "Timbrist");
    closeAskedAt_ = 0;
  }

  // Takes the window's events when they are due (see the top of the file) and
  // presents a changed picture.
  void Pump(uint64_t real) {
    if (!EventsDue(real)) {
      PresentWhenDue(real);
      return;
    }
    lastPump_ = real;
    CloseIdleAudio(real);
    ExpireCloseQuestion(real);
    pumpDue_ = false;
    SDL_Event event;
    bool redraw = false;
    while (SDL_PollEvent(&event)) {
      switch (event.type) {
        case SDL_QUIT:
          // Not the window (its close asks first, below) but an interrupt or
          // a termination from outside: the PC goes off at once.
          std::fprintf(stderr, "timbrist: switched off\n");
          Exit(0);
        // The modifiers as they were at the key, not as they are now: a text
        // event follows its key-down, and Alt may be up again by the time a
        // batch of events is taken.
        case SDL_KEYUP:
          eventMods_ = event.key.keysym.mod;
          break;
        case SDL_KEYDOWN:
          eventMods_ = event.key.keysym.mod;
          // F12, a key the PC's keyboard does not have: a screenshot into the recording.
          if (recording_ && event.key.keysym.sym == SDLK_F12) {
            if (!event.key.repeat) Take({Input::Screenshot, {}});
            break;
          }
          Take({Input::Keys, BiosCodesForEvent(event, eventMods_)});
          InputArrived();
          break;
        case SDL_TEXTINPUT:
          Take({Input::Keys, BiosCodesForEvent(event, eventMods_)});
          InputArrived();
          break;
        case SDL_MOUSEMOTION: {
          int px = 0, py = 0;
          ToPicture(event.motion.x, event.motion.y, px, py);
          Take({Input::Mouse, {}, px, py});
          InputArrived();
          break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          int px = 0, py = 0;
          ToPicture(event.button.x, event.button.y, px, py);
          Take({Input::Mouse, {}, px, py});
          const uint16_t bit = event.button.button == SDL_BUTTON_LEFT    ? 1
                               : event.button.button == SDL_BUTTON_RIGHT ? 2
                                                                         : 0;
          if (event.type == SDL_MOUSEBUTTONDOWN) {
            buttons_ |= bit;
          } else {
            buttons_ &= static_cast<uint16_t>(~bit);
          }
          Take({Input::Buttons, {}, 0, 0, buttons_});
          InputArrived();
          break;
        }
        case SDL_WINDOWEVENT:
          if (event.window.event == SDL_WINDOWEVENT_CLOSE && SwitchOffConfirmed()) {
            std::fprintf(stderr, "timbrist: the window was closed\n");
            Exit(0);
          }
          if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) picture_->Resized();
          if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
              event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            redraw = true;
          break;
        default:
          break;
      }
    }
    if ((TheMachine().mouse.counter >= 0) != pointerShown_) ShowPointer(), pumpDue_ = true;
    if (redraw) {
      Render(true);
    } else {
      PresentWhenDue(real);
    }
  }

  void OpenAudio() {
    if (!audioReady_) return;
    SDL_AudioSpec want{}, have{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &WindowHost::AudioCallback;
    want.userdata = this;
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!audio_) return;
    rate_ = have.freq;
  }

  void CloseIdleAudio(uint64_t real) {
    if (audio_ && speakerHz_.load() == 0 && real - silentSince_ >= kAudioIdleMicros) {
      SDL_CloseAudioDevice(audio_);
      audio_ = 0;
    }
  }

  // The audio thread: a square wave at the speaker's pitch, silence while off.
  static void AudioCallback(void* self, Uint8* stream, int bytes) {
    auto* host = static_cast<WindowHost*>(self);
    auto* out = reinterpret_cast<int16_t*>(stream);
    const int samples = bytes / 2;
    const unsigned hz = host->speakerHz_.load();
    for (int i = 0; i < samples; ++i) {
      if (hz == 0) {
        out[i] = 0;
        continue;
      }
      host->phase_ += static_cast<double>(hz) / host->rate_;
      if (host->phase_ >= 1.0) host->phase_ -= 1.0;
      out[i] = host->phase_ < 0.5 ? kSpeakerLevel : static_cast<int16_t>(-kSpeakerLevel);
    }
  }

  SDL_Window* window_ = nullptr;
  std::unique_ptr<WindowPicture> picture_;
  Display scratch_;
  uint64_t shown_ = ~uint64_t{0};  // the picture's generation in the window
  uint64_t noted_ = ~uint64_t{0};  // the latest generation seen, drawn at PC time drawnAt_
  uint64_t drawnAt_ = 0;
  uint64_t lastFrame_ = 0, lastPump_ = 0;
  uint64_t quietAt_ = 0;  // when the X server's connection was last found quiet
  bool pumpDue_ = true;
  uint64_t closeAskedAt_ = 0;  // when the title asked to close again; 0 = it does not
  bool inputArrived_ = false;  // a key, the mouse or a MIDI port since the sleep began
  bool idling_ = false;        // the program waits for input with nothing timed
  int wakeFd_ = -1;            // an eventfd that Wake writes to
  int xConnection_ = -1;       // the X server's socket, when the window is on X
  bool pointerShown_ = true;
  uint16_t buttons_ = 0;    // bit 0 left, bit 1 right
  uint16_t eventMods_ = 0;  // the modifiers of the last key event taken
  uint64_t start_ = 0, clock_ = 0, skew_ = 0;
  bool recording_ = false;   // --record: the clock is the program's waits, input held
  std::vector<Input> held_;  // input taken during the wait in progress
  bool audioReady_ = false;
  SDL_AudioDeviceID audio_ = 0;
  uint64_t silentSince_ = 0;
  int rate_ = kAudioRate;
  double phase_ = 0;  // the audio thread's alone
  std::atomic<unsigned> speakerHz_{0};
};

}  // namespace

std::unique_ptr<Host> MakeWindowHost(const Options& options, std::string& error) {
  auto host = std::make_unique<WindowHost>();
  if (!host->Open(options, error)) return nullptr;
  return host;
}

}  // namespace pc
