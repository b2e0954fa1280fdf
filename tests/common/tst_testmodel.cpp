#include "AnswerLayout.h"
#include "TestModel.h"

#include <algorithm>

#include <QTest>

namespace {

CTest Lettered(const QString& letters) {
    CTest test;
    for (QChar c : letters) {
        TestRec question;
        question.Text = std::string(1, char(c.toLatin1()));
        test.AddQuestion(question);
    }
    return test;
}

QString Order(const CTest& test) {
    QString order;
    for (const TestRec& question : test.Questions())
        order += QString::fromStdString(question.Text);
    return order;
}

} // namespace

class TestModelTest : public QObject {
    Q_OBJECT

private slots:
    void aNewTestHoldsZeroEverywhere() {
        const CTest test;
        QCOMPARE(test.QuestionCount(), 0);
        QCOMPARE(test.ProtocolCount(), 0);
        QVERIFY(test.Options == OptRec{});
        QCOMPARE(test.Options.TimeMode, 0);
        QCOMPARE(test.Options.AnswerFont.Size, 0);
        QVERIFY(test.Options.QuestionFont.Name.empty());
    }

    void moveQuestion_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("order");
        QTest::newRow("forward") << 1 << 4 << "ACDEB";
        QTest::newRow("backward") << 4 << 1 << "AEBCD";
        QTest::newRow("in place") << 2 << 2 << "ABCDE";
        QTest::newRow("first to last") << 0 << 4 << "BCDEA";
    }
    void moveQuestion() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, order);
        CTest test = Lettered("ABCDE");
        test.MoveQuestion(std::uint16_t(from), std::uint16_t(to));
        QCOMPARE(Order(test), order);
    }

    void movingKeepsTheProtocolOnItsQuestions() {
        CTest test = Lettered("ABCDE");
        PlpRec entry;
        for (std::uint16_t i = 0; i < 5; ++i)
            entry.Answers.push_back(AnswerRec{i, false, {}});
        test.AddProtocolEntry(entry);
        test.MoveQuestion(1, 3);
        test.MoveQuestion(4, 0);
        PlpRec moved;
        test.GetProtocolEntry(0, moved);
        for (std::uint16_t i = 0; i < 5; ++i) // answer i still names letter i
            QCOMPARE(test.Questions()[moved.Answers[i].Question].Text,
                     std::string(1, char('A' + i)));
    }

    void deleteQuestion_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("after");
        QTest::newRow("middle") << "ABC" << 1 << "AC";
        QTest::newRow("last") << "ABC" << 2 << "AB";
        QTest::newRow("past the end takes the last") << "ABC" << 7 << "AB";
        QTest::newRow("empty test") << "" << 0 << "";
    }
    void deleteQuestion() {
        QFETCH(QString, before);
        QFETCH(int, index);
        QFETCH(QString, after);
        CTest test = Lettered(before);
        test.DeleteQuestion(std::uint16_t(index));
        QCOMPARE(Order(test), after);
    }

    void replaceQuestionAtTheCountAppends() {
        CTest test = Lettered("AB");
        TestRec c;
        c.Text = "C";
        test.ReplaceQuestion(2, c);
        QCOMPARE(Order(test), QString("ABC"));
        c.Text = "X";
        test.ReplaceQuestion(0, c);
        QCOMPARE(Order(test), QString("XBC"));
    }

    void copiesAreValuesButPicturesAreShared() {
        CTest test;
        TestRec question;
        question.Answers.push_back({"one", 1, true});
        question.Picture1 = std::make_shared<Bitmap>(2, 2);
        test.AddQuestion(question);

        TestRec copy;
        test.GetQuestion(0, copy);
        copy.Answers.push_back({"two", 2, false});
        copy.Picture1->SetPixel(1, 1, 0x0000FF);
        QCOMPARE(test.Questions()[0].Answers.size(), std::size_t(1));
        QCOMPARE(test.Questions()[0].Picture1->Pixel(1, 1), 0x0000FFu);

        TestRec untouched;
        untouched.Text = "kept";
        test.GetQuestion(5, untouched);
        QCOMPARE(untouched.Text, std::string("kept"));
    }

    void aQuestionHeldByAnEditorOutlivesItsDeletion() {
        CTest test;
        TestRec question;
        question.Picture1 = std::make_shared<Bitmap>(1, 1);
        test.AddQuestion(question);
        TestRec edited;
        test.GetQuestion(0, edited);
        test.DeleteQuestion(0);
        edited.Picture1->SetPixel(0, 0, 7); // still a live picture
        QCOMPARE(edited.Picture1->Pixel(0, 0), 7u);
    }

    void protocol() {
        CTest test;
        test.ClearProtocol();
        QCOMPARE(test.ProtocolCount(), 0);
        PlpRec entry;
        entry.User = "u";
        test.AddProtocolEntry(entry);
        PlpRec copy;
        test.GetProtocolEntry(0, copy);
        QCOMPARE(copy.User, std::string("u"));
        PlpRec untouched;
        untouched.User = "kept";
        test.GetProtocolEntry(1, untouched);
        QCOMPARE(untouched.User, std::string("kept"));
        test.ClearProtocol();
        QCOMPARE(test.ProtocolCount(), 0);
    }

    // An answer read in place says what the answer read as a value says, also after one before
    // it changed its size.
    void answersReadInPlace() {
        AnswerRec none;
        AnswerRec chosen;
        chosen.Question = 300; // a head of two bytes
        chosen.Done = true;
        SetChosenOption(chosen.Data, 3);
        AnswerRec ticked;
        ticked.Question = 1;
        SetTicked(ticked.Data, 0);
        SetTicked(ticked.Data, 2);
        ticked.Data[40] = 0; // held, but not significant
        AnswerRec typed;
        typed.Question = 65535;
        SetTypedText(typed.Data, "word");
        AnswerList answers{none, chosen, ticked, typed};
        answers.Set(0, typed);
        const std::vector<AnswerRec> expected{typed, chosen, ticked, typed};
        auto given = answers.begin();
        for (const AnswerRec& answer : expected) {
            const AnswerView view = given.View();
            QCOMPARE(view.Question, answer.Question);
            QCOMPARE(view.Done, answer.Done);
            QVERIFY(std::ranges::equal(view.Data, answer.Data.Significant()));
            QCOMPARE(*given, answer);
            ++given;
        }
        QVERIFY(given == answers.end());
    }

    void aFullTestTakesNoMore() {
        CTest test;
        for (std::size_t i = 0; i < MaxQuestions + 1; ++i)
            test.AddQuestion(TestRec{});
        QCOMPARE(std::size_t(test.QuestionCount()), MaxQuestions);
        QCOMPARE(test.Questions().size(), MaxQuestions);
    }
};

QTEST_GUILESS_MAIN(TestModelTest)
#include "tst_testmodel.moc"
