/*
 * Reads the Current User stream to learn whether the deck is a PowerPoint 97 one, whether it is
 * encrypted, and where its newest user edit lies. It then walks the user edits of the document
 * stream from that offset back through each edit's previous link. Every edit's persist directory
 * is merged into one map from persist id to offset. readCurrentUser must run first, since its
 * offsetToCurrentEdit is where readLiveEdit starts.
 */
#include "engine/ppt/EditChain.h"

#include "engine/ppt/Damage.h"
#include "engine/ppt/Records.h"

#include <set>

namespace veltrano::engine::ppt {

namespace {

constexpr std::uint32_t plainToken = 0xE391C05F;
constexpr std::uint32_t encryptedToken = 0xF3D1C4DF;
constexpr std::uint16_t powerPoint97FileVersion = 0x03F4;
constexpr std::uint32_t userEditLength = 0x1C;
constexpr std::uint32_t encryptedUserEditLength = 0x20;

}  // namespace

// A stream that is too short, or whose record is not a CurrentUserAtom, or whose file version
// differs, returns powerPoint97 false instead of throwing, and the caller treats that as an older
// format. The 8 + 20 bytes cover every field read below, the last ending at 0x17.
CurrentUser readCurrentUser(std::string_view stream)
{
    CurrentUser user;
    if (stream.size() < 8 + 20 || readU16(stream, 2) != rt::CurrentUserAtom
        || readU16(stream, 0x16) != powerPoint97FileVersion)
        return user;
    user.powerPoint97 = true;
    const std::uint32_t token = readU32(stream, 0x0C);
    // Only the two known tokens are accepted; any other value is damage, not an older format.
    if (token != plainToken && token != encryptedToken)
        throw Damage {"its Current User record is invalid."};
    user.encrypted = token == encryptedToken;
    user.offsetToCurrentEdit = readU32(stream, 0x10);
    return user;
}

LiveEdit readLiveEdit(std::string_view stream, std::uint32_t offsetToCurrentEdit)
{
    LiveEdit live;
    std::set<std::uint32_t> visited;
    bool newest = true;
    // newest is true only on the first pass, so only the edit that Current User names supplies the
    // document persist id.
    for (std::uint32_t offset = offsetToCurrentEdit;; newest = false) {
        // An offset seen before means the previous links form a cycle; without this check the loop
        // would never end.
        if (!visited.insert(offset).second)
            throw Damage {"its chain of edits runs in a loop."};
        const Record edit = recordAt(stream, offset, stream.size());
        if (edit.type != rt::UserEditAtom || edit.length < userEditLength)
            throw Damage {"its edit chain points at something that is not an edit."};
        // Once any edit in the chain has the longer length, encrypted is set and stays set.
        live.encrypted = live.encrypted || edit.length >= encryptedUserEditLength;
        // The previous edit sits at body +8, the persist directory at +12 and the document persist
        // id at +16, all inside the 0x1C bytes checked above.
        const std::uint32_t previous = readU32(stream, edit.body() + 8);
        const std::uint32_t directoryOffset = readU32(stream, edit.body() + 12);
        if (newest)
            live.documentPersistId = readU32(stream, edit.body() + 16);

        const Record directory = recordAt(stream, directoryOffset, stream.size());
        if (directory.type != rt::PersistDirectoryAtom)
            throw Damage {"an edit points at something that is not a persist directory."};
        for (std::size_t at = directory.body(); at < directory.end();) {
            if (directory.end() - at < 4)
                throw Damage {"a persist directory is cut short."};
            const std::uint32_t word = readU32(stream, at);
            // Each entry is a word whose low 20 bits are the first persist id and whose high 12
            // bits count consecutive ids, followed by that many 4-byte offsets. For example, word
            // 0x00300005 gives ids 5, 6 and 7.
            const std::uint32_t first = word & 0xFFFFF;
            const std::uint32_t count = word >> 20;
            at += 4;
            // Dividing the remaining bytes by 4, instead of multiplying count, keeps the check
            // from overflowing.
            if ((directory.end() - at) / 4 < count)
                throw Damage {"a persist directory is cut short."};
            // emplace leaves an id that is already present untouched, so an older edit never
            // replaces the offset a newer one gave.
            for (std::uint32_t i = 0; i < count; ++i, at += 4)
                live.persistOffsets.emplace(first + i, readU32(stream, at));
        }
        // A previous offset of zero marks the first edit and ends the walk.
        if (previous == 0)
            break;
        offset = previous;
    }
    if (live.encrypted)
        return live;  // the persist objects themselves are encrypted
    // recordAt throws Damage for any live offset whose record would run past the stream, so later
    // lookups need not check bounds again.
    for (const auto& [id, offset] : live.persistOffsets)
        recordAt(stream, offset, stream.size());
    if (!live.persistOffsets.count(live.documentPersistId))
        throw Damage {"its last edit names no document record."};
    return live;
}

}  // namespace veltrano::engine::ppt
