#include "host/disk_system/listing_workers.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace host::listing_workers {

namespace {

// Pieces for_each makes for each thread: enough to share the work evenly,
// few enough that handing them out costs nothing beside the host calls.
constexpr std::size_t pieces_per_thread = 4;
constexpr std::size_t most_workers = 7;

// Pieces of work are handed out one at a time under the lock; a round ends
// when every piece given has been done, whether or not every worker woke for
// it (on a busy machine a worker may wake long after the work is done, and
// the caller never waits for it).
class pool {
public:
    pool() {
        unsigned cores = std::thread::hardware_concurrency();
        std::size_t n = cores > 1 ? std::min<std::size_t>(cores - 1, most_workers) : 0;
        for (std::size_t i = 0; i < n; ++i) threads_.emplace_back([this] { serve(); });
    }
    ~pool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

    std::size_t size() const { return threads_.size(); }

    void stream(const std::function<void(const std::function<void(void*)>& give)>& produce,
                const std::function<void(void*)>& work) {
        std::lock_guard<std::mutex> one_at_a_time(running_);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            work_ = &work;
            pieces_.clear();
            taken_ = finished_ = 0;
            producing_ = true;
        }
        produce([this](void* piece) {
            bool someone_idle;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                pieces_.push_back(piece);
                someone_idle = idle_ > 0;
            }
            if (someone_idle) wake_.notify_one();
        });
        std::unique_lock<std::mutex> lock(mutex_);
        producing_ = false;
        // The caller works too, then waits for the pieces still being done.
        while (taken_ < pieces_.size()) do_one(lock);
        done_.wait(lock, [this] { return finished_ == pieces_.size(); });
        work_ = nullptr;
    }

private:
    // Takes the next piece and does it, the lock released meanwhile.
    void do_one(std::unique_lock<std::mutex>& lock) {
        void* piece = pieces_[taken_++];
        const std::function<void(void*)>& work = *work_;
        lock.unlock();
        work(piece);
        lock.lock();
        if (++finished_ == pieces_.size() && !producing_) done_.notify_all();
    }

    void serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            ++idle_;
            wake_.wait(lock, [this] { return stopping_ || (work_ && taken_ < pieces_.size()); });
            --idle_;
            if (stopping_) return;
            do_one(lock);
        }
    }

    std::vector<std::thread> threads_;
    std::mutex running_;  // one round at a time
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(void*)>* work_ = nullptr;  // null between rounds
    std::vector<void*> pieces_;                         // given so far
    std::size_t taken_ = 0, finished_ = 0, idle_ = 0;
    bool producing_ = false;
    bool stopping_ = false;
};

pool& shared_pool() {
    static pool p;
    return p;
}

}  // namespace

void stream(const std::function<void(const std::function<void(void*)>& give)>& produce,
            const std::function<void(void*)>& work) {
    if (workers() == 0) {
        produce([&](void* piece) { work(piece); });
        return;
    }
    shared_pool().stream(produce, work);
}

void for_each(std::size_t count, const std::function<void(std::size_t)>& work) {
    if (count < 2 || workers() == 0) {
        for (std::size_t i = 0; i < count; ++i) work(i);
        return;
    }
    // Each piece is the first index of its batch, carried in the pointer.
    const std::size_t batch = std::max<std::size_t>(1, count / ((workers() + 1) * pieces_per_thread));
    stream(
        [&](const std::function<void(void*)>& give) {
            for (std::size_t start = 0; start < count; start += batch) give(reinterpret_cast<void*>(start));
        },
        [&](void* piece) {
            std::size_t start = reinterpret_cast<std::size_t>(piece);
            for (std::size_t i = start; i < std::min(count, start + batch); ++i) work(i);
        });
}

std::size_t workers() { return shared_pool().size(); }

}  // namespace host::listing_workers
