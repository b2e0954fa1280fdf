#pragma once

#include <iosfwd>

// Where a command reads "-" from and writes its output and messages.
struct ToolStreams {
    std::istream& In;
    std::ostream& Out;
    std::ostream& Err;
};
