// Attempts kept outside the test file: the journal and outbox records, and a
// finished attempt's way into the test file or the outbox and from there, by
// test-tool, into the test.

#include "common/AnswerLayout.h"
#include "common/Cp1251Literal.h"
#include "common/FileIO.h"
#include "common/TestFile.h"
#include "protocol/AttemptDelivery.h"
#include "protocol/AttemptStore.h"
#include "protocol/ProtocolUpdate.h"
#include "protocol/SessionPlan.h"
#include "tests/client/ClientTestData.h"
#include "tests/common/PermissionBits.h"
#include "tests/tools/ToolRunner.h"

#include <functional>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <QTest>

namespace fs = std::filesystem;

namespace {

// Makes the test file unable to take the entry; returns what undoes it.
using Obstacle = std::function<std::function<void()>(const fs::path& test)>;

// Each call takes a new Id, so two attempts by the same user stay distinct even when their entries
// are equal. The fingerprint comes from `test` as passed; the tests that deliver pass the test as
// read back from the file.
AttemptRecord AttemptOn(const CTest& test, const fs::path& path, const std::string& user) {
    AttemptRecord attempt;
    attempt.Id = NewAttemptId();
    attempt.TestPath = path;
    attempt.TestFingerprint = TestFingerprint(test);
    attempt.Entry = MakeEntry(test, user);
    attempt.Entry.Points = 7;
    return attempt;
}

// Reads the file afresh on each call, so it counts what is on disk and not what a test object in
// memory holds.
std::size_t EntriesOf(const fs::path& path, const std::string& user) {
    const CTest test = FileTest(path);
    return std::size_t(std::count_if(test.Protocol().begin(), test.Protocol().end(),
                                     [&](const PlpRec& entry) { return entry.User == user; }));
}

void SetMode(const fs::path& path, mode_t mode) {
    ::chmod(path.c_str(), mode);
}

} // namespace

// Lets these types serve as columns of the data tables, where QFETCH takes them out again.
// Obstacle is a function, so a row can carry the action it needs.
Q_DECLARE_METATYPE(AttemptRecord)
Q_DECLARE_METATYPE(Obstacle)
Q_DECLARE_METATYPE(Delivery)

class AttemptFilesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void recordsComeBackAsWritten_data();
    void recordsComeBackAsWritten();
    void fingerprintFollowsQuestionsAndOptionsOnly();
    void journalsAreKeptPerTest();
    void whatTheFileCannotTakeGoesToTheOutbox_data();
    void whatTheFileCannotTakeGoesToTheOutbox();
    void aRetryThatGetsInEmptiesTheOutbox();
    void aTestWithoutProtocolKeepsNothing();
    void aSecondFinishOfTheSameAttemptWritesNothing_data();
    void aSecondFinishOfTheSameAttemptWritesNothing();
    void anEntryKeptNowhereKeepsItsJournal();

private:
    QTemporaryDir dataHome_;
    // Replaced by init(), which deletes the previous folder and its test files; dataHome_ stays
    // the same for the whole run.
    std::unique_ptr<TestFolder> folder_;
};

void AttemptFilesTest::initTestCase() {
    // Must come before the first use of JournalFolder() or OutboxFolder(), so that the records go
    // to the temporary folder.
    qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
}

// Qt Test calls this before each test function and each data row. Removing the outbox folder
// itself, not just its files, lets a test check that a delivery did not create one; remove_all
// accepts a folder that is not there.
void AttemptFilesTest::init() {
    folder_ = std::make_unique<TestFolder>();
    fs::remove_all(OutboxFolder());
    fs::remove_all(JournalFolder());
}

