/*
 * Builds the dialog that lists a save's backups and turns the selected row back into a path. The
 * constructor reverses the backups into rows_ and adds one tree row for each in that same order,
 * so a row's index is also its index in rows_, which chosen() relies on. Accepting the dialog puts
 * nothing back by itself: it only ends the run with true, and the path is then read from chosen().
 */
#include "app/restore_dialog.h"

#include "app/qt_text.h"
#include "app/test_seam.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLocale>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace dv {
namespace {

// The order matches the header labels set in the constructor. kColumns comes last, so its value,
// 5, is the number of columns.
enum Column { kTime, kSize, kPlayer, kLevel, kFile, kColumns };

QString sizeText(uintmax_t bytes)
{
    // Whole bytes, grouped in thousands, so two backups of nearly the same size still differ.
    return QLocale::system().toString(static_cast<qulonglong>(bytes)) + QStringLiteral(" bytes");
}

TestSeam<bool, RestoreDialog&> seam;

bool runModally(RestoreDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

}  // namespace

RestoreDialog::RestoreDialog(const std::vector<BackupFile>& backups, const std::string& saveName, QWidget* parent)
    : QDialog(parent), rows_(backups.rbegin(), backups.rend())
{
    setObjectName(QStringLiteral("RestoreDialog"));
    setWindowTitle(QStringLiteral("Restore a backup of ") + toQString(saveName));
    auto* explanation = new QLabel(
        QStringLiteral("Choose the backup to put back in place of %1. The file as it is now is backed up first.")
            .arg(toQString(saveName)),
        this);
    explanation->setWordWrap(true);

    BackupList = new QTreeWidget(this);
    BackupList->setObjectName(QStringLiteral("BackupList"));
    BackupList->setColumnCount(kColumns);
    BackupList->setHeaderLabels({QStringLiteral("Made"), QStringLiteral("Size"), QStringLiteral("Player"),
                                 QStringLiteral("Level"), QStringLiteral("File")});
    BackupList->setRootIsDecorated(false);
    BackupList->setSelectionMode(QAbstractItemView::SingleSelection);
    BackupList->setAllColumnsShowFocus(true);
    for (const BackupFile& backup : rows_) {
        auto* row = new QTreeWidgetItem(BackupList);
        row->setText(kTime, toQString(backup.time));
        row->setText(kSize, sizeText(backup.size));
        row->setTextAlignment(kSize, Qt::AlignRight | Qt::AlignVCenter);
        // A backup without a header leaves its player and level cells blank.
        if (backup.header) {
            row->setText(kPlayer, toQString(backup.header->playerName));
            row->setText(kLevel, QString::number(backup.header->level));
        }
        row->setText(kFile, toQString(backup.name) + (backup.first ? QStringLiteral("  (first: before any edit)") : QString()));
        row->setToolTip(kFile, toQString(backup.path.string()));
    }
    for (int column = 0; column < kColumns; ++column) BackupList->resizeColumnToContents(column);
    // Sorting is left off, and the rows must stay in the order of rows_, so the top row is the
    // newest backup.
    if (BackupList->topLevelItemCount() > 0) BackupList->setCurrentItem(BackupList->topLevelItem(0));

    Buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    Buttons->setObjectName(QStringLiteral("Buttons"));
    QPushButton* restore = Buttons->addButton(QStringLiteral("Restore"), QDialogButtonBox::AcceptRole);
    restore->setObjectName(QStringLiteral("RestoreButton"));
    restore->setDefault(true);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double click accepts just as the Restore button does; its first press has already made
    // that row the current one.
    connect(BackupList, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(BackupList, &QTreeWidget::currentItemChanged, restore,
            [restore](const QTreeWidgetItem* current) { restore->setEnabled(current != nullptr); });
    // The first row became current before the connection above was made, so that change was not
    // reported and the button's state is set here. With no backups it starts disabled.
    restore->setEnabled(BackupList->currentItem() != nullptr);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addWidget(BackupList);
    layout->addWidget(Buttons);
    // Leaves 40 pixels beyond the columns but never starts narrower than 640: columns of 700 give
    // 740, columns of 500 give 640.
    resize(std::max(640, BackupList->header()->length() + 40), 320);
}

std::optional<std::filesystem::path> RestoreDialog::chosen() const
{
    // With no current item the index is -1, which the next line turns into no path.
    const int row = BackupList->indexOfTopLevelItem(BackupList->currentItem());
    if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return std::nullopt;
    return rows_[static_cast<size_t>(row)].path;
}

RestoreDialogRun setRestoreDialogRun(RestoreDialogRun run) { return seam.replace(std::move(run)); }

bool runRestoreDialog(RestoreDialog& dialog) { return seam.run(runModally, dialog); }

}  // namespace dv
