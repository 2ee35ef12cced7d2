/*
 * Routes each question through one shared set of replaceable callbacks: the ask functions call
 * whatever setGameDialogs stored last. The Qt versions turn the user's action into a path, with
 * nullopt standing for a cancelled question. The list dialog's extra button goes back through
 * askBrowseForGame, so a replaced folder question takes effect there too. Neither dialog checks
 * that the folder is a game folder; gameFolderAtStart does that with the answer.
 */
#include "app/game_dialogs.h"

#include "app/exception_display.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace fs = std::filesystem;

namespace dv {
namespace {

GameDialogs& installedDialogs()
{
    static GameDialogs dialogs;
    return dialogs;
}

// File names are in the file system's encoding (the locale's), not in the narrow set of the
// game's texts.
QString fromPath(const fs::path& path) { return QFile::decodeName(QByteArray::fromStdString(path.string())); }
fs::path toPath(const QString& text) { return fs::path(QFile::encodeName(text).toStdString()); }

std::optional<fs::path> browseWithQt()
{
    QString folder = QFileDialog::getExistingDirectory(
        nullptr, QStringLiteral("Where is Dremvale? Choose the game folder (the one that holds Modules and data)"),
        QDir::homePath());
    // Qt returns an empty string when the folder dialog is cancelled.
    if (folder.isEmpty()) return std::nullopt;
    return toPath(folder);
}

std::optional<fs::path> chooseWithQt(const std::vector<FoundGame>& found)
{
    QDialog dialog;
    dialog.setWindowTitle(QString::fromLatin1(kApplicationTitle));
    auto* layout = new QVBoxLayout(&dialog);
    auto* question = new QLabel(QStringLiteral("Several Dremvale game folders were found. Which one should the editor open?"));
    question->setWordWrap(true);
    layout->addWidget(question);

    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("GameList"));
    // Entries go in unsorted, in the order of `found`, because takeCurrent uses the row as an
    // index into it.
    for (const FoundGame& game : found) {
        auto* entry = new QListWidgetItem(fromPath(game.folder) + QStringLiteral("\n    ") +
                                          QFile::decodeName(QByteArray::fromStdString(describePlace(game))));
        entry->setToolTip(fromPath(game.folder));
        list->addItem(entry);
    }
    // Preselects a row, so Open has an answer even if the user never touches the list.
    list->setCurrentRow(0);
    layout->addWidget(list);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    QPushButton* other = buttons->addButton(QStringLiteral("Other folder..."), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);

    std::optional<fs::path> answer;
    auto takeCurrent = [&] {
        int row = list->currentRow();
        // Row 1 gives found[1].folder; with no current row (-1) the answer stays nullopt.
        if (row >= 0) answer = found[static_cast<size_t>(row)].folder;
        dialog.accept();
    };
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, takeCurrent);
    QObject::connect(list, &QListWidget::itemActivated, &dialog, takeCurrent);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Cancelling the folder dialog leaves this one open with no answer, so the user can still take
    // a listed folder. A picked folder closes it at once.
    QObject::connect(other, &QPushButton::clicked, &dialog, [&] {
        answer = askBrowseForGame();
        if (answer) dialog.accept();
    });
    dialog.resize(640, 320);
    dialog.exec();
    // Still nullopt after Cancel, since setting an answer also closes the dialog.
    return answer;
}

}  // namespace

GameDialogs setGameDialogs(GameDialogs dialogs) { return std::exchange(installedDialogs(), std::move(dialogs)); }

std::optional<fs::path> askChooseGame(const std::vector<FoundGame>& found)
{
    const GameDialogs& dialogs = installedDialogs();
    // Calling an empty std::function would throw, so a missing callback is tested for first.
    return dialogs.chooseGame ? dialogs.chooseGame(found) : std::nullopt;
}

std::optional<fs::path> askBrowseForGame()
{
    const GameDialogs& dialogs = installedDialogs();
    return dialogs.browseForGame ? dialogs.browseForGame() : std::nullopt;
}

void installQtGameDialogs() { setGameDialogs({chooseWithQt, browseWithQt}); }

}  // namespace dv