// The rows start from one crowded journal and clear or change parts of it, so that optional fields
// are tried both set and absent. The user name mixes Cyrillic, quotes and a line break, all of
// which must survive the JSON text.
void AttemptFilesTest::recordsComeBackAsWritten_data() {
    QTest::addColumn<AttemptRecord>("record");
    const CTest sample = MakeSampleTest();
    AttemptRecord journal = AttemptOn(sample, "/класс/тест.test", Cp1251("Иванов «Б»\r\n9"));
    AnswerRec undone = journal.Entry.Answers[0];
    undone.Done = false;
    journal.Entry.Answers.Set(0, undone);
    AnswerRec lastByte = journal.Entry.Answers[1];
    lastByte.Data = {};
    lastByte.Data[AnswerData::Capacity - 1] = 0x80; // the last byte counts too
    journal.Entry.Answers.Set(1, lastByte);
    journal.Current = 2;
    // The largest value 16 bits can hold.
    journal.SecondsLeft = 65535;
    std::array<std::uint8_t, 256> typed{};
    // These two bytes are not valid UTF-8, so they cannot go into JSON text unconverted; the input
    // also ends in a space.
    LayOutTypedText("\xC0\xFF ", typed);
    journal.Pending = typed;
    journal.SameEntriesBefore = 3;
    QTest::newRow("journal") << journal;
    AttemptRecord finished = journal;
    finished.Finished = true;
    finished.Pending.reset();
    QTest::newRow("journal of a finished attempt") << finished;
    AttemptRecord fresh = journal;
    fresh.SameEntriesBefore.reset();
    fresh.Entry = PlpRec{};
    fresh.Current = 0;
    fresh.Pending.reset();
    QTest::newRow("journal of an attempt just begun") << fresh;
    AttemptRecord outbox = AttemptOn(sample, "shared.test", "");
    outbox.Kind = AttemptKind::Outbox;
    outbox.Reason = "file error: shared.test: Permission denied";
    // Zero is not the same as absent: the row above has no count at all, and each must come back
    // as it was.
    outbox.SameEntriesBefore = 0;
    QTest::newRow("outbox") << outbox;
}

// Compares the whole record after a round trip, then reads the same JSON as the other kind. That
// must throw, so a journal can't pass for an outbox record or the reverse.
void AttemptFilesTest::recordsComeBackAsWritten() {
    QFETCH(AttemptRecord, record);
    QCOMPARE(AttemptFromJson(AttemptToJson(record), record.Kind), record);
    const AttemptKind other =
        record.Kind == AttemptKind::Journal ? AttemptKind::Outbox : AttemptKind::Journal;
    QVERIFY_THROWS_EXCEPTION(AttemptFormatError, AttemptFromJson(AttemptToJson(record), other));
}

void AttemptFilesTest::fingerprintFollowsQuestionsAndOptionsOnly() {
    const CTest sample = MakeSampleTest();
    CTest withEntries = sample;
    withEntries.AddProtocolEntry(MakeEntry(sample, "a"));
    QCOMPARE(TestFingerprint(withEntries), TestFingerprint(sample));
    // The same test saved under two names gives one fingerprint, so the path plays no part in it.
    QCOMPARE(TestFingerprint(SaveAndReload(sample, folder_->Path("a.test"))),
             TestFingerprint(SaveAndReload(sample, folder_->Path("b.test"))));

    CTest otherPoints = sample;
    TestRec question;
    otherPoints.GetQuestion(1, question);
    // The fourth option of the second question goes from 0 points to 1; this small change alone
    // must alter the fingerprint.
    question.Answers[3].Points = 1;
    otherPoints.ReplaceQuestion(1, question);
    CTest otherPassword = sample;
    otherPassword.Options.EditPassword = "x";
    for (const CTest& changed : {otherPoints, otherPassword})
        QVERIFY(TestFingerprint(changed) != TestFingerprint(sample));
}

