// A class's server started and stopped by a test, and requests of any shape.

#include "tests/server/ServerFixture.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTcpServer>

namespace {

std::uint16_t FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

RunningClass::RunningClass(const std::vector<std::filesystem::path>& tests,
                           HttpsFront::Recorder recorder, std::chrono::milliseconds grace)
    : tests_(tests), recorder_(std::move(recorder)), grace_(grace), port_(FreePort()) {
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
    server_ = std::make_unique<ClassServer>(settings);
    server_->Start(tests_);
}

void RunningClass::Restart() {
    server_.reset();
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
    connection->RetryInterval = std::chrono::milliseconds(100);
    return connection;
}

RawReply RawPost(const QString& address, const QString& path, const QByteArray& authorization,
                 const QByteArray& body) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QStringLiteral("https://%1%2").arg(address, path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!authorization.isEmpty())
        request.setRawHeader("Authorization", authorization);
    QNetworkReply* reply = network.post(request, body);
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [reply](const QList<QSslError>& errors) { reply->ignoreSslErrors(errors); });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    RawReply raw{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                 reply->readAll()};
    reply->deleteLater();
    return raw;
}
