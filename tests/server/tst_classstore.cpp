// Every store the server can keep its class in, held to one behaviour: the embedded SQLite
// file and a school's PostgreSQL database.

#include "server/PostgresClassStore.h"
#include "server/SqliteClassStore.h"
#include "tests/server/PostgresCluster.h"

#include <memory>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The id is left unset so that the store assigns one; a test that needs a fixed id sets it on the
// copy, as addingAgainChangesNothing does with 41.
StoredClass AClass(std::int64_t startedAt = 1000) {
    StoredClass added;
    added.Secret = 12345;
    added.CertificatePem = "certificate";
    added.KeyPem = "key";
    added.StartedAt = startedAt;
    added.SchoolClass = QStringLiteral("7 «Б»");
    return added;
}

// The token hash is built from the id, so the tests can look an attempt up by plain text: id "aa"
// is found by "hash of aa". Deadline, end and state keep their defaults, which the tests then
// expect to read back as no deadline, no end and Working.
StoredAttempt AnAttempt(const std::string& id, std::int64_t classId, std::int64_t testId) {
    StoredAttempt attempt;
    attempt.Id = id;
    attempt.ClassId = classId;
    attempt.TestId = testId;
    attempt.TokenHash = QByteArray::fromStdString("hash of " + id);
    // Windows-1251 bytes, which are not valid UTF-8. A store that took them for UTF-8 would
    // replace some, and the name read back would differ.
    attempt.User = "\xC8\xE2\xE0\xED\xEE\xE2 \xC8\xE2\xE0\xED"; // Иванов Иван
    attempt.Computer = QStringLiteral("pc-07");
    // Out of order, so a store that sorted the plan would be caught, and ending in the largest
    // value 16 unsigned bits can hold, which a signed 16-bit field would lose.
    attempt.Plan = {2, 0, 1, 65535};
    attempt.StartedAt = 2000;
    return attempt;
}

StoredResult AResult(const std::string& attemptId) {
    StoredResult result;
    result.AttemptId = attemptId;
    result.Points = 7;
    // More than 16 bits can hold: cut to 16 bits, 70000 would come back as 4464.
    result.MaxPoints = 70000;
    result.Percent = 10;
    // A zero byte and a line break inside one line, then an empty line at the end: joining the
    // lines with a separator or treating them as C strings would not bring back the same list. The
    // length 3 is given because the zero byte would otherwise end the string at once.
    result.Lines = {"\xCE\xF6\xE5\xED\xEA\xE0: 5", std::string("\0\r\n", 3), ""};
    return result;
}

} // namespace

// Each test runs once for each kind of store. init opens a new, empty store before every run and
// cleanup closes it after, so a test may count rows and expect first ids without regard to the
// others.
class ClassStoreTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();

    void classesAndTestsKept();
    void attemptsAnswersResultsKept();
    void addingAgainChangesNothing();
    void movedAttemptKept();
    void jobUndoneAlone();
    void schemaVersioned();

private:
    std::unique_ptr<ClassStore> Open();

    // Declared before store_, and members are destroyed in reverse order, so an open store goes
    // before the folder and the cluster its data lives in.
    QTemporaryDir folder_;
    PostgresCluster cluster_;
    bool clusterUp_ = false;
    QString clusterProblem_;
    std::filesystem::path sqliteFile_;
    SchoolAddress school_;
    std::unique_ptr<ClassStore> store_;
};

// Data given by initTestCase_data is global in Qt Test: every test function is repeated for each
// row, and QFETCH_GLOBAL reads the row's value, in helpers such as Open as well.
void ClassStoreTest::initTestCase_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

void ClassStoreTest::initTestCase() {
    // Started once for the suite; only missing binaries leave the PostgreSQL rows out.
    if (!PostgresCluster::BinariesFolder().isEmpty()) {
        clusterUp_ = cluster_.Start(clusterProblem_);
        // A cluster that has its binaries but does not start fails the whole suite, the SQLite
        // rows too, since Qt Test runs no test after a failed initTestCase.
        QVERIFY2(clusterUp_, qPrintable(clusterProblem_));
    }
}

// Opens the store at the place init chose. A second call within one test reaches the same data:
// the file is the same, and so is the server name "server-a", by which a PostgreSQL store tells
// its own classes from those of other servers.
std::unique_ptr<ClassStore> ClassStoreTest::Open() {
    QFETCH_GLOBAL(QString, kind);
    if (kind == QLatin1String("sqlite"))
        return std::make_unique<SqliteClassStore>(sqliteFile_);
    return std::make_unique<PostgresClassStore>(
        school_, SchoolServer{QStringLiteral("server-a"), QStringLiteral("pc-teacher")});
}

