/*
 * Drives the shared-file update code from in-process calls and from writer processes that contend
 * for one test file, then reads the file back to see which entries survived. The in-process cases
 * keep stale copies of a test, let one copy write, and check what the next call does to the file
 * and to the caller's copy. The multi-process cases start clients, steer a lock holder with
 * signals or by ending its input, and compare entry counts with distinct user names. State lives
 * in a folder, a data home and a path that are renewed for each case, so cases do not depend on
 * one another.
 */
#include "common/FileIO.h"
#include "common/TestFile.h"
#include "protocol/AttemptStore.h"
#include "protocol/OutboxMerge.h"
#include "protocol/ProtocolUpdate.h"
#include "protocol/SessionPlan.h"
#include "protocol/SharedTestSave.h"
#include "protocol/WaitingEntries.h"
#include "tests/client/ClientTestData.h"

#include <csignal>
#include <functional>
#include <map>
#include <set>

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace fs = std::filesystem;

using TestChange = std::function<void(CTest&)>;
// QFETCH and addColumn carry values in a QVariant, which needs the type registered as a metatype.
Q_DECLARE_METATYPE(TestChange)

namespace {

// One client of the class (client_protocol_writer), its outbox in `dataHome`.
class ClientProcess {
public:
    // Starts the process at once and does not wait for it. Environment and channel mode must be
    // set before start(), as a running process no longer picks them up. Standard error goes
    // straight to the test's own output, so Says() reads standard output alone.
    ClientProcess(const QStringList& arguments, const QString& dataHome) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(PROTOCOL_WRITER), arguments);
    }
    // A failed check returns from a test early, perhaps with a child still running or stopped.
    // SIGKILL ends a stopped process too, and the wait reaps it before the folders it uses are
    // removed.
    ~ClientProcess() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    // Whether the process says `line` before it ends.
    bool Says(const QByteArray& line) {
        // Lines read on the way to a match are consumed, so several calls on one process must ask
        // for lines in the order they are printed. Buffered lines are looked at first, because
        // waitForReadyRead() reports new data only. The 120 seconds limit each silence, not the
        // whole call.
        for (;;) {
            while (process_.canReadLine())
                if (process_.readLine().trimmed() == line)
                    return true;
            if (!process_.waitForReadyRead(120000))
                return false;
        }
    }
    // The exit status, or -1 for a process that did not end by itself.
    int ExitCode() {
        // waitForFinished() also returns false when QProcess already knows that the process has
        // ended, so ask once per process: a second call would give -1 even after a clean exit.
        if (!process_.waitForFinished(300000) || process_.exitStatus() != QProcess::NormalExit)
            return -1;
        return process_.exitCode();
    }
    // The process must be running: processId() is 0 otherwise, and kill() with 0 signals the
    // caller's whole process group.
    void Signal(int signal) { ::kill(pid_t(process_.processId()), signal); }
    // Ends its input, which makes a holder let go.
    void EndInput() { process_.closeWriteChannel(); }

private:
    QProcess process_;
};

// The clients run side by side from here on, named client0, client1 and so on. `extra` is appended
// after the attempt count. The vector owns the processes, so dropping it kills those still
// running; unique_ptr is needed because a QProcess can be neither copied nor moved.
std::vector<std::unique_ptr<ClientProcess>> StartClients(const fs::path& path, int clients,
                                                         int attemptsEach, const QString& dataHome,
                                                         const QStringList& extra = {}) {
    std::vector<std::unique_ptr<ClientProcess>> started;
    for (int i = 0; i < clients; ++i)
        started.push_back(std::make_unique<ClientProcess>(
            QStringList{"finish", QString::fromStdString(path.string()),
                        QStringLiteral("client%1").arg(i), QString::number(attemptsEach)} +
                extra,
            dataHome));
    return started;
}

// The set folds equal names together. Compared with the entry count it reveals doubles: 40 entries
// with 39 names means that one name came in twice.
std::set<std::string> UsersInFile(const fs::path& path) {
    std::set<std::string> users;
    const CTest test = FileTest(path);
    for (const PlpRec& entry : test.Protocol())
        users.insert(entry.User);
    return users;
}

