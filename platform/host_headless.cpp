// The headless host: virtual time, input from a script, an event log.
#include <cstdio>
#include <fstream>

#include "platform/machine.h"

namespace pc {

namespace {

// Time here is a microsecond counter that only WaitUntil moves, so a wait costs no real time.
class HeadlessHost final : public Host {
 public:
  explicit HeadlessHost(const Options& options) {
    if (!options.log.empty()) log_.open(options.log);
  }
  bool IsHeadless() const override { return true; }
  uint64_t Now() override { return now_; }
  void WaitUntil(uint64_t until) override {
    // The clock never runs back: a deadline of 500 with now_ at 800 leaves it at 800.
    if (until > now_) now_ = until;
  }
  void Idle() override {}
  void Speaker(unsigned hz) override {
    if (hz) Log("beep", "");
  }
  void Log(std::string_view kind, std::string_view text) override {
    // Stamps are whole milliseconds, rounded down: a beep at now_ = 1999 reads "1 beep".
    std::string line = std::to_string(now_ / 1000) + " " + std::string(kind);
    if (!text.empty()) line += " " + std::string(text);
    // With no log named, or one that failed to open, lines go to stderr.
    if (log_.is_open()) {
      log_ << line << '\n';
      log_.flush();
    } else {
      std::fprintf(stderr, "%s\n", line.c_str());
    }
  }

 private:
  uint64_t now_ = 0;
  std::ofstream log_;
};

}  // namespace

std::unique_ptr<Host> MakeHeadlessHost(const Options& options, std::string& error) {
  (void)error;
  return std::make_unique<HeadlessHost>(options);
}

}  // namespace pc
