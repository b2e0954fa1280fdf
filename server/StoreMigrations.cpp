// The schema of the SQLite store, step by step.

#include "server/StoreMigrations.h"

const std::vector<QStringList>& SqliteMigrations() {
    static const std::vector<QStringList> steps = {
        {
            "CREATE TABLE classes (id INTEGER PRIMARY KEY, secret INTEGER NOT NULL,"
            " certificate BLOB NOT NULL, private_key BLOB NOT NULL,"
            " started_at INTEGER NOT NULL, ended_at INTEGER)",
            "CREATE TABLE tests (id INTEGER PRIMARY KEY,"
            " class_id INTEGER NOT NULL REFERENCES classes(id),"
            " path TEXT NOT NULL, name TEXT NOT NULL, bytes BLOB NOT NULL)",
            "CREATE TABLE attempts (id TEXT PRIMARY KEY,"
            " class_id INTEGER NOT NULL REFERENCES classes(id),"
            " test_id INTEGER NOT NULL REFERENCES tests(id),"
            " token_hash BLOB NOT NULL UNIQUE, user BLOB NOT NULL, computer TEXT NOT NULL,"
            " plan BLOB NOT NULL, started_at INTEGER NOT NULL, deadline INTEGER,"
            " state INTEGER NOT NULL, ended_at INTEGER)",
            "CREATE INDEX attempts_of_class ON attempts (class_id, state)",
            "CREATE TABLE answers (attempt_id TEXT NOT NULL REFERENCES attempts(id),"
            " position INTEGER NOT NULL, data BLOB NOT NULL, received_at INTEGER NOT NULL,"
            " PRIMARY KEY (attempt_id, position))",
            "CREATE TABLE results (attempt_id TEXT PRIMARY KEY REFERENCES attempts(id),"
            " points INTEGER NOT NULL, max_points INTEGER NOT NULL, percent INTEGER NOT NULL,"
            " lines BLOB NOT NULL, same_before INTEGER, fate INTEGER NOT NULL,"
            " fate_note TEXT NOT NULL)",
            "CREATE INDEX results_waiting ON results (fate)",
        },
        {
            // A pupil whose computer dies goes on with the attempt on another one.
            "ALTER TABLE attempts ADD COLUMN user_key TEXT NOT NULL DEFAULT ''",
            "ALTER TABLE attempts ADD COLUMN move_allowed INTEGER NOT NULL DEFAULT 0",
            "ALTER TABLE attempts ADD COLUMN joined_as TEXT NOT NULL DEFAULT ''",
            "CREATE INDEX attempts_of_pupil ON attempts (class_id, user_key)",
            "CREATE TABLE moved_tokens (token_hash BLOB PRIMARY KEY,"
            " attempt_id TEXT NOT NULL REFERENCES attempts(id))",
        },
        {
            // The school's class, and which rows the school database has been given.
            "ALTER TABLE classes ADD COLUMN school_class TEXT NOT NULL DEFAULT ''",
            "ALTER TABLE classes ADD COLUMN sent INTEGER NOT NULL DEFAULT 0",
            "ALTER TABLE tests ADD COLUMN sent INTEGER NOT NULL DEFAULT 0",
            "ALTER TABLE attempts ADD COLUMN sent INTEGER NOT NULL DEFAULT 0",
            "ALTER TABLE answers ADD COLUMN sent INTEGER NOT NULL DEFAULT 0",
            "ALTER TABLE results ADD COLUMN sent INTEGER NOT NULL DEFAULT 0",
            "CREATE INDEX classes_unsent ON classes (id) WHERE sent = 0",
            "CREATE INDEX tests_unsent ON tests (id) WHERE sent = 0",
            "CREATE INDEX attempts_unsent ON attempts (id) WHERE sent = 0",
            "CREATE INDEX answers_unsent ON answers (attempt_id, position) WHERE sent = 0",
            "CREATE INDEX results_unsent ON results (attempt_id) WHERE sent = 0",
            // The key this server is known by in the school database, made once.
            "CREATE TABLE server (key TEXT NOT NULL)",
        },
    };
    return steps;
}
