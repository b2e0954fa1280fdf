// The class's wire format: the class code, the question paper and the messages.

#include "classroom/ClassCode.h"
#include "classroom/ClassMessages.h"
#include "classroom/QuestionPaper.h"
#include "common/AnswerLayout.h"
#include "platform/Win1251.h"
#include "tests/classroom/KeyCheck.h"
#include "tests/common/SampleTests.h"

#include <QTest>

// Each part of the wire format is written and read back with the program's own functions, and the
// result is compared with what went in. KeyLeaks checks what a pupil's paper gives away, and the
// last pair feeds in answers that must be refused.
class WireTest : public QObject {
    Q_OBJECT

private slots:
    void classCodeReadsAsTyped_data();
    void classCodeReadsAsTyped();
    void classCodeKeepsItsBits();
    void paperHoldsNoKey();
    void paperShowsWhatTheScreenShows();
    void messagesRoundTrip();
    void malformedAnswersRefused_data();
    void malformedAnswersRefused();
};

void WireTest::classCodeReadsAsTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("read");
    // A code is sixteen digits in groups of four. Dashes and spaces only help the eye, so this row
    // and the next two are accepted alike.
    QTest::newRow("as shown") << "7K3M-QX9D-4TPA-H3ZB" << true;
    QTest::newRow("lower case, no dashes") << "7k3mqx9d4tpah3zb" << true;
    QTest::newRow("spaces") << "7K3M QX9D 4TPA H3ZB" << true;
    // Letters easily mistaken for digits are read as those digits, so OIL0 means 0110.
    QTest::newRow("O for zero, I and L for one") << "OIL0-0000-0000-0000" << true;
    QTest::newRow("one short") << "7K3M-QX9D-4TPA-H3Z" << false;
    QTest::newRow("one too many") << "7K3M-QX9D-4TPA-H3ZBB" << false;
    // U has the right place and the length is right, so only the letter itself can be the reason
    // for refusal.
    QTest::newRow("U is no digit") << "7K3M-QX9D-4TPA-H3ZU" << false;
    QTest::newRow("empty") << "" << false;
}

void WireTest::classCodeReadsAsTyped() {
    QFETCH(QString, typed);
    QFETCH(bool, read);
    // A text that cannot be read gives an empty optional, which is why the code is dereferenced
    // only in rows where `read` is true.
    const std::optional<ClassCode> code = ParseClassCode(typed.toStdString());
    QCOMPARE(code.has_value(), read);
    if (read)
        QCOMPARE(ParseClassCode(FormatClassCode(*code)), code);
}

void WireTest::classCodeKeepsItsBits() {
    // The first number fills 20 bits and the second 60, together 80, which is sixteen digits of
    // five bits each. Values that use the top bits show that none is cut off.
    const ClassCode code{0xABCDE, 0x0FEDCBA987654321};
    const std::string text = FormatClassCode(code);
    // Sixteen digits and three dashes make 19 characters.
    QCOMPARE(text.size(), std::size_t(19));
    QCOMPARE(ParseClassCode(text), code);
    // The pin is the first 60 bits of the digest, highest byte first. The eight bytes make
    // 0xFEDCBA987654321F, and dropping the last four bits gives 0x0FEDCBA987654321. The other 24
    // bytes are zero and have no part in it.
    const std::uint8_t digest[32] = {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x1F};
    QCOMPARE(CertificatePin(digest), std::uint64_t(0x0FEDCBA987654321));
}

void WireTest::paperHoldsNoKey() {
    const CTest test = FullFeatureTest();
    // The list gives the questions by their index in the test, in the order the pupil sees them.
    const QByteArray paper = PaperMaker(test).Paper({2, 0, 1});
    QCOMPARE(KeyLeaks(test, paper), QStringList());
    // The check finds a key where there is one.
    CTest leaky = test;
    // Question 2 is the typed one. Called a question of one choice, it has its accepted answers
    // written out as options for the pupil.
    TestRec typed = leaky.Questions()[2];
    typed.AnswerKind = OneChoice;
    leaky.ReplaceQuestion(2, typed);
    // The secrets are still taken from `test`, not from `leaky`. KeyLeaks collects accepted
    // answers only from typed questions, so the altered test would no longer list the very texts
    // looked for.
    QVERIFY(!KeyLeaks(test, PaperMaker(leaky).Paper({2})).isEmpty());
}

