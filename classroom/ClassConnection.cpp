// The pupil's side of a class: requests over HTTPS to a server pinned by the class code.

#include "classroom/ClassConnection.h"

#include "classroom/ClassApi.h"
#include "protocol/AttemptRecord.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QTimer>

namespace {

const char* const WrongServerProperty = "classWrongServer";

QString RandomHex(qsizetype bytes) {
    QByteArray random(bytes, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(random.data()),
                                          bytes / qsizetype(sizeof(quint32)));
    return QString::fromLatin1(random.toHex());
}

bool PinMatches(const QSslCertificate& certificate, std::uint64_t pin) {
    if (certificate.isNull())
        return false;
    const QByteArray digest = certificate.digest(QCryptographicHash::Sha256);
    return CertificatePin(std::span(reinterpret_cast<const std::uint8_t*>(digest.constData()),
                                    std::size_t(digest.size()))) == pin;
}

// Errors of the connection and of HTTP itself, as opposed to a status the
// server sent.
bool CutOff(QNetworkReply::NetworkError error) {
    const int code = int(error);
    return (code > 0 && code < 200) || (code >= 300 && code < 400);
}

ClassProblem ProblemOf(int status, const QByteArray& body, bool wrongServer) {
    ClassProblem problem;
    if (wrongServer) {
        problem.What = ClassProblem::NotTheServer;
        problem.Message = QStringLiteral("Сервер по этому адресу не тот, что назван кодом класса. "
                                         "Проверьте адрес и код класса.");
        return problem;
    }
    if (status == 0 || status == 503) {
        problem.What = ClassProblem::Unreachable;
        problem.Status = status;
        problem.Message = QStringLiteral("Нет связи с сервером тестирования.");
        return problem;
    }
    problem.Status = status;
    try {
        const ErrorReply error = ErrorFromJson(WireObject::Parse(body));
        problem.What = ClassProblem::Refused;
        problem.Error = error.Error;
        problem.Message = error.Message;
    } catch (const WireFormatError&) {
        problem.What = ClassProblem::BadReply;
        problem.Message =
            QStringLiteral("Ответ сервера тестирования прочитать не удалось (код %1).").arg(status);
    }
    return problem;
}

} // namespace

template <class T, class Read>
ClassOutcome<T> ClassConnection::Outcome(const Reply& reply, Read read) {
    ClassOutcome<T> outcome;
    if (reply.Status != 200 || reply.WrongServer) {
        outcome.Problem = ProblemOf(reply.Status, reply.Body, reply.WrongServer);
        return outcome;
    }
    try {
        outcome.Value = read(WireObject::Parse(reply.Body));
    } catch (const WireFormatError&) {
        outcome.Problem.What = ClassProblem::BadReply;
        outcome.Problem.Status = reply.Status;
        outcome.Problem.Message =
            QStringLiteral("Ответ сервера тестирования прочитать не удалось.");
    }
    return outcome;
}

ClassConnection::ClassConnection(QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)), retry_(new QTimer(this)) {
    retry_->setSingleShot(true);
    connect(retry_, &QTimer::timeout, this, &ClassConnection::SendFirstQueued);
}

ClassConnection::~ClassConnection() = default;

bool ClassConnection::SetServer(const QString& address, const QString& classCode, QString* why) {
    const QString typed = address.trimmed();
    QUrl url(QStringLiteral("https://") + typed);
    if (typed.isEmpty() || !url.isValid() || url.host().isEmpty() || !url.path().isEmpty() ||
        !url.userInfo().isEmpty()) {
        if (why)
            *why = QStringLiteral("Адрес сервера указан неверно. Пример адреса: 192.168.1.10:%1")
                       .arg(ClassApi::DefaultPort);
        return false;
    }
    const std::optional<ClassCode> code = ParseClassCode(classCode.toStdString());
    if (!code) {
        if (why)
            *why = QStringLiteral("Код класса указан неверно: он состоит из 16 букв и цифр, "
                                  "например 7K3M-QX9D-4TPA-H3ZB.");
        return false;
    }
    if (url.port() < 0)
        url.setPort(ClassApi::DefaultPort);
    base_ = url;
    code_ = code;
    return true;
}

QString ClassConnection::Address() const {
    return base_.authority();
}

QString ClassConnection::Code() const {
    return code_ ? QString::fromStdString(FormatClassCode(*code_)) : QString();
}

void ClassConnection::SetAttempt(const QString& attempt, const QString& token) {
    attempt_ = attempt;
    token_ = token;
}