// Searches the data home with its subfolders. The records come in the order of the directory
// iterator, which is unspecified, so callers must not read a finish order from it.
std::vector<AttemptRecord> OutboxRecords(const QString& dataHome) {
    std::vector<AttemptRecord> records;
    QDirIterator files(dataHome, {"*.attempt"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        records.push_back(ReadOutboxFile(files.next().toStdString()));
    return records;
}

// Each client's attempts in the order it finished them, and nothing left
// waiting beside the file.
void CheckEntriesInFinishOrder(const fs::path& path) {
    // Maps the part of the name before '#' to the last number seen for it. The names must have the
    // form client3#2: without a '#' the whole name would go to stoi, which throws on text.
    std::map<std::string, int> lastOfClient;
    const CTest file = FileTest(path);
    for (const PlpRec& entry : file.Protocol()) {
        const std::size_t hash = entry.User.find('#');
        const int number = std::stoi(entry.User.substr(hash + 1));
        const auto [last, first] = lastOfClient.try_emplace(entry.User.substr(0, hash), number);
        // `first` is true when the name was just inserted, where the stored number equals `number`
        // and the comparison would fail. After that numbers must strictly rise: client3#1,
        // client0#1, client3#2 passes, while client3#2 followed by client3#2 or client3#1 fails.
        // Gaps pass, so lost entries have to be caught by a count.
        QVERIFY2(first || last->second < number, entry.User.c_str());
        last->second = number;
    }
    // A folder that was never made and one that was emptied both count as nothing waiting.
    const fs::path waiting = WaitingFolderFor(path);
    QVERIFY(!fs::exists(waiting) || fs::is_empty(waiting));
}

// An attempt of `user` on `test` that waits beside its file.
AttemptRecord LeftWaiting(const fs::path& path, const CTest& test, const std::string& user) {
    // The fingerprint comes from `test`, not from the file at `path`. Passing an altered copy
    // therefore leaves an attempt that does not fit the file.
    AttemptRecord attempt;
    attempt.Id = NewAttemptId();
    attempt.TestPath = path;
    attempt.TestFingerprint = TestFingerprint(test);
    attempt.Entry = MakeEntry(test, user);
    LeaveWaiting(path, attempt);
    return attempt;
}

// The sample test with a picture of side x side pixels in its first question.
CTest SampleWithPicture(std::uint32_t side) {
    // A side of 0 returns the plain sample. Otherwise the question is copied out, changed and put
    // back, since changing the copy alone would not alter the test.
    CTest sample = MakeSampleTest();
    if (side == 0)
        return sample;
    TestRec question;
    sample.GetQuestion(0, question);
    question.PictureCount = 1;
    question.Picture1 = MakePicture(side, side, 0x336699);
    sample.ReplaceQuestion(0, question);
    return sample;
}

} // namespace

// Qt Test runs the private slots as test functions, and a slot ending in _data supplies the rows
// for the one of the same name. A new case has to be declared here to be run.
class ProtocolUpdateTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void entriesOfOtherClientsAreKept();
    void changedTestIsLeftAlone_data();
    void changedTestIsLeftAlone();
    void fileThatIsNoLongerATestIsLeftAlone_data();
    void fileThatIsNoLongerATestIsLeftAlone();
    void missingFileIsAFileError();
    void clearingEmptiesEntriesOfOtherClientsToo();
    void testWithoutProtocolIsRewrittenWithoutTheEntry();
    void subsetLargerThanTheTestKeepsItsEntries();
    void aFullProtocolTakesNoMoreEntries();
    void aClassFinishingAtOnceLosesNoEntry_data();
    void aClassFinishingAtOnceLosesNoEntry();
    void aKilledHolderKeepsNobodyWaiting();
    void aSaveOfTheWholeTestKeepsWhatItWasNotToldOf_data();
    void aSaveOfTheWholeTestKeepsWhatItWasNotToldOf();
    void entriesThatArriveFollowMovedQuestions();
    void aClassFinishingWhileTheTeacherSavesLosesAndDoublesNothing();
    void theTeachersToolsTakeWaitingEntriesIn_data();
    void theTeachersToolsTakeWaitingEntriesIn();
    void aStoppedHolderMakesOthersWait_data();
    void aStoppedHolderMakesOthersWait();

private:
    std::unique_ptr<TestFolder> folder_;
    std::unique_ptr<QTemporaryDir> dataHome_;
    // Lies inside folder_, so it is valid only as long as that folder is and is renewed together
    // with it.
    fs::path path_;
};