void ClassStoreTest::init() {
    QFETCH_GLOBAL(QString, kind);
    // Static, so it goes on counting from test to test and each run gets a file of its own:
    // class1.sqlite, class2.sqlite and so on. PostgreSQL rows raise it too, which does no more
    // than leave gaps in the numbers.
    static int count = 0;
    sqliteFile_ = folder_.filePath(QStringLiteral("class%1.sqlite").arg(++count)).toStdString();
    if (kind == QLatin1String("postgresql")) {
        // The skip returns from init before a store is opened, and the test function is then not
        // run.
        if (!clusterUp_)
            QSKIP("PostgreSQL is not installed (Debian: postgresql)");
        school_ = cluster_.NewDatabase();
    }
    store_ = Open();
}

// Qt Test calls this after a failed check as well, where the test returned halfway, so the store
// does not stay open into the next run.
void ClassStoreTest::cleanup() {
    store_.reset();
}

void ClassStoreTest::classesAndTestsKept() {
    ClassStore& store = *store_;
    QVERIFY(!store.OpenClass());
    const std::int64_t first = store.AddClass(AClass(1000));
    const std::int64_t second = store.AddClass(AClass(1500));
    QVERIFY(first != second);
    const std::optional<StoredClass> open = store.OpenClass();
    QVERIFY(open);
    // With two classes open the newer one is given. Once it ends, the older one that was left open
    // comes back, and with both ended there is none.
    QCOMPARE(open->Id, second);
    QCOMPARE(open->Secret, 12345u);
    QCOMPARE(open->CertificatePem, QByteArray("certificate"));
    QCOMPARE(open->KeyPem, QByteArray("key"));
    QCOMPARE(open->StartedAt, 1500);
    QCOMPARE(open->SchoolClass, QStringLiteral("7 «Б»"));
    store.EndClass(second, 3000);
    QCOMPARE(store.OpenClass()->Id, first);
    store.EndClass(first, 3000);
    QVERIFY(!store.OpenClass());

    // Eight bytes with a zero byte first. The length has to be given, because QByteArray would
    // otherwise measure the text up to the first zero and keep nothing.
    const QByteArray bytes("\0\x01\xff test", 8);
    // An id of 0 asks the store to assign one, and AddTest returns it.
    const std::int64_t a = store.AddTest({0, first, "/школа/алгебра.test", "алгебра", bytes});
    const std::int64_t b = store.AddTest({0, first, "/b.test", "b", QByteArray()});
    // Belongs to the other class and so must not turn up in ClassTests(first), which is to hold
    // two tests.
    store.AddTest({0, second, "/c.test", "c", "c"});
    const std::vector<StoredTest> tests = store.ClassTests(first);
    QCOMPARE(tests.size(), 2u);
    QCOMPARE(tests[0].Id, a);
    QCOMPARE(tests[0].Path, std::string("/школа/алгебра.test"));
    QCOMPARE(tests[0].Name, QStringLiteral("алгебра"));
    QCOMPARE(tests[0].Bytes, bytes);
    QCOMPARE(tests[1].Id, b);
    QVERIFY(tests[1].Bytes.isEmpty());
    QCOMPARE(store.TestById(a)->ClassId, first);
    // An id beyond those given: if a is 1 and b is 2, this asks for 103.
    QVERIFY(!store.TestById(a + b + 100));
}