void WireTest::paperShowsWhatTheScreenShows() {
    const CTest test = FullFeatureTest();
    // The paper goes through JSON and back into a test, as it does on its way to a pupil's screen.
    const QuestionPaper paper = PaperFromJson(WireObject::Parse(PaperMaker(test).Paper({2, 0, 1})));
    const CTest shown = TestOfPaper(paper);

    QCOMPARE(shown.QuestionCount(), std::uint16_t(3));
    // The questions are already chosen and ordered by the list, so the pupil's side must ask all
    // three and draw no random part of them.
    QCOMPARE(shown.Options.AskCount, std::uint16_t(3));
    QVERIFY(!shown.Options.RandomSubset);
    QCOMPARE(shown.Options.TimeMode, test.Options.TimeMode);
    QCOMPARE(shown.Options.Seconds, test.Options.Seconds);
    QCOMPARE(shown.Options.ShuffleAnswers, test.Options.ShuffleAnswers);
    QCOMPARE(shown.Options.QuestionFont, test.Options.QuestionFont);
    QCOMPARE(shown.Options.AnswerFont, test.Options.AnswerFont);
    QVERIFY(shown.Options.Formula.empty());
    QVERIFY(shown.Options.EditPassword.empty());
    QCOMPARE(shown.ProtocolCount(), std::uint16_t(0));

    // The typed question: a line to type in, none of its accepted answers.
    const TestRec& typed = shown.Questions()[0];
    QCOMPARE(typed.Text, test.Questions()[2].Text);
    QCOMPARE(typed.AnswerKind, std::uint8_t(TypedAnswer));
    // One blank answer remains, to give the pupil a line to type in.
    QCOMPARE(typed.Answers.size(), std::size_t(1));
    QVERIFY(typed.Answers[0].Text.empty());

    // The paper's order is 2, 0, 1, so its question 1 is the test's question 0 and its question 2
    // is the test's question 1. Question 0 of the paper was checked above.
    for (const auto& [at, from] : {std::pair{1, 0}, std::pair{2, 1}}) {
        const TestRec& question = shown.Questions()[std::size_t(at)];
        const TestRec& original = test.Questions()[std::size_t(from)];
        QCOMPARE(question.Text, original.Text);
        QCOMPARE(question.Numbering, original.Numbering);
        QCOMPARE(question.PictureCount, original.PictureCount);
        // Equal sizes are needed before the loop, which indexes both lists with the same number.
        QCOMPARE(question.Answers.size(), original.Answers.size());
        for (std::size_t i = 0; i < question.Answers.size(); ++i) {
            QCOMPARE(question.Answers[i].Text, original.Answers[i].Text);
            // The texts must survive while the points and the right mark are blank, as these would
            // give away the key.
            QCOMPARE(question.Answers[i].Points, std::uint8_t(0));
            QVERIFY(!question.Answers[i].Correct);
        }
        // First both must have a picture or both have none. Then the pictures themselves are
        // compared, as the one read back is another object than the original.
        QCOMPARE(bool(question.Picture1), bool(original.Picture1));
        if (original.Picture1)
            QCOMPARE(*question.Picture1, *original.Picture1);
        QCOMPARE(bool(question.Picture2), bool(original.Picture2));
        if (original.Picture2)
            QCOMPARE(*question.Picture2, *original.Picture2);
    }
}

