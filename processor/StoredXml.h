#pragma once

#include <cstddef>
#include <juce_data_structures/juce_data_structures.h>

// Preset files and host states come from outside: files shared between users, projects moved between
// machines. They are read with expat, a strict parser built for such input, into a value tree.

// Bounds on a stored document; one over any of them is refused as a whole. Our own files stay far
// below each: a preset is one element of about 300 attributes, a state about 360 elements.
struct StoredXmlLimits
{
    std::size_t maxBytes;
    int maxDepth;
    int maxElements;
    int maxAttributesPerElement;
    int maxAttributes;
    std::size_t maxNameBytes;
    std::size_t maxValueBytes;
    // Our writer emits neither comments nor character data sections; a file edited by hand may.
    bool acceptsCommentsAndCharacterData;
};

// The document's elements as a value tree: one tree per element, its attributes as text properties
// in document order. Text, comments and processing instructions are dropped, as ValueTree::fromXml
// drops them. An invalid tree when the bytes are not a well-formed document (invalid UTF-8, duplicate
// attributes, an undefined entity, ...), hold a document type declaration (whose entities could
// expand without bound) or break a limit. External entities are never loaded.
juce::ValueTree readStoredXml(const void* data, std::size_t size, const StoredXmlLimits& limits);
