#pragma once

#include "server/ServerIdentity.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

class ClassService;
namespace httplib {
class SSLServer;
}

// A reason in Russian for the teacher.
class ServerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The class's HTTPS side, on cpp-httplib with OpenSSL: it takes the requests
// of ClassApi, bounded in size and time, and hands each to the service.
class HttpsFront {
public:
    // What a test sees of every reply the server sends: its status, its
    // headers as sent and its body.
    using Recorder =
        std::function<void(int status, const std::string& headers, const std::string& body)>;

    HttpsFront(ClassService& service, const ServerIdentity& identity, Recorder recorder = {});
    ~HttpsFront();
    HttpsFront(const HttpsFront&) = delete;
    HttpsFront& operator=(const HttpsFront&) = delete;

    // Listens at `host` (every address when empty) and `port` (any free one
    // when 0) on a thread of its own; throws ServerError.
    void Listen(const std::string& host, std::uint16_t port);
    std::uint16_t Port() const { return port_; }
    // Stops taking requests; those under way are answered first.
    void Stop();

    // Connections served at once: a pupil's client keeps one.
    static constexpr std::size_t Threads = 256;

private:
    ClassService& service_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    std::uint16_t port_ = 0;
};
