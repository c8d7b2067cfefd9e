/*
 * Compares two preset records field by field. expectSameRecord checks name and category, then
 * walks the sound, legacy and effects tables from PresetFields.h, then the matrix members. Each is
 * a separate gtest expectation, so one mismatch does not hide the rest, and the table key in a
 * trace names the failing scalar field.
 */
#pragma once

#include "processor/PresetFields.h"

#include <gtest/gtest.h>

// Preset records compared field by field, so that a failure names the field.
namespace presetChecks
{
// Each table entry is compared through its real member pointer if set, else its integer pointer,
// else its flag pointer. SCOPED_TRACE attaches the entry's key to any failure in that iteration.
template <std::size_t Size>
void expectSameFields(const TalvaneVeskPresetData& expected, const TalvaneVeskPresetData& actual,
                      const std::array<PresetScalarField, Size>& fields)
{
    for (const auto& field : fields)
    {
        SCOPED_TRACE(field.key);
        if (field.real != nullptr)
        {
            EXPECT_EQ(actual.*field.real, expected.*field.real);
        }
        else if (field.integer != nullptr)
        {
            EXPECT_EQ(actual.*field.integer, expected.*field.integer);
        }
        else
        {
            EXPECT_EQ(actual.*field.flag, expected.*field.flag);
        }
    }
}

// The four matrix members are compared whole, with no trace naming a slot.
inline void expectSameMatrix(const TalvaneVeskPresetData& expected, const TalvaneVeskPresetData& actual)
{
    EXPECT_EQ(actual.matrixEnabled, expected.matrixEnabled);
    EXPECT_EQ(actual.matrixSource, expected.matrixSource);
    EXPECT_EQ(actual.matrixTarget, expected.matrixTarget);
    EXPECT_EQ(actual.matrixAmount, expected.matrixAmount);
}

// Name, category and everything a preset sets.
inline void expectSameRecord(const TalvaneVeskPresetData& expected, const TalvaneVeskPresetData& actual)
{
    EXPECT_EQ(actual.name, expected.name);
    EXPECT_EQ(actual.category, expected.category);
    expectSameFields(expected, actual, presetSoundFields);
    expectSameFields(expected, actual, presetLegacyFields);
    expectSameFields(expected, actual, presetEffectsFields);
    expectSameMatrix(expected, actual);
}
} // namespace presetChecks
