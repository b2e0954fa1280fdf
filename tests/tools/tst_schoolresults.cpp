// test-tool results over a school database that two classrooms' servers filled.

#include "server/PostgresClassStore.h"
#include "tests/server/PostgresCluster.h"
#include "tests/tools/ToolRunner.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Noon in local time, as QDateTime takes it when no zone is given. It is far from midnight on both
// sides, so an attempt stays within its day when --from and --to cut by days.
std::int64_t At(int month, int day) {
    return QDateTime(QDate(2026, month, day), QTime(12, 0)).toMSecsSinceEpoch();
}

// A lesson of one server: its school class and a test, with graded attempts.
class Lesson {
public:
    // The class has to be added first, because the test is stored with the id that AddClass
    // returns. The 0 stands in the place of the test's own id, which comes back from AddTest. The
    // store is only referred to and must outlive the lesson.
    Lesson(PostgresClassStore& store, const QString& schoolClass, const QString& test)
        : store_(store) {
        StoredClass added;
        added.StartedAt = At(9, 1);
        added.SchoolClass = schoolClass;
        classId_ = store.AddClass(added);
        testId_ = store.AddTest({0, classId_, "/tests/" + test.toStdString(), test, "bytes"});
    }

    // Stores one finished attempt in three steps: the attempt, its end, then the result that
    // refers to it by id.
    void Graded(const std::string& user, std::uint16_t points, std::int64_t endedAt) {
        StoredAttempt attempt;
        // Several lessons and two stores write to one database, so the id joins the lesson's own
        // counter, the class id and the address of the store. The token hash is made from the id
        // and differs along with it.
        attempt.Id = "attempt-" + std::to_string(++count_) + "-" + std::to_string(classId_) +
                     std::to_string(std::intptr_t(&store_));
        attempt.ClassId = classId_;
        attempt.TestId = testId_;
        attempt.TokenHash = QByteArray::fromStdString(attempt.Id);
        attempt.User = user;
        // The attempt starts a minute (60000 ms) before its end.
        attempt.StartedAt = endedAt - 60000;
        store_.AddAttempt(attempt);
        store_.EndAttempt(attempt.Id, StoredState::Finished, endedAt);
        StoredResult result;
        result.AttemptId = attempt.Id;
        result.Points = points;
        result.MaxPoints = 10;
        // Holds because the maximum is 10: 3 points are 30 percent.
        result.Percent = points * 10u;
        // The mark is half the points, rounded down: 9 points give 4, 3 points give 1. The colon
        // after the last \xE0 also ends that escape, which would swallow a following hex digit.
        result.Lines = {"\xCE\xF6\xE5\xED\xEA\xE0: " + std::to_string(points / 2)}; // Оценка
        store_.AddResult(result);
    }

private:
    PostgresClassStore& store_;
    std::int64_t classId_ = 0;
    std::int64_t testId_ = 0;
    int count_ = 0;
};

// Windows-1251 names: "Иванова  Алёна", "иванова алена", "ИВАНОВА АЛЁНА", "Петров Пётр", "Сидоров".
const std::string Ivanova = "\xC8\xE2\xE0\xED\xEE\xE2\xE0  \xC0\xEB\xB8\xED\xE0";
// Differs from the first spelling in three ways at once: small letters, one space instead of two,
// and \xE5 (е) where the other has \xB8 (ё).
const std::string IvanovaSmall = "\xE8\xE2\xE0\xED\xEE\xE2\xE0 \xE0\xEB\xE5\xED\xE0";
// Capitals throughout, with \xA8 for Ё.
const std::string IvanovaLarge = "\xC8\xC2\xC0\xCD\xCE\xC2\xC0 \xC0\xCB\xA8\xCD\xC0";
const std::string Petrov = "\xCF\xE5\xF2\xF0\xEE\xE2 \xCF\xB8\xF2\xF0";
const std::string Sidorov = "\xD1\xE8\xE4\xEE\xF0\xEE\xE2";

} // namespace

// initTestCase fills the database once and the other slots only read it, so their order does not
// matter. refusals makes a second database instead of touching this one.
class SchoolResultsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void rows_data();
    void rows();
    void csvForSpreadsheets();
    void refusals();

