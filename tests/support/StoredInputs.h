#pragma once

#include "support/StateXml.h"

#include <juce_core/juce_core.h>
#include <string>
#include <vector>

// Preset files and host states as test input: the ones kept in tests/fixtures, the wrapping a host
// state travels in, and damaged copies made from them by a deterministic mutator.
namespace storedInputs
{
inline juce::File fixture(const juce::String& relativePath)
{
    return juce::File(TALVANE_FIXTURE_DIR).getChildFile(relativePath);
}

inline juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}

// Every file of a fixture folder whose name matches, sorted by name.
inline juce::Array<juce::File> fixtureFiles(const juce::String& folder, const juce::String& pattern)
{
    auto files = fixture(folder).findChildFiles(juce::File::findFiles, false, pattern);
    files.sort();
    return files;
}

// The documents of the earlier version's files: preset files as they are, states without their
// wrapping.
inline std::vector<std::string> earlierDocuments(const juce::String& pattern, bool unwrapStates)
{
    std::vector<std::string> texts;
    for (const auto& file : fixtureFiles("stored-1.0.2", pattern))
    {
        const auto bytes = bytesOf(file);
        texts.push_back(unwrapStates
                            ? stateXml::stateText(bytes)
                            : std::string(static_cast<const char*>(bytes.getData()), bytes.getSize()));
    }
    return texts;
}

// The inputs that broke the earlier readers (tests/fixtures/malformed-input), and whether the
// readers take them: three are well-formed documents (a processing instruction followed by text, a
// number far beyond a float) and are read; the others are refused.
struct MalformedInput
{
    const char* fileName;
    bool readable;

    bool isPreset() const { return juce::String(fileName).startsWith("preset"); }
    juce::MemoryBlock bytes() const { return bytesOf(fixture("malformed-input").getChildFile(fileName)); }
};

inline constexpr MalformedInput malformedInputs[] = {
    {"preset-hang-min.xml", false},
    {"preset-hang-pi-text.xml", true},
    {"preset-hbo-bom-only.xml", false},
    {"preset-hbo-readQuotedString.xml", false},
    {"preset-hbo-xmlparser-invalid-utf8.xml", false},
    {"preset-stackoverflow-fuzzer-found.xml", false},
    {"preset-ubsan-readDoubleValue.xml", true},
    {"state-dup-id.bin", false},
    {"state-hang-pi-text.bin", true},
    {"state-hbo-invalid-utf8.bin", false},
    {"state-ubsan-readDoubleValue.bin", true},
};

// Damaged copies of valid documents: bytes flipped, inserted, deleted or spliced in from another
// document, and edits that know XML's syntax (duplicated attributes and elements, deep nesting,
// entities, odd numbers, broken tags). The same seed gives the same inputs on every machine.
class Mutator
{
public:
    Mutator(std::vector<std::string> documentsToMutate, juce::int64 seed)
        : documents(std::move(documentsToMutate))
        , random(seed)
    {
    }

    std::string next()
    {
        auto text = documents[static_cast<std::size_t>(random.nextInt(static_cast<int>(documents.size())))];
        const int edits = 1 + random.nextInt(3);
        for (int edit = 0; edit < edits; ++edit)
            mutate(text);
        return text;
    }

private:
    std::size_t position(const std::string& text)
    {
        return static_cast<std::size_t>(random.nextInt(static_cast<int>(text.size()) + 1));
    }

    const std::string& anyDocument()
    {
        return documents[static_cast<std::size_t>(random.nextInt(static_cast<int>(documents.size())))];
    }

    template <std::size_t Size> const std::string& pick(const std::string (&choices)[Size])
    {
        return choices[random.nextInt(static_cast<int>(Size))];
    }

    // The start of a random attribute (its name's first character) and the end of its value, or
    // nothing when the text has none.
    bool findAttribute(const std::string& text, std::size_t& start, std::size_t& end)
    {
        const auto from = position(text);
        auto equals = text.find("=\"", from);
        if (equals == std::string::npos)
            equals = text.find("=\"");
        if (equals == std::string::npos)
            return false;
        start = text.rfind(' ', equals);
        end = text.find('"', equals + 2);
        if (start == std::string::npos || end == std::string::npos)
            return false;
        ++start;
        ++end;
        return true;
    }