void AttemptFilesTest::journalsAreKeptPerTest() {
    const CTest sample = MakeSampleTest();
    const fs::path first = folder_->Path("first.test"), second = folder_->Path("second.test");
    QVERIFY(!ReadJournal(first));
    AttemptRecord one = AttemptOn(sample, first, "one");
    AttemptRecord two = AttemptOn(sample, second, "two");
    WriteJournal(one);
    WriteJournal(two);
    // The second write for the same test replaces the first: the journal read below has Current at
    // 1.
    one.Current = 1;
    WriteJournal(one);
    QCOMPARE(*ReadJournal(first), one);
    QCOMPARE(*ReadJournal(second), two);
    RemoveJournal(first);
    QVERIFY(!ReadJournal(first));
    QVERIFY(ReadJournal(second));

    // Only the second test's journal is left by now, so the first file the iterator finds must be
    // it. A lone brace is broken JSON, and reading it has to throw; returning no journal would
    // hide that an attempt had been kept.
    WriteFileAtomically(
        JournalFolder() / fs::directory_iterator(JournalFolder())->path().filename(), {'{'});
    QVERIFY_THROWS_EXCEPTION(AttemptFormatError, ReadJournal(second));
}

void AttemptFilesTest::whatTheFileCannotTakeGoesToTheOutbox_data() {
    QTest::addColumn<Obstacle>("obstacle");
    QTest::addColumn<Delivery>("result");
    // The file keeps its own mode here. What fails is putting a new file in place, which needs
    // write permission on the folder.
    QTest::newRow("read-only folder") << Obstacle([](const fs::path& test) {
        SetMode(test.parent_path(), 0555);
        return [folder = test.parent_path()] { SetMode(folder, 0755); };
    }) << Delivery::FileFailed;
    // A rename asks for permission on the folder, not on the file it replaces, so it would succeed
    // here. This row makes sure the read-only mode of the file itself is respected.
    QTest::newRow("read-only file") << Obstacle([](const fs::path& test) {
        SetMode(test, 0444);
        return [test] { SetMode(test, 0644); };
    }) << Delivery::FileFailed;
    // The new formula gives the file another fingerprint than the attempt carries. There is
    // nothing to undo: the merge later gets in with --force.
    QTest::newRow("test changed") << Obstacle([](const fs::path& test) {
        CTest changed = FileTest(test);
        changed.Options.Formula = "@ \"changed\"";
        SaveTest(changed, test);
        return [] {};
    }) << Delivery::TestChanged;
    QTest::newRow("protocol full") << Obstacle([](const fs::path& test) {
        CTest full = FileTest(test);
        // Fills the protocol to exactly MaxProtocolEntries, leaving no room for one more. The undo
        // step empties it, so that the merge can add the waiting entry.
        while (full.ProtocolCount() < MaxProtocolEntries)
            full.AddProtocolEntry(MakeEntry(full, "earlier"));
        SaveTest(full, test);
        return [test] {
            CTest teacher = FileTest(test);
            QCOMPARE(ClearFileProtocol(test, teacher), ProtocolUpdate::Written);
        };
    }) << Delivery::ProtocolFull;
}

// Each entry waits in the outbox, whole, and comes into the test once.
void AttemptFilesTest::whatTheFileCannotTakeGoesToTheOutbox() {
    QFETCH(Obstacle, obstacle);
    QFETCH(Delivery, result);
    const fs::path path = folder_->Save(MakeSampleTest(), "class.test");
    CTest opened = FileTest(path);
    FitAskCount(opened);
    AttemptRecord attempt = AttemptOn(opened, path, "late");
    WriteJournal(attempt);
    // The obstacle comes after the test was opened and the journal written, as if the file changed
    // during the attempt. The bytes are read after it, so the comparison below shows what the
    // delivery did, not what the obstacle did.
    const std::function<void()> undo = obstacle(path);
    const std::vector<std::uint8_t> before = ReadWholeFile(path);

    DeliveryResult delivered;
    {
        PermissionBitsBind bind;
        delivered = DeliverAttempt(path, opened, attempt);
    }
    QCOMPARE(delivered.Result, result);
    QVERIFY(ReadWholeFile(path) == before);
    // Once the outbox holds the entry, the journal must be gone, or the same attempt would be kept
    // twice.
    QVERIFY(!ReadJournal(path));
    const AttemptRecord kept = ReadOutboxFile(delivered.KeptAt);
    QCOMPARE(kept.Entry, attempt.Entry);
    QCOMPARE(kept.Id, attempt.Id);
    QVERIFY(!kept.Reason.empty());

    undo();
    // The same outbox file is merged twice. The first run adds 1 entry and finds 0 present, the
    // second adds 0 and finds 1, so the count at the end is still 1.
    for (const char* expected :
         {"added 1, already in the protocol 0\n", "added 0, already in the protocol 1\n"}) {
        // The test may have changed since the attempt: the teacher forces it in.
        const ToolRun run = RunToolWith(
            {"protocol", path.string(), "--merge", "--force", delivered.KeptAt.string()});
        QCOMPARE(run.Status, 0);
        QVERIFY2(run.Out.ends_with(expected), run.Out.c_str());
    }
    QCOMPARE(EntriesOf(path, "late"), std::size_t(1));
}

