/*
 * Both directions pass through UTF-8: narrow bytes become UTF-8 before Qt decodes them, and Qt
 * text becomes UTF-8 before it is narrowed.
 */
#include "app/qt_text.h"

#include "platform/codepage.h"

namespace dv {

QString toQString(std::string_view narrow)
{
    const std::string utf8 = codepage::narrowToUtf8(narrow);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string fromQString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return codepage::utf8ToNarrow(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

}  // namespace dv
