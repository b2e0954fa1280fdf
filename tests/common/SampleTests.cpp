// Tests built in code, shared by the suites, benchmarks and fuzz seeds.

#include "tests/common/SampleTests.h"

#include "common/AnswerLayout.h"
#include "common/Cp1251Literal.h"

PictureRef GradientPicture(std::uint32_t width, std::uint32_t height, std::uint8_t pixelFormat) {
    auto picture = std::make_shared<Bitmap>(width, height, pixelFormat);
    // The 32-bit format alone gets a fourth byte, 0x5A, so a load that loses it compares unequal.
    const std::uint32_t highByte = pixelFormat == Pixel32Bit ? 0x5A000000u : 0;
    // x goes to the low byte, y to the second and their sum to the third: pixel (2, 1) is 80, 60
    // and 60, or 0x3C3C50. From x = 7 the product outgrows its byte and carries into the next one.
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            picture->SetPixel(x, y, highByte | (x * 40) | ((y * 60) << 8) | (((x + y) * 20) << 16));
    return picture;
}

AnswerRec TypedAnswerRec(std::uint16_t question, std::string_view text) {
    AnswerRec answer;
    answer.Question = question;
    SetTypedText(answer.Data, text);
    return answer;
}

CTest FullFeatureTest() {
    CTest test;
    OptRec& options = test.Options;
    options.TimeMode = TimeForEachQuestion;
    options.ScoringMode = 2;
    options.RandomSubset = true;
    options.ShuffleAnswers = true;
    options.KeepProtocol = true;
    options.Seconds = 600;
    options.AskCount = 3;
    // The lines end in CR alone, since a load turns CR LF in a formula into CR and the test would
    // no longer compare equal to its own saved copy.
    options.Formula = Cp1251("? % > 90\r@ \"5\"\r:? % > 75\r@ \"4\"\r: @ \"Ещё раз\"");
    options.EditPassword = Cp1251("Секрет 42");
    options.AnswerFont = {12, 0x00336699, "Arial", StyleBold};
    options.QuestionFont = {18, 0x00FF0000, "Times New Roman", StyleBold | StyleItalic};

    TestRec capital;
    capital.Text = Cp1251("Столица России?\r\nВыберите один ответ.");
    capital.Numbering = 2;
    capital.AnswerKind = OneChoice;
    capital.PictureCount = 1;
    capital.Picture1 = GradientPicture(3, 2, Pixel24Bit);
    capital.Answers = {{Cp1251("Москва"), 5, true},
                       {Cp1251("Казань"), 0, false},
                       {Cp1251("Санкт-Петербург"), 1, false}};
    test.AddQuestion(capital);

    TestRec primes;
    primes.Text = Cp1251("Отметьте простые числа");
    primes.Numbering = 7;
    primes.AnswerKind = SeveralChoices;
    primes.PictureCount = 2;
    primes.Picture1 = GradientPicture(4, 1, Pixel32Bit);
    primes.Picture2 = GradientPicture(1, 3, PixelDevice);
    // Nine options push the ticks past eight bits, so this question's given answer takes two
    // bytes.
    for (int n = 1; n <= 9; ++n)
        primes.Answers.push_back(
            {std::to_string(n), std::uint8_t(n), n == 2 || n == 3 || n == 5 || n == 7});
    test.AddQuestion(primes);

    TestRec typed;
    typed.Text = Cp1251("Сколько будет 6 * 7? Напишите число.");
    typed.Numbering = 0;
    typed.AnswerKind = TypedAnswer;
    typed.Answers = {{"42", 10, true}, {Cp1251("сорок два"), 10, true}};
    test.AddQuestion(typed);

    PlpRec first;
    first.User = Cp1251("Иванов Иван, 9 «Б»");
    first.Points = 3;
    AnswerRec choice;
    choice.Question = 0;
    SetChosenOption(choice.Data, 1);
    AnswerRec chosen;
    chosen.Question = 1;
    // Indexes count from 0, so this ticks the options reading 2, 3, 5 and 9, a wrong choice among
    // them; index 8 is the one that lands in the second byte.
    for (const std::size_t option : {1, 2, 4, 8})
        SetTicked(chosen.Data, option);
    first.Answers = {choice, chosen, TypedAnswerRec(2, "42")};
    test.AddProtocolEntry(first);

    PlpRec second;
    second.User = Cp1251("Петрова А.");
    second.Points = 0;
    AnswerRec none;
    none.Question = 0;
    // The answers stand in the order 2, 0, 1, not that of the questions, and two of them hold no
    // data, so order and blanks must survive a save as well.
    second.Answers = {TypedAnswerRec(2, Cp1251("не знаю")), none, AnswerRec{1, false, {}}};
    test.AddProtocolEntry(second);
    return test;
}