void AttemptFilesTest::aRetryThatGetsInEmptiesTheOutbox() {
    const fs::path path = folder_->Save(MakeSampleTest(), "class.test");
    CTest opened = FileTest(path);
    AttemptRecord attempt = AttemptOn(opened, path, "retried");
    SetMode(path, 0444);
    DeliveryResult first;
    {
        PermissionBitsBind bind;
        first = DeliverAttempt(path, opened, attempt);
        // A second failure must reuse the outbox file of the first; a new file for each retry
        // would leave several copies of one attempt.
        QCOMPARE(DeliverAttempt(path, opened, attempt).KeptAt, first.KeptAt);
    }
    QCOMPARE(first.Result, Delivery::FileFailed);
    QCOMPARE(first.Failure->Path(), path);
    SetMode(path, 0644);

    QCOMPARE(DeliverAttempt(path, opened, attempt).Result, Delivery::Written);
    // The successful retry also removes the outbox file, so nothing is left to merge later.
    QVERIFY(!fs::exists(first.KeptAt));
    QCOMPARE(EntriesOf(path, "retried"), std::size_t(1));
}

// Its file keeps no entries: nothing to keep, and the file's errors are the
// finish's own.
void AttemptFilesTest::aTestWithoutProtocolKeepsNothing() {
    CTest sample = MakeSampleTest();
    sample.Options.KeepProtocol = false;
    const fs::path path = folder_->Save(sample, "class.test");
    CTest opened = FileTest(path);
    AttemptRecord attempt = AttemptOn(opened, path, "nobody");
    WriteJournal(attempt);
    SetMode(path, 0444);
    {
        PermissionBitsBind bind;
        // The same read-only file gives a FileFailed result when a protocol is kept; here the
        // error reaches the caller as an exception.
        QVERIFY_THROWS_EXCEPTION(FileError, DeliverAttempt(path, opened, attempt));
    }
    SetMode(path, 0644);
    // The journal goes even though the delivery threw.
    QVERIFY(!ReadJournal(path));
    QVERIFY(!fs::exists(OutboxFolder()));
}

// What happened to the attempt between its first finish and this one.
using Meanwhile = std::function<void(const fs::path& test, CTest& opened, AttemptRecord& attempt)>;
Q_DECLARE_METATYPE(Meanwhile)

