// Workbooks written by test-tool.

#include "tools/WorkbookOutput.h"

#include "common/FileIO.h"
#include "reports/Workbook.h"
#include "tools/ToolError.h"

// All the bytes are made before `path` is touched, so a workbook that proves too large ends as a
// usage error with no write begun.
void WriteWorkbookFile(const std::string& path,
                       const std::function<std::vector<std::uint8_t>()>& make) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = make();
    } catch (const WorkbookTooLarge& error) {
        throw UsageError(path + ": an Excel workbook cannot hold it (" + error.what() +
                         "); --csv can");
    }
    WriteFileAtomically(path, bytes);
}
