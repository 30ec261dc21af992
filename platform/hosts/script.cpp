// Parsing the headless host's script.
#include "platform/hosts/script.h"

#include <charconv>
#include <limits>

#include "platform/dos/keys.h"

namespace pc {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The result is a view into the same characters, not a copy; ParseScript relies on this when it
// measures how far the trimmed line starts into the raw one.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The line up to a comment: '#' at its start or after a blank.
std::string_view StripComment(std::string_view s) {
  // A '#' inside a word stays part of it: "a#b" is kept whole, "a #b" is cut to "a ".
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == '#' && (i == 0 || IsBlank(s[i - 1]))) return s.substr(0, i);
  return s;
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    const size_t start = i;
    while (i < s.size() && !IsBlank(s[i])) ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

// The whole word must be the number: from_chars stops at the first character it can't use, so
// "12x" fails on the end check. An empty word, a leading '+' or a "0x" prefix fails too.
template <typename T>
bool Number(std::string_view word, T& value, int base = 10) {
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  return ec == std::errc() && end == word.data() + word.size();
}

// Milliseconds, whole or with up to three decimals, as µs.
bool Milliseconds(std::string_view word, uint64_t& micros) {
  const size_t point = word.find('.');
  uint64_t ms = 0, fraction = 0;
  // Without a point, substr takes the whole word. The 32-bit limit keeps the multiplication by
  // 1000 within 64 bits, and ".5" fails because its whole part is empty.
  if (!Number(word.substr(0, point), ms) || ms > std::numeric_limits<uint32_t>::max()) return false;
  micros = ms * 1000;
  if (point == std::string_view::npos) return true;
  const std::string_view decimals = word.substr(point + 1);
  if (decimals.empty() || decimals.size() > 3 || !Number(decimals, fraction)) return false;
  // Missing decimals count as zeros: "2.5" goes 5, 50, 500 and gives 2500 µs, while "2.05" goes 5,
  // 50 and gives 2050.
  for (size_t i = decimals.size(); i < 3; ++i) fraction *= 10;
  micros += fraction;
  return true;
}

bool ValidScreenshotName(std::string_view name) {
  // The name becomes part of a file path: '/' is not among the letters below, and a leading dot is
  // refused, which rules out "..".
  if (name.empty() || name.front() == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

bool ParseScript(std::string_view text, Script& script, std::string& error) {
  script = Script{};
  uint64_t now = 0;
  int lineNumber = 0;
  while (!text.empty()) {
    const size_t eol = text.find('\n');
    std::string_view raw = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    ++lineNumber;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    // Returns false so that a branch can end with `return fail(...)`. Events of earlier lines are
    // still in `script` then, and endMicros is still 0.
    auto fail = [&](const std::string& why) {
      error =
          "line " + std::to_string(lineNumber) + ": " + why + " ('" + std::string(Trim(raw)) + "')";
      return false;
    };
    const std::string_view leading = Trim(raw);
    if (leading.empty() || leading.front() == '#') continue;

    ScriptEvent event;
    event.timeMicros = now;
    event.line = lineNumber;
    // `type` takes the rest of the line as it stands, trailing blanks and tabs included.
    const std::string_view line = raw.substr(static_cast<size_t>(leading.data() - raw.data()));
    // A "type" with no text after its blank is too short for this branch and ends in the error
    // further down. This test must come before comments are stripped, since '#' is text here.
    if (line.size() > 5 && (line.substr(0, 5) == "type " || line.substr(0, 5) == "type\t")) {
      for (char c : line.substr(5)) {
        std::vector<uint8_t> codes;
        // The space is given its code directly; other characters are looked up as one-letter key
        // names. All codes of the line go into one event, so they share one time.
        if (c == ' ') {
          codes = {0x20};
        } else if (!KeyCodesForName(c == '\t' ? std::string_view("Tab") : std::string_view(&c, 1),
                                    codes)) {
          return fail("type: character " + std::to_string(static_cast<unsigned char>(c)) +
                      " is not a key");
        }
        event.bytes.insert(event.bytes.end(), codes.begin(), codes.end());
      }
      script.events.push_back(event);
      continue;
    }
    std::vector<std::string_view> words = Words(leading);
    // Stripping would cut "key #" down to "key", so exactly these two words are left alone. "key #
    // note" is still stripped and then fails for want of a name.
    if (!(words.size() == 2 && words[0] == "key" && words[1] == "#"))
      words = Words(StripComment(leading));
    if (words.empty()) continue;
    const std::string_view verb = words[0];
    const size_t args = words.size() - 1;
    if (verb == "wait") {
      uint64_t micros = 0;
      if (args != 1 || !Milliseconds(words[1], micros))
        return fail("wait takes a number of milliseconds");
      // A wait makes no event, it only moves the time given to later lines: after "wait 2.5", a
      // "down left" and an "up" both carry 2500.
      now += micros;
    } else if (verb == "key") {
      if (args != 1) return fail("key takes one key name");
      if (!KeyCodesForName(words[1], event.bytes))
        return fail("unknown key '" + std::string(words[1]) + "'");
      script.events.push_back(event);
    } else if (verb == "type") {
      return fail("type takes a text");
    } else if (verb == "mouse") {
      if (args != 2 || !Number(words[1], event.x) || !Number(words[2], event.y) || event.x < 0 ||
          event.y < 0 || event.x > 4095 || event.y > 4095)
        return fail("mouse takes a pixel position X Y");
      event.kind = ScriptEvent::Mouse;
      script.events.push_back(event);
    } else if (verb == "down") {
      event.kind = ScriptEvent::Buttons;
      if (args == 1 && words[1] == "left")
        event.buttons = 1;
      else if (args == 1 && words[1] == "right")
        event.buttons = 2;
      else if (args == 1 && words[1] == "both")
        event.buttons = 3;
      else
        return fail("down takes left, right or both");
      script.events.push_back(event);
    } else if (verb == "up") {
      if (args != 0) return fail("up takes nothing");
      event.kind = ScriptEvent::Buttons;
      // The buttons field keeps its default 0, meaning both are released.
      script.events.push_back(event);
    } else if (verb == "midi") {
      if (args == 0) return fail("midi takes bytes in hex");
      event.kind = ScriptEvent::Midi;
      for (size_t i = 1; i < words.size(); ++i) {
        unsigned value = 0;
        // Two digits at most keep the value within a byte, so the cast below loses nothing; "7" is
        // read as 07.
        if (words[i].size() > 2 || !Number(words[i], value, 16))
          return fail("'" + std::string(words[i]) + "' is not a byte in hex");
        event.bytes.push_back(static_cast<uint8_t>(value));
      }
      script.events.push_back(event);
    } else if (verb == "unplug" || verb == "plug") {
      if (args != 0) return fail(std::string(verb) + " takes nothing");
      event.kind = ScriptEvent::Cable;
      event.plugged = verb == "plug";
      script.events.push_back(event);
    } else if (verb == "screenshot") {
      if (args != 1 || !ValidScreenshotName(words[1]))
        return fail("screenshot takes a name of letters, digits, '-', '_' and '.'");
      event.kind = ScriptEvent::Screenshot;
      event.name = std::string(words[1]);
      script.events.push_back(event);
    } else {
      return fail("unknown event '" + std::string(verb) + "'");
    }
  }
  // Waits after the last event count too, so the end can lie later than any event.
  script.endMicros = now;
  return true;
}

}  // namespace pc
