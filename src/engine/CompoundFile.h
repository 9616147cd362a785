#pragma once

#include <string>
#include <vector>

namespace veltrano::engine {

class SourceFile;

// The names of the entries in the directory of an OLE compound file (the container of legacy
// .ppt files and of password-protected OOXML), non-ASCII characters as '?'. Empty when the
// directory cannot be read.
std::vector<std::string> compoundFileEntryNames(const SourceFile& file);

}  // namespace veltrano::engine
