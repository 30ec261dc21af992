// The graphics layer's drivers and modes: registration, detection, InitGraph,
// mode switches, the screen's size and colours, CloseGraph and the results.
#include <algorithm>
#include <cstring>

#include "platform/bgi/bgi.h"
#include "platform/bgi/bgi_state.h"
#include "platform/machine.h"

namespace bgi {

// The one state record that the drawing, text and screen code all read. EnterMode fills in the
// mode's fields, ResetAttributes puts the rest back to defaults, and a failing call leaves its
// code in `result` until GraphResult collects it.
BgiState graph;

namespace {

// `maxColor` is the highest colour number, not a count. EnterMode derives the bits per pixel from
// it and PaletteFor picks the palette by it, so a new row must use 1, 3 or 15.
struct ModeInfo {
  int driver, mode;
  int width, height, maxColor;
  const char* name;
};

// Every mode of the linked drivers, with BGI's numbers and sizes.
constexpr ModeInfo kModes[] = {
    {CGA, 0, 320, 200, 3, "320 x 200 CGA C0"},
    {CGA, 1, 320, 200, 3, "320 x 200 CGA C1"},
    {CGA, 2, 320, 200, 3, "320 x 200 CGA C2"},
    {CGA, 3, 320, 200, 3, "320 x 200 CGA C3"},
    {CGA, CGAHi, 640, 200, 1, "640 x 200 CGA"},
    {MCGA, 0, 320, 200, 3, "320 x 200 MCGA C0"},
    {MCGA, 1, 320, 200, 3, "320 x 200 MCGA C1"},
    {MCGA, 2, 320, 200, 3, "320 x 200 MCGA C2"},
    {MCGA, 3, 320, 200, 3, "320 x 200 MCGA C3"},
    {MCGA, MCGAMed, 640, 200, 1, "640 x 200 MCGA"},
    {MCGA, MCGAHi, 640, 480, 1, "640 x 480 MCGA"},
    {EGA, EGALo, 640, 200, 15, "640 x 200 EGA"},
    {EGA, EGAHi, 640, 350, 15, "640 x 350 EGA"},
    {EGA64, EGA64Lo, 640, 200, 15, "640 x 200 EGA"},
    {EGA64, EGA64Hi, 640, 350, 3, "640 x 350 EGA"},
    {EGAMono, EGAMonoHi, 640, 350, 1, "640 x 350 EGA B&W"},
    {HercMono, HercMonoHi, 720, 348, 1, "720 x 348 HERC"},
    {VGA, VGALo, 640, 200, 15, "640 x 200 VGA"},
    {VGA, VGAMed, 640, 350, 15, "640 x 350 VGA"},
    {VGA, VGAHi, 640, 480, 15, "640 x 480 VGA"},
};

// Null for a pair that has no row; InitGraph and SetGraphMode turn that into grInvalidMode,
// GetModeName into an empty name. The pointer goes into the constant table, so it stays valid.
const ModeInfo* FindMode(int driver, int mode) {
  for (const ModeInfo& m : kModes)
    if (m.driver == driver && m.mode == mode) return &m;
  return nullptr;
}

// Gives -1 for a driver without rows, such as a detected ATT400; InitGraph turns that driver away
// through Linked before the mode is used.
int HighestMode(int driver) {
  int best = -1;
  for (const ModeInfo& m : kModes)
    if (m.driver == driver) best = std::max(best, m.mode);
  return best;
}

// Must agree with the drivers in kModes: one accepted here without a row there would make
// InitGraph answer grInvalidMode for each mode.
bool Linked(int driver) {
  return driver == CGA || driver == MCGA || driver == EGA || driver == EGA64 || driver == EGAMono ||
         driver == HercMono || driver == VGA;
}

// The driver files of BGI that hold each driver, for the "not found" message.
const char* DriverFile(int driver) {
  // The empty name for an unknown number matters: by it InitGraph tells grInvalidDriver from
  // grFileNotFound.
  switch (driver) {
    case CGA:
    case MCGA:
      return "CGA.BGI";
    case EGA:
    case EGA64:
    case EGAMono:
    case VGA:
      return "EGAVGA.BGI";
    case HercMono:
      return "HERC.BGI";
    case ATT400:
      return "ATT.BGI";
    case PC3270:
      return "PC3270.BGI";
    case IBM8514:
      return "IBM8514.BGI";
    default:
      return "";
  }
}

// The adapter the PC was given (its --adapter option), as a BGI driver.
int DetectedDriver() {
  // The match is exact and in lower case. No option at all means VGA, while an unknown name gives
  // -1, which InitGraph reports as grNotDetected.
  const std::string& a = pc::TheMachine().options.adapter;
  if (a == "cga") return CGA;
  if (a == "mcga") return MCGA;
  if (a == "ega") return EGA;
  if (a == "ega64") return EGA64;
  if (a == "egamono") return EGAMono;
  if (a == "herc") return HercMono;
  if (a == "att400") return ATT400;
  if (a == "pc3270") return PC3270;
  if (a == "vga" || a.empty()) return VGA;
  return -1;
}

// The EGA's sixteen default colours (0xRRGGBB).
constexpr std::array<uint32_t, 16> kEgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

std::array<uint32_t, 16> PaletteFor(const ModeInfo& m) {
  std::array<uint32_t, 16> p = {};
  if (m.maxColor == 15) return kEgaPalette;
  // EGA64 has to be tested before the general four-colour case, which would otherwise give it the
  // CGA colours. Entries not set here stay black.
  if (m.maxColor == 3 && m.driver == EGA64) {
    p[1] = 0x55FFFF;  // light cyan
    p[2] = 0xFF5555;  // light red
    p[3] = 0xFFFFFF;
  } else if (m.maxColor == 3) {
    p[1] = 0x55FFFF;  // CGA palette 1: cyan, magenta, white
    p[2] = 0xFF55FF;
    p[3] = 0xFFFFFF;
  } else {
    p[1] = 0xFFFFFF;
  }
  return p;
}

// Switches the display to mode `m`: size, palette, cleared, graphics shown.
void EnterMode(const ModeInfo& m) {
  graph.driver = m.driver;
  graph.mode = m.mode;
  graph.maxX = m.width - 1;
  graph.maxY = m.height - 1;
  graph.maxColor = m.maxColor;
  // Highest colour 15 gives 4 bits, 3 gives 2 and 1 gives 1. The packed screen copies depend on
  // this depth.
  graph.bitsPerPixel = m.maxColor == 15 ? 4 : m.maxColor == 3 ? 2 : 1;
  pc::Display& d = pc::TheDisplay();
  d.width = m.width;
  d.height = m.height;
  // One byte per pixel whatever the depth, so 640 x 480 takes 307200 bytes; `assign` also clears
  // what the previous mode left.
  d.pixels.assign(static_cast<size_t>(m.width) * m.height, 0);
  d.palette = PaletteFor(m);
  d.graphicsOn = true;
  d.Touch();
  // Has to follow the assignments to `graph` above, since the viewport and the colours are taken
  // from the new maxX, maxY and maxColor.
  ResetAttributes();
}

}  // namespace

// Starts from a fresh BgiState and copies back only what must outlive a reset. A new field that
// should survive a mode switch has to be added to this list, or it silently returns to its
// default.
void ResetAttributes() {
  const BgiState keep = graph;
  graph = BgiState{};
  graph.initialized = keep.initialized;
  graph.result = keep.result;
  graph.missingDriver = keep.missingDriver;
  graph.driver = keep.driver;
  graph.mode = keep.mode;
  graph.maxX = keep.maxX;
  graph.maxY = keep.maxY;
  graph.maxColor = keep.maxColor;
  graph.bitsPerPixel = keep.bitsPerPixel;
  // The viewport reaches to the last pixel, for instance 639, 479 in a 640 x 480 mode.
  graph.viewX2 = keep.maxX;
  graph.viewY2 = keep.maxY;
  graph.color = keep.maxColor;
  graph.fillColor = keep.maxColor;
}

// With clipping off the viewport still shifts the origin, but only the screen edge limits drawing.
// If the display has shrunk, the result can be empty (x2 < x1), and then nothing is drawn.
ClipRect CurrentClip() {
  ClipRect r = graph.clip ? ClipRect{graph.viewX1, graph.viewY1, graph.viewX2, graph.viewY2}
                          : ClipRect{0, 0, graph.maxX, graph.maxY};
  r.x1 = std::max(r.x1, 0);
  r.y1 = std::max(r.y1, 0);
  // The display memory is the last word: drawing never leaves it, whatever
  // else resized it since (the console's own use of the display).
  const pc::Display& d = pc::TheDisplay();
  r.x2 = std::min({r.x2, graph.maxX, d.width - 1});
  r.y2 = std::min({r.y2, graph.maxY, d.height - 1});
  return r;
}

int RegisterBGIdriver(int driver) {
  // Sets the result on success too, so an earlier uncollected error is lost.
  graph.result = Linked(driver) ? grOk : grInvalidDriver;
  return graph.result == grOk ? driver : graph.result;
}

int RegisterBGIfont(int font) {
  graph.result = font == SmallFont ? grOk : grInvalidFont;
  return graph.result == grOk ? font : graph.result;
}

// Both arguments are also outputs: on success they hold the driver and mode entered, on failure
// `driver` holds the error code and `mode` is unchanged.
void InitGraph(int& driver, int& mode, std::string_view /*path*/) {
  int want = driver, wantMode = mode;
  if (want == Detect) {
    want = DetectedDriver();
    if (want < 0) {
      graph.result = driver = grNotDetected;
      return;
    }
    // Detection ignores the caller's mode and takes the highest one.
    wantMode = HighestMode(want);
  }
  if (!Linked(want)) {
    // Not linked in, and with no path no file is looked for: the driver is missing.
    graph.missingDriver = DriverFile(want);
    // ATT400, for example, gives "ATT.BGI" and grFileNotFound.
    graph.result = driver = graph.missingDriver.empty() ? grInvalidDriver : grFileNotFound;
    return;
  }
  const ModeInfo* m = FindMode(want, wantMode);
  if (m == nullptr) {
    graph.result = driver = grInvalidMode;
    return;
  }
  graph.initialized = true;
  EnterMode(*m);
  // ResetAttributes keeps the old result, so an earlier error would otherwise survive a successful
  // start.
  graph.result = grOk;
  driver = m->driver;
  mode = m->mode;
}

// Reading clears the code: a second call returns grOk, so callers must store the value.
int GraphResult() {
  const int r = graph.result;
  graph.result = grOk;
  return r;
}

std::string GraphErrorMsg(int code) {
  switch (code) {
    case grOk:
      return "No error";
    case grNoInitGraph:
      return "(BGI) graphics not installed (use InitGraph)";
    case grNotDetected:
      return "Graphics hardware not detected";
    case grFileNotFound:
      // The name comes from the last InitGraph that met an unlinked driver, not from `code`.
      return "Device driver file not found" +
             (graph.missingDriver.empty() ? std::string() : " (" + graph.missingDriver + ")");
    case grInvalidDriver:
      return "Invalid device driver file";
    case grNoLoadMem:
      return "Not enough memory to load driver";
    case grNoScanMem:
      return "Out of memory in scan fill";
    case grNoFloodMem:
      return "Out of memory in flood fill";
    case grFontNotFound:
      return "Font file not found";
    case grNoFontMem:
      return "Not enough memory to load font";
    case grInvalidMode:
      return "Invalid graphics mode for selected driver";
    case grError:
      return "Graphics error";
    case grIOerror:
      return "Graphics I/O error";
    case grInvalidFont:
      return "Invalid font file";
    case grInvalidFontNum:
      return "Invalid font number";
    default:
      return "Graphics error #" + std::to_string(code);
  }
}

// Switches within the current driver only. Success clears the screen and resets the attributes,
// even for the mode already active, but leaves an uncollected error in place.
void SetGraphMode(int mode) {
  if (!graph.initialized) {
    graph.result = grNoInitGraph;
    return;
  }
  const ModeInfo* m = FindMode(graph.driver, mode);
  if (m == nullptr) {
    graph.result = grInvalidMode;
    return;
  }
  EnterMode(*m);
}

int GetGraphMode() {
  return graph.mode;
}

std::string GetDriverName() {
  switch (graph.driver) {
    case CGA:
      return "CGA";
    case MCGA:
      return "MCGA";
    case EGA:
      return "EGA";
    case EGA64:
      return "EGA64";
    case EGAMono:
      return "EGAMONO";
    case HercMono:
      return "HercMono";
    case VGA:
      return "VGA";
    default:
      return "";
  }
}

std::string GetModeName(int mode) {
  const ModeInfo* m = FindMode(graph.driver, mode);
  return m != nullptr ? m->name : "";
}

int GetMaxX() {
  return graph.maxX;
}
int GetMaxY() {
  return graph.maxY;
}
int GetMaxColor() {
  return graph.maxColor;
}

void SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  // Corners are absolute and inclusive, so a single pixel is allowed. A bad rectangle changes
  // nothing but the result.
  if (x1 < 0 || y1 < 0 || x2 > graph.maxX || y2 > graph.maxY || x1 > x2 || y1 > y2) {
    graph.result = grError;
    return;
  }
  graph.viewX1 = x1;
  graph.viewY1 = y1;
  graph.viewX2 = x2;
  graph.viewY2 = y2;
  graph.clip = clip;
  graph.cpX = graph.cpY = 0;
}

// Clears the whole screen, not just the viewport, which keeps its place.
void ClearDevice() {
  pc::Display& d = pc::TheDisplay();
  std::memset(d.pixels.data(), 0, d.pixels.size());
  graph.cpX = graph.cpY = 0;
  d.Touch();
}

// Pixels, mode and attributes stay as they are, but SetGraphMode fails with grNoInitGraph until
// InitGraph succeeds again.
void CloseGraph() {
  graph.initialized = false;
  pc::Display& d = pc::TheDisplay();
  d.graphicsOn = false;
  d.Touch();
}

}  // namespace bgi
