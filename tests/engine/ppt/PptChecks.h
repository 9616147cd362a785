#pragma once

#include <string>

namespace veltrano::engine::testing {

// Checks (with gtest expectations) what re-orienting a .ppt must leave on disk: the same length,
// every byte outside the "PowerPoint Document" stream as it was, and in every live slide, master,
// notes page and handout each shape anchored on the page (OfficeArtClientAnchor) mapped by one
// factor and centred, each group member's anchor (OfficeArtChildAnchor) as it was.
void expectFaithfulPptRotation(const std::string& originalPath, const std::string& rotatedPath);

}  // namespace veltrano::engine::testing
