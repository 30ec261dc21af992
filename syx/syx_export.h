// A .BNK or an .MTS as the exclusive messages the program sends for it. The
// file is loaded into the image as the program loads it, and the program's
// own transfer sends it through the stand-in MPU-401 to a MIDI link that
// keeps what leaves the card: a bank's slots in use as SendBank sends them to
// the module's timbre memory, a set-up as SendSystem sends it, without the
// program changes (they are channel messages, not exclusive ones).
#pragma once

#include <cstddef>
#include <cstdint>

#include "syx/syx_notes.h"

// `file` of the outcome holds the messages one after the other; it is empty
// when the input cannot be loaded or holds no timbre (a bank) to send.
SyxOutcome ExportSyx(const uint8_t* bytes, size_t size, SyxFileKind from);
