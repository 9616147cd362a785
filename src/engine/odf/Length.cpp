/*
 * Reads and writes ODF lengths through one table that gives each unit's size in EMU and the number
 * of decimals it is written with. parse splits a number from a known unit suffix, emu and fromEmu
 * convert through the table, and text formats the value with formatNumber. A length that is parsed
 * and written back therefore keeps its unit.
 */
#include "engine/odf/Length.h"

#include <array>
#include <charconv>
#include <cmath>

namespace veltrano::engine::odf {

namespace {

struct Unit {
    std::string_view name;
    double emu;
    int decimals;
};

// Example: 0.0001 cm and 0.001 mm are both 1 µm, which is 36 EMU.
constexpr std::array<Unit, 6> units = {{{"cm", 360000, 4},
                                        {"mm", 36000, 3},
                                        {"in", 914400, 5},
                                        {"pt", 12700, 3},
                                        {"pc", 152400, 4},
                                        {"px", 9525, 2}}};

const Unit* unitNamed(std::string_view name)
{
    for (const Unit& unit : units) {
        if (unit.name == name)
            return &unit;
    }
    return nullptr;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<Length> Length::parse(std::string_view text)
{
    text = trimmed(text);
    // from_chars accepts no leading plus sign, so it is dropped here. The fixed format also
    // refuses exponents, as in "1e3cm".
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, std::chars_format::fixed);
    // Far beyond any page: nothing a presentation means, and it would lose precision.
    if (error != std::errc() || !std::isfinite(number) || std::fabs(number) > 1e9)
        return std::nullopt;
    // Whatever follows the number must be a unit exactly, so "12" and "50%" give nothing.
    const Unit* unit = unitNamed(std::string_view(end, static_cast<std::size_t>(text.data() + text.size() - end)));
    if (unit == nullptr)
        return std::nullopt;
    return Length {number, unit->name};
}

std::optional<Length> Length::fromEmu(double emu, std::string_view unitName)
{
    const Unit* unit = unitNamed(unitName);
    if (unit == nullptr)
        return std::nullopt;
    return Length {emu / unit->emu, unit->name};
}

double Length::emu() const
{
    const Unit* known = unitNamed(unit);
    // A unit that is not in the table measures 0.
    return known == nullptr ? 0 : value * known->emu;
}

std::string Length::text() const
{
    const Unit* known = unitNamed(unit);
    return formatNumber(value, known == nullptr ? 4 : known->decimals) + std::string(unit);
}

std::string formatNumber(double value, int decimals)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // When the conversion fails, the text is empty.
    std::string number(buffer, error == std::errc() ? end : buffer);
    if (number.find('.') != std::string::npos) {
        while (number.back() == '0')
            number.pop_back();
        if (number.back() == '.')
            number.pop_back();
    }
    // -0.00001 with 3 decimals prints as "-0.000", is trimmed to "-0", and is written as "0".
    if (number == "-0")
        number = "0";
    return number;
}

}  // namespace veltrano::engine::odf