// Qt Test calls this before each test function and again before each data row, so entries, outbox
// files and locks of one row cannot reach the next.
void ProtocolUpdateTest::init() {
    folder_ = std::make_unique<TestFolder>();
    dataHome_ = std::make_unique<QTemporaryDir>();
    path_ = folder_->Path("shared.test");
}

void ProtocolUpdateTest::entriesOfOtherClientsAreKept() {
    // Both copies are taken before anything is written, so `second` knows nothing of the first
    // entry. Writing its protocol over the file would lose that entry; the update has to add to
    // what the file holds.
    CTest first = SaveAndReload(MakeSampleTest(), path_);
    CTest second = first;

    QCOMPARE(AddFileProtocolEntry(path_, first, MakeEntry(first, "first")),
             ProtocolUpdate::Written);
    QCOMPARE(AddFileProtocolEntry(path_, second, MakeEntry(second, "second")),
             ProtocolUpdate::Written);

    CTest onDisk;
    QCOMPARE(ParseTest(ReadWholeFile(path_), onDisk), ParseResult::Loaded);
    QCOMPARE(onDisk.ProtocolCount(), std::uint16_t(2));
    QCOMPARE(onDisk.Protocol()[0].User, std::string("first"));
    QCOMPARE(onDisk.Protocol()[1].User, std::string("second"));
    // The window's test now holds the file's protocol.
    QCOMPARE(second.ProtocolCount(), std::uint16_t(2));
    QCOMPARE(second.Protocol()[0].User, std::string("first"));
    QVERIFY(!fs::exists(path_.string() + ".lock"));
}

// Each row alters one part of the test, to show that a difference in that part alone is enough for
// an update to be refused.
void ProtocolUpdateTest::changedTestIsLeftAlone_data() {
    QTest::addColumn<TestChange>("change");
    QTest::newRow("question text") << TestChange([](CTest& t) {
        TestRec q;
        t.GetQuestion(0, q);
        q.Text = "changed";
        t.ReplaceQuestion(0, q);
    });
    QTest::newRow("option points") << TestChange([](CTest& t) {
        TestRec q;
        t.GetQuestion(1, q);
        q.Answers[1].Points = 9;
        t.ReplaceQuestion(1, q);
    });
    QTest::newRow("picture pixels") << TestChange([](CTest& t) {
        TestRec q;
        t.GetQuestion(0, q);
        q.PictureCount = 1;
        q.Picture1 = MakePicture(2, 2, 0x0000FF);
        t.ReplaceQuestion(0, q);
    });
    QTest::newRow("question added") << TestChange([](CTest& t) { t.AddQuestion(TestRec{}); });
    QTest::newRow("time limit") << TestChange([](CTest& t) {
        t.Options.TimeMode = TimeForTest;
        t.Options.Seconds = 60;
    });
    QTest::newRow("edit password")
        << TestChange([](CTest& t) { t.Options.EditPassword = "secret"; });
}

// `opened` plays a client that loaded the test before somebody else saved an edited one. Adding
// and clearing must both be refused, because the entry was made for questions or options the file
// no longer has.
void ProtocolUpdateTest::changedTestIsLeftAlone() {
    QFETCH(TestChange, change);
    CTest opened = SaveAndReload(MakeSampleTest(), path_);
    CTest edited = opened;
    change(edited);
    SaveTest(edited, path_);
    const std::vector<std::uint8_t> before = ReadWholeFile(path_);
    // Kept to show that a refused call leaves the caller's test in memory as it was, not just the
    // file.
    const CTest openedBefore = opened;

    QCOMPARE(AddFileProtocolEntry(path_, opened, MakeEntry(opened, "late")),
             ProtocolUpdate::TestChanged);
    QCOMPARE(ClearFileProtocol(path_, opened), ProtocolUpdate::TestChanged);

    QVERIFY(ReadWholeFile(path_) == before);
    QVERIFY(opened == openedBefore);
}

void ProtocolUpdateTest::fileThatIsNoLongerATestIsLeftAlone_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not a test") << QByteArray("plain text, not a test");
    QTest::newRow("empty") << QByteArray();
}