private:
    // Runs results with --json and these options added, and gives each row back as one line of
    // text, in the order the tool printed them.
    std::vector<std::string> Results(const std::vector<std::string>& options);

    PostgresCluster cluster_;
    std::string url_;
};

void SchoolResultsTest::initTestCase() {
    // A skip in initTestCase skips the remaining slots too, so a machine without PostgreSQL
    // reports no failures.
    if (PostgresCluster::BinariesFolder().isEmpty())
        QSKIP("PostgreSQL is not installed (Debian: postgresql)");
    QString problem;
    QVERIFY2(cluster_.Start(problem), qPrintable(problem));
    const SchoolAddress school = cluster_.NewDatabase();
    url_ = school.Text().toStdString();
    // Two stores with different rooms and computers write to the same database, as two servers of
    // one school would. Both are gone by the end of this slot, before the tool reads the data.
    PostgresClassStore roomA(school, {"room-a", "pc-a"});
    PostgresClassStore roomB(school, {"room-b", "pc-b"});
    // One pupil under two spellings, with the later attempt the better one, and a second pupil
    // with a single attempt.
    Lesson algebra(roomA, "7 Б", "алгебра.test");
    algebra.Graded(Ivanova, 5, At(9, 1));
    algebra.Graded(IvanovaSmall, 8, At(9, 2));
    algebra.Graded(Petrov, 3, At(9, 2));
    Lesson geometry(roomA, "7 Б", "геометрия.test");
    geometry.Graded(Ivanova, 9, At(9, 3));
    // The same class and test as the first lesson, spelt otherwise and held in the other room.
    // With it the first pupil has three attempts at algebra, the last worth 10 points.
    Lesson again(roomB, " 7  б ", "Алгебра.test");
    again.Graded(IvanovaLarge, 10, At(10, 5));
    // The same test name in another class, which a filter by class must leave out and a filter by
    // test must keep.
    Lesson other(roomB, "8 А", "алгебра.test");
    other.Graded(Sidorov, 7, At(10, 5));
}

// Pupil, test, points and attempts of each row of the --json output.
std::vector<std::string> SchoolResultsTest::Results(const std::vector<std::string>& options) {
    std::vector<std::string> args = {"results", "--database", url_, "--json"};
    args.insert(args.end(), options.begin(), options.end());
    const ToolRun run = RunToolWith(args);
    // A failed run becomes a single row with the status and the error text, so the comparison in
    // rows() fails and shows why.
    if (run.Status != 0)
        return {"status " + std::to_string(run.Status) + ": " + run.Err};
    std::vector<std::string> rows;
    const QJsonArray results = QJsonDocument::fromJson(QByteArray::fromStdString(run.Out))
                                   .object()
                                   .value("Results")
                                   .toArray();
    for (const QJsonValue& value : results) {
        const QJsonObject row = value.toObject();
        // The three names go in with one call, so a percent sign inside a name is not taken for a
        // marker. The later calls fill the lowest marker left: %4, %5, %6.
        rows.push_back(
            QStringLiteral("%1|%2|%3|%4|%5|%6")
                .arg(row["Class"].toString(), row["Pupil"].toString(), row["Test"].toString())
                .arg(row["Points"].toInt())
                .arg(row["Result"].toString())
                .arg(row["Attempts"].toInt())
                .toStdString());
    }
    return rows;
}

