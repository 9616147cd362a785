/*
 * Reads and writes little-endian integers at stream offsets and parses record headers against an
 * enclosing limit, so a nested record can never reach past its container. The integer helpers
 * check no bounds of their own.
 */
#include "engine/ppt/Records.h"

#include "engine/LittleEndian.h"
#include "engine/ppt/Damage.h"

#include <algorithm>

namespace veltrano::engine::ppt {

std::uint16_t readU16(std::string_view stream, std::size_t at)
{
    return littleEndian16(stream.data() + at);
}

std::uint32_t readU32(std::string_view stream, std::size_t at)
{
    return littleEndian32(stream.data() + at);
}

void writeU16(std::string& stream, std::size_t at, std::uint16_t value)
{
    setLittleEndian16(stream.data() + at, value);
}

void writeU32(std::string& stream, std::size_t at, std::uint32_t value)
{
    setLittleEndian32(stream.data() + at, value);
}

Record recordAt(std::string_view stream, std::size_t offset, std::size_t limit)
{
    // The limit is clipped to the stream, so both stream.size() and a container's end are valid
    // limits.
    limit = std::min(limit, stream.size());
    // offset > limit is tested first so that limit - offset cannot wrap around.
    if (offset > limit || limit - offset < 8)
        throw Damage {"a record lies outside its place in the document stream."};
    Record record;
    record.offset = offset;
    record.versionAndInstance = readU16(stream, offset);
    record.type = readU16(stream, offset + 2);
    record.length = readU32(stream, offset + 4);
    // Comparing length with the room left, rather than adding offset + 8 + length, avoids overflow
    // for huge lengths.
    if (record.length > limit - offset - 8)
        throw Damage {"a record runs past the end of the record that holds it."};
    return record;
}

std::vector<Record> childrenOf(std::string_view stream, const Record& container)
{
    std::vector<Record> children;
    // Each child starts where the previous one ended. A child ending exactly at the container's
    // end stops the loop; one running past it throws.
    for (std::size_t at = container.body(); at < container.end();) {
        children.push_back(recordAt(stream, at, container.end()));
        at = children.back().end();
    }
    return children;
}

const Record* findChild(const std::vector<Record>& children, std::uint16_t type)
{
    const auto found = std::find_if(children.begin(), children.end(), [&](const Record& r) { return r.type == type; });
    return found == children.end() ? nullptr : &*found;
}

}  // namespace veltrano::engine::ppt
