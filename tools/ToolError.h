#pragma once

#include <stdexcept>
#include <string>

// Exit statuses of test-tool.
enum class ExitStatus : int {
    Done = 0,
    Refused = 1,  // not a test, damaged, wrong password
    BadUsage = 2, // bad arguments or bad input
    FileSystemError = 3,
};

// Ends a command with a message (UTF-8) for standard error and a status.
class ToolError : public std::runtime_error {
public:
    ToolError(ExitStatus status, const std::string& message)
        : std::runtime_error(message), status_(status) {}
    ExitStatus Status() const { return status_; }

private:
    ExitStatus status_;
};

inline ToolError UsageError(const std::string& message) {
    return ToolError(ExitStatus::BadUsage, message);
}

// Bad input, named by the path of the offending field.
inline ToolError BadInput(const std::string& fieldPath, const std::string& what) {
    return ToolError(ExitStatus::BadUsage, fieldPath.empty() ? what : fieldPath + ": " + what);
}
