// A throwaway PostgreSQL cluster for the tests of the school database.

#include "tests/server/PostgresCluster.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTcpServer>
#include <QVersionNumber>

namespace {

// Runs a private PostgreSQL server out of a temporary folder by calling initdb and pg_ctl as child
// processes, and gives tests the addresses of databases in it. Start has to come first: it finds
// the binaries, prepares the folder, makes the cluster and picks the port that later starts use
// again. SQL goes through Rows, which opens a Qt connection for each call and removes it
// afterwards; NewDatabase relies on it too. The port comes from listening on port 0, which makes
// the system choose a free one, and reading the number before the probe closes.
int FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

QString PostgresCluster::BinariesFolder() {
    QString newest;
    QVersionNumber newestVersion;
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    for (const QString& version : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString bin = versions.filePath(version + QStringLiteral("/bin"));
        const QVersionNumber number = QVersionNumber::fromString(version);
        // Versions are compared as numbers, so 16 beats 9.6, which text order would reverse. A
        // folder whose name does not start with a number gives a null version, which is not
        // greater than the initial null, and is passed over.
        if (QFile::exists(bin + QStringLiteral("/initdb")) &&
            QFile::exists(bin + QStringLiteral("/pg_ctl")) && number > newestVersion) {
            newest = bin;
            newestVersion = number;
        }
    }
    return newest;
}

PostgresCluster::~PostgresCluster() {
    // This runs before the members are destroyed, so the server is down when its temporary folder
    // is removed.
    Stop();
}

// As root, every command of the cluster runs as nobody: initdb and postgres refuse root.
bool PostgresCluster::Run(const QString& program, const QStringList& arguments, QString& output) {
    QProcess process;
    // The error stream is merged in, so `output` also holds the reason when a command fails.
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody) {
            output = QStringLiteral("no user nobody to run PostgreSQL as");
            return false;
        }
        // setpriv changes the user and group and then replaces itself with the program, so the
        // exit code read below is the program's own.
        process.start(QStringLiteral("setpriv"),
                      QStringList{QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
                                  QStringLiteral("--regid=%1").arg(nobody->pw_gid),
                                  QStringLiteral("--clear-groups"), bin_ + '/' + program} +
                          arguments);
    } else {
        process.start(bin_ + '/' + program, arguments);
    }
    process.waitForFinished(120000);
    output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool PostgresCluster::Start(QString& problem) {
    bin_ = BinariesFolder();
    if (bin_.isEmpty()) {
        problem = QStringLiteral("PostgreSQL's binaries are not installed");
        return false;
    }
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        // A QTemporaryDir is open to its owner only, here root, so without the change of owner
        // initdb could not create "data" in it as nobody.
        if (!nobody ||
            chown(folder_.path().toLocal8Bit().constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
            problem = QStringLiteral("the cluster's folder cannot be given to nobody");
            return false;
        }
    }
    QString output;
    // The "trust" method admits any database user without a password, so tests can connect under
    // several names. The fixed locale keeps sorting independent of the machine's settings, and
    // --no-sync saves time on data that need not survive a crash.
    if (!Run(QStringLiteral("initdb"),
             {QStringLiteral("-D"), folder_.filePath(QStringLiteral("data")), QStringLiteral("-U"),
              QStringLiteral("postgres"), QStringLiteral("-A"), QStringLiteral("trust"),
              QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
              QStringLiteral("--no-sync")},
             output)) {
        problem = QStringLiteral("initdb failed: ") + output;
        return false;
    }
    // Chosen once and kept, so addresses given out earlier still hold after a Stop and Restart.
    port_ = FreePort();
    if (!Restart()) {
        problem = QStringLiteral("PostgreSQL did not start: ") + output;
        return false;
    }
    return true;
}

bool PostgresCluster::Restart() {
    QString output;
    // -w waits until the server accepts connections, so a query may follow at once. -k puts the
    // socket in the temporary folder, where the port serves only to name the socket file.
    running_ =
        Run(QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), folder_.filePath(QStringLiteral("data")), QStringLiteral("-l"),
             folder_.filePath(QStringLiteral("log")), QStringLiteral("-w"), QStringLiteral("-o"),
             QStringLiteral("-k %1 -p %2 -c listen_addresses='' -c fsync=off")
                 .arg(folder_.path())
                 .arg(port_),
             QStringLiteral("start")},
            output);
    return running_;
}

void PostgresCluster::Stop() {
    // Makes a second Stop, or the destructor after one, do nothing.
    if (!running_)
        return;
    QString output;
    // The "fast" mode drops open sessions instead of waiting for them to end, and -w returns only
    // once the server is down.
    Run(QStringLiteral("pg_ctl"),
        {QStringLiteral("-D"), folder_.filePath(QStringLiteral("data")), QStringLiteral("-m"),
         QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")},
        output);
    running_ = false;
}

SchoolAddress PostgresCluster::Address(const QString& database, const QString& user) const {
    // The host is a folder path, which PostgreSQL's client library takes as the place of the unix
    // socket.
    return {user, folder_.path(), port_, database, {}};
}

QStringList PostgresCluster::Rows(const QString& database, const QString& sql,
                                  const QString& user) {
    const QString connection = QStringLiteral("cluster-admin");
    const SchoolAddress address = Address(database, user);
    QStringList rows;
    QString problem;
    {
        // The database handle and the query must be gone before removeDatabase, hence the inner
        // block. An SQL error is carried out of it in `problem` and thrown only after the
        // connection name is free for the next call.
        QSqlDatabase db = OpenSchoolDatabase(address, connection);
        QSqlQuery query(db);
        if (query.exec(sql)) {
            while (query.next()) {
                QStringList values;
                for (int i = 0; i < query.record().count(); ++i)
                    values << query.value(i).toString();
                // A row of 7 and Anna becomes "7|Anna"; a statement that returns no rows leaves
                // the list empty.
                rows << values.join(QLatin1Char('|'));
            }
        } else {
            problem = query.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!problem.isEmpty())
        throw SchoolDatabaseError(problem.toStdString());
    return rows;
}

SchoolAddress PostgresCluster::NewDatabase() {
    const QString name = QStringLiteral("school%1").arg(++databases_);
    // CREATE DATABASE has to be sent from a database that already exists, and "postgres" is made
    // by initdb. The counter rises first, so the names run school1, school2 and so on.
    Execute(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE ") + name);
    return Address(name, QStringLiteral("postgres"));
}
