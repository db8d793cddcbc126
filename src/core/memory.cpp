// Allocation with memory accounting. A single block carries its size in front of it, so that
// a release can take the same count off the running total; a container's blocks are released
// with their size, so they carry nothing.
#include "core/memory.h"

#include "core/messages.h"
#include "core/number_utils.h"
#include "core/option_codes.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/trace.h"

#include <cstdint>
#include <cstring>
#include <ostream>
#include <utility>

namespace qor::core {
namespace {

// The block header: its size keeps the caller's part aligned for any type.
// It holds the byte count that went into the running total, so that a release takes off
// exactly what the allocation added (a text copy counts its length without the terminator).
union BlockHeader {
    std::size_t counted;
    std::max_align_t alignment;
};

// Which count a block goes into: an allocation also shows the MEMSIZE report line, a text
// copy only adds to the total.
enum class Counted { Allocation, TextCopy };

void countIn(Run& run, Counted what, std::size_t bytes) {
    TraceState& state = run.trace;
    state.bytesInUse += static_cast<std::int64_t>(bytes);
    state.blocks += 1;
    if (state.bytesInUse > state.peakBytes) state.peakBytes = state.bytesInUse;
    if (!state.accounting) return;
    if (what == Counted::Allocation && state.reportInterval != 0 && state.bytesInUse % state.reportInterval == 0) {
        showLine(run, "Memory alloc: ", decimal(state.bytesInUse));
    }
    const char* traceWord = what == Counted::Allocation ? "Memalloc: " : "Memstrdup: ";
    if (state.traceMemory) {
        traceTexts(run, {traceWord, decimal(static_cast<std::int64_t>(bytes)), decimal(state.bytesInUse)});
    }
}

// A release runs also while the stack unwinds and in destructors: a trace line that cannot
// be written (KXDEBUG.TXT refused) is left out there instead of ending the run twice.
void countOut(Run& run, std::size_t bytes) noexcept {
    TraceState& state = run.trace;
    state.bytesInUse -= static_cast<std::int64_t>(bytes);
    state.blocks -= 1;
    if (!state.accounting || !state.traceMemory) return;
    try {
        traceTexts(run, {"Memfree: ", decimal(static_cast<std::int64_t>(bytes)), decimal(state.bytesInUse)});
    } catch (...) {}
}

void* rawBlock(Run& run, std::size_t bytes, std::size_t counted) {
    if (bytes > SIZE_MAX - sizeof(BlockHeader)) outOfMemoryStop(run);
    void* raw = ::operator new(sizeof(BlockHeader) + bytes, std::nothrow);
    if (!raw) outOfMemoryStop(run);
    auto* header = static_cast<BlockHeader*>(raw);
    header->counted = counted;
    void* block = header + 1;
    std::memset(block, 0, bytes);
    return block;
}

bool overAligned(std::size_t alignment) { return alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__; }

void freeBlock(void* block, std::size_t alignment) noexcept {
    if (overAligned(alignment))
        ::operator delete(block, std::align_val_t(alignment));
    else
        ::operator delete(block);
}

}  // namespace

void* allocate(Run& run, std::size_t bytes) {
    countIn(run, Counted::Allocation, bytes);
    return rawBlock(run, bytes, bytes);
}

char* duplicateText(Run& run, std::string_view text) {
    countIn(run, Counted::TextCopy, text.size());
    auto* copy = static_cast<char*>(rawBlock(run, text.size() + 1, text.size()));
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

void release(Run& run, void* block) {
    if (!block) return;
    auto* header = static_cast<BlockHeader*>(block) - 1;
    countOut(run, header->counted);
    ::operator delete(header);
}

std::string keptTextCopy(Run& run, std::string_view text) {
    countIn(run, Counted::TextCopy, text.size());
    return std::string(text);
}

void dropTextCopy(Run& run, const std::string& copy) { countOut(run, copy.size()); }

void releaseRunMemory(Run& run) noexcept {
    try {
        run.releaseSubsystems();
    } catch (...) {
        // A trace line that cannot be written ends nothing now: the run is over.
    }
}

void refreshAccounting(Run& run) {
    TraceState& state = run.trace;
    const int memsizeRow = run.options.find("MEMSIZE");
    const bool memsize = memsizeRow >= 0 && run.options.isSet(memsizeRow);
    state.traceMemory = debugLetter(run, 'M');
    state.accounting = state.traceMemory || memsize;
    state.reportInterval = memsize ? static_cast<std::uint32_t>(leadingDecimal(optionValue(run, opt::MEMSIZE))) : 0;
}

void* countedBlock(Run* run, std::size_t bytes, std::size_t alignment) {
    void* block = overAligned(alignment) ? ::operator new(bytes, std::align_val_t(alignment), std::nothrow)
                                         : ::operator new(bytes, std::nothrow);
    if (!block) blockTooLarge(run);
    if (!run) return block;
    try {
        countIn(*run, Counted::Allocation, bytes);
    } catch (...) {
        // The MEMSIZE line ended the run (ONERROR): the container never gets the block.
        run->trace.bytesInUse -= static_cast<std::int64_t>(bytes);
        run->trace.blocks -= 1;
        freeBlock(block, alignment);
        throw;
    }
    return block;
}

void releaseCountedBlock(Run* run, void* block, std::size_t bytes, std::size_t alignment) noexcept {
    if (!block) return;
    if (run) countOut(*run, bytes);
    freeBlock(block, alignment);
}

void blockTooLarge(Run* run) {
    if (run) outOfMemoryStop(*run);
    throw std::bad_alloc();
}

// ---- CountedText ----

CountedText::CountedText(Run& run, std::string_view text) : CountedText(&run, text) {}

CountedText::CountedText(Run* run, std::string_view text) : run_(run), text_(text) { countIn(); }

CountedText::CountedText(const CountedText& other) : run_(other.run_), text_(other.text_) { countIn(); }

CountedText::CountedText(CountedText&& other) noexcept
    : run_(other.run_), text_(std::exchange(other.text_, std::string())) {}

CountedText& CountedText::operator=(const CountedText& other) {
    if (this == &other) return *this;
    CountedText copy(other);
    return *this = std::move(copy);
}

CountedText& CountedText::operator=(CountedText&& other) noexcept {
    if (this == &other) return *this;
    countOut();
    run_ = other.run_;
    text_ = std::exchange(other.text_, std::string());
    return *this;
}

CountedText& CountedText::operator=(std::string_view text) {
    CountedText copy(run_, text);
    return *this = std::move(copy);
}

CountedText::~CountedText() { countOut(); }

std::ostream& operator<<(std::ostream& out, const CountedText& text) { return out << text.text_; }

void CountedText::countIn() {
    if (run_ && !text_.empty()) core::countIn(*run_, Counted::TextCopy, text_.size());
}

void CountedText::countOut() noexcept {
    if (run_ && !text_.empty()) core::countOut(*run_, text_.size());
}

}  // namespace qor::core
