#include "processor/MatrixTargets.h"

#include <algorithm>

// Kept apart from the processor: the readers of stored states and presets need it without JUCE's
// audio modules.

namespace
{
constexpr int schema2TargetCount = 207;

// A run of schema-2 target indices and where it went in schema 3: either in step from firstNew,
// or every one of them to "Off" when the target was dropped.
struct SchemaRun
{
    int firstOld;
    int lastOld;
    int firstNew;
    bool dropped;
};

constexpr SchemaRun kept(int firstOld, int lastOld, int firstNew)
{
    return {firstOld, lastOld, firstNew, false};
}

constexpr SchemaRun dropped(int firstOld, int lastOld)
{
    return {firstOld, lastOld, 0, true};
}

constexpr SchemaRun schema2Runs[] = {
    kept(0, 0, 0),       kept(1, 5, 2),      dropped(6, 6),     kept(7, 7, 8),       kept(8, 8, 11),
    dropped(9, 32),      kept(33, 35, 14),   kept(36, 36, 24),  kept(37, 37, 17),    kept(38, 38, 25),
    kept(39, 39, 23),    kept(40, 40, 1),    kept(41, 43, 28),  kept(44, 44, 26),    kept(45, 45, 19),
    kept(46, 46, 7),     kept(47, 48, 20),   kept(49, 49, 18),  kept(50, 50, 22),    kept(51, 51, 31),
    kept(52, 52, 34),    kept(53, 53, 32),   kept(54, 54, 12),  kept(55, 55, 33),    kept(56, 56, 27),
    dropped(57, 80),     kept(81, 82, 9),    kept(83, 126, 35), kept(127, 144, 129), kept(145, 145, 13),
    kept(146, 156, 147), kept(157, 206, 79),
};

constexpr auto schema2ToSchema3 = []
{
    std::array<int, schema2TargetCount> table{};
    for (auto& entry : table)
        entry = -1;
    for (const auto& run : schema2Runs)
        for (int index = run.firstOld; index <= run.lastOld; ++index)
            table[static_cast<std::size_t>(index)] = run.dropped ? 0 : run.firstNew + (index - run.firstOld);
    return table;
}();

constexpr bool everySchema2IndexMapsIntoSchema3()
{
    for (const auto entry : schema2ToSchema3)
        if (entry < 0 || entry >= matrixTargetCount)
            return false;
    return true;
}
static_assert(everySchema2IndexMapsIntoSchema3(), "every schema-2 index needs exactly one schema-3 index");
} // namespace

int migrateMatrixTargetIndex(int index, int schema) noexcept
{
    if (schema >= 3)
        return std::clamp(index, 0, matrixTargetCount - 1);

    if (schema <= 1)
    {
        if (index == schema1RemovedTarget)
            return 0;
        if (index > schema1RemovedTarget)
            --index;
    }

    const auto schema2Index = std::clamp(index, 0, schema2TargetCount - 1);
    return std::clamp(schema2ToSchema3[static_cast<std::size_t>(schema2Index)], 0, matrixTargetCount - 1);
}
