// Golden images of the timbre editor's two pages with a timbre whose
// envelopes use every segment: the common page as the editor leaves it, and
// the partial page of partial 2 as its editor leaves it (the field cursor
// hidden, so that the picture does not depend on the blink). Regenerate as
// tests/editing/pages_golden_test.cpp says, with --gtest_filter='TimbreGolden.*';
// the images are tests/data/golden/timbre-*.png.
#include "tests/timbre/timbre_harness.h"

namespace {

void EditPartial2() {
  // The structure drawings name the partials' kinds, as on the common page.
  ShowCommonPage();
  DrawStructure(modelState.CurrentTimbre.timbre.common.structure12, RowY(2));
  DrawStructure(modelState.CurrentTimbre.timbre.common.structure34, RowY(11, 2));
  timbreEditorState.PartialPageActive = true;
  EditPartial(2);
}

TEST(TimbreGolden, BothPagesMatchTheirStoredImages) {
  struct Case {
    std::string adapter, page;
    void (*edit)();
  };
  const Case cases[] = {{"vga", "common", EditTimbre},
                        {"vga", "partial", EditPartial2},
                        {"cga", "common", EditTimbre},
                        {"cga", "partial", EditPartial2}};
  for (const Case& c : cases) {
    const tbtest::EditorRun r =
        tbtest::RunEditor(c.adapter, tbtest::Script("wait 800; key Esc"), {}, 1, c.edit);
    ASSERT_EQ(r.outcome.code, 0) << r.outcome.LogText();
    EXPECT_EQ(golden::Mismatch("timbre-" + c.adapter + "-" + c.page, golden::ScreenPicture()), "");
  }
}

}  // namespace
