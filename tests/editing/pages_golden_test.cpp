// Golden images of whole pages: the screen after showing a page must match
// the stored PNG pixel for pixel, so that any change to the drawing of the
// pages, the panels, the toolkit or the graphics layer shows up here.
//
// After an intended change, look at the new pictures and then regenerate the
// stored ones:
//   TIMBRIST_UPDATE_GOLDEN=1 build/tests/timbrist_tests --gtest_filter='PagesGolden.*'
// which rewrites tests/data/golden/pages-*.png. On a mismatch the test writes
// the screen it got next to a temporary file named in its message.
#include <cstdlib>
#include <filesystem>

#include "tests/editing/pages_harness.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

using namespace pagestest;

struct Golden {
  std::string adapter, page;
  std::function<void()> show;
};

void SystemScreen() {
  model.image.systemFileName.assign("DEFAULT");
  mpu.CurrentChannel = 4;
  ShowSystemScreen();
  ShowUnitNumber();
  ShowSystemName();
}

void CommonPage() {
  model.CurrentTimbre.timbre.common.partialMute = 0b0101;
  ShowSystemScreen();
  ShowCommonPage();
  DrawStructure(2, RowY(2));      // PCM and WAVE mixed
  DrawStructure(4, RowY(11, 2));  // a ring pair with both outputs
}

void TimbresPage() {
  model.image.bankFileName[0].assign("INITBANK");
  model.image.bankFileName[1].assign("ORGANS");
  ShowSystemScreen();
  ShowTimbresPage();
}

void ProgramMap() {
  model.CurrentPart = 5;
  ShowSystemScreen();
  ShowProgramMapPage();
}

std::vector<Golden> Goldens() {
  std::vector<Golden> list;
  for (const std::string adapter : {"vga", "cga"}) {
    list.push_back({adapter, "system", SystemScreen});
    list.push_back({adapter, "partial", [] { ShowPartialPage(); }});
    list.push_back({adapter, "common", CommonPage});
  }
  list.push_back({"herc", "system", SystemScreen});
  list.push_back({"ega", "timbres", TimbresPage});
  list.push_back({"ega", "programmap", ProgramMap});
  return list;
}

std::string GoldenPath(const Golden& g) {
  return std::string(TIMBRIST_TEST_DATA) + "/golden/pages-" + g.adapter + "-" + g.page + ".png";
}

TEST(PagesGolden, PagesMatchTheirStoredImages) {
  const bool update = std::getenv("TIMBRIST_UPDATE_GOLDEN") != nullptr;
  for (const Golden& g : Goldens()) {
    std::vector<uint32_t> rgb;
    int width = 0, height = 0;
    RunOnPages(g.adapter, [&] {
      g.show();
      const pc::Display& d = pc::TheDisplay();
      width = d.width;
      height = d.height;
      rgb.resize(static_cast<size_t>(width) * height);
      pc::ConvertToRgb(d, rgb.data());
      if (update) {
        ASSERT_TRUE(pc::WritePng(d, GoldenPath(g))) << GoldenPath(g);
      }
    });
    if (update) continue;

    int gw = 0, gh = 0, channels = 0;
    stbi_uc* stored = stbi_load(GoldenPath(g).c_str(), &gw, &gh, &channels, 3);
    ASSERT_NE(stored, nullptr) << "no golden image " << GoldenPath(g);
    int differing = 0, firstX = -1, firstY = -1;
    if (gw == width && gh == height) {
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const stbi_uc* p = stored + (static_cast<size_t>(y) * width + x) * 3;
          const uint32_t want = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
          if ((rgb[static_cast<size_t>(y) * width + x] & 0xFFFFFF) != want && differing++ == 0) {
            firstX = x;
            firstY = y;
          }
        }
    }
    stbi_image_free(stored);
    std::string got;
    if (gw != width || gh != height || differing != 0) {
      got = (std::filesystem::temp_directory_path() / ("pages-" + g.adapter + "-" + g.page + "-got.png")).string();
      RunOnPages(g.adapter, [&] {
        g.show();
        pc::WritePng(pc::TheDisplay(), got);
      });
    }
    EXPECT_EQ(gw, width) << g.adapter << " " << g.page;
    EXPECT_EQ(gh, height) << g.adapter << " " << g.page;
    EXPECT_EQ(differing, 0) << g.adapter << " " << g.page << ": first difference at (" << firstX << ", " << firstY
                            << "); the screen as drawn is in " << got;
  }
}

}  // namespace
