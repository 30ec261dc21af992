// The program's transfers in real time, over real MIDI ports: a private JACK
// server on its dummy back end, mt32sim as a process of its own noting when
// each message reaches it, and timbrist in its window on an Xvfb server, its
// keys typed by xdotool. Each figure is printed as a ratio to its limit, the
// time the wire (31250 baud, 320 µs a byte) and the pauses the program makes
// need for the very messages that arrived in this run, plus what a JACK period
// adds. It is a benchmark: it prints, and fails only when the rig cannot run.
//
//   timbrist_bench_realtime [--periods 64,256] [--repeat N]
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/midi/jack_rig.h"
#include "tests/platform/hosts/xvfb_harness.h"

namespace {

using jacktest::Monotonic;
using jacktest::SleepMs;

constexpr double kByteMicros = 320;           // a byte on the wire
constexpr double kBlockPauseMicros = 40'000;  // the program's pause behind each block of the set-up
constexpr double kModuleReactionMicros = 5'000;  // mt32sim answers a request this long after it
constexpr int kSlots = 64;

struct Arrival {
  uint64_t at = 0;
  std::vector<uint8_t> bytes;
  bool DataSet() const { return bytes.size() > 8 && bytes[0] == 0xF0 && bytes[4] == 0x12; }
  bool Request() const { return bytes.size() > 8 && bytes[0] == 0xF0 && bytes[4] == 0x11; }
  uint8_t Area() const { return bytes.size() > 5 ? bytes[5] : 0; }
  double Wire() const { return static_cast<double>(bytes.size()) * kByteMicros; }
};

std::vector<Arrival> ReadArrivals(const std::string& path) {
  std::vector<Arrival> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    Arrival a;
    if (!(words >> a.at)) continue;
    for (std::string hex; words >> hex;)
      a.bytes.push_back(static_cast<uint8_t>(std::stoul(hex, nullptr, 16)));
    out.push_back(std::move(a));
  }
  return out;
}

// The arrivals from index `from` on, once `count` of them satisfy `want`
// (waiting up to `ms`); the index behind the last of them, or 0.
template <typename Want>
size_t WaitForArrivals(const std::string& path, size_t from, int count, Want want, int ms,
                       std::vector<Arrival>& all) {
  const uint64_t end = Monotonic() + static_cast<uint64_t>(ms) * 1000;
  for (;;) {
    all = ReadArrivals(path);
    int seen = 0;
    for (size_t i = from; i < all.size(); ++i)
      if (want(all[i]) && ++seen == count) return i + 1;
    if (Monotonic() > end) return 0;
    SleepMs(20);
  }
}

