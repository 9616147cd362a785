#include "DeckChecks.h"

#include "ZipFixture.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace veltrano::engine::testing {

namespace {

std::string_view local(const char* name)
{
    const std::string_view text = name;
    const auto colon = text.find(':');
    return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

pugi::xml_node childNamed(const pugi::xml_node& parent, std::string_view name)
{
    for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling()) {
        if (local(node.name()) == name)
            return node;
    }
    return {};
}

double length(const char* text)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    const std::string unit = end;
    if (unit == "in")
        return value * 914400;
    if (unit == "mm")
        return value * 36000;
    if (unit == "cm")
        return value * 360000;
    if (unit == "pt")
        return value * 12700;
    return value;
}

bool parse(pugi::xml_document& document, const std::string& bytes)
{
    return static_cast<bool>(document.load_buffer(bytes.data(), bytes.size()));
}

std::optional<std::string> tryEntry(const std::string& path, const std::string& name)
{
    try {
        return entryBytes(path, name);
    } catch (...) {
        return std::nullopt;
    }
}

const std::set<std::string_view> slidePages = {"sld", "sldLayout", "sldMaster"};
const std::set<std::string_view> notesPages = {"notes", "notesMaster", "handoutMaster"};

}  // namespace

std::string mainPartName(const std::string& deckPath)
{
    pugi::xml_document rels;
    parse(rels, entryBytes(deckPath, "_rels/.rels"));
    for (pugi::xml_node node : rels.document_element().children()) {
        const std::string type = node.attribute("Type").value();
        if (type.size() > 15 && type.substr(type.size() - 15) == "/officeDocument") {
            std::string target = node.attribute("Target").value();
            return target.front() == '/' ? target.substr(1) : target;
        }
    }
    return {};
}

PageSizes pageSizesOnDisk(const std::string& deckPath)
{
    pugi::xml_document presentation;
    parse(presentation, entryBytes(deckPath, mainPartName(deckPath)));
    const pugi::xml_node root = presentation.document_element();
    const pugi::xml_node slide = childNamed(root, "sldSz");
    const pugi::xml_node notes = childNamed(root, "notesSz");
    return {length(slide.attribute("cx").value()), length(slide.attribute("cy").value()),
            length(notes.attribute("cx").value()), length(notes.attribute("cy").value())};
}

static std::map<std::string, Box> boxesIn(const pugi::xml_node& root)
{
    std::map<std::string, Box> boxes;
    const pugi::xml_node tree = childNamed(childNamed(root, "cSld"), "spTree");
    for (pugi::xml_node shape : tree.children()) {
        pugi::xml_node nonVisual;
        pugi::xml_node transform;
        for (pugi::xml_node part : shape.children()) {
            const std::string_view name = local(part.name());
            if (name.substr(0, 2) == "nv")
                nonVisual = childNamed(part, "cNvPr");
            else if (name == "spPr" || name == "grpSpPr")
                transform = childNamed(part, "xfrm");
            else if (name == "xfrm")
                transform = part;
        }
        const pugi::xml_node offset = childNamed(transform, "off");
        const pugi::xml_node extent = childNamed(transform, "ext");
        if (!nonVisual || !offset || !extent)
            continue;
        boxes[nonVisual.attribute("name").value()] = {length(offset.attribute("x").value()), length(offset.attribute("y").value()),
                                                     length(extent.attribute("cx").value()), length(extent.attribute("cy").value())};
    }
    return boxes;
}

std::map<std::string, Box> topLevelBoxes(const std::string& deckPath, const std::string& partName)
{
    pugi::xml_document document;
    parse(document, entryBytes(deckPath, partName));
    return boxesIn(document.document_element());
}

void expectFaithfulRotation(const std::string& originalPath, const std::string& rotatedPath)
{
    EXPECT_TRUE(isConsistentZip(rotatedPath)) << "a local header disagrees with the central directory";
    const auto before = rawEntries(originalPath);
    const auto after = rawEntries(rotatedPath);
    ASSERT_EQ(before.size(), after.size());
    const PageSizes oldSizes = pageSizesOnDisk(originalPath);
    const PageSizes newSizes = pageSizesOnDisk(rotatedPath);

    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].name);
        ASSERT_EQ(before[i].name, after[i].name);
        const auto oldBytes = tryEntry(originalPath, before[i].name);
        const auto newBytes = tryEntry(rotatedPath, after[i].name);
        ASSERT_EQ(oldBytes.has_value(), newBytes.has_value());
        if (!oldBytes)
            continue;
        if (*oldBytes == *newBytes) {
            EXPECT_TRUE(before[i] == after[i]) << "an unchanged entry was rewritten";
            continue;
        }
        pugi::xml_document oldDocument;
        pugi::xml_document newDocument;
        if (!parse(oldDocument, *oldBytes) || !parse(newDocument, *newBytes))
            continue;
        const std::string_view kind = local(oldDocument.document_element().name());
        const bool slide = slidePages.count(kind) > 0;
        if (!slide && notesPages.count(kind) == 0)
            continue;
        const double oldW = slide ? oldSizes.slideWidth : oldSizes.notesWidth;
        const double oldH = slide ? oldSizes.slideHeight : oldSizes.notesHeight;
        const double newW = slide ? newSizes.slideWidth : newSizes.notesWidth;
        const double newH = slide ? newSizes.slideHeight : newSizes.notesHeight;
        const double scale = std::min(newW / oldW, newH / oldH);
        const auto oldBoxes = boxesIn(oldDocument.document_element());
        const auto newBoxes = boxesIn(newDocument.document_element());
        ASSERT_EQ(oldBoxes.size(), newBoxes.size());
        for (const auto& [name, old] : oldBoxes) {
            SCOPED_TRACE(name);
            const Box& now = newBoxes.at(name);
            EXPECT_NEAR(now.x, old.x * scale + (newW - oldW * scale) / 2, 1.0);
            EXPECT_NEAR(now.y, old.y * scale + (newH - oldH * scale) / 2, 1.0);
            EXPECT_NEAR(now.cx, old.cx * scale, 1.0);
            EXPECT_NEAR(now.cy, old.cy * scale, 1.0);
            const bool wasInside = old.x >= 0 && old.y >= 0 && old.x + old.cx <= oldW && old.y + old.cy <= oldH;
            if (wasInside) {
                EXPECT_TRUE(now.x >= -1 && now.y >= -1 && now.x + now.cx <= newW + 2 && now.y + now.cy <= newH + 2)
                    << "falls off the new page";
            }
        }
    }
}

}  // namespace veltrano::engine::testing
