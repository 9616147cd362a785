/*
 * Scales size attributes in the styles of ODF documents by the factor of the kind of page that
 * uses each style. StyleUse indexes the style, default-style and list-style elements of
 * office:styles and office:automatic-styles by name. It collects every style-name reference under
 * master-styles and body, with the kind of page it sits on. It then resolves those references,
 * following each reached style's own style-name attributes, so every style ends with one side.
 * scaleStyles picks the factor for each side, and scaleSizes rewrites the matching lengths in the
 * style and a few levels below it.
 */
#include "engine/odf/StyleScaling.h"

#include "engine/odf/Length.h"
#include "engine/odf/OdfXml.h"

#include <array>
#include <deque>
#include <unordered_map>

namespace veltrano::engine::odf {

namespace {

// Unused marks a style that no page reference reaches; such a style is scaled by the slides'
// factor.
enum Side { Slides, Notes, Handout, Unused };

struct ScaledAttribute {
    std::string_view uri;
    std::string_view local;
};

const std::array<ScaledAttribute, 12> scaledAttributes = {{{ns::fo, "font-size"},
                                                           {ns::style, "font-size-asian"},
                                                           {ns::style, "font-size-complex"},
                                                           {ns::svg, "stroke-width"},
                                                           {ns::fo, "padding"},
                                                           {ns::fo, "padding-top"},
                                                           {ns::fo, "padding-bottom"},
                                                           {ns::fo, "padding-left"},
                                                           {ns::fo, "padding-right"},
                                                           {ns::style, "column-width"},
                                                           {ns::style, "row-height"},
                                                           {ns::style, "min-row-height"}}};

// Matches a prefixed name ending in "style-name", such as "draw:style-name" or
// "style:parent-style-name"; an unprefixed "style-name" does not count, and the prefix itself is
// not checked.
bool endsWithStyleName(std::string_view qualifiedName)
{
    constexpr std::string_view suffix = "style-name";
    return qualifiedName.find(':') != std::string_view::npos && qualifiedName.size() >= suffix.size()
        && qualifiedName.substr(qualifiedName.size() - suffix.size()) == suffix;
}

struct Style {
    pugi::xml_node element;
    Scope scope;
    // Index of the root in the documents vector, used to limit automatic styles to their own
    // document and to mark which document changed.
    std::size_t document;
    bool common;  // in office:styles, seen from every document; automatic styles only from their own
    Side side = Unused;
};

struct Reference {
    std::size_t document;
    std::string_view name;
    Side side;
};

class StyleUse {
public:
    // path_ is a reference, and byName_ and pending_ hold views into attribute values, so the path
    // string and the documents must outlive this object.
    StyleUse(const std::vector<pugi::xml_node>& documents, const std::string& path) : path_(path)
    {
        for (std::size_t d = 0; d < documents.size(); ++d) {
            const Scope scope = Scope::at(documents[d]);
            for (pugi::xml_node part = documents[d].first_child(); part; part = part.next_sibling()) {
                const Scope inner = scope.inside(part);
                // Only common styles are visible from every document; references are gathered
                // under master-styles and body, starting on the slides side.
                if (inner.is(part, ns::office, "styles"))
                    index(part, inner, d, true);
                else if (inner.is(part, ns::office, "automatic-styles"))
                    index(part, inner, d, false);
                else if (inner.is(part, ns::office, "master-styles") || inner.is(part, ns::office, "body"))
                    collect(part, inner, d, Slides, 0);
            }
        }
        resolve();
    }

    std::vector<Style>& styles() { return styles_; }

private:
    void index(const pugi::xml_node& container, const Scope& scope, std::size_t document, bool common)
    {
        for (pugi::xml_node child = container.first_child(); child; child = child.next_sibling()) {
            const Scope inner = scope.inside(child);
            if (!inner.is(child, ns::style, "style") && !inner.is(child, ns::style, "default-style")
                && !inner.is(child, ns::text, "list-style"))
                continue;
            styles_.push_back({child, inner, document, common});
            // Several styles may share a name, for example an automatic style in each document, so
            // the index is a multimap and every match is tried.
            if (const pugi::xml_attribute name = inner.attribute(child, ns::style, "name"))
                byName_.emplace(name.value(), styles_.size() - 1);
        }
    }

