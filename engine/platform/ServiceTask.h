#pragma once
// The pending result of an asynchronous service request. A task ends once, as
// completed (with a value), faulted or cancelled; continuations run on the
// thread that ends it (a service's worker thread), or at once on the caller's
// thread when the task has already ended. Safe to share between threads.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace wl {

enum class TaskStatus { Pending, Completed, Faulted, Canceled };

struct NoValue {};

template <class T = NoValue> class ServiceTask {
public:
    ServiceTask() : state_(std::make_shared<State>()) {}

    TaskStatus Status() const {
        std::lock_guard lock(state_->mutex);
        return state_->status;
    }
    bool IsCompleted() const { return Status() != TaskStatus::Pending; } // ended, any way
    bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Completed; }
    T Result() const {
        std::lock_guard lock(state_->mutex);
        return state_->value;
    }
    std::string Error() const {
        std::lock_guard lock(state_->mutex);
        return state_->error;
    }

    // Runs `next(task)` once the task has ended.
    void ContinueWith(std::function<void(const ServiceTask&)> next) const {
        {
            std::lock_guard lock(state_->mutex);
            if (state_->status == TaskStatus::Pending) {
                state_->continuations.push_back(std::move(next));
                return;
            }
        }
        next(*this);
    }

    // Blocks until the task has ended or `timeout` passed; true when it ended.
    bool Wait(std::chrono::milliseconds timeout) const {
        std::unique_lock lock(state_->mutex);
        return state_->ended.wait_for(lock, timeout,
                                      [&] { return state_->status != TaskStatus::Pending; });
    }

    // ---- for the service that owns the request ----
    void Complete(T value = {}) const { End(TaskStatus::Completed, std::move(value), {}); }
    void Fault(std::string error) const { End(TaskStatus::Faulted, {}, std::move(error)); }
    void Cancel() const { End(TaskStatus::Canceled, {}, {}); }

private:
    struct State {
        mutable std::mutex mutex;
        std::condition_variable ended;
        TaskStatus status = TaskStatus::Pending;
        T value{};
        std::string error;
        std::vector<std::function<void(const ServiceTask&)>> continuations;
    };

    void End(TaskStatus status, T value, std::string error) const {
        std::vector<std::function<void(const ServiceTask&)>> next;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->status != TaskStatus::Pending) return;
            state_->status = status;
            state_->value = std::move(value);
            state_->error = std::move(error);
            next.swap(state_->continuations);
        }
        state_->ended.notify_all();
        for (auto& fn : next)
            fn(*this);
    }

    std::shared_ptr<State> state_;
};

} // namespace wl
