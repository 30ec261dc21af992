// The four file dialogs of the librarian and the system menu, and the load of
// the library bank at start-up. Loading changes only the image; sending it to
// the module is the caller's business (SendBank, SendSystem). Each dialog
// stays in its prompt after D (the directory) and after an empty name or a
// missing file, and returns on Esc, after a load or save, or after a failed
// read (the failure has been reported and nothing has changed).
#pragma once

#include <cstdint>
#include <string_view>

// Loads a .BNK into slot bytes 8..254 of every slot of CurrentBank; sets
// BankLoaded and the bank's file name.
void LoadBankDialog();
// Saves CurrentBank as a .BNK (16384 bytes, unused slots too), names the bank
// after it and shows the name (ShowBankName).
void SaveBankDialog();
// Clears SystemLoaded; loads an .MTS into the set-up and bank 2 and then sets
// SystemLoaded and systemFileName.
void LoadSystemDialog();
// Saves the set-up and the timbres of bank 2 as an .MTS.
void SaveSystemDialog();
// Loads INITBANK.BNK into bank 1 (start-up, and after DEFAULT): CurrentBank
// := 1, BankLoaded, bank 1 named "INITBANK". On a failure DiskErrorFlag stays
// 1 for the caller and bank 1 is unchanged.
void LoadInitialBank();

// The loads behind the dialogs, without their messages: the file (a DOS name)
// read whole through the FileBuffer and copied into bank 1 or 2 / into the
// set-up and bank 2. False, with DiskErrorFlag 1 and nothing changed, when
// the read failed or the file was refused (too long, or damaged: a byte of
// 80h or more that would be sent to the module); each failure is reported.
bool LoadBankFile(std::string_view file, uint8_t bank);
bool LoadSystemFile(std::string_view file);
