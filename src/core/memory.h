// The program's own allocation routines: never a null block, bytes in use counted for
// DEBUG M and MEMSIZE, and the out-of-memory stop when the heap is exhausted.
//
// Three ways to put a structure under the accounting:
// - allocate() / duplicateText() / release(): single blocks, as C would take them;
// - CountedAllocator<T> and the container names below: every block a container takes from
//   the heap or gives back is one "Memalloc: " or "Memfree: " line. A container made with
//   the run (`CountedVector<Node> nodes{run};`) is counted; one made without it is a plain
//   container;
// - CountedText: the program's own copy of a text, one "Memstrdup: " line when it is made
//   and one "Memfree: " line when it goes.
// The running total is kept whether or not the accounting shows anything, so that a block
// taken before DEBUG M was read is still taken off when it is released.
#pragma once

#include <cstddef>
#include <deque>
#include <iosfwd>
#include <list>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qor {
struct Run;
}

namespace qor::core {

// The out-of-memory stop (bell, message 82, abort flag, exit code 1). It belongs to the
// run flow, which defines it.
[[noreturn]] void outOfMemoryStop(Run& run);

// A block of `bytes` bytes (zeroed), or the out-of-memory stop.
void* allocate(Run& run, std::size_t bytes);
// A NUL-terminated copy of the text, or the out-of-memory stop. Its length counts toward the
// total; only allocate() shows the MEMSIZE report line.
char* duplicateText(Run& run, std::string_view text);
// Frees a block of allocate() or duplicateText(); null is ignored.
void release(Run& run, void* block);

// The accounting of duplicateText() and release() for a text copy kept in a std::string
// (the command word): counted and traced as "Memstrdup: " when made, "Memfree: " when dropped.
std::string keptTextCopy(Run& run, std::string_view text);
void dropTextCopy(Run& run, const std::string& copy);

// The end of the run: the layers' structures go, each block with its "Memfree: " line, so
// that the total comes back to what the run itself still holds (its option texts and command
// word).
void releaseRunMemory(Run& run) noexcept;

// Follows DEBUG and MEMSIZE: the option setting calls it whenever either changes.
void refreshAccounting(Run& run);

// The blocks of the counted containers. A null run takes and frees plain heap blocks.
void* countedBlock(Run* run, std::size_t bytes, std::size_t alignment);
void releaseCountedBlock(Run* run, void* block, std::size_t bytes, std::size_t alignment) noexcept;
// More elements than a block can hold: the out-of-memory stop (or std::bad_alloc without a run).
[[noreturn]] void blockTooLarge(Run* run);

template <class T>
class CountedAllocator {
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    CountedAllocator() noexcept = default;
    CountedAllocator(Run& run) noexcept : run_(&run) {}  // NOLINT: `Container c{run};`
    // NOLINTNEXTLINE(bugprone-sizeof-expression): T may itself be a pointer, whose size is meant
    static constexpr std::size_t ElementSize = sizeof(T);
    template <class U>
    CountedAllocator(const CountedAllocator<U>& other) noexcept : run_(other.run()) {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / ElementSize) blockTooLarge(run_);
        return static_cast<T*>(countedBlock(run_, n * ElementSize, alignof(T)));
    }
    void deallocate(T* block, std::size_t n) noexcept { releaseCountedBlock(run_, block, n * ElementSize, alignof(T)); }

    Run* run() const noexcept { return run_; }
    template <class U>
    bool operator==(const CountedAllocator<U>& other) const noexcept {
        return run_ == other.run();
    }

private:
    Run* run_ = nullptr;
};

template <class T>
using CountedVector = std::vector<T, CountedAllocator<T>>;
template <class T>
using CountedDeque = std::deque<T, CountedAllocator<T>>;
template <class T>
using CountedList = std::list<T, CountedAllocator<T>>;

// The program's own copy of a text, counted by its length (an empty text needs no block and
// is not counted). Read it as a std::string; change it only by assigning a new copy.
class CountedText {
public:
    CountedText() = default;
    CountedText(Run& run, std::string_view text);
    CountedText(Run* run, std::string_view text);  // null: an uncounted copy
    CountedText(const CountedText& other);
    CountedText(CountedText&& other) noexcept;
    CountedText& operator=(const CountedText& other);
    CountedText& operator=(CountedText&& other) noexcept;
    ~CountedText();

    // A new text under the same accounting.
    CountedText& operator=(std::string_view text);
    void clear() { *this = std::string_view(); }

    const std::string& str() const noexcept { return text_; }
    operator const std::string&() const noexcept { return text_; }
    operator std::string_view() const noexcept { return text_; }
    const char* c_str() const noexcept { return text_.c_str(); }
    std::size_t size() const noexcept { return text_.size(); }
    bool empty() const noexcept { return text_.empty(); }
    char operator[](std::size_t i) const { return text_[i]; }
    std::string::const_iterator begin() const noexcept { return text_.begin(); }
    std::string::const_iterator end() const noexcept { return text_.end(); }
    std::string substr(std::size_t pos = 0, std::size_t n = std::string::npos) const { return text_.substr(pos, n); }
    std::size_t find(char c, std::size_t pos = 0) const noexcept { return text_.find(c, pos); }
    std::size_t find(std::string_view s, std::size_t pos = 0) const noexcept { return text_.find(s, pos); }
    std::size_t rfind(char c, std::size_t pos = std::string::npos) const noexcept { return text_.rfind(c, pos); }
    friend bool operator==(const CountedText& a, std::string_view b) noexcept { return a.text_ == b; }
    friend std::ostream& operator<<(std::ostream& out, const CountedText& text);

    Run* run() const noexcept { return run_; }

private:
    void countIn();
    void countOut() noexcept;

    Run* run_ = nullptr;
    std::string text_;
};

}  // namespace qor::core
