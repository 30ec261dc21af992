// Key names and the BIOS keyboard buffer (INT 16h functions 00h and 01h).
#include "platform/dos/keys.h"

#include <array>
#include <cctype>
#include <charconv>

#include "platform/machine.h"

namespace pc {

namespace {

// A PC waits for a key by polling. An empty poll lets the PC idle until
// kIdlePollMicros have passed since the poll before the previous one: a loop
// that waits 1 ms a pass by itself (the field loop's blink, a menu's) costs
// exactly its waits, also when a pass polls twice, while a loop of bare polls,
// or of polls and the card's 10 us status reads, takes about 1 ms every two
// polls instead of spinning a core (virtual time runs on in headless).
constexpr uint64_t kIdlePollMicros = 1000;

// Scan codes of the letter keys, a to z, as the rows of the PC keyboard give them.
constexpr std::array<uint8_t, 26> kLetterScan = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

struct NamedKey {
  const char* name;
  uint8_t code;  // an ordinary key's character code, or 0 for an extended key
  uint8_t scan;  // the extended key's scan code
};
constexpr NamedKey kNamedKeys[] = {
    {"Esc", 0x1B, 0},
    {"Enter", 0x0D, 0},
    {"Space", 0x20, 0},
    {"Backspace", 0x08, 0},
    {"Tab", 0x09, 0},
    {"Ins", 0, scan::kIns},
    {"Del", 0, scan::kDel},
    {"Home", 0, scan::kHome},
    {"End", 0, scan::kEnd},
    {"PgUp", 0, scan::kPgUp},
    {"PgDn", 0, scan::kPgDn},
    {"Up", 0, scan::kUp},
    {"Down", 0, scan::kDown},
    {"Left", 0, scan::kLeft},
    {"Right", 0, scan::kRight},
    {"Shift+Tab", 0, scan::kShiftTab},
    {"Ctrl+Left", 0, scan::kCtrlLeft},
    {"Ctrl+Right", 0, scan::kCtrlRight},
    {"Ctrl+Home", 0, scan::kCtrlHome},
    {"Ctrl+End", 0, scan::kCtrlEnd},
    {"Ctrl+PgUp", 0, scan::kCtrlPgUp},
    {"Ctrl+PgDn", 0, scan::kCtrlPgDn},
};

// F1..F10 alone and with a modifier: the prefix of the name and the scan code of F1.
struct FunctionKeys {
  const char* prefix;
  uint8_t firstScan;
};
constexpr FunctionKeys kFunctionKeys[] = {
    {"", scan::kF1}, {"Shift+", scan::kShiftF1}, {"Ctrl+", scan::kCtrlF1}, {"Alt+", scan::kAltF1}};

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

uint8_t LetterScanCode(char letter) {
  const int lower = std::tolower(static_cast<unsigned char>(letter));
  if (lower < 'a' || lower > 'z') return 0;
  return kLetterScan[lower - 'a'];
}

bool KeyCodesForName(std::string_view name, std::vector<uint8_t>& codes) {
  codes.clear();
  if (name.empty()) return false;
  if (name.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(name[0]);
    if (c < 0x21 || c > 0x7E) return false;  // a space is "Space"
    codes.push_back(c);
    return true;
  }
  for (const NamedKey& key : kNamedKeys) {
    if (!SameName(name, key.name)) continue;
    if (key.code) {
      codes.push_back(key.code);
    } else {
      codes = {0, key.scan};
    }
    return true;
  }
  // F1..F10, also with Shift, Ctrl or Alt
  for (const FunctionKeys& keys : kFunctionKeys) {
    const size_t p = std::string_view(keys.prefix).size();
    if (name.size() < p + 2 || !SameName(name.substr(0, p), keys.prefix)) continue;
    if (name[p] != 'F' && name[p] != 'f') continue;
    int number = 0;
    const char* end = name.data() + name.size();
    auto [at, ec] = std::from_chars(name.data() + p + 1, end, number);
    if (ec != std::errc() || at != end || name[p + 1] == '0' || number < 1 || number > 10)
      return false;
    codes = {0, static_cast<uint8_t>(keys.firstScan + number - 1)};
    return true;
  }
  // Alt+digit: Alt+1..Alt+9 are 78h..80h, Alt+0 81h
  if (name.size() == 5 && SameName(name.substr(0, 4), "Alt+") && name[4] >= '0' && name[4] <= '9') {
    codes = {
        0, static_cast<uint8_t>(name[4] == '0' ? scan::kAlt1 + 9 : scan::kAlt1 + (name[4] - '1'))};
    return true;
  }
  // Alt+letter and Ctrl+letter
  if (name.size() == 5 && SameName(name.substr(0, 4), "Alt+") && LetterScanCode(name[4])) {
    codes = {0, LetterScanCode(name[4])};
    return true;
  }
  if (name.size() == 6 && SameName(name.substr(0, 5), "Ctrl+") && LetterScanCode(name[5])) {
    codes.push_back(static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(name[5])) - '@'));
    return true;
  }
  return false;
}

const std::vector<std::string>& AllKeyNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const NamedKey& key : kNamedKeys) all.emplace_back(key.name);
    for (char c = 0x21; c <= 0x7E; ++c) all.emplace_back(1, c);
    for (const FunctionKeys& keys : kFunctionKeys)
      for (int n = 1; n <= 10; ++n) all.push_back(keys.prefix + ("F" + std::to_string(n)));
    for (char c = 'A'; c <= 'Z'; ++c) all.push_back(std::string("Alt+") + c);
    for (char c = '0'; c <= '9'; ++c) all.push_back(std::string("Alt+") + c);
    for (char c = 'A'; c <= 'Z'; ++c) all.push_back(std::string("Ctrl+") + c);
    return all;
  }();
  return names;
}

std::string KeyNameForCodes(const std::vector<uint8_t>& codes) {
  std::vector<uint8_t> named;
  for (const std::string& name : AllKeyNames())
    if (KeyCodesForName(name, named) && named == codes) return name;
  return "";
}

void PushKeyCodes(const std::vector<uint8_t>& codes) {
  Machine& m = TheMachine();
  m.keyBuffer.insert(m.keyBuffer.end(), codes.begin(), codes.end());
}

bool KeyPressed() {
  Machine& m = TheMachine();
  if (!m.keyBuffer.empty()) return true;
  FlushConsoleLine();  // what the program wrote is seen before it waits
  if (m.host) {
    m.host->Idle();
    const uint64_t now = m.host->Now(), due = m.keyPollBeforeLast + kIdlePollMicros;
    if (now < due) PassTime(due - now);
    m.keyPollBeforeLast = m.lastKeyPoll;
    m.lastKeyPoll = m.host->Now();
  }
  return !m.keyBuffer.empty();
}

uint8_t ReadKey() {
  Machine& m = TheMachine();
  while (m.keyBuffer.empty()) {
    if (!m.host) return 0;  // no PC running: no keyboard to wait on
    if (KeyPressed()) break;
    // With nothing due on the card and no interrupt waiting, only the host's
    // next input can end this wait: time runs on to it at once (headless,
    // where that time is known).
    if ((m.card && m.card->NextEventTime() != UINT64_MAX) || m.pic.requested) continue;
    const uint64_t now = m.host->Now(), next = m.host->NextEventTime();
    if (next != UINT64_MAX && next > now) PassTime(next - now);
  }
  const uint8_t code = m.keyBuffer.front();
  m.keyBuffer.pop_front();
  return code;
}

}  // namespace pc
