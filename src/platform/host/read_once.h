// A fact of the host read once per run: ahead of time, on a thread that reads it (and maybe
// others after it), when the reader was asked to read ahead, else when it is first asked for.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace qor::platform::host {

// One thread that reads the facts put on it, one after the other in the order they were put.
class ReadAheadThread {
public:
    ReadAheadThread() = default;
    ReadAheadThread(const ReadAheadThread&) = delete;
    ReadAheadThread& operator=(const ReadAheadThread&) = delete;
    ~ReadAheadThread() {
        if (thread_.joinable()) thread_.join();
    }

    void add(std::function<void()> read) { reads_.push_back(std::move(read)); }
    // Starts the thread with the reads added, in their order; a second call starts nothing.
    void start() {
        if (thread_.joinable() || reads_.empty()) return;
        thread_ = std::thread([reads = std::move(reads_)] {
            for (const auto& read : reads) read();
        });
    }

private:
    std::vector<std::function<void()>> reads_;
    std::thread thread_;
};

template <typename T>
class ReadOnce {
public:
    // Puts `read` on `thread`, unless the fact is read or being read already.
    template <typename Read>
    void readOn(ReadAheadThread& thread, Read read) {
        if (value_ || ahead_.valid()) return;
        auto task = std::make_shared<std::packaged_task<T()>>(std::move(read));
        ahead_ = task->get_future();
        thread.add([task] { (*task)(); });
    }
    // The fact: what the thread read (waiting for it), else what `read` reads now.
    template <typename Read>
    const T& get(Read read) {
        if (!value_) value_ = ahead_.valid() ? ahead_.get() : read();
        return *value_;
    }

private:
    std::optional<T> value_;
    std::future<T> ahead_;
};

}  // namespace qor::platform::host
