// The store's own thread: jobs gathered into transactions, answered after the commit.

#include "server/StoreWorker.h"

#include <vector>

namespace {

// Enough to share one commit among a whole class at once.
constexpr std::size_t MaxBatch = 512;

} // namespace

StoreWorker::StoreWorker(StoreMaker make) {
    std::promise<void> made;
    std::future<void> ready = made.get_future();
    thread_ = std::thread(
        [this, make = std::move(make), &made]() mutable { Loop(std::move(make), made); });
    try {
        ready.get();
    } catch (...) {
        thread_.join();
        throw;
    }
}

StoreWorker::~StoreWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void StoreWorker::Submit(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void StoreWorker::Loop(StoreMaker make, std::promise<void>& made) {
    try {
        store_ = make();
    } catch (...) {
        made.set_exception(std::current_exception());
        return;
    }
    made.set_value();
    for (;;) {
        std::deque<Job> batch;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty())
                break;
            while (!jobs_.empty() && batch.size() < MaxBatch) {
                batch.push_back(std::move(jobs_.front()));
                jobs_.pop_front();
            }
        }
        DoBatch(batch);
    }
    store_.reset();
}

void StoreWorker::DoBatch(std::deque<Job>& batch) {
    std::vector<std::exception_ptr> errors(batch.size());
    try {
        store_->Begin();
    } catch (...) {
        for (Job& job : batch)
            job.Settle(std::current_exception());
        return;
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        try {
            store_->BeginJob();
        } catch (...) {
            errors[i] = std::current_exception();
            continue;
        }
        bool kept = true;
        try {
            batch[i].Work(*store_);
        } catch (...) {
            errors[i] = std::current_exception();
            kept = false;
        }
        try {
            store_->EndJob(kept);
        } catch (...) {
            if (!errors[i])
                errors[i] = std::current_exception();
        }
    }
    try {
        store_->Commit();
    } catch (...) {
        const std::exception_ptr failed = std::current_exception();
        store_->Rollback();
        for (Job& job : batch)
            job.Settle(failed);
        return;
    }
    for (std::size_t i = 0; i < batch.size(); ++i)
        batch[i].Settle(errors[i]);
}
