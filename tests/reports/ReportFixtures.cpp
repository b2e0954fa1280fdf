// A small test with three attempts, for the report suites.

#include "tests/reports/ReportFixtures.h"

#include "common/Cp1251Literal.h"
#include "tests/grading/GradingFixtures.h"

// Builds the questions, adds them to a test, sets the scoring options and records the attempts
// through one local helper. The report suites rely on the resulting scores of 5, 3 and 0 out of 5,
// so a change to points, options or answers changes their expected texts.
CTest ReportTest() {
    CTest test;
    TestRec ocean = Question(OneChoice, {Option(Cp1251("Тихий"), 0),
                                         Option(Cp1251("Северный Ледовитый"), 1, true),
                                         Option(Cp1251("Атлантический"), 0)});
    ocean.Text = Cp1251("Какой океан омывает Россию с севера?");
    ocean.Numbering = 6;
    TestRec rivers =
        Question(SeveralChoices, {Option(Cp1251("Тверь"), 1, true), Option(Cp1251("Пермь"), 3),
                                  Option(Cp1251("Волгоград"), 1, true)});
    rivers.Text = Cp1251("Какие города стоят на Волге?");
    rivers.Numbering = 2;
    rivers.PictureCount = 1;
    rivers.Picture1 = std::make_shared<Bitmap>(4, 2, Pixel24Bit, 0x0000FFu);
    TestRec lake = Question(TypedAnswer, {Option(Cp1251("Байкал"), 2, true)});
    lake.Text = Cp1251("Самое глубокое озеро?");
    for (const TestRec& question : {ocean, rivers, lake})
        test.AddQuestion(question);
    test.Options.ScoringMode = 1;
    test.Options.AskCount = 3;
    test.Options.KeepProtocol = true;
    test.Options.Formula = ReadyPercentFormula;
    const auto entry = [&](const char* user, std::uint8_t choice, std::initializer_list<int> ticked,
                           const char* typed) {
        PlpRec attempt;
        attempt.User = Cp1251(user);
        attempt.Answers = {ChoiceAnswer(0, choice), TickedAnswer(1, ticked),
                           TypedAnswerRec(2, Cp1251(typed))};
        test.AddProtocolEntry(attempt);
    };
    // The choice counts from 1 but the ticks from 0. Иванов picks the second option and ticks
    // Тверь and Волгоград: 1 + 2 + 2 = 5.
    entry("Иванов", 2, {0, 2}, "байкал");
    entry("Петрова", 1, {0}, "байкал");
    entry("Сидоров", 3, {}, "");
    return test;
}
