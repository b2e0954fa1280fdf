/*
 * Builds a small test in memory with an entry that answers it, and moves tests to and from disk.
 * MakeEntry follows the AskCount that MakeSampleTest sets, and SetAnswerByte can then alter single
 * answers. SaveAndReload and TestFolder::Save both write through SaveTest; FileTest reads back
 * what the file really holds.
 */
#include "tests/client/ClientTestData.h"

#include "common/AnswerLayout.h"
#include "common/Cp1251Literal.h"
#include "common/FileIO.h"
#include "common/TestFile.h"

#include <stdexcept>

PictureRef MakePicture(std::uint32_t width, std::uint32_t height, std::uint32_t colour) {
    return std::make_shared<Bitmap>(width, height, Pixel24Bit, colour);
}

CTest MakeSampleTest() {
    CTest test;
    test.Options.KeepProtocol = true;
    test.Options.Formula = "@ \"points \\$\"";

    TestRec one;
    one.Text = Cp1251("Сколько будет 2 + 3?");
    one.Numbering = 1;
    one.AnswerKind = OneChoice;
    one.Answers = {{"4", 0, false}, {"5", 5, true}, {"6", 0, false}};
    test.AddQuestion(one);

    TestRec several;
    several.Text = Cp1251("Какие числа чётные?");
    several.Numbering = 2;
    several.AnswerKind = SeveralChoices;
    several.Answers = {{"2", 2, true}, {"3", 0, false}, {"4", 2, true}, {"5", 0, false}};
    test.AddQuestion(several);

    TestRec typed;
    typed.Text = Cp1251("Столица России?");
    typed.AnswerKind = TypedAnswer;
    typed.Answers = {{Cp1251("Москва"), 3, true}};
    test.AddQuestion(typed);

    // Set last, when the count is final: it becomes 3, and MakeEntry makes one answer per asked
    // question.
    test.Options.AskCount = test.QuestionCount();
    return test;
}

PlpRec MakeEntry(const CTest& test, const std::string& user) {
    PlpRec entry;
    entry.User = user;
    // The counter indexes Questions() directly, so AskCount must not exceed the number of
    // questions.
    for (std::uint16_t i = 0; i < test.Options.AskCount; ++i) {
        AnswerRec answer;
        answer.Question = i;
        answer.Done = true;
        switch (test.Questions()[i].AnswerKind) {
        case OneChoice:
            // Choices count from 1 here, ticks from 0 below. In the sample test this picks the
            // wrong "4" in the first question and ticks the correct "2" in the second.
            SetChosenOption(answer.Data, 1);
            break;
        case SeveralChoices:
            SetTicked(answer.Data, 0);
            break;
        default:
            SetTypedText(answer.Data, "");
            break;
        }
        entry.Answers.push_back(answer);
    }
    return entry;
}

void SetAnswerByte(PlpRec& entry, std::size_t index, std::uint8_t byte) {
    // Changes a copy and puts it back through Set; `index` must name an existing answer.
    AnswerRec answer = entry.Answers[index];
    answer.Data[0] = byte;
    entry.Answers.Set(index, answer);
}

CTest FileTest(const std::filesystem::path& path) {
    CTest test;
    if (ParseTest(ReadWholeFile(path), test) != ParseResult::Loaded)
        throw std::runtime_error("the file holds no test");
    return test;
}

CTest SaveAndReload(CTest test, const std::filesystem::path& path) {
    SaveTest(test, path);
    return FileTest(path);
}

std::filesystem::path TestFolder::Path(const char* name) const {
    return std::filesystem::path(dir_.path().toStdString()) / name;
}

std::filesystem::path TestFolder::Save(CTest test, const char* name) const {
    const std::filesystem::path path = Path(name);
    SaveTest(test, path);
    return path;
}
