// A pupil whose computer dies goes on with the attempt on another computer,
// once the teacher allows it; without that, a second computer starts nothing.

#include "classroom/ClassApi.h"
#include "common/Cp1251Literal.h"
#include "tests/classroom/KeyCheck.h"
#include "tests/client/ClientTestData.h"
#include "tests/server/ServerFixture.h"

#include <mutex>

#include <QProcess>
#include <QTest>

namespace {

ClassOutcome<JoinedAttempt> TryJoin(ClassConnection& connection, std::int64_t test,
                                    const char* user, const QString& computer) {
    return Await<JoinedAttempt>([&](ClassConnection::JoinDone done) {
        connection.Join(std::int32_t(test), Cp1251(user), computer, std::move(done));
    });
}

// test-server --allow-move, beside a server that runs.
struct AdminRun {
    int Status = -1;
    QString Out;
};

AdminRun AllowMoveByAdmin(const std::filesystem::path& dataFolder, const QString& user) {
    QProcess admin;
    admin.start(TEST_SERVER,
                {"--data", QString::fromStdString(dataFolder.string()), "--allow-move", user});
    admin.waitForFinished(60000);
    return {admin.exitCode(),
            QString::fromUtf8(admin.readAllStandardOutput() + admin.readAllStandardError())};
}

CTest TimedTest() {
    CTest test = MakeSampleTest();
    test.Options.TimeMode = TimeForTest;
    test.Options.Seconds = 900;
    return test;
}

} // namespace

class AttemptMoveTest : public QObject {
    Q_OBJECT

private slots:
    void pupilGoesOnOnAnotherComputer();
    void allowanceIsForOneOpenAttempt();
    void adminAllowsFromTheCommandLine();

private:
    TestFolder folder_;
};

void AttemptMoveTest::pupilGoesOnOnAnotherComputer() {
    const std::filesystem::path path = folder_.Save(TimedTest(), "move.test");
    std::mutex mutex;
    std::vector<std::string> sent;
    RunningClass server({path}, [&](int, const std::string&, const std::string& body) {
        std::lock_guard lock(mutex);
        sent.push_back(body);
    });
    const std::int64_t test = server.Server().Tests()[0].Id;
    const std::unique_ptr<ClassConnection> dead = server.Connect();
    const JoinedAttempt first = Join(*dead, "Иванов Иван", "pc-07");
    QVERIFY(Answer(*dead, 0, RightAnswer(first.Plan[0])));
    QVERIFY(Answer(*dead, 1, RightAnswer(first.Plan[1])));

    // Without the teacher, another computer starts nothing for the pupil.
    const std::unique_ptr<ClassConnection> spare = server.Connect();
    const QStringList storeBefore = StoreRows(server.DataFolder());
    const ClassOutcome<JoinedAttempt> refused = TryJoin(*spare, test, " иванов  ИВАН", "pc-12");
    QCOMPARE(refused.Problem.Error, QString("attempt-elsewhere"));
    QVERIFY2(refused.Problem.Message.contains("pc-07"), qPrintable(refused.Problem.Message));
    QCOMPARE(StoreRows(server.DataFolder()), storeBefore);

    QVERIFY(server.Server().AllowMove(first.Attempt.toStdString(), true));
    QVERIFY(server.Server().Pupils()[0].MoveAllowed);
    const JoinedAttempt moved = Join(*spare, " иванов  ИВАН", "pc-12");
    QCOMPARE(moved.Attempt, first.Attempt);
    QVERIFY(moved.Continued);
    QCOMPARE(moved.Plan, first.Plan);
    QVERIFY(moved.SecondsLeft && *moved.SecondsLeft <= *first.SecondsLeft);
    const std::vector<HeldAnswer> held = {{0, RightAnswer(first.Plan[0])},
                                          {1, RightAnswer(first.Plan[1])}};
    QVERIFY(moved.Answers == held);

    // The join sent again, its reply lost: the same attempt, nothing new.
    const RawReply again =
        RawPost(server.Address(), ClassApi::JoinPath, {},
                JoinRequestJson({server.Code(), std::int32_t(test), Cp1251(" иванов  ИВАН"),
                                 "pc-12", spare->Attempt(), spare->Token()}));
    QCOMPARE(again.Status, 200);
    QCOMPARE(JoinedFromJson(WireObject::Parse(again.Body)).Attempt, first.Attempt);
    // The allowance was for one move: a third computer is refused again.
    const std::unique_ptr<ClassConnection> third = server.Connect();
    QCOMPARE(TryJoin(*third, test, "Иванов Иван", "pc-13").Problem.Error,
             QString("attempt-elsewhere"));

    // The old computer, should it come back, is refused and told why.
    QCOMPARE(Answer(*dead, 2, RightAnswer(first.Plan[2])).Problem.Error, QString("attempt-moved"));
    QCOMPARE(Status(*dead).Problem.Error, QString("attempt-moved"));
    QCOMPARE(Finish(*dead).Problem.Error, QString("attempt-moved"));

    QCOMPARE(Answer(*spare, 2, RightAnswer(first.Plan[2])).Value->Answered, std::uint16_t(3));
    const ClassOutcome<ClassResult> result = Finish(*spare);
    QVERIFY2(result, qPrintable(result.Problem.Message));
    QCOMPARE(server.Server().WriteWaiting(), std::size_t(0));
    const CTest file = FileTest(path);
    QCOMPARE(file.ProtocolCount(), std::uint16_t(1));
    QCOMPARE(file.Protocol()[0].User, Cp1251("Иванов Иван"));
    const PlpRec& entry = file.Protocol()[0];
    QCOMPARE(entry.Points, result.Value->Points);
    // Every answer once, from both computers.
    QCOMPARE(entry.Answers.size(), std::size_t(3));
    for (std::size_t place = 0; place < 3; ++place) {
        QCOMPARE(entry.Answers[place].Question, first.Plan[place]);
        QVERIFY(entry.Answers[place].Data == RightAnswer(first.Plan[place]));
    }

    const std::vector<PupilRow> pupils = server.Server().Pupils();
    QCOMPARE(pupils.size(), std::size_t(1));
    QCOMPARE(pupils[0].Computer, QString("pc-12"));
    QCOMPARE(int(pupils[0].State), int(PupilState::Finished));

    std::lock_guard lock(mutex);
    for (const std::string& body : sent) {
        const QStringList leaks = KeyLeaks(file, QByteArray::fromStdString(body));
        QVERIFY2(leaks.isEmpty(), qPrintable(leaks.join(", ")));
    }
}

