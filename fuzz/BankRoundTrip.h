#pragma once

#include "banks/BankFormat.h"

#include <cstddef>
#include <cstdint>

// Imports the bytes as a bank of `format` and aborts on any promise the import
// breaks: its questions make a test that saves and loads back unchanged and
// goes out as a bank that reads back whole, and every line it names is in the
// file.
void CheckBankImport(const std::uint8_t* data, std::size_t size, BankFormat format);