// Content that cannot be read as a test gives the TestChanged result, not an exception, and the
// foreign content stays byte for byte.
void ProtocolUpdateTest::fileThatIsNoLongerATestIsLeftAlone() {
    QFETCH(QByteArray, content);
    CTest opened = SaveAndReload(MakeSampleTest(), path_);
    WriteFileAtomically(path_, std::vector<std::uint8_t>(content.begin(), content.end()));

    QCOMPARE(AddFileProtocolEntry(path_, opened, MakeEntry(opened, "late")),
             ProtocolUpdate::TestChanged);

    // For the empty row data() may be null; QByteArray then makes a null array, which compares
    // equal to an empty one.
    const std::vector<std::uint8_t> after = ReadWholeFile(path_);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(after.data()), qsizetype(after.size())),
             content);
}

// A missing file is reported by exception, unlike a changed one. The failed call must neither
// create the file anew nor leave its lock behind.
void ProtocolUpdateTest::missingFileIsAFileError() {
    CTest opened = SaveAndReload(MakeSampleTest(), path_);
    fs::remove(path_);
    QVERIFY_THROWS_EXCEPTION(FileError,
                             AddFileProtocolEntry(path_, opened, MakeEntry(opened, "late")));
    QVERIFY(!fs::exists(path_));
    QVERIFY(!fs::exists(path_.string() + ".lock"));
}

// The teacher's copy dates from before the student's entry and holds none itself. Clearing still
// succeeds, since an added entry does not count as a change of the test, and it empties the file's
// protocol, not just the entries the teacher knew.
void ProtocolUpdateTest::clearingEmptiesEntriesOfOtherClientsToo() {
    CTest teacher = SaveAndReload(MakeSampleTest(), path_);
    CTest student = teacher;
    QCOMPARE(AddFileProtocolEntry(path_, student, MakeEntry(student, "student")),
             ProtocolUpdate::Written);

    QCOMPARE(ClearFileProtocol(path_, teacher), ProtocolUpdate::Written);

    CTest onDisk;
    QCOMPARE(ParseTest(ReadWholeFile(path_), onDisk), ParseResult::Loaded);
    QCOMPARE(onDisk.ProtocolCount(), std::uint16_t(0));
    QCOMPARE(teacher.ProtocolCount(), std::uint16_t(0));
}

// Written here means that the file was rewritten, not that it holds the entry: the file ends with
// 0 entries and the copy in memory with 1.
void ProtocolUpdateTest::testWithoutProtocolIsRewrittenWithoutTheEntry() {
    CTest sample = MakeSampleTest();
    sample.Options.KeepProtocol = false;
    CTest opened = SaveAndReload(sample, path_);

    QCOMPARE(AddFileProtocolEntry(path_, opened, MakeEntry(opened, "only in memory")),
             ProtocolUpdate::Written);

    CTest onDisk;
    QCOMPARE(ParseTest(ReadWholeFile(path_), onDisk), ParseResult::Loaded);
    QCOMPARE(onDisk.ProtocolCount(), std::uint16_t(0));
    QCOMPARE(opened.ProtocolCount(), std::uint16_t(1));
}

// Such a test asks each question once, so its entries hold as many answers
// as it has questions; the file then asks for that many, or they would be lost.
void ProtocolUpdateTest::subsetLargerThanTheTestKeepsItsEntries() {
    CTest sample = MakeSampleTest();
    sample.Options.RandomSubset = true;
    sample.Options.AskCount = 10;
    CTest opened = SaveAndReload(sample, path_);
    QCOMPARE(opened.Options.AskCount, std::uint16_t(10));
    // The file still asks for 10 of its 3 questions at this point. The update must take the fitted
    // copy for the same test and leave 3 in the file, so that the entry's 3 answers are read back
    // whole.
    FitAskCount(opened);

    QCOMPARE(AddFileProtocolEntry(path_, opened, MakeEntry(opened, "all three")),
             ProtocolUpdate::Written);

    CTest onDisk;
    QCOMPARE(ParseTest(ReadWholeFile(path_), onDisk), ParseResult::Loaded);
    QCOMPARE(onDisk.Options.AskCount, std::uint16_t(3));
    QCOMPARE(onDisk.ProtocolCount(), std::uint16_t(1));
    QCOMPARE(onDisk.Protocol()[0].Answers.size(), std::size_t(3));
}

