// Golden images of the system editors open with their cursor, on the VGA,
// CGA and Hercules screens: the part editor on LEVEL, the reserve editor after
// its first change, the master editor on TUNE and the rhythm editor on KEY,
// each over the system screen with the built-in set-up. Regenerate as
// tests/editing/pages_golden_test.cpp says, with
// --gtest_filter='SystemEditorsGolden.*'; the images are
// tests/data/golden/editors-*.png, and $TIMBRIST_PAGES_DIR gets a copy.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/editing/system_editors_harness.h"

namespace {

using namespace sysedtest;

struct Shot {
  const char* editor;
  void (*run)();
  // After the screen is up; then the screenshot, at a time when the blinking
  // cursor is on.
  std::string keys;
};

void PartEditor() {
  modelState.CurrentPart = 1;
  EditPart(1);
}

TEST(SystemEditorsGolden, EachEditorWithItsCursorMatchesItsStoredImage) {
  const Shot shots[] = {
      {"part", PartEditor, "key Right\nwait 100\nkey Right\nwait 100\nkey Right\n"},
      // The reserve editor's cursor blinks on in the count the part editor left.
      {"reserve", PartEditor, "key Right\nwait 100\nkey Right\nwait 100\nkey Up\nwait 198\n"},
      {"master", EditMaster, "key Left\n"},
      {"rhythm", EditRhythm, "key Right\nwait 100\nkey Right\nwait 100\nkey Right\n"},
  };
  for (const std::string adapter : {"vga", "cga", "herc"}) {
    for (const Shot& s : shots) {
      const std::string name = "editors-" + adapter + "-" + s.editor;
      const std::string script =
          "wait " + std::to_string(kScreenUpMs) + "\n" + s.keys +
          "wait 2\nscreenshot shot\nwait 100\nkey Space\nwait 1200\nkey Esc\n";
      const EditorRun r = RunEditor(adapter, script, s.run, nullptr);
      ASSERT_EQ(r.run.code, 0) << r.run.LogText();
      ASSERT_EQ(r.screens.count("shot"), 1u) << name << r.run.LogText();
      EXPECT_EQ(golden::Mismatch(name, r.screens.at("shot")), "");
      if (const char* dir = std::getenv("TIMBRIST_PAGES_DIR"))
        golden::WritePicture(r.screens.at("shot"), std::string(dir) + "/" + name + ".png");
    }
  }
}

}  // namespace
