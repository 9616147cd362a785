#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veltrano::engine::odf {

// A length as ODF writes it: a number and its unit ("25.4cm", "18pt", "10in"). Percentages and
// numbers without a unit are not lengths.
struct Length {
    double value = 0;
    std::string_view unit;  // one of the units below

    static std::optional<Length> parse(std::string_view text);
    // The same length in another unit; `emu` in EMU (914400 to the inch).
    static std::optional<Length> fromEmu(double emu, std::string_view unit);

    double emu() const;
    Length scaled(double factor) const { return {value * factor, unit}; }
    // Written back in its unit, with as many decimals as the unit needs to stay exact to a
    // thousandth of a millimetre or better.
    std::string text() const;
};

// A number with at most `decimals` decimals, trailing zeros dropped ("12.5", "3", "-0.25").
std::string formatNumber(double value, int decimals);

}  // namespace veltrano::engine::odf
