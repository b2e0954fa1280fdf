#pragma once

#include "server/ClassStore.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

// The one thread that owns the store. Jobs that arrive together are done in
// one transaction and made durable by one commit; a caller gets a job's value
// only once it is committed, so a reply never promises what a crash could
// take back. A job that throws is undone alone; a failed commit fails every
// job of its batch.
class StoreWorker {
public:
    using StoreMaker = std::function<std::unique_ptr<ClassStore>()>;

    // Makes the store on the worker's thread; throws what making it threw.
    explicit StoreWorker(StoreMaker make);
    // Does the jobs already given, then stops.
    ~StoreWorker();
    StoreWorker(const StoreWorker&) = delete;
    StoreWorker& operator=(const StoreWorker&) = delete;

    // Runs `job(store)` and returns its value once committed; throws what the
    // job threw, or StoreError when the commit failed.
    template <class Job>
    auto Run(Job job) -> std::invoke_result_t<Job, ClassStore&> {
        using Value = std::invoke_result_t<Job, ClassStore&>;
        auto promise = std::make_shared<std::promise<Value>>();
        std::future<Value> future = promise->get_future();
        if constexpr (std::is_void_v<Value>) {
            Submit({[job = std::move(job)](ClassStore& store) mutable { job(store); },
                    [promise](std::exception_ptr error) {
                        if (error)
                            promise->set_exception(error);
                        else
                            promise->set_value();
                    }});
        } else {
            auto value = std::make_shared<std::optional<Value>>();
            Submit({[job = std::move(job), value](ClassStore& store) mutable {
                        value->emplace(job(store));
                    },
                    [promise, value](std::exception_ptr error) {
                        if (error)
                            promise->set_exception(error);
                        else
                            promise->set_value(std::move(**value));
                    }});
        }
        return future.get();
    }

private:
    struct Job {
        std::function<void(ClassStore&)> Work;
        std::function<void(std::exception_ptr)> Settle;
    };

    void Submit(Job job);
    void Loop(StoreMaker make, std::promise<void>& made);
    void DoBatch(std::deque<Job>& batch);

    std::unique_ptr<ClassStore> store_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};
