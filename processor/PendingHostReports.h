#pragma once

#include "processor/ParameterTable.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// Parameter changes that the plug-in framework may still hold for the host.
//
// The VST3 wrapper reports a change announced off JUCE's message thread only at its next process()
// call, right after the block. A host state restored in between does not clear what it holds, and
// what the restore itself announces is dropped. A host that chooses a program on its own thread and
// then restores a session would therefore be told the program's values after the restore, and
// write them back over the session.
//
// So every parameter announced off the message thread is marked, and the first block after a
// restore announces the marked parameters again, with the values they have now: what the wrapper
// then reports describes the restored state. Every block clears the marks, because the wrapper
// reports what it holds right after the block.
class PendingHostReports
{
public:
    // Any thread; after the announcement.
    void noteAnnouncedOffMessageThread(int parameterIndex) noexcept
    {
        if (parameterIndex < 0 || parameterIndex >= parameterCount)
            return;
        const auto index = static_cast<std::size_t>(parameterIndex);
        marks[index / bitsPerWord].fetch_or(std::uint64_t{1} << (index % bitsPerWord),
                                            std::memory_order_release);
    }

    // After a restore has written every value.
    void noteStateRestored() noexcept { stateRestored.store(true, std::memory_order_release); }

    // Nothing announced so far reached a host: the framework listens only once the instance is made.
    void forgetAll() noexcept
    {
        for (auto& word : marks)
            word.store(0, std::memory_order_relaxed);
        stateRestored.store(false, std::memory_order_relaxed);
    }

    // Audio thread, once per block, before the framework reports: after a restore, calls
    // announceAgain(index) for every marked parameter. Allocates nothing; without a restore it only
    // reads and clears the marks.
    template <typename AnnounceAgain> void settleBlock(AnnounceAgain&& announceAgain) noexcept
    {
        const bool restored = stateRestored.load(std::memory_order_relaxed) &&
                              stateRestored.exchange(false, std::memory_order_acquire);
        for (std::size_t word = 0; word < marks.size(); ++word)
        {
            if (marks[word].load(std::memory_order_relaxed) == 0)
                continue;
            const auto bits = marks[word].exchange(0, std::memory_order_acquire);
            if (!restored)
                continue;
            for (std::size_t bit = 0; bit < bitsPerWord; ++bit)
                if ((bits >> bit & 1u) != 0)
                    announceAgain(static_cast<int>(word * bitsPerWord + bit));
        }
    }

private:
    static constexpr std::size_t bitsPerWord = 64;

    std::array<std::atomic<std::uint64_t>, (parameterCount + bitsPerWord - 1) / bitsPerWord> marks{};
    std::atomic<bool> stateRestored{false};
};
