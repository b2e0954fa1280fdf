// The tests the benchmarks load, save and show.

#include "bench/BenchTests.h"

#include "common/AnswerLayout.h"
#include "common/Cp1251Literal.h"
#include "common/FileIO.h"
#include "common/Random.h"
#include "common/TestFile.h"
#include "common/TestFileLayout.h"
#include "common/TextCodec.h"
#include "common/VarInt.h"

#include <random>

namespace {

constexpr std::uint16_t AllQuestions = 65535;

TestRec PictureQuestion(int i, PictureRef first, PictureRef second) {
    TestRec question;
    question.Text = "question " + std::to_string(i);
    question.PictureCount = 2;
    question.Picture1 = std::move(first);
    question.Picture2 = std::move(second);
    question.Answers = {{"yes", 1, true}, {"no", 0, false}};
    return question;
}

// The answer a test-taker of this seed gives to a question of this kind.
AnswerRec SomeAnswer(std::mt19937& random, std::uint16_t question, std::uint8_t kind) {
    static const std::string Words[] = {Cp1251("да"), Cp1251("нет"), "", Cp1251("москва")};
    AnswerRec answer;
    answer.Question = question;
    if (kind == TypedAnswer) {
        SetTypedText(answer.Data, Words[random() % 4]);
    } else if (kind == OneChoice) {
        SetChosenOption(answer.Data, std::uint8_t(random() % 4));
    } else {
        const auto ticks = random() % 8; // any of the first three options
        for (std::size_t j = 0; j < 3; ++j)
            if ((ticks >> j) & 1)
                SetTicked(answer.Data, j);
    }
    return answer;
}

} // namespace

CTest TwentyFourBitPictures() {
    CTest test;
    for (int i = 0; i < 128; ++i)
        test.AddQuestion(
            PictureQuestion(i, std::make_shared<Bitmap>(512, 256, Pixel24Bit, 0x00336699u + i),
                            std::make_shared<Bitmap>(512, 256, Pixel24Bit, 0x00996633u + i)));
    return test;
}

void WriteEightBitPictureFile(const std::filesystem::path& path) {
    using namespace test_file;
    constexpr std::uint32_t Width = 1024, Height = 384;
    ByteWriter out;
    out.Append(EncodeText(MarkerWord, MarkerStartRow));
    out.Append(std::vector<std::uint8_t>(4, 0)); // the size field, set below
    out.Put(0);                                  // no password
    out.Put(0);                                  // options
    WriteText(out, "");                          // formula
    for (int font = 0; font < 2; ++font) {
        out.Append(std::vector<std::uint8_t>(4, 0));
        WriteText(out, "");
    }
    WriteVarInt(out, 128);
    std::vector<std::uint8_t> pixels(std::size_t(Width) * Height);
    for (int i = 0; i < 128; ++i) {
        WriteText(out, "question " + std::to_string(i));
        out.Put(2); // two pictures, one choice, numbering 0
        for (int picture = 0; picture < 2; ++picture) {
            WriteVarInt(out, Width);
            WriteVarInt(out, Height);
            out.Put(Pixel8Bit);
            std::fill(pixels.begin(), pixels.end(), std::uint8_t(i + picture));
            out.Append(pixels);
        }
        out.Put(2);
        WriteText(out, "yes");
        out.Put(1 | CorrectBit);
        WriteText(out, "no");
        out.Put(0);
    }
    std::vector<std::uint8_t> file = out.Take();
    const auto size = std::uint32_t(file.size() - ContentOffset);
    for (int i = 0; i < 4; ++i)
        file[SizeFieldOffset + std::size_t(i)] = std::uint8_t(size >> (8 * i));
    Random random(8);
    ScramblePass(file, random);
    WriteFileAtomically(path, file);
}

CTest ManyQuestionsWithProtocol() {
    CTest test;
    test.Options.KeepProtocol = true;
    for (int i = 0; i < AllQuestions; ++i) {
        TestRec question;
        question.Text = Cp1251("Вопрос ") + std::to_string(i);
        question.AnswerKind = std::uint8_t(i % 8 == 7 ? TypedAnswer : i % 2);
        question.Answers = {{Cp1251("да"), 1, true}};
        if (question.AnswerKind != TypedAnswer)
            question.Answers.push_back({Cp1251("нет"), 0, false});
        test.AddQuestion(question);
    }
    std::mt19937 random(20);
    for (int e = 0; e < 20; ++e) {
        PlpRec entry;
        entry.User = Cp1251("Ученик ") + std::to_string(e);
        for (std::uint16_t q = 0; q < AllQuestions; ++q)
            entry.Answers.push_back(SomeAnswer(random, q, test.Questions()[q].AnswerKind));
        test.AddProtocolEntry(entry);
    }
    return test;
}

CTest TypedAnswerProtocol() {
    CTest test;
    test.Options.KeepProtocol = true;
    for (int i = 0; i < AllQuestions; ++i) {
        TestRec question;
        question.Text = Cp1251("Город ") + std::to_string(i);
        question.AnswerKind = TypedAnswer;
        question.Answers = {{Cp1251("москва"), 1, true}};
        test.AddQuestion(question);
    }
    std::mt19937 random(4);
    for (int e = 0; e < 6; ++e) {
        PlpRec entry;
        entry.User = Cp1251("Ученик ") + std::to_string(e);
        for (std::uint16_t q = 0; q < AllQuestions; ++q)
            entry.Answers.push_back(SomeAnswer(random, q, TypedAnswer));
        test.AddProtocolEntry(entry);
    }
    return test;
}

CTest LargePhotographs() {
    CTest test;
    for (int i = 0; i < 2; ++i)
        test.AddQuestion(
            PictureQuestion(i, std::make_shared<Bitmap>(4000, 3000, Pixel24Bit, 0x00204060u + i),
                            std::make_shared<Bitmap>(4000, 3000, Pixel24Bit, 0x00604020u + i)));
    return test;
}
