// protocol --merge: entries kept in the client's outbox come into the test
// once, and nothing is written unless every one of them fits.

#include "common/FileIO.h"
#include "common/TestFile.h"
#include "grading/GradeSession.h"
#include "protocol/AttemptRecord.h"
#include "protocol/SessionPlan.h"
#include "tests/tools/ToolRunner.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The fingerprint of protocol.json's test, as the client takes it.
std::string ProtocolTestFingerprint;

// An outbox file as test-client writes it, for protocol.json's test: a
// one-choice, a several-choice and a typed-answer question.
std::string Outbox(const std::string& user, const std::string& answers,
                   const std::string& id = "0123456789abcdef0123456789abcdef",
                   const std::string& kind = "outbox", int points = 2,
                   const std::string& fingerprint = ProtocolTestFingerprint) {
    // Text is pasted in as it stands, with no escaping: a quote in user has to arrive as \" and
    // answers is the inside of a JSON array, which lets the refusal rows break it on purpose. The
    // default fingerprint is read at each call, not when the program starts, so calls that rely on
    // it must come after initTestCase has filled the variable.
    return R"({"Format": "test-client attempt", "Version": 1, "Kind": ")" + kind +
           R"(", "Attempt": ")" + id + R"(", "Test": "/class/protocol.test",
  "TestFingerprint": ")" +
           fingerprint + R"(", "User": ")" + user + R"(", "Points": )" + std::to_string(points) +
           R"(, "Answers": [)" + answers +
           R"(], "Reason": "file error: /class/protocol.test: Permission denied"})";
}

// Choice 1, options 1 and 3, and "минус пять" (hex of its Windows-1251 bytes).
const std::string GoodAnswers =
    R"({"Question": 0, "Done": true, "Data": "01"}, {"Question": 1, "Done": true, "Data": "05"},
       {"Question": 2, "Done": false, "Data": "0aece8edf3f120effff2fc"})";

// Returns a value, so QVERIFY and QCOMPARE, which leave a void function on failure, cannot be used
// here; qFatal ends the whole run instead.
CTest FileTest(const std::string& path) {
    CTest test;
    if (ParseTest(ReadWholeFile(path), test) != ParseResult::Loaded)
        qFatal("not a test");
    return test;
}

// Names in the order of the protocol, as the bytes the test file holds: Windows-1251, not the
// UTF-8 of the outbox files.
std::vector<std::string> Users(const std::string& path) {
    const CTest test = FileTest(path);
    std::vector<std::string> users;
    for (const PlpRec& entry : test.Protocol())
        users.push_back(entry.User);
    return users;
}

} // namespace

// The slots share one folder and one protocol.test. Each of them starts from BuiltTest, so entries
// merged by one slot or data row do not reach the next and the slots may run in any order after
// initTestCase.
class ProtocolMergeTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    std::string Path(const std::string& name) const {
        return dir_.filePath(QString::fromStdString(name)).toStdString();
    }
    // protocol.json built afresh, with its three entries.
    std::string BuiltTest() {
        // The old file goes first, so that what a slot reads can only come from this build. On the
        // first call there is nothing to remove and the false that remove returns is of no
        // interest.
        const std::string test = Path("protocol.test");
        QFile::remove(QString::fromStdString(test));
        if (RunToolWith({"build", FIXTURE_DIR "/protocol.json", test}).Status != 0)
            qFatal("protocol.json did not build");
        return test;
    }
    // Writes text unchanged, valid JSON or not, and returns the full path, ready to be an argument
    // of --merge.
    std::string WrittenOutbox(const std::string& name, const std::string& text) {
        WriteFileText(Path(name), text);
        return Path(name);
    }

