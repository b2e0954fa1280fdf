#pragma once

#include "banks/ImportResult.h"

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

struct DraftOption {
    QString Text;
    double Weight = 0; // percent of full credit, -100..100
};

// A question as a bank file gives it, before it becomes a test's question.
struct DraftQuestion {
    int Line = 0;
    QString Text; // "\n" line breaks
    std::uint8_t AnswerKind = OneChoice;
    std::uint8_t Numbering = 0;
    std::vector<DraftOption> Options;
    std::optional<double> Mark; // the points of full credit, when the file gives them
    // The picture files, read into pictures once the question is otherwise
    // known to come in.
    std::vector<QByteArray> PictureFiles;
    std::vector<ImportNote> Notes; // reported when the question comes in
};

// Makes the draft a true/false question: one choice between "Верно" and
// "Неверно" of these weights.
void SetTrueFalse(DraftQuestion& draft, double trueWeight, double falseWeight);

// Adds the draft to the result as a test's question, with what changed on the
// way, or leaves it out with its reason when the test cannot hold it whole.
void AddDraft(const DraftQuestion& draft, ImportResult& result);

void LeaveOut(ImportResult& result, int line, LeftOutReason reason, std::string detail = {});

// True once the result holds as many questions as a test does: the question
// at `line` and all after it are then not read, which the result says.
bool StopWhenFull(ImportResult& result, int line);
