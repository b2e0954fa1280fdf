// The attempt without a window: a whole attempt, an attempt that goes on after
// its program was killed, the time running out, and every place a finished
// attempt's entry can end up.

#include "common/AnswerLayout.h"
#include "common/Cp1251Literal.h"
#include "common/FileIO.h"
#include "common/TestFile.h"
#include "protocol/AttemptSession.h"
#include "protocol/AttemptStore.h"
#include "protocol/SessionPlan.h"
#include "tests/client/ClientTestData.h"
#include "tests/common/PermissionBits.h"

#include <algorithm>
#include <functional>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <QTest>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// LoadTest's messages are kept; no password is asked when a test is opened.
class QuietUi : public LoadTestUi {
public:
    void ShowMessage(const std::string& text) override { said.push_back(text); }
    std::optional<std::string> AskPassword() override { return std::nullopt; }

    std::vector<std::string> said;
};

// One student's program: an attempt at the test at `path`, opened.
struct Student {
    explicit Student(const fs::path& path) : attempt(random) {
        QuietUi ui;
        opened = attempt.Open(path, ui);
    }

    // A new attempt begun at once, as when the student is ready; false when
    // an earlier attempt was found.
    bool Begin() {
        if (attempt.FindInterrupted() != Interrupted::None)
            return false;
        attempt.Start();
        attempt.Begin();
        return true;
    }

    FinishOutcome Finish() { return attempt.Finish(result); }

    Random random{1};
    AttemptSession attempt;
    CollectedLines result;
    bool opened = false;
};

AnswerData Chosen(std::uint8_t option) {
    AnswerData data;
    SetChosenOption(data, option);
    return data;
}

AnswerData Ticked(std::initializer_list<std::size_t> options) {
    AnswerData data;
    for (const std::size_t option : options)
        SetTicked(data, option);
    return data;
}

AnswerData Typed(const std::string& text) {
    AnswerData data;
    SetTypedText(data, text);
    return data;
}

PendingBytes Bytes(const AnswerData& data) {
    PendingBytes bytes{};
    std::ranges::copy(data.Significant(), bytes.begin());
    return bytes;
}

CTest TimedSample(std::uint8_t mode, std::uint16_t seconds) {
    CTest sample = MakeSampleTest();
    sample.Options.TimeMode = mode;
    sample.Options.Seconds = seconds;
    return sample;
}

void SetMode(const fs::path& path, mode_t mode) {
    ::chmod(path.c_str(), mode);
}

std::size_t EntriesOf(const fs::path& path, const std::string& user) {
    const CTest test = FileTest(path);
    return std::size_t(std::count_if(test.Protocol().begin(), test.Protocol().end(),
                                     [&](const PlpRec& entry) { return entry.User == user; }));
}

std::vector<fs::path> OutboxFiles() {
    std::vector<fs::path> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(OutboxFolder(), error))
        files.push_back(entry.path());
    return files;
}

// A timed attempt whose program dies: the first question answered, two
// options of the second shown and not taken, three seconds gone.
void KilledAttempt(const fs::path& path) {
    Student killed(path);
    QVERIFY(killed.Begin());
    killed.attempt.TakeAnswer(Chosen(2));
    killed.attempt.GoForward();
    killed.attempt.NotePending(Bytes(Ticked({0, 2})));
    for (int i = 0; i < 3; ++i)
        killed.attempt.CountDown();
}

// What happens to the test file and the journal between the kill and the next open.
using Meanwhile = std::function<void(const fs::path& test)>;

// The kill came while the finish wrote the test file: the journal says
// Finished, and the file took the entry or not.
Meanwhile KilledWhileFinishing(bool fileTookIt) {
    return [fileTookIt](const fs::path& test) {
        AttemptRecord journal = *ReadJournal(test);
        CTest opened = FileTest(test);
        FitAskCount(opened);
        journal.Entry.Points = ScoreAnswers(opened, journal.Entry).Points;
        journal.Finished = true;
        journal.SameEntriesBefore = 0;
        WriteJournal(journal);
        if (fileTookIt)
            AddFileProtocolEntry(test, opened, journal.Entry);
    };
}

