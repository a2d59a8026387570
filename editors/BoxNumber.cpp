/*
 * Turns text into a double, checking its form by hand before std::from_chars converts it, and
 * rounds doubles to whole numbers.
 */
#include "editors/BoxNumber.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace quorlane {

std::optional<double> ParseBoxNumber(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);

    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        // std::from_chars accepts no plus sign, so the sign is taken off here and applied to the
        // result.
        text.remove_prefix(1);
    }
    // Only digits with at most one point, and at least one digit.
    int digits = 0;
    int points = 0;
    // This turns away exponents, inner spaces and a second sign, as in "1e5", while "5." and ".5"
    // pass.
    for (const char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            ++digits;
        else if (c == '.')
            ++points;
        else
            return std::nullopt;
    }
    if (digits == 0 || points > 1)
        return std::nullopt;

    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value,
                                        std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range)
        value = HUGE_VAL;  // a number all the same, just far out of any range
    else if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return negative ? -value : value;
}

double RoundHalfEven(double value)
{
    const double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5)
        return whole + 1;
    if (fraction < 0.5)
        return whole;
    // An exact half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. For -2.5 the floor is
    // -3, which is odd, so the result is -2.
    return std::fmod(whole, 2.0) == 0 ? whole : whole + 1;
}

} // namespace quorlane
