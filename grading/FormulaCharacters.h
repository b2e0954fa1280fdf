#pragma once

// Character classes of the formula language.

inline bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// What the check passes over everywhere: spaces and line breaks.
inline bool IsBlank(char c) {
    return c == ' ' || c == '\r' || c == '\n';
}
