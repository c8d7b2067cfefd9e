#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <juce_data_structures/juce_data_structures.h>
#include <limits>
#include <string>

// Reads the properties of a stored tree (a preset file, a host state) the way juce::var converts
// them, except that a number that is not finite (or too large for its field) counts as absent:
// "nan" or "inf" in a file must not reach a parameter, where it would pass every clamp and be saved
// with the host's project. Numbers in text are read here, not by JUCE.
class StoredTreeReader
{
public:
    explicit StoredTreeReader(const juce::ValueTree& treeToRead) : tree(treeToRead) {}

    juce::String readString(const char* key, const juce::String& fallback) const
    {
        const auto* value = tree.getPropertyPointer(key);
        return value != nullptr ? value->toString() : fallback;
    }

    float readFloat(const char* key, float fallback) const
    {
        const auto* value = findNumeric(key);
        if (value == nullptr)
            return fallback;
        const double number = numberOf(*value);
        if (std::abs(number) > static_cast<double>(std::numeric_limits<float>::max()))
            return fallback;
        return static_cast<float>(number);
    }

    int readInt(const char* key, int fallback) const
    {
        const auto* value = findNumeric(key);
        if (value == nullptr)
            return fallback;
        if (value->isString())
            return leadingInteger(value->toString());
        if (value->isInt())
            return static_cast<int>(*value);
        return saturatedInt(static_cast<double>(*value));
    }

    bool readBool(const char* key, bool fallback) const
    {
        const auto* value = findNumeric(key);
        if (value == nullptr)
            return fallback;
        if (value->isString())
        {
            const auto text = value->toString().trim();
            return leadingInteger(text) != 0 || text.equalsIgnoreCase("true") || text.equalsIgnoreCase("yes");
        }
        return static_cast<bool>(*value);
    }

    // True when the property is there and readInt or readBool would read it.
    bool holdsNumber(const char* key) const { return findNumeric(key) != nullptr; }

    // True when the property is there and readFloat would read it: a number that a float holds.
    bool holdsFloat(const char* key) const
    {
        const auto* value = findNumeric(key);
        return value != nullptr &&
               std::abs(numberOf(*value)) <= static_cast<double>(std::numeric_limits<float>::max());
    }

private:
    static double numberOf(const juce::var& value)
    {
        return value.isString() ? leadingNumber(value.toString()) : static_cast<double>(value);
    }

    static bool isDigit(juce::juce_wchar character) { return character >= '0' && character <= '9'; }

    // The number that text starts with, in the grammar juce::String::getDoubleValue reads (leading
    // blanks, a sign, "nan" or "inf", digits around a point, an exponent; what follows is ignored, and
    // text that starts with no number reads as 0). JUCE's own reading overflows a signed int on a long
    // exponent, so stored text never reaches it.
    static double leadingNumber(const juce::String& text)
    {
        auto character = text.getCharPointer().findEndOfWhitespace();
        const bool negative = *character == '-';
        if (negative || *character == '+')
            ++character;

        const auto startsWith = [&character](const char* word) {
            return juce::CharacterFunctions::compareIgnoreCaseUpTo(character, juce::CharPointer_ASCII(word),
                                                                   3) == 0;
        };
        if (startsWith("nan"))
            return std::numeric_limits<double>::quiet_NaN();
        constexpr auto infinity = std::numeric_limits<double>::infinity();
        if (startsWith("inf"))
            return negative ? -infinity : infinity;

        // Significant digits beyond these change no double; the integer ones still count as tens.
        constexpr std::size_t maxDigits = 800;
        constexpr long long maxExponent = 1000000;
        std::string digits;
        long long exponent = 0;
        bool anyDigit = false;

        for (; isDigit(*character); ++character)
        {
            anyDigit = true;
            if (digits.size() >= maxDigits)
                ++exponent;
            else if (!digits.empty() || *character != '0')
                digits += static_cast<char>(*character);
        }
        if (*character == '.')
        {
            for (++character; isDigit(*character); ++character)
            {
                anyDigit = true;
                if (digits.size() >= maxDigits)
                    continue;
                if (!digits.empty() || *character != '0')
                    digits += static_cast<char>(*character);
                --exponent;
            }
        }
        if (!anyDigit)
            return 0.0;

        if (*character == 'e' || *character == 'E')
        {
            auto power = character + 1;
            const bool negativePower = *power == '-';
            if (negativePower || *power == '+')
                ++power;
            long long magnitude = 0;
            for (; isDigit(*power); ++power)
                magnitude = std::min(maxExponent, magnitude * 10 + static_cast<long long>(*power - '0'));
            exponent += negativePower ? -magnitude : magnitude;
        }

        // Far beyond a double's range either way (the digits are at most maxDigits long).
        double magnitude = 0.0;
        if (digits.empty() || exponent < -2 * static_cast<long long>(maxDigits))
            magnitude = 0.0;
        else if (exponent > 400)
            magnitude = infinity;
        else
        {
            digits += 'e' + std::to_string(exponent);
            const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
            if (result.ec == std::errc::result_out_of_range)
                magnitude = exponent > 0 ? infinity : 0.0;
        }
        return negative ? -magnitude : magnitude;
    }

    // The property, or nullptr when it is absent or holds a number that is not finite.
    const juce::var* findNumeric(const char* key) const
    {
        const auto* value = tree.getPropertyPointer(key);
        return value != nullptr && std::isfinite(numberOf(*value)) ? value : nullptr;
    }

    static int saturatedInt(double number)
    {
        constexpr double lowest = std::numeric_limits<int>::lowest();
        constexpr double highest = std::numeric_limits<int>::max();
        return static_cast<int>(juce::jlimit(lowest, highest, std::trunc(number)));
    }

    // The integer that text starts with, as juce::String::getIntValue reads it (leading blanks, an
    // optional minus, then digits), but held at the int range instead of wrapping round.
    static int leadingInteger(const juce::String& text)
    {
        auto character = text.getCharPointer().findEndOfWhitespace();
        const bool negative = *character == '-';
        if (negative)
            ++character;

        constexpr juce::int64 limit = juce::int64{std::numeric_limits<int>::max()} + 1;
        juce::int64 magnitude = 0;
        for (; *character >= '0' && *character <= '9'; ++character)
            magnitude = std::min(limit, magnitude * 10 + static_cast<juce::int64>(*character - '0'));

        const auto value = negative ? -magnitude : magnitude;
        return static_cast<int>(juce::jlimit(juce::int64{std::numeric_limits<int>::lowest()},
                                             juce::int64{std::numeric_limits<int>::max()}, value));
    }

    const juce::ValueTree& tree;
};