    void mutate(std::string& text)
    {
        static const std::string tokens[] = {
            "<",
            ">",
            "&",
            "&amp;",
            "&#x",
            "&#x0;",
            "&#0;",
            "&#1;",
            "&#xD800;",
            "&#x110000;",
            "&#65;",
            "<?pi x?>text",
            "<?xml version=\"1.0\"?>",
            "<!--",
            "-->",
            "<!-- a comment -->",
            "<![CDATA[",
            "]]>",
            "<!DOCTYPE a [<!ENTITY e \"xx\">]>",
            "&e;",
            "\"",
            "'",
            "=",
            "\xff",
            "\xc3",
            "\xe2\x82",
            "\xef\xbb\xbf",
            std::string(1, '\0'),
            "</PARAM>",
            "<PARAM id=\"filter1Cutoff\" value=\"99\"/>",
            " id=\"reverbMix\"",
            " value=\"2\"",
            "/>",
            "</a>",
            "<a>",
        };
        static const std::string values[] = {
            "1e99999999999",
            "-1e-99999999999",
            "1e39",
            "nan",
            "-inf",
            "",
            " 7 ",
            "0x10",
            "99999999999999999999",
            "-",
            ".",
            "1e",
            "2.5e+3",
            "&amp;&lt;&gt;&quot;&apos;",
            "&#233;&#28450;",
            "\xc3\xa9",
            "1e-45",
            "-0.0",
            "true",
            "yes",
        };

        switch (random.nextInt(9))
        {
        case 0: // flip bits
            if (!text.empty())
                for (int flips = 1 + random.nextInt(4); flips > 0; --flips)
                    text[position(text) % text.size()] ^= static_cast<char>(1 << random.nextInt(8));
            break;
        case 1: // random bytes
        {
            std::string noise;
            for (int length = 1 + random.nextInt(8); length > 0; --length)
                noise += static_cast<char>(random.nextInt(256));
            text.insert(position(text), noise);
            break;
        }
        case 2: // a token of the syntax
            text.insert(position(text), pick(tokens));
            break;
        case 3: // cut a range
        {
            const auto start = position(text);
            text.erase(start, static_cast<std::size_t>(random.nextInt(200)));
            break;
        }
        case 4: // splice in a piece of another document
        {
            const auto& other = anyDocument();
            const auto start = position(other);
            text.insert(position(text), other.substr(start, static_cast<std::size_t>(random.nextInt(400))));
            break;
        }
        case 5: // duplicate an attribute in its element
        {
            std::size_t start = 0, end = 0;
            if (findAttribute(text, start, end))
                text.insert(end, " " + text.substr(start, end - start));
            break;
        }
        case 6: // an attribute's value replaced
        {
            std::size_t start = 0, end = 0;
            if (findAttribute(text, start, end))
            {
                const auto open = text.find('"', start) + 1;
                text.replace(open, end - 1 - open, pick(values));
            }
            break;
        }
        case 7: // nesting, or one element many times over
        {
            const int count = 1 << random.nextInt(12);
            if (random.nextBool())
            {
                const auto start = text.find("<PARAM", position(text));
                const auto end = start == std::string::npos ? start : text.find("/>", start);
                if (end != std::string::npos)
                {
                    const auto element = text.substr(start, end + 2 - start);
                    std::string copies;
                    for (int i = 0; i < count; ++i)
                        copies += element;
                    text.insert(start, copies);
                }
            }
            else
            {
                const auto at = position(text);
                std::string open, close;
                for (int i = 0; i < count; ++i)
                    open += "<a>", close += "</a>";
                text.insert(at, open + (random.nextBool() ? close : std::string()));
            }
            break;
        }
        default: // a tag broken: a closing tag or an empty element's slash dropped
        {
            const auto at = text.find(random.nextBool() ? "</" : "/>", position(text));
            if (at != std::string::npos)
                text.erase(at + (text[at] == '/' ? 0 : 1), 1);
            break;
        }
        }
    }

    std::vector<std::string> documents;
    juce::Random random;
};
} // namespace storedInputs
