// Several classrooms' servers on one school database: its address, the servers side by side,
// and a class that goes on while the database is away.

#include "classroom/ClassApi.h"
#include "common/AnswerLayout.h"
#include "common/Cp1251Literal.h"
#include "server/PostgresClassStore.h"
#include "tests/client/ClientTestData.h"
#include "tests/server/PostgresCluster.h"
#include "tests/server/ServerFixture.h"

#include <future>
#include <thread>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

using Tests = std::vector<ClassTest>;

struct Pupil {
    std::unique_ptr<ClassConnection> Connection;
    std::vector<std::uint16_t> Plan;
};

// Lists the tests and joins the first one. It throws instead of using QVERIFY, which returns
// without a value and so cannot stand in a function that returns a Pupil.
Pupil Joined(const RunningClass& server, const char* user) {
    Pupil pupil{server.Connect(), {}};
    ClassConnection& connection = *pupil.Connection;
    const ClassOutcome<Tests> tests = Await<Tests>(
        [&](ClassConnection::TestsDone done) { connection.ListTests(std::move(done)); });
    if (!tests || tests.Value->empty())
        throw std::runtime_error("no tests: " + tests.Problem.Message.toStdString());
    const ClassOutcome<JoinedAttempt> joined =
        Await<JoinedAttempt>([&](ClassConnection::JoinDone done) {
            connection.Join(tests.Value->front().Id, Cp1251(user), "pc", std::move(done));
        });
    if (!joined)
        throw std::runtime_error("not joined: " + joined.Problem.Message.toStdString());
    pupil.Plan = joined.Value->Plan;
    return pupil;
}

// An answer of MakeSampleTest's kind for the question at `place`.
bool Answered(Pupil& pupil, std::uint16_t place) {
    AnswerData data;
    // The place is a position in the pupil's own plan, not a question number: with the plan 2, 0,
    // 1 the answer at place 0 is for question 2 and is typed text. A place outside the plan makes
    // at() throw.
    const std::uint16_t question = pupil.Plan.at(place);
    if (question == 0)
        SetChosenOption(data, 1);
    else if (question == 1)
        SetTicked(data, 0);
    else
        SetTypedText(data, Cp1251("Москва"));
    return bool(Await<AnswerStored>([&](ClassConnection::AnswerDone done) {
        pupil.Connection->SendAnswer(place, data, std::move(done));
    }));
}

// True when the server gave a result. A pupil who has finished may finish again and gets true as
// well.
bool Finished(Pupil& pupil) {
    return bool(Await<ClassResult>(
        [&](ClassConnection::FinishDone done) { pupil.Connection->Finish(std::move(done)); }));
}

// The rows that must match between the server's store and the school database.
const char* const Compared[] = {
    "SELECT id, state, coalesce(ended_at, 0) FROM attempts ORDER BY id",
    "SELECT attempt_id, position, received_at FROM answers ORDER BY attempt_id, position",
    "SELECT attempt_id, points, max_points, percent FROM results ORDER BY attempt_id",
};

// Reads the server's own SQLite file over a second connection while the server runs. Values are
// joined with "|" as in the rows the cluster returns, so the two lists can be compared directly.
QStringList LocalRows(const std::filesystem::path& dataFolder, const QString& sql) {
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "local");
        db.setDatabaseName(QString::fromStdString((dataFolder / "class.sqlite").string()));
        db.open();
        QSqlQuery query(db);
        query.exec(sql);
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i)
                values << query.value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
    }
    // Has to follow the block, where db and query have been let go. The name "local" is then free
    // for the next call, and same() makes many.
    QSqlDatabase::removeDatabase("local");
    return rows;
}

} // namespace

class SchoolDatabaseTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void addressRead_data();
    void addressRead();
    void serversShareOneDatabase();
    void rolesOfTheDocsSuffice();
    void classGoesOnWhileDatabaseAway();

private:
    PostgresCluster cluster_;
    TestFolder folder_;
};

// Missing binaries are no failure here, because reading addresses needs no database. The tests
// that do need one check for the binaries again and skip themselves.
void SchoolDatabaseTest::initTestCase() {
    if (PostgresCluster::BinariesFolder().isEmpty())
        return;
    QString problem;
    QVERIFY2(cluster_.Start(problem), qPrintable(problem));
}

