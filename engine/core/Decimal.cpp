#include "engine/core/Decimal.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ms {

double shortestDecimalBySearch(float f) {
    if (!std::isfinite(f)) return f;
    char buf[32];
    // Nine significant digits always read back as the same float.
    int digits = 1;
    for (; digits < 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) break;
    }
    if (digits == 9) std::snprintf(buf, sizeof buf, "%.8e", static_cast<double>(f));
    // Like std::to_chars, a whole number is written out in full where that is no longer than
    // its scientific form (16777216, not 1.6777216e+07), which keeps every digit of a big one.
    char whole[64];
    if (std::nearbyint(f) == f &&
        std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(f)) <= static_cast<int>(std::strlen(buf)))
        return f;
    return std::strtod(buf, nullptr);
}

double shortestDecimal(float f) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
    return shortestDecimalBySearch(f);
#else
    if (!std::isfinite(f)) return f;
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, f);
    if (ec != std::errc()) return f;
    *end = '\0';
    return std::strtod(buf, nullptr);
#endif
}

}  // namespace ms
