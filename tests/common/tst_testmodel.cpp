// Tests: the test model's operations.

#include "common/AnswerLayout.h"
#include "common/TestModel.h"

#include <algorithm>

#include <QTest>

namespace {

// Builds a test with one question per character, the character being the question's whole Text.
// Each question thus carries a label that stays with it when it moves, which Order reads back. An
// empty string gives a test with no questions.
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

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot named without that suffix. No state is kept in the class, so the tests don't depend
// on the order they run in.
class TestModelTest : public QObject {
    Q_OBJECT

private slots:
    void aNewTestHoldsZeroEverywhere() {
        const CTest test;
        QCOMPARE(test.QuestionCount(), 0);
        QCOMPARE(test.ProtocolCount(), 0);
        // Equality with OptRec{} alone would still hold if the defaults weren't zero, so the next
        // checks pin single fields to zero or empty.
        QVERIFY(test.Options == OptRec{});
        QCOMPARE(test.Options.TimeMode, 0);
        QCOMPARE(test.Options.AnswerFont.Size, 0);
        QVERIFY(test.Options.QuestionFont.Name.empty());
    }

    void moveQuestion_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("order");
        // The second number is the index the question has afterwards, not a gap in the old order:
        // B leaves index 1, the rest close up, and B ends at index 4.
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
        // Answer i starts out naming question i, so it belongs to the letter 'A' + i for the rest
        // of the test.
        for (std::uint16_t i = 0; i < 5; ++i)
            entry.Answers.push_back(AnswerRec{i, false, {}});
        test.AddProtocolEntry(entry);
        // The order becomes ACDBE here and EACDB after the next move. The answer for B must
        // therefore go from question 1 to 3 and then to 4, and the one for E from 4 to 0.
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
        // An index that is too large is not ignored: 7 in a test of three removes question 2,
        // which is C.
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
        // Index 2 equals the count, so the question is added at the end; index 0 below overwrites
        // and leaves the count alone.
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
        // The copy has its own answer list, so this must not reach the test, while the pixel set
        // next goes through the shared pointer and must.
        copy.Answers.push_back({"two", 2, false});
        copy.Picture1->SetPixel(1, 1, 0x0000FF);
        QCOMPARE(test.Questions()[0].Answers.size(), std::size_t(1));
        QCOMPARE(test.Questions()[0].Picture1->Pixel(1, 1), 0x0000FFu);

        TestRec untouched;
        untouched.Text = "kept";
        // There is only question 0, so the call must leave the caller's record as it was.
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
        // The record in edited holds its own shared pointer to the bitmap, so deleting the
        // question drops only the test's hold on it.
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
        // Index 1 is one past the only entry, and the output record must stay unchanged.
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
        // The first answer held no data and now holds a length byte and four characters, so the
        // answers behind it must still be found correctly.
        answers.Set(0, typed);
        const std::vector<AnswerRec> expected{typed, chosen, ticked, typed};
        auto given = answers.begin();
        for (const AnswerRec& answer : expected) {
            const AnswerView view = given.View();
            QCOMPARE(view.Question, answer.Question);
            QCOMPARE(view.Done, answer.Done);
            // Only the significant bytes are compared, so the zero put at index 40 of the ticked
            // answer doesn't count.
            QVERIFY(std::ranges::equal(view.Data, answer.Data.Significant()));
            QCOMPARE(*given, answer);
            ++given;
        }
        // Four steps must land exactly on the end, which fails if a step misjudges an answer's
        // size.
        QVERIFY(given == answers.end());
    }

    // Each kind of answer written through the layout lies in the bytes the file keeps of it and
    // reads back as written.
    void answerLayout_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QByteArray>("bytes");
        // The length can exceed the size of bytes, because trailing zeros are not significant but
        // still count: with nothing chosen, bytes is empty and the length is 1.
        QTest::addColumn<int>("length");

