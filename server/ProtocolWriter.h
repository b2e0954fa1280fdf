#pragma once

#include "common/TestModel.h"
#include "protocol/SharedFileLock.h"
#include "server/ClassStore.h"
#include "server/StoreWorker.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QString>

// Enters the results of finished attempts into the protocols of their test
// files, on a thread of its own: the results waiting for one file go in with
// one rewrite of it, under the lock the clients take. An entry goes in once:
// the store says which went in, and for a rewrite a crash cut short, the
// file's count of equal entries says it (as a client's finish does). An
// entry the file cannot take is kept in the server's outbox.
class ProtocolWriter {
public:
    ProtocolWriter(StoreWorker& store, std::filesystem::path outbox, LockWaiting waiting = {});
    // Finishes the pass under way.
    ~ProtocolWriter();
    ProtocolWriter(const ProtocolWriter&) = delete;
    ProtocolWriter& operator=(const ProtocolWriter&) = delete;

    // Asks for a pass soon; one runs every few seconds anyway, for files that
    // were busy or could not be written.
    void Wake();
    // One pass now, on the caller's thread: every waiting result that its
    // file takes goes in. Returns how many still wait.
    std::size_t Pass();

    static constexpr std::chrono::seconds RetryEvery{5};

private:
    struct Waiting {
        std::string AttemptId;
        PlpRec Entry;
        std::optional<std::uint16_t> SameBefore;
    };
    struct TestFile {
        std::filesystem::path Path;
        QString Name;
        CTest Test; // as served, then as last written
    };

    void Loop();
    TestFile& FileOf(std::int64_t testId);
    void Enter(TestFile& file, std::vector<Waiting>& waiting);
    void KeepAside(const TestFile& file, const std::vector<Waiting>& waiting, const QString& why);

    StoreWorker& store_;
    std::filesystem::path outbox_;
    LockWaiting waiting_;
    std::mutex passMutex_;
    std::map<std::int64_t, TestFile> files_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool woken_ = false;
    bool stopping_ = false;
    std::thread thread_;
};
