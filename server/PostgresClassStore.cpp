// The class store in a school's PostgreSQL database through Qt SQL.

#include "server/PostgresClassStore.h"

#include "school/PupilNames.h"
#include "school/SchoolSchema.h"
#include "server/StoreColumns.h"

#include <atomic>

#include <QSqlError>
#include <QVariant>

namespace {

QString NewConnectionName() {
    static std::atomic<int> count = 0;
    return QStringLiteral("school-store-%1").arg(++count);
}

void Run(QSqlQuery& query) {
    if (!query.exec())
        throw StoreError(query.lastError().text().toStdString());
}

const QString AttemptColumns = QStringLiteral(
    "id, class_id, test_id, token_hash, user_data, computer, plan, started_at, deadline, state, "
    "ended_at, user_key, move_allowed, joined_as");

const QString ResultColumns =
    QStringLiteral("attempt_id, points, max_points, percent, lines, same_before, fate, fate_note");

StoredTest TestFrom(const QSqlQuery& query) {
    return {query.value(0).toLongLong(), query.value(1).toLongLong(),
            query.value(2).toString().toStdString(), query.value(3).toString(),
            query.value(4).toByteArray()};
}

} // namespace

PostgresClassStore::PostgresClassStore(const SchoolAddress& address, SchoolServer server)
    : connection_(NewConnectionName()), server_(std::move(server)) {
    try {
        db_ = OpenSchoolDatabase(address, connection_);
        MigrateSchool(db_);
    } catch (const SchoolDatabaseError& error) {
        if (db_.isValid()) {
            db_ = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection_);
        }
        throw StoreError(error.what());
    }
}

PostgresClassStore::~PostgresClassStore() {
    // The connection goes first, and its prepared statements with it: a connection that broke
    // could not free them one by one.
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
    prepared_.clear();
}

QSqlQuery& PostgresClassStore::Prepared(const QString& sql) {
    auto found = prepared_.find(sql);
    if (found == prepared_.end()) {
        QSqlQuery query(db_);
        if (!query.prepare(sql))
            throw StoreError(query.lastError().text().toStdString());
        found = prepared_.emplace(sql, std::move(query)).first;
    }
    found->second.finish();
    return found->second;
}

void PostgresClassStore::Execute(const QString& sql) {
    QSqlQuery query(db_);
    if (!query.exec(sql))
        throw StoreError(query.lastError().text().toStdString() + " in " + sql.toStdString());
}

void PostgresClassStore::Begin() {
    Execute(QStringLiteral("BEGIN"));
}

void PostgresClassStore::Commit() {
    Execute(QStringLiteral("COMMIT"));
}

void PostgresClassStore::Rollback() {
    QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
}

void PostgresClassStore::BeginJob() {
    Execute(QStringLiteral("SAVEPOINT job"));
}

void PostgresClassStore::EndJob(bool keep) {
    if (!keep)
        Execute(QStringLiteral("ROLLBACK TO SAVEPOINT job"));
    Execute(QStringLiteral("RELEASE SAVEPOINT job"));
}