void WireTest::messagesRoundTrip() {
    const CTest test = FullFeatureTest();
    JoinedAttempt sent;
    sent.Attempt = "0123456789abcdef0123456789abcdef";
    sent.Token = "token";
    // The plan and the paper built below name the same questions in the same order.
    sent.Plan = {1, 0};
    sent.SecondsLeft = 600;
    // Question 1 has an answer of two bytes, one of them zero, which must not end the data early.
    sent.Answers = {{1, AnswerData(std::vector<std::uint8_t>{0, 5})}};
    sent.Continued = true;
    const JoinedAttempt joined =
        JoinedFromJson(WireObject::Parse(JoinedJson(sent, PaperMaker(test).Paper({1, 0}))));
    QCOMPARE(joined.Attempt, sent.Attempt);
    QCOMPARE(joined.Token, QString("token"));
    QCOMPARE(joined.Plan, (std::vector<std::uint16_t>{1, 0}));
    QCOMPARE(joined.SecondsLeft, std::optional<std::uint32_t>(600));
    QCOMPARE(joined.Paper.Questions.size(), std::size_t(2));
    QVERIFY(joined.Answers == sent.Answers);
    QVERIFY(joined.Continued);

    // The name holds a line break, quotation marks and Cyrillic letters, so it tests both JSON
    // escaping and the change of encoding.
    JoinRequest join{"7K3M-QX9D-4TPA-H3ZB", 2, "Иванов\r\n9 «Б»", "pc-07", {}, {}};
    // The literal is in UTF-8, while the request carries the name in Windows-1251, so it is
    // recoded before sending.
    join.User = ToCp1251(QString::fromStdString(join.User));
    const JoinRequest joinBack = JoinRequestFromJson(WireObject::Parse(JoinRequestJson(join)));
    QCOMPARE(joinBack.User, join.User);
    QCOMPARE(joinBack.Test, 2);
    QCOMPARE(joinBack.Computer, QString("pc-07"));

    AnswerRequest answer{7, {}};
    // A typed answer is stored as bytes in the same encoding, and those bytes must come back
    // unchanged.
    SetTypedText(answer.Answer, ToCp1251(QStringLiteral("сорок два")));
    const AnswerRequest answerBack =
        AnswerRequestFromJson(WireObject::Parse(AnswerRequestJson(answer)));
    QCOMPARE(answerBack.Index, std::uint16_t(7));
    QCOMPARE(answerBack.Answer, answer.Answer);

    // A finished attempt has a result but no time left.
    AttemptStatus status{AttemptState::Closed,
                         {0, 2},
                         std::nullopt,
                         ClassResult{3, 10, 30, {ToCp1251(QStringLiteral("Оценка «3»"))}}};
    const AttemptStatus statusBack = StatusFromJson(WireObject::Parse(StatusJson(status)));
    QCOMPARE(int(statusBack.State), int(AttemptState::Closed));
    QCOMPARE(statusBack.Answered, status.Answered);
    // No time left to tell must come back as no value, not as 0 seconds.
    QVERIFY(!statusBack.SecondsLeft);
    QCOMPARE(statusBack.Result->Lines, status.Result->Lines);
    QCOMPARE(statusBack.Result->MaxPoints, std::uint32_t(10));
}

void WireTest::malformedAnswersRefused_data() {
    // `named` is a part of the error text and not the whole of it, so most rows give just the
    // member at fault.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("named");
    QTest::newRow("not JSON") << QByteArray("{\"Index\":") << "not JSON";
    QTest::newRow("an array") << QByteArray("[1]") << "not a JSON object";
    QTest::newRow("no index") << QByteArray("{\"Answer\":\"\"}") << "Index: missing";
    QTest::newRow("index a string") << QByteArray("{\"Index\":\"1\",\"Answer\":\"\"}") << "Index";
    QTest::newRow("index negative") << QByteArray("{\"Index\":-1,\"Answer\":\"\"}") << "Index";
    QTest::newRow("index a fraction") << QByteArray("{\"Index\":1.5,\"Answer\":\"\"}") << "Index";
    // 65535 is the largest index that 16 bits hold. Cut to 16 bits, 65536 would pass for question
    // 0, so it has to be refused.
    QTest::newRow("index past 65535") << QByteArray("{\"Index\":65536,\"Answer\":\"\"}") << "Index";
    QTest::newRow("answer not base 64")
        << QByteArray("{\"Index\":1,\"Answer\":\"**\"}") << "Answer";
    // The base64 itself is valid, so only the length can be the reason.
    QTest::newRow("answer of 257 bytes")
        << QByteArray("{\"Index\":1,\"Answer\":\"" + QByteArray(257, 'x').toBase64() + "\"}")
        << "Answer";
}

void WireTest::malformedAnswersRefused() {
    QFETCH(QByteArray, body);
    QFETCH(QString, named);
    try {
        // The body may be refused while it is parsed or while its members are read. Both must
        // throw WireFormatError, since another kind of exception would not be caught here.
        AnswerRequestFromJson(WireObject::Parse(body));
        // Reached only when nothing was thrown, that is, when the malformed body was accepted.
        QFAIL("taken");
    } catch (const WireFormatError& error) {
        // The full error text is printed on failure, so a wrong member name can be seen at once.
        QVERIFY2(QString(error.what()).contains(named), error.what());
    }
}

QTEST_GUILESS_MAIN(WireTest)
#include "tst_wire.moc"