// Past this the entry would be dropped, and the finish would not know.
void ProtocolUpdateTest::aFullProtocolTakesNoMoreEntries() {
    // Fills the protocol to its limit, all under one name, as entries need not have different
    // users. The count after reloading is checked first, so that a fill cut short by saving could
    // not pass for a full protocol.
    CTest sample = MakeSampleTest();
    for (std::size_t i = 0; i < MaxProtocolEntries; ++i)
        sample.AddProtocolEntry(MakeEntry(sample, "a"));
    CTest opened = SaveAndReload(sample, path_);
    QCOMPARE(opened.ProtocolCount(), std::uint16_t(MaxProtocolEntries));
    const std::vector<std::uint8_t> before = ReadWholeFile(path_);

    QCOMPARE(AddFileProtocolEntry(path_, opened, MakeEntry(opened, "late")),
             ProtocolUpdate::ProtocolFull);

    QVERIFY(ReadWholeFile(path_) == before);
    QVERIFY(!fs::exists(LockPathFor(path_)));
}

void ProtocolUpdateTest::aClassFinishingAtOnceLosesNoEntry_data() {
    QTest::addColumn<int>("clients");
    QTest::addColumn<int>("attemptsEach");
    QTest::addColumn<int>("pictureSide");
    // Gives 8 * 5 = 40 entries. A side of 0 means no picture, so the writes are short and the
    // clients contend mostly for the lock.
    QTest::newRow("8 clients, small test") << 8 << 5 << 0;
    // A timed test ends for the whole class at once.
    QTest::newRow("32 clients, 3 MB test") << 32 << CLASS_ROUNDS << 1000;
}

void ProtocolUpdateTest::aClassFinishingAtOnceLosesNoEntry() {
    QFETCH(int, clients);
    QFETCH(int, attemptsEach);
    QFETCH(int, pictureSide);
    SaveAndReload(SampleWithPicture(std::uint32_t(pictureSide)), path_);

    // StartClients() returns with the whole class started, so waiting for one client at a time
    // does not put them in a queue; the rest go on meanwhile.
    for (auto& client : StartClients(path_, clients, attemptsEach, dataHome_->path()))
        QCOMPARE(client->ExitCode(), 0);

    // The count alone would miss one entry lost and another doubled; the number of distinct names
    // catches that.
    QCOMPARE(FileTest(path_).ProtocolCount(), std::uint16_t(clients * attemptsEach));
    QCOMPARE(UsersInFile(path_).size(), std::size_t(clients * attemptsEach));
    CheckEntriesInFinishOrder(path_);
    // An entry that reached the file must not stay in the outbox as well.
    QVERIFY(OutboxRecords(dataHome_->path()).empty());
    QVERIFY(!fs::exists(LockPathFor(path_)));
}

// The system lets go of a dead holder's lock: the class goes on at once.
void ProtocolUpdateTest::aKilledHolderKeepsNobodyWaiting() {
    // The order matters: the holder has to report the lock before the clients start, and each
    // client has to report that it waits before the kill. Otherwise a client could get through
    // without ever meeting the held lock.
    SaveAndReload(MakeSampleTest(), path_);
    ClientProcess holder({"hold", QString::fromStdString(path_.string())}, dataHome_->path());
    QVERIFY(holder.Says("held"));
    auto clients = StartClients(path_, 8, 2, dataHome_->path());
    for (auto& client : clients)
        QVERIFY(client->Says("waiting"));

    // SIGKILL cannot be caught, so the holder gets no chance to release anything itself.
    holder.Signal(SIGKILL);

    for (auto& client : clients)
        QCOMPARE(client->ExitCode(), 0);
    // 8 clients with 2 attempts each make 16 names.
    QCOMPARE(UsersInFile(path_).size(), std::size_t(16));
    CheckEntriesInFinishOrder(path_);
    QVERIFY(!fs::exists(LockPathFor(path_)));
}

void ProtocolUpdateTest::aStoppedHolderMakesOthersWait_data() {
    QTest::addColumn<bool>("resumes");
    QTest::newRow("holder resumes") << true;
    QTest::newRow("holder stays stopped") << false;
}

