// The school database's tables, step by step, made by whichever server comes first.

#include "school/SchoolSchema.h"

#include "school/SchoolAddress.h"

#include <string>
#include <vector>

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// Steps are only ever added. A class is keyed by the server it ran on (a key each server
// makes once) and the id that server gave it, so servers never share an id.
const std::vector<QStringList>& Steps() {
    // A step's place is its version: a database at version N has had the first N steps. A change
    // to a step already run would not reach that database, so changes go into a new step at the
    // end. Within a step the statements run in order, and a table must come before those that
    // refer to it: classes, tests, attempts, then answers and results.
    static const std::vector<QStringList> steps = {
        {
            "CREATE TABLE classes (server TEXT NOT NULL, id BIGINT NOT NULL,"
            " server_name TEXT NOT NULL, school_class TEXT NOT NULL, class_key TEXT NOT NULL,"
            " secret BIGINT NOT NULL, certificate BYTEA NOT NULL, private_key BYTEA NOT NULL,"
            " started_at BIGINT NOT NULL, ended_at BIGINT, PRIMARY KEY (server, id))",
            "CREATE TABLE tests (server TEXT NOT NULL, id BIGINT NOT NULL,"
            " class_id BIGINT NOT NULL, path TEXT NOT NULL, name TEXT NOT NULL,"
            " test_key TEXT NOT NULL,"
            " bytes BYTEA NOT NULL, PRIMARY KEY (server, id),"
            " FOREIGN KEY (server, class_id) REFERENCES classes (server, id))",
            "CREATE TABLE attempts (id TEXT PRIMARY KEY, server TEXT NOT NULL,"
            " class_id BIGINT NOT NULL, test_id BIGINT NOT NULL, token_hash BYTEA NOT NULL UNIQUE,"
            " user_data BYTEA NOT NULL, pupil TEXT NOT NULL, pupil_key TEXT NOT NULL,"
            " computer TEXT NOT NULL, plan BYTEA NOT NULL, started_at BIGINT NOT NULL,"
            " deadline BIGINT, state SMALLINT NOT NULL, ended_at BIGINT,"
            " user_key TEXT NOT NULL, move_allowed SMALLINT NOT NULL, joined_as TEXT NOT NULL,"
            " FOREIGN KEY (server, class_id) REFERENCES classes (server, id),"
            " FOREIGN KEY (server, test_id) REFERENCES tests (server, id))",
            "CREATE INDEX attempts_of_class ON attempts (server, class_id, state)",
            "CREATE INDEX attempts_of_pupil ON attempts (pupil_key)",
            "CREATE INDEX attempts_of_user ON attempts (server, class_id, user_key)",
            "CREATE TABLE moved_tokens (token_hash BYTEA PRIMARY KEY,"
            " attempt_id TEXT NOT NULL REFERENCES attempts (id))",
            "CREATE INDEX attempts_by_end ON attempts (ended_at)",
            "CREATE INDEX classes_by_key ON classes (class_key)",
            "CREATE TABLE answers (attempt_id TEXT NOT NULL REFERENCES attempts (id),"
            " position INTEGER NOT NULL, data BYTEA NOT NULL, received_at BIGINT NOT NULL,"
            " PRIMARY KEY (attempt_id, position))",
            "CREATE TABLE results (attempt_id TEXT PRIMARY KEY REFERENCES attempts (id),"
            " points INTEGER NOT NULL, max_points BIGINT NOT NULL, percent BIGINT NOT NULL,"
            " lines BYTEA NOT NULL, result_text TEXT NOT NULL, same_before INTEGER,"
            " fate SMALLINT NOT NULL, fate_note TEXT NOT NULL)",
            "CREATE INDEX results_waiting ON results (attempt_id) WHERE fate = 0",
        },
        {
            // Spellings of a pupil a teacher joined: the pupil of `pupil_key` in the class of
            // `class_key` is the pupil of `same_as`.
            "CREATE TABLE pupil_names (class_key TEXT NOT NULL, pupil_key TEXT NOT NULL,"
            " same_as TEXT NOT NULL, PRIMARY KEY (class_key, pupil_key))",
        },
    };
    return steps;
}

