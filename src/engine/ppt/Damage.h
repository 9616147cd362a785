#pragma once

#include <string>

namespace veltrano::engine::ppt {

// Thrown while reading a .ppt whose structure is broken; the deck turns it into the failure
// that names the file. `reason` completes "The file ... is damaged: ".
struct Damage {
    std::string reason;
};

// Thrown while mapping when a new value does not fit the field that holds it: the deck is
// changed in place only, so such a deck is refused. `reason` completes "... because ".
struct WouldGrow {
    std::string reason;
};

}  // namespace veltrano::engine::ppt
