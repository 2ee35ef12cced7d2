/*
 * Fills a list widget with the entries that match a mask and a kind. The constructor, setMask and
 * setKind all end in reread, which builds the rows from `entries_` in order, so row i stands for
 * entry i.
 */
#include "app/file_list_box.h"

#include "app/qt_text.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace dv {
namespace {

std::string currentDirectory()
{
    // This overload does not throw; on failure the path is empty, which selectedPath tests for
    // before it calls back().
    std::error_code error;
    return std::filesystem::current_path(error).string();
}

}  // namespace

FileListBox::FileListBox(paths::EntryKind kind, std::string narrowMask, QWidget* parent)
    : QListWidget(parent), directory_(currentDirectory()), mask_(std::move(narrowMask)), kind_(kind)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    reread();
}

void FileListBox::setMask(std::string narrowMask)
{
    mask_ = std::move(narrowMask);
    reread();
}

void FileListBox::setKind(paths::EntryKind kind)
{
    kind_ = kind;
    reread();
}

void FileListBox::reread()
{
    entries_ = paths::listMatches(mask_, kind_);
    QStringList rows;
    rows.reserve(static_cast<qsizetype>(entries_.size()));
    for (const std::string& entry : entries_) rows.append(toQString(entry));
    clear();
    addItems(rows);
}

std::string FileListBox::selectedPath() const
{
    const QListWidgetItem* item = currentItem();
    // Qt keeps the current item apart from the selection, so a current row can be unselected.
    if (!item || !item->isSelected()) return {};
    const int row = this->row(item);
    if (row < 0 || static_cast<size_t>(row) >= entries_.size()) return {};
    std::string path = directory_;
    if (path.empty() || path.back() != '\\') path += '\\';
    return path + entries_[static_cast<size_t>(row)];
}

}  // namespace dv
