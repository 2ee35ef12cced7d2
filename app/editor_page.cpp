/*
 * Names a page and decides whether it may edit, testing that a module is there before asking for
 * its catalogues.
 */
#include "app/editor_page.h"

namespace dv {

EditorPage::EditorPage(PageHost& host, const char* objectName) : host_(host)
{
    setObjectName(QString::fromLatin1(objectName));
    setProperty("Tag", 0);
}

bool EditorPage::editable() const
{
    const EditorState& current = state();
    return current.module && current.module->cataloguesLoaded() && current.document.loaded();
}

}  // namespace dv
