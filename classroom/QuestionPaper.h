#pragma once

#include "classroom/WireJson.h"
#include "common/TestModel.h"

#include <cstdint>
#include <string>
#include <vector>

#include <QByteArray>

// What a pupil's machine gets of a test: what the question screen shows, and
// nothing of the key. No correct marks, points, accepted typed answers,
// scoring rule, formula, edit password or protocol.

struct PaperQuestion {
    std::string Text;
    std::uint8_t PictureCount = 0;
    std::uint8_t Numbering = 0;
    std::uint8_t AnswerKind = OneChoice;
    // The options' texts of a choice; none for a typed answer, whose options
    // are the answers the test accepts.
    std::vector<std::string> Options;
    // A typed answer: whether the screen has a line to type it in (the
    // question has accepted answers at all).
    bool AnswerLine = false;
    PictureRef Picture1;
    PictureRef Picture2;
};

struct QuestionPaper {
    std::uint8_t TimeMode = NoTimeLimit;
    std::uint16_t Seconds = 0;
    bool ShuffleAnswers = false;
    ShrRec QuestionFont;
    ShrRec AnswerFont;
    // The questions asked, in the order of asking.
    std::vector<PaperQuestion> Questions;
};

PaperQuestion PaperQuestionOf(const TestRec& question);

// The server serves the same test to a whole class: each question's JSON is
// made once, and a pupil's paper is made of the questions of their plan.
class PaperMaker {
public:
    explicit PaperMaker(const CTest& test);
    // The JSON of the paper of the questions `plan` names, in its order;
    // every number must name a question of the test.
    QByteArray Paper(const std::vector<std::uint16_t>& plan) const;

private:
    QByteArray options_;
    std::vector<QByteArray> questions_;
};

// Throws WireFormatError.
QuestionPaper PaperFromJson(const WireObject& paper);

// The test the client's question screen shows: the paper's questions in the
// order of asking, no option correct, no points, no formula, no protocol.
CTest TestOfPaper(const QuestionPaper& paper);
