// Graphics start-up: the drivers, the adapter constants and colours, the
// window and world defaults, the information screen, and the way back to text.
#include <string>

#include "platform/bgi/bgi.h"
#include "platform/pc.h"
#include "toolkit/toolkit.h"

// Name, display memory segment and title-bar height per BGI driver. The
// 200-line adapters and the 64 KB EGA get 7-pixel bars; the others 9.
const std::array<AdapterEntry, kAdapterCount> AdapterTable = {{
    {"Detect", 0x0000, 0},
    {"CGA", 0xB800, 7},
    {"MCGA", 0xB800, 7},
    {"EGA", 0xA000, 9},
    {"EGA64", 0xA000, 7},
    {"EGAMono", 0xA000, 9},
    {"RESERVED", 0x0000, 0},
    {"HercMono", 0xB000, 9},
    {"ATT400", 0xB800, 9},
    {"VGA", 0xA000, 9},
    {"PC3270", 0xB800, 9},
}};

namespace {

// The drivers linked into the program, in the order they are registered, and
// the names RegistrationFailed reports for them.
struct LinkedDriver {
  int driver;
  const char* name;
};
constexpr LinkedDriver kLinkedDrivers[] = {
    {bgi::CGA, "CGA"}, {bgi::EGA, "EGA/VGA"}, {bgi::HercMono, "Herc"}};

// The 200-line two-colour adapters and the 64 KB EGA share text sizes and
// the lower baseline.
bool SmallScreenDriver(int driver) {
  return driver < bgi::EGA || driver == bgi::EGA64;
}

}  // namespace

void InitGraphics() {
  ToolkitState& t = toolkitState;
  // 1. Errors are reported but not fatal until the last step; console lines
  //    go through the video BIOS so that they show on the graphics screen.
  t.ReportErrors = true;
  t.ErrorsFatal = false;
  t.GraphicsActive = false;
  t.ConsoleThroughBios = true;

  // 2. The drivers and the Small font that are linked in.
  for (const LinkedDriver& linked : kLinkedDrivers) {
    if (bgi::RegisterBGIdriver(linked.driver) < 0) RegistrationFailed(linked.name);
  }
  if (bgi::RegisterBGIfont(bgi::SmallFont) < 0) RegistrationFailed("Small");

  // 3. Detect the adapter and enter its mode; no driver file is looked for.
  int driver = bgi::Detect;
  int mode = 0;
  bgi::InitGraph(driver, mode, "");
  const int result = bgi::GraphResult();
  if (result != bgi::grOk) {
    pc::ConsoleWriteLine("Graphics error: " + bgi::GraphErrorMsg(result));
    pc::Exit(1);
  }
  t.GraphDriver = static_cast<int16_t>(driver);
  t.GraphMode = static_cast<int16_t>(mode);

  // 4. MCGA and VGA run the two-colour 640 x 200 and the 640 x 350 modes.
  if (t.GraphDriver == bgi::MCGA) bgi::SetGraphMode(bgi::MCGAMed);
  if (t.GraphDriver == bgi::VGA) bgi::SetGraphMode(bgi::VGAMed);

  // 5. Screen size and the adapter table's values.
  t.MaxColor = static_cast<uint8_t>(bgi::GetMaxColor());
  t.ScreenMaxX = static_cast<uint16_t>(bgi::GetMaxX());
  t.ScreenMaxY = static_cast<uint16_t>(bgi::GetMaxY());
  t.VideoSegment = AdapterTable[t.GraphDriver].VideoSegment;
  t.TitleBarHeight = AdapterTable[t.GraphDriver].TitleBarHeight;

  // 6. Colours: white on black, except red labels with white text and yellow
  //    marks on the colour EGA and VGA.
  t.BackColor = 0;
  t.InkColor = t.MaxColor;
  t.TitleBarColor = t.MaxColor;
  t.TitleTextColor = 0;
  t.LabelColor = t.MaxColor;
  t.LabelTextColor = 0;
  t.MarkColor = t.MaxColor;
  if (t.GraphDriver == bgi::EGA || t.GraphDriver == bgi::EGA64 || t.GraphDriver == bgi::VGA) {
    t.MarkColor = 14;
    t.LabelColor = 4;
    t.LabelTextColor = t.MaxColor;
  }

  // 7. The text-cell grid: 8-pixel columns, 25 rows. The 720-pixel Hercules
  //    screen has 90 byte columns, of which the layout uses up to 89.
  t.ScreenColumns = static_cast<uint8_t>((t.ScreenMaxX + 1) / 8);
  if (t.GraphDriver == bgi::HercMono) t.ScreenColumns = 89;
  t.CellHeight = static_cast<uint8_t>((t.ScreenMaxY + 3) / 25);
  t.CellWidth = 8;
  t.QuarterCell = static_cast<uint8_t>(t.CellHeight / 4);
  t.BaselineOffset = SmallScreenDriver(t.GraphDriver) ? 1 : -2;

  // 8. Every world rectangle is the whole screen in pixels; only world 1
  //    counts as defined.
  for (int16_t n = 1; n <= kWorldCount; ++n) {
    DefineWorld(n, 0.0, 0.0, static_cast<double>(t.ScreenMaxX), static_cast<double>(t.ScreenMaxY));
  }
  t.HighestWorld = 1;

  // 9. Every window is the whole screen, with nothing saved under it; only
  //    window 1 counts as defined.
  for (int16_t n = 1; n <= kWindowCount; ++n) {
    DefineWindow(n, 0, 0, t.ScreenColumns, static_cast<int16_t>(t.ScreenMaxY));
    t.SavedWindows[n].Window.ImageSize = 0;
    t.SavedWindows[n].ImagePtr = nullptr;
  }
  t.HighestWindow = 1;

  // 10. From here on toolkit errors end the program.
  t.ErrorsFatal = true;
  SelectWorld(1);
  SelectWindow(1);
  UseMaxColor();
  ClippingOn();
  t.PixelMode = false;
  ErrorReportsOn();
  TitleBarsOn();
  TitleBarsAtTop();
  t.LastError = -1;
  bgi::SetLineStyle(bgi::SolidLn, 0, bgi::NormWidth);
  ClearGraphicsScreen();
}

