// The class store in SQLite through Qt SQL.

#include "server/SqliteClassStore.h"

#include "server/StoreChanges.h"
#include "server/StoreColumns.h"
#include "server/StoreMigrations.h"

#include <atomic>

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {

QString NewConnectionName() {
    static std::atomic<int> count = 0;
    return QStringLiteral("class-store-%1").arg(++count);
}

void Run(QSqlQuery& query) {
    if (!query.exec())
        throw StoreError(query.lastError().text().toStdString());
}

const QString AttemptColumns = QStringLiteral(
    "id, class_id, test_id, token_hash, user, computer, plan, started_at, deadline, state, "
    "ended_at, user_key, move_allowed, joined_as");

// One batch of answers and results, so that a long history goes over in several.
constexpr int BatchRows = 5000;

const QString ResultColumns =
    QStringLiteral("attempt_id, points, max_points, percent, lines, same_before, fate, fate_note");

} // namespace

SqliteClassStore::SqliteClassStore(const std::filesystem::path& file)
    : connection_(NewConnectionName()) {
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    if (!db_.isValid())
        throw StoreError("Qt's SQLite driver is not installed");
    db_.setDatabaseName(QString::fromStdString(file.string()));
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db_.open())
        throw StoreError(db_.lastError().text().toStdString());
    Execute(QStringLiteral("PRAGMA journal_mode=WAL"));
    Execute(QStringLiteral("PRAGMA synchronous=FULL"));
    Execute(QStringLiteral("PRAGMA foreign_keys=ON"));
    Migrate();
}

SqliteClassStore::~SqliteClassStore() {
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
}

int SqliteClassStore::SchemaVersion() {
    return int(SqliteMigrations().size());
}

QSqlQuery SqliteClassStore::Prepared(const QString& sql) {
    QSqlQuery query(db_);
    if (!query.prepare(sql))
        throw StoreError(query.lastError().text().toStdString());
    return query;
}

void SqliteClassStore::Execute(const QString& sql) {
    QSqlQuery query(db_);
    if (!query.exec(sql))
        throw StoreError(query.lastError().text().toStdString() + " in " + sql.toStdString());
}

