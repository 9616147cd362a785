#pragma once

#include <cstdint>
#include <map>
#include <string_view>

namespace veltrano::engine::ppt {

// What the Current User stream says about the document stream.
struct CurrentUser {
    bool powerPoint97 = false;  // a PowerPoint 97-2003 CurrentUserAtom; older versions have none
    bool encrypted = false;
    std::uint32_t offsetToCurrentEdit = 0;
};
CurrentUser readCurrentUser(std::string_view currentUserStream);

// The live state of the document stream after its last edit: for every persist object the
// offset of its newest version, and the persist id of the document record.
struct LiveEdit {
    std::map<std::uint32_t, std::uint32_t> persistOffsets;
    std::uint32_t documentPersistId = 0;
    bool encrypted = false;
};

// Follows the user edits from the newest back to the first, the newer persist directory
// entries hiding the older ones. Throws Damage when an edit or a directory is missing or
// broken, the chain runs in a loop, or a live entry points outside the stream.
LiveEdit readLiveEdit(std::string_view documentStream, std::uint32_t offsetToCurrentEdit);

}  // namespace veltrano::engine::ppt
