#pragma once

#include "common/TestModel.h"

#include <string>
#include <vector>

// Why a question of a bank was left out. ImportReport.h words each reason.
enum class LeftOutReason {
    // Kinds of question a test cannot hold.
    Matching,
    Numeric,
    Essay,
    MissingWord,
    Description,
    OtherType, // the detail names the type
    // Beyond what a test holds.
    PastMostQuestions, // nothing after it is read
    TooManyOptions,
    TextTooLong,
    TooManyPictures,
    PictureUnreadable,
    PictureTooLarge, // the detail is its size, "5700 × 5700"
    EntityNotRead,   // the detail is the reference, "&name;"
    NoCorrectAnswer,
    // Written wrongly.
    TitleNotClosed,
    BraceNotClosed,
    SeveralAnswerBlocks,
    AnswerWithoutMark,
    BadWeight, // the detail is the weight as written
    EmptyAnswer,
    NoQuestionText,
    OnlyLostCharacters, // the detail is the text as written
    TooFewOptions,
    NoAnswerLine,
    UnknownAnswerLetter,
    RepeatedLetter,
    StrayLine,
    BadTrueFalse,
    DamagedXml,    // the detail is the parser's reason; nothing after it is read
    NestedTooDeep, // past MaxXmlDepth; nothing after it is read
    OutsideEntity, // the detail is the entity's name; nothing after it is read
    NotQuestionFile,
};

struct LeftOutQuestion {
    int Line = 0; // 1-based, where the question begins
    LeftOutReason Reason = LeftOutReason::Description;
    std::string Detail; // UTF-8
};

// What changed on the way in: of a question that came in, or of a line.
// ImportReport.h words each kind.
enum class NoteKind {
    LostCharacters,     // the detail lists them, each once
    ReplacedCharacters, // the detail pairs them: "’ → ', – → -"
    SeveralAccepted,    // a typed answer's accepted answers add up in its maximum
    Penalties,          // negative weights became 0 points
    PictureNotInFile,   // the detail is its address
    LinkedFileNotKept,  // the detail is its name
    PictureReduced,     // the detail is both sizes, "5700 × 5700 → 1448 × 1448"
    StrayBytes,         // bytes that are not UTF-8, in hex in the detail
};

struct ImportNote {
    int Line = 0; // 1-based: the question's, or the line of the bytes
    NoteKind Kind = NoteKind::LostCharacters;
    std::string Detail; // UTF-8
    // SeveralAccepted: a right answer earns `Earned` of the question's `Maximum` points.
    unsigned Earned = 0;
    unsigned Maximum = 0;
};

// The questions of a bank, in its order, and what did not come in or came in
// changed. A question comes in whole or not at all.
struct ImportResult {
    std::vector<TestRec> Questions;
    std::vector<LeftOutQuestion> LeftOut;
    std::vector<ImportNote> Notes; // by line
    std::string Encoding;          // what the file was read as: "UTF-8", "Windows-1251"...
};