void ClassStoreTest::attemptsAnswersResultsKept() {
    ClassStore& store = *store_;
    const std::int64_t classId = store.AddClass(AClass());
    const std::int64_t testId = store.AddTest({0, classId, "/a.test", "a", "bytes"});
    StoredAttempt timed = AnAttempt("aa", classId, testId);
    timed.Deadline = 5000;
    store.AddAttempt(timed);
    store.AddAttempt(AnAttempt("bb", classId, testId));

    const std::optional<StoredAttempt> found = store.AttemptByToken("hash of aa");
    QVERIFY(found);
    QCOMPARE(found->Id, std::string("aa"));
    QCOMPARE(found->User, timed.User);
    QCOMPARE(found->Computer, QStringLiteral("pc-07"));
    QCOMPARE(found->Plan, timed.Plan);
    QCOMPARE(found->Deadline, std::optional<std::int64_t>(5000));
    QCOMPARE(found->State, StoredState::Working);
    QVERIFY(!found->EndedAt);
    QVERIFY(!store.AttemptById("bb")->Deadline);
    QVERIFY(!store.AttemptByToken("no such hash"));
    QCOMPARE(store.ClassAttempts(classId).size(), 2u);
    // An attempt is overdue when its deadline lies strictly before the given time: 5000 is overdue
    // at 5001 but not yet at 5000. Attempt "bb" has no deadline and is not counted at either time.
    QCOMPARE(store.OverdueAttempts(classId, 5001).size(), 1u);
    QCOMPARE(store.OverdueAttempts(classId, 5000).size(), 0u);

    store.AddAnswer("aa", 0, QByteArray("\x01\x02", 2), 2100);
    // An empty answer is still an answer: it keeps its row and is counted, so "aa" has two, at
    // positions 0 and 3. The positions in between are simply absent from the map.
    store.AddAnswer("aa", 3, QByteArray(), 2200);
    store.AddAnswer("bb", 1, "x", 2300);
    const std::map<std::uint16_t, QByteArray> answers = store.Answers("aa");
    QCOMPARE(answers.size(), 2u);
    QCOMPARE(answers.at(0), QByteArray("\x01\x02", 2));
    QVERIFY(answers.at(3).isEmpty());
    const std::map<std::string, std::uint16_t> counts = store.AnswerCounts(classId);
    QCOMPARE(counts.at("aa"), 2);
    QCOMPARE(counts.at("bb"), 1);

    store.AddResult(AResult("aa"));
    store.EndAttempt("aa", StoredState::Finished, 4000);
    // The deadline of 5000 is long past at 9000, but an attempt that has ended is no longer
    // overdue.
    QCOMPARE(store.OverdueAttempts(classId, 9000).size(), 0u);
    const std::optional<StoredAttempt> ended = store.AttemptById("aa");
    QCOMPARE(ended->State, StoredState::Finished);
    QCOMPARE(ended->EndedAt, std::optional<std::int64_t>(4000));
    const std::optional<StoredResult> result = store.Result("aa");
    QVERIFY(result);
    QCOMPARE(result->Points, 7);
    QCOMPARE(result->MaxPoints, 70000u);
    QCOMPARE(result->Percent, 10u);
    QCOMPARE(result->Lines, AResult("aa").Lines);
    QVERIFY(!result->SameBefore);
    QCOMPARE(result->Fate, EntryFate::Waiting);
    QVERIFY(!store.Result("bb"));
    QCOMPARE(store.ClassResults(classId).size(), 1u);

    // A new result starts as Waiting and is listed here until SetFate gives it another fate.
    QCOMPARE(store.WaitingEntries(), std::vector<std::string>{"aa"});
    store.SetSameBefore("aa", 3);
    store.SetFate("aa", EntryFate::KeptAside, QStringLiteral("диск заполнен"));
    QVERIFY(store.WaitingEntries().empty());
    QCOMPARE(store.Result("aa")->SameBefore, std::optional<std::uint16_t>(3));
    QCOMPARE(store.Result("aa")->Fate, EntryFate::KeptAside);
    QCOMPARE(store.Result("aa")->FateNote, QStringLiteral("диск заполнен"));
}

// A copy sent again, or a request replayed, finds its rows there and leaves them be.
void ClassStoreTest::addingAgainChangesNothing() {
    ClassStore& store = *store_;
    StoredClass added = AClass();
    added.Id = 41;
    QCOMPARE(store.AddClass(added), 41);
    // The same id with another secret. The id decides that the class is already there; the call
    // returns that id and the first secret stays.
    added.Secret = 1;
    QCOMPARE(store.AddClass(added), 41);
    QCOMPARE(store.OpenClass()->Secret, 12345u);
    QCOMPARE(store.AddTest({7, 41, "/a.test", "a", "first"}), 7);
    QCOMPARE(store.AddTest({7, 41, "/a.test", "a", "second"}), 7);
    QCOMPARE(store.TestById(7)->Bytes, QByteArray("first"));
    // Without an id the store goes on after the highest one present, even though 41 was set by the
    // caller. A counter that did not see it would sooner or later hand out 41 again.
    QCOMPARE(store.AddClass(AClass()), 42);

    store.AddAttempt(AnAttempt("aa", 41, 7));
    StoredAttempt again = AnAttempt("aa", 41, 7);
    again.Computer = QStringLiteral("другой");
    store.AddAttempt(again);
    QCOMPARE(store.ClassAttempts(41).size(), 1u);
    QCOMPARE(store.AttemptById("aa")->Computer, QStringLiteral("pc-07"));
    // An answer is identified by attempt and position, so the second one for position 0 is dropped
    // even with other bytes and a later time.
    store.AddAnswer("aa", 0, "first", 1);
    store.AddAnswer("aa", 0, "second", 2);
    QCOMPARE(store.Answers("aa").at(0), QByteArray("first"));
    store.AddResult(AResult("aa"));
    StoredResult other = AResult("aa");
    other.Points = 1;
    store.AddResult(other);
    QCOMPARE(store.Result("aa")->Points, 7);
}

