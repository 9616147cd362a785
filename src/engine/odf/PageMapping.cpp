/*
 * Rewrites draw:transform values so that a shape follows a change of page size. The text is split
 * into named steps with their arguments. Each translation pair (both translate values, or a
 * matrix's last two) is scaled, and the centring offset joins the last step when that step can
 * take it. Otherwise a trailing translate carries the offset. Lengths keep their unit through an
 * EMU round trip, bare numbers are only scaled, and any step that cannot be read makes the whole
 * value unreadable.
 */
#include "engine/odf/PageMapping.h"

#include "engine/ooxml/PageMapping.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

namespace veltrano::engine::odf {

namespace {

struct Step {
    std::string name;
    std::vector<std::string> arguments;
};

bool isSeparator(char c)
{
    return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r';
}

// Reads "name (args)" steps. Only spaces may sit between a name and its parenthesis, while commas
// or whitespace separate both steps and arguments. "rotate (0.5), translate(3cm,4cm)" gives rotate
// [0.5] and translate [3cm, 4cm]. A missing name, "(" or ")" fails the whole text.
std::optional<std::vector<Step>> parseSteps(std::string_view text)
{
    std::vector<Step> steps;
    std::size_t at = 0;
    const auto skipSeparators = [&] {
        while (at < text.size() && isSeparator(text[at]))
            ++at;
    };
    for (skipSeparators(); at < text.size(); skipSeparators()) {
        Step step;
        while (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at])))
            step.name += text[at++];
        while (at < text.size() && text[at] == ' ')
            ++at;
        if (step.name.empty() || at >= text.size() || text[at] != '(')
            return std::nullopt;
        const auto close = text.find(')', at);
        if (close == std::string_view::npos)
            return std::nullopt;
        const std::string_view inside = text.substr(at + 1, close - at - 1);
        std::size_t from = 0;
        while (from < inside.size()) {
            while (from < inside.size() && isSeparator(inside[from]))
                ++from;
            std::size_t to = from;
            while (to < inside.size() && !isSeparator(inside[to]))
                ++to;
            if (to > from)
                step.arguments.emplace_back(inside.substr(from, to - from));
            from = to;
        }
        steps.push_back(std::move(step));
        at = close + 1;
    }
    return steps;
}

// A translation component: a length, or a bare number (LibreOffice reads it as 1/100 mm).
struct Component {
    std::optional<Length> length;
    double number = 0;
};

std::optional<Component> component(const std::string& text)
{
    if (const auto length = Length::parse(text))
        return Component {length, 0};
    // from_chars, not strtod: the decimal point must not depend on the user's locale.
    double number = 0;
    // The fixed format refuses exponents such as "1e3", and the whole text must be consumed, so
    // trailing characters also fail.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number))
        return std::nullopt;
    return Component {std::nullopt, number};
}

std::string componentText(const Component& value)
{
    return value.length ? value.length->text() : formatNumber(value.number, 2);
}

// Scales a translation component and, when it has a unit, adds `offset` (EMU).
std::optional<Component> mapped(const Component& value, double scale, double offset, bool addOffset)
{
    Component result = value;
    if (value.length) {
        // Example: with scale 0.5 and an offset of 100000 EMU, a component of 1080000 EMU becomes
        // 640000 EMU and is written back in its own unit.
        const double emu = value.length->emu() * scale + (addOffset ? offset : 0);
        result.length = Length::fromEmu(emu, value.length->unit);
    } else {
        // A bare number has no unit here, so an EMU offset cannot be added to it. The caller then
        // falls back to scaling alone.
        if (addOffset && offset != 0)
            return std::nullopt;
        result.number = value.number * scale;
    }
    return result;
}

}  // namespace

PageMapping PageMapping::between(const PageSize& from, const PageSize& to, std::string_view unit)
{
    const ooxml::PageMapping same = ooxml::PageMapping::between(from, to);
    return {same.scale, same.offsetX, same.offsetY, unit};
}

Length PageMapping::moved(const Length& value, double offset) const
{
    return *Length::fromEmu(value.emu() * scale + offset, value.unit);
}

std::optional<std::string> mapTransform(std::string_view transform, const PageMapping& mapping)
{
    auto steps = parseSteps(transform);
    if (!steps || steps->empty())
        return std::nullopt;
    std::string result;
    bool offsetPlaced = false;
    for (std::size_t i = 0; i < steps->size(); ++i) {
        Step& step = (*steps)[i];
        const bool last = i + 1 == steps->size();
        std::size_t first = 0;  // where the translation components start
        std::size_t count = 0;
        // A single-value translate means no vertical move, so "translate (2cm)" becomes "translate
        // (2cm 0cm)"; a bare x gets a bare "0".
        if (step.name == "translate" && (step.arguments.size() == 1 || step.arguments.size() == 2)) {
            if (step.arguments.size() == 1) {
                const auto x = Length::parse(step.arguments[0]);
                step.arguments.push_back("0" + std::string(x ? x->unit : ""));
            }
            count = 2;
        } else if (step.name == "matrix" && step.arguments.size() == 6) {
            // In matrix (a b c d e f), the values e and f are the translation.
            first = 4;
            count = 2;
        } else if (step.name != "rotate" && step.name != "scale" && step.name != "skewX" && step.name != "skewY") {
            return std::nullopt;
        }
        if (count == 2) {
            const auto x = component(step.arguments[first]);
            const auto y = component(step.arguments[first + 1]);
            if (!x || !y)
                return std::nullopt;
            auto newX = mapped(*x, mapping.scale, mapping.offsetX, last);
            auto newY = mapped(*y, mapping.scale, mapping.offsetY, last);
            // Only the last step takes the offset. If either component refuses it, both are redone
            // with scale alone, so the pair stays consistent.
            const bool placed = last && newX && newY;
            if (!placed) {
                newX = mapped(*x, mapping.scale, 0, false);
                newY = mapped(*y, mapping.scale, 0, false);
            }
            offsetPlaced = offsetPlaced || placed;
            step.arguments[first] = componentText(*newX);
            step.arguments[first + 1] = componentText(*newY);
        }
        if (!result.empty())
            result += ' ';
        // Steps are written back with single spaces, so the input's commas and extra separators
        // are not kept.
        result += step.name + " (";
        for (std::size_t a = 0; a < step.arguments.size(); ++a)
            result += (a == 0 ? "" : " ") + step.arguments[a];
        result += ')';
    }
    // Example: "rotate (0.5)" with a non-zero offset becomes "rotate (0.5) translate (X Y)" in
    // mapping.unit; offsets of zero append nothing.
    if (!offsetPlaced && (mapping.offsetX != 0 || mapping.offsetY != 0)) {
        result += " translate (" + Length::fromEmu(mapping.offsetX, mapping.unit)->text() + " "
                + Length::fromEmu(mapping.offsetY, mapping.unit)->text() + ")";
    }
    return result;
}

}  // namespace veltrano::engine::odf