// A stopped holder is waited for; one stopped for good makes each client keep
// its entries in the outbox, from where they all come into the test.
void ProtocolUpdateTest::aStoppedHolderMakesOthersWait() {
    QFETCH(bool, resumes);
    CTest opened = SaveAndReload(MakeSampleTest(), path_);
    ClientProcess holder({"hold", QString::fromStdString(path_.string())}, dataHome_->path());
    QVERIFY(holder.Says("held"));
    // A stopped process keeps its lock but does not run, so it neither lets go nor notices that
    // its input has ended.
    holder.Signal(SIGSTOP);
    // The long limit outlasts the test's own steps, so clients wait for the holder to resume. With
    // 1000 ms they give up while it is still stopped.
    const QString giveUpAfterMs = resumes ? "300000" : "1000";
    auto clients = StartClients(path_, 4, 2, dataHome_->path(), {giveUpAfterMs});
    for (auto& client : clients)
        QVERIFY(client->Says("waiting"));

    if (resumes) {
        holder.Signal(SIGCONT);
        holder.EndInput();
    }
    // Clients that gave up exit with 4, which tells "kept in the outbox" from the 0 of entries
    // written to the file.
    for (auto& client : clients)
        QCOMPARE(client->ExitCode(), resumes ? 0 : 4);
    // No client got past the stopped holder, so the file is still without entries. The holder must
    // be continued and have exited before the merge, which would otherwise meet the same lock.
    if (!resumes) {
        QCOMPARE(FileTest(path_).ProtocolCount(), std::uint16_t(0));
        holder.Signal(SIGCONT);
        holder.EndInput();
        QCOMPARE(holder.ExitCode(), 0);
        MergeCount count;
        QCOMPARE(MergeIntoFileProtocol(path_, opened, OutboxRecords(dataHome_->path()), count),
                 ProtocolUpdate::Written);
        // 4 clients with 2 attempts each left 8 records, and the merge has to add them all.
        QCOMPARE(count.Added, std::size_t(8));
    }
    // Both rows end alike: 8 entries under 8 names, whether the clients wrote them or the merge
    // did.
    QCOMPARE(UsersInFile(path_).size(), std::size_t(8));
    QCOMPARE(FileTest(path_).ProtocolCount(), std::uint16_t(8));
}

using TeachersTool = std::function<void(const fs::path&, CTest&)>;
Q_DECLARE_METATYPE(TeachersTool)

void ProtocolUpdateTest::theTeachersToolsTakeWaitingEntriesIn_data() {
    QTest::addColumn<TeachersTool>("tool");
    // The list of records to merge is empty, so whatever is added can come only from the entries
    // waiting beside the file.
    QTest::newRow("merge") << TeachersTool([](const fs::path& path, CTest& teacher) {
        MergeCount count;
        QCOMPARE(MergeIntoFileProtocol(path, teacher, {}, count), ProtocolUpdate::Written);
    });
    QTest::newRow("a save of the whole test")
        << TeachersTool([](const fs::path& path, CTest& teacher) {
               // Gives the save a change of its own, so that entries are taken in along with an
               // edit of the test.
               teacher.Options.Seconds = 77;
               SharedSave rules;
               rules.KeepFileProtocol = true;
               QCOMPARE(SaveOverSharedFile(path, teacher, rules).Result, SharedSaveResult::Written);
           });
}

// Pupils whose clients stopped while their entries waited: the teacher sees
// them, and the tool takes them in, in the order they finished, once.
void ProtocolUpdateTest::theTeachersToolsTakeWaitingEntriesIn() {
    QFETCH(TeachersTool, tool);
    CTest teacher = SaveAndReload(MakeSampleTest(), path_);
    const AttemptRecord first = LeftWaiting(path_, teacher, "first");
    const AttemptRecord second = LeftWaiting(path_, teacher, "second");
    // One of another version of the test waits for its client to keep it.
    CTest other = teacher;
    TestRec question;
    other.GetQuestion(0, question);
    question.Text = "changed";
    other.ReplaceQuestion(0, question);
    const AttemptRecord misfit = LeftWaiting(path_, other, "other");
    // The list has the attempts in the order they were left, including the one that does not fit;
    // whether it fits is decided when entries are taken in.
    const std::vector<AttemptRecord> waiting = WaitingEntries(path_);
    QCOMPARE(waiting.size(), std::size_t(3));
    QCOMPARE(waiting[0].Entry, first.Entry);
    QCOMPARE(waiting[1].Id, second.Id);
    QCOMPARE(waiting[2].Id, misfit.Id);

    // Run twice on purpose: the second run finds the first two entries already in the file and
    // must not add them again.
    tool(path_, teacher);
    tool(path_, teacher);

    const CTest file = FileTest(path_);
    QCOMPARE(file.ProtocolCount(), std::uint16_t(2));
    QCOMPARE(file.Protocol()[0].User, std::string("first"));
    QCOMPARE(file.Protocol()[1].User, std::string("second"));
    QCOMPARE(teacher.ProtocolCount(), std::uint16_t(2));
    // Taking an entry in marks it and does not delete it: FindWaiting() still finds the first
    // attempt, with Taken set, while WaitingEntries() now lists just the misfit.
    QCOMPARE(WaitingEntries(path_).size(), std::size_t(1));
    QVERIFY(FindWaiting(path_, first.Id)->Taken);
    QVERIFY(!FindWaiting(path_, misfit.Id)->Taken);
}

