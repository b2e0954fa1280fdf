#pragma once

#include "classroom/ClassConnection.h"
#include "server/ClassServer.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QEventLoop>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

// A real class's server for a test: in a folder of its own that goes with
// the test, listening on 127.0.0.1 at a free port.
class RunningClass {
public:
    explicit RunningClass(const std::vector<std::filesystem::path>& tests,
                          HttpsFront::Recorder recorder = {},
                          std::chrono::milliseconds grace = std::chrono::seconds(30),
                          std::optional<SchoolAddress> school = {});

    ClassServer& Server() { return *server_; }
    QString Address() const;
    QString Code() const { return server_->Code(); }
    std::filesystem::path DataFolder() const;
    // Stops the server, leaving the class open, then starts a new
    // one on the same folder and port with the same tests.
    void Restart();
    // The same in two steps, the server down in between.
    void Stop();
    void Start();
    // A connection to this class.
    std::unique_ptr<ClassConnection> Connect() const;

private:
    void Make();

    QTemporaryDir data_;
    std::vector<std::filesystem::path> tests_;
    HttpsFront::Recorder recorder_;
    std::chrono::milliseconds grace_;
    std::optional<SchoolAddress> school_;
    std::uint16_t port_ = 0;
    std::unique_ptr<ClassServer> server_;
};

// Calls `call` with a `done` and waits for it, with the event loop running.
template <class T>
ClassOutcome<T>
Await(const std::function<void(std::function<void(const ClassOutcome<T>&)>)>& call) {
    std::optional<ClassOutcome<T>> outcome;
    QEventLoop loop;
    call([&](const ClassOutcome<T>& got) {
        outcome = got;
        loop.quit();
    });
    if (!outcome) {
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!outcome) {
        ClassOutcome<T> none;
        none.Problem.Message = QStringLiteral("no reply in a minute");
        return none;
    }
    return *outcome;
}

// A request as another program might send it: any path, header and body.
struct RawReply {
    int Status = 0;
    QByteArray Body;
};
RawReply RawPost(const QString& address, const QString& path, const QByteArray& authorization,
                 const QByteArray& body);

// The class's first test joined as `user` (UTF-8) at `computer`; throws when
// the server does not take the join.
JoinedAttempt Join(ClassConnection& connection, const char* user = "Иванов Иван, 9 «Б»",
                   const QString& computer = QStringLiteral("pc-07"));
ClassOutcome<AnswerStored> Answer(ClassConnection& connection, std::uint16_t index,
                                  const AnswerData& data);
ClassOutcome<ClassResult> Finish(ClassConnection& connection);
ClassOutcome<AttemptStatus> Status(ClassConnection& connection);

// The right answer of each question of MakeSampleTest, by the question's number.
AnswerData RightAnswer(std::uint16_t question);

// Every row of the store's tables, for telling that nothing changed.
QStringList StoreRows(const std::filesystem::path& dataFolder);
