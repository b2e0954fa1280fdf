#pragma once

#include "classroom/ClassCode.h"
#include "classroom/QuestionPaper.h"
#include "common/Random.h"
#include "common/TestModel.h"
#include "server/ClassStore.h"
#include "server/CodeGuard.h"
#include "server/StoreWorker.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

// A test the class takes.
struct ServedTest {
    std::int64_t Id = 0;
    QString Name;
    std::filesystem::path Path;
    // As its file held it when the class began, less the protocol: the file
    // still holds it when their questions and options are the same.
    CTest AsServed;
    // Asking no more questions than it has: for plans and grading.
    CTest Fitted;
    std::shared_ptr<const PaperMaker> Paper;
};

// Makes a served test of the bytes the store keeps; throws StoreError when
// they hold no test.
ServedTest ServedTestOf(const StoredTest& stored);

struct ClassSetup {
    std::int64_t ClassId = 0;
    ClassCode Code;
    std::vector<ServedTest> Tests;
};

// One request as the HTTP server got it.
struct ServiceRequest {
    std::string Path;
    std::string Authorization;
    QByteArray Body;
    std::string Peer; // the sender's address
};

struct ServiceReply {
    int Status = 200;
    QByteArray Body; // JSON
};

// A pupil as the teacher's table shows them.
enum class PupilState { Working, Finished, NoConnection, Interrupted };

struct PupilRow {
    std::string AttemptId;
    std::string User;
    QString Computer;
    QString Test;
    std::optional<std::uint16_t> Current; // the place the screen shows, when told
    std::uint16_t Questions = 0;
    std::uint16_t Answered = 0;
    std::optional<std::int64_t> SecondsLeft;
    PupilState State = PupilState::Working;
    // The teacher let the pupil go on with the attempt on another computer.
    bool MoveAllowed = false;
    std::optional<StoredResult> Result;
};

// What the class's server does with each request, whatever carried it: every
// request checked, every change stored and committed before the reply.
// Handle may be called from many threads at once.
class ClassService {
public:
    ClassService(StoreWorker& store, ClassSetup setup);

    ServiceReply Handle(const ServiceRequest& request);

    // Closes the attempts whose time ran out, graded with the answers received.
    void CloseOverdue();
    // Closes every attempt still open, graded: the teacher ends the class.
    void EndEveryAttempt();
    // Lets the next join by the attempt's pupil on its test take it over from
    // another computer (or no longer); false when the attempt is not open.
    bool AllowMove(const std::string& attemptId, bool allowed);
    std::vector<PupilRow> Pupils();

    const ClassSetup& Setup() const { return setup_; }

    // Called after results were committed, to enter them into the test files.
    std::function<void()> ResultsAdded;
    // Milliseconds since 1970; the wall clock unless a test sets its own.
    std::function<std::int64_t()> Now;
    // How long past its limit an attempt is still taken, for answers on their way.
    std::chrono::milliseconds Grace{std::chrono::seconds(30)};
    // A working pupil not heard of for this long has no connection.
    std::chrono::milliseconds SilentAfter{std::chrono::seconds(15)};

private:
    struct Heard {
        std::int64_t At = 0;
        std::optional<std::uint16_t> Current;
    };

    QByteArray Tests(const ServiceRequest& request);
    QByteArray Join(const ServiceRequest& request);
    QByteArray Answer(const ServiceRequest& request);
    QByteArray Finish(const ServiceRequest& request);
    QByteArray Status(const ServiceRequest& request);

    void CheckCode(const QString& code, const std::string& peer);
    const ServedTest& TestOf(std::int64_t id) const;
    StoredAttempt AttemptOf(ClassStore& store, const ServiceRequest& request);
    // Grades the attempt with the answers the store holds and ends it.
    StoredResult Close(ClassStore& store, const StoredAttempt& attempt, StoredState state);
    void NoteHeard(const std::string& attempt, std::optional<std::uint16_t> current);
    void CloseAll(bool onlyOverdue);

    StoreWorker& store_;
    ClassSetup setup_;
    CodeGuard guard_;
    std::mutex randomMutex_;
    Random random_;
    std::mutex heardMutex_;
    std::map<std::string, Heard> heard_;
};
