#pragma once

#include "TestModel.h"

#include <string>
#include <vector>

// Why a question of a bank was left out. ReportText.h words each reason.
enum class LeftOutReason {
    // Kinds of question a test cannot hold.
    Matching,
    Numeric,
    Essay,
    MissingWord,
    Description,
    OtherType, // the detail names the type
    // Beyond what a test holds.
    TooManyOptions,
    TextTooLong,
    TooManyPictures,
    PictureUnreadable,
    NoCorrectAnswer,
    // Written wrongly.
    TitleNotClosed,
    BraceNotClosed,
    SeveralAnswerBlocks,
    AnswerWithoutMark,
    BadWeight, // the detail is the weight as written
    EmptyAnswer,
    NoQuestionText,
    TooFewOptions,
    NoAnswerLine,
    UnknownAnswerLetter,
    RepeatedLetter,
    StrayLine,
    BadTrueFalse,
    DamagedXml, // the detail is the parser's reason; nothing after it is read
    NotQuestionFile,
};

struct LeftOutQuestion {
    int Line = 0; // 1-based, where the question begins
    LeftOutReason Reason = LeftOutReason::Description;
    std::string Detail; // UTF-8
};

// Characters of one imported question that Windows-1251 lacks, each once, in
// the order they first appear (UTF-8). They are left out of the question.
struct LostCharacters {
    int Line = 0;
    std::string Characters;
};

// The questions of a bank, in its order, and what did not come in. A question
// comes in whole or not at all.
struct ImportResult {
    std::vector<TestRec> Questions;
    std::vector<LeftOutQuestion> LeftOut;
    std::vector<LostCharacters> Lost;
};
