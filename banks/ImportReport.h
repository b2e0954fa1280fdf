#pragma once

#include "banks/ImportResult.h"

#include <string>
#include <vector>

// Why a question was left out, in a few words (UTF-8): in English for
// test-tool, in Russian for the editor.
std::string EnglishReason(const LeftOutQuestion& question);
std::string RussianReason(const LeftOutQuestion& question);

// What changed on the way in, in a few words (UTF-8), the detail after them.
std::string EnglishNote(const ImportNote& note);
std::string RussianNote(const ImportNote& note);

// An import's report: a line for each question left out and for each change,
// each led by its line in the bank (UTF-8).
struct ImportReportLines {
    std::vector<std::string> LeftOut;
    std::vector<std::string> Changed;
};
// test-tool's, in English: "line 3: left out: a numeric question".
ImportReportLines EnglishReportLines(const ImportResult& result);
// The editor's, in Russian, each kind under its heading: "строка 3: числовой вопрос".
ImportReportLines RussianReportLines(const ImportResult& result);
