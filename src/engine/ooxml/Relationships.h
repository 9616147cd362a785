#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veltrano::engine {
class ZipPackage;
}

namespace veltrano::engine::ooxml {

struct Relationship {
    std::string id;
    std::string type;
    std::string target;  // the part name in the package (no leading '/'), or the URI when external
    bool external = false;
};

// The relationships of `partName` (an empty name for the package's own), from its .rels part;
// none when it has no .rels part.
std::vector<Relationship> readRelationships(const ZipPackage& package, const std::string& partName);

// True when `type` is the transitional or strict relationship type named `kind`
// ("slide", "slideLayout", "officeDocument", ...).
bool isRelationshipKind(std::string_view type, std::string_view kind);

// The part names that relationships of kind `kind` point to, in order, skipping external
// targets and targets that are not in the package.
std::vector<std::string> relatedParts(const ZipPackage& package, const std::vector<Relationship>& relationships,
                                      std::string_view kind);

// Joins a relationship target to the folder of its source part and normalises it.
std::string resolveTarget(const std::string& sourcePart, std::string_view target);

}  // namespace veltrano::engine::ooxml
