// Allocation with memory accounting: every block carries its size in front of it, so that
// a release can take the same count off the running total.
#include "core/memory.h"

#include "core/messages.h"
#include "core/number_utils.h"
#include "core/option_codes.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/trace.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace qor::core {
namespace {

// The block header: its size keeps the caller's part aligned for any type.
// It holds the byte count that went into the running total, so that a release takes off
// exactly what the allocation added (a text copy counts its length without the terminator).
union BlockHeader {
    std::size_t counted;
    std::max_align_t alignment;
};

void decideAccounting(Run& run) {
    TraceState& state = run.trace;
    if (state.accountingDecided) return;
    state.accountingDecided = true;
    bool memsize = optionGiven(run, opt::MEMSIZE);
    state.accounting = debugLetter(run, 'M') || memsize;
    if (memsize) {
        state.reportInterval =
            static_cast<std::uint32_t>(leadingDecimal(optionValue(run, opt::MEMSIZE)));
    }
}

// Which count a block goes into: an allocation also shows the MEMSIZE report line, a text
// copy only adds to the total.
enum class Counted { Allocation, TextCopy };

void countIn(Run& run, Counted what, std::size_t bytes) {
    TraceState& state = run.trace;
    if (!state.accounting) return;
    state.bytesInUse += static_cast<std::int64_t>(bytes);
    state.blocks += 1;
    if (state.bytesInUse > state.peakBytes) state.peakBytes = state.bytesInUse;
    if (what == Counted::Allocation && state.reportInterval != 0 &&
        state.bytesInUse % state.reportInterval == 0) {
        showLine(run, "Memory alloc: ", decimal(state.bytesInUse));
    }
    const char* traceWord = what == Counted::Allocation ? "Memalloc: " : "Memstrdup: ";
    if (debugLetter(run, 'M')) {
        traceTexts(run, {traceWord, decimal(static_cast<std::int64_t>(bytes)),
                         decimal(state.bytesInUse)});
    }
}

void countOut(Run& run, std::size_t bytes) {
    TraceState& state = run.trace;
    if (!state.accounting) return;
    state.bytesInUse -= static_cast<std::int64_t>(bytes);
    state.blocks -= 1;
    if (debugLetter(run, 'M')) {
        traceTexts(run, {"Memfree: ", decimal(static_cast<std::int64_t>(bytes)),
                         decimal(state.bytesInUse)});
    }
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

}  // namespace

void* allocate(Run& run, std::size_t bytes) {
    decideAccounting(run);
    countIn(run, Counted::Allocation, bytes);
    return rawBlock(run, bytes, bytes);
}

char* duplicateText(Run& run, std::string_view text) {
    decideAccounting(run);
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
    decideAccounting(run);
    countIn(run, Counted::TextCopy, text.size());
    return std::string(text);
}

void dropTextCopy(Run& run, const std::string& copy) { countOut(run, copy.size()); }

}  // namespace qor::core