void SchoolDatabaseTest::addressRead_data() {
    QTest::addColumn<QString>("url");
    // user|host|port|database|options, or the start of the message that refuses it
    QTest::addColumn<QString>("read");

    QTest::newRow("whole") << "postgresql://teacher@db.school.local:5433/school"
                           << "teacher|db.school.local|5433|school|";
    // Parts that are left out read as empty, and a port left out as -1.
    QTest::newRow("defaults") << "postgresql:///school"
                              << "||-1|school|";
    QTest::newRow("short scheme") << "postgres://teacher@db/school"
                                  << "teacher|db|-1|school|";
    // The slashes of the folder are written as %2F, because a plain slash would end the host and
    // begin the database name.
    QTest::newRow("socket folder") << "postgresql://teacher@%2Fvar%2Frun%2Fpostgresql/school"
                                   << "teacher|/var/run/postgresql|-1|school|";
    QTest::newRow("ipv6") << "postgresql://t@[::1]:5432/s"
                          << "t|::1|5432|s|";
    // The database may be left out, here with a service named among the options. The options keep
    // their order and are joined with commas for the comparison.
    QTest::newRow("service file") << "postgresql:///?service=school&sslmode=require"
                                  << "||-1||service=school,sslmode=require";
    QTest::newRow("encoded name") << "postgresql://%D1%83%D1%87%D0%B8%D1%82%D0%B5%D0%BB%D1%8C@h/b"
                                  << "учитель|h|-1|b|";
    QTest::newRow("password") << "postgresql://teacher:secret@db/school"
                              << "В адресе базы данных не должно быть пароля";
    // The colon alone is enough for a refusal, even with nothing after it.
    QTest::newRow("empty password") << "postgresql://teacher:@db/school"
                                    << "В адресе базы данных не должно быть пароля";
    QTest::newRow("password option") << "postgresql://teacher@db/school?password=secret"
                                     << "В адресе базы данных не должно быть пароля";
    QTest::newRow("other scheme") << "mysql://teacher@db/school"
                                  << "Адрес базы данных должен начинаться с postgresql://";
    // A port has 16 bits, so 65535 is the highest there is.
    QTest::newRow("bad port") << "postgresql://teacher@db:99999/school"
                              << "В адресе базы данных неверный порт";
    QTest::newRow("unknown option") << "postgresql://teacher@db/school?colour=red"
                                    << "В адресе базы данных неизвестный параметр: colour";
}

void SchoolDatabaseTest::addressRead() {
    QFETCH(QString, url);
    QFETCH(QString, read);
    QString error;
    const std::optional<SchoolAddress> address = ParseSchoolAddress(url, error);
    // Both mistakes are caught: a good address that is refused gives a message that does not begin
    // with the expected fields, and a bad one that is accepted gives fields that do not match the
    // expected message.
    if (!address) {
        QVERIFY2(error.startsWith(read), qPrintable(error));
        return;
    }
    QCOMPARE(QStringList({address->User, address->Host, QString::number(address->Port),
                          address->Database, address->Options.join(QLatin1Char(','))})
                 .join(QLatin1Char('|')),
             read);
    // The address said again reads the same.
    const std::optional<SchoolAddress> again = ParseSchoolAddress(address->Text(), error);
    QVERIFY2(again, qPrintable(error));
    // Text() is compared with itself read again and not with url, since the same address can be
    // written in several ways, as with the short scheme.
    QCOMPARE(again->Text(), address->Text());
}

