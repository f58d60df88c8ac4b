// Changes of an open document's records as the program makes them: through a step the document
// applies, since it hands its records out read-only.
#pragma once

#include <cstddef>

#include "core/document/OfficerDocument.h"

namespace veltrane::test {

// Inverts the byte at `offset` of the records (0 … kImageSize-1).
inline void flipByte(OfficerDocument& doc, std::size_t offset)
{
    OfficerFile next = doc.image();
    next.bytes()[offset] ^= 0xFF;
    doc.apply(doc.stepTo(QStringLiteral("测试"), next));
}

// Sets the byte at `offset` of the records.
inline void setByte(OfficerDocument& doc, std::size_t offset, std::uint8_t value)
{
    OfficerFile next = doc.image();
    next.bytes()[offset] = value;
    doc.apply(doc.stepTo(QStringLiteral("测试"), next));
}

} // namespace veltrane::test
