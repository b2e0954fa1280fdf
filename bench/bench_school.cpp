// A school on one database: four classrooms' servers (test-server processes of their own,
// each with --database) and fifty pupils each, every pupil with a ClassConnection of their own,
// answer a 20-question test and all finish within the same second; in the middle the school
// database (a PostgreSQL cluster this program starts) is stopped for 30 seconds and started
// again. Counts the attempts, answers and results that each server's own store holds and the
// school database lacks or holds twice, and reports the rows per second the database took
// while the servers' backlog went over. Then test-tool results over 100,000 attempts.
//   bench_school [PUPILS_PER_SERVER] [OUTAGE_SECONDS]

#include "bench/BenchFolder.h"
#include "bench/Summary.h"
#include "classroom/ClassConnection.h"
#include "common/AnswerLayout.h"
#include "common/TestFile.h"
#include "server/PostgresClassStore.h"
#include "server/SchoolCopy.h"
#include "tests/server/PostgresCluster.h"
#include "tools/Tool.h"
#include "tools/ToolStreams.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Servers = 4;
constexpr int Questions = 20;

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

CTest SmallTest() {
    CTest test;
    test.Options.KeepProtocol = true;
    test.Options.Formula = "@ \"\\%\"";
    for (int i = 0; i < Questions; ++i) {
        TestRec question;
        question.Text = "question " + std::to_string(i);
        question.Answers = {{"yes", 1, true}, {"no", 0, false}, {"maybe", 0, false}};
        test.AddQuestion(question);
    }
    test.Options.AskCount = Questions;
    return test;
}

std::uint16_t FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

struct Classroom {
    std::unique_ptr<QProcess> Server;
    std::uint16_t Port = 0;
    QString Code;
    std::filesystem::path Data;
};

// Starts test-server and reads its class code; an empty code when it did not start.
QString StartServer(Classroom& room, const std::filesystem::path& test, const SchoolAddress& school,
                    int number) {
    room.Server = std::make_unique<QProcess>();
    room.Server->setProgram(TEST_SERVER);
    room.Server->setArguments(
        {"--headless", "--port", QString::number(room.Port), "--address", "127.0.0.1", "--data",
         QString::fromStdString(room.Data.string()), "--database", school.Text(), "--class",
         QStringLiteral("%1 А").arg(number + 5), QString::fromStdString(test.string())});
    room.Server->start();
    QByteArray out;
    while (!out.contains("Код класса: ") || !out.endsWith('\n')) {
        if (!room.Server->waitForReadyRead(60000))
            return {};
        out += room.Server->readAllStandardOutput();
    }
    const qsizetype at = out.indexOf("Код класса: ") + qsizetype(strlen("Код класса: "));
    return QString::fromUtf8(out.mid(at, out.indexOf('\n', at) - at));
}

struct Pupil {
    std::unique_ptr<ClassConnection> Connection;
    std::vector<std::uint16_t> Plan;
    std::size_t Next = 0;
};

// Every pupil joins, answers with short pauses, and all finish within one second.
class LoadRun {
public:
    LoadRun(const std::vector<Classroom>& rooms, int perRoom) {
        for (const Classroom& room : rooms)
            for (int i = 0; i < perRoom; ++i) {
                Pupil pupil;
                pupil.Connection = std::make_unique<ClassConnection>();
                pupil.Connection->SetServer(QStringLiteral("127.0.0.1:%1").arg(room.Port),
                                            room.Code);
                pupils_.push_back(std::move(pupil));
            }
    }

    void Start() {
        for (std::size_t i = 0; i < pupils_.size(); ++i)
            QTimer::singleShot(int(random_() % 3000), [this, i] { Join(i); });
    }

    bool Done() const { return done_ == pupils_.size(); }
    std::size_t Answered() const { return answered_; }
    int Problems = 0;

private:
    void Join(std::size_t i) {
        pupils_[i].Connection->Join(1, "pupil " + std::to_string(i), "pc",
                                    [this, i](const ClassOutcome<JoinedAttempt>& joined) {
                                        if (!joined)
                                            return Fail(i, joined.Problem.Message);
                                        pupils_[i].Plan = joined.Value->Plan;
                                        Think(i);
                                    });
    }

    void Think(std::size_t i) {
        QTimer::singleShot(int(300 + random_() % 1200), [this, i] { AnswerNext(i); });
    }

