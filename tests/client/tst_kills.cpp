// The client killed at random moments of an attempt, again and again: each
// time the test is opened again the interrupted attempt is offered, and it
// holds every answer given before the kill; the attempt finished at last
// enters all of them into the protocol. A failing run prints its seed; set
// KILL_SEED to run it again, KILL_ROUNDS for more kills than the build's.

#include "common/Cp1251Literal.h"
#include "protocol/SharedFileLock.h"
#include "protocol/WaitingEntries.h"
#include "tests/client/ClientTestData.h"
#include "tests/support/KillSeed.h"

#include <csignal>
#include <memory>

#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace fs = std::filesystem;

namespace {

struct Answer {
    QString Question, Done, Data;
    bool operator==(const Answer&) const = default;
};

// A STATE line of the driver.
struct State {
    int SecondsLeft = 0;
    int Current = 0;
    QString Pending;
    QList<Answer> Answers;
};

State ParseState(const QString& text) {
    static const QRegularExpression form(R"(^S(\d+) C(\d+) P(-|[0-9a-f]*) A(.*)$)");
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        qFatal("not a state: %s", qPrintable(text));
    State state{match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3), {}};
    for (const QString& answer : match.captured(4).split(',', Qt::SkipEmptyParts)) {
        const QStringList parts = answer.split(':');
        state.Answers.append({parts[0], parts[1], parts.value(2)});
    }
    return state;
}

// Twelve questions of the three kinds, a countdown of an hour for the test.
CTest ClassTest() {
    CTest test;
    test.Options.KeepProtocol = true;
    test.Options.TimeMode = TimeForTest;
    test.Options.Seconds = 3600;
    for (int i = 0; i < 12; ++i) {
        TestRec question;
        question.Text = "q" + std::to_string(i);
        question.AnswerKind = std::uint8_t(i % 3);
        for (int option = 0; option < (question.AnswerKind == TypedAnswer ? 1 : 4 + i % 5);
             ++option)
            question.Answers.push_back({"o" + std::to_string(option), 1, option == 0});
        test.AddQuestion(question);
    }
    test.Options.AskCount = test.QuestionCount();
    return test;
}

// An attempt of another pupil, left beside the file while it was held.
void LeaveWaitingEntry(const fs::path& path, const std::string& user) {
    const CTest test = FileTest(path);
    AttemptRecord attempt;
    attempt.Id = NewAttemptId();
    attempt.TestPath = path;
    attempt.TestFingerprint = TestFingerprint(test);
    attempt.Entry = MakeEntry(test, user);
    LeaveWaiting(path, attempt);
}

// Nothing waits beside the file, nor is left of entries taken in.
QString LeftBesideFile(const fs::path& path) {
    QDirIterator files(QString::fromStdString(WaitingFolderFor(path).string()),
                       {"*.attempt", "*.taken"}, QDir::Files);
    return files.hasNext() ? files.next() : QString();
}

QString LeftInDataFolder(const QString& dataHome) {
    QDirIterator files(dataHome, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    return files.hasNext() ? files.next() : QString();
}

class Driver {
public:
    Driver(const fs::path& test, const QString& dataHome, quint64 seed, bool finish,
           const QString& dieAtRename = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", dataHome);
        if (!dieAtRename.isEmpty())
            environment.insert("DRIVER_DIE_AT_RENAME", dieAtRename);
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{QString::fromStdString(test.string()), QString::number(seed)};
        if (finish)
            arguments << "finish";
        process_.start(ATTEMPT_DRIVER, arguments);
    }
    ~Driver() {
        process_.kill();
        process_.waitForFinished();
    }
    // Whether it ended by itself within two minutes.
    bool Ends() { return process_.waitForFinished(120000); }

    // The next line it prints, or nothing when it ended first.
    QString NextLine(int waitMs = 120000) {
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(waitMs))
                return {};
        return QString::fromUtf8(process_.readLine()).trimmed();
    }
    // Lets it work for `ms`, then kills it; returns every line it printed.
    QStringList KillAfter(int ms) {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired())
            process_.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
        ::kill(pid_t(process_.processId()), SIGKILL);
        process_.waitForFinished();
        QStringList lines;
        while (process_.canReadLine())
            lines << QString::fromUtf8(process_.readLine()).trimmed();
        return lines;
    }

