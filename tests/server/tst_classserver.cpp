// A class's server, run for real on a free port and reached over HTTPS.

#include "classroom/ClassApi.h"
#include "common/Cp1251Literal.h"
#include "common/FileIO.h"
#include "grading/GradeSession.h"
#include "server/SqliteClassStore.h"
#include "tests/classroom/KeyCheck.h"
#include "tests/client/ClientTestData.h"
#include "tests/server/ServerFixture.h"

#include <mutex>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

using Tests = std::vector<ClassTest>;

} // namespace

class ClassServerTest : public QObject {
    Q_OBJECT

private slots:
    void wholeAttemptGradedAndEnteredOnce();
    void keyNeverSent();
    void badRequestsRefused_data();
    void badRequestsRefused();
    void wrongCodesSlowedDown();
    void timeRunsOutOnTheServer();
    void restartGoesOn();
    void anotherServerNotBelieved();
    void storeSchemaVersioned();

private:
    TestFolder folder_;
};

void ClassServerTest::wholeAttemptGradedAndEnteredOnce() {
    const std::filesystem::path path = folder_.Save(MakeSampleTest(), "whole.test");
    RunningClass server({path});
    const std::unique_ptr<ClassConnection> connection = server.Connect();
    const JoinedAttempt joined = Join(*connection);
    QCOMPARE(joined.Plan.size(), std::size_t(3));

    PlpRec expected;
    expected.User = Cp1251("Иванов Иван, 9 «Б»");
    for (std::uint16_t place = 0; place < joined.Plan.size(); ++place) {
        // The last question is left unanswered.
        const bool answered = place < 2;
        const AnswerData data = answered ? RightAnswer(joined.Plan[place]) : AnswerData{};
        expected.Answers.push_back({joined.Plan[place], answered, data});
        if (answered)
            QCOMPARE(Answer(*connection, place, data).Value->Answered, std::uint16_t(place + 1));
    }
    // A join sent again, its reply lost, is the same attempt.
    const RawReply rejoined =
        RawPost(server.Address(), ClassApi::JoinPath, {},
                JoinRequestJson({server.Code(), std::int32_t(server.Server().Tests()[0].Id),
                                 Cp1251("Иванов Иван, 9 «Б»"), "pc-07", connection->Attempt(),
                                 connection->Token()}));
    QCOMPARE(rejoined.Status, 200);
    QCOMPARE(JoinedFromJson(WireObject::Parse(rejoined.Body)).Plan, joined.Plan);
    // An answer sent again, its reply lost, is taken once.
    QCOMPARE(Answer(*connection, 0, RightAnswer(joined.Plan[0])).Value->Answered, std::uint16_t(2));

    const ClassOutcome<ClassResult> result = Finish(*connection);
    QVERIFY2(result, qPrintable(result.Problem.Message));
    CollectedLines lines;
    GradeSession(MakeSampleTest(), expected, lines);
    QCOMPARE(result.Value->Points, expected.Points);
    QCOMPARE(result.Value->Lines, lines.lines);

    // A finish sent again: the same result, nothing stored twice.
    const ClassOutcome<ClassResult> again = Finish(*connection);
    QCOMPARE(again.Value->Lines, result.Value->Lines);
    QCOMPARE(server.Server().WriteWaiting(), std::size_t(0));
    const CTest file = FileTest(path);
    QCOMPARE(file.ProtocolCount(), std::uint16_t(1));
    QCOMPARE(file.Protocol()[0].User, expected.User);
    QCOMPARE(file.Protocol()[0].Points, expected.Points);

    const std::vector<PupilRow> pupils = server.Server().Pupils();
    QCOMPARE(pupils.size(), std::size_t(1));
    QCOMPARE(int(pupils[0].State), int(PupilState::Finished));
    QCOMPARE(pupils[0].Answered, std::uint16_t(2));
    QCOMPARE(pupils[0].Computer, QString("pc-07"));
}

