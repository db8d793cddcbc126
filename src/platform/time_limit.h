// Calls into a file system that may never answer (a network mount whose server is gone),
// made under a time limit. The call runs in a short-lived child process: a kernel call stuck
// there (uninterruptible, not even SIGKILL ends it) holds only that child, never this
// process, which goes on and exits normally. A thread would not do: a process cannot exit
// while one of its threads is stuck in the kernel.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace qor::platform {

struct LimitedAnswer {
    std::optional<std::string> bytes;  // what the call handed back; none when late or failed
    bool late = false;                 // the limit passed without an answer
};

// Runs `call` in a child process and waits at most `limit` for the bytes it returns. A child
// that misses the limit is killed and left to end when its kernel call does.
LimitedAnswer answerInChild(const std::function<std::string()>& call, std::chrono::milliseconds limit);

}  // namespace qor::platform
