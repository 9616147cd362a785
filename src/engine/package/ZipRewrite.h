#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace veltrano::engine {

class Replacements;
class SourceFile;
struct ZipLayout;

// Writes the archive laid out in `layout` over `file` (see AtomicWriter), with the entries at the
// given directory indexes replaced by the parts of `replacements` named there. Untouched entries are copied as the byte ranges they are,
// in the kernel where the file system allows; replaced ones are deflated (stored if they were
// stored) and dated now. Returns false, writing nothing, when the result could outgrow a plain zip.
bool rewriteZip(const SourceFile& file, const ZipLayout& layout,
                const std::map<std::size_t, std::string>& replaced, Replacements& replacements);

}  // namespace veltrano::engine
