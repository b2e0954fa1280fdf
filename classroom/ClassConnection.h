#pragma once

#include "classroom/ClassCode.h"
#include "classroom/ClassMessages.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Why a request to the class's server did not get through.
struct ClassProblem {
    enum Kind {
        Unreachable,  // no answer from the server; the request may be tried again
        Refused,      // the server said no: Status, Error and Message say why
        NotTheServer, // the server's certificate is not the one the class code names
        BadReply,     // an answer that cannot be read
    };
    Kind What = Unreachable;
    int Status = 0;  // HTTP status of a refusal
    QString Error;   // the server's word for programs, "unknown-token"
    QString Message; // for the pupil, in Russian
};

template <class T>
struct ClassOutcome {
    std::optional<T> Value;
    ClassProblem Problem; // when there is no Value

    explicit operator bool() const { return Value.has_value(); }
};

// A pupil's client's connection to a class's server: HTTPS through Qt
// Network. The server is known by the pin its class code carries, not by any
// certificate authority: a reply from a server with another certificate is
// never read. Every call returns at once; `done` is called later, on the
// thread of the connection, exactly once.
class ClassConnection : public QObject {
    Q_OBJECT

public:
    explicit ClassConnection(QObject* parent = nullptr);
    ~ClassConnection() override;

    // "host", "host:port" or "[v6 address]:port" (ClassApi::DefaultPort when
    // left out) and the class code as typed. On false, `why` says in Russian
    // which of them cannot be read.
    bool SetServer(const QString& address, const QString& classCode, QString* why = nullptr);
    QString Address() const;
    // The code as the teacher reads it out.
    QString Code() const;

    // The attempt to go on with: set by Join, or from what the client kept.
    void SetAttempt(const QString& attempt, const QString& token);
    QString Attempt() const { return attempt_; }
    QString Token() const { return token_; }

    using TestsDone = std::function<void(const ClassOutcome<std::vector<ClassTest>>&)>;
    using JoinDone = std::function<void(const ClassOutcome<JoinedAttempt>&)>;
    using AnswerDone = std::function<void(const ClassOutcome<AnswerStored>&)>;
    using FinishDone = std::function<void(const ClassOutcome<ClassResult>&)>;
    using StatusDone = std::function<void(const ClassOutcome<AttemptStatus>&)>;

    void ListTests(TestsDone done);
    // Joins the class with its test `test`; the attempt joined becomes this
    // connection's. The join is queued and tried again as answers are: the
    // attempt's id and token are chosen here, so a join sent twice is one.
    void Join(std::int32_t test, const std::string& user, const QString& computer, JoinDone done);
    // Joins again the attempt set with SetAttempt: the server gives it back
    // as it holds it.
    void JoinAgain(std::int32_t test, const std::string& user, const QString& computer,
                   JoinDone done);

    // Answers and the finish go out one after the other in the order given.
    // While the server cannot be reached, the first of them is tried again
    // every RetryInterval, so none is lost or overtaken while the program
    // runs; `done` comes when the server has stored it or refused it.
    void SendAnswer(std::uint16_t index, const AnswerData& answer, AnswerDone done = {});
    void Finish(FinishDone done);
    // Answers and a finish not through yet.
    std::size_t Waiting() const { return queue_.size(); }

    // Where the attempt stands on the server; `current` is the question the
    // screen shows, for the teacher's table. Not tried again.
    void QueryStatus(std::optional<std::uint16_t> current, StatusDone done);

    // Whether the last request reached the server.
    bool Reachable() const { return reachable_; }

    std::chrono::milliseconds RetryInterval{2000};
    // A request that moves no byte for this long counts as unreachable.
    std::chrono::milliseconds TransferTimeout{15000};

signals:
    void ReachableChanged(bool reachable);

private:
    struct Reply {
        int Status = 0; // 0: no HTTP answer
        QByteArray Body;
        bool WrongServer = false;
    };
    using ReplyDone = std::function<void(const Reply&)>;
    struct Queued {
        const char* Path;
        QByteArray Body;
        ReplyDone Done;
    };

    void Post(const char* path, const QByteArray& body, bool withToken, ReplyDone done);
    void SendFirstQueued();
    void Enqueue(const char* path, QByteArray body, ReplyDone done);
    void SetReachable(bool reachable);

    template <class T, class Read>
    static ClassOutcome<T> Outcome(const Reply& reply, Read read);

    QNetworkAccessManager* network_;
    QTimer* retry_;
    QUrl base_;
    std::optional<ClassCode> code_;
    QString attempt_;
    QString token_;
    std::deque<Queued> queue_;
    bool sending_ = false;
    bool reachable_ = true;
};