void SchoolDatabaseTest::serversShareOneDatabase() {
    if (PostgresCluster::BinariesFolder().isEmpty())
        QSKIP("PostgreSQL is not installed (Debian: postgresql)");
    const SchoolAddress school = cluster_.NewDatabase();
    // Servers that first meet the database at once make its schema once.
    std::vector<std::future<void>> made;
    // std::launch::async gives each store its own thread at once. With the default policy the
    // calls might wait for get() and then run one after the other, and nothing would meet.
    for (int i = 0; i < 4; ++i)
        made.push_back(std::async(std::launch::async, [&school, i] {
            PostgresClassStore store(school, {QStringLiteral("server-%1").arg(i), "pc"});
        }));
    // get() throws again what a constructor threw in its thread, so a server that lost the race to
    // make the schema would show up here.
    for (std::future<void>& one : made)
        QVERIFY_THROWS_NO_EXCEPTION(one.get());

    PostgresClassStore a(school, {QStringLiteral("server-a"), QStringLiteral("pc-1")});
    PostgresClassStore b(school, {QStringLiteral("server-b"), QStringLiteral("pc-2")});
    StoredClass added;
    added.StartedAt = 1;
    const std::int64_t classA = a.AddClass(added);
    const std::int64_t classB = b.AddClass(added);
    QCOMPARE(classA, classB); // each server counts its own
    const std::int64_t testA = a.AddTest({0, classA, "/a.test", "a", "a"});
    const std::int64_t testB = b.AddTest({0, classB, "/b.test", "b", "b"});
    QCOMPARE(a.TestById(testA)->Name, QStringLiteral("a"));
    QCOMPARE(b.TestById(testB)->Name, QStringLiteral("b"));
    // Both servers write with the same class id, so what keeps their rows apart in the checks
    // below is the server they belong to. The token hash is the attempt id itself, so that a can
    // be asked for b's token.
    for (auto [store, id, classId, testId] :
         {std::tuple{&a, "attempt-a", classA, testA}, std::tuple{&b, "attempt-b", classB, testB}}) {
        StoredAttempt attempt;
        attempt.Id = id;
        attempt.ClassId = classId;
        attempt.TestId = testId;
        attempt.TokenHash = id;
        store->AddAttempt(attempt);
        StoredResult result;
        result.AttemptId = id;
        store->AddResult(result);
    }
    QCOMPARE(a.ClassAttempts(classA).size(), 1u);
    QCOMPARE(a.WaitingEntries(), std::vector<std::string>{"attempt-a"});
    QCOMPARE(b.WaitingEntries(), std::vector<std::string>{"attempt-b"});
    QVERIFY(!a.AttemptByToken("attempt-b"));
    // The two classes share an id, and ending the one must leave the other open.
    a.EndClass(classA, 2);
    QVERIFY(!a.OpenClass());
    QVERIFY(b.OpenClass());
}

