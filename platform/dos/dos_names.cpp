// DOS names: 8.3 checks, wildcard matching and the host's spellings.
#include "platform/dos/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace pc {

namespace {

// Characters DOS allows in a name besides letters and digits.
constexpr std::string_view kDosSpecials = "!#$%&'()-@^_`{}~";

bool DosChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) || kDosSpecials.find(c) != std::string_view::npos;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Base and extension of an 8.3 name as the 11 characters of a directory
// entry, blank-padded; '*' in a pattern turns into '?' for the rest of its part.
std::array<char, 11> Padded(std::string_view name) {
  std::array<char, 11> out;
  out.fill(' ');
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext =
      dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  auto fill = [&](std::string_view part, size_t at, size_t len) {
    for (size_t i = 0; i < len && i < part.size(); ++i) {
      if (part[i] == '*') {
        std::fill(out.begin() + at + i, out.begin() + at + len, '?');
        return;
      }
      out[at + i] = static_cast<char>(std::toupper(static_cast<unsigned char>(part[i])));
    }
  };
  fill(base, 0, 8);
  fill(ext, 8, 3);
  return out;
}

}  // namespace

int ParseDosPath(std::string_view text, bool wildcards, DosPath& out) {
  out = DosPath{};
  if (text.size() >= 2 && text[1] == ':') {
    const char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (drive < 'A' || drive > 'Z') return 3;
    if (drive == 'A' || drive == 'B') return 152;
    if (drive != 'C') return 15;
    out.drive = drive;
    text.remove_prefix(2);
  }
  if (text.empty()) return wildcards ? 0 : 3;
  const size_t dot = text.find('.');
  std::string_view base = text.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  if (base.empty()) return 3;
  for (std::string_view part : {base, ext}) {
    for (char c : part) {
      if (DosChar(c) || (wildcards && (c == '?' || c == '*'))) continue;
      return 3;  // a directory part, a second dot, a blank or a forbidden character
    }
  }
  // DOS cuts over-long parts without complaint.
  base = base.substr(0, 8);
  ext = ext.substr(0, 3);
  out.name = Upper(base);
  if (!ext.empty()) out.name += "." + Upper(ext);  // "SONG." is SONG, as on DOS
  return 0;
}

std::string DosNameOf(std::string_view hostName) {
  const size_t dot = hostName.find('.');
  const std::string_view base = hostName.substr(0, dot);
  const std::string_view ext =
      dot == std::string_view::npos ? std::string_view() : hostName.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return {};
  if (dot != std::string_view::npos && ext.empty()) return {};  // "NAME." is not on a DOS disk
  for (std::string_view part : {base, ext})
    for (char c : part)
      if (!DosChar(c)) return {};
  return Upper(hostName);
}

bool DosNameMatches(std::string_view pattern, std::string_view name) {
  const std::array<char, 11> p = Padded(pattern), n = Padded(name);
  for (size_t i = 0; i < p.size(); ++i)
    if (p[i] != '?' && p[i] != n[i]) return false;
  return true;
}

std::string FindHostName(const std::string& directory, const std::string& name) {
  DIR* dir = opendir(directory.c_str());
  if (!dir) return {};
  std::string found;
  while (const dirent* entry = readdir(dir)) {
    const std::string host = entry->d_name;
    if (DosNameOf(host) != name) continue;
    if (host == name) {
      found = host;
      break;
    }
    if (found.empty() || host < found) found = host;
  }
  closedir(dir);
  return found;
}

namespace {

// The path with every link resolved, or empty when it leads nowhere.
std::string RealPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return {};
  std::string out = real;
  std::free(real);
  return out;
}

}  // namespace

DiskEntry ResolveDiskEntry(const std::string& directory, const std::string& named,
                           std::string& target) {
  target.clear();
  struct stat st {};
  if (::lstat(named.c_str(), &st) != 0)
    return errno == ENOENT ? DiskEntry::Missing : DiskEntry::NotAFile;
  if (S_ISREG(st.st_mode)) {
    target = named;
    return DiskEntry::File;
  }
  if (!S_ISLNK(st.st_mode)) return DiskEntry::NotAFile;
  const std::string real = RealPath(named), folder = RealPath(directory);
  if (real.empty() || folder.empty()) return DiskEntry::NotAFile;
  const size_t slash = real.rfind('/');
  const std::string parent = slash == 0 ? "/" : real.substr(0, slash);
  if (parent != folder) return DiskEntry::NotAFile;  // out of the folder, or in a folder of it
  if (::lstat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return DiskEntry::NotAFile;
  target = real;
  return DiskEntry::File;
}

}  // namespace pc