// Makes the test file unable to take the entry; returns what undoes it.
using Obstacle = std::function<std::function<void()>(const fs::path& test)>;

std::function<void()> Nothing(const fs::path&) {
    return [] {};
}

std::function<void()> ReadOnlyFile(const fs::path& test) {
    SetMode(test, 0444);
    return [test] { SetMode(test, 0644); };
}

} // namespace

Q_DECLARE_METATYPE(Interrupted)
Q_DECLARE_METATYPE(Tick)
Q_DECLARE_METATYPE(EntryPlace)
Q_DECLARE_METATYPE(Delivery)
Q_DECLARE_METATYPE(Meanwhile)
Q_DECLARE_METATYPE(Obstacle)

class AttemptSessionTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void aWholeAttempt();
    void resumedAfterAKill_data();
    void resumedAfterAKill();
    void timeRunsOut_data();
    void timeRunsOut();
    void whereTheEntryGoes_data();
    void whereTheEntryGoes();

private:
    std::unique_ptr<TestFolder> folder_;
    std::unique_ptr<QTemporaryDir> dataHome_;
};

// Every attempt of a test works on one computer: one data folder.
void AttemptSessionTest::init() {
    folder_ = std::make_unique<TestFolder>();
    dataHome_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", dataHome_->path().toLocal8Bit());
}

// Questions passed untouched are offered again, answered ones never; the
// journal follows every move, and the finish enters the entry and removes it.
void AttemptSessionTest::aWholeAttempt() {
    const fs::path path = folder_->Save(MakeSampleTest());
    Student s(path);
    AttemptSession& a = s.attempt;
    QVERIFY(s.opened);
    QVERIFY(s.Begin());
    a.SetUser(Cp1251("Иванов"));
    QCOMPARE(ReadJournal(path)->Entry.User, Cp1251("Иванов"));
    QCOMPARE(a.CurrentQuestion().AnswerKind, std::uint8_t(OneChoice));
    QVERIFY(a.CanGoForward() && !a.CanGoBack());

    a.TakeAnswer(Chosen(2));
    QVERIFY(a.GoForward());
    QVERIFY(a.GoForward()); // the second passed untouched
    QCOMPARE(a.Current(), std::uint16_t(2));
    QVERIFY(!a.CanGoForward());
    a.TakeAnswer(Typed(Cp1251("москва")));
    QVERIFY(a.GoBack());
    QCOMPARE(a.Current(), std::uint16_t(1));
    QCOMPARE(ReadJournal(path)->Current, std::uint16_t(1));
    a.TakeAnswer(Ticked({0, 2}));
    QVERIFY(!a.GoBack());
    QVERIFY(!a.GoForward());
    QCOMPARE(a.Current(), std::uint16_t(1));
    QVERIFY(ReadJournal(path)->Entry == a.Entry());

    const FinishOutcome outcome = s.Finish();
    QVERIFY(outcome.Result == std::vector<std::string>{"points 12"});
    QVERIFY(s.result.lines == outcome.Result);
    QCOMPARE(outcome.Points, std::uint16_t(12));
    QCOMPARE(outcome.Delivered.Place(), EntryPlace::TestFile);
    QCOMPARE(a.Entry().Points, std::uint16_t(12));
    const CTest onDisk = FileTest(path);
    QCOMPARE(onDisk.ProtocolCount(), std::uint16_t(1));
    const PlpRec& entry = onDisk.Protocol()[0];
    QCOMPARE(entry.User, Cp1251("Иванов"));
    QCOMPARE(entry.Points, std::uint16_t(12));
    QCOMPARE(entry.Answers[1].Data[0], std::uint8_t(0b0101));
    QCOMPARE(a.Test().ProtocolCount(), std::uint16_t(1));
    QVERIFY(!ReadJournal(path));
    QVERIFY(OutboxFiles().empty());
}