    // Every style name the pages use, and on which kind of page.
    void collect(const pugi::xml_node& element, const Scope& scope, std::size_t document, Side side, int depth)
    {
        if (depth > maxNesting)
            nestsTooDeeply(path_);
        // The side set here carries down to every descendant, so a style named anywhere inside a
        // notes page counts as a notes style.
        if (scope.is(element, ns::presentation, "notes"))
            side = Notes;
        else if (scope.is(element, ns::style, "handout-master"))
            side = Handout;
        for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute()) {
            if (endsWithStyleName(attribute.name()))
                pending_.push_back({document, attribute.value(), side});
        }
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_element)
                collect(child, scope.inside(child), document, side, depth + 1);
        }
    }

    // Gives each style the first kind of page that reaches it, directly or through the styles
    // that inherit from it. Slides come first, so a style both use follows the slides.
    void resolve()
    {
        for (const Side side : {Slides, Notes, Handout}) {
            std::deque<Reference> queue;
            for (const Reference& reference : pending_) {
                if (reference.side == side)
                    queue.push_back(reference);
            }
            // Breadth-first from this side's references: a style is claimed once and never
            // revisited, which keeps the loop finite even when styles name each other in a cycle.
            while (!queue.empty()) {
                const Reference reference = queue.front();
                queue.pop_front();
                const auto [first, last] = byName_.equal_range(reference.name);
                for (auto it = first; it != last; ++it) {
                    Style& style = styles_[it->second];
                    // Automatic styles match only references from their own document: with an
                    // automatic "P1" in documents 0 and 1, a reference from document 1 reaches
                    // only document 1's "P1".
                    if (style.side != Unused || (!style.common && style.document != reference.document))
                        continue;
                    style.side = side;
                    for (pugi::xml_attribute attribute = style.element.first_attribute(); attribute;
                         attribute = attribute.next_attribute()) {
                        // A claimed style passes its side on to the styles it names, such as its
                        // parent, looked up from the style's own document.
                        if (endsWithStyleName(attribute.name()))
                            queue.push_back({style.document, attribute.value(), side});
                    }
                }
            }
        }
    }

    const std::string& path_;
    std::vector<Style> styles_;
    std::unordered_multimap<std::string_view, std::size_t> byName_;
    std::vector<Reference> pending_;
};

bool scaleSizes(const pugi::xml_node& element, const Scope& scope, double factor, int depth)
{
    bool changed = false;
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        for (const ScaledAttribute& known : scaledAttributes) {
            if (!scope.names(attribute, known.uri, known.local))
                continue;
            // Values Length::parse rejects are left as they are.
            if (const auto length = Length::parse(attribute.value())) {
                attribute.set_value(length->scaled(factor).text().c_str());
                changed = true;
            }
            break;
        }
    }
    // Properties sit right inside a style, or inside the levels of a list style.
    if (depth < 3) {
        // Attributes are scaled down to three levels below the style, which covers a list style's
        // levels and their properties.
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_element)
                changed = scaleSizes(child, scope.inside(child), factor, depth + 1) || changed;
        }
    }
    return changed;
}

}  // namespace

std::vector<bool> scaleStyles(const std::vector<pugi::xml_node>& documents, const PageFactors& factors,
                              const std::string& path)
{
    std::vector<bool> changed(documents.size(), false);
    // When all factors are 1 nothing can change, so the styles are not even indexed.
    if (factors.slides == 1 && factors.notes == 1 && factors.handout == 1)
        return changed;
    StyleUse use(documents, path);
    for (const Style& style : use.styles()) {
        // Notes and Handout take their own factors; Slides and Unused both take the slides'
        // factor.
        const double factor = style.side == Notes ? factors.notes : style.side == Handout ? factors.handout : factors.slides;
        // A factor of 1 skips the style, and a document is marked only when a value was actually
        // rewritten.
        if (factor != 1 && scaleSizes(style.element, style.scope, factor, 0))
            changed[style.document] = true;
    }
    return changed;
}

}  // namespace veltrano::engine::odf
