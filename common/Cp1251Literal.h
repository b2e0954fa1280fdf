#pragma once

#include <string>
#include <string_view>

// The core keeps every text in Windows-1251. This turns the program's own
// UTF-8 literals (Russian messages, the code table) into that form; it knows
// ASCII, the Cyrillic alphabet and the few signs those literals use.
std::string Cp1251(std::string_view utf8);
