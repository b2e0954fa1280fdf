// A large test with pictures, for the suites that kill saves.

#include "tests/robustness/LargeTest.h"

#include "tests/common/SampleTests.h"

// Builds a test in memory whose bulk is its pictures, so `questions` and `side` set how long a
// save takes, while `mark`, placed in question 0 alone, tells one saved test from another.
CTest PictureHeavyTest(const std::string& mark, int questions, std::uint32_t side) {
    CTest test;
    for (int i = 0; i < questions; ++i) {
        TestRec question;
        question.Text = i == 0 ? mark : "question " + std::to_string(i);
        question.PictureCount = 2;
        question.Picture1 = GradientPicture(side, side, Pixel24Bit);
        question.Picture2 = GradientPicture(side / 2, side, Pixel24Bit);
        question.Answers = {{"yes", 1, true}, {"no", 0, false}};
        test.AddQuestion(question);
    }
    return test;
}
