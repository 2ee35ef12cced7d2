/*
 * Compares texts byte by byte through foldAsciiCase, for equality and for substring search.
 */
#include "catalogues/text_match.h"

#include <algorithm>

namespace dv {
namespace {

bool sameIgnoringAsciiCase(char a, char b) { return foldAsciiCase(a) == foldAsciiCase(b); }

}  // namespace

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameIgnoringAsciiCase);
}

bool containsIgnoringAsciiCase(std::string_view text, std::string_view part)
{
    // In an empty text the search returns begin, which is also end, so an empty part needs its own
    // test.
    return std::search(text.begin(), text.end(), part.begin(), part.end(), sameIgnoringAsciiCase) != text.end() ||
           part.empty();
}

}  // namespace dv