std::optional<StoredClass> PostgresClassStore::OpenClass() {
    QSqlQuery& query = Prepared(QStringLiteral(
        "SELECT id, secret, certificate, private_key, started_at, school_class FROM classes "
        "WHERE server = ? AND ended_at IS NULL ORDER BY id DESC LIMIT 1"));
    query.addBindValue(server_.Key);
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

std::int64_t PostgresClassStore::AddClass(const StoredClass& added) {
    QSqlQuery& query = Prepared(QStringLiteral(
        "INSERT INTO classes (server, id, server_name, school_class, class_key, secret, "
        "certificate, private_key, started_at, ended_at) VALUES (?, COALESCE(NULLIF(?::bigint, "
        "0), (SELECT COALESCE(MAX(id), 0) + 1 FROM classes WHERE server = ?)), ?, ?, ?, ?, ?, "
        "?, ?, ?) ON CONFLICT (server, id) DO NOTHING RETURNING id"));
    query.addBindValue(server_.Key);
    query.addBindValue(qint64(added.Id));
    query.addBindValue(server_.Key);
    query.addBindValue(NotNull(server_.Name));
    query.addBindValue(NotNull(added.SchoolClass));
    query.addBindValue(NotNull(NameKey(added.SchoolClass)));
    query.addBindValue(qint64(added.Secret));
    query.addBindValue(NotNull(added.CertificatePem));
    query.addBindValue(NotNull(added.KeyPem));
    query.addBindValue(qint64(added.StartedAt));
    query.addBindValue(OptionalNumber(added.EndedAt));
    Run(query);
    return query.next() ? query.value(0).toLongLong() : added.Id;
}

void PostgresClassStore::EndClass(std::int64_t classId, std::int64_t at) {
    QSqlQuery& query =
        Prepared(QStringLiteral("UPDATE classes SET ended_at = ? WHERE server = ? AND id = ?"));
    query.addBindValue(qint64(at));
    query.addBindValue(server_.Key);
    query.addBindValue(qint64(classId));
    Run(query);
}

std::vector<StoredTest> PostgresClassStore::ClassTests(std::int64_t classId) {
    QSqlQuery& query = Prepared(QStringLiteral("SELECT id, class_id, path, name, bytes FROM tests "
                                               "WHERE server = ? AND class_id = ? ORDER BY id"));
    query.addBindValue(server_.Key);
    query.addBindValue(qint64(classId));
    Run(query);
    std::vector<StoredTest> tests;
    while (query.next())
        tests.push_back(TestFrom(query));
    return tests;
}

std::int64_t PostgresClassStore::AddTest(const StoredTest& added) {
    QSqlQuery& query = Prepared(QStringLiteral(
        "INSERT INTO tests (server, id, class_id, path, name, test_key, bytes) VALUES (?, "
        "COALESCE(NULLIF(?::bigint, 0), (SELECT COALESCE(MAX(id), 0) + 1 FROM tests WHERE "
        "server = ?)), ?, ?, ?, ?, ?) ON CONFLICT (server, id) DO NOTHING RETURNING id"));
    query.addBindValue(server_.Key);
    query.addBindValue(qint64(added.Id));
    query.addBindValue(server_.Key);
    query.addBindValue(qint64(added.ClassId));
    query.addBindValue(NotNull(QString::fromStdString(added.Path)));
    query.addBindValue(NotNull(added.Name));
    query.addBindValue(NotNull(TestKey(added.Name)));
    query.addBindValue(NotNull(added.Bytes));
    Run(query);
    return query.next() ? query.value(0).toLongLong() : added.Id;
}

std::optional<StoredTest> PostgresClassStore::TestById(std::int64_t id) {
    QSqlQuery& query = Prepared(QStringLiteral(
        "SELECT id, class_id, path, name, bytes FROM tests WHERE server = ? AND id = ?"));
    query.addBindValue(server_.Key);
    query.addBindValue(qint64(id));
    Run(query);
    if (!query.next())
        return std::nullopt;
    return TestFrom(query);
}

void PostgresClassStore::AddAttempt(const StoredAttempt& added) {
    QSqlQuery& query = Prepared(
        "INSERT INTO attempts (server, pupil, pupil_key, " + AttemptColumns +
        ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (id) DO NOTHING");
    const QString pupil = PupilName(added.User);
    query.addBindValue(server_.Key);
    query.addBindValue(NotNull(pupil));
    query.addBindValue(NotNull(NameKey(pupil)));
    query.addBindValue(QString::fromStdString(added.Id));
    query.addBindValue(qint64(added.ClassId));
    query.addBindValue(qint64(added.TestId));
    query.addBindValue(NotNull(added.TokenHash));
    query.addBindValue(NotNull(Blob(added.User)));
    query.addBindValue(NotNull(added.Computer));
    query.addBindValue(NotNull(PlanBlob(added.Plan)));
    query.addBindValue(qint64(added.StartedAt));
    query.addBindValue(OptionalNumber(added.Deadline));
    query.addBindValue(int(added.State));
    query.addBindValue(OptionalNumber(added.EndedAt));
    query.addBindValue(NotNull(QString::fromStdString(added.UserKey)));
    query.addBindValue(int(added.MoveAllowed));
    query.addBindValue(NotNull(QString::fromStdString(added.JoinedAs)));
    Run(query);
}

std::vector<StoredAttempt> PostgresClassStore::Attempts(QSqlQuery& query) {
    Run(query);
    std::vector<StoredAttempt> attempts;
    while (query.next())
        attempts.push_back(AttemptFrom(query));
    return attempts;
}

std::optional<StoredAttempt> PostgresClassStore::AttemptByToken(const QByteArray& tokenHash) {
    QSqlQuery& query =
        Prepared("SELECT " + AttemptColumns + " FROM attempts WHERE server = ? AND token_hash = ?");
    query.addBindValue(server_.Key);
    query.addBindValue(NotNull(tokenHash));
    std::vector<StoredAttempt> found = Attempts(query);
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

std::optional<StoredAttempt> PostgresClassStore::AttemptById(const std::string& id) {
    QSqlQuery& query =
        Prepared("SELECT " + AttemptColumns + " FROM attempts WHERE server = ? AND id = ?");
    query.addBindValue(server_.Key);
    query.addBindValue(QString::fromStdString(id));
    std::vector<StoredAttempt> found = Attempts(query);
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

std::vector<StoredAttempt> PostgresClassStore::ClassAttempts(std::int64_t classId) {
    QSqlQuery& query =
        Prepared("SELECT " + AttemptColumns +
                 " FROM attempts WHERE server = ? AND class_id = ? ORDER BY started_at, id");
    query.addBindValue(server_.Key);
    query.addBindValue(qint64(classId));
    return Attempts(query);
}

std::vector<StoredAttempt> PostgresClassStore::OverdueAttempts(std::int64_t classId,
                                                               std::int64_t now) {
    QSqlQuery& query = Prepared("SELECT " + AttemptColumns +
                                " FROM attempts WHERE server = ? AND class_id = ? AND state = 0 "
                                "AND deadline < ?");
    query.addBindValue(server_.Key);
    query.addBindValue(qint64(classId));
    query.addBindValue(qint64(now));
    return Attempts(query);
}

void PostgresClassStore::EndAttempt(const std::string& id, StoredState state, std::int64_t at) {
    QSqlQuery& query = Prepared(
        QStringLiteral("UPDATE attempts SET state = ?, ended_at = ? WHERE server = ? AND id = ?"));
    query.addBindValue(int(state));
    query.addBindValue(qint64(at));
    query.addBindValue(server_.Key);
    query.addBindValue(QString::fromStdString(id));
    Run(query);
}

std::vector<StoredAttempt> PostgresClassStore::PupilAttempts(std::int64_t classId,
                                                             const std::string& userKey) {
    QSqlQuery& query =
        Prepared("SELECT " + AttemptColumns +
                 " FROM attempts WHERE server = ? AND class_id = ? AND user_key = ?");
    query.addBindValue(server_.Key);
    query.addBindValue(qint64(classId));
    query.addBindValue(NotNull(QString::fromStdString(userKey)));
    return Attempts(query);
}

void PostgresClassStore::SetMoveAllowed(const std::string& id, bool allowed) {
    QSqlQuery& query = Prepared(
        QStringLiteral("UPDATE attempts SET move_allowed = ? WHERE server = ? AND id = ?"));
    query.addBindValue(int(allowed));
    query.addBindValue(server_.Key);
    query.addBindValue(QString::fromStdString(id));
    Run(query);
}

// A move given again finds the attempt under its new token already and changes nothing.
void PostgresClassStore::MoveAttempt(const std::string& id, const QByteArray& tokenHash,
                                     const QString& computer, const std::string& joinedAs) {
    QSqlQuery& kept = Prepared(QStringLiteral(
        "INSERT INTO moved_tokens (token_hash, attempt_id) SELECT token_hash, id FROM attempts "
        "WHERE server = ? AND id = ? AND token_hash <> ? ON CONFLICT (token_hash) DO NOTHING"));
    kept.addBindValue(server_.Key);
    kept.addBindValue(QString::fromStdString(id));
    kept.addBindValue(NotNull(tokenHash));
    Run(kept);
    QSqlQuery& moved =
        Prepared(QStringLiteral("UPDATE attempts SET token_hash = ?, computer = ?, joined_as = ?, "
                                "move_allowed = 0 WHERE server = ? AND id = ?"));
    moved.addBindValue(NotNull(tokenHash));
    moved.addBindValue(NotNull(computer));
    moved.addBindValue(NotNull(QString::fromStdString(joinedAs)));
    moved.addBindValue(server_.Key);
    moved.addBindValue(QString::fromStdString(id));
    Run(moved);
}

std::optional<std::string> PostgresClassStore::MovedFrom(const QByteArray& tokenHash) {
    QSqlQuery& query = Prepared(QStringLiteral(
        "SELECT moved_tokens.attempt_id FROM moved_tokens JOIN attempts ON attempts.id = "
        "moved_tokens.attempt_id WHERE attempts.server = ? AND moved_tokens.token_hash = ?"));
    query.addBindValue(server_.Key);
    query.addBindValue(NotNull(tokenHash));
    Run(query);
    if (!query.next())
        return std::nullopt;
    return query.value(0).toString().toStdString();
}

std::map<std::uint16_t, QByteArray> PostgresClassStore::Answers(const std::string& attemptId) {
    QSqlQuery& query =
        Prepared(QStringLiteral("SELECT position, data FROM answers WHERE attempt_id = ?"));
    query.addBindValue(QString::fromStdString(attemptId));
    Run(query);
    std::map<std::uint16_t, QByteArray> answers;
    while (query.next())
        answers.emplace(std::uint16_t(query.value(0).toUInt()), query.value(1).toByteArray());
    return answers;
}

void PostgresClassStore::AddAnswer(const std::string& attemptId, std::uint16_t index,
                                   const QByteArray& data, std::int64_t at) {
    QSqlQuery& query = Prepared(
        QStringLiteral("INSERT INTO answers (attempt_id, position, data, received_at) VALUES "
                       "(?, ?, ?, ?) ON CONFLICT (attempt_id, position) DO NOTHING"));
    query.addBindValue(QString::fromStdString(attemptId));
    query.addBindValue(int(index));
    query.addBindValue(NotNull(data));
    query.addBindValue(qint64(at));
    Run(query);
}

std::map<std::string, std::uint16_t> PostgresClassStore::AnswerCounts(std::int64_t classId) {
    QSqlQuery& query = Prepared(QStringLiteral(
        "SELECT answers.attempt_id, COUNT(*) FROM answers JOIN attempts ON attempts.id = "
        "answers.attempt_id WHERE attempts.server = ? AND attempts.class_id = ? GROUP BY "
        "answers.attempt_id"));
    query.addBindValue(server_.Key);
    query.addBindValue(qint64(classId));
    Run(query);
    std::map<std::string, std::uint16_t> counts;
    while (query.next())
        counts.emplace(query.value(0).toString().toStdString(),
                       std::uint16_t(query.value(1).toUInt()));
    return counts;
}

void PostgresClassStore::AddResult(const StoredResult& added) {
    QSqlQuery& query = Prepared("INSERT INTO results (result_text, " + ResultColumns +
                                ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (attempt_id) DO "
                                "NOTHING");
    query.addBindValue(NotNull(ResultText(added.Lines)));
    query.addBindValue(QString::fromStdString(added.AttemptId));
    query.addBindValue(int(added.Points));
    query.addBindValue(qint64(added.MaxPoints));
    query.addBindValue(qint64(added.Percent));
    query.addBindValue(NotNull(LinesBlob(added.Lines)));
    query.addBindValue(added.SameBefore ? QVariant(int(*added.SameBefore))
                                        : QVariant(QMetaType(QMetaType::Int)));
    query.addBindValue(int(added.Fate));
    query.addBindValue(NotNull(added.FateNote));
    Run(query);
}

std::optional<StoredResult> PostgresClassStore::Result(const std::string& attemptId) {
    QSqlQuery& query = Prepared("SELECT " + ResultColumns + " FROM results WHERE attempt_id = ?");
    query.addBindValue(QString::fromStdString(attemptId));
    Run(query);
    if (!query.next())
        return std::nullopt;
    return ResultFrom(query);
}

std::map<std::string, StoredResult> PostgresClassStore::ClassResults(std::int64_t classId) {
    QSqlQuery& query = Prepared("SELECT " + ResultColumns +
                                " FROM results WHERE attempt_id IN (SELECT id FROM attempts "
                                "WHERE server = ? AND class_id = ?)");
    query.addBindValue(server_.Key);
    query.addBindValue(qint64(classId));
    Run(query);
    std::map<std::string, StoredResult> results;
    while (query.next()) {
        StoredResult result = ResultFrom(query);
        results.emplace(result.AttemptId, std::move(result));
    }
    return results;
}

std::vector<std::string> PostgresClassStore::WaitingEntries() {
    QSqlQuery& query = Prepared(
        QStringLiteral("SELECT results.attempt_id FROM results JOIN attempts ON attempts.id = "
                       "results.attempt_id WHERE results.fate = 0 AND attempts.server = ?"));
    query.addBindValue(server_.Key);
    Run(query);
    std::vector<std::string> waiting;
    while (query.next())
        waiting.push_back(query.value(0).toString().toStdString());
    return waiting;
}

void PostgresClassStore::SetSameBefore(const std::string& attemptId, std::uint16_t count) {
    QSqlQuery& query =
        Prepared(QStringLiteral("UPDATE results SET same_before = ? WHERE attempt_id = ?"));
    query.addBindValue(int(count));
    query.addBindValue(QString::fromStdString(attemptId));
    Run(query);
}

void PostgresClassStore::SetFate(const std::string& attemptId, EntryFate fate,
                                 const QString& note) {
    QSqlQuery& query =
        Prepared(QStringLiteral("UPDATE results SET fate = ?, fate_note = ? WHERE attempt_id = ?"));
    query.addBindValue(int(fate));
    query.addBindValue(NotNull(note));
    query.addBindValue(QString::fromStdString(attemptId));
    Run(query);
}