void AttemptMoveTest::allowanceIsForOneOpenAttempt() {
    RunningClass server({folder_.Save(MakeSampleTest(), "first.test"),
                         folder_.Save(MakeSampleTest(), "second.test")});
    const std::int64_t firstTest = server.Server().Tests()[0].Id;
    const std::int64_t secondTest = server.Server().Tests()[1].Id;
    const std::unique_ptr<ClassConnection> pupil = server.Connect();
    const ClassOutcome<JoinedAttempt> joined = TryJoin(*pupil, firstTest, "Петров", "pc-01");
    QVERIFY(joined);
    const std::string attempt = joined.Value->Attempt.toStdString();

    // Allowed, then taken back: the second computer is refused.
    QVERIFY(server.Server().AllowMove(attempt, true));
    QVERIFY(server.Server().AllowMove(attempt, false));
    const std::unique_ptr<ClassConnection> other = server.Connect();
    QCOMPARE(TryJoin(*other, firstTest, "Петров", "pc-02").Problem.Error,
             QString("attempt-elsewhere"));
    // Another test of the class is another attempt.
    const ClassOutcome<JoinedAttempt> second = TryJoin(*other, secondTest, "Петров", "pc-02");
    QVERIFY2(second, qPrintable(second.Problem.Message));
    QVERIFY(!second.Value->Continued);
    QVERIFY(second.Value->Answers.empty());

    // A finished attempt does not move; a pupil who finished may start again,
    // as with a test file.
    QVERIFY(Finish(*pupil));
    QVERIFY(!server.Server().AllowMove(attempt, true));
    const ClassOutcome<JoinedAttempt> retaken = TryJoin(*other, firstTest, "Петров", "pc-02");
    QVERIFY2(retaken, qPrintable(retaken.Problem.Message));
    QVERIFY(retaken.Value->Attempt.toStdString() != attempt);
    QCOMPARE(server.Server().Pupils().size(), std::size_t(3));
}

void AttemptMoveTest::adminAllowsFromTheCommandLine() {
    const std::filesystem::path path = folder_.Save(MakeSampleTest(), "headless.test");
    RunningClass server({path});
    const std::unique_ptr<ClassConnection> dead = server.Connect();
    const JoinedAttempt first = Join(*dead, "Сидорова Анна", "pc-03");
    QVERIFY(Answer(*dead, 0, RightAnswer(first.Plan[0])));

    const AdminRun unknown = AllowMoveByAdmin(server.DataFolder(), "Сидоров");
    QCOMPARE(unknown.Status, 1);
    QVERIFY2(unknown.Out.contains("Сидоров"), qPrintable(unknown.Out));

    const AdminRun allowed = AllowMoveByAdmin(server.DataFolder(), "сидорова анна");
    QCOMPARE(allowed.Status, 0);
    QVERIFY2(allowed.Out.contains("headless.test") && allowed.Out.contains("pc-03"),
             qPrintable(allowed.Out));

    const std::unique_ptr<ClassConnection> spare = server.Connect();
    const JoinedAttempt moved = Join(*spare, "Сидорова Анна", "pc-04");
    QCOMPARE(moved.Attempt, first.Attempt);
    QCOMPARE(moved.Answers.size(), std::size_t(1));
    QVERIFY(Finish(*spare));
    QCOMPARE(server.Server().WriteWaiting(), std::size_t(0));
    QCOMPARE(FileTest(path).ProtocolCount(), std::uint16_t(1));
}

QTEST_GUILESS_MAIN(AttemptMoveTest)
#include "tst_attemptmove.moc"
