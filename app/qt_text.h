#pragma once
// The one conversion between the editor's narrow byte texts and the texts Qt shows.
#include <QString>

#include <string>
#include <string_view>

namespace dv {

// Narrow text (the narrow character set) to a QString; bytes that are not valid in the
// narrow set show as U+FFFD.
QString toQString(std::string_view narrow);
// A QString back to the narrow set; characters the set lacks become "?".
std::string fromQString(const QString& text);

}  // namespace dv