private:
    QProcess process_;
};

} // namespace

class KillsTest : public QObject {
    Q_OBJECT

private slots:
    void aKilledAttemptLosesNoAnswer();
    void aKillAtTheRenameOfTheFileNeitherLosesNorDoublesTheEntry_data();
    void aKillAtTheRenameOfTheFileNeitherLosesNorDoublesTheEntry();
    void aClassKilledWhileWaitingForTheFileLosesAndDoublesNoEntry();

private:
    // Whether the resumed attempt holds the last state printed before the
    // kill; a move announced after it may have changed the current answer.
    static QString Mismatch(const State& before, bool movedAfter, const State& resumed);
};

QString KillsTest::Mismatch(const State& before, bool movedAfter, const State& resumed) {
    if (resumed.Answers.size() != before.Answers.size())
        return "a different number of answers";
    if (resumed.SecondsLeft > before.SecondsLeft)
        return "time came back";
    for (qsizetype i = 0; i < before.Answers.size(); ++i) {
        const bool mayDiffer = movedAfter && i == before.Current;
        if (!mayDiffer && resumed.Answers[i] != before.Answers[i])
            return QString("answer %1 differs").arg(i);
        if (before.Answers[i].Done == "1" && resumed.Answers[i] != before.Answers[i])
            return QString("taken answer %1 changed").arg(i);
    }
    if (!movedAfter && (resumed.Current != before.Current || resumed.Pending != before.Pending))
        return "the current question or its pending answer differs";
    return {};
}

void KillsTest::aKilledAttemptLosesNoAnswer() {
    const quint64 seed = KillSeed();
    const QByteArray run = "KILL_SEED=" + QByteArray::number(seed);
    QTemporaryDir dataHome;
    TestFolder folder;
    const fs::path path = folder.Save(ClassTest(), "class.test");
    QRandomGenerator random(seed);
    const int rounds = qEnvironmentVariableIsSet("KILL_ROUNDS")
                           ? qEnvironmentVariableIntValue("KILL_ROUNDS")
                           : KILL_ROUNDS;

    State last;
    bool movedAfter = false, started = false;
    int kills = 0, resumed = 0;
    for (int round = 0; round <= rounds; ++round) {
        const bool finish = round == rounds;
        Driver driver(path, dataHome.path(), seed + quint64(round), finish);
        const QString opened = driver.NextLine();
        QVERIFY2(opened.startsWith(started ? "resumed " : "fresh "),
                 qPrintable(run + ": " + opened));
        const State state = ParseState(opened.section(' ', 1));
        if (started) {
            ++resumed;
            const QString mismatch = Mismatch(last, movedAfter, state);
            QVERIFY2(mismatch.isEmpty(),
                     qPrintable(run + ": after kill " + QString::number(kills) + ": " + mismatch));
        }
        last = state;
        movedAfter = false;
        started = true;
        if (finish) {
            QCOMPARE(driver.NextLine(), QString("finished"));
            break;
        }
        for (const QString& line : driver.KillAfter(int(random.bounded(50, 500)))) {
            if (line.startsWith("state ")) {
                last = ParseState(line.section(' ', 1));
                movedAfter = false;
            } else if (line.startsWith("act ")) {
                movedAfter = true;
            }
        }
        ++kills;
    }
    qInfo("%d kills survived, %d attempts resumed", kills, resumed);

    const CTest onDisk = FileTest(path);
    QCOMPARE(onDisk.ProtocolCount(), std::uint16_t(1));
    const PlpRec& entry = onDisk.Protocol()[0];
    for (qsizetype i = 0; i < last.Answers.size(); ++i) {
        QCOMPARE(QString::number(entry.Answers[i].Question), last.Answers[i].Question);
        const QString given =
            i == last.Current && last.Pending != "-" ? last.Pending : last.Answers[i].Data;
        std::array<std::uint8_t, 256> expected{};
        const QByteArray bytes = QByteArray::fromHex(given.toLatin1());
        std::copy(bytes.begin(), bytes.end(), expected.begin());
        QVERIFY2(entry.Answers[i].Data == AnswerData(expected),
                 qPrintable(run + ": answer " + QString::number(i)));
    }
    // Nothing is left of the journal, nor of the saves of it that were killed.
    const QString left = LeftInDataFolder(dataHome.path());
    QVERIFY2(left.isEmpty(), qPrintable(left));
}

