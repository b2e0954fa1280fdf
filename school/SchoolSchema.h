#pragma once

#include <QSqlDatabase>

// The school database's schema in numbered steps, kept in the table schema_version. Every
// server brings the database up to date when it connects; servers that connect at once take
// turns under one lock, so a step is made once.
int SchoolSchemaVersion();

// Throws SchoolDatabaseError, also for a database a newer program has written.
void MigrateSchool(QSqlDatabase& db);

// For readers: throws SchoolDatabaseError unless the database holds the schema this program
// knows (a newer one that only added to it will do).
void CheckSchoolSchema(QSqlDatabase& db);