private slots:
    void initTestCase() {
        // The fingerprint is taken from the test after FitAskCount, not as it was read from the
        // disk. If the two calls changed places and the results differed, the outboxes made here
        // would count as attempts of another test and be refused without --force.
        CTest test = FileTest(BuiltTest());
        FitAskCount(test);
        ProtocolTestFingerprint = TestFingerprint(test);
    }

    void entriesComeInOnce() {
        const std::string test = BuiltTest();
        // This attempt has the default id and is new to the protocol. The other one repeats an
        // entry of the fixture: its typed answer 022d35 is a length of 2 and then the bytes of
        // "-5".
        const std::string late = WrittenOutbox("late.attempt", Outbox("Сидоров", GoodAnswers));
        // The first entry of the fixture, as a retried finish may have kept it.
        const std::string first =
            WrittenOutbox("first.attempt", Outbox(R"(Иванов, \"Ваня\")",
                                                  R"({"Question": 0, "Done": true, "Data": "01"},
                      {"Question": 1, "Done": true, "Data": "03"},
                      {"Question": 2, "Done": true, "Data": "022d35"})",
                                                  "ffffffffffffffffffffffffffffffff", "outbox", 5));

        // The same path is given twice on purpose. The repeat gets a line of its own in the output
        // but goes into neither total: three files, 1 added and 1 already there.
        ToolRun run = RunToolWith({"protocol", test, "--merge", late, first, late});
        QCOMPARE(run.Status, 0);
        QCOMPARE(QString::fromStdString(run.Out),
                 QString::fromStdString(late + ": added, points 2\n" + first +
                                        ": already in the protocol\n" + late +
                                        ": the same attempt as another file given\n" +
                                        "added 1, already in the protocol 1\n"));
        // Now both are in the protocol, so the order of the files must not matter and nothing is
        // added. That this run passes without --force also shows that a merged entry leaves the
        // test's fingerprint as it was.
        run = RunToolWith({"protocol", test, "--merge", first, late});
        QCOMPARE(run.Status, 0);
        QVERIFY2(run.Out.ends_with("added 0, already in the protocol 2\n"), run.Out.c_str());

        // The fixture's three entries and the late one; first added none. New entries go to the
        // end, which is why back() is the merged one.
        const std::vector<std::string> users = Users(test);
        QCOMPARE(users.size(), std::size_t(4));
        QCOMPARE(users.back(), std::string("\xD1\xE8\xE4\xEE\xF0\xEE\xE2")); // Сидоров
        // entry refers into merged, so merged has to live as long as the checks below.
        CTest merged;
        QCOMPARE(ParseTest(ReadWholeFile(test), merged), ParseResult::Loaded);
        const PlpRec& entry = merged.Protocol().back();
        QCOMPARE(entry.Points, std::uint16_t(2));
        // One choice is stored as the number of the option, counted from 1.
        QCOMPARE(entry.Answers[0].Data[0], std::uint8_t(1));
        // Several choices are a bit mask with option 1 as the lowest bit: options 1 and 3 give 1 +
        // 4 = 5.
        QCOMPARE(entry.Answers[1].Data[0], std::uint8_t(5));
        // A typed answer starts with its length, here the ten characters of the text. It is kept
        // although the outbox marks this question as not done.
        QCOMPARE(entry.Answers[2].Data[0], std::uint8_t(10));
    }

    // Two pupils who gave the same answers under the same name are two entries.
    void distinctAttemptsWithTheSameAnswersBothComeIn() {
        // Only the attempt ids differ between the two files, so a comparison by name and answers
        // alone would drop the second one.
        const std::string test = BuiltTest();
        const std::string a = WrittenOutbox("a.attempt", Outbox("Гость", GoodAnswers));
        const std::string b = WrittenOutbox(
            "b.attempt", Outbox("Гость", GoodAnswers, "abababababababababababababababab"));
        QVERIFY(RunToolWith({"protocol", test, "--merge", a, b})
                    .Out.ends_with("added 2, already in the protocol 0\n"));
        // Merging again finds both, each as an entry of its own: three of the fixture and two
        // guests make five.
        QVERIFY(RunToolWith({"protocol", test, "--merge", a, b})
                    .Out.ends_with("added 0, already in the protocol 2\n"));
        QCOMPARE(Users(test).size(), std::size_t(5));
    }

    // An outbox file is the pupil's to edit: its points are not taken.
    void pointsAreGradedOnTheTest() {
        // 65535 is the largest number a 16-bit points field holds, while the answers earn 2. The
        // merge still succeeds, and the output names the figure that was set aside.
        const std::string test = BuiltTest();
        const std::string forged =
            WrittenOutbox("forged.attempt",
                          Outbox("Сидоров", GoodAnswers, std::string(32, 'c'), "outbox", 65535));
        const ToolRun run = RunToolWith({"protocol", test, "--merge", forged});
        QCOMPARE(run.Status, 0);
        QCOMPARE(QString::fromStdString(run.Out),
                 QString::fromStdString(
                     forged + ": added, points 2 (the file said 65535; graded on the test)\n" +
                     "added 1, already in the protocol 0\n"));
        // Grading the stored entry again must give the stored points. The literal 2 below pins the
        // figure itself, since the first check compares two computed values.
        const CTest merged = FileTest(test);
        QCOMPARE(merged.Protocol().back().Points,
                 ScoreAnswers(merged, merged.Protocol().back()).Points);
        QCOMPARE(merged.Protocol().back().Points, std::uint16_t(2));
    }

    void anAttemptOfAnotherTestNeedsForce() {
        const std::string test = BuiltTest();
        // The bytes of the whole file are kept, not just the entries, so that a refused merge
        // shows even if it only rewrote the file.
        const std::vector<std::uint8_t> before = ReadWholeFile(test);
        const std::string other =
            WrittenOutbox("other.attempt", Outbox("Сидоров", GoodAnswers, std::string(32, 'd'),
                                                  "outbox", 2, std::string(64, '1')));
        ToolRun run = RunToolWith({"protocol", test, "--merge", other});
        QCOMPARE(run.Status, 2);
        QVERIFY2(
            run.Err.find("another version of the test, or on another test (--force adds it)") !=
                std::string::npos,
            run.Err.c_str());
        QVERIFY(ReadWholeFile(test) == before);

        // The same file goes in once --force is given. The mismatch is still reported on the error
        // stream, but the status becomes 0.
        run = RunToolWith({"protocol", test, "--merge", "--force", other});
        QCOMPARE(run.Status, 0);
        QVERIFY2(run.Err.find("added as --force says") != std::string::npos, run.Err.c_str());
        QCOMPARE(Users(test).size(), std::size_t(4));
    }

    void nothingIsAddedUnlessEveryEntryFits_data() {
        QTest::addColumn<std::string>("outbox");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // An empty answer to the last question. It begins with a comma, so it can only follow
        // another answer.
        const std::string typed = R"(, {"Question": 2, "Done": true, "Data": ""})";
        QTest::newRow("not JSON") << std::string("{\"Format\":") << 2 << "not JSON";
        QTest::newRow("not an attempt")
            << std::string("{\"Format\": \"other\"}") << 2 << "not an attempt file of test-client";
        // Everything but Kind is as in a good outbox, so the refusal has to come from that field.
        QTest::newRow("a journal") << Outbox("x", GoodAnswers, std::string(32, 'a'), "journal") << 2
                                   << "Kind: \"outbox\" expected";
        // This list is also one answer short, as in the next row, but the message looked for is
        // about the hex digits.
        QTest::newRow("data not hex")
            << Outbox("x", R"({"Question": 0, "Done": true, "Data": "zz"})" + typed) << 2
            << "Answers[0].Data: hex digits expected";
        QTest::newRow("too few answers")
            << Outbox("x", R"({"Question": 0, "Done": true, "Data": "01"})" + typed) << 2
            << "does not fit the test: 2 answers, the test asks 3 questions";
        // Three answers, so the count fits and the question number is what fails: the test has
        // questions 0 to 2.
        QTest::newRow("question past the test")
            << Outbox("x", R"({"Question": 0, "Done": true, "Data": "01"},
                              {"Question": 7, "Done": true, "Data": ""})" +
                               typed)
            << 2 << "Answers[1] names question 7, the test has 3";
        // For a one-choice question 03 means option 3, not a mask of options 1 and 2.
        QTest::newRow("one choice past the options")
            << Outbox("x", R"({"Question": 0, "Done": true, "Data": "03"},
                              {"Question": 1, "Done": true, "Data": ""})" +
                               typed)
            << 2 << "Answers[0] chooses option 3 of question 0, which has 2";
        // 09 is binary 1001, options 1 and 4. Option 1 exists, so the message has to name option
        // 4.
        QTest::newRow("several choices past the options")
            << Outbox("x", R"({"Question": 0, "Done": true, "Data": ""},
                              {"Question": 1, "Done": true, "Data": "09"})" +
                               typed)
            << 2 << "Answers[1] chooses option 4 of question 1, which has 3";
        // The bytes are the UTF-8 form of a check mark, valid in JSON but without a place in
        // Windows-1251.
        QTest::newRow("user the code page lacks") << Outbox("\xE2\x9C\x93", GoodAnswers) << 2
                                                  << "User: characters that Windows-1251 lacks";
        // Files no client writes, too large for a fuzzer's inputs.
        std::string answers = R"({"Question": 0, "Done": true, "Data": ""})";
        // With the answer already in the string this makes MaxQuestions + 1, one over the limit.
        for (std::size_t i = 0; i < MaxQuestions; ++i)
            answers += R"(, {"Question": 0, "Done": true, "Data": ""})";
        QTest::newRow("more answers than a test has questions")
            << Outbox("x", answers) << 2 << "Answers: more answers than a test has questions";
        // The brackets are never closed either, but the message has to be about the depth: the
        // parser must stop at a limit rather than follow the nesting down.
        QTest::newRow("nested 100000 deep")
            << Outbox("x", std::string(100000, '[')) << 2 << "not JSON (too deeply nested";
    }
    void nothingIsAddedUnlessEveryEntryFits() {
        QFETCH(std::string, outbox);
        QFETCH(int, status);
        QFETCH(QString, message);
        const std::string test = BuiltTest();
        // Taken after this row's own build, so the check does not rely on two builds giving the
        // same bytes.
        const std::vector<std::uint8_t> before = ReadWholeFile(test);
        const std::string good = WrittenOutbox("good.attempt", Outbox("Сидоров", GoodAnswers));
        const std::string bad = WrittenOutbox("bad.attempt", outbox);

        // The good file comes first, so it has been named before the bad one is met. It must not
        // be written all the same.
        const ToolRun run = RunToolWith({"protocol", test, "--merge", good, bad});
        QCOMPARE(run.Status, status);
        QVERIFY2(QString::fromStdString(run.Err).contains(message), run.Err.c_str());
        QVERIFY(QString::fromStdString(run.Err).contains("nothing was added"));
        QVERIFY(ReadWholeFile(test) == before);
    }

    void testsThatCannotTakeTheEntries() {
        const std::string test = BuiltTest();
        CTest full;
        QCOMPARE(ParseTest(ReadWholeFile(test), full), ParseResult::Loaded);
        // Copies of the first entry fill the protocol to its limit, which leaves no room for even
        // one more.
        while (full.ProtocolCount() < MaxProtocolEntries)
            full.AddProtocolEntry(full.Protocol()[0]);
        SaveTest(full, test);
        const std::string late = WrittenOutbox("late.attempt", Outbox("Сидоров", GoodAnswers));
        // The outbox itself is good here; it is the test that cannot take it, which gives status 1
        // instead of the 2 of a refused outbox.
        ToolRun run = RunToolWith({"protocol", test, "--merge", late});
        QCOMPARE(run.Status, 1);
        QVERIFY2(run.Err.find("no room") != std::string::npos, run.Err.c_str());

        // The test in memory is still full, but the message must now be about the option that
        // switches the protocol off.
        full.Options.KeepProtocol = false;
        SaveTest(full, test);
        run = RunToolWith({"protocol", test, "--merge", late});
        QCOMPARE(run.Status, 1);
        QVERIFY2(run.Err.find("keeps no protocol") != std::string::npos, run.Err.c_str());

        QCOMPARE(RunToolWith({"protocol", test, "--merge", Path("missing.attempt")}).Status, 1);
        // A missing test file has a status of its own, 3.
        QCOMPARE(RunToolWith({"protocol", Path("missing.test"), "--merge", late}).Status, 3);
    }

    // Each row holds what follows the path of the test on the command line. No row creates the
    // files x and y: the arguments are refused with status 2 before a missing file could matter.
    void usage_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("no outbox") << QStringList{"--merge"} << "OUTBOX missing";
        QTest::newRow("both formats") << QStringList{"--merge", "x", "--csv"} << "--csv expected";
        QTest::newRow("output with merge")
            << QStringList{"--merge", "x", "--output", "y"} << "--output goes with --csv only";
        QTest::newRow("files with csv") << QStringList{"--csv", "x"} << "unexpected argument x";
    }
    void usage() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        std::vector<std::string> command = {"protocol", BuiltTest()};
        for (const QString& arg : args)
            command.push_back(arg.toStdString());
        const ToolRun run = RunToolWith(command);
        QCOMPARE(run.Status, 2);
        QVERIFY2(QString::fromStdString(run.Err).contains(message), run.Err.c_str());
    }
};

// GUILESS gives the test a QCoreApplication, so it needs no display. The .moc include below is
// required because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(ProtocolMergeTest)
#include "tst_protocolmerge.moc"
