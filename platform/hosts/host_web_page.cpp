// The page's PC: its command line from the URL, drive C: in the browser's
// storage, and the end of a run.
#include <emscripten.h>

#include <array>
#include <string_view>

#include "platform/hosts/host_web.h"

namespace pc {

namespace {

// clang-format off
EM_JS(char*, PageUrlOptions, (), {
  const text = Module.timbrist.urlOptions().join("\n");
  const bytes = lengthBytesUTF8(text) + 1, copy = _malloc(bytes);
  stringToUTF8(text, copy, bytes);
  return copy;
});
EM_JS(char*, PageMidiChoice, (), {
  const text = Module.timbrist.midiChoice().join("\n");
  const bytes = lengthBytesUTF8(text) + 1, copy = _malloc(bytes);
  stringToUTF8(text, copy, bytes);
  return copy;
});
EM_ASYNC_JS(void, PageMountDisk, (const char* folder), {
  await Module.timbrist.mountDisk(UTF8ToString(folder));
});
EM_JS(void, PageRunEnded, (int code), {
  Module.timbrist.ended(code);
});
// clang-format on

// The options a page cannot have, and why.
struct Refused {
  std::string_view option;
  std::string_view why;
};
constexpr std::array kRefused = {
    Refused{"--printer", "the page prints to a paper of its own, downloaded from the page"},
    Refused{"--disk", "drive C: is kept in the browser's storage"},
    Refused{"--headless", "the page is no headless PC"},
    Refused{"--script", "the page takes no script: it has a keyboard"},
    Refused{"--log", "the page writes no event log"},
    Refused{"--screens", "the page writes no screenshots"},
    Refused{"--record", "the page records no session"},
    Refused{"--module-state", "the page cannot write a file of this computer"},
    Refused{"--module-init", "the page cannot read a file of this computer"},
    Refused{"--midi-out", "the page's MIDI ports are chosen on its start panel"},
    Refused{"--midi-in", "the page's MIDI ports are chosen on its start panel"},
    Refused{"--midi-api", "the page's MIDI is the browser's Web MIDI"},
    Refused{"--list-midi", "the page's start panel lists the MIDI ports"},
};

// Lines of a text the page handed over (freed here), an empty last one
// included: "a\nb\n" is "a", "b" and "".
std::vector<std::string> LinesOf(char* text) {
  std::vector<std::string> lines;
  std::string_view rest(text);
  if (!rest.empty())
    for (;;) {
      const size_t end = rest.find('\n');
      lines.emplace_back(rest.substr(0, end));
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  free(text);
  return lines;
}

}  // namespace

bool WebCommandLine(std::vector<std::string>& args, std::string& why) {
  // The URL's parameters come as name and value lines; an empty value is an
  // option without one (?no-notice).
  const std::vector<std::string> url = LinesOf(PageUrlOptions());
  for (size_t i = 0; i + 1 < url.size(); i += 2) {
    const std::string option = "--" + url[i];
    for (const Refused& refused : kRefused)
      if (refused.option == option) {
        why = "the page has no option " + option + ": " + std::string(refused.why);
        return false;
      }
    args.push_back(option);
    if (!url[i + 1].empty()) args.push_back(url[i + 1]);
  }
  const std::vector<std::string> midi = LinesOf(PageMidiChoice());
  if (midi.size() == 2) {
    if (!midi[0].empty()) args.insert(args.end(), {"--midi-out", midi[0]});
    if (!midi[1].empty()) args.insert(args.end(), {"--midi-in", midi[1]});
  }
  args.insert(args.end(), {"--disk", kWebDiskFolder, "--printer", kWebPrinterFile});
  return true;
}

void MountWebDisk() {
  PageMountDisk(kWebDiskFolder);
}

void WebRunEnded(int code) {
  PageRunEnded(code);
}

}  // namespace pc
