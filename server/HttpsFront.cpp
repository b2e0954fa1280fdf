// The class's requests over HTTPS, through cpp-httplib.

#include "server/HttpsFront.h"

#include "classroom/ClassApi.h"
#include "classroom/ClassMessages.h"
#include "server/ClassService.h"
#include "server/OpenSslOwned.h"

#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

namespace {

Owned<BIO, BIO_free_all> MemoryOf(const QByteArray& pem) {
    return Owned<BIO, BIO_free_all>(BIO_new_mem_buf(pem.constData(), int(pem.size())));
}

// With its charset named, the library sends it as it is, never compressed:
// compressing a paper of pictures costs the server much and saves the
// network little, and what is sent is what a test can read.
constexpr char JsonType[] = "application/json; charset=utf-8";

std::string JsonError(const char* error, const QString& message) {
    return ErrorJson({QString::fromLatin1(error), message}).toStdString();
}

// The body of a reply the library made itself, in the form of the service's.
std::string LibraryRefusal(int status) {
    switch (status) {
    case 413:
        return JsonError("too-large", QStringLiteral("Запрос слишком велик."));
    case 404:
        return JsonError("no-such-request", QStringLiteral("Такого запроса сервер не знает."));
    default:
        return JsonError("bad-request", QStringLiteral("Сервер не понял запрос."));
    }
}

std::string HeadersOf(const httplib::Response& response) {
    std::string headers;
    for (const auto& [name, value] : response.headers)
        headers += name + ": " + value + "\r\n";
    return headers;
}

} // namespace

HttpsFront::HttpsFront(ClassService& service, const ServerIdentity& identity, Recorder recorder)
    : service_(service) {
    const auto certificateBio = MemoryOf(identity.CertificatePem);
    const auto keyBio = MemoryOf(identity.KeyPem);
    Owned<X509, X509_free> certificate(
        PEM_read_bio_X509(certificateBio.get(), nullptr, nullptr, nullptr));
    Owned<EVP_PKEY, EVP_PKEY_free> key(
        PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
    if (!certificate || !key)
        throw ServerError("Сертификат сервера не удалось прочитать.");
    server_ = std::make_unique<httplib::SSLServer>(certificate.get(), key.get());
    if (!server_->is_valid())
        throw ServerError("Сертификат сервера не подходит для TLS.");
    SSL_CTX_set_min_proto_version(server_->ssl_context(), TLS1_2_VERSION);

    server_->new_task_queue = [] { return new httplib::ThreadPool(Threads); };
    server_->set_payload_max_length(ClassApi::MaxRequestBody);
    server_->set_read_timeout(10, 0);
    server_->set_write_timeout(30, 0);
    server_->set_keep_alive_max_count(10000);
    server_->set_keep_alive_timeout(3);
    server_->set_tcp_nodelay(true);

    auto handle = [this](const httplib::Request& request, httplib::Response& response) {
        const ServiceReply reply = service_.Handle(
            {request.path, request.get_header_value("Authorization"),
             QByteArray(request.body.data(), qsizetype(request.body.size())), request.remote_addr});
        response.status = reply.Status;
        response.set_content(reply.Body.toStdString(), JsonType);
    };
    for (const char* path : {ClassApi::TestsPath, ClassApi::JoinPath, ClassApi::AnswerPath,
                             ClassApi::FinishPath, ClassApi::StatusPath})
        server_->Post(path, handle);
    server_->set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request&, httplib::Response& response) {
            if (!response.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            response.set_content(LibraryRefusal(response.status), JsonType);
            return httplib::Server::HandlerResponse::Handled;
        }));
    server_->set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
            response.status = 500;
            response.set_content(
                JsonError("server-fault", QStringLiteral("Сбой сервера при обработке запроса.")),
                JsonType);
        });
    if (recorder)
        server_->set_logger([recorder](const httplib::Request&, const httplib::Response& response) {
            recorder(response.status, HeadersOf(response), response.body);
        });
}

HttpsFront::~HttpsFront() {
    Stop();
}

void HttpsFront::Listen(const std::string& host, std::uint16_t port) {
    const std::string address = host.empty() ? std::string("0.0.0.0") : host;
    if (port == 0) {
        const int bound = server_->bind_to_any_port(address);
        if (bound <= 0)
            throw ServerError("Не удалось открыть порт для сервера.");
        port_ = std::uint16_t(bound);
    } else {
        if (!server_->bind_to_port(address, port))
            throw ServerError("Порт " + std::to_string(port) +
                              " занят другой программой или недоступен.");
        port_ = port;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
}

void HttpsFront::Stop() {
    if (!thread_.joinable())
        return;
    server_->stop();
    thread_.join();
}