    void AnswerNext(std::size_t i) {
        Pupil& pupil = pupils_[i];
        if (pupil.Next == pupil.Plan.size()) {
            ready_.push_back(i);
            if (ready_.size() + failed_ == pupils_.size())
                for (const std::size_t who : ready_)
                    QTimer::singleShot(int(random_() % 1000), [this, who] { Finish(who); });
            return;
        }
        AnswerData data;
        SetChosenOption(data, std::uint8_t(1 + random_() % 3));
        pupil.Connection->SendAnswer(std::uint16_t(pupil.Next++), data,
                                     [this, i](const ClassOutcome<AnswerStored>& stored) {
                                         if (!stored)
                                             return Fail(i, stored.Problem.Message);
                                         ++answered_;
                                         Think(i);
                                     });
    }

    void Finish(std::size_t i) {
        pupils_[i].Connection->Finish([this, i](const ClassOutcome<ClassResult>& result) {
            if (!result)
                return Fail(i, result.Problem.Message);
            ++done_;
        });
    }

    void Fail(std::size_t i, const QString& why) {
        std::fprintf(stderr, "pupil %zu: %s\n", i, why.toUtf8().constData());
        ++Problems;
        ++failed_;
        ++done_;
    }

    std::vector<Pupil> pupils_;
    std::mt19937_64 random_{42};
    std::vector<std::size_t> ready_;
    std::size_t failed_ = 0;
    std::size_t done_ = 0;
    std::size_t answered_ = 0;
};

// The keys of every attempt, answer and result a store holds, one text each.
QStringList Keys(QSqlDatabase& db) {
    QStringList keys;
    for (const char* sql : {"SELECT 'attempt ' || id FROM attempts",
                            "SELECT 'answer ' || attempt_id || ' ' || position FROM answers",
                            "SELECT 'result ' || attempt_id FROM results"}) {
        QSqlQuery query(db);
        query.exec(QString::fromLatin1(sql));
        while (query.next())
            keys << query.value(0).toString();
    }
    return keys;
}

QStringList LocalKeys(const std::filesystem::path& data) {
    QStringList keys;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "local");
        db.setDatabaseName(QString::fromStdString((data / "class.sqlite").string()));
        db.open();
        keys = Keys(db);
    }
    QSqlDatabase::removeDatabase("local");
    return keys;
}

QStringList SchoolKeys(const SchoolAddress& school) {
    QStringList keys;
    try {
        QSqlDatabase db = OpenSchoolDatabase(school, "school");
        keys = Keys(db);
    } catch (const SchoolDatabaseError&) {
    }
    QSqlDatabase::removeDatabase("school");
    return keys;
}

// 100,000 graded attempts: 10,000 pupils of 400 classes, 10 tests each, made by SQL.
void FillHundredThousand(PostgresCluster& cluster, const SchoolAddress& school) {
    // The schema, as a server makes it.
    { PostgresClassStore(school, {"bench", "bench"}); }
    cluster.Execute(school.Database,
                    "INSERT INTO classes SELECT 'bench', c, 'bench', (c % 40 + 5) || ' ' || "
                    "chr(1040 + c / 40), (c % 40 + 5) || ' ' || chr(1072 + c / 40), 0, '', '', 0, "
                    "1 FROM generate_series(1, 400) c");
    cluster.Execute(school.Database,
                    "INSERT INTO tests SELECT 'bench', c * 10 + t, c, '/t' || t || '.test', "
                    "'test ' || t || '.test', 'test ' || t, '' FROM generate_series(1, 400) c, "
                    "generate_series(0, 9) t");
    cluster.Execute(school.Database,
                    "INSERT INTO attempts (id, server, class_id, test_id, token_hash, user_data, "
                    "pupil, pupil_key, computer, plan, started_at, state, ended_at, user_key, "
                    "move_allowed, joined_as) SELECT 'a' || p || '-' || t, 'bench', p % 400 + 1, "
                    "(p % 400 + 1) * 10 + t, decode(md5(p || '-' || t), 'hex'), '', 'Pupil ' || p, "
                    "'pupil ' || p, 'pc', '', 0, 1, 1700000000000 + p * 1000 + t, '', 0, '' FROM "
                    "generate_series(1, 10000) p, generate_series(0, 9) t");
    cluster.Execute(school.Database,
                    "INSERT INTO results SELECT id, 7, 10, 70, '', 'Оценка: 4', NULL, 1, '' FROM "
                    "attempts");
    cluster.Execute(school.Database, "ANALYZE");
}

