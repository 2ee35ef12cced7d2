// The conversions of the narrow set that are the same on every system; the set itself and
// the conversions into and out of it are the system's (posix/, windows/).
#include "platform/codepage.h"

#include "platform/utf.h"

namespace dv::codepage {

std::string utf8ToNarrow(std::string_view utf8)
{
    if (narrowIsUtf8()) return std::string(utf8);
    if (auto units = utf::utf8ToUtf16(utf8)) return utf16ToNarrow(*units);
    return std::string(utf8);
}

}  // namespace dv::codepage