void KillsTest::aKillAtTheRenameOfTheFileNeitherLosesNorDoublesTheEntry_data() {
    QTest::addColumn<QString>("when");
    QTest::newRow("before the rename") << "before";
    QTest::newRow("after the rename, before the journal goes") << "after";
}

// The finish dies around the rename of the new test file, which takes in the
// entries of two pupils that waited beside it; the student opens the test
// again: each entry is in the file once, and nothing else is left.
void KillsTest::aKillAtTheRenameOfTheFileNeitherLosesNorDoublesTheEntry() {
    QFETCH(QString, when);
    QTemporaryDir dataHome;
    TestFolder folder;
    const fs::path path = folder.Save(ClassTest(), "class.test");
    LeaveWaitingEntry(path, "first");
    LeaveWaitingEntry(path, "second");
    {
        Driver dying(path, dataHome.path(), 1, true, when);
        QVERIFY(dying.NextLine().startsWith("fresh "));
        QVERIFY(dying.Ends());
    }
    QCOMPARE(FileTest(path).ProtocolCount(), std::uint16_t(when == "after" ? 3 : 0));
    {
        Driver again(path, dataHome.path(), 2, true);
        QVERIFY(again.NextLine().startsWith("fresh "));
        QCOMPARE(again.NextLine(), QString("finished"));
    }
    const CTest file = FileTest(path);
    QCOMPARE(file.ProtocolCount(), std::uint16_t(3));
    QCOMPARE(file.Protocol()[0].User, std::string("first"));
    QCOMPARE(file.Protocol()[1].User, std::string("second"));
    QCOMPARE(WaitingEntries(path).size(), std::size_t(0));
    const QString left = LeftInDataFolder(dataHome.path());
    QVERIFY2(left.isEmpty(), qPrintable(left));
}

// The file is held while a class finishes, so every client leaves its entry
// beside it; some are killed at random moments of the finish and open the
// test again once the file is free. Every pupil's entry is in the file once.
void KillsTest::aClassKilledWhileWaitingForTheFileLosesAndDoublesNoEntry() {
    const quint64 seed = KillSeed();
    const QByteArray run = "KILL_SEED=" + QByteArray::number(seed);
    QRandomGenerator random(seed);
    TestFolder folder;
    const fs::path path = folder.Save(ClassTest(), "class.test");
    constexpr int Pupils = 6;
    std::vector<std::unique_ptr<QTemporaryDir>> homes;
    {
        std::optional<SharedFileLock> held = SharedFileLock::TryNow(path);
        QVERIFY(held);
        std::vector<std::unique_ptr<Driver>> class_;
        for (int pupil = 0; pupil < Pupils; ++pupil) {
            homes.push_back(std::make_unique<QTemporaryDir>());
            class_.push_back(
                std::make_unique<Driver>(path, homes.back()->path(), seed + quint64(pupil), true));
        }
        for (const auto& driver : class_)
            QVERIFY(driver->NextLine().startsWith("fresh "));
        for (int pupil = 1; pupil < Pupils; pupil += 2)
            class_[std::size_t(pupil)]->KillAfter(int(random.bounded(0, 400)));
        held.reset();
        for (int pupil = 0; pupil < Pupils; pupil += 2)
            QCOMPARE(class_[std::size_t(pupil)]->NextLine(), QString("finished"));
    }
    for (int pupil = 1; pupil < Pupils; pupil += 2) {
        Driver again(path, homes[std::size_t(pupil)]->path(), seed + 100, true);
        const QString opened = again.NextLine();
        QVERIFY2(opened.startsWith("fresh ") || opened.startsWith("resumed "),
                 qPrintable(run + ": " + opened));
        QCOMPARE(again.NextLine(), QString("finished"));
    }
    QVERIFY2(FileTest(path).ProtocolCount() == Pupils, run.constData());
    const QString left = LeftBesideFile(path);
    QVERIFY2(left.isEmpty(), qPrintable(run + ": " + left));
    for (const auto& home : homes) {
        const QString kept = LeftInDataFolder(home->path());
        QVERIFY2(kept.isEmpty(), qPrintable(run + ": " + kept));
    }
}

QTEST_GUILESS_MAIN(KillsTest)
#include "tst_kills.moc"