// Makes a main() with a QCoreApplication, so no display is needed. The moc file must be included
// because the Q_OBJECT class is declared in a .cpp file. Slots defined further down run too, as
// moc goes by the class declaration.
QTEST_GUILESS_MAIN(ProtocolUpdateTest)
#include "tst_protocolupdate.moc"

struct TeacherSave {
    // What the teacher did to the test opened with two entries, after which a
    // pupil's entry arrived in the file.
    std::function<void(CTest&, SharedSave&)> Change;
};
Q_DECLARE_METATYPE(TeacherSave)

void ProtocolUpdateTest::aSaveOfTheWholeTestKeepsWhatItWasNotToldOf_data() {
    // In a refused row `entriesAfter` is what the file keeps and `dropped` is how many entries the
    // save would have lost without leave. The latter is not compared in rows that are written.
    QTest::addColumn<TeacherSave>("save");
    QTest::addColumn<bool>("written");
    QTest::addColumn<int>("entriesAfter");
    QTest::addColumn<int>("dropped");
    const auto keeping = [](CTest& test, SharedSave& rules) {
        test.Options.TimeMode = TimeForTest;
        test.Options.Seconds = 300;
        rules.KeepFileProtocol = true;
    };
    // The teacher's 2 entries and the pupil's new one make 3.
    QTest::newRow("time limit changed: the new entry stays")
        << TeacherSave{keeping} << true << 3 << 0;
    // The file holds 3 entries and the leave covers the 2 the teacher had seen, so 3 - 2 = 1 is
    // reported and nothing is written.
    QTest::newRow("protocol emptied with the teacher's yes: the new entry is asked about")
        << TeacherSave{[](CTest& test, SharedSave& rules) {
               // The keys have to be taken before the protocol is cleared; afterwards there would
               // be none to allow.
               rules.MayDrop = EntryKeyMaker(test).KeysOfProtocol();
               test.ClearProtocol();
           }}
        << false << 3 << 1;
    // No leave is given and the new test brings no entries of its own, so all 3 in the file would
    // be lost.
    QTest::newRow("another test saved over the file") << TeacherSave{[](CTest& test, SharedSave&) {
        test = MakeSampleTest();
        test.Options.Seconds = 99;
    }} << false << 3 << 3;
    QTest::newRow("the teacher agreed to lose what the file holds now")
        << TeacherSave{[](CTest& test, SharedSave& rules) {
               // Rebuilds what the file holds in a separate copy, so that the key of the arrived
               // entry can be listed too. It matches the file's entry because both are made from
               // the same test and user name. With 3 keys allowed nothing is left to ask about.
               CTest arrived = test;
               arrived.AddProtocolEntry(MakeEntry(test, "arrived"));
               rules.MayDrop = EntryKeyMaker(arrived).KeysOfProtocol();
               test.ClearProtocol();
           }}
        << true << 0 << 0;
}

