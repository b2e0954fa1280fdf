#pragma once

#include "protocol/SharedFileLock.h"
#include "school/SchoolAddress.h"
#include "server/ClassService.h"
#include "server/HttpsFront.h"
#include "server/SchoolCopy.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QString>
#include <QStringList>

class ProtocolWriter;
class ServiceAnnouncer;
class StoreWorker;

struct ServerSettings {
    // Where the store (class.sqlite) and the outbox are kept.
    std::filesystem::path DataFolder;
    std::string Host; // every address when empty
    std::uint16_t Port = 7443;
    bool Announce = true;
    HttpsFront::Recorder Recorder;
    std::chrono::milliseconds Grace{std::chrono::seconds(30)};
    LockWaiting Waiting;
    // The school database that gets a copy of everything the store holds.
    std::optional<SchoolAddress> School;
};

// A class's server as a whole: the store, the service of requests over
// HTTPS, the time limits, the entries into the test files, the DNS-SD record.
class ClassServer {
public:
    // Opens the store; throws ServerError.
    explicit ClassServer(ServerSettings settings);
    // Stops taking requests; a class not ended stays open for the next start.
    ~ClassServer();
    ClassServer(const ClassServer&) = delete;
    ClassServer& operator=(const ClassServer&) = delete;

    // The tests of a class that a stop interrupted; empty when none is open.
    std::vector<std::filesystem::path> OpenClassTests();

    // Starts serving `tests` to pupils of the school's class `schoolClass`. A
    // class left open with the same tests goes on, with its code and its
    // attempts; another one left open is ended first, its attempts graded.
    // Throws ServerError.
    void Start(const std::vector<std::filesystem::path>& tests, const QString& schoolClass = {});
    bool Running() const { return front_ != nullptr; }
    // Whether Start went on with a class left open.
    bool Continued() const { return continued_; }

    QString Code() const;
    std::uint16_t Port() const;
    // The computer's addresses the pupils can type, "192.168.1.10:7443".
    QStringList Addresses() const;
    std::vector<PupilRow> Pupils();
    const std::vector<ServedTest>& Tests() const;
    // Lets the pupil of the attempt go on with it on another computer (or no
    // longer); false when the attempt is not open.
    bool AllowMove(const std::string& attemptId, bool allowed);

    // Ends a class a stop left open, its open attempts graded.
    void EndOpenClass();
    // Ends the class now: every attempt still open is closed and graded, the
    // server takes no more requests, and the results go into the test files.
    void EndClass();
    // Enters every waiting result into its file now; returns how many still wait.
    std::size_t WriteWaiting();
    // Where the copy in the school database stands; nothing without one.
    std::optional<SchoolCopyState> School() const;
    const std::optional<SchoolAddress>& SchoolDatabase() const { return settings_.School; }

private:
    ClassSetup ResumedSetup(const StoredClass& open, const std::vector<StoredTest>& tests);
    ClassSetup NewClass(const std::vector<std::filesystem::path>& paths, const QString& schoolClass,
                        ServerIdentity& identity);
    void StopServing();
    void Tick(std::stop_token stop);

    ServerSettings settings_;
    std::unique_ptr<StoreWorker> store_;
    std::unique_ptr<ProtocolWriter> writer_;
    std::unique_ptr<SchoolCopy> school_;
    std::unique_ptr<ClassService> service_;
    std::unique_ptr<HttpsFront> front_;
    std::unique_ptr<ServiceAnnouncer> announcer_;
    std::jthread ticker_;
    std::mutex tickMutex_;
    std::condition_variable_any tick_;
    bool continued_ = false;
};

// The data folder of the server: the user's, unless the command line names one.
std::filesystem::path DefaultDataFolder();
