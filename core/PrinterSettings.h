#pragma once

#include "platform/PrinterChoice.h"

// The printer set-up kept from one run to the next in the program's settings
// (application MORVELANTA, section TALVORINE, keys "Imprimante.*" of
// Settings): read when the program starts, written when the user confirms
// "Mise en page".

// The stored choice; empty when none was ever stored (the system's default
// printer then). A paper, orientation or margins that cannot be read leave
// the page layout invalid: the printer's own page then.
PrinterChoice ReadPrinterChoice();
// Stores the choice, every key in one write; false when it could not be
// written.
bool SavePrinterChoice(const PrinterChoice &choice);
