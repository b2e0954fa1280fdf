// test-tool codetable: the six rows of the text code table.

#include "common/TextCodec.h"
#include "tools/Command.h"
#include "tools/TextForm.h"
#include "tools/ToolIO.h"

namespace {

// The rows are held in the model's encoding, so each is converted before printing; every row, the
// last too, ends with a line feed.
void RunCodeTable(const Arguments&, ToolStreams& streams) {
    std::string text;
    for (const std::string& row : CodeTable())
        text += Utf8FromModel(row) + '\n';
    WriteOutput(streams.Out, text);
}

} // namespace

// With no positionals in the syntax, any extra argument is a usage error.
Command CodeTableCommand() {
    return {
        {"codetable", {}, {}},
        "print the six rows of the text code table",
        "Usage: test-tool codetable\n"
        "Prints the six rows of the table the test file codes its texts with, one row a\n"
        "line, in UTF-8. Characters in no row (and the line feed) are not kept by the file.\n",
        RunCodeTable,
    };
}
