// A fact of the host read once per run: ahead of time, on a thread that reads it (and maybe
// others after it), when the reader was asked to read ahead, else when it is first asked for.
#pragma once

#include <atomic>
#include <exception>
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

// A fact put on a thread is read by whichever comes first: the thread, or the one who asks
// for it before the thread got to it. On a machine whose cores are all busy a thread may wait
// milliseconds for one; the asker then reads the fact itself rather than sleeping until the
// thread has read it and then waiting again for a core to wake on.
template <typename T>
class ReadOnce {
public:
    // Puts `read` on `thread`, unless the fact is read or being read already.
    template <typename Read>
    void readOn(ReadAheadThread& thread, Read read) {
        if (value_ || ahead_) return;
        ahead_ = std::make_shared<Ahead>(std::move(read));
        thread.add([ahead = ahead_] { ahead->readIfUnclaimed(); });
    }
    // The fact: what the thread read (waiting for it), else what `read` reads now.
    template <typename Read>
    const T& get(Read read) {
        if (value_) return *value_;
        if (!ahead_)
            value_ = read();
        else if (ahead_->claim())
            value_ = ahead_->read();
        else
            value_ = ahead_->result.get();
        return *value_;
    }

private:
    struct Ahead {
        explicit Ahead(std::function<T()> r) : read(std::move(r)), result(promise.get_future()) {}
        bool claim() { return !claimed.exchange(true); }
        void readIfUnclaimed() {
            if (!claim()) return;
            try {
                promise.set_value(read());
            } catch (...) {
                promise.set_exception(std::current_exception());
            }
        }
        std::function<T()> read;
        std::atomic<bool> claimed{false};
        std::promise<T> promise;
        std::future<T> result;
    };
    std::optional<T> value_;
    std::shared_ptr<Ahead> ahead_;
};

}  // namespace qor::platform::host