void ClassServerTest::keyNeverSent() {
    CTest test = MakeSampleTest();
    test.Options.EditPassword = Cp1251("Пароль учителя");
    PlpRec earlier = MakeEntry(test, Cp1251("Петров Пётр"));
    test.AddProtocolEntry(earlier);
    const std::filesystem::path path = folder_.Save(test, "key.test");

    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> sent;
    RunningClass server({path}, [&](int, const std::string& headers, const std::string& body) {
        std::lock_guard lock(mutex);
        sent.emplace_back(headers, body);
    });
    const std::unique_ptr<ClassConnection> connection = server.Connect();
    const JoinedAttempt joined = Join(*connection);
    for (std::uint16_t place = 0; place < joined.Plan.size(); ++place)
        QVERIFY(Answer(*connection, place, RightAnswer(joined.Plan[place])));
    QVERIFY(Status(*connection));
    QVERIFY(Finish(*connection));
    QVERIFY(Status(*connection));
    RawPost(server.Address(), ClassApi::AnswerPath, "Bearer " + connection->Token().toLatin1(),
            "{\"Index\":0,\"Answer\":\"Ag==\"}");

    std::lock_guard lock(mutex);
    QVERIFY(sent.size() >= 8);
    for (const auto& [headers, body] : sent) {
        const QStringList leaks = KeyLeaks(FileTest(path), QByteArray::fromStdString(body));
        QVERIFY2(leaks.isEmpty(), qPrintable(leaks.join(", ") + " in " +
                                             QString::fromStdString(body.substr(0, 200))));
        const QJsonObject headerText{{"Text", QString::fromStdString(headers)}};
        QVERIFY2(KeyLeaks(FileTest(path), QJsonDocument(headerText).toJson()).isEmpty(),
                 headers.c_str());
    }
}

void ClassServerTest::badRequestsRefused_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("authorization"); // "token": the attempt's, "other": a made-up one
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    const QByteArray code = "\"Code\":\"%CODE%\"";
    QTest::newRow("not JSON") << ClassApi::JoinPath << "" << QByteArray("{\"Code\":") << 400
                              << "bad-request";
    QTest::newRow("join without a user")
        << ClassApi::JoinPath << ""
        << "{" + code + ",\"Test\":%TEST%,\"Computer\":\"x\"}" << 400 << "bad-request";
    QTest::newRow("body too large")
        << ClassApi::JoinPath << "" << QByteArray(int(ClassApi::MaxRequestBody) + 1, ' ') << 413
        << "too-large";
    QTest::newRow("unknown request") << "/api/1/grade"
                                     << "" << QByteArray("{}") << 404 << "no-such-request";
    QTest::newRow("wrong code") << ClassApi::JoinPath << ""
                                << QByteArray("{\"Code\":\"0000-0000-0000-0000\",\"Test\":%TEST%,"
                                              "\"User\":\"x\",\"Computer\":\"x\"}")
                                << 403 << "wrong-code";
    QTest::newRow("no such test") << ClassApi::JoinPath << ""
                                  << "{" + code +
                                         ",\"Test\":99999,\"User\":\"x\",\"Computer\":\"x\"}"
                                  << 404 << "no-such-test";
    QTest::newRow("join claiming another's attempt")
        << ClassApi::JoinPath << ""
        << "{" + code +
               ",\"Test\":%TEST%,\"User\":\"x\",\"Computer\":\"x\",\"Attempt\":"
               "\"%ATTEMPT%\",\"Token\":\"" +
               QByteArray(64, 'b') + "\"}"
        << 409 << "attempt-taken";
    QTest::newRow("join with another attempt's token")
        << ClassApi::JoinPath << ""
        << "{" + code + ",\"Test\":%TEST%,\"User\":\"x\",\"Computer\":\"x\",\"Attempt\":\"" +
               QByteArray(32, 'c') + "\",\"Token\":\"%TOKEN%\"}"
        << 409 << "attempt-taken";
    QTest::newRow("join with an attempt of no hex digits")
        << ClassApi::JoinPath << ""
        << "{" + code +
               ",\"Test\":%TEST%,\"User\":\"x\",\"Computer\":\"x\",\"Attempt\":"
               "\"%ATTEMPT%\",\"Token\":\"xyz\"}"
        << 400 << "bad-request";
    QTest::newRow("answer without a token")
        << ClassApi::AnswerPath << "" << QByteArray("{\"Index\":0,\"Answer\":\"AQ==\"}") << 401
        << "unknown-token";
    QTest::newRow("answer with another token")
        << ClassApi::AnswerPath << "other" << QByteArray("{\"Index\":0,\"Answer\":\"AQ==\"}") << 401
        << "unknown-token";
    QTest::newRow("question past the plan")
        << ClassApi::AnswerPath << "token" << QByteArray("{\"Index\":3,\"Answer\":\"AQ==\"}") << 422
        << "no-such-question";
    QTest::newRow("option past the options")
        << ClassApi::AnswerPath << "token" << QByteArray("{\"Index\":%ONE%,\"Answer\":\"BA==\"}")
        << 422 << "no-such-option";
    QTest::newRow("tick past the options")
        << ClassApi::AnswerPath << "token"
        << QByteArray("{\"Index\":%SEVERAL%,\"Answer\":\"EA==\"}") << 422 << "no-such-option";
    QTest::newRow("bytes past the choice")
        << ClassApi::AnswerPath << "token" << QByteArray("{\"Index\":%ONE%,\"Answer\":\"AQE=\"}")
        << 422 << "no-such-option";
    QTest::newRow("bytes past the typed text")
        << ClassApi::AnswerPath << "token" << QByteArray("{\"Index\":%TYPED%,\"Answer\":\"AWEB\"}")
        << 422 << "no-such-option";
    QTest::newRow("another answer to a question answered")
        << ClassApi::AnswerPath << "token"
        << QByteArray("{\"Index\":%ANSWERED%,\"Answer\":\"Aw==\"}") << 409 << "answer-taken";
    QTest::newRow("answer to a finished attempt")
        << ClassApi::AnswerPath << "finished" << QByteArray("{\"Index\":0,\"Answer\":\"AQ==\"}")
        << 409 << "attempt-over";
    QTest::newRow("status with another token")
        << ClassApi::StatusPath << "other" << QByteArray("{}") << 401 << "unknown-token";
    QTest::newRow("finish with another token")
        << ClassApi::FinishPath << "other" << QByteArray("{}") << 401 << "unknown-token";
}

