#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veltrano::rotate {

// The file name extensions of the formats the engine reads (lower case, no dot): the one list a
// new format adds its extensions to. A folder walk takes the files named with one of them, in
// any case; a file named on the command line is taken whatever its name, since the engine
// judges a file by its content.
const std::vector<std::string>& presentationExtensions();

bool hasPresentationExtension(std::string_view fileName);

}  // namespace veltrano::rotate
