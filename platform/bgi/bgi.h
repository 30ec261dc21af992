// The BGI graphics layer: Borland's graphics interface, drawing into the PC's
// display memory (platform/bgi/display.h). Names, numbers and results are BGI's;
// the viewport is the whole screen and every coordinate an absolute pixel.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bgi {

// Drivers (GraphDriver) and the modes the program meets.
enum : int {
  Detect = 0,
  CGA = 1,
  MCGA = 2,
  EGA = 3,
  EGA64 = 4,
  EGAMono = 5,
  IBM8514 = 6,
  HercMono = 7,
  ATT400 = 8,
  VGA = 9,
  PC3270 = 10
};
enum : int {
  CGAHi = 4,
  MCGAMed = 4,
  MCGAHi = 5,
  EGALo = 0,
  EGAHi = 1,
  EGA64Lo = 0,
  EGA64Hi = 1,
  EGAMonoHi = 3,
  HercMonoHi = 0,
  VGALo = 0,
  VGAMed = 1,
  VGAHi = 2
};
// GraphResult codes.
enum : int {
  grOk = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grFileNotFound = -3,
  grInvalidDriver = -4,
  grNoLoadMem = -5,
  grNoScanMem = -6,
  grNoFloodMem = -7,
  grFontNotFound = -8,
  grNoFontMem = -9,
  grInvalidMode = -10,
  grError = -11,
  grIOerror = -12,
  grInvalidFont = -13,
  grInvalidFontNum = -14
};
// Fonts, directions and justification.
enum : int { DefaultFont = 0, TriplexFont = 1, SmallFont = 2, SansSerifFont = 3, GothicFont = 4 };
enum : int { HorizDir = 0, VertDir = 1 };
enum : int { UserCharSize = 0 };
enum : int { LeftText = 0, CenterText = 1, RightText = 2, BottomText = 0, TopText = 2 };
// Lines and fills.
enum : int { SolidLn = 0, DottedLn = 1, CenterLn = 2, DashedLn = 3, UserBitLn = 4 };
enum : int { NormWidth = 1, ThickWidth = 3 };
enum : int {
  EmptyFill = 0,
  SolidFill = 1,
  LineFill = 2,
  LtSlashFill = 3,
  SlashFill = 4,
  BkSlashFill = 5,
  LtBkSlashFill = 6,
  HatchFill = 7,
  XHatchFill = 8,
  InterleaveFill = 9,
  WideDotFill = 10,
  CloseDotFill = 11,
  UserFill = 12
};

// The drivers and the font that are linked into the program; the result is
// negative when `driver` or `font` is not one of them.
int RegisterBGIdriver(int driver);
int RegisterBGIfont(int font);

void InitGraph(int& driver, int& mode, std::string_view path);
int GraphResult();  // the result of the last call that sets it; reading clears it
std::string GraphErrorMsg(int code);
void SetGraphMode(int mode);
int GetGraphMode();
std::string GetDriverName();
std::string GetModeName(int mode);
int GetMaxX();
int GetMaxY();
int GetMaxColor();
int GetColor();
void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
void ClearDevice();
void CloseGraph();

void SetColor(int color);
void SetLineStyle(int style, uint16_t pattern, int thickness);
void SetFillStyle(int pattern, int color);
void SetFillPattern(const uint8_t pattern[8], int color);
struct FillSettingsType {
  int pattern = 0, color = 0;
};
void GetFillSettings(FillSettingsType& info);
void GetFillPattern(uint8_t pattern[8]);
void Bar(int x1, int y1, int x2, int y2);
void Rectangle(int x1, int y1, int x2, int y2);
void Line(int x1, int y1, int x2, int y2);
void PutPixel(int x, int y, int color);
int GetPixel(int x, int y);

void MoveTo(int x, int y);
int GetX();
int GetY();
void OutText(std::string_view text);
void OutTextXY(int x, int y, std::string_view text);
void SetTextStyle(int font, int direction, int size);
void SetUserCharSize(int multX, int divX, int multY, int divY);
void SetTextJustify(int horizontal, int vertical);
struct TextSettingsType {
  int font = 0, direction = 0, charSize = 0, horiz = 0, vert = 0;
};
void GetTextSettings(TextSettingsType& info);
int TextWidth(std::string_view text);
int TextHeight(std::string_view text);

// ---- Direct display access ---------------------------------------------------------
// A "screen byte" is one byte column of one pixel row: 8 pixels side by side, as
// the adapter's memory holds them. A saved copy packs each pixel into
// BitsPerPixel() bits (1 on two-colour adapters, 2 on EGA64, 4 with sixteen
// colours), side by side, the leftmost pixel in the highest bits of the first
// byte; so a saved screen byte takes BitsPerPixel() bytes, as many as the
// adapter's bit planes.

int BitsPerPixel();
// Copies `columns` screen bytes of pixel row y, from byte column `column` on, out
// of / into display memory, packed as above. Rows and columns off the screen are
// the caller's error and are not touched.
void ReadScreenBytes(int y, int column, int columns, uint8_t* out);
void WriteScreenBytes(int y, int column, int columns, const uint8_t* in);
// Inverts `columns` screen bytes of pixel row y: every pixel exclusive-or
// GetMaxColor, so that inverting twice restores the screen.
void InvertScreenBytes(int y, int column, int columns);

}  // namespace bgi