void ClassServerTest::badRequestsRefused() {
    QFETCH(QString, path);
    QFETCH(QString, authorization);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, error);

    const std::filesystem::path file = folder_.Save(MakeSampleTest(), "refusals.test");
    RunningClass server({file});
    const std::unique_ptr<ClassConnection> pupil = server.Connect();
    const JoinedAttempt joined = Join(*pupil);
    // The one-choice question is answered already.
    std::map<std::uint16_t, std::uint16_t> placeOf;
    for (std::uint16_t place = 0; place < joined.Plan.size(); ++place)
        placeOf[joined.Plan[place]] = place;
    QVERIFY(Answer(*pupil, placeOf[0], RightAnswer(0)));
    const std::unique_ptr<ClassConnection> finished = server.Connect();
    Join(*finished, "Сидоров");
    QVERIFY(Finish(*finished));
    QCOMPARE(server.Server().WriteWaiting(), std::size_t(0));

    body.replace("%CODE%", server.Code().toLatin1());
    body.replace("%TEST%", QByteArray::number(qlonglong(server.Server().Tests()[0].Id)));
    body.replace("%ATTEMPT%", pupil->Attempt().toLatin1());
    body.replace("%TOKEN%", pupil->Token().toLatin1());
    body.replace("%ONE%", QByteArray::number(placeOf[0]));
    body.replace("%ANSWERED%", QByteArray::number(placeOf[0]));
    body.replace("%SEVERAL%", QByteArray::number(placeOf[1]));
    body.replace("%TYPED%", QByteArray::number(placeOf[2]));
    QByteArray header;
    if (authorization == "token")
        header = "Bearer " + pupil->Token().toLatin1();
    else if (authorization == "finished")
        header = "Bearer " + finished->Token().toLatin1();
    else if (authorization == "other")
        header = "Bearer " + QByteArray(64, 'a');

    const QStringList storeBefore = StoreRows(server.DataFolder());
    const std::vector<std::uint8_t> fileBefore = ReadWholeFile(file);
    const RawReply reply = RawPost(server.Address(), path, header, body);
    QCOMPARE(reply.Status, status);
    const ErrorReply refusal = ErrorFromJson(WireObject::Parse(reply.Body));
    QCOMPARE(refusal.Error, error);
    QVERIFY(!refusal.Message.isEmpty());
    QCOMPARE(server.Server().WriteWaiting(), std::size_t(0));
    QCOMPARE(StoreRows(server.DataFolder()), storeBefore);
    QVERIFY(ReadWholeFile(file) == fileBefore);
}

void ClassServerTest::wrongCodesSlowedDown() {
    RunningClass server({folder_.Save(MakeSampleTest(), "codes.test")});
    const QByteArray wrong = "{\"Code\":\"0000-0000-0000-0000\"}";
    for (int i = 0; i < 4; ++i)
        QCOMPARE(RawPost(server.Address(), ClassApi::TestsPath, {}, wrong).Status, 403);
    // Even the right code now waits.
    const RawReply held = RawPost(server.Address(), ClassApi::TestsPath, {},
                                  "{\"Code\":\"" + server.Code().toLatin1() + "\"}");
    QCOMPARE(held.Status, 429);
    QCOMPARE(ErrorFromJson(WireObject::Parse(held.Body)).Error, QString("too-many-tries"));
}