// A pupil going on at another computer: the attempt under a new token, the old one set aside.
void ClassStoreTest::movedAttemptKept() {
    ClassStore& store = *store_;
    const std::int64_t classId = store.AddClass(AClass());
    const std::int64_t testId = store.AddTest({0, classId, "/a.test", "a", "bytes"});
    StoredAttempt attempt = AnAttempt("aa", classId, testId);
    attempt.UserKey = "иванов иван";
    store.AddAttempt(attempt);
    store.AddAttempt(AnAttempt("bb", classId, testId));
    QCOMPARE(store.PupilAttempts(classId, "иванов иван").size(), 1u);
    QVERIFY(store.PupilAttempts(classId, "петров").empty());
    store.SetMoveAllowed("aa", true);
    QVERIFY(store.AttemptById("aa")->MoveAllowed);

    // The move replaces the token hash, the computer and the joined name in the same row, and uses
    // up the permission: a further move would need SetMoveAllowed again. UserKey stays, so the
    // pupil is still found by it.
    store.MoveAttempt("aa", "new hash", QStringLiteral("pc-08"), "joined as");
    const std::optional<StoredAttempt> moved = store.AttemptByToken("new hash");
    QVERIFY(moved);
    QCOMPARE(moved->Id, std::string("aa"));
    QCOMPARE(moved->Computer, QStringLiteral("pc-08"));
    QCOMPARE(moved->JoinedAs, std::string("joined as"));
    QCOMPARE(moved->UserKey, std::string("иванов иван"));
    QVERIFY(!moved->MoveAllowed);
    QVERIFY(!store.AttemptByToken("hash of aa"));
    // The old token no longer opens the attempt, but it still tells which attempt it once belonged
    // to. The hash of "bb" is in use and was not replaced, so nothing is found for it here.
    QCOMPARE(store.MovedFrom("hash of aa"), std::optional<std::string>("aa"));
    QVERIFY(!store.MovedFrom("hash of bb"));
}

void ClassStoreTest::jobUndoneAlone() {
    ClassStore& store = *store_;
    const std::int64_t classId = store.AddClass(AClass());
    const std::int64_t testId = store.AddTest({0, classId, "/a.test", "a", "bytes"});
    // Several jobs share one transaction. Ending a job with false takes back what that job wrote
    // and leaves the transaction usable, so the next job can still succeed and be committed.
    store.Begin();
    store.BeginJob();
    store.AddAttempt(AnAttempt("undone", classId, testId));
    store.EndJob(false);
    store.BeginJob();
    store.AddAttempt(AnAttempt("kept", classId, testId));
    store.EndJob(true);
    store.Commit();
    QVERIFY(!store.AttemptById("undone"));
    QVERIFY(store.AttemptById("kept"));

    store.Begin();
    store.AddAttempt(AnAttempt("rolled back", classId, testId));
    store.Rollback();
    QVERIFY(!store.AttemptById("rolled back"));
}

void ClassStoreTest::schemaVersioned() {
    QFETCH_GLOBAL(QString, kind);
    store_->AddClass(AClass());
    // Closed before it is opened again, so that the class found next comes from what was stored
    // and not from the old object.
    store_.reset();
    store_ = Open();
    QVERIFY(store_->OpenClass());
    store_.reset();
    // A store a newer program wrote is refused, not written over.
    const QString newer = QStringLiteral("UPDATE schema_version SET version = version + 1");
    if (kind == QLatin1String("sqlite")) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "newer");
            db.setDatabaseName(QString::fromStdString(sqliteFile_.string()));
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(newer));
        }
        // The connection can be removed because the block above has ended: Qt wants no
        // QSqlDatabase or QSqlQuery of that name left alive at this point.
        QSqlDatabase::removeDatabase("newer");
    } else {
        cluster_.Execute(school_.Database, newer);
    }
    // The stored version is now one above what this program writes, so opening must throw. Nothing
    // is assigned, so store_ stays empty for cleanup.
    QVERIFY_THROWS_EXCEPTION(StoreError, Open());
}

QTEST_GUILESS_MAIN(ClassStoreTest)
#include "tst_classstore.moc"
