// Bytes forwarded between a client and a server, and the connections cut at will.

#include "tests/server/CuttingProxy.h"

#include <algorithm>

#include <QTcpSocket>

// Pairs each accepted client with a new socket to the target port and copies bytes both ways,
// driven by socket signals. Accept wires a pair, Forward moves and counts its bytes, and Close or
// CutAll takes it out of links_. The count is shared by all links and both directions, so any of
// them can reach the point set by CutAfter, and all are then dropped.
CuttingProxy::CuttingProxy(std::uint16_t port) : target_(port) {
    listener_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&listener_, &QTcpServer::newConnection, &listener_, [this] { Accept(); });
}

// The sockets' handlers hold `this`, so they must be unhooked before the members go.
CuttingProxy::~CuttingProxy() {
    CutAll();
}

QString CuttingProxy::Address() const {
    return QStringLiteral("127.0.0.1:%1").arg(listener_.serverPort());
}

void CuttingProxy::SetOpen(bool open) {
    open_ = open;
}

void CuttingProxy::CutAfter(std::int64_t bytes) {
    // The limit is a position in the total count, not a countdown: after 1000 bytes, CutAfter(200)
    // sets 1200.
    cutAt_ = forwarded_ + bytes;
}

void CuttingProxy::Accept() {
    while (QTcpSocket* client = listener_.nextPendingConnection()) {
        // Connections refused here never become links and do not add to cuts_.
        if (!open_) {
            client->abort();
            client->deleteLater();
            continue;
        }
        auto link = std::make_shared<Link>(Link{client, new QTcpSocket(&listener_)});
        links_.push_back(link);
        QTcpSocket* server = link->Server;
        // The client's first bytes wait until the server is reached.
        QObject::connect(server, &QTcpSocket::connected, server,
                         [this, client, server] { Forward(client, server); });
        QObject::connect(client, &QTcpSocket::readyRead, server, [this, client, server] {
            if (server->state() == QAbstractSocket::ConnectedState)
                Forward(client, server);
        });
        QObject::connect(server, &QTcpSocket::readyRead, client,
                         [this, client, server] { Forward(server, client); });
        for (QTcpSocket* end : {client, server}) {
            // A failed connection reports only an error, while a broken one may raise both
            // signals; Close ignores the second.
            QObject::connect(end, &QTcpSocket::disconnected, end, [this, link] { Close(link); });
            QObject::connect(end, &QTcpSocket::errorOccurred, end, [this, link] { Close(link); });
        }
        server->connectToHost(QHostAddress::LocalHost, target_);
    }
}

void CuttingProxy::Forward(QTcpSocket* from, QTcpSocket* to) {
    QByteArray bytes = from->readAll();
    // With 1000 bytes forwarded and the limit at 1200, a chunk of 300 is trimmed to 200. The limit
    // then returns to -1, so it cuts once.
    const bool cut = cutAt_ >= 0 && forwarded_ + bytes.size() >= cutAt_;
    if (cut) {
        bytes.truncate(qsizetype(cutAt_ - forwarded_));
        cutAt_ = -1;
    }
    forwarded_ += bytes.size();
    to->write(bytes);
    if (cut) {
        // abort() discards unsent bytes, so the last ones are pushed out first.
        to->flush();
        CutAll();
    }
}

// One end closed: the other gets what is left, then closes as well.
void CuttingProxy::Close(const std::shared_ptr<Link>& link) {
    const auto found = std::find(links_.begin(), links_.end(), link);
    if (found == links_.end())
        return;
    links_.erase(found);
    const bool reached = link->Server->state() == QAbstractSocket::ConnectedState;
    if (reached && link->Client->bytesAvailable() > 0)
        link->Server->write(link->Client->readAll());
    if (link->Client->state() == QAbstractSocket::ConnectedState &&
        link->Server->bytesAvailable() > 0)
        link->Client->write(link->Server->readAll());
    for (QTcpSocket* end : {link->Client, link->Server}) {
        // Unhooked first, so that closing the ends does not call back into Close or Forward.
        end->disconnect();
        if (end->state() == QAbstractSocket::UnconnectedState) {
            // A socket already unconnected will not emit disconnected again, so it is deleted now;
            // the other is deleted after its pending bytes are written.
            end->deleteLater();
        } else {
            QObject::connect(end, &QTcpSocket::disconnected, end, &QObject::deleteLater);
            end->disconnectFromHost();
        }
    }
}

void CuttingProxy::CutAll() {
    const std::vector<std::shared_ptr<Link>> links = std::move(links_);
    links_.clear();
    for (const std::shared_ptr<Link>& link : links) {
        ++cuts_;
        for (QTcpSocket* end : {link->Client, link->Server}) {
            // abort() emits disconnected, which would otherwise lead into Close. Deletion is
            // deferred because Forward may have called this from a signal of one of these sockets.
            end->disconnect();
            end->abort();
            end->deleteLater();
        }
    }
}
