#include "catalogues/text_match.h"

#include <algorithm>

namespace dv {
namespace {

bool sameIgnoringAsciiCase(char a, char b) { return foldAsciiCase(a) == foldAsciiCase(b); }

}  // namespace

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, sameIgnoringAsciiCase);
}

bool containsIgnoringAsciiCase(std::string_view text, std::string_view part)
{
    return !std::ranges::search(text, part, sameIgnoringAsciiCase).empty() || part.empty();
}

}  // namespace dv
