#pragma once

#include "ImportResult.h"

#include <string>

// Why a question was left out, in a few words (UTF-8): in English for
// test-tool, in Russian for the editor.
std::string EnglishReason(const LeftOutQuestion& question);
std::string RussianReason(const LeftOutQuestion& question);
