// A class of 32 pupils while its server is killed (SIGKILL) at random moments
// and started again: every attempt ends with exactly one entry in the test
// file. It prints its seed; KILL_SEED runs the same moments again, KILL_ROUNDS
// runs more classes.

#include "classroom/ClassConnection.h"
#include "common/AnswerLayout.h"
#include "common/Cp1251Literal.h"
#include "tests/client/ClientTestData.h"
#include "tests/support/KillSeed.h"

#include <csignal>
#include <map>
#include <random>

#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

constexpr int ClassSize = 32;

std::uint16_t FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// test-server --headless, started and killed by the test.
class ServerProcess {
public:
    ServerProcess(std::uint16_t port, QString data, QString test)
        : arguments_{"--headless", "--port",    QString::number(port),
                     "--address",  "127.0.0.1", "--data",
                     data,         test} {}
    ~ServerProcess() { Kill(); }

    // Starts it and returns the class code it prints.
    QString Start() {
        process_.setProgram(TEST_SERVER);
        process_.setArguments(arguments_);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start();
        QByteArray out;
        while (!out.contains("Код класса: ") || !out.endsWith('\n')) {
            if (!process_.waitForReadyRead(30000))
                throw std::runtime_error("the server did not start: " +
                                         process_.readAllStandardError().toStdString());
            out += process_.readAllStandardOutput();
        }
        const qsizetype at = out.indexOf("Код класса: ") + qsizetype(strlen("Код класса: "));
        return QString::fromUtf8(out.mid(at, out.indexOf('\n', at) - at));
    }
    void Kill() {
        if (process_.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(process_.processId()), SIGKILL);
        process_.waitForFinished(30000);
    }
    // SIGTERM: the server writes what waits and stops.
    int Stop() {
        process_.terminate();
        process_.waitForFinished(60000);
        return process_.exitCode();
    }

private:
    QStringList arguments_;
    QProcess process_;
};

// A pupil who joins, answers every question after a pause to think, and
// finishes; every request goes again until the server takes it.
struct Pupil {
    std::unique_ptr<ClassConnection> Connection;
    std::string User;
    std::optional<ClassResult> Result;
    QString Problem;
};

void Answer(Pupil& pupil, const std::vector<std::uint16_t>& plan, std::size_t place,
            std::mt19937_64& random) {
    if (place == plan.size()) {
        pupil.Connection->Finish([&pupil](const ClassOutcome<ClassResult>& finished) {
            if (finished)
                pupil.Result = finished.Value;
            else
                pupil.Problem = finished.Problem.Message;
        });
        return;
    }
    AnswerData data;
    SetChosenOption(data, 2);
    if (plan[place] == 1)
        data = {}, SetTicked(data, 0);
    else if (plan[place] == 2)
        data = {}, SetTypedText(data, Cp1251("Москва"));
    pupil.Connection->SendAnswer(std::uint16_t(place), data,
                                 [&pupil](const ClassOutcome<AnswerStored>& stored) {
                                     if (!stored)
                                         pupil.Problem = stored.Problem.Message;
                                 });
    const int thinking = int(random() % 300);
    QTimer::singleShot(thinking,
                       [&pupil, plan, place, &random] { Answer(pupil, plan, place + 1, random); });
}

} // namespace

class ServerKillTest : public QObject {
    Q_OBJECT

private slots:
    void everyAttemptEndsWithOneEntry();
};

void ServerKillTest::everyAttemptEndsWithOneEntry() {
    std::mt19937_64 random(KillSeed());
    const int rounds = qEnvironmentVariableIsSet("KILL_ROUNDS")
                           ? qEnvironmentVariableIntValue("KILL_ROUNDS")
                           : KILL_ROUNDS;
    int kills = 0;
    for (int round = 0; round < rounds; ++round) {
        TestFolder folder;
        const std::filesystem::path path = folder.Save(MakeSampleTest(), "class.test");
        QTemporaryDir data;
        const std::uint16_t port = FreePort();
        ServerProcess server(port, data.path(), QString::fromStdString(path.string()));
        const QString code = server.Start();

        std::vector<Pupil> pupils(ClassSize);
        for (int i = 0; i < ClassSize; ++i) {
            Pupil& pupil = pupils[std::size_t(i)];
            pupil.User = Cp1251("Ученик ") + std::to_string(round) + "." + std::to_string(i + 1);
            pupil.Connection = std::make_unique<ClassConnection>();
            pupil.Connection->RetryInterval = std::chrono::milliseconds(50);
            QVERIFY(pupil.Connection->SetServer(QStringLiteral("127.0.0.1:%1").arg(port), code));
            // Each comes in after a moment of their own.
            QTimer::singleShot(int(random() % 500), [&pupil, &random] {
                pupil.Connection->Join(
                    1, pupil.User, "pc",
                    [&pupil, &random](const ClassOutcome<JoinedAttempt>& joined) {
                        if (!joined)
                            pupil.Problem = joined.Problem.Message;
                        else
                            Answer(pupil, joined.Value->Plan, 0, random);
                    });
            });
        }
        auto everyoneDone = [&] {
            return std::ranges::all_of(pupils, [](const Pupil& pupil) {
                return pupil.Result || !pupil.Problem.isEmpty();
            });
        };
        while (!everyoneDone()) {
            QTest::qWait(int(20 + random() % 400));
            if (everyoneDone())
                break;
            server.Kill();
            ++kills;
            QTest::qWait(int(random() % 100));
            server.Start();
        }
        QCOMPARE(server.Stop(), 0);

        for (const Pupil& pupil : pupils)
            QVERIFY2(pupil.Problem.isEmpty(), qPrintable(pupil.Problem));
        const CTest file = FileTest(path);
        std::map<std::string, std::vector<std::uint16_t>> entries;
        for (const PlpRec& entry : file.Protocol())
            entries[entry.User].push_back(entry.Points);
        QCOMPARE(entries.size(), std::size_t(ClassSize));
        for (const Pupil& pupil : pupils) {
            const auto found = entries.find(pupil.User);
            QVERIFY(found != entries.end());
            QCOMPARE(found->second, std::vector<std::uint16_t>{pupil.Result->Points});
        }
    }
    qInfo("%d kills", kills);
}

QTEST_GUILESS_MAIN(ServerKillTest)
#include "tst_serverkills.moc"
