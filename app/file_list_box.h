#pragma once
// A list of the entries that match a mask, read through the path layer: sub-folders as
// "[name]" ("[.]" and "[..]" included) or bare file names, sorted, at most one selected.
// Giving it a new mask or kind re-reads it at once.
#include "platform/paths.h"

#include <QListWidget>

#include <string>
#include <vector>

namespace dv {

class FileListBox : public QListWidget {
public:
    FileListBox(paths::EntryKind kind, std::string narrowMask, QWidget* parent = nullptr);

    void setMask(std::string narrowMask);
    const std::string& mask() const { return mask_; }
    void setKind(paths::EntryKind kind);
    paths::EntryKind kind() const { return kind_; }

    // Reads the entries again from the file system.
    void reread();

    // The list's directory (the current directory when the list was made), a "\" unless
    // that directory already ends in one, and the selected entry's text as shown; empty
    // when no entry is selected.
    std::string selectedPath() const;
    // The entries as listed, in the narrow set.
    const std::vector<std::string>& entries() const { return entries_; }

private:
    std::string directory_;
    std::string mask_;
    paths::EntryKind kind_;
    // The narrow texts behind the rows: a row's QString may not give the bytes back.
    std::vector<std::string> entries_;
};

}  // namespace dv
