// Writing a session as a headless script, and the MIDI link that feeds it.
#include "platform/hosts/recorder.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/bgi/monitor.h"
#include "platform/dos/keys.h"
#include "platform/hosts/png_writer.h"
#include "platform/machine.h"
#include "platform/mpu401/mpu401_card.h"

namespace pc {

namespace {

constexpr uint8_t kExclusiveStart = 0xF0;

// A screenshot's name is the recording's name in the letters the script takes.
std::string ScreenshotStem(const std::filesystem::path& path) {
  std::string stem;
  for (char c : path.stem().string()) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    stem += ok ? c : '_';
  }
  return stem.empty() ? std::string("session") : stem;
}

// A word for the shell: as it stands when it holds nothing the shell reads
// in a word of its own, else in single quotes (a quote inside as '\'').
std::string ShellWord(const std::string& word) {
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_-./:=@%+,", c);
  });
  if (plain) return word;
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A file or folder the option names, as a path that holds from any folder.
bool NamesAPath(const OptionText& text) {
  return text.value &&
         (std::strcmp(text.value, "FILE") == 0 || std::strcmp(text.value, "DIR") == 0);
}

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  std::string absolute = std::filesystem::absolute(path, ec).lexically_normal().string();
  if (ec) return path;
  if (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
  return absolute;
}

// The options of the headless run that plays the recording again: every
// option that shapes the session as the window had it (the table's), with
// the simulated module where the window had a card.
std::string ReplayOptions(const Options& o) {
  std::string line = "--headless";
  const bool card = !o.module.empty() || !o.midiOut.empty() || !o.midiIn.empty();
  // The options of the window's run, given back by the table's rows.
  std::vector<std::string> args;
  if (card) args = {"--module", "sim"};
  for (const OptionRow<Options>& row : PcOptionTable()) {
    if (!(row.text.where & kShapesSession) || std::strcmp(row.text.name, "--module") == 0) continue;
    const std::optional<std::string> value = row.given ? row.given(o) : std::nullopt;
    if (!value) continue;
    args.push_back(row.text.name);
    if (row.text.value) args.push_back(NamesAPath(row.text) ? AbsolutePath(*value) : *value);
  }
  for (const std::string& arg : args) line += " " + ShellWord(arg);
  return line;
}

}  // namespace