void ProtocolUpdateTest::aSaveOfTheWholeTestKeepsWhatItWasNotToldOf() {
    QFETCH(TeacherSave, save);
    QFETCH(bool, written);
    QFETCH(int, entriesAfter);
    QFETCH(int, dropped);
    CTest sample = MakeSampleTest();
    sample.AddProtocolEntry(MakeEntry(sample, "first"));
    sample.AddProtocolEntry(MakeEntry(sample, "second"));
    CTest teacher = SaveAndReload(sample, path_);
    CTest pupil = teacher;
    // The pupil writes after the teacher opened the test, so the teacher's copy has 2 entries and
    // the file 3.
    QCOMPARE(AddFileProtocolEntry(path_, pupil, MakeEntry(pupil, "arrived")),
             ProtocolUpdate::Written);

    SharedSave rules;
    save.Change(teacher, rules);
    // Read after the pupil's entry is in, since a refused save must leave exactly these bytes.
    const std::vector<std::uint8_t> before = ReadWholeFile(path_);
    const SharedSaveOutcome outcome = SaveOverSharedFile(path_, teacher, rules);

    QCOMPARE(outcome.Result == SharedSaveResult::Written, written);
    QCOMPARE(int(FileTest(path_).ProtocolCount()), entriesAfter);
    if (!written) {
        QCOMPARE(outcome.FileEntries, std::size_t(3));
        QCOMPARE(int(outcome.Dropped), dropped);
        QVERIFY(ReadWholeFile(path_) == before);
    } else {
        // After a successful save the teacher's copy must have the file's protocol, or the next
        // save would start from a stale one.
        QCOMPARE(teacher.Protocol(), FileTest(path_).Protocol());
    }
    QVERIFY(!fs::exists(LockPathFor(path_)));
}

// The teacher moved the questions: the pupil's entry names them where they are now.
void ProtocolUpdateTest::entriesThatArriveFollowMovedQuestions() {
    CTest teacher = SaveAndReload(MakeSampleTest(), path_);
    CTest pupil = teacher;
    PlpRec entry = MakeEntry(pupil, "arrived");
    // Marks the answer to question 0 with a value that can be recognised after the move.
    SetAnswerByte(entry, 0, 2);
    QCOMPARE(AddFileProtocolEntry(path_, pupil, entry), ProtocolUpdate::Written);

    // Of the three questions the first becomes the last: the question numbered 0 in the pupil's
    // entry is number 2 in the teacher's test.
    teacher.MoveQuestion(0, 2);
    SharedSave rules;
    rules.KeepFileProtocol = true;
    QCOMPARE(SaveOverSharedFile(path_, teacher, rules).Result, SharedSaveResult::Written);

    const CTest file = FileTest(path_);
    QCOMPARE(file.Questions()[2], pupil.Questions()[0]);
    QCOMPARE(file.ProtocolCount(), std::uint16_t(1));
    // The pupil's own entry still says 0, so the 2 looked for below can only come from renumbering
    // during the save.
    QCOMPARE(entry.Answers[0].Question, std::uint16_t(0));
    // Answers are searched by question number because their order is not taken for granted.
    // Without the flag a missing answer would pass unnoticed.
    bool found = false;
    for (const AnswerRec answer : file.Protocol()[0].Answers)
        if (answer.Question == 2) {
            QCOMPARE(answer.Data[0], std::uint8_t(2));
            found = true;
        }
    QVERIFY(found);
}

// The class finishes while the teacher saves a change again and again: every
// pupil's entry is in the file, once.
void ProtocolUpdateTest::aClassFinishingWhileTheTeacherSavesLosesAndDoublesNothing() {
    const int clients = 6;
    const int attemptsEach = 4;
    CTest teacher = SaveAndReload(MakeSampleTest(), path_);
    // Started before the saves and not waited for, so the clients' writes and the teacher's saves
    // can fall between one another in any order.
    auto class_ = StartClients(path_, clients, attemptsEach, dataHome_->path());
    SharedSave rules;
    rules.KeepFileProtocol = true;
    // The same copy is saved each time, so entries it took from the file in one round must not be
    // added again in the next.
    for (int save = 0; save < 40; ++save) {
        QCOMPARE(SaveOverSharedFile(path_, teacher, rules).Result, SharedSaveResult::Written);
    }
    for (auto& client : class_)
        QCOMPARE(client->ExitCode(), 0);
    // With the clients gone, one more save picks up anything that came after the loop and shows
    // again that a repeated save doubles nothing.
    QCOMPARE(SaveOverSharedFile(path_, teacher, rules).Result, SharedSaveResult::Written);

    const CTest file = FileTest(path_);
    // 6 clients with 4 attempts each: 24 entries rule out a loss, and 24 distinct names rule out a
    // double making up for one.
    QCOMPARE(file.ProtocolCount(), std::uint16_t(clients * attemptsEach));
    QCOMPARE(UsersInFile(path_).size(), std::size_t(clients * attemptsEach));
}
