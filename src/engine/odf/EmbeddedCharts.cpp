/*
 * Scales an embedded chart's own document along with its frame. objectFolder and inlineDocument
 * find an object's document, either in a package folder or inline in a flat file, and isChart
 * tells whether it is a chart. scaleEmbeddedChart first scales sizes in the chart's styles through
 * scaleStyles, then scales the svg x, y, width and height lengths below office:chart by the same
 * factor.
 */
#include "engine/odf/EmbeddedCharts.h"

#include "engine/odf/Length.h"
#include "engine/odf/StyleScaling.h"

#include <array>

namespace veltrano::engine::odf {

namespace {

constexpr std::array<std::string_view, 4> chartGeometry = {"x", "y", "width", "height"};

// Walks office:body, then office:chart, and leaves `scope` inside the chart for the caller.
// Returns a null node when either element is missing.
pugi::xml_node chartBody(const pugi::xml_node& root, Scope& scope)
{
    scope = Scope::at(root);
    const pugi::xml_node body = scope.child(root, ns::office, "body");
    scope = scope.inside(body);
    const pugi::xml_node chart = scope.child(body, ns::office, "chart");
    scope = scope.inside(chart);
    return chart;
}

// Every svg:x, svg:y, svg:width and svg:height below `element`, which all measure the chart.
bool scaleGeometry(const pugi::xml_node& element, const Scope& scope, double scale, const std::string& path, int depth)
{
    // The depth is checked against maxNesting as each level of recursion is entered.
    if (depth > maxNesting)
        nestsTooDeeply(path);
    bool changed = false;
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        for (const std::string_view name : chartGeometry) {
            if (!scope.names(attribute, ns::svg, name))
                continue;
            // Values that are not lengths, such as percentages or bare numbers, stay as they are
            // written. The name loop stops either way, because an attribute has only one name.
            if (const auto length = Length::parse(attribute.value())) {
                attribute.set_value(length->scaled(scale).text().c_str());
                changed = true;
            }
            break;
        }
    }
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            changed = scaleGeometry(child, scope.inside(child), scale, path, depth + 1) || changed;
    }
    return changed;
}

}  // namespace

std::optional<std::string> objectFolder(const FramedObject& object)
{
    std::string href = object.scope.attribute(object.object, ns::xlink, "href").value();
    // "./Object 1/" becomes "Object 1". An empty href, an absolute one, one with a colon, or one
    // that climbs with ".." gives nothing.
    if (href.substr(0, 2) == "./")
        href.erase(0, 2);
    while (!href.empty() && href.back() == '/')
        href.pop_back();
    if (href.empty() || href.front() == '/' || href.find(':') != std::string::npos || href.substr(0, 2) == ".."
        || href.find("/..") != std::string::npos)
        return std::nullopt;
    return href;
}

pugi::xml_node inlineDocument(const FramedObject& object)
{
    return object.scope.child(object.object, ns::office, "document");
}

bool isChart(const pugi::xml_node& root)
{
    Scope scope = Scope::at(root);
    return static_cast<bool>(chartBody(root, scope));
}

std::vector<bool> scaleEmbeddedChart(const std::vector<pugi::xml_node>& documents, double scale,
                                     const std::string& path)
{
    // All three page factors get the same value, because the chart has a single size. Index d of
    // the result belongs to documents[d].
    std::vector<bool> changed = scaleStyles(documents, PageFactors {scale, scale, scale}, path);
    for (std::size_t d = 0; d < documents.size(); ++d) {
        Scope scope = Scope::at(documents[d]);
        const pugi::xml_node chart = chartBody(documents[d], scope);
        if (chart)
            changed[d] = scaleGeometry(chart, scope, scale, path, 0) || changed[d];
    }
    return changed;
}

}  // namespace veltrano::engine::odf
