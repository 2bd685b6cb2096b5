/*
 * Workers take tasks from one shared queue in the order they were submitted, while another thread
 * can block until the count of unfinished tasks reaches zero. One mutex guards the queue, the
 * count and the stop flag; one condition variable wakes workers, the other wakes waiters.
 */
#pragma once
// A fixed pool of worker threads for the independent asset jobs.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace assetgen {

class ThreadPool {
public:
    /// Starts `threads` workers (at least one).
    explicit ThreadPool(unsigned threads) {
        if (threads == 0) threads = 1;
        // Threads start in the constructor body, when the mutex and queue declared after workers_
        // already exist.
        for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Run(); });
    }
    ~ThreadPool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& w : workers_) w.join();
    }
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    /// Queues a task; tasks must not throw.
    void Submit(std::function<void()> task) {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
            ++pending_;
        }
        wake_.notify_one();
    }
    /// Blocks until every queued task has finished.
    void Wait() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return pending_ == 0; });
    }

private:
    void Run() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
                // Stopping takes effect only once the queue is empty, so tasks queued before
                // destruction still run.
                if (tasks_.empty()) return;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
            std::lock_guard lock(mutex_);
            // The count drops after the task has run, not when it is popped, so Wait() also covers
            // tasks in progress.
            if (--pending_ == 0) idle_.notify_all();
        }
    }
    std::vector<std::thread> workers_;
    std::deque<std::function<void()>> tasks_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    size_t pending_ = 0;
    bool stopping_ = false;
};

} // namespace assetgen