void AttemptSessionTest::resumedAfterAKill_data() {
    QTest::addColumn<Meanwhile>("meanwhile");
    QTest::addColumn<Interrupted>("found");
    QTest::addColumn<EntryPlace>("place");
    QTest::newRow("killed while answering")
        << Meanwhile([](const fs::path&) {}) << Interrupted::Unfinished << EntryPlace::TestFile;
    QTest::newRow("killed before the file took the finish")
        << KilledWhileFinishing(false) << Interrupted::Finished << EntryPlace::TestFile;
    QTest::newRow("killed after the file took the finish")
        << KilledWhileFinishing(true) << Interrupted::Finished << EntryPlace::AlreadyRecorded;
    QTest::newRow("test changed meanwhile") << Meanwhile([](const fs::path& test) {
        CTest changed = FileTest(test);
        changed.Options.Formula = "@ \"changed\"";
        SaveTest(changed, test);
    }) << Interrupted::TestChanged << EntryPlace::TestFile;
    QTest::newRow("journal unreadable") << Meanwhile([](const fs::path&) {
        for (const fs::directory_entry& journal : fs::directory_iterator(JournalFolder()))
            WriteFileAtomically(journal.path(), {'{', '}'});
    }) << Interrupted::Unreadable << EntryPlace::TestFile;
}

// The attempt goes on where the journal left it, or starts anew when it
// cannot; either way the file holds its entry once.
void AttemptSessionTest::resumedAfterAKill() {
    QFETCH(Meanwhile, meanwhile);
    QFETCH(Interrupted, found);
    QFETCH(EntryPlace, place);
    const fs::path path = folder_->Save(TimedSample(TimeForTest, 100), "class.test");
    KilledAttempt(path);
    meanwhile(path);

    Student s(path);
    AttemptSession& a = s.attempt;
    QCOMPARE(a.FindInterrupted(), found);
    const bool goesOn = found == Interrupted::Unfinished || found == Interrupted::Finished;
    QCOMPARE(ReadJournal(path).has_value(), goesOn);
    if (goesOn) {
        QCOMPARE(a.InterruptedSecondsLeft(), std::uint16_t(97));
        a.Resume();
        QCOMPARE(a.Current(), std::uint16_t(1));
        QCOMPARE(a.SecondsLeft(), std::uint16_t(97));
        QVERIFY(a.Entry().Answers[0].Done);
        QCOMPARE(a.Entry().Answers[0].Data[0], std::uint8_t(2));
        QVERIFY(!a.Entry().Answers[1].Done);
    } else {
        a.Start();
        QCOMPARE(a.SecondsLeft(), std::uint16_t(100));
        QVERIFY(std::none_of(a.Entry().Answers.begin(), a.Entry().Answers.end(),
                             [](const AnswerRec& answer) { return answer.Done; }));
    }
    if (found == Interrupted::Unfinished) {
        QVERIFY(a.Pending() == Bytes(Ticked({0, 2})));
        a.Begin();
        a.TakeAnswer(AnswerData(*a.Pending())); // as the finish takes what is shown
    } else if (!goesOn) {
        a.Begin();
    }

    const FinishOutcome outcome = s.Finish();
    QCOMPARE(outcome.Delivered.Place(), place);
    QCOMPARE(FileTest(path).ProtocolCount(), std::uint16_t(1));
    QVERIFY(!ReadJournal(path));
    if (goesOn)
        QCOMPARE(outcome.Points, std::uint16_t(found == Interrupted::Finished ? 5 : 9));
}

