#pragma once

#include "school/SchoolAddress.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A PostgreSQL cluster of a test's own, made with Debian's initdb and pg_ctl in a temporary
// folder: its unix socket there, on a free port, no TCP. As root (where initdb refuses to
// run) the cluster is the user nobody's. Start it once for a whole suite.
class PostgresCluster {
public:
    // Nothing started yet; Start says whether it could.
    PostgresCluster() = default;
    // Stops the cluster.
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // Where Debian keeps the binaries of its newest PostgreSQL; empty when it is not installed.
    static QString BinariesFolder();

    // Makes and starts the cluster; false with the reason in `problem`.
    bool Start(QString& problem);
    // Stops the server and starts it again on the same folder and port.
    void Stop();
    bool Restart();

    // A new empty database, and where it is for the superuser "postgres".
    SchoolAddress NewDatabase();
    // Runs SQL in the database, as the superuser unless another user is named, and gives each
    // row's values joined by "|"; throws SchoolDatabaseError.
    QStringList Rows(const QString& database, const QString& sql,
                     const QString& user = QStringLiteral("postgres"));
    void Execute(const QString& database, const QString& sql) { Rows(database, sql); }
    // Where the database is for `user`.
    SchoolAddress Address(const QString& database, const QString& user) const;

private:
    bool Run(const QString& program, const QStringList& arguments, QString& output);

    QTemporaryDir folder_;
    QString bin_;
    int port_ = 0;
    bool running_ = false;
    int databases_ = 0;
};