// Every step and the version it reaches are one transaction: a store is at
// one version or the next, never between.
void SqliteClassStore::Migrate() {
    Execute(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        Execute(
            QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"));
        QSqlQuery version = Prepared(QStringLiteral("SELECT version FROM schema_version"));
        Run(version);
        int current = 0;
        if (version.next())
            current = version.value(0).toInt();
        else
            Execute(QStringLiteral("INSERT INTO schema_version (version) VALUES (0)"));
        if (current > SchemaVersion())
            throw StoreError("the store was written by a newer program (schema version " +
                             std::to_string(current) + ")");
        const std::vector<QStringList>& steps = SqliteMigrations();
        for (int step = current; step < SchemaVersion(); ++step)
            for (const QString& statement : steps[std::size_t(step)])
                Execute(statement);
        QSqlQuery update = Prepared(QStringLiteral("UPDATE schema_version SET version = ?"));
        update.addBindValue(SchemaVersion());
        Run(update);
        Execute(QStringLiteral("COMMIT"));
    } catch (const StoreError&) {
        Execute(QStringLiteral("ROLLBACK"));
        throw;
    }
}

void SqliteClassStore::Begin() {
    Execute(QStringLiteral("BEGIN IMMEDIATE"));
}

void SqliteClassStore::Commit() {
    Execute(QStringLiteral("COMMIT"));
}

void SqliteClassStore::Rollback() {
    QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
}

void SqliteClassStore::BeginJob() {
    Execute(QStringLiteral("SAVEPOINT job"));
}

void SqliteClassStore::EndJob(bool keep) {
    if (!keep)
        Execute(QStringLiteral("ROLLBACK TO job"));
    Execute(QStringLiteral("RELEASE job"));
}

std::optional<StoredClass> SqliteClassStore::OpenClass() {
    QSqlQuery query = Prepared(
        QStringLiteral("SELECT id, secret, certificate, private_key, started_at, school_class "
                       "FROM classes WHERE ended_at IS NULL ORDER BY id DESC LIMIT 1"));
    Run(query);
    if (!query.next())
        return std::nullopt;
    StoredClass found;
    found.Id = query.value(0).toLongLong();
    found.Secret = std::uint32_t(query.value(1).toLongLong());
    found.CertificatePem = query.value(2).toByteArray();
    found.KeyPem = query.value(3).toByteArray();
    found.StartedAt = query.value(4).toLongLong();
    found.SchoolClass = query.value(5).toString();
    return found;
}

std::int64_t SqliteClassStore::AddClass(const StoredClass& added) {
    // A null id takes the next one.
    QSqlQuery query = Prepared(QStringLiteral(
        "INSERT INTO classes (id, secret, certificate, private_key, started_at, ended_at, "
        "school_class) VALUES (NULLIF(?, 0), ?, ?, ?, ?, ?, ?) ON CONFLICT (id) DO NOTHING"));
    query.addBindValue(qint64(added.Id));
    query.addBindValue(added.Secret);
    query.addBindValue(NotNull(added.CertificatePem));
    query.addBindValue(NotNull(added.KeyPem));
    query.addBindValue(qint64(added.StartedAt));
    query.addBindValue(OptionalNumber(added.EndedAt));
    query.addBindValue(NotNull(added.SchoolClass));
    Run(query);
    return added.Id != 0 ? added.Id : query.lastInsertId().toLongLong();
}

void SqliteClassStore::EndClass(std::int64_t classId, std::int64_t at) {
    QSqlQuery query =
        Prepared(QStringLiteral("UPDATE classes SET ended_at = ?, sent = 0 WHERE id = ?"));
    query.addBindValue(qint64(at));
    query.addBindValue(qint64(classId));
    Run(query);
}

std::vector<StoredTest> SqliteClassStore::ClassTests(std::int64_t classId) {
    QSqlQuery query = Prepared(QStringLiteral(
        "SELECT id, class_id, path, name, bytes FROM tests WHERE class_id = ? ORDER BY id"));
    query.addBindValue(qint64(classId));
    Run(query);
    std::vector<StoredTest> tests;
    while (query.next())
        tests.push_back({query.value(0).toLongLong(), query.value(1).toLongLong(),
                         query.value(2).toString().toStdString(), query.value(3).toString(),
                         query.value(4).toByteArray()});
    return tests;
}

std::int64_t SqliteClassStore::AddTest(const StoredTest& added) {
    QSqlQuery query = Prepared(
        QStringLiteral("INSERT INTO tests (id, class_id, path, name, bytes) VALUES (NULLIF(?, 0), "
                       "?, ?, ?, ?) ON CONFLICT (id) DO NOTHING"));
    query.addBindValue(qint64(added.Id));
    query.addBindValue(qint64(added.ClassId));
    query.addBindValue(NotNull(QString::fromStdString(added.Path)));
    query.addBindValue(NotNull(added.Name));
    query.addBindValue(NotNull(added.Bytes));
    Run(query);
    return added.Id != 0 ? added.Id : query.lastInsertId().toLongLong();
}

std::optional<StoredTest> SqliteClassStore::TestById(std::int64_t id) {
    QSqlQuery query =
        Prepared(QStringLiteral("SELECT id, class_id, path, name, bytes FROM tests WHERE id = ?"));
    query.addBindValue(qint64(id));
    Run(query);
    if (!query.next())
        return std::nullopt;
    return StoredTest{query.value(0).toLongLong(), query.value(1).toLongLong(),
                      query.value(2).toString().toStdString(), query.value(3).toString(),
                      query.value(4).toByteArray()};
}

void SqliteClassStore::AddAttempt(const StoredAttempt& added) {
    QSqlQuery query =
        Prepared("INSERT INTO attempts (" + AttemptColumns +
                 ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (id) DO NOTHING");
    query.addBindValue(QString::fromStdString(added.Id));
    query.addBindValue(qint64(added.ClassId));
    query.addBindValue(qint64(added.TestId));
    query.addBindValue(NotNull(added.TokenHash));
    query.addBindValue(NotNull(Blob(added.User)));
    query.addBindValue(NotNull(added.Computer));
    query.addBindValue(PlanBlob(added.Plan));
    query.addBindValue(qint64(added.StartedAt));
    query.addBindValue(OptionalNumber(added.Deadline));
    query.addBindValue(int(added.State));
    query.addBindValue(OptionalNumber(added.EndedAt));
    query.addBindValue(QString::fromStdString(added.UserKey));
    query.addBindValue(int(added.MoveAllowed));
    query.addBindValue(QString::fromStdString(added.JoinedAs));
    Run(query);
}

std::vector<StoredAttempt> SqliteClassStore::Attempts(QSqlQuery& query) {
    Run(query);
    std::vector<StoredAttempt> attempts;
    while (query.next())
        attempts.push_back(AttemptFrom(query));
    return attempts;
}

std::optional<StoredAttempt> SqliteClassStore::AttemptByToken(const QByteArray& tokenHash) {
    QSqlQuery query = Prepared("SELECT " + AttemptColumns + " FROM attempts WHERE token_hash = ?");
    query.addBindValue(tokenHash);
    std::vector<StoredAttempt> found = Attempts(query);
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

std::optional<StoredAttempt> SqliteClassStore::AttemptById(const std::string& id) {
    QSqlQuery query = Prepared("SELECT " + AttemptColumns + " FROM attempts WHERE id = ?");
    query.addBindValue(QString::fromStdString(id));
    std::vector<StoredAttempt> found = Attempts(query);
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

std::vector<StoredAttempt> SqliteClassStore::ClassAttempts(std::int64_t classId) {
    QSqlQuery query = Prepared("SELECT " + AttemptColumns +
                               " FROM attempts WHERE class_id = ? ORDER BY started_at, id");
    query.addBindValue(qint64(classId));
    return Attempts(query);
}

std::vector<StoredAttempt> SqliteClassStore::OverdueAttempts(std::int64_t classId,
                                                             std::int64_t now) {
    QSqlQuery query = Prepared("SELECT " + AttemptColumns +
                               " FROM attempts WHERE class_id = ? AND state = 0 AND deadline < ?");
    query.addBindValue(qint64(classId));
    query.addBindValue(qint64(now));
    return Attempts(query);
}

void SqliteClassStore::EndAttempt(const std::string& id, StoredState state, std::int64_t at) {
    QSqlQuery query = Prepared(
        QStringLiteral("UPDATE attempts SET state = ?, ended_at = ?, sent = 0 WHERE id = ?"));
    query.addBindValue(int(state));
    query.addBindValue(qint64(at));
    query.addBindValue(QString::fromStdString(id));
    Run(query);
}

std::vector<StoredAttempt> SqliteClassStore::PupilAttempts(std::int64_t classId,
                                                           const std::string& userKey) {
    QSqlQuery query =
        Prepared("SELECT " + AttemptColumns + " FROM attempts WHERE class_id = ? AND user_key = ?");
    query.addBindValue(qint64(classId));
    query.addBindValue(QString::fromStdString(userKey));
    return Attempts(query);
}

void SqliteClassStore::SetMoveAllowed(const std::string& id, bool allowed) {
    QSqlQuery query =
        Prepared(QStringLiteral("UPDATE attempts SET move_allowed = ?, sent = 0 WHERE id = ?"));
    query.addBindValue(int(allowed));
    query.addBindValue(QString::fromStdString(id));
    Run(query);
}

void SqliteClassStore::MoveAttempt(const std::string& id, const QByteArray& tokenHash,
                                   const QString& computer, const std::string& joinedAs) {
    QSqlQuery kept = Prepared(QStringLiteral(
        "INSERT INTO moved_tokens (token_hash, attempt_id) SELECT token_hash, id FROM attempts "
        "WHERE id = ?"));
    kept.addBindValue(QString::fromStdString(id));
    Run(kept);
    QSqlQuery moved =
        Prepared(QStringLiteral("UPDATE attempts SET token_hash = ?, computer = ?, joined_as = ?, "
                                "move_allowed = 0, sent = 0 WHERE id = ?"));
    moved.addBindValue(tokenHash);
    moved.addBindValue(computer);
    moved.addBindValue(QString::fromStdString(joinedAs));
    moved.addBindValue(QString::fromStdString(id));
    Run(moved);
}

std::optional<std::string> SqliteClassStore::MovedFrom(const QByteArray& tokenHash) {
    QSqlQuery query =
        Prepared(QStringLiteral("SELECT attempt_id FROM moved_tokens WHERE token_hash = ?"));
    query.addBindValue(tokenHash);
    Run(query);
    if (!query.next())
        return std::nullopt;
    return query.value(0).toString().toStdString();
}

std::map<std::uint16_t, QByteArray> SqliteClassStore::Answers(const std::string& attemptId) {
    QSqlQuery query =
        Prepared(QStringLiteral("SELECT position, data FROM answers WHERE attempt_id = ?"));
    query.addBindValue(QString::fromStdString(attemptId));
    Run(query);
    std::map<std::uint16_t, QByteArray> answers;
    while (query.next())
        answers.emplace(std::uint16_t(query.value(0).toUInt()), query.value(1).toByteArray());
    return answers;
}

void SqliteClassStore::AddAnswer(const std::string& attemptId, std::uint16_t index,
                                 const QByteArray& data, std::int64_t at) {
    QSqlQuery query = Prepared(QStringLiteral(
        "INSERT INTO answers (attempt_id, position, data, received_at) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (attempt_id, position) DO NOTHING"));
    query.addBindValue(QString::fromStdString(attemptId));
    query.addBindValue(index);
    query.addBindValue(NotNull(data));
    query.addBindValue(qint64(at));
    Run(query);
}

std::map<std::string, std::uint16_t> SqliteClassStore::AnswerCounts(std::int64_t classId) {
    QSqlQuery query =
        Prepared(QStringLiteral("SELECT answers.attempt_id, COUNT(*) FROM answers JOIN attempts "
                                "ON attempts.id = answers.attempt_id WHERE attempts.class_id = ? "
                                "GROUP BY answers.attempt_id"));
    query.addBindValue(qint64(classId));
    Run(query);
    std::map<std::string, std::uint16_t> counts;
    while (query.next())
        counts.emplace(query.value(0).toString().toStdString(),
                       std::uint16_t(query.value(1).toUInt()));
    return counts;
}

void SqliteClassStore::AddResult(const StoredResult& added) {
    QSqlQuery query = Prepared("INSERT INTO results (" + ResultColumns +
                               ") VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
                               "ON CONFLICT (attempt_id) DO NOTHING");
    query.addBindValue(QString::fromStdString(added.AttemptId));
    query.addBindValue(added.Points);
    query.addBindValue(qint64(added.MaxPoints));
    query.addBindValue(qint64(added.Percent));
    query.addBindValue(NotNull(LinesBlob(added.Lines)));
    query.addBindValue(added.SameBefore ? QVariant(int(*added.SameBefore))
                                        : QVariant(QMetaType(QMetaType::Int)));
    query.addBindValue(int(added.Fate));
    query.addBindValue(NotNull(added.FateNote));
    Run(query);
}

std::optional<StoredResult> SqliteClassStore::Result(const std::string& attemptId) {
    QSqlQuery query = Prepared("SELECT " + ResultColumns + " FROM results WHERE attempt_id = ?");
    query.addBindValue(QString::fromStdString(attemptId));
    Run(query);
    if (!query.next())
        return std::nullopt;
    return ResultFrom(query);
}

std::map<std::string, StoredResult> SqliteClassStore::ClassResults(std::int64_t classId) {
    QSqlQuery query =
        Prepared("SELECT " + ResultColumns +
                 " FROM results WHERE attempt_id IN (SELECT id FROM attempts WHERE class_id = ?)");
    query.addBindValue(qint64(classId));
    Run(query);
    std::map<std::string, StoredResult> results;
    while (query.next()) {
        StoredResult result = ResultFrom(query);
        results.emplace(result.AttemptId, std::move(result));
    }
    return results;
}

std::vector<std::string> SqliteClassStore::WaitingEntries() {
    QSqlQuery query = Prepared(QStringLiteral("SELECT attempt_id FROM results WHERE fate = 0"));
    Run(query);
    std::vector<std::string> waiting;
    while (query.next())
        waiting.push_back(query.value(0).toString().toStdString());
    return waiting;
}

void SqliteClassStore::SetSameBefore(const std::string& attemptId, std::uint16_t count) {
    QSqlQuery query =
        Prepared(QStringLiteral("UPDATE results SET same_before = ? WHERE attempt_id = ?"));
    query.addBindValue(count);
    query.addBindValue(QString::fromStdString(attemptId));
    Run(query);
}

void SqliteClassStore::SetFate(const std::string& attemptId, EntryFate fate, const QString& note) {
    QSqlQuery query =
        Prepared(QStringLiteral("UPDATE results SET fate = ?, fate_note = ? WHERE attempt_id = ?"));
    query.addBindValue(int(fate));
    query.addBindValue(NotNull(note));
    query.addBindValue(QString::fromStdString(attemptId));
    Run(query);
}

QString SqliteClassStore::ServerKey() {
    QSqlQuery found = Prepared(QStringLiteral("SELECT key FROM server"));
    Run(found);
    if (found.next())
        return found.value(0).toString();
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlQuery made = Prepared(QStringLiteral("INSERT INTO server (key) VALUES (?)"));
    made.addBindValue(key);
    Run(made);
    return key;
}

StoreChanges SqliteClassStore::Unsent() {
    StoreChanges changes;
    Execute(QStringLiteral("BEGIN"));
    try {
        QSqlQuery classes = Prepared(QStringLiteral(
            "SELECT id, started_at, ended_at, school_class FROM classes WHERE sent = 0"));
        Run(classes);
        while (classes.next()) {
            StoredClass found;
            found.Id = classes.value(0).toLongLong();
            found.StartedAt = classes.value(1).toLongLong();
            found.EndedAt = NumberOrNothing(classes.value(2));
            found.SchoolClass = classes.value(3).toString();
            changes.Classes.push_back(std::move(found));
        }
        QSqlQuery tests = Prepared(
            QStringLiteral("SELECT id, class_id, path, name, bytes FROM tests WHERE sent = 0"));
        Run(tests);
        while (tests.next())
            changes.Tests.push_back({tests.value(0).toLongLong(), tests.value(1).toLongLong(),
                                     tests.value(2).toString().toStdString(),
                                     tests.value(3).toString(), tests.value(4).toByteArray()});
        QSqlQuery attempts = Prepared("SELECT " + AttemptColumns + " FROM attempts WHERE sent = 0");
        changes.Attempts = Attempts(attempts);
        QSqlQuery answers = Prepared(QStringLiteral(
            "SELECT attempt_id, position, data, received_at FROM answers WHERE sent = 0 LIMIT ?"));
        answers.addBindValue(BatchRows);
        Run(answers);
        while (answers.next())
            changes.Answers.push_back({answers.value(0).toString().toStdString(),
                                       std::uint16_t(answers.value(1).toUInt()),
                                       answers.value(2).toByteArray(),
                                       answers.value(3).toLongLong()});
        QSqlQuery results =
            Prepared("SELECT " + ResultColumns + " FROM results WHERE sent = 0 LIMIT ?");
        results.addBindValue(BatchRows);
        Run(results);
        while (results.next())
            changes.Results.push_back(ResultFrom(results));
        Execute(QStringLiteral("COMMIT"));
    } catch (const StoreError&) {
        Rollback();
        throw;
    }
    changes.More = changes.Answers.size() == std::size_t(BatchRows) ||
                   changes.Results.size() == std::size_t(BatchRows);
    return changes;
}

void SqliteClassStore::MarkSent(const StoreChanges& sent) {
    Begin();
    try {
        QSqlQuery classes =
            Prepared(QStringLiteral("UPDATE classes SET sent = 1 WHERE id = ? AND ended_at IS ?"));
        for (const StoredClass& one : sent.Classes) {
            classes.addBindValue(qint64(one.Id));
            classes.addBindValue(OptionalNumber(one.EndedAt));
            Run(classes);
        }
        QSqlQuery tests = Prepared(QStringLiteral("UPDATE tests SET sent = 1 WHERE id = ?"));
        for (const StoredTest& one : sent.Tests) {
            tests.addBindValue(qint64(one.Id));
            Run(tests);
        }
        // Whatever can change in an attempt is as it was given.
        QSqlQuery attempts = Prepared(QStringLiteral(
            "UPDATE attempts SET sent = 1 WHERE id = ? AND state = ? AND token_hash = ? AND "
            "move_allowed = ? AND joined_as = ?"));
        for (const StoredAttempt& one : sent.Attempts) {
            attempts.addBindValue(QString::fromStdString(one.Id));
            attempts.addBindValue(int(one.State));
            attempts.addBindValue(NotNull(one.TokenHash));
            attempts.addBindValue(int(one.MoveAllowed));
            attempts.addBindValue(NotNull(QString::fromStdString(one.JoinedAs)));
            Run(attempts);
        }
        QSqlQuery answers = Prepared(
            QStringLiteral("UPDATE answers SET sent = 1 WHERE attempt_id = ? AND position = ?"));
        for (const StoredAnswer& one : sent.Answers) {
            answers.addBindValue(QString::fromStdString(one.AttemptId));
            answers.addBindValue(one.Index);
            Run(answers);
        }
        QSqlQuery results =
            Prepared(QStringLiteral("UPDATE results SET sent = 1 WHERE attempt_id = ?"));
        for (const StoredResult& one : sent.Results) {
            results.addBindValue(QString::fromStdString(one.AttemptId));
            Run(results);
        }
        Commit();
    } catch (const StoreError&) {
        Rollback();
        throw;
    }
}
