#pragma once

#include <optional>
#include <stdexcept>

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Where a school's PostgreSQL database is: postgresql://USER@HOST[:PORT]/DB[?KEY=VALUE&...].
// Every part may be left out for libpq's own defaults (PGHOST, PGUSER, a service file); a
// host that begins with "/" (written %2F) is the folder of a unix socket. A password is never
// taken here: libpq finds it in ~/.pgpass, PGPASSFILE or a service file.
struct SchoolAddress {
    QString User;
    QString Host;
    int Port = -1; // libpq's default
    QString Database;
    // Further libpq settings (sslmode, service, connect_timeout...), "key=value" each.
    QStringList Options;

    // The URL again, for messages: it holds nothing secret.
    QString Text() const;
};

// Nothing, with `error` set to the message for the user, when the URL cannot serve.
std::optional<SchoolAddress> ParseSchoolAddress(const QString& url, QString& error);

class SchoolDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Opens a connection of its own name (removed with QSqlDatabase::removeDatabase by the
// caller); throws SchoolDatabaseError with the server's reason.
QSqlDatabase OpenSchoolDatabase(const SchoolAddress& address, const QString& connection);