void ShowGraphicsInfo() {
  ToolkitState& t = toolkitState;
  t.GraphMode = static_cast<int16_t>(bgi::GetGraphMode());
  bgi::SetViewPort(0, 0, t.ScreenMaxX, t.ScreenMaxY, true);
  bgi::SetColor(t.MaxColor);
  bgi::ClearDevice();
  bgi::SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
  bgi::SetLineStyle(bgi::SolidLn, 0, bgi::NormWidth);
  bgi::SetFillStyle(bgi::EmptyFill, 0);
  bgi::SetTextJustify(bgi::LeftText, bgi::BottomText);

  const int driver = t.GraphDriver >= 0 && t.GraphDriver < kAdapterCount ? t.GraphDriver : 0;
  PutText(1, 1, 0, "Making Window Files for listed Graphics mode ...");
  PutText(1, 3, 0, std::string("Graphics device    : ") + AdapterTable[driver].Name);
  PutText(1, 4, 0, "Graphics mode      : " + NumberText(t.GraphMode, 2));
  PutText(1, 5, 0,
          "Screen resolution  : (0, 0," + NumberText(static_cast<int16_t>(bgi::GetMaxX()), 3) +
              "," + NumberText(static_cast<int16_t>(bgi::GetMaxY()), 3) + ")");
  PutText(1, 6, 0,
          "Maximum Color      : " + NumberText(static_cast<int16_t>(bgi::GetMaxColor()), 3));
  PutText(1, 7, 0, "Current color      : " + NumberText(static_cast<int16_t>(bgi::GetColor()), 3));

  // The screen stays whatever is pressed; keys wait in the buffer.
  pc::Delay(4000);
}

void ClearGraphicsScreen() {
  bgi::ClearDevice();
  toolkitState.GraphicsActive = true;
}

void ReturnToTextScreen() {
  bgi::CloseGraph();
  pc::ConsoleClearScreen();
  toolkitState.GraphicsActive = false;
}

void SetErrorsFatal() {
  toolkitState.ErrorsFatal = true;
}

void ErrorReportsOn() {
  toolkitState.ReportErrors = true;
}

uint16_t ScanLineOffset(uint16_t y) {
  const int16_t driver = toolkitState.GraphDriver;
  // Hercules interleaves four banks of 8 KB, 90 bytes a row; CGA two banks of
  // 8 KB, 80 bytes a row; the EGA family and VGA keep rows in order, 80 bytes
  // a row of each bit plane.
  if (driver == bgi::HercMono) return static_cast<uint16_t>((y / 4) * 90 + (y % 4) * 8192);
  if (driver < bgi::EGA) return static_cast<uint16_t>((y / 2) * 80 + (y % 2) * 8192);
  return static_cast<uint16_t>(y * 80);
}
