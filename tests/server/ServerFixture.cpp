// A class's server started and stopped by a test, and requests of any shape.

#include "tests/server/ServerFixture.h"

#include "common/AnswerLayout.h"
#include "common/Cp1251Literal.h"

#include <stdexcept>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSslConfiguration>
#include <QTcpServer>

namespace {

// Runs a ClassServer on a local port for a test and offers blocking helpers for talking to it.
// RunningClass starts its server on construction, and each later Start builds a new one with the
// same settings, port and data folder, so clients keep their address across a restart. Join,
// Answer, Finish and Status pass the connection's callbacks through Await and return the outcome
// as a plain value. RawPost bypasses ClassConnection to send any request, and StoreRows reads the
// server's database file directly. The port is found by listening on port 0 and reading the number
// the system chose; the probe closes on return, leaving it for the server.
std::uint16_t FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

// The port is drawn once, here, and not in Make, which runs again at every Start. Make reads the
// stored members, so it is called from the body, after they are set.
RunningClass::RunningClass(const std::vector<std::filesystem::path>& tests,
                           HttpsFront::Recorder recorder, std::chrono::milliseconds grace,
                           std::optional<SchoolAddress> school)
    : tests_(tests), recorder_(std::move(recorder)), grace_(grace), school_(std::move(school)),
      port_(FreePort()) {
    Make();
}

void RunningClass::Make() {
    ServerSettings settings;
    settings.DataFolder = DataFolder();
    settings.Host = "127.0.0.1";
    settings.Port = port_;
    settings.Announce = false;
    settings.Recorder = recorder_;
    settings.Grace = grace_;
    settings.School = school_;
    // The new server is constructed before the assignment would destroy an old one, so Stop has to
    // come first; otherwise two servers would exist at once with the same port and data folder.
    server_ = std::make_unique<ClassServer>(settings);
    server_->Start(tests_, QStringLiteral("9 «Б»"));
}

void RunningClass::Restart() {
    Stop();
    Start();
}

void RunningClass::Stop() {
    // Stopping is destroying the server object. The port, the settings and the data folder belong
    // to RunningClass and stay for the next Start.
    server_.reset();
}

void RunningClass::Start() {
    Make();
}

QString RunningClass::Address() const {
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

std::filesystem::path RunningClass::DataFolder() const {
    return std::filesystem::path(data_.path().toStdString()) / "server";
}

std::unique_ptr<ClassConnection> RunningClass::Connect() const {
    auto connection = std::make_unique<ClassConnection>();
    connection->SetServer(Address(), Code());
    // A short interval, so that a test which brings the server back does not wait long for the
    // client's next try.
    connection->RetryInterval = std::chrono::milliseconds(100);
    return connection;
}

// Path, authorization and body go out as given, so a test can send requests that ClassConnection
// would not make.
RawReply RawPost(const QString& address, const QString& path, const QByteArray& authorization,
                 const QByteArray& body) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QStringLiteral("https://%1%2").arg(address, path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // An empty value sends no Authorization header at all, which differs from sending a blank one.
    if (!authorization.isEmpty())
        request.setRawHeader("Authorization", authorization);
    QNetworkReply* reply = network.post(request, body);
    // The handshake continues only if the errors are ignored while sslErrors is being handled, so
    // this has to be a direct handler on the reply.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [reply](const QList<QSslError>& errors) { reply->ignoreSslErrors(errors); });
    // The local loop turns the request into a blocking call while events are still handled, so a
    // server living on the same thread can answer.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // Without an HTTP response the attribute is invalid and the status comes out as 0, which tells
    // a dropped connection from a refusal by the server.
    RawReply raw{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                 reply->readAll()};
    reply->deleteLater();
    return raw;
}

// Joins the first test the server lists. A failed or empty list, or a refused join, throws with
// the server's message, so a returned attempt is always a real one.
JoinedAttempt Join(ClassConnection& connection, const char* user, const QString& computer) {
    using Tests = std::vector<ClassTest>;
    const ClassOutcome<Tests> tests = Await<Tests>(
        [&](ClassConnection::TestsDone done) { connection.ListTests(std::move(done)); });
    if (!tests || tests.Value->empty())
        throw std::runtime_error("no tests: " + tests.Problem.Message.toStdString());
    const ClassOutcome<JoinedAttempt> joined =
        Await<JoinedAttempt>([&](ClassConnection::JoinDone done) {
            connection.Join(tests.Value->front().Id, Cp1251(user), computer, std::move(done));
        });
    if (!joined)
        throw std::runtime_error("not joined: " + joined.Problem.Message.toStdString());
    return *joined.Value;
}

// Unlike Join, this returns a failure to the caller instead of throwing, so a test can check a
// refusal as well as a success.
ClassOutcome<AnswerStored> Answer(ClassConnection& connection, std::uint16_t index,
                                  const AnswerData& data) {
    return Await<AnswerStored>([&](ClassConnection::AnswerDone done) {
        connection.SendAnswer(index, data, std::move(done));
    });
}

ClassOutcome<ClassResult> Finish(ClassConnection& connection) {
    return Await<ClassResult>(
        [&](ClassConnection::FinishDone done) { connection.Finish(std::move(done)); });
}

ClassOutcome<AttemptStatus> Status(ClassConnection& connection) {
    return Await<AttemptStatus>([&](ClassConnection::StatusDone done) {
        connection.QueryStatus(std::nullopt, std::move(done));
    });
}

// The answers go by question number: option 2 for question 0, ticks at 0 and 2 for question 1, and
// the typed text for any other. They fit only a test with questions of those kinds in that order.
AnswerData RightAnswer(std::uint16_t question) {
    AnswerData data;
    if (question == 0) {
        SetChosenOption(data, 2);
    } else if (question == 1) {
        SetTicked(data, 0);
        SetTicked(data, 2);
    } else {
        SetTypedText(data, Cp1251("Москва"));
    }
    return data;
}

// Gives every row of the five tables as text led by the table's name, in the form
// "answers|value|value", so two snapshots can be compared as lists. A query that fails adds no
// rows.
QStringList StoreRows(const std::filesystem::path& dataFolder) {
    QStringList rows;
    {
        // The handle and the queries live in this block so that they are gone before
        // removeDatabase, which frees the name "look" for the next call.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "look");
        db.setDatabaseName(QString::fromStdString((dataFolder / "class.sqlite").string()));
        db.open();
        for (const char* table : {"classes", "tests", "attempts", "answers", "results"}) {
            QSqlQuery query(db);
            query.exec(QStringLiteral("SELECT * FROM %1").arg(table));
            while (query.next()) {
                QString row = table;
                for (int i = 0; i < query.record().count(); ++i)
                    row += "|" + query.value(i).toString();
                rows << row;
            }
        }
    }
    QSqlDatabase::removeDatabase("look");
    return rows;
}