void AttemptSessionTest::timeRunsOut_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<Tick>>("ticks");
    // Two seconds for the test, or for each of its three questions.
    QTest::newRow("time for the test")
        << int(TimeForTest) << QList<Tick>{Tick::Counting, Tick::TestTimeUp, Tick::Idle};
    QTest::newRow("time for each question")
        << int(TimeForEachQuestion)
        << QList<Tick>{Tick::Counting, Tick::QuestionTimeUp, Tick::Counting, Tick::QuestionTimeUp,
                       Tick::Counting, Tick::QuestionTimeUp, Tick::Idle};
    QTest::newRow("no time limit") << int(NoTimeLimit) << QList<Tick>{Tick::Idle};
}

// A question whose time ran out moves on as "Дальше  >>" does; on the last
// open question it stays, and the countdown stands at 0. The journal keeps
// the time left of every second.
void AttemptSessionTest::timeRunsOut() {
    QFETCH(int, mode);
    QFETCH(QList<Tick>, ticks);
    const fs::path path =
        folder_->Save(TimedSample(std::uint8_t(mode), mode == NoTimeLimit ? 0 : 2));
    Student s(path);
    AttemptSession& a = s.attempt;
    QVERIFY(s.Begin());
    a.TakeAnswer(Chosen(2));

    for (const Tick expected : ticks) {
        const Tick tick = a.CountDown();
        QCOMPARE(tick, expected);
        QCOMPARE(ReadJournal(path)->SecondsLeft, a.SecondsLeft());
        if (tick == Tick::QuestionTimeUp) {
            const bool open = a.Current() < 2;
            QCOMPARE(a.GoForward(), open);
            QCOMPARE(a.SecondsLeft(), std::uint16_t(open ? 2 : 0));
        }
    }
    QCOMPARE(a.Current(), std::uint16_t(mode == TimeForEachQuestion ? 2 : 0));

    const FinishOutcome outcome = s.Finish();
    QCOMPARE(outcome.Points, std::uint16_t(5));
    QCOMPARE(FileTest(path).Protocol().at(0).Answers[0].Data[0], std::uint8_t(2));
}

void AttemptSessionTest::whereTheEntryGoes_data() {
    QTest::addColumn<bool>("keepsProtocol");
    QTest::addColumn<Obstacle>("obstacle");
    QTest::addColumn<EntryPlace>("place");
    QTest::addColumn<Delivery>("result");
    // Where the entry goes when "Готово" is pressed again after the obstacle is gone.
    QTest::addColumn<EntryPlace>("retried");

    // Pressed again, the same attempt adds nothing.
    QTest::newRow("the test file") << true << Obstacle(Nothing) << EntryPlace::TestFile
                                   << Delivery::Written << EntryPlace::AlreadyRecorded;
    QTest::newRow("outbox: test changed") << true << Obstacle([](const fs::path& test) {
        CTest changed = FileTest(test);
        changed.Options.Formula = "@ \"changed\"";
        SaveTest(changed, test);
        return std::function<void()>([] {});
    }) << EntryPlace::Outbox << Delivery::TestChanged
                                          << EntryPlace::Outbox;
    QTest::newRow("outbox: protocol full") << true << Obstacle([](const fs::path& test) {
        CTest full = FileTest(test);
        while (full.ProtocolCount() < MaxProtocolEntries)
            full.AddProtocolEntry(MakeEntry(full, "earlier"));
        SaveTest(full, test);
        return std::function<void()>([] {});
    }) << EntryPlace::Outbox << Delivery::ProtocolFull
                                           << EntryPlace::Outbox;
    QTest::newRow("outbox: read-only file") << true << Obstacle(ReadOnlyFile) << EntryPlace::Outbox
                                            << Delivery::FileFailed << EntryPlace::TestFile;
    QTest::newRow("outbox: held by a hung client") << true << Obstacle([](const fs::path& test) {
        auto lock =
            std::make_shared<std::optional<SharedFileLock>>(SharedFileLock::Acquire(test, {}));
        return std::function<void()>([lock] { lock->reset(); });
    }) << EntryPlace::Outbox << Delivery::LockStuck << EntryPlace::TestFile;
    QTest::newRow("already recorded: the teacher merged the outbox")
        << true << Obstacle([](const fs::path& test) {
               SetMode(test, 0444);
               return std::function<void()>([test] {
                   SetMode(test, 0644);
                   CTest teachers = FileTest(test);
                   MergeCount count;
                   MergeIntoFileProtocol(test, teachers, {ReadOutboxFile(OutboxFiles().at(0))},
                                         count);
               });
           })
        << EntryPlace::Outbox << Delivery::FileFailed << EntryPlace::AlreadyRecorded;
    QTest::newRow("nowhere: outbox read-only") << true << Obstacle([](const fs::path& test) {
        SetMode(test, 0444);
        fs::create_directories(OutboxFolder());
        SetMode(OutboxFolder(), 0555);
        return std::function<void()>([test] {
            SetMode(test, 0644);
            SetMode(OutboxFolder(), 0755);
        });
    }) << EntryPlace::Nowhere << Delivery::FileFailed
                                               << EntryPlace::TestFile;
    QTest::newRow("nowhere: the test keeps no protocol")
        << false << Obstacle(ReadOnlyFile) << EntryPlace::Nowhere << Delivery::FileFailed
        << EntryPlace::TestFile;
}

