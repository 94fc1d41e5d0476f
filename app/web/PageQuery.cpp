/*
 * Turns the query part of a page's address into start settings. The text is cut at each "&" and
 * then at the first "=", and only then decoded, so an escaped separator stays part of its value.
 * Numbers must pass a strict range check, and the first bad value ends the parse with a message.
 * Unknown names are skipped, and a repeated name overwrites the earlier value.
 */
#include "app/web/PageQuery.h"

#include <charconv>

namespace ms::app {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form decoding: "+" is a space and "%XX" a byte; a broken escape stays as it is written.
std::string decode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') out += ' ';
        else if (s[i] == '%' && i + 2 < s.size() && hexDigit(s[i + 1]) >= 0 && hexDigit(s[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter A. The index moves on by two here and by one
            // in the loop.
            out += static_cast<char>(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
            i += 2;
        } else out += s[i];
    }
    return out;
}

// Decimal digits only (no sign, no spaces, no hex), within [lo, hi].
bool whole(const std::string& text, uint64_t lo, uint64_t hi, uint64_t& v) {
    // The largest 64-bit value has 20 digits. A 20-digit number above it gets past this line and
    // fails in from_chars.
    if (text.empty() || text.size() > 20) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() && v >= lo && v <= hi;
}

}  // namespace

bool parsePageQuery(std::string_view search, PageQuery& out, std::string& error) {
    // Clears old settings first. After a failure, out may still hold the parameters read before
    // the bad one.
    out = {};
    if (!search.empty() && search.front() == '?') search.remove_prefix(1);
    while (!search.empty()) {
        const size_t amp = search.find('&');
        const std::string_view pair = search.substr(0, amp);
        // Without the npos case, npos + 1 would wrap to 0 and the loop would read the same text
        // forever.
        search = amp == std::string_view::npos ? std::string_view() : search.substr(amp + 1);
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        const std::string name = decode(pair.substr(0, eq));
        const std::string value = eq == std::string_view::npos ? "" : decode(pair.substr(eq + 1));
        uint64_t v = 0;
        if (name == "level") {
            if (!whole(value, 1, 24, v)) {
                error = "?level=" + value + ": the story levels are 1 to 24";
                return false;
            }
            out.level = static_cast<int>(v);
        } else if (name == "autopilot") {
            // A bare "?autopilot" has an empty value and counts as on.
            if (value == "1" || value == "true" || value.empty()) out.autopilot = true;
            else if (value == "0" || value == "false") out.autopilot = false;
            else {
                error = "?autopilot=" + value + ": it is 1 or 0";
                return false;
            }
        } else if (name == "seed") {
            if (!whole(value, 0, UINT64_MAX, v)) {
                error = "?seed=" + value + ": the seed is a whole number from 0 to 18446744073709551615";
                return false;
            }
            out.seed = v;
        } else if (name == "quality") {
            if (!whole(value, 0, 5, v)) {
                error = "?quality=" + value + ": the quality levels are 0 (Very Low) to 5 (Ultra)";
                return false;
            }
            out.quality = static_cast<int>(v);
        }
    }
    return true;
}

}  // namespace ms::app
