// A time bound for a step that could block for ever (opening a named pipe): when the step has not
// finished in time, the test program ends with a message naming it, so a regression fails the
// test instead of hanging the run. A thread and a plain exit, which work the same under the
// sanitizers.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace veltrane::test {

class Watchdog
{
public:
    explicit Watchdog(std::string step, std::chrono::seconds limit = std::chrono::seconds(30))
        : step_(std::move(step)), thread_([this, limit] { watch(limit); })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        finished_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    void watch(std::chrono::seconds limit)
    {
        std::unique_lock lock(mutex_);
        if (!finished_.wait_for(lock, limit, [this] { return done_; })) {
            std::fprintf(stderr, "\n[  FAILED  ] %s did not finish within %lld s: it blocks\n",
                         step_.c_str(), static_cast<long long>(limit.count()));
            std::fflush(stderr);
            std::_Exit(EXIT_FAILURE);
        }
    }

    std::string step_;
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::thread thread_; // last, so it starts when the rest is ready
};

} // namespace veltrane::test