void AttemptFilesTest::aSecondFinishOfTheSameAttemptWritesNothing_data() {
    // Each action gets the opened test and the attempt by reference and may replace them, so the
    // final delivery runs with whatever state the action leaves. The last column is the number of
    // this user's entries expected in the file afterwards.
    QTest::addColumn<Meanwhile>("meanwhile");
    QTest::addColumn<Delivery>("result");
    QTest::addColumn<int>("entries");
    QTest::newRow("killed between the file's rename and the journal's removal")
        << Meanwhile([](const fs::path& test, CTest& opened, AttemptRecord& attempt) {
               // Recreates the state on disk after such a kill: the journal says the attempt is
               // finished with 0 equal entries before it, while the file already holds 1. The
               // attempt is then reread from the journal, as a restarted client would have it.
               attempt.SameEntriesBefore = 0;
               attempt.Finished = true;
               WriteJournal(attempt);
               QCOMPARE(AddFileProtocolEntry(test, opened, attempt.Entry), ProtocolUpdate::Written);
               attempt = *ReadJournal(test);
           })
        << Delivery::AlreadyRecorded << 1;
    QTest::newRow("the teacher merged its outbox file") << Meanwhile([](const fs::path& test,
                                                                        CTest& opened,
                                                                        AttemptRecord& attempt) {
        SetMode(test, 0444);
        DeliveryResult first;
        {
            PermissionBitsBind bind;
            first = DeliverAttempt(test, opened, attempt);
        }
        SetMode(test, 0644);
        QCOMPARE(first.Result, Delivery::FileFailed);
        // No --force is needed, since the test itself has not changed. The outbox file is still
        // there when the last delivery starts, and that delivery has to clear it away.
        QCOMPARE(RunToolWith({"protocol", test.string(), "--merge", first.KeptAt.string()}).Status,
                 0);
    }) << Delivery::AlreadyRecorded << 1;
    QTest::newRow("an equal entry of another attempt was there before")
        << Meanwhile([](const fs::path& test, CTest& opened, AttemptRecord& attempt) {
               // The entry is equal in content, but the attempt has no record of an earlier
               // finish. Equality alone must not count as already recorded, so a second entry is
               // written.
               QCOMPARE(AddFileProtocolEntry(test, opened, attempt.Entry), ProtocolUpdate::Written);
           })
        << Delivery::Written << 2;
}

void AttemptFilesTest::aSecondFinishOfTheSameAttemptWritesNothing() {
    QFETCH(Meanwhile, meanwhile);
    QFETCH(Delivery, result);
    QFETCH(int, entries);
    const fs::path path = folder_->Save(MakeSampleTest(), "class.test");
    CTest opened = FileTest(path);
    FitAskCount(opened);
    AttemptRecord attempt = AttemptOn(opened, path, "twice");
    attempt.Entry.Points = 0;
    meanwhile(path, opened, attempt);

    QCOMPARE(DeliverAttempt(path, opened, attempt).Result, result);
    QCOMPARE(EntriesOf(path, "twice"), std::size_t(entries));
    QVERIFY(!ReadJournal(path));
    // Either form will do: the folder may never have been created, or it may remain empty after
    // its file was removed.
    QVERIFY(!fs::exists(OutboxFolder()) || fs::is_empty(OutboxFolder()));
}

// A full or read-only data folder and a read-only test: the attempt's journal
// stays, and the finish says the entry is kept nowhere.
void AttemptFilesTest::anEntryKeptNowhereKeepsItsJournal() {
    const fs::path path = folder_->Save(MakeSampleTest(), "class.test");
    CTest opened = FileTest(path);
    AttemptRecord attempt = AttemptOn(opened, path, "lost");
    // init() removed the journal folder, so this write has to create it before its mode can be
    // changed below.
    WriteJournal(attempt);
    const fs::path data = JournalFolder().parent_path();
    SetMode(path, 0444);
    // With the data folder read-only no outbox folder can be created in it, and the journal
    // folder's own mode keeps its files from being added or removed.
    SetMode(data, 0555);
    SetMode(JournalFolder(), 0555);
    DeliveryResult delivered;
    {
        PermissionBitsBind bind;
        delivered = DeliverAttempt(path, opened, attempt);
    }
    // The modes are restored before the checks, so that a failed check, which leaves the function
    // at once, does not leave folders that init() cannot clear.
    SetMode(JournalFolder(), 0755);
    SetMode(data, 0755);
    SetMode(path, 0644);
    QCOMPARE(delivered.Result, Delivery::FileFailed);
    // Two failures are reported apart: Result tells of the test file, KeepFailure of the outbox.
    // An empty KeptAt means there is no outbox file to point to.
    QVERIFY(delivered.KeepFailure);
    QVERIFY(delivered.KeptAt.empty());
    QCOMPARE(ReadJournal(path)->Entry, attempt.Entry);
    QCOMPARE(EntriesOf(path, "lost"), std::size_t(0));
}

// Runs with a QCoreApplication only, so these tests need no display.
QTEST_GUILESS_MAIN(AttemptFilesTest)
#include "tst_attemptfiles.moc"