// The result is the same wherever the entry goes; the entry is in one place,
// never two, and a retry moves it from the outbox into the file.
void AttemptSessionTest::whereTheEntryGoes() {
    QFETCH(bool, keepsProtocol);
    QFETCH(Obstacle, obstacle);
    QFETCH(EntryPlace, place);
    QFETCH(Delivery, result);
    QFETCH(EntryPlace, retried);
    CTest sample = MakeSampleTest();
    sample.Options.KeepProtocol = keepsProtocol;
    const fs::path path = folder_->Save(sample, "class.test");
    Student s(path);
    AttemptSession& a = s.attempt;
    a.SetLockGiveUpAfter(200ms);
    QVERIFY(s.Begin());
    a.SetUser("pupil");
    a.TakeAnswer(Chosen(2));
    const std::function<void()> undo = obstacle(path);
    const std::vector<std::uint8_t> before = ReadWholeFile(path);

    FinishOutcome outcome;
    {
        PermissionBitsBind bind;
        outcome = s.Finish();
    }
    const DeliveryResult& delivered = outcome.Delivered;
    QVERIFY(outcome.Result == std::vector<std::string>{"points 5"});
    QCOMPARE(delivered.Place(), place);
    QCOMPARE(delivered.Result, result);
    QCOMPARE(delivered.Failure.has_value(), result == Delivery::FileFailed);
    QCOMPARE(delivered.KeepFailure.has_value(), place == EntryPlace::Nowhere && keepsProtocol);
    QCOMPARE(OutboxFiles().size(), std::size_t(place == EntryPlace::Outbox));
    if (place == EntryPlace::Outbox) {
        QCOMPARE(OutboxFiles()[0], delivered.KeptAt);
        QCOMPARE(ReadOutboxFile(delivered.KeptAt).Entry.Points, std::uint16_t(5));
    }
    if (place != EntryPlace::TestFile)
        QVERIFY(ReadWholeFile(path) == before);
    // The journal stays only as the entry's last copy.
    QCOMPARE(ReadJournal(path).has_value(), delivered.KeepFailure.has_value());

    undo();
    QCOMPARE(s.Finish().Delivered.Place(), retried);
    const bool inFile = retried == EntryPlace::TestFile || retried == EntryPlace::AlreadyRecorded;
    QCOMPARE(EntriesOf(path, "pupil"), std::size_t(inFile && keepsProtocol ? 1 : 0));
    QCOMPARE(OutboxFiles().size(), std::size_t(retried == EntryPlace::Outbox));
    QVERIFY(!ReadJournal(path));
}

QTEST_GUILESS_MAIN(AttemptSessionTest)
#include "tst_attemptsession.moc"
