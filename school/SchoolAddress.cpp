// The school database's URL read, and the connection opened through Qt's PostgreSQL driver.

#include "school/SchoolAddress.h"

#include <algorithm>

#include <QSqlError>
#include <QUrl>

namespace {

// Turns a PostgreSQL URL into its parts and opens a Qt connection from them. Parsing cuts the text
// from the outside in (scheme, query, database, user, port), so that each search sees only the
// piece it belongs to. Percent-decoding comes after the cutting, so an encoded separator stays
// part of its value. The options are kept decoded as "key=value" and are quoted only when the
// connection is opened.
const QStringList Schemes = {QStringLiteral("postgresql://"), QStringLiteral("postgres://")};

// libpq settings a URL may carry; a password is not one of them.
const QStringList KnownOptions = {
    QStringLiteral("service"),          QStringLiteral("sslmode"),
    QStringLiteral("sslrootcert"),      QStringLiteral("sslcert"),
    QStringLiteral("sslkey"),           QStringLiteral("connect_timeout"),
    QStringLiteral("application_name"), QStringLiteral("target_session_attrs"),
    QStringLiteral("passfile"),         QStringLiteral("gssencmode"),
    QStringLiteral("options")};

QString Decoded(QStringView part) {
    return QUrl::fromPercentEncoding(part.toUtf8());
}

// A libpq value in quotes, so that spaces and quotes in it stay its own.
QString Quoted(const QString& value) {
    QString quoted = value;
    // Backslashes go first: the next step adds backslashes of its own, and these must not be
    // doubled. a'b becomes a\'b; in the other order it would become a\\'b, where the quote ends
    // the value early.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

const QString NoPassword = QStringLiteral(
    "В адресе базы данных не должно быть пароля: его видят все, кто смотрит список процессов. "
    "Запишите пароль в файл ~/.pgpass (или в файл, названный в PGPASSFILE), а адрес дайте "
    "без него: postgresql://ПОЛЬЗОВАТЕЛЬ@СЕРВЕР/БАЗА.");

} // namespace

QString SchoolAddress::Text() const {
    QString text = QStringLiteral("postgresql://");
    if (!User.isEmpty())
        text += User + QLatin1Char('@');
    // A socket folder needs its slashes encoded, /tmp as %2Ftmp, or the first one would be read as
    // the start of the database name.
    text += Host.startsWith(QLatin1Char('/')) ? QString::fromLatin1(QUrl::toPercentEncoding(Host))
                                              : Host;
    if (Port >= 0)
        text += QLatin1Char(':') + QString::number(Port);
    text += QLatin1Char('/') + Database;
    if (!Options.isEmpty())
        text += QLatin1Char('?') + Options.join(QLatin1Char('&'));
    return text;
}

std::optional<SchoolAddress> ParseSchoolAddress(const QString& url, QString& error) {
    QStringView rest(url);
    bool known = false;
    for (const QString& scheme : Schemes)
        if (rest.startsWith(scheme)) {
            rest = rest.mid(scheme.size());
            known = true;
        }
    if (!known) {
        error = QStringLiteral("Адрес базы данных должен начинаться с postgresql://, например "
                               "postgresql://teacher@school-db/school.");
        return std::nullopt;
    }
    SchoolAddress address;
    const qsizetype query = rest.indexOf(QLatin1Char('?'));
    // Empty both without a "?" and with nothing after it; either way no option is read below.
    QStringView options = query >= 0 ? rest.mid(query + 1) : QStringView();
    if (query >= 0)
        rest = rest.left(query);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    QStringView authority = slash >= 0 ? rest.left(slash) : rest;
    if (slash >= 0)
        address.Database = Decoded(rest.mid(slash + 1));
    // The last "@" is the border, so a user name may hold one itself: a@b@host is the user a@b at
    // host.
    if (const qsizetype at = authority.lastIndexOf(QLatin1Char('@')); at >= 0) {
        const QStringView user = authority.left(at);
        // Looked for before decoding: a plain colon would begin a password, while %3A is a
        // character of the user name.
        if (user.contains(QLatin1Char(':'))) {
            error = NoPassword;
            return std::nullopt;
        }
        address.User = Decoded(user);
        authority = authority.mid(at + 1);
    }
    // [::1]:5432 or host:5432
    qsizetype colon = authority.lastIndexOf(QLatin1Char(':'));
    // The colons inside the brackets belong to the address, so only one right after "]" starts a
    // port. In [::1] the last colon would otherwise leave "1]" to be read as the port.
    if (authority.startsWith(QLatin1Char('['))) {
        const qsizetype close = authority.indexOf(QLatin1Char(']'));
        colon =
            close >= 0 && close + 1 < authority.size() && authority[close + 1] == QLatin1Char(':')
                ? close + 1
                : -1;
    }
    if (colon >= 0) {
        bool number = false;
        const int port = authority.mid(colon + 1).toInt(&number);
        // A colon with nothing after it fails here too, as an empty text is no number.
        if (!number || port < 1 || port > 65535) {
            error =
                QStringLiteral("В адресе базы данных неверный порт: нужен номер от 1 до 65535.");
            return std::nullopt;
        }
        address.Port = port;
        authority = authority.left(colon);
    }
    // The brackets only set the address apart from the port in a URL; Host holds the bare ::1.
    if (authority.startsWith(QLatin1Char('[')) && authority.endsWith(QLatin1Char(']')))
        authority = authority.mid(1, authority.size() - 2);
    address.Host = Decoded(authority);
    // Splitting an empty text would still give one empty option, and that would be refused below
    // as unknown. For the same reason a trailing "&" is an error.
    if (!options.isEmpty())
        for (const QStringView option : options.split(QLatin1Char('&'))) {
            const qsizetype equals = option.indexOf(QLatin1Char('='));
            // Without "=", equals is -1 and left() gives the whole option, so a bare "password"
            // gets the password message too. That check comes before the list of known keys, which
            // would only call it unknown.
            const QString key = Decoded(option.left(equals));
            if (key == QLatin1String("password")) {
                error = NoPassword;
                return std::nullopt;
            }
            if (equals < 0 || !KnownOptions.contains(key)) {
                error = QStringLiteral("В адресе базы данных неизвестный параметр: %1.").arg(key);
                return std::nullopt;
            }
            // Only the first "=" separates, so the value may hold more of them. Each entry has
            // one, and OpenSchoolDatabase splits on it again.
            address.Options << key + QLatin1Char('=') + Decoded(option.mid(equals + 1));
        }
    return address;
}

QSqlDatabase OpenSchoolDatabase(const SchoolAddress& address, const QString& connection) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    if (!db.isValid())
        throw SchoolDatabaseError(
            "Qt's PostgreSQL driver is not installed (Debian: libqt6sql6-psql)");
    db.setHostName(address.Host);
    db.setDatabaseName(address.Database);
    db.setUserName(address.User);
    // -1 leaves the port out of the connection string.
    db.setPort(address.Port);
    QStringList options;
    for (const QString& option : address.Options) {
        const qsizetype equals = option.indexOf(QLatin1Char('='));
        options << option.left(equals) + QLatin1Char('=') + Quoted(option.mid(equals + 1));
    }
    // An unreachable server is given up in seconds, not in minutes.
    if (!std::any_of(address.Options.begin(), address.Options.end(), [](const QString& option) {
            // A timeout from the URL stands; 5 seconds are added only when it names none.
            return option.startsWith(QLatin1String("connect_timeout="));
        }))
        options << QStringLiteral("connect_timeout=5");
    db.setConnectOptions(options.join(QLatin1Char(';')));
    if (!db.open()) {
        // The reason is copied before the handle is let go. removeDatabase needs every handle to
        // the connection gone, so db is emptied first; after a failure the name is free for
        // another try.
        const std::string reason = db.lastError().text().toStdString();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
        throw SchoolDatabaseError(reason);
    }
    return db;
}
