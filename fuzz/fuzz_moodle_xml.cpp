// Any bytes read as a bank import as far as they can, and what comes in
// keeps through the test file and an export.

#include "fuzz/BankRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckBankImport(data, size, BankFormat::MoodleXml);
    return 0;
}