// Any number, the same in every program that migrates this schema.
constexpr qint64 MigrationLock = 0x7465737453636831;

// For statements whose rows nobody reads. The error carries the SQL, since a migration runs many
// statements and the server's text alone may not tell which one failed.
void Execute(QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw SchoolDatabaseError(query.lastError().text().toStdString() + " in " +
                                  sql.toStdString());
}

// An empty table counts as version 0. A table that does not exist is a failed query, and so an
// exception.
int VersionOf(QSqlDatabase& db) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT version FROM schema_version")))
        throw SchoolDatabaseError(query.lastError().text().toStdString());
    return query.next() ? query.value(0).toInt() : 0;
}

} // namespace

// The version this program knows is the number of its steps, so a new step raises it by itself.
int SchoolSchemaVersion() {
    return int(Steps().size());
}

// Runs in one transaction, from the lock to the new version number. PostgreSQL rolls back CREATE
// TABLE as well, so a step that fails halfway leaves the database at its old version with none of
// the new tables. On a database already up to date no step runs.
void MigrateSchool(QSqlDatabase& db) {
    Execute(db, QStringLiteral("BEGIN"));
    try {
        QSqlQuery lock(db);
        // Taken before the version is read. A second server waits here until the first one's
        // transaction ends, then reads the version that one committed and finds the steps done.
        // The lock belongs to the transaction, so COMMIT or ROLLBACK frees it.
        lock.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(?)"));
        lock.addBindValue(MigrationLock);
        if (!lock.exec())
            throw SchoolDatabaseError(lock.lastError().text().toStdString());
        QSqlQuery made(db);
        // to_regclass gives NULL for a missing table. Selecting from the missing table instead
        // would be an error, and after an error PostgreSQL refuses every further statement of the
        // transaction.
        if (!made.exec(QStringLiteral("SELECT to_regclass('schema_version') IS NOT NULL")) ||
            !made.next())
            throw SchoolDatabaseError(made.lastError().text().toStdString());
        if (!made.value(0).toBool())
            Execute(db, QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"));
        QSqlQuery found(db);
        if (!found.exec(QStringLiteral("SELECT version FROM schema_version")))
            throw SchoolDatabaseError(found.lastError().text().toStdString());
        int current = 0;
        // The row is added at once when missing, since the UPDATE at the end changes a row and
        // does not make one.
        if (found.next())
            current = found.value(0).toInt();
        else
            Execute(db, QStringLiteral("INSERT INTO schema_version (version) VALUES (0)"));
        // Checked before any step: with two steps known here, version 2 passes with nothing to run
        // and version 3 is refused. Without this the UPDATE below would set the newer version
        // back.
        if (current > SchoolSchemaVersion())
            throw SchoolDatabaseError("the school database was written by a newer program "
                                      "(schema version " +
                                      std::to_string(current) + ")");
        // The version is also the index of the first step not yet run: at version 1 only
        // Steps()[1] runs, at 0 both do.
        for (int step = current; step < SchoolSchemaVersion(); ++step)
            for (const QString& statement : Steps()[std::size_t(step)])
                Execute(db, statement);
        // Written even when no step ran; the value is then the same as before.
        Execute(
            db,
            QStringLiteral("UPDATE schema_version SET version = %1").arg(SchoolSchemaVersion()));
        // Makes the tables and the version visible to others together, and lets the next server go
        // on.
        Execute(db, QStringLiteral("COMMIT"));
    } catch (const SchoolDatabaseError&) {
        // Its own result is ignored, so the caller gets the error that stopped the migration. It
        // also frees the lock and ends the failed transaction, so the connection can be used
        // again.
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

// Only reads, so a role that may not create tables can call it. With two steps known, versions 0
// and 1 are refused, 2 and above pass; without a schema_version table the caller gets the driver's
// own error from VersionOf.
void CheckSchoolSchema(QSqlDatabase& db) {
    const int version = VersionOf(db);
    if (version < SchoolSchemaVersion())
        throw SchoolDatabaseError("the school database holds no results yet (schema version " +
                                  std::to_string(version) + ")");
}
