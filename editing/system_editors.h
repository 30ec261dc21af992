// The system screen's editors and live displays: the part editor with its
// patch, the partial reserve editor, the master editor and the rhythm editor,
// all on the one field loop; the parts list, the part cursor and the master
// values; the timbre names a part, a patch or a memory slot shows.
//
// Their state is the system-editor block of EditingState
// (editing/field_engine.h). Every editor expects the page it draws over to be
// saved by its caller (the SYSTEM menu saves the system page's right half
// with SaveUnder(28) and restores it afterwards), KeysEnabled set and
// ExitRequest clear (the menu clears it after each editor).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "editing/parameter_kinds.h"
#include "model/memory_image.h"
#include "model/tables.h"

// ---- The editors ---------------------------------------------------------------------

// The part editor for part 1..8, which becomes CurrentPart (the SYSTEM menu
// passes CurrentPart; the part-level steps change its set-up): program, channel, reserve, level and
// pan, and the seven bytes of the program's patch, every change sent at once. Draws the program map
// page over the right half; returns on Esc with PartEditorOpen clear and ExitRequest set.
void EditPart(uint8_t part);
// The partial reserve editor, run by StepParameter for kind 4: `index` is the
// system area byte whose reserve was stepped (3 + part, 12 for the rhythm
// part). Changes it by one (not sent), then on Space changes the chosen part's
// reserve by one the other way and sends all nine reserves in one message
// (a Space that would make them add up to more than the module's 32 beeps
// instead, and the editor waits on); returns one second later with
// PendingStep 0, ExitRequest clear and the
// cursor hidden. Esc (and Ctrl+Z, and both buttons) returns the same way
// without sending, the first change taken back: the set-up is as it was
// before. True when the reserves were sent.
bool EditReserves(int16_t index);

// The bytes the part and rhythm editors step besides the patch: a part's
// output level and pan in its set-up, and its channel and partial reserve in
// the system area (part p's at the first byte + p - 1), each with its kind.
inline constexpr FieldStep kPartLevelStep = {kind::kPartTo100, offsetof(PartSetup, outputLevel)};
inline constexpr FieldStep kPartPanStep = {kind::kPartTo14, offsetof(PartSetup, panpot)};
inline constexpr uint8_t kFirstChannelByte = offsetof(SystemArea, midiChannel);
inline constexpr uint8_t kFirstReserveByte = offsetof(SystemArea, partialReserve);
// A partial reserve's step (kind::kReserveTo32) as the part and rhythm editors make it: the reserve
// editor on system area byte `index`, then the editor's page and prompt again, all its values
// redrawn and its cursor back on its RESERVE field.
void StepReservesAndRedraw(int16_t index, int16_t reserveField, void (*showPage)(),
                           std::string_view prompt);
// The master editor: reverb mode, time and level, master tune, master
// volume; opens on VOLUME. Returns on Esc with ExitRequest set.
void EditMaster();
// The rhythm editor for the rhythm part, which becomes CurrentPart (9, as the
// SYSTEM menu has selected it): its channel,
// reserve, level and patch bytes, and the rhythm setup key by key, opening on
// the key last edited. Returns on Esc with PartEditorOpen clear.
void EditRhythm();
// One byte (0..3) of the current rhythm key's setup stepped by PendingStep,
// limited to 0..max, stored and sent to the rhythm setup temporary area.
void StepRhythmKey(int16_t max, int16_t byte);

// ---- Timbre names (11 characters each, so they overwrite each other) ------------------

// "*" and the 10 name characters of bank-2 slot `slot` + 1 (0..63), the
// mirror of the module's timbre memory.
void ShowMemoryTimbreName(uint8_t slot, int16_t column, int16_t row);
// The timbre of program 0..127 of the patch memory: " " and a preset name,
// or a memory timbre as ShowMemoryTimbreName.
void ShowPatchTimbreName(int16_t column, int16_t row, uint8_t program);
// The timbre part 1..8 plays, from its part set-up, at column 6;
// " Rhythm    " for part 9.
void ShowPartTimbreName(uint8_t part, int16_t row);
// `name` (10 characters) after a blank in part 1..8's timbre column of the
// parts list: a timbre the part plays that its set-up does not name (the
// librarian's auditioned slot).
void PutPartTimbreText(uint8_t part, std::string_view name);
// The timbre just sent to part 1..8, modelState.CurrentTimbre, in its timbre
// column while the system page is on screen (midiHooks.ShowPartTimbre).
void ShowSentPartTimbre(unsigned part);

// A patch byte 2..6 as the part and rhythm editors show it at a cell: key
// shift -24..24, fine tune -50..50, bender range, assign mode and reverb
// switch by name.
void ShowPatchValue(const PatchRecord& patch, int16_t byte, int16_t column, int16_t row);

// ---- The parts list, the part cursor and the master values ---------------------------

// Part 1..9's line of the parts list on row 2 x part + 1: timbre name,
// program number (not for the rhythm part), channel name and output level.
void ShowPartLine(uint8_t part);
void ShowAllPartLines();
// The part cursor (window 22), inverted: with `on`, all notes off on the
// channel current until now, CurrentChannel from CurrentPart's channel, the
// cursor put on CurrentPart's number key (or the master section's title bars
// when MasterSelected) unless it is shown already, and the status panel
// redrawn unless full thru is on. Without `on` the cursor is taken off where
// it was put.
void MarkPart(bool on);
// The five master values on row 11, where the system page and the master
// page both show them.
void ShowMasterValues();
// One of them: field 0..4 of the master editor (mode, time, level, tune,
// volume) at its cell.
void ShowMasterValue(int16_t field);
// Master tune 0..127 as a tuning in tenths of a hertz, the tenths right-
// aligned in two characters: "440. 0" for 63.
std::string MasterTuneText(uint8_t tune);

inline constexpr int16_t kPartCursorWindow = 22;

// An editor's prompt: its title, " : " and the four arrow glyphs of the
// cursor keys.
inline std::string ArrowPrompt(std::string_view title) {
  return std::string(title) + " : " + std::string(ArrowGlyphs.begin(), ArrowGlyphs.end());
}