void SchoolResultsTest::rows_data() {
    QTest::addColumn<std::vector<std::string>>("options");
    QTest::addColumn<std::vector<std::string>>("rows");

    // The last attempt of each pupil at each test; spellings of a class, a pupil and a test
    // that differ in case, spaces and ё are one.
    const std::string latest = "7 б|ИВАНОВА АЛЁНА|Алгебра.test|10|Оценка: 5|3";
    // The name was stored with two spaces and comes out with one.
    const std::string geometry = "7 Б|Иванова Алёна|геометрия.test|9|Оценка: 4|1";
    const std::string petrov = "7 Б|Петров Пётр|алгебра.test|3|Оценка: 1|1";
    const std::string sidorov = "8 А|Сидоров|алгебра.test|7|Оценка: 3|1";
    // The comparison covers the order too: by class, then by pupil, then by test.
    QTest::newRow("everyone") << std::vector<std::string>{}
                              << std::vector{latest, geometry, petrov, sidorov};
    // Runs of spaces count as one space but do not vanish: "7б" is not "7 Б", so no row is left.
    QTest::newRow("a class") << std::vector<std::string>{"--class", "7б"}
                             << std::vector<std::string>{};
    QTest::newRow("a class spelt otherwise")
        << std::vector<std::string>{"--class", "  7   Б"} << std::vector{latest, geometry, petrov};
    QTest::newRow("a pupil") << std::vector<std::string>{"--pupil", "иванова алёна"}
                             << std::vector{latest, geometry};
    // The name is given without .test and in capitals, and finds the test in both classes.
    QTest::newRow("a test") << std::vector<std::string>{"--test", "АЛГЕБРА"}
                            << std::vector{latest, petrov, sidorov};
    // Both days are included. The days are applied before the last attempt is picked: October's 10
    // points drop out, so the 8 points of the second day win and the count is 2, not 3. Geometry,
    // a day later, is outside.
    QTest::newRow("days") << std::vector<std::string>{"--from", "2026-09-01", "--to", "2026-09-02"}
                          << std::vector<std::string>{
                                 "7 Б|иванова алена|алгебра.test|8|Оценка: 4|2", petrov};
    // Without --to the range has no end. The count covers only the attempts inside it, hence 1
    // here against 3 above.
    QTest::newRow("from a day") << std::vector<std::string>{"--from", "2026-10-05"}
                                << std::vector<std::string>{
                                       "7 б|ИВАНОВА АЛЁНА|Алгебра.test|10|Оценка: 5|1", sidorov};
}

void SchoolResultsTest::rows() {
    QFETCH(std::vector<std::string>, options);
    QFETCH(std::vector<std::string>, rows);
    QCOMPARE(Results(options), rows);
}

void SchoolResultsTest::csvForSpreadsheets() {
    const ToolRun run =
        RunToolWith({"results", "--database", url_, "--pupil", "Петров Пётр", "--csv"});
    QCOMPARE(run.Status, 0);
    // Formatted from the same instant in local time, so the expected text follows the time zone of
    // the machine.
    const QDateTime ended = QDateTime::fromMSecsSinceEpoch(At(9, 2));
    // The whole output is compared: the byte order mark first, \r\n after each line, and 3,10,30
    // as points, maximum and percent.
    QCOMPARE(run.Out, QStringLiteral("\uFEFFКласс,Ученик,Тест,Баллы,Максимум,Процент,Результат,"
                                     "Дата,Попыток\r\n7 Б,Петров Пётр,алгебра.test,3,10,30,"
                                     "Оценка: 1,%1,1\r\n")
                          .arg(ended.toString("yyyy-MM-dd HH:mm"))
                          .toStdString());
    // With no format named the output is a table for reading, its columns two spaces apart.
    const ToolRun table = RunToolWith({"results", "--database", url_, "--test", "геометрия"});
    QCOMPARE(table.Status, 0);
    QVERIFY2(
        QString::fromStdString(table.Out).contains(QStringLiteral("Иванова Алёна  геометрия.test")),
        table.Out.c_str());
}

void SchoolResultsTest::refusals() {
    const ToolRun password = RunToolWith({"results", "--database", "postgresql://u:secret@h/db"});
    // Status 2 marks a refused command line. A server that could not be reached would give 3, so
    // the address is turned down for its password and not for a failed connection.
    QCOMPARE(password.Status, 2);
    QVERIFY(password.Err.find("пароля") != std::string::npos);
    // Days are taken as year-month-day only.
    QCOMPARE(RunToolWith({"results", "--database", url_, "--from", "1.9.2026"}).Status, 2);
    QCOMPARE(RunToolWith({"results"}).Status, 2);
    // No PostgresClassStore has opened this database, so it holds no results to read. The tool
    // must say so with status 3 rather than print an empty list.
    const SchoolAddress empty = cluster_.NewDatabase();
    const ToolRun nothing = RunToolWith({"results", "--database", empty.Text().toStdString()});
    QCOMPARE(nothing.Status, 3);
    // Only the database name changes, so the server does answer and the missing name is what
    // fails.
    SchoolAddress missing = empty;
    missing.Database = "no_such_database";
    QCOMPARE(RunToolWith({"results", "--database", missing.Text().toStdString()}).Status, 3);
}

QTEST_GUILESS_MAIN(SchoolResultsTest)
#include "tst_schoolresults.moc"
