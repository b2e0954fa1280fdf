// The server's store copied into the school database, whenever the database can take it.

#include "server/SchoolCopy.h"

#include "server/PostgresClassStore.h"
#include "server/SqliteClassStore.h"
#include "server/StoreChanges.h"

#include <memory>

SchoolCopy::SchoolCopy(std::filesystem::path store, SchoolAddress address, QString serverName)
    : storeFile_(std::move(store)), address_(std::move(address)),
      serverName_(std::move(serverName)), thread_([this] { Loop(); }) {}

SchoolCopy::~SchoolCopy() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SchoolCopy::Wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    wake_.notify_one();
}

SchoolCopyState SchoolCopy::State() const {
    std::lock_guard lock(mutex_);
    return state_;
}

// Both stores live on this thread: Qt SQL's connections stay with the thread that made them.
void SchoolCopy::Loop() {
    bool final = false;
    for (;;) {
        bool more = false;
        const bool failed = !Pass(more);
        if (final) {
            local_.reset();
            school_.reset();
            return;
        }
        std::unique_lock lock(mutex_);
        if (!more && !stopping_)
            wake_.wait_for(lock, failed ? std::chrono::seconds(RetryEvery) : PassEvery,
                           [&] { return stopping_ || (woken_ && !failed); });
        woken_ = false;
        if (stopping_) {
            // A database that failed a moment ago is not waited for again at the end.
            if (failed) {
                lock.unlock();
                local_.reset();
                school_.reset();
                return;
            }
            final = true;
        }
    }
}

bool SchoolCopy::Pass(bool& more) {
    try {
        if (!local_)
            local_ = std::make_unique<SqliteClassStore>(storeFile_);
        if (!school_)
            school_ = std::make_unique<PostgresClassStore>(
                address_, SchoolServer{local_->ServerKey(), serverName_});
        const StoreChanges changes = local_->Unsent();
        if (!changes.Empty()) {
            school_->Begin();
            try {
                CopyChanges(changes, *school_);
                school_->Commit();
            } catch (const StoreError&) {
                school_->Rollback();
                throw;
            }
            local_->MarkSent(changes);
        }
        more = changes.More;
        std::lock_guard lock(mutex_);
        state_ = {true, !more, state_.RowsSent + changes.Rows(), {}};
        return true;
    } catch (const std::exception& error) {
        // A connection that failed once is not trusted again: the next pass makes a new one.
        school_.reset();
        std::lock_guard lock(mutex_);
        state_.Reachable = false;
        state_.UpToDate = false;
        state_.Problem = QString::fromStdString(error.what());
        return false;
    }
}
