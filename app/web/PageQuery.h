#pragma once
// The web page's address parameters for the scripted paths, as the command line has them:
// ?level=N (1 to 24), ?autopilot=1, ?seed=S, ?quality=N (0 "Very Low" to 5 "Ultra").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ms::app {

struct PageQuery {
    std::optional<int> level;
    bool autopilot = false;
    std::optional<uint64_t> seed;
    std::optional<int> quality;
};

// Reads `search` (the address's "?..." part, with or without the "?"). Names the game does not
// use are left to the page; a value the game cannot take (?level=99, ?seed=x) makes it false, with
// the reason in `error`, so that a mistyped test address fails instead of playing something else.
bool parsePageQuery(std::string_view search, PageQuery& out, std::string& error);

}  // namespace ms::app
