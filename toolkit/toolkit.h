// The Easel window toolkit: graphics start-up per adapter and the numbered
// toolkit errors, numbered windows with text cells, fills, frames and title
// bars, world rectangles, and world-coordinate lines and labels. It sits on
// the BGI graphics layer (platform/bgi/bgi.h).
//
// All of the toolkit's state is the one struct below; resetting the toolkit is
// assigning a fresh ToolkitState. Other modules read the adapter constants,
// the colours and the selected window directly; only the toolkit writes them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// ---- Adapters --------------------------------------------------------------------

// One row of the adapter table, indexed by the BGI driver number 0..10.
struct AdapterEntry {
  const char* Name;        // shown on the information screen, at most 8 characters
  uint16_t VideoSegment;   // where the adapter's display memory starts
  uint8_t TitleBarHeight;  // pixels
};
inline constexpr int kAdapterCount = 11;
extern const std::array<AdapterEntry, kAdapterCount> AdapterTable;

// ---- Windows and worlds ------------------------------------------------------------

inline constexpr int kWindowCount = 50;  // window slots 1..50
inline constexpr int kWorldCount = 10;   // world rectangles 1..10
inline constexpr size_t kTitleMax = 80;  // characters of a window title

struct WindowSlot {
  int16_t Left = 0;          // left byte column (already shifted on Hercules)
  int16_t Top = 0;           // top pixel row
  int16_t Right = 0;         // right byte column: pixels up to 8 * Right + 7
  int16_t Bottom = 0;        // bottom pixel row, inclusive
  std::string Title;         // at most 80 characters; empty = none
  bool HasTitleBar = false;  // a bar was drawn and its rows taken out of the extent
  bool TitleOnTop = false;   // that bar lies above the remaining extent
  uint16_t ImageSize = 0;    // saved screen bytes; meaningful only in a SavedWindow
};

// The screen bytes saved under a window slot (see editing/saved_areas.h): the
// slot's record as it was when saved, and the heap block holding the bytes.
struct SavedWindow {
  WindowSlot Window;            // Window.ImageSize counts the saved screen bytes
  uint8_t* ImagePtr = nullptr;  // ImageSize x bgi::BitsPerPixel() bytes, or none
};

struct WorldRect {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // X1 maps to the left pixel, Y1 to the top row
};

// ---- The toolkit's state ------------------------------------------------------------

struct ToolkitState {
  // Adapter constants, set by InitGraphics.
  int16_t GraphDriver = 0;
  int16_t GraphMode = 0;
  uint16_t ScreenMaxX = 0, ScreenMaxY = 0;
  uint8_t ScreenColumns = 0;
  uint8_t CellWidth = 8;
  uint8_t CellHeight = 0;
  uint8_t QuarterCell = 0;
  int16_t BaselineOffset = 0;
  uint8_t TitleBarHeight = 0;
  uint16_t VideoSegment = 0;
  // Colours, set by InitGraphics.
  uint8_t MaxColor = 0;
  uint8_t BackColor = 0;
  uint8_t InkColor = 0;
  uint8_t TitleBarColor = 0;
  uint8_t TitleTextColor = 0;
  uint8_t LabelColor = 0;
  uint8_t LabelTextColor = 0;
  uint8_t MarkColor = 0;
  // Flags and error state.
  bool GraphicsActive = false;  // text operations draw only while it is set
  bool ReportErrors = false;
  bool ErrorsFatal = false;
  int16_t LastError = -1;           // -1 = no toolkit error since start-up
  bool ConsoleThroughBios = false;  // console lines also appear on the graphics screen
  // Windows.
  std::array<WindowSlot, kWindowCount + 1> Windows{};        // [1..50]
  std::array<SavedWindow, kWindowCount + 1> SavedWindows{};  // [1..50]
  int16_t HighestWindow = 0;
  int16_t CurrentWindow = 0;
  int16_t WinLeft = 0, WinTop = 0, WinRight = 0, WinBottom = 0;
  bool TitleBarsEnabled = false;
  bool TitleBarOnTop = false;
  // Worlds and the world-to-pixel transform of the selected window.
  std::array<WorldRect, kWorldCount + 1> Worlds{};  // [1..10]
  int16_t HighestWorld = 0;
  WorldRect CurrentWorld;
  double ScaleX = 0, OffsetX = 0, ScaleY = 0, OffsetY = 0;
  // World-coordinate drawing.
  bool ClipToWindow = false;
  bool PixelMode = false;  // public: callers set it and restore the old value
};
extern ToolkitState toolkitState;

