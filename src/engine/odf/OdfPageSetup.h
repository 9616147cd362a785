#pragma once

#include "engine/Deck.h"
#include "engine/PageRecord.h"
#include "engine/odf/EmbeddedCharts.h"
#include "engine/odf/OdfXml.h"
#include "engine/odf/PageMapping.h"

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <vector>

namespace veltrano::engine::odf {

// The page set-up of an ODF presentation as its XML holds it: the page layouts
// (style:page-layout) that the master pages use for slides, that the notes pages inside them use,
// and that the handout master uses. Reads the slide and notes sizes, and writes new ones with the
// content mapped to them. `styles` and `content` are the roots of styles.xml and content.xml, or
// twice the root of a flat file.
class OdfPageSetup {
public:
    OdfPageSetup(const pugi::xml_node& styles, const pugi::xml_node& content, const std::string& path);

    PageLayout layout() const { return layout_; }
    // `wanted` as `layout()` reads it once written: the sizes in the units of the first page
    // layouts, to the decimals written; the kind on-screen show or custom.
    PageLayout asStored(const PageLayout& wanted) const;

    struct Changes {
        bool styles = false;
        bool content = false;
        std::vector<FramedObject> objects;  // in frames that were mapped, for the deck to follow
    };
    // Gives the slide page layouts the size `wanted.slide` and the notes page layouts
    // `wanted.notes` (the handout master turns with the notes), in the unit each already uses,
    // and maps every page's content to its new size: pages at the deck's slide or notes size by
    // `fits` (which may come by way of the page record), any other page from its own size.
    Changes apply(const PageLayout& wanted, const SaveMapping& fits);

private:
    enum class Kind { Slides, Notes, Handout };

    struct LayoutStyle {
        pugi::xml_node element;
        pugi::xml_node properties;
        Scope scope;  // inside `properties`
        std::optional<PageSize> size;
        std::string_view unit;
        std::optional<PageSize> target;
    };

    // An element whose pages take their size from a page layout.
    struct LayoutUser {
        pugi::xml_node element;
        Scope scope;
        Kind kind;
        std::string_view master;  // the master page a notes page belongs to
        bool inContent = false;   // the notes page of one slide, in content.xml
        std::optional<std::size_t> layout;
        PageMapping mapping {};
    };

    void indexLayouts(const pugi::xml_node& container, const Scope& scope);
    void findUsers();
    void addUser(const pugi::xml_node& element, const Scope& scope, Kind kind, std::string_view master = {},
                 bool inContent = false);
    const LayoutUser* userAt(const pugi::xml_node& element) const;
    std::optional<PageSize> firstSize(Kind kind) const;
    const LayoutStyle* firstLayout(Kind kind) const;
    PageSize targetOf(const LayoutUser& user, const PageLayout& wanted) const;
    void assignTarget(LayoutUser& user, const PageSize& target);
    std::size_t cloneLayout(std::size_t layout);
    bool writeSize(LayoutStyle& layout);
    Changes mapContent(const PageMapping& slides, const PageMapping& notes);
    bool mapPresentationLayouts(const PageMapping& slides);

    pugi::xml_node styles_;
    pugi::xml_node content_;
    std::string path_;
    std::vector<LayoutStyle> layouts_;
    std::vector<LayoutUser> users_;
    PageLayout layout_;
};

}  // namespace veltrano::engine::odf
