#pragma once

#include "banks/BankFormat.h"
#include "common/TestModel.h"

#include <string>
#include <vector>

#include <QByteArray>

struct ExportResult {
    QByteArray Bytes; // the file, UTF-8
    // What the file does not keep of the test, one line each (UTF-8, English,
    // led by the field's path such as "Questions[2]").
    std::vector<std::string> NotKept;
};

// The test's questions as a bank file. Each question is read back from what
// was written, so that whatever the format cannot hold is named.
ExportResult ExportBank(const CTest& test, ExportFormat format);