// Toolkit procedure numbers (raised with ToolkitError) and error codes.
enum : int16_t {
  kProcDefineWorld = 1,
  kProcSelectWorld = 2,
  kProcPlaceWindow = 3,
  kProcSelectWindow = 4,
  kProcUnderSize = 13,
  kProcReleaseUnder = 14,
  kProcSaveUnder = 15,
  kProcRestoreUnder = 16
};
enum : int16_t { kErrNumber = 2, kErrCoordinates = 3, kErrNoMemory = 6 };

// ---- Graphics start-up and errors ---------------------------------------------------

// Registers the linked drivers and the Small font, detects the adapter, enters
// graphics and sets every adapter constant, colour, window and world default.
// Ends the program with exit code 1 when graphics cannot start.
void InitGraphics();
// The information screen listing the adapter and its mode, held 4 seconds.
void ShowGraphicsInfo();
// Reports toolkit error `errorCode` of procedure `procedureNumber`. Returns
// only when errors are not fatal (after Enter at the prompt, or silently when
// reports are off); ends the program with exit code 0 otherwise.
void ToolkitError(int16_t procedureNumber, int16_t errorCode);
// A driver or the font could not be registered: its name and the layer's
// message on the console, exit code 1.
[[noreturn]] void RegistrationFailed(std::string_view name);
void ClearGraphicsScreen();  // ClearDevice; GraphicsActive on
void ReturnToTextScreen();   // CloseGraph, text screen cleared; GraphicsActive off
void SetErrorsFatal();
void ErrorReportsOn();
// Graphics on: 80 blanks with OutText from the drawing position. Text mode:
// the console line from the cursor to its end.
void ClearToLineEnd();
// Byte offset of pixel row y in the adapter's display memory.
uint16_t ScanLineOffset(uint16_t y);

// ---- Windows, text cells and colours -------------------------------------------------

// Column of an 80-column layout on this screen: +4 on Hercules, clamped to
// 0..ScreenColumns.
int16_t ScreenColumn(int16_t column);
// Pixel row CellHeight * row (+ CellHeight div divisor when divisor is not 0),
// clamped to 0..ScreenMaxY.
int16_t RowY(int16_t row, int16_t divisor = 0);
// Text at a text cell with the default font, on a box cleared to the background.
void PutText(int16_t column, int16_t row, int16_t ignored, std::string_view text);
// NumberText(value, 3), at most 5 characters, placed like PutText.
void PutNumber(int16_t column, int16_t row, int16_t ignored, int16_t value);
// Decimal text of value right-aligned in `width`; never cut.
std::string NumberText(int16_t value, int16_t width);
// Fills the selected window's extent: 12 = the one-pixel checkerboard, else a
// BGI fill style, in MaxColor (0 = clear to the background).
void FillWindow(uint8_t pattern);
void UseMaxColor();
void SetWindowTitle(int16_t window, std::string_view text);
// Sets a slot's extents unchanged (no column shift); errors (3, 2) and (3, 3).
void PlaceWindow(int16_t window, int16_t left, int16_t top, int16_t right, int16_t bottom);
// PlaceWindow through ScreenColumn, then the slot's title is reset.
void DefineWindow(int16_t window, int16_t left, int16_t top, int16_t right, int16_t bottom);
// Selects a window and maps the current world onto it; error (4, 2).
void SelectWindow(int16_t window);
void DefineWorld(int16_t world, double x1, double y1, double x2, double y2);
// The current world for the next SelectWindow; error (2, 2).
void SelectWorld(int16_t world);
// Frames the selected window, with a title bar when it has a title and room.
void FrameWindow();
void TitleBarsOn();
void TitleBarsAtTop();
void TitleBarsAtBottom();

// ---- World-coordinate drawing ---------------------------------------------------------

void ClippingOn();
void ClippingOff();
// World to pixel through the selected window's transform, clamped to +-32767.
int16_t WorldToPixelX(double x);
int16_t WorldToPixelY(double y);
// Cuts a pixel segment to the selected window; true when what is left lies inside.
bool ClipLine(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2);
void WorldLine(double x1, double y1, double x2, double y2);
void PixelLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// The Small font at a fixed pitch (TextWidth("W") + 1); y is the text's bottom.
void PixelSmallText(int16_t x, int16_t y, int16_t size, std::string_view text);
void WorldSmallText(double x, double y, int16_t size, std::string_view text);
// A box label with a shadow half a cell right and a quarter cell down.
void PixelLabel(int16_t x, int16_t y, int16_t size, std::string_view text);
void WorldLabel(double x, double y, int16_t size, std::string_view text);