void ClassConnection::ListTests(TestsDone done) {
    Post(ClassApi::TestsPath, TestsRequestJson({Code()}), false,
         [done = std::move(done)](const Reply& reply) {
             done(Outcome<std::vector<ClassTest>>(reply, TestsFromJson));
         });
}

void ClassConnection::Join(std::int32_t test, const std::string& user, const QString& computer,
                           JoinDone done) {
    SetAttempt(QString::fromStdString(NewAttemptId()), RandomHex(32));
    JoinAgain(test, user, computer, std::move(done));
}

void ClassConnection::JoinAgain(std::int32_t test, const std::string& user, const QString& computer,
                                JoinDone done) {
    Enqueue(ClassApi::JoinPath, JoinRequestJson({Code(), test, user, computer, attempt_, token_}),
            [done = std::move(done)](const Reply& reply) {
                done(Outcome<JoinedAttempt>(reply, JoinedFromJson));
            });
}

void ClassConnection::SendAnswer(std::uint16_t index, const AnswerData& answer, AnswerDone done) {
    Enqueue(ClassApi::AnswerPath, AnswerRequestJson({index, answer}),
            [done = std::move(done)](const Reply& reply) {
                if (done)
                    done(Outcome<AnswerStored>(reply, AnswerStoredFromJson));
            });
}

void ClassConnection::Finish(FinishDone done) {
    Enqueue(ClassApi::FinishPath, "{}", [done = std::move(done)](const Reply& reply) {
        done(Outcome<ClassResult>(reply, ResultFromJson));
    });
}

void ClassConnection::QueryStatus(std::optional<std::uint16_t> current, StatusDone done) {
    Post(ClassApi::StatusPath, StatusRequestJson({current}), true,
         [done = std::move(done)](const Reply& reply) {
             done(Outcome<AttemptStatus>(reply, StatusFromJson));
         });
}

void ClassConnection::Enqueue(const char* path, QByteArray body, ReplyDone done) {
    queue_.push_back({path, std::move(body), std::move(done)});
    if (!sending_ && !retry_->isActive())
        SendFirstQueued();
}

// The first queued request goes out; when it is through, the next one does.
void ClassConnection::SendFirstQueued() {
    if (queue_.empty() || sending_)
        return;
    sending_ = true;
    const Queued& first = queue_.front();
    Post(first.Path, first.Body, true, [this](const Reply& reply) {
        sending_ = false;
        if (!reply.WrongServer && (reply.Status == 0 || reply.Status == 503)) {
            retry_->start(RetryInterval);
            return;
        }
        const ReplyDone done = std::move(queue_.front().Done);
        queue_.pop_front();
        done(reply);
        SendFirstQueued();
    });
}

void ClassConnection::Post(const char* path, const QByteArray& body, bool withToken,
                           ReplyDone done) {
    QUrl url = base_;
    url.setPath(QString::fromLatin1(path));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setTransferTimeout(int(TransferTimeout.count()));
    if (withToken)
        request.setRawHeader("Authorization", "Bearer " + token_.toLatin1());
    // No authority vouches for a teacher's computer: only the pin does.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates({});
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    request.setSslConfiguration(tls);

    QNetworkReply* reply = network_->post(request, body);
    const std::uint64_t pin = code_ ? code_->Pin : 0;
    connect(reply, &QNetworkReply::sslErrors, reply, [reply, pin](const QList<QSslError>& errors) {
        if (PinMatches(reply->sslConfiguration().peerCertificate(), pin))
            reply->ignoreSslErrors(errors);
        else
            reply->setProperty(WrongServerProperty, true);
    });
    // Checked again once the handshake is done, before a byte of the request
    // goes out, whatever the certificate errors were.
    connect(reply, &QNetworkReply::encrypted, reply, [reply, pin] {
        if (!PinMatches(reply->sslConfiguration().peerCertificate(), pin)) {
            reply->setProperty(WrongServerProperty, true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, done = std::move(done)] {
        reply->deleteLater();
        Reply result;
        result.WrongServer = reply->property(WrongServerProperty).toBool();
        // A reply cut off on its way (the connection lost after the status
        // line) counts as none.
        if (!result.WrongServer && !CutOff(reply->error())) {
            result.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            result.Body = reply->readAll();
        }
        SetReachable(result.WrongServer || (result.Status != 0 && result.Status != 503));
        done(result);
    });
}

void ClassConnection::SetReachable(bool reachable) {
    if (reachable_ == reachable)
        return;
    reachable_ = reachable;
    emit ReachableChanged(reachable);
}