void ClassServerTest::timeRunsOutOnTheServer() {
    CTest test = MakeSampleTest();
    test.Options.TimeMode = TimeForTest;
    test.Options.Seconds = 1;
    const std::filesystem::path path = folder_.Save(test, "timed.test");
    RunningClass server({path}, {}, std::chrono::milliseconds(0));
    const std::unique_ptr<ClassConnection> connection = server.Connect();
    const JoinedAttempt joined = Join(*connection);
    QCOMPARE(joined.SecondsLeft, std::optional<std::uint32_t>(1));
    QVERIFY(Answer(*connection, 0, RightAnswer(joined.Plan[0])));

    // Nobody presses "Готово": the server closes the attempt itself.
    QTRY_VERIFY_WITH_TIMEOUT(server.Server().Pupils()[0].State == PupilState::Interrupted, 20000);
    const ClassOutcome<AttemptStatus> status = Status(*connection);
    QCOMPARE(int(status.Value->State), int(AttemptState::Closed));
    QVERIFY(status.Value->Result);
    const ClassOutcome<AnswerStored> late = Answer(*connection, 1, RightAnswer(joined.Plan[1]));
    QCOMPARE(late.Problem.Error, QString("attempt-over"));
    // The pupil's late finish gets the result the server gave.
    QCOMPARE(Finish(*connection).Value->Lines, status.Value->Result->Lines);
    QCOMPARE(server.Server().WriteWaiting(), std::size_t(0));
    QCOMPARE(FileTest(path).ProtocolCount(), std::uint16_t(1));
}

void ClassServerTest::restartGoesOn() {
    const std::filesystem::path path = folder_.Save(MakeSampleTest(), "restart.test");
    RunningClass server({path});
    const QString code = server.Code();
    const std::unique_ptr<ClassConnection> connection = server.Connect();
    const JoinedAttempt joined = Join(*connection);
    QVERIFY(Answer(*connection, 0, RightAnswer(joined.Plan[0])));

    server.Restart();
    QVERIFY(server.Server().Continued());
    QCOMPARE(server.Code(), code);
    // The same connection goes on: the same address, certificate and token.
    QVERIFY(Answer(*connection, 1, RightAnswer(joined.Plan[1])));
    const ClassOutcome<ClassResult> result = Finish(*connection);
    QVERIFY2(result, qPrintable(result.Problem.Message));
    QCOMPARE(server.Server().WriteWaiting(), std::size_t(0));
    const CTest file = FileTest(path);
    QCOMPARE(file.ProtocolCount(), std::uint16_t(1));
    QCOMPARE(file.Protocol()[0].Points, result.Value->Points);
}

void ClassServerTest::anotherServerNotBelieved() {
    RunningClass server({folder_.Save(MakeSampleTest(), "pin.test")});
    std::optional<ClassCode> code = ParseClassCode(server.Code().toStdString());
    code->Pin ^= 1;
    ClassConnection connection;
    QVERIFY(connection.SetServer(server.Address(), QString::fromStdString(FormatClassCode(*code))));
    const ClassOutcome<Tests> tests = Await<Tests>(
        [&](ClassConnection::TestsDone done) { connection.ListTests(std::move(done)); });
    QVERIFY(!tests);
    QCOMPARE(int(tests.Problem.What), int(ClassProblem::NotTheServer));
}

void ClassServerTest::storeSchemaVersioned() {
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("class.sqlite").toStdString();
    { SqliteClassStore created(file); }
    {
        // Opened again: nothing to do.
        SqliteClassStore opened(file);
        QVERIFY(!opened.OpenClass());
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "newer");
        db.setDatabaseName(QString::fromStdString(file.string()));
        db.open();
        QSqlQuery query(db);
        QVERIFY(query.exec("SELECT version FROM schema_version") && query.next());
        QCOMPARE(query.value(0).toInt(), SqliteClassStore::SchemaVersion());
        QVERIFY(query.exec(QStringLiteral("UPDATE schema_version SET version = %1")
                               .arg(SqliteClassStore::SchemaVersion() + 1)));
    }
    QSqlDatabase::removeDatabase("newer");
    QVERIFY_THROWS_EXCEPTION(StoreError, SqliteClassStore{file});
}

QTEST_GUILESS_MAIN(ClassServerTest)
#include "tst_classserver.moc"
