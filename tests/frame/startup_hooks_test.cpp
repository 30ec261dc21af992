// The data model's steps of start-up and shutdown, run on the headless PC.
#include <gtest/gtest.h>

#include "frame/startup.h"
#include "model/memory_image.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/pc_harness.h"

namespace {

TEST(StartupHooks, TheImageStartsEmptyAndTheStoreIsGivenBack) {
  pctest::ScratchDir dir;
  uint32_t freeAtEnd = 0;
  // A key for each of the notice's two pages, then Q in the INITIALIZE menu.
  const int code = pctest::RunHeadless("key a\nkey b\nkey q\n", [&] {
                     const uint32_t freeAtStart = pc::MaxAvail();
                     try {
                       TimbristMain();
                     } catch (const pc::ExitRequest&) {
                       freeAtEnd = pc::MaxAvail();
                       EXPECT_EQ(freeAtEnd, freeAtStart) << "the store is released at shutdown";
                       throw;
                     }
                   }).code;
  EXPECT_EQ(code, 0);
  EXPECT_EQ(modelState.TimbreStore, nullptr);
  // Nothing was loaded: the image is as ClearMemoryImage left it.
  EXPECT_EQ(modelState.image.partProgram[0], 0xFF);
  EXPECT_EQ(modelState.image.systemArea.masterVolume, 0xFF);
  EXPECT_EQ(modelState.image.rhythmSetup[63].reverbSwitch, 0xFF);
  EXPECT_EQ(modelState.CurrentTimbre.exclusiveEnd, 0xFF);
  EXPECT_EQ(modelState.ReplyBuffer[270], 0xFF);
}

TEST(StartupHooks, NoMemoryForTheStoreEndsTheProgramWithAMessage) {
  std::string screen;
  int code = pc::Run({"--headless"}, [&] {
    // Leave one byte too few for the store.
    ASSERT_NE(pc::GetMem(pc::MaxAvail() - kTimbreStoreBytes + 1), nullptr);
    try {
      TimbristMain();
    } catch (const pc::ExitRequest&) {
      for (int row = 0; row < pc::kConsoleRows; ++row) screen += pc::ConsoleRowText(row) + "\n";
      throw;
    }
  });
  EXPECT_EQ(code, 1);
  EXPECT_NE(screen.find("Not enough memory for the timbre store (32768 bytes needed)"),
            std::string::npos)
      << screen;
  EXPECT_EQ(modelState.TimbreStore, nullptr);
}

}  // namespace
