#pragma once

#include "school/SchoolAddress.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include <QString>

class PostgresClassStore;
class SqliteClassStore;

// Where the school database stands, for the teacher's window and the tests.
struct SchoolCopyState {
    bool Reachable = false;
    // Everything the server's store held at the last pass is in the school database.
    bool UpToDate = false;
    std::uint64_t RowsSent = 0;
    QString Problem; // why the last pass failed; empty when it did not
};

// Gives the school database everything the server's own store holds, on a thread of its own:
// the class works on its own store, so it goes on while the database is unreachable, and
// what it did goes over once the database is back. A row goes over once: the school database
// keeps each by its id, and the server's store marks it sent only after the school database
// committed it.
class SchoolCopy {
public:
    // `store` is the server's SQLite file, which this opens for itself.
    SchoolCopy(std::filesystem::path store, SchoolAddress address, QString serverName);
    // Finishes the pass under way, then tries one more if anything waits.
    ~SchoolCopy();
    SchoolCopy(const SchoolCopy&) = delete;
    SchoolCopy& operator=(const SchoolCopy&) = delete;

    // Asks for a pass now; one runs every second anyway.
    void Wake();
    SchoolCopyState State() const;

    static constexpr std::chrono::seconds PassEvery{1};
    // After a failure: the database is not asked more often than this.
    static constexpr std::chrono::seconds RetryEvery{3};

private:
    void Loop();
    // One pass; false when it failed. `more`: a batch did not take everything.
    bool Pass(bool& more);

    std::filesystem::path storeFile_;
    SchoolAddress address_;
    QString serverName_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool woken_ = false;
    bool stopping_ = false;
    SchoolCopyState state_;
    // Used on the thread alone.
    std::unique_ptr<SqliteClassStore> local_;
    std::unique_ptr<PostgresClassStore> school_;
    std::thread thread_;
};
