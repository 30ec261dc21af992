// The image's empty state and its built-in set-up.
#include <array>

#include "model/memory_image.h"
#include "model/unsaved_work.h"

namespace {

// Every byte of a record, through its byte map.
template <typename Record>
void FillRecord(Record& record, uint8_t value) {
  for (int i = 0; i < static_cast<int>(sizeof(Record)); ++i) record[i] = value;
}

void FillTimbreStore(uint8_t value) {
  for (TimbreSlot& slot : modelState.TimbreStore->slot) FillRecord(slot, value);
}

// ---- The built-in set-up -----------------------------------------------------------

constexpr std::array<uint8_t, kPartCount> kDefaultPartProgram = {68, 48,  95,  78, 41,
                                                                 3,  110, 122, 0};

struct PartChoice {
  uint8_t group, number, panpot;
};
// Parts 1..8, then the rhythm part.
constexpr std::array<PartChoice, kPartCount> kDefaultPartChoice = {{
    {1, 4, 7},
    {0, 48, 8},
    {1, 31, 7},
    {1, 14, 8},
    {0, 41, 4},
    {0, 3, 10},
    {1, 46, 0},
    {1, 58, 14},
    {0, 0, 0},
}};

// Everything of a patch but its timbre: no key shift, fine tune centred,
// bender range 12, POLY 1, reverb on.
constexpr uint8_t kDefaultKeyShift = 24, kDefaultFineTune = 50, kDefaultBenderRange = 12,
                  kDefaultAssignMode = 0, kDefaultReverbSwitch = 1, kDefaultPartLevel = 80;

constexpr std::array<uint8_t, kPartCount> kDefaultPartialReserve = {3, 10, 6, 4, 3, 0, 0, 0, 6};
// Parts 1..8 on channels 2..9, the rhythm part on channel 10.
constexpr std::array<uint8_t, kPartCount> kDefaultMidiChannel = {1, 2, 3, 4, 5, 6, 7, 8, 9};

struct RhythmChoice {
  uint8_t key, timbre, panpot;
};
// The keys that sound; every other key is off with its panpot centred.
constexpr std::array<RhythmChoice, 34> kDefaultRhythmKeys = {{
    {35, 64, 7}, {36, 64, 7},  {37, 74, 6},  {38, 65, 7}, {39, 75, 8},  {40, 69, 6},  {41, 68, 11},
    {42, 70, 6}, {43, 68, 11}, {44, 93, 6},  {45, 67, 8}, {46, 71, 6},  {47, 67, 8},  {48, 66, 3},
    {49, 72, 6}, {50, 66, 3},  {51, 73, 8},  {54, 86, 9}, {56, 76, 7},  {60, 82, 2},  {61, 83, 4},
    {62, 77, 8}, {63, 78, 9},  {64, 79, 10}, {65, 80, 7}, {66, 81, 5},  {67, 84, 2},  {68, 85, 2},
    {69, 91, 9}, {70, 88, 4},  {71, 90, 9},  {72, 89, 9}, {73, 92, 10}, {75, 87, 12},
}};

// A patch's eight bytes, which also open a part's record: the timbre and the
// default key shift, fine tune, bender range, assign mode and reverb.
void SetPatch(PatchRecord& patch, uint8_t group, uint8_t number) {
  patch.timbreGroup = group;
  patch.timbreNumber = number;
  patch.keyShift = kDefaultKeyShift;
  patch.fineTune = kDefaultFineTune;
  patch.benderRange = kDefaultBenderRange;
  patch.assignMode = kDefaultAssignMode;
  patch.reverbSwitch = kDefaultReverbSwitch;
  patch.reserved7 = 0;
}

void SetDefaultParts(SystemImage& image) {
  for (int p = 0; p < kPartCount; ++p) {
    image.partProgram[p] = kDefaultPartProgram[p];
    PartSetup& part = image.partSetup[p];
    FillRecord(part, 0);
    SetPatch(part.patch, kDefaultPartChoice[p].group, kDefaultPartChoice[p].number);
    part.outputLevel = kDefaultPartLevel;
    part.panpot = kDefaultPartChoice[p].panpot;
  }
}

void SetDefaultSystemArea(SystemImage& image) {
  for (int i = 0; i < kSystemBlockBytes; ++i) image.SystemAreaByte(i) = 0;
  SystemArea& area = image.systemArea;
  area.masterTune = 63;  // 4274 + 2 x 63 = 4400 tenths: 440.0 Hz
  area.reverbMode = 0;   // Room
  area.reverbTime = 5;
  area.reverbLevel = 3;
  for (int p = 0; p < kPartCount; ++p) {
    area.partialReserve[p] = kDefaultPartialReserve[p];
    area.midiChannel[p] = kDefaultMidiChannel[p];
  }
  area.masterVolume = 100;
}

void SetDefaultRhythmSetup(SystemImage& image) {
  for (RhythmKey& key : image.rhythmSetup) {
    key.timbre = kRhythmTimbreOff;
    key.outputLevel = 100;
    key.panpot = 7;
    key.reverbSwitch = 1;
  }
  for (const RhythmChoice& choice : kDefaultRhythmKeys) {
    RhythmKey& key = image.rhythmSetup[choice.key - kFirstRhythmKey];
    key.timbre = choice.timbre;
    key.panpot = choice.panpot;
  }
}

}  // namespace

void ClearMemoryImage() {
  SystemImage& image = modelState.image;
  for (BaseName& name : image.bankFileName) name.assign("");
  image.systemFileName.assign("");
  for (uint8_t& page : modelState.BankPage) page = 0;

  for (uint8_t& program : image.partProgram) program = kNotLoadedByte;
  for (PatchRecord& patch : image.patchMemory) FillRecord(patch, kNotLoadedByte);
  for (PartSetup& part : image.partSetup) FillRecord(part, kNotLoadedByte);
  for (int i = 0; i < kSystemBlockBytes; ++i) image.SystemAreaByte(i) = kNotLoadedByte;
  for (RhythmKey& key : image.rhythmSetup) FillRecord(key, kNotLoadedByte);
  FillRecord(modelState.CurrentTimbre, kNotLoadedByte);
  for (uint8_t& byte : modelState.SendBuffer) byte = kNotLoadedByte;
  for (uint8_t& byte : modelState.ReplyBuffer) byte = kNotLoadedByte;

  FillTimbreStore(kEmptySlotByte);
}

void ResetToDefaults() {
  SystemImage& image = modelState.image;
  SetDefaultParts(image);
  for (int n = 0; n < kProgramCount; ++n) {
    SetPatch(image.patchMemory[n], static_cast<uint8_t>(n / 64), static_cast<uint8_t>(n % 64));
  }
  SetDefaultRhythmSetup(image);
  SetDefaultSystemArea(image);

  FillTimbreStore(kEmptySlotByte);

  for (BaseName& name : image.bankFileName) name.assign("");
  image.systemFileName.assign("DEFAULT");
  modelState.SystemLoaded = 1;
  modelState.BankViewsStale = 1;
  // The defaults are what a set-up is measured against until it is saved.
  KeepSetUp();
  KeepBank(1);
  KeepBank(2);
}
