#include "host/disk_system/listing_workers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace host::listing_workers {

namespace {

// Entries a thread takes at a time: few enough to share the work evenly,
// enough that taking them costs nothing beside the host calls.
constexpr std::size_t batch = 16;
constexpr std::size_t most_workers = 7;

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

    void run(std::size_t count, const std::function<void(std::size_t)>& work) {
        std::lock_guard<std::mutex> one_at_a_time(running_);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            work_ = &work;
            count_ = count;
            next_.store(0);
            busy_ = threads_.size();
            ++round_;
        }
        wake_.notify_all();
        take_share();
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return busy_ == 0; });
        work_ = nullptr;
    }

private:
    void take_share() {
        for (;;) {
            std::size_t start = next_.fetch_add(batch);
            if (start >= count_) return;
            std::size_t end = std::min(count_, start + batch);
            for (std::size_t i = start; i < end; ++i) (*work_)(i);
        }
    }

    void serve() {
        std::uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
                if (stopping_) return;
                seen = round_;
            }
            take_share();
            std::lock_guard<std::mutex> lock(mutex_);
            if (--busy_ == 0) done_.notify_one();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex running_;   // one round at a time
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(std::size_t)>* work_ = nullptr;
    std::size_t count_ = 0;
    std::atomic<std::size_t> next_{0};
    std::size_t busy_ = 0;
    std::uint64_t round_ = 0;
    bool stopping_ = false;
};

pool& shared_pool() {
    static pool p;
    return p;
}

}  // namespace

void for_each(std::size_t count, const std::function<void(std::size_t)>& work) {
    if (count < 2 || workers() == 0) {
        for (std::size_t i = 0; i < count; ++i) work(i);
        return;
    }
    shared_pool().run(count, work);
}

std::size_t workers() { return shared_pool().size(); }

}  // namespace host::listing_workers
