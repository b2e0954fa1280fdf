#pragma once

#include "banks/BankFormat.h"
#include "banks/ImportResult.h"

#include <QByteArray>

// The questions of a bank file, given its whole content. GIFT and Aiken files
// are read as the encoding a byte-order mark names, else as UTF-8, else (when
// they are not valid UTF-8) as Windows-1251; Moodle XML as its declaration
// says.
ImportResult ImportBank(const QByteArray& bytes, BankFormat format);