std::unique_ptr<Recorder> Recorder::Open(const Options& options, std::string& error) {
  std::unique_ptr<Recorder> r(new Recorder);
  r->path_ = options.record;
  r->file_ = std::fopen(options.record.c_str(), "w");
  if (!r->file_) {
    error = "cannot write the recording " + options.record + ": " + std::strerror(errno);
    return nullptr;
  }
  const std::filesystem::path path(options.record);
  r->folder_ = path.has_parent_path() ? path.parent_path().string() : std::string(".");
  r->stem_ = ScreenshotStem(path);

  char when[64] = "";
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  if (gmtime_r(&now, &utc)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M UTC", &utc);
  std::string behind = "no MIDI port (DEMO mode)";
  if (options.module == "sim")
    behind = "the simulated module";
  else if (!options.midiOut.empty() || !options.midiIn.empty())
    behind = "MIDI ports (out '" + options.midiOut + "', in '" + options.midiIn + "')";
  std::fprintf(r->file_,
               "# Timbrist session, recorded %s in the window: %s adapter, %s, disk %s\n"
               "# Play it again with the disk as it was at the start (where the session\n"
               "# changed its files, on a copy: give the copy as --disk):\n"
               "#   timbrist %s --script %s --screens DIR\n"
               "# Exclusive messages that came in (the module's answers) are not recorded:\n"
               "# the simulated module gives its own.\n",
               when, options.adapter.c_str(), behind.c_str(), options.disk.c_str(),
               ReplayOptions(options).c_str(), ShellWord(path.filename().string()).c_str());
  std::fflush(r->file_);
  return r;
}

Recorder::~Recorder() {
  if (file_) std::fclose(file_);
}

void Recorder::Line(uint64_t micros, const std::string& text) {
  if (!file_) return;
  if (micros > written_) {
    const auto wait = static_cast<unsigned long long>(micros - written_);
    if (wait % 1000)
      std::fprintf(file_, "wait %llu.%03llu\n", wait / 1000, wait % 1000);
    else
      std::fprintf(file_, "wait %llu\n", wait / 1000);
    written_ = micros;
  }
  std::fprintf(file_, "%s\n", text.c_str());
  // Flushed line by line: a session that ends badly keeps what led there.
  if ((std::fflush(file_) != 0 || std::ferror(file_)) && !failed_) {
    failed_ = true;
    PcFailed("cannot write the recording " + path_ + ": " + std::strerror(errno));
  }
}

void Recorder::Keys(uint64_t micros, const std::vector<uint8_t>& codes) {
  // One key is one or two codes: an extended key is 0 and its scan code.
  for (size_t i = 0; i < codes.size();) {
    const size_t n = codes[i] == 0 && i + 1 < codes.size() ? 2 : 1;
    const std::vector<uint8_t> key(codes.begin() + static_cast<long>(i),
                                   codes.begin() + static_cast<long>(i + n));
    const std::string name = KeyNameForCodes(key);
    // The window passes on no key without a name; should one come, it is told.
    Line(micros, name.empty() ? "# a key without a name: " + HexBytes(key) : "key " + name);
    i += n;
  }
}

void Recorder::Mouse(uint64_t micros, int x, int y) {
  x = std::clamp(x, 0, 4095);
  y = std::clamp(y, 0, 4095);
  if (x == mouseX_ && y == mouseY_) return;  // the pointer was there already
  mouseX_ = x, mouseY_ = y;
  Line(micros, "mouse " + std::to_string(x) + " " + std::to_string(y));
}

void Recorder::Buttons(uint64_t micros, uint16_t buttons) {
  static const char* const kLines[] = {"up", "down left", "down right", "down both"};
  Line(micros, kLines[buttons & 3]);
}

void Recorder::Midi(uint64_t micros, const MidiMessage& message) {
  if (!message.empty()) Line(micros, "midi " + HexBytes(message));
}

void Recorder::Screenshot(uint64_t micros) {
  const std::string name = stem_ + "-" + std::to_string(++screenshots_);
  const std::string path = folder_ + "/" + name + ".png";
  FlushConsoleLine();
  Display scratch;
  if (!WritePng(MonitorPicture(scratch), path)) {
    PcFailed("cannot write the screenshot " + path + ": " + std::strerror(errno));
    return;
  }
  std::fprintf(stderr, "timbrist: screenshot %s\n", path.c_str());
  Line(micros, "screenshot " + name);
}

void Recorder::End(uint64_t micros, int code) {
  Line(micros, "# the PC was switched off here, exit code " + std::to_string(code));
}

namespace {

class RecordedLink final : public MidiLink {
 public:
  RecordedLink(std::unique_ptr<MidiLink> inner, Recorder& recorder)
      : inner_(std::move(inner)), recorder_(recorder) {}

  bool Send(const MidiMessage& message, uint64_t now) override {
    return inner_->Send(message, now);
  }

  // The card takes what came in at `now`. A port hands a message over once
  // its last byte has crossed the cable, and the card dates it back by its
  // wire time; a script's bytes are taken from their first byte on. So the
  // message is recorded at the moment its first byte came in, and the replay
  // has its last byte in at `now`, as the recorded session had.
  void Receive(uint64_t now, std::vector<MidiMessage>& into) override {
    const size_t first = into.size();
    inner_->Receive(now, into);
    for (size_t i = first; i < into.size(); ++i) {
      if (into[i].empty() || into[i][0] == kExclusiveStart) continue;
      const uint64_t wire = inner_->DeliversWhole() ? into[i].size() * kMidiByteMicros : 0;
      recorder_.Midi(now - std::min(now, wire), into[i]);
    }
  }

  bool DeliversWhole() const override { return inner_->DeliversWhole(); }

  uint64_t NextArrival() const override { return inner_->NextArrival(); }
  bool Connected() const override { return inner_->Connected(); }
  void Watch(uint64_t now) override { inner_->Watch(now); }
  void Plug(bool plugged) override { inner_->Plug(plugged); }
  bool Lost() const override { return inner_->Lost(); }
  void Shutdown() override { inner_->Shutdown(); }

 private:
  std::unique_ptr<MidiLink> inner_;
  Recorder& recorder_;
};

}  // namespace

std::unique_ptr<MidiLink> RecordingLink(std::unique_ptr<MidiLink> inner, Recorder& recorder) {
  return std::make_unique<RecordedLink>(std::move(inner), recorder);
}

}  // namespace pc