// A bank file of 64 timbres in use: each slot's 246 timbre bytes, its
// checksum byte and nine bytes 7Fh.
void WriteBank(const std::filesystem::path& file) {
  std::vector<uint8_t> bytes;
  for (int s = 1; s <= kSlots; ++s) {
    std::string name = "BENCH " + std::to_string(s);
    name.resize(10, ' ');
    for (char c : name) bytes.push_back(static_cast<uint8_t>(c));
    for (int i = 10; i < 246; ++i) bytes.push_back(static_cast<uint8_t>((s + i) % 10));
    bytes.push_back(0);
    bytes.insert(bytes.end(), 9, 0x7F);
  }
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Figures {
  double sendSystem = 0, sendBank = 0, receive = 0;
  std::vector<double> f10, step;  // key to arrival over its limit, each time
  double f10Wire = 0, stepWire = 0;
  std::vector<double> f10Micros, stepMicros;
};

class Session {
 public:
  Session(std::string period, int repeat) : period_(std::move(period)), repeat_(repeat) {}

  bool Run(Figures& f, std::string& why) {
    dir_ = std::filesystem::temp_directory_path() /
           ("timbrist-bench-realtime-" + std::to_string(::getpid()) + "-" + period_);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "disk");
    const std::filesystem::path shipped = std::filesystem::path(TIMBRIST_SOURCE_DIR) / "disk";
    for (const auto& entry : std::filesystem::directory_iterator(shipped))
      std::filesystem::copy_file(entry.path(), dir_ / "disk" / entry.path().filename());
    WriteBank(dir_ / "disk" / "BENCH.BNK");
    arrivals_ = (dir_ / "arrivals.txt").string();

    jacktest::JackRig rig;
    if (!rig.Installed()) return why = "jackd is not installed (Debian: jackd2)", false;
    if (!xvfbtest::HaveXvfbAndXdotool()) return why = "Xvfb and xdotool are not installed", false;
    if (!rig.Start({"--arrivals", arrivals_}, period_))
      return why = "JACK and mt32sim did not start", false;
    xvfbtest::Xvfb x;
    if (!x.Start()) return why = "Xvfb did not start", false;
    xdotool_ = "DISPLAY=" + x.display() + " timeout 10 xdotool ";
    display_ = x.display();
    jacktest::Child program;
    if (!program.Start(
            {std::string(TIMBRIST_BINARY_DIR) + "/timbrist", "--scale", "1", "--midi-out",
             "mt32sim", "--midi-in", "mt32sim", "--disk", (dir_ / "disk").string()},
            {{"DISPLAY", x.display()}, {"SDL_VIDEODRIVER", "x11"}}))
      return why = "timbrist did not start", false;
    std::string window;
    for (int i = 0; i < 200 && window.empty(); ++i) {
      std::istringstream(xvfbtest::Shell(xdotool_ + "search --name '^Timbrist$' 2>/dev/null")) >>
          window;
      if (window.empty()) SleepMs(50);
    }
    if (window.empty()) return why = "no window named Timbrist", false;
    const uint64_t shown = Monotonic();
    xvfbtest::Shell(xdotool_ + "windowfocus --sync " + window);

    // The notice's two pages, ten seconds each, the information screen, then
    // I: the module reset and the built-in set-up sent.
    SleepUntil(shown, 10'200);
    Key("Return");
    SleepUntil(shown, 20'400);
    Key("Return");
    SleepUntil(shown, 24'500);
    Key("i");
    std::vector<Arrival> all;
    size_t end = WaitForArrivals(
        arrivals_, 0, 8, [](const Arrival& a) { return (a.bytes[0] & 0xF0) == 0xC0; }, 30'000, all);
    if (!end) return why = "the set-up did not arrive", false;
    f.sendSystem = SendSystemRatio(all, end);

    // The timbres page, bank 2, G: the module's 64 timbres.
    SleepMs(500);
    Key("t");
    SleepMs(500);
    Key("Right");
    SleepMs(300);
    size_t from = all.size();
    Key("g");
    end = WaitForArrivals(
        arrivals_, from, kSlots, [](const Arrival& a) { return a.Request(); }, 60'000, all);
    if (!end) return why = "the bank's requests did not arrive", false;
    f.receive = ReceiveRatio(all, from, end);
    SleepMs(1500);  // the last reply, the bank drawn

    // L, L, the name: the bank file into bank 2, sent to the module.
    Key("l");
    SleepMs(400);
    Key("l");
    SleepMs(400);
    xvfbtest::Shell(xdotool_ + "type --delay 50 BENCH");
    SleepMs(300);
    from = ReadArrivals(arrivals_).size();
    Key("Return");
    end = WaitForArrivals(
        arrivals_, from, kSlots, [](const Arrival& a) { return a.DataSet() && a.Area() == 0x08; },
        60'000, all);
    if (!end) return why = "the bank file's timbres did not arrive", false;
    f.sendBank = SendBankRatio(all, from, end);
    SleepMs(500);

    // Enter copies the slot's timbre, E edits it: F10 sends it again; Space
    // opens its partial page, where Up and Down step the first parameter.
    Key("Return");
    SleepMs(800);
    Key("e");
    SleepMs(800);
    for (int i = 0; i < repeat_; ++i) {
      double micros = 0, wire = 0;
      if (!KeyToArrival("F10", micros, wire)) return why = "F10 sent nothing", false;
      f.f10Micros.push_back(micros);
      f.f10Wire = wire;
      f.f10.push_back(micros / (wire + PeriodMicros()));
      SleepMs(300);
    }
    Key("space");
    SleepMs(800);
    for (int i = 0; i < repeat_; ++i) {
      double micros = 0, wire = 0;
      if (!KeyToArrival(i % 2 ? "Down" : "Up", micros, wire))
        return why = "a step sent nothing", false;
      f.stepMicros.push_back(micros);
      f.stepWire = wire;
      f.step.push_back(micros / (wire + PeriodMicros()));
      SleepMs(250);
    }
    program.Stop();
    rig.module.Stop();
    // TIMBRIST_BENCH_KEEP set: the run's folder (mt32sim's arrivals.txt) stays.
    if (std::getenv("TIMBRIST_BENCH_KEEP"))
      std::printf("  arrivals kept in %s\n", arrivals_.c_str());
    else
      std::filesystem::remove_all(dir_);
    return true;
  }

  double PeriodMicros() const { return std::stod(period_) * 1e6 / 48000; }

 private:
  static void SleepUntil(uint64_t start, int ms) {
    const uint64_t at = start + static_cast<uint64_t>(ms) * 1000, now = Monotonic();
    if (at > now) SleepMs(static_cast<int>((at - now) / 1000));
  }
  // The key typed (pressed and released at once); the moment xdotool, run
  // without a shell, has ended: it ends right behind handing the key to the
  // X server, so this is the key's time to a fraction of a millisecond late.
  uint64_t Key(const std::string& name) {
    std::vector<std::string> args = {"xdotool", "key", "--delay", "0", name};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"DISPLAY=" + display_};
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.push_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), envp.data()) == 0)
      ::waitpid(pid, nullptr, 0);
    return Monotonic();
  }

  // From the key to the arrival of the last message it sent (all within 1 s).
  bool KeyToArrival(const std::string& key, double& micros, double& wire) {
    const size_t from = ReadArrivals(arrivals_).size();
    const uint64_t pressed = Key(key);
    SleepMs(1000);
    const std::vector<Arrival> all = ReadArrivals(arrivals_);
    if (all.size() <= from) return false;
    micros = static_cast<double>(all.back().at) - static_cast<double>(pressed);
    wire = 0;
    for (size_t i = from; i < all.size(); ++i) wire += all[i].Wire();
    return true;
  }

  // From the first data set after the module's reset to the last program
  // change: each message after the first needs its wire time, each data set
  // the program's pause behind it.
  static double SendSystemRatio(const std::vector<Arrival>& all, size_t end) {
    size_t first = 0;
    for (size_t i = 0; i < end; ++i)
      if (all[i].DataSet() && all[i].Area() == 0x7F) first = i + 1;  // behind the reset
    double limit = 0;
    for (size_t i = first; i < end; ++i) {
      if (i > first) limit += all[i].Wire();
      if (all[i].DataSet() && i + 1 < end) limit += kBlockPauseMicros;
    }
    return static_cast<double>(all[end - 1].at - all[first].at) / limit;
  }
  // From the first slot's arrival to the last: the wire time of the slots after the first.
  static double SendBankRatio(const std::vector<Arrival>& all, size_t from, size_t end) {
    size_t first = from;
    while (!(all[first].DataSet() && all[first].Area() == 0x08)) ++first;
    double limit = 0;
    for (size_t i = first + 1; i < end; ++i) limit += all[i].Wire();
    return static_cast<double>(all[end - 1].at - all[first].at) / limit;
  }
  // From the first request to the last: each slot's request and reply on the
  // wire, the module's reaction and one JACK period.
  double ReceiveRatio(const std::vector<Arrival>& all, size_t from, size_t end) const {
    size_t first = from;
    while (!all[first].Request()) ++first;
    const double slot =
        (all[first].Wire() + 256 * kByteMicros + kModuleReactionMicros + PeriodMicros());
    return static_cast<double>(all[end - 1].at - all[first].at) / ((kSlots - 1) * slot);
  }

  std::string period_;
  int repeat_;
  std::filesystem::path dir_;
  std::string arrivals_, xdotool_, display_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> periods = {"64", "256"};
  int repeat = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i], value = argv[i + 1];
    if (arg == "--periods") {
      periods.clear();
      std::stringstream list(value);
      for (std::string p; std::getline(list, p, ',');) periods.push_back(p);
    } else if (arg == "--repeat") {
      repeat = std::max(1, std::atoi(value.c_str()));
    } else {
      std::fprintf(stderr, "usage: timbrist_bench_realtime [--periods 64,256] [--repeat N]\n");
      return 2;
    }
  }
  std::printf(
      "Each figure: the time taken over its limit, measured in the same run\n"
      "(the wire at 320 us a byte, the program's pauses, mt32sim's 5 ms reaction\n"
      "to a request, one JACK period where named). 1.00 is the limit.\n");
  for (const std::string& period : periods) {
    Session session(period, repeat);
    Figures f;
    std::string why;
    std::printf("\nJACK period %s frames at 48 kHz (%.2f ms)\n", period.c_str(),
                session.PeriodMicros() / 1000);
    std::fflush(stdout);
    if (!session.Run(f, why)) {
      std::printf("  not measured: %s\n", why.c_str());
      return 1;
    }
    auto worst = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    std::printf("  start-up SendSystem                 %.3f  (wire and pauses)\n", f.sendSystem);
    std::printf("  SendBank, 64 slots                  %.3f  (wire)\n", f.sendBank);
    std::printf(
        "  receive, 64 slots                   %.3f  (wire, reaction and a period a slot)\n",
        f.receive);
    std::printf(
        "  F10 send, key to arrival            median %.3f  worst %.3f  (wire %.1f ms and a "
        "period; median %.1f ms)\n",
        Median(f.f10), worst(f.f10), f.f10Wire / 1000, Median(f.f10Micros) / 1000);
    std::printf(
        "  parameter step, key to arrival      median %.3f  worst %.3f  (wire %.2f ms and a "
        "period; median %.2f ms)\n",
        Median(f.step), worst(f.step), f.stepWire / 1000, Median(f.stepMicros) / 1000);
    std::fflush(stdout);
  }
  return 0;
}
