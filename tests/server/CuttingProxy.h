#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QHostAddress>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A TCP forwarder between pupils' clients and a class's server, for tests
// that cut connections: it moves bytes both ways and reads none of them, so
// TLS and HTTP go through untouched. It runs on the thread's event loop.
class CuttingProxy {
public:
    // Listens on 127.0.0.1 at a free port and forwards to `port` there.
    explicit CuttingProxy(std::uint16_t port);
    ~CuttingProxy();
    CuttingProxy(const CuttingProxy&) = delete;
    CuttingProxy& operator=(const CuttingProxy&) = delete;

    QString Address() const;

    // Drops every connection under way, both ends at once, mid-request or
    // mid-reply as it falls.
    void CutAll();
    // Drops every connection once `bytes` more have gone through.
    void CutAfter(std::int64_t bytes);
    // While shut, a connection is dropped as soon as it comes.
    void SetOpen(bool open);

    int Cuts() const { return cuts_; }
    std::int64_t Forwarded() const { return forwarded_; }

private:
    struct Link {
        QTcpSocket* Client;
        QTcpSocket* Server;
    };

    void Accept();
    void Forward(QTcpSocket* from, QTcpSocket* to);
    void Close(const std::shared_ptr<Link>& link);

    std::uint16_t target_;
    QTcpServer listener_;
    std::vector<std::shared_ptr<Link>> links_;
    bool open_ = true;
    int cuts_ = 0;
    std::int64_t forwarded_ = 0;
    std::int64_t cutAt_ = -1;
};