// The roles docs/school-database.sql makes: a server makes its schema and writes; a reader
// reads and nothing more.
void SchoolDatabaseTest::rolesOfTheDocsSuffice() {
    if (PostgresCluster::BinariesFolder().isEmpty())
        QSKIP("PostgreSQL is not installed (Debian: postgresql)");
    QFile file(QStringLiteral(SCHOOL_ROLES_SQL));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString sql;
    // Lines that begin with "--" go before the text is split at semicolons, because a semicolon
    // inside a comment would cut a statement in two.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (!line.startsWith(QLatin1String("--")))
            sql += line + QLatin1Char('\n');
    // Sent through the postgres database, because a connection to school is possible only once it
    // exists. The statements of the file are then run inside school.
    cluster_.Execute(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE school"));
    for (const QString& statement : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!statement.trimmed().isEmpty())
            cluster_.Execute(QStringLiteral("school"), statement);

    {
        // Opened as the server's role, so the schema is made with that role's rights alone. The
        // block closes the store before the reader's turn.
        PostgresClassStore server(cluster_.Address("school", "testing_server"), {"key", "pc"});
        StoredClass added;
        added.StartedAt = 1;
        QCOMPARE(server.AddClass(added), 1);
    }
    QCOMPARE(cluster_.Rows("school", "SELECT id FROM testing.classes", "testing_reader"),
             QStringList{"1"});
    QVERIFY_THROWS_EXCEPTION(SchoolDatabaseError,
                             cluster_.Rows("school", "DELETE FROM classes", "testing_reader"));
    QVERIFY_THROWS_EXCEPTION(
        SchoolDatabaseError,
        cluster_.Rows("school", "CREATE TABLE t (x INTEGER)", "testing_reader"));
    // The server's own tables live in the schema testing; in public even its role may make none.
    QVERIFY_THROWS_EXCEPTION(
        SchoolDatabaseError,
        cluster_.Rows("school", "CREATE TABLE public.t (x INTEGER)", "testing_server"));
}

// The class works on the server's own store; what it did while the database was away goes
// over once the database is back: nothing lost, nothing twice.
void SchoolDatabaseTest::classGoesOnWhileDatabaseAway() {
    if (PostgresCluster::BinariesFolder().isEmpty())
        QSKIP("PostgreSQL is not installed (Debian: postgresql)");
    const SchoolAddress school = cluster_.NewDatabase();
    const std::filesystem::path path = folder_.Save(MakeSampleTest(), "away.test");
    RunningClass server({path}, {}, std::chrono::seconds(30), school);
    // Every row of the server's store is in the school database, once.
    auto same = [&] {
        try {
            for (const char* sql : Compared)
                if (cluster_.Rows(school.Database, sql) != LocalRows(server.DataFolder(), sql))
                    return false;
            return true;
        } catch (const SchoolDatabaseError&) {
            return false; // no schema yet
        }
    };
    std::vector<Pupil> pupils;
    // The two spaces in the first name matter: the check near the end expects the pupil stored
    // with one space, and a key in small letters with "ё" turned into "е".
    for (const char* name : {"Иванова  Алёна", "Петров Пётр", "Сидоров Сидор"}) {
        pupils.push_back(Joined(server, name));
        QVERIFY(Answered(pupils.back(), 0));
    }
    // Rows reach the school database some time after the pupil has been answered, so the
    // comparison is repeated until it holds or 20 seconds have passed.
    QTRY_VERIFY_WITH_TIMEOUT(same(), 20000);
    // Three pupils with one answer each. same() would also hold for two empty sides, so the number
    // is checked as well.
    QCOMPARE(cluster_.Rows(school.Database, "SELECT count(*) FROM answers"), QStringList{"3"});

    cluster_.Stop();
    // With the database stopped, answers, finishes and a new join must still succeed, because the
    // server works on its own store.
    for (Pupil& pupil : pupils)
        QVERIFY(Answered(pupil, 1));
    QVERIFY(Finished(pupils[0]));
    QVERIFY(Finished(pupils[1]));
    // Joins, answers and finishes while the database is away, so this whole attempt has to go over
    // later, not just its last rows.
    pupils.push_back(Joined(server, "Новикова Нина"));
    QVERIFY(Answered(pupils.back(), 0));
    QVERIFY(Finished(pupils.back()));
    // Waits until the server has noticed the loss. If the database came back sooner, the return
    // from unreachable would not be tried.
    QTRY_VERIFY_WITH_TIMEOUT(!server.Server().School()->Reachable, 20000);

    QVERIFY(cluster_.Restart());
    QTRY_VERIFY_WITH_TIMEOUT(same(), 20000);
    QTRY_VERIFY(server.Server().School()->Reachable);
    // A finish sent again adds nothing anywhere.
    QVERIFY(Finished(pupils[0]));
    // Waits until the server has nothing left to send, so that a row added by the repeated finish
    // would have arrived before the counts are taken.
    QTRY_VERIFY(server.Server().School()->UpToDate);
    QVERIFY(same());
    // The first two pupils and the late one have finished. The third is still working and has no
    // result, which makes 3 results for 4 attempts.
    QCOMPARE(cluster_.Rows(school.Database, "SELECT count(*) FROM results"), QStringList{"3"});
    // DISTINCT leaves one row for the one class. Its key is the name in small letters, with the
    // space and the quotes kept.
    QCOMPARE(cluster_.Rows(school.Database, "SELECT DISTINCT school_class, class_key FROM classes"),
             QStringList{"9 «Б»|9 «б»"});
    QCOMPARE(cluster_.Rows(school.Database,
                           "SELECT pupil, pupil_key FROM attempts WHERE pupil LIKE 'Ива%'"),
             QStringList{"Иванова Алёна|иванова алена"});
    // The class's key and code stay on the teacher's computer.
    QCOMPARE(cluster_.Rows(school.Database, "SELECT count(*) FROM classes WHERE secret <> 0 OR "
                                            "length(private_key) > 0 OR length(certificate) > 0"),
             QStringList{"0"});
}

QTEST_MAIN(SchoolDatabaseTest)
#include "tst_schooldatabase.moc"
