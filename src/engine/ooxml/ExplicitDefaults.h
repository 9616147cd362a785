#pragma once

#include <pugixml.hpp>

namespace veltrano::engine::ooxml {

// A deck leaves some sizes to the reader: text 18 pt where nothing sets it, text insets of
// 0.1 in and 0.05 in, table cell margins the same, 0.75 pt lines, 1 in tab stops. Those would
// keep their size while everything around them is scaled, so text would wrap anew. These write
// the default's own value where the deck relies on it, at the top of the inheritance chain and
// nowhere else, before the mapping scales it like any written size.

// The levels of a list style at the root of a text chain (the presentation's default text
// style, a master's title, body, other or notes style): each level it has, and level 1 always,
// with its tab size and a text size (the list's defPPr's where it sets them).
void addListStyleDefaults(const pugi::xml_node& listStyle);

// The text styles of a master page (slide or notes master).
void addMasterTextStyleDefaults(const pugi::xml_node& pageRoot);

// For a walk over a page's or drawing's elements: the defaults `element` relies on, added to it
// (or, for a table cell, its properties added). `placeholdersInherit`: the page's placeholders
// take what they lack from a layout or master (slides, layouts, notes pages), so they rely on
// nothing here.
void addShapeDefaults(const pugi::xml_node& element, bool placeholdersInherit);

}  // namespace veltrano::engine::ooxml
