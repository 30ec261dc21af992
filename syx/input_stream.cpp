// An input file told apart by its kind and unwrapped to its messages.
#include "syx/input_stream.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

constexpr size_t kRiffHeader = 12;  // "RIFF", a 32-bit length (low byte first), the form
constexpr size_t kRiffChunkHeader = 8;

// The path's extension is lower-cased before the comparison, so `extension` must be given in lower
// case with its dot: "SONG.MID" matches ".mid".
bool HasExtension(const std::string& path, const char* extension) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return ext == extension;
}

// Reads exactly four bytes at p, so the caller must know that they are there.
bool Is(const uint8_t* p, const char* id) {
  return std::equal(p, p + 4, reinterpret_cast<const uint8_t*>(id));
}

// Low byte first: 10 01 00 00 gives 272. Each byte is widened before its shift, as a top byte of
// 80h or more shifted by 24 would not fit a signed int.
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool IsRiff(const uint8_t* bytes, size_t size) {
  return size >= 4 && Is(bytes, "RIFF");
}

std::string Printable(const uint8_t* p) {
  std::string name;
  for (int i = 0; i < 4; ++i) name += (p[i] >= 0x20 && p[i] < 0x7F) ? char(p[i]) : '?';
  return name;
}

// The MIDI file inside a RIFF MIDI file: its place and size; false with the
// reason when there is none.
bool UnwrapRmid(const uint8_t* bytes, size_t size, size_t& at, size_t& length,
                std::vector<SyxNote>& notes, std::string& error) {
  // The form at byte 8 and the length at byte 4 are read without another check, and `size - 8`
  // below cannot wrap once this has passed.
  if (size < kRiffHeader) return error = "a RIFF file cut off in its header", false;
  if (!Is(bytes + 8, "RMID"))
    return error = "a RIFF file of form " + Printable(bytes + 8) + ", not a MIDI file (RMID)",
           false;
  size_t end = size;
  const uint32_t declared = Le32(bytes + 4);
  // The declared length counts from byte 8, so it includes the form's four bytes. In a file of 100
  // bytes 4 to 92 fit, and 92 puts the end at 100; another value leaves the end at the file's size
  // and gives a note at byte 4, where the length stands.
  if (declared < 4 || declared > size - 8)
    notes.push_back({4, "the RIFF file's length " + std::to_string(declared) +
                            " does not fit the file's " + std::to_string(size) +
                            " bytes; read as far as the file goes"});
  else
    end = 8 + size_t{declared};
  for (size_t chunk = kRiffHeader; end - chunk >= kRiffChunkHeader;) {
    const size_t body = chunk + kRiffChunkHeader;
    const uint32_t chunkLength = Le32(bytes + chunk + 4);
    if (Is(bytes + chunk, "data")) {
      at = body;
      // A chunk that claims more than is left is cut, not refused: with the body at 20 and the end
      // at 100, a length of 200 becomes 80.
      length = std::min<size_t>(chunkLength, end - body);
      if (length < chunkLength)
        notes.push_back({chunk, "the data chunk of " + std::to_string(chunkLength) +
                                    " bytes runs past the RIFF file's end (" +
                                    std::to_string(length) + " there); read as far as it goes"});
      return true;
    }
    if (chunkLength > end - body) break;
    chunk = body + chunkLength + (chunkLength & 1);  // chunks keep an even length
  }
  return error = "a RIFF MIDI file (RMID) without its data chunk", false;
}

}  // namespace

size_t InputStream::FileOffset(size_t streamOffset) const {
  // A .syx stream is the file itself, so its offsets already are the file's. kWholeFile marks a
  // note without a place and must not be shifted.
  if (!midi || streamOffset == kWholeFile) return streamOffset;
  // The reader counts from the MIDI file's first byte; smfAt adds what lies before it, 20 bytes
  // when the data chunk comes directly after the RIFF header (12 + 8).
  return smfAt + smf.FileOffset(streamOffset, smfSize);
}

void InputStream::IntoFileOffsets(NoteList& notes) const {
  if (midi) {
    SmfExclusiveStream::Walker walk(smf, smfSize);
    notes.MapOffsets([&](size_t at) { return smfAt + walk(at); });
  }
  // The layout's notes are at file offsets already, so they join only after the mapping. A second
  // call on the same list would map it again and repeat them.
  notes.Prepend(layout);
}

bool ReadsAsMidiFile(const std::string& path, const uint8_t* bytes, size_t size) {
  return HasExtension(path, ".mid") || HasExtension(path, ".midi") || HasExtension(path, ".smf") ||
         HasExtension(path, ".rmi") || IsStandardMidiFile(bytes, size) ||
         (IsRiff(bytes, size) && size >= kRiffHeader && Is(bytes + 8, "RMID"));
}

InputStream SyxInputStream(const uint8_t* bytes, size_t size) {
  InputStream in;
  in.bytes = bytes;
  in.size = in.fileSize = size;
  return in;
}

bool OpenInputStream(const std::string& path, const uint8_t* bytes, size_t size, InputStream& in,
                     std::string& error) {
  in = SyxInputStream(bytes, size);
  if (!ReadsAsMidiFile(path, bytes, size)) return true;
  in.midi = true;
  // Stands for a bare MIDI file, which begins at 0 and fills the file. UnwrapRmid replaces both
  // values for a RIFF file, which is known by its bytes, so an .rmi without a RIFF header is read
  // as a bare one.
  size_t length = size;
  if (IsRiff(bytes, size) && !UnwrapRmid(bytes, size, in.smfAt, length, in.layout, error))
    return false;
  in.smfSize = length;
  std::vector<SyxNote> layout;
  if (!ReadSmfExclusive(bytes + in.smfAt, length, in.smf, layout, error)) return false;
  for (SyxNote& note : layout) {
    // These notes count from the start of the MIDI file, while UnwrapRmid's, already in in.layout,
    // count from the start of the file. Only these are shifted.
    if (note.offset != kWholeFile) note.offset += in.smfAt;
    in.layout.push_back(std::move(note));
  }
  // A MIDI file without exclusive events is no failure: it opens as a stream with nothing in it,
  // and this note tells why nothing came.
  if (!in.smf.events)
    in.layout.push_back({kWholeFile, "no exclusive events in its " + std::to_string(in.smf.tracks) +
                                         " track(s): nothing for the module"});
  return true;
}
