#pragma once
// One page of the window's page control: a widget that owns its controls and keeps its own
// state. It shows the module's catalogues and the loaded save, and makes its edits through
// the save document; the window records them for undo and tells the user. A new page
// derives from EditorPage and is added to the page control; the window then fills,
// filters and refreshes it with the others.
#include "app/edit_commands.h"
#include "app/editor_state.h"
#include "app/kind_filter.h"

#include <QWidget>

#include <string>

namespace dv {

// What a page asks of the window around it.
class PageHost {
public:
    virtual EditorState& state() = 0;
    // Sets the status line (narrow text).
    virtual void setStatus(const std::string& narrowText) = 0;
    // Records an edit the document has made for undo, shows the save again on every page
    // and tells it in the status line.
    virtual void recordEdit(EditSteps steps, const std::string& narrowText) = 0;

protected:
    ~PageHost() = default;
};

// The filter under the page control, over the item, modifier and troop lists.
struct ListFilter {
    std::string text;                     // narrow text; empty matches every row
    KindFilter kind = kKindFilters.at(0);  // which items the item list shows
};

class EditorPage : public QWidget {
public:
    // `objectName` is the page's name; its Tag is 0.
    EditorPage(PageHost& host, const char* objectName);

    // Fills the page's catalogue lists afresh: a module was read or a language applied.
    virtual void showCatalogues() {}
    // Shows the records of the loaded save: after a load, an edit, an undo or a redo.
    virtual void showSave() {}
    // Hides the rows of the page's lists that `filter` leaves out; row i stays entry i.
    virtual void applyFilter(const ListFilter& filter) { (void)filter; }
    // Places the page's controls when the window has `extra` room beyond its design size:
    // lists and gaps grow, nothing shrinks below its designed size.
    virtual void layOut(const QSize& extra) { (void)extra; }

protected:
    EditorState& state() const { return host_.state(); }
    // Whether the page may edit: a module's catalogues and a save are loaded.
    bool editable() const;

    PageHost& host_;
};

}  // namespace dv
