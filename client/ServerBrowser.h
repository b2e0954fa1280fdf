#pragma once

#include <functional>

#include <QObject>
#include <QString>

struct AvahiThreadedPoll;
struct AvahiClient;
struct AvahiServiceBrowser;

// The class servers of the local network, found by DNS-SD through the Avahi
// daemon where one runs; where none does, nothing is found and nothing waits.
// Found and Lost are called on the thread that made the browser.
class ServerBrowser : public QObject {
public:
    explicit ServerBrowser(QObject* parent = nullptr);
    ~ServerBrowser() override;
    ServerBrowser(const ServerBrowser&) = delete;
    ServerBrowser& operator=(const ServerBrowser&) = delete;

    // A server's name, "Сервер тестирования на HOST", and "192.168.1.10:7443".
    std::function<void(const QString& name, const QString& address)> Found;
    std::function<void(const QString& name)> Lost;

private:
    static void ClientChanged(AvahiClient* client, int state, void* self);
    // On the poll's thread: handed on to the browser's thread.
    void Post(std::function<void()> call);

    // What a resolver calls with a server it found, on the poll's thread.
    std::function<void(const char* name, const QString& address)> found_;
    AvahiThreadedPoll* poll_ = nullptr;
    AvahiClient* client_ = nullptr;
    AvahiServiceBrowser* browser_ = nullptr;
};
