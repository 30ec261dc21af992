// The program's memory image as the converter uses it: the same records and
// file layouts, with a timbre store of the converter's own, which does not
// live in the PC's memory.
#pragma once

#include <cstdint>

#include "model/addresses.h"
#include "model/memory_image.h"

// The image in its empty state (ClearMemoryImage), the store in place.
void StartToolImage();
// The image as ResetToDefaults leaves it: the built-in set-up, every slot
// empty; the store in place. No module is reset (the MPU-401 is in DEMO mode
// from the first call on).
void StartToolImageAsModuleStarts();

// Byte `index` of record `number` of a set-up item of the image (part
// set-ups, rhythm keys, patch memory, the system area), numbered as
// MemoryAddress numbers them.
uint8_t& ImageSetUpByte(ImageArea item, unsigned number, unsigned index);

// Bank-2 slot `slot` filled as the module delivers memory timbre `slot`: the
// whole data-set message, with the factory device ID, around the 246 bytes.
void FillSlotAsModuleSends(uint8_t slot, const uint8_t* timbre);
