/*
 * Turns a stored XML document into a juce::ValueTree, one node per element with its attributes as
 * properties, and rejects the whole document when expat reports an error or when any
 * StoredXmlLimits bound is passed. readStoredXml feeds the buffer to expat in one final call.
 * TreeBuilder takes the element events, keeps a stack of open elements so each new one joins its
 * parent, and counts elements and attributes across the document. A refusal stops the parser, and
 * the partly built tree is then dropped instead of returned.
 */
#include "processor/StoredXml.h"

#include <climits>
#include <cstring>
#include <expat.h>
#include <memory>
#include <vector>

namespace
{
// Builds the tree from expat's events, and stops the parser at the first thing it refuses.
class TreeBuilder
{
public:
    TreeBuilder(XML_Parser parserToStop, const StoredXmlLimits& limitsToKeep)
        : parser(parserToStop)
        , limits(limitsToKeep)
    {
    }

    static void XMLCALL startElement(void* builder, const XML_Char* name, const XML_Char** attributes)
    {
        static_cast<TreeBuilder*>(builder)->open(name, attributes);
    }

    static void XMLCALL endElement(void* builder, const XML_Char*)
    {
        static_cast<TreeBuilder*>(builder)->close();
    }

    static void XMLCALL startDoctype(void* builder, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<TreeBuilder*>(builder)->refuse();
    }

    static void XMLCALL comment(void* builder, const XML_Char*)
    {
        static_cast<TreeBuilder*>(builder)->refuse();
    }

    static void XMLCALL startCharacterData(void* builder) { static_cast<TreeBuilder*>(builder)->refuse(); }

    bool refused = false;
    juce::ValueTree root;

private:
    void refuse()
    {
        refused = true;
        // XML_FALSE makes the stop final: the parse cannot be resumed, so the XML_Parse call in
        // progress ends with it.
        XML_StopParser(parser, XML_FALSE);
    }

    // Expat may still report an event or two after being stopped.
    void open(const XML_Char* name, const XML_Char** attributes)
    {
        if (refused)
            return;

        int attributeCount = 0;
        // Expat passes attributes as a null-terminated array of name and value pairs, so each
        // attribute takes two entries; three attributes put the terminator at index 6.
        while (attributes[2 * attributeCount] != nullptr)
            ++attributeCount;

        totalAttributes += attributeCount;
        // Depth is checked before the push. The root opens with an empty stack, so a maxDepth of 1
        // allows the root alone.
        if (++elements > limits.maxElements || static_cast<int>(openElements.size()) >= limits.maxDepth ||
            attributeCount > limits.maxAttributesPerElement || totalAttributes > limits.maxAttributes ||
            std::strlen(name) > limits.maxNameBytes)
        {
            refuse();
            return;
        }

        // Expat has refused duplicate names already, so no property replaces another.
        juce::ValueTree element{juce::Identifier(juce::String::fromUTF8(name))};
        for (int i = 0; i < attributeCount; ++i)
        {
            const auto* attributeName = attributes[2 * i];
            const auto* value = attributes[2 * i + 1];
            const auto valueBytes = std::strlen(value);
            if (std::strlen(attributeName) > limits.maxNameBytes || valueBytes > limits.maxValueBytes)
            {
                refuse();
                return;
            }
            element.setProperty(juce::Identifier(juce::String::fromUTF8(attributeName)),
                                juce::String::fromUTF8(value, static_cast<int>(valueBytes)), nullptr);
        }

        // The first element becomes the root; every later one is appended to the element still
        // open above it.
        if (openElements.empty())
            root = element;
        else
            openElements.back().appendChild(element, nullptr);
        openElements.push_back(element);
    }

    void close()
    {
        // A refused open pushes nothing, so popping after a refusal could run on a stack that does
        // not match expat's events.
        if (!refused)
            openElements.pop_back();
    }

    XML_Parser parser;
    const StoredXmlLimits& limits;
    std::vector<juce::ValueTree> openElements;
    int elements = 0;
    int totalAttributes = 0;
};

struct ParserDeleter
{
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
} // namespace

juce::ValueTree readStoredXml(const void* data, std::size_t size, const StoredXmlLimits& limits)
{
    // XML_Parse takes its length as an int, hence the INT_MAX bound alongside the caller's own
    // limit.
    if (data == nullptr || size == 0 || size > limits.maxBytes || size > static_cast<std::size_t>(INT_MAX))
        return {};

    // No encoding given: the document's declaration or byte-order mark says, UTF-8 otherwise.
    const std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate(nullptr));
    if (parser == nullptr)
        return {};

    TreeBuilder builder(parser.get(), limits);
    XML_SetUserData(parser.get(), &builder);
    XML_SetElementHandler(parser.get(), TreeBuilder::startElement, TreeBuilder::endElement);
    XML_SetStartDoctypeDeclHandler(parser.get(), TreeBuilder::startDoctype);
    if (!limits.acceptsCommentsAndCharacterData)
    {
        XML_SetCommentHandler(parser.get(), TreeBuilder::comment);
        XML_SetStartCdataSectionHandler(parser.get(), TreeBuilder::startCharacterData);
    }

    const auto status =
        XML_Parse(parser.get(), static_cast<const char*>(data), static_cast<int>(size), XML_TRUE);
    // The refusal flag is checked as well as the status, so no partial tree comes back after the
    // builder stopped the parse.
    if (status != XML_STATUS_OK || builder.refused)
        return {};
    return builder.root;
}