double TimeResults(const std::vector<std::string>& args, std::size_t& bytes) {
    std::istringstream in;
    std::ostringstream out, err;
    ToolStreams streams{in, out, err};
    const Clock::time_point start = Clock::now();
    const int status = RunTool(args, streams);
    const double seconds = Seconds(Clock::now() - start);
    bytes = out.str().size();
    if (status != 0)
        std::fprintf(stderr, "test-tool results: %s\n", err.str().c_str());
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int perRoom = argc > 1 ? std::atoi(argv[1]) : 50;
    const int outage = argc > 2 ? std::atoi(argv[2]) : 30;
    PostgresCluster cluster;
    QString problem;
    if (!cluster.Start(problem)) {
        std::fprintf(stderr, "no PostgreSQL cluster: %s\n", problem.toUtf8().constData());
        return 1;
    }
    const SchoolAddress school = cluster.NewDatabase();
    BenchFolder folder;
    const std::filesystem::path test = folder / "class.test";
    CTest small = SmallTest();
    SaveTest(small, test);

    std::vector<Classroom> rooms(Servers);
    for (int i = 0; i < Servers; ++i) {
        rooms[std::size_t(i)].Port = FreePort();
        rooms[std::size_t(i)].Data = folder / ("server" + std::to_string(i)).c_str();
        rooms[std::size_t(i)].Code = StartServer(rooms[std::size_t(i)], test, school, i);
        if (rooms[std::size_t(i)].Code.isEmpty()) {
            std::fprintf(stderr, "server %d did not start\n", i);
            return 1;
        }
    }
    std::printf("%d servers, %d pupils each, %d questions; the database away for %d s\n", Servers,
                perRoom, Questions, outage);

    LoadRun run(rooms, perRoom);
    run.Start();
    // The database goes away once a third of the answers are in, and comes back later.
    const std::size_t third = std::size_t(Servers * perRoom * Questions / 3);
    bool stopped = false;
    Clock::time_point back;
    qsizetype before = 0; // rows the database held when it came back
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!stopped && run.Answered() >= third) {
            stopped = true;
            cluster.Stop();
            std::printf("database stopped after %zu answers\n", run.Answered());
            QTimer::singleShot(outage * 1000, [&] {
                cluster.Restart();
                back = Clock::now();
                before = SchoolKeys(school).size();
                std::printf("database started again after %zu answers\n", run.Answered());
            });
        }
        if (run.Done() && back != Clock::time_point())
            QCoreApplication::quit();
    });
    poll.start(100);
    QCoreApplication::exec();

    QStringList local;
    for (const Classroom& room : rooms)
        local += LocalKeys(room.Data);
    // The servers send their backlog; wait for the school database to hold everything.
    QStringList copied;
    const Clock::time_point waitFrom = Clock::now();
    while (Seconds(Clock::now() - waitFrom) < 300) {
        copied = SchoolKeys(school);
        if (copied.size() >= local.size())
            break;
        QThread::msleep(100);
    }
    const double drained = Seconds(Clock::now() - back);
    for (Classroom& room : rooms) {
        room.Server->terminate();
        room.Server->waitForFinished(60000);
    }
    const QSet<QString> localSet(local.begin(), local.end());
    const QSet<QString> copiedSet(copied.begin(), copied.end());
    const qsizetype lost = (localSet - copiedSet).size();
    const qsizetype doubled = copied.size() - copiedSet.size();
    std::printf("rows in the servers' stores: %lld; in the school database: %lld\n",
                qint64(local.size()), qint64(copied.size()));
    std::printf("lost: %lld, doubled: %lld, requests refused: %d\n", qint64(lost), qint64(doubled),
                run.Problems);
    const double rowsPerSecond = double(copied.size() - before) / drained;
    std::printf("everything in the school database %.2f s after it came back: %lld rows, %.0f "
                "rows/s (the servers try every %lld s)\n",
                drained, qint64(copied.size() - before), rowsPerSecond,
                qint64(SchoolCopy::RetryEvery.count()));

    const SchoolAddress big = cluster.NewDatabase();
    FillHundredThousand(cluster, big);
    std::size_t bytes = 0;
    const std::string url = big.Text().toStdString();
    const double all = TimeResults({"results", "--database", url, "--csv"}, bytes);
    std::printf("test-tool results --csv over 100,000 attempts: %.2f s, %zu bytes\n", all, bytes);
    const double one = TimeResults({"results", "--database", url, "--pupil", "Pupil 777"}, bytes);
    std::printf("test-tool results --pupil over 100,000 attempts: %.3f s\n", one);
    const double day =
        TimeResults({"results", "--database", url, "--class", "7 А", "--json"}, bytes);
    std::printf("test-tool results --class over 100,000 attempts: %.3f s\n", day);

    AddTimeRow("school: backlog of the outage sent", {drained}, 30.0);
    AddTimeRow("school: results of 100,000 attempts", {all}, 5.0);
    AddTimeRow("school: one pupil of 100,000 attempts", {one}, 1.0);
    if (lost + doubled + run.Problems > 0)
        AddFailedRow("school: every row once",
                     std::to_string(lost) + " lost, " + std::to_string(doubled) + " doubled");
    PrintSummary();
    return lost + doubled + run.Problems > 0 ? 1 : 0;
}
