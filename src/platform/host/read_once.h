// A fact of the host read once per run: ahead of time, on a thread of its own, when the
// reader was asked to read ahead, else when it is first asked for.
#pragma once

#include <future>
#include <optional>
#include <utility>

namespace qor::platform::host {

template <typename T>
class ReadOnce {
public:
    // Starts `read` on a thread of its own, unless the fact is read or being read already.
    template <typename Read>
    void start(Read read) {
        if (!value_ && !ahead_.valid()) ahead_ = std::async(std::launch::async, std::move(read));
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