        const QByteArray none;
        QTest::newRow("choice") << int(OneChoice) << 4 << 3 << QList<int>{} << none
                                << QByteArray("\x03") << 1;
        QTest::newRow("nothing chosen")
            << int(OneChoice) << 4 << 0 << QList<int>{} << none << none << 1;
        // Option n is bit n % 8 of byte n / 8. Options 0 and 2 give 1 + 4 = 5 in the first byte,
        // and option 9 gives 2 in the second.
        QTest::newRow("ticks across bytes") << int(SeveralChoices) << 10 << 0 << QList<int>{0, 2, 9}
                                            << none << QByteArray("\x05\x02") << 2;
        // Option 255 is bit 7 of byte 31, hence 31 zero bytes before 0x80.
        QTest::newRow("last tickable option") << int(SeveralChoices) << 255 << 0 << QList<int>{255}
                                              << none << QByteArray(31, 0) + '\x80' << 32;
        QTest::newRow("typed") << int(TypedAnswer) << 1 << 0 << QList<int>{} << QByteArray("ab")
                               << QByteArray("\x02") + "ab" << 3;
        // The leading byte holds the character count and can't exceed 255, so 300 characters are
        // cut to 255 and the length is 1 + 255 = 256.
        QTest::newRow("typed, cut") << int(TypedAnswer) << 1 << 0 << QList<int>{}
                                    << QByteArray(300, 'x') << '\xFF' + QByteArray(255, 'x') << 256;
        QTest::newRow("typed, empty")
            << int(TypedAnswer) << 1 << 0 << QList<int>{} << QByteArray() << none << 1;
    }
    void answerLayout() {
        QFETCH(int, kind);
        QFETCH(int, options);
        QFETCH(int, choice);
        QFETCH(QList<int>, ticked);
        QFETCH(QByteArray, typed);
        QFETCH(QByteArray, bytes);
        QFETCH(int, length);
        AnswerData data;
        if (kind == OneChoice)
            SetChosenOption(data, std::uint8_t(choice));
        // The list is empty in rows of the other kinds, so no bits are set over their data.
        for (const int option : ticked)
            SetTicked(data, std::size_t(option));
        if (kind == TypedAnswer)
            SetTypedText(data, typed.toStdString());
        const std::span<const std::uint8_t> significant = data.Significant();
        // QByteArray equality includes the size, so a trailing zero counted as significant would
        // fail here.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(significant.data()),
                            qsizetype(significant.size())),
                 bytes);
        QCOMPARE(AnswerLength(std::uint8_t(kind), std::size_t(options), data), std::size_t(length));
        if (kind == OneChoice)
            QCOMPARE(int(ChosenOption(data)), choice);
        const std::vector<std::uint8_t> read = TickedOptions(data);
        if (kind == SeveralChoices)
            QCOMPARE(QList<int>(read.begin(), read.end()), ticked);
        // Taking the first 255 bytes mirrors the cut made on writing and leaves shorter texts
        // whole.
        if (kind == TypedAnswer)
            QCOMPARE(QByteArray::fromStdString(std::string(TypedText(data))), typed.left(255));
    }

    // A length byte past the held bytes reads the characters that are held.
    void typedTextStopsAtTheHeldBytes() {
        const std::uint8_t bytes[] = {5, 'a', 'b'};
        QCOMPARE(TypedText(bytes), std::string_view("ab"));
        // With no bytes there isn't even a length byte to read, and the result is empty text.
        QCOMPARE(TypedText({}), std::string_view());
    }

    void aFullTestTakesNoMore() {
        CTest test;
        // Adds one question more than fits; the last call must leave both the count and the list
        // at MaxQuestions.
        for (std::size_t i = 0; i < MaxQuestions + 1; ++i)
            test.AddQuestion(TestRec{});
        QCOMPARE(std::size_t(test.QuestionCount()), MaxQuestions);
        QCOMPARE(test.Questions().size(), MaxQuestions);
    }
};

// The guiless main sets up a QCoreApplication, so the tests need no display. The moc include after
// it is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestModelTest)
#include "tst_testmodel.moc"
