/*
 * Turns a slide size written by the user into EMU. Names from the shared table are matched first,
 * in any case. Anything else is read as two numbers, an x and a unit suffix, and each side is
 * checked against the page limits and rounded to whole EMU. Every refusal throws a failure that
 * quotes the text as it was written.
 */
#include "engine/SlideSizes.h"

#include "engine/EngineFailure.h"

#include <charconv>
#include <cmath>
#include <string>

namespace veltrano::engine {

namespace {

struct Unit {
    std::string_view name;
    double emu;
};
// EMU per unit. No name here is a suffix of another, so at most one can match the end of the text.
constexpr std::array<Unit, 4> units {{{"in", 914400}, {"cm", 360000}, {"mm", 36000}, {"pt", 12700}}};

std::string lower(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return result;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

[[noreturn]] void refuse(std::string_view text, const std::string& why)
{
    throw Failure(failure::InvalidArgument, "The slide size \"" + std::string(text) + "\" " + why);
}

[[noreturn]] void refuseUnknown(std::string_view text)
{
    refuse(text, "is not one Veltrano knows: use 4:3, 16:9, 16:10, a4, letter, or WIDTHxHEIGHT with a unit "
                 "in, cm, mm or pt (for example 25.4x19.05cm or 960x540pt).");
}

double number(std::string_view whole, std::string_view text)
{
    text = trimmed(text);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Refuses an empty side, characters left after the number, and infinities.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        refuseUnknown(whole);
    return value;
}

std::int64_t side(std::string_view whole, double value, const Unit& unit)
{
    if (value <= 0)
        refuse(whole, "has a side that is zero or negative; both sides must be positive.");
    // The limits are checked before rounding: 960 pt is 960 × 12700 = 12192000 EMU, which lies
    // within 914400 to 51206400.
    const double emu = value * unit.emu;
    if (emu > static_cast<double>(largestPageSide))
        refuse(whole, "has a side over 56 in, the largest page PowerPoint takes.");
    if (emu < static_cast<double>(smallestPageSide))
        refuse(whole, "has a side under 1 in, the smallest page PowerPoint takes.");
    return std::llround(emu);
}

}  // namespace

int kindOfSlideSize(const PageSize& size)
{
    for (const NamedSlideSize& named : namedSlideSizes) {
        // Either orientation matches, so 6858000 × 9144000, a portrait 4:3 page, still gets the
        // 4:3 kind.
        if (size == named.size || size == PageSize {named.size.height, named.size.width})
            return named.kind;
    }
    return 7;
}

PageSize parseSlideSize(std::string_view text)
{
    const std::string wanted = lower(trimmed(text));
    for (const NamedSlideSize& named : namedSlideSizes) {
        if (wanted == named.name)
            return named.size;
    }
    const Unit* unit = nullptr;
    for (const Unit& candidate : units) {
        if (wanted.ends_with(candidate.name))
            unit = &candidate;
    }
    // Spaces around the x and before the unit are allowed. " 25.4 x 19.05 cm" trims to "25.4 x
    // 19.05 cm" and loses "cm", and number then trims each side again to "25.4" and "19.05".
    const std::size_t by = wanted.find('x');
    if (!unit || by == std::string::npos)
        refuseUnknown(text);
    const std::string_view sides = std::string_view(wanted).substr(0, wanted.size() - unit->name.size());
    const double width = number(text, sides.substr(0, by));
    // With the x right before the unit, as in "10xcm", the height is empty and is refused as
    // unknown.
    const double height = number(text, sides.substr(by + 1));
    // The sides keep the order they were written in, so "19.05x25.4cm" gives a portrait page,
    // unlike the named sizes.
    return {side(text, width, *unit), side(text, height, *unit)};
}

}  // namespace veltrano::engine
