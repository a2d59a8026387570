#pragma once

#include <optional>
#include <string_view>

namespace quorlane {

// The number syntax of the editors' number boxes: a decimal integer or fraction with an
// optional sign ("7", "-3", "3.6", ".5", "+2."), blanks around it allowed. Anything else,
// the empty text included, is not a number.
std::optional<double> ParseBoxNumber(std::string_view text);

// Rounds to the nearest whole number, a half going to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
double RoundHalfEven(double value);

} // namespace quorlane
