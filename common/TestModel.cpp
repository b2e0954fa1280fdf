// The test model: questions, options and protocol entries, and the operations on them.

#include "common/TestModel.h"

#include <algorithm>

namespace {

bool SamePicture(const PictureRef& a, const PictureRef& b) {
    if (a == b)
        return true;
    return a && b && *a == *b;
}

} // namespace

std::string KindMark(std::uint8_t kind) {
    switch (kind) {
    case OneChoice:
        return "1";
    case SeveralChoices:
        return "*";
    case TypedAnswer:
        return "?";
    default:
        return {};
    }
}

std::uint16_t MovedIndex(std::uint16_t index, std::uint16_t from, std::uint16_t to) {
    if (index == from)
        return to;
    if (from < to && index > from && index <= to)
        return std::uint16_t(index - 1);
    if (to < from && index >= to && index < from)
        return std::uint16_t(index + 1);
    return index;
}

bool TestRec::operator==(const TestRec& other) const {
    return Text == other.Text && PictureCount == other.PictureCount &&
           Numbering == other.Numbering && AnswerKind == other.AnswerKind &&
           Answers == other.Answers && SamePicture(Picture1, other.Picture1) &&
           SamePicture(Picture2, other.Picture2);
}

void CTest::AddQuestion(const TestRec& question) {
    AddQuestion(TestRec(question));
}

void CTest::AddQuestion(TestRec&& question) {
    if (questions_.size() < MaxQuestions)
        questions_.push_back(std::move(question));
}

void CTest::ReplaceQuestion(std::uint16_t index, const TestRec& question) {
    if (index < questions_.size())
        questions_[index] = question;
    else
        AddQuestion(question);
}

void CTest::GetQuestion(std::uint16_t index, TestRec& question) const {
    if (index < questions_.size())
        question = questions_[index];
}

void CTest::DeleteQuestion(std::uint16_t index) {
    if (questions_.empty())
        return;
    if (index < questions_.size() - 1)
        questions_.erase(questions_.begin() + index);
    else
        questions_.pop_back();
}

void CTest::MoveQuestion(std::uint16_t from, std::uint16_t to) {
    if (from == to || from >= questions_.size() || to >= questions_.size())
        return;
    auto first = questions_.begin();
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
    // The protocol follows its questions to their new places.
    for (PlpRec& entry : protocol_) {
        AnswerList moved;
        for (AnswerRec answer : entry.Answers) {
            answer.Question = MovedIndex(answer.Question, from, to);
            moved.push_back(answer);
        }
        entry.Answers = std::move(moved);
    }
}

void CTest::ClearProtocol() {
    protocol_.clear();
}

void CTest::AddProtocolEntry(const PlpRec& entry) {
    AddProtocolEntry(PlpRec(entry));
}

void CTest::AddProtocolEntry(PlpRec&& entry) {
    if (protocol_.size() < MaxProtocolEntries)
        protocol_.push_back(std::move(entry));
}

void CTest::GetProtocolEntry(std::uint16_t index, PlpRec& entry) const {
    if (index < protocol_.size())
        entry = protocol_[index];
}
