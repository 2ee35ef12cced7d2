// The menu bar: every job of the window under File, Edit, Module and Help, with the usual
// shortcuts. The dialogs that ask for a folder or a file live here; what follows the answer
// is a handler of its own that tests call directly (module_handlers.cpp).
#include "app/exception_display.h"
#include "app/game_at_start.h"
#include "app/main_form.h"
#include "app/qt_text.h"
#include "platform/paths.h"
#include "platform/program_version.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QUndoStack>

namespace dv {
namespace {

constexpr int kRecentSavesKept = 8;
const QString kRecentSavesKey = QStringLiteral("recentSaves");

// An action of the window named `name`, with `shortcuts`, its job run inside the exception
// display. Added to the window too, so its shortcut works wherever the focus is.
QAction* menuAction(TMainForm* window, QMenu* menu, const char* name, const QString& text,
                   const QList<QKeySequence>& shortcuts, std::function<void()> job)
{
    auto* action = new QAction(text, window);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(shortcuts);
    menu->addAction(action);
    window->addAction(action);
    connectGuarded(action, &QAction::triggered, window, std::move(job));
    return action;
}

// Paths use QFile's file name encoding, not the narrow set of toQString. The two functions are
// each other's inverse, so a path handed to Qt and back must use this pair.
QString fromNarrowPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string toNarrowPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A box that stays open beside the window without holding it up.
void showBesideWindow(TMainForm* window, const char* name, const QString& title, const QString& text)
{
    // Created on the heap because show() returns at once and a local box would vanish with this
    // function. Closing the box deletes it; if it is still open when the window goes, the window
    // deletes it as its parent.
    auto* box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Close, window);
    box->setObjectName(QString::fromLatin1(name));
    box->setTextFormat(Qt::PlainText);
    box->setModal(false);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

}  // namespace

// Menus appear on the bar in the order they are added, so the File menu is built first. MenuBar
// and Edits must exist before this runs, since menus are added to the one and signals connected
// from the other; FilterEdit is touched only when Find is triggered.
void TMainForm::buildMenus()
{
    buildFileMenu();

    EditMenu = MenuBar->addMenu(QStringLiteral("&Edit"));
    EditMenu->setObjectName(QStringLiteral("EditMenu"));
    QAction* undo = menuAction(this, EditMenu, "UndoAction", QStringLiteral("&Undo"), {QKeySequence(Qt::CTRL | Qt::Key_Z)},
                              [this] { Edits->undo(); });
    QAction* redo = menuAction(this, EditMenu, "RedoAction", QStringLiteral("&Redo"),
                              {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
                              [this] { Edits->redo(); });
    // The undo stack signals only changes of its state, so both actions need a starting state of
    // their own. Disabled is right for a stack that is still empty; the first edit pushed then
    // enables Undo through the connection below.
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(Edits, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(Edits, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    EditMenu->addSeparator();
    menuAction(this, EditMenu, "FindAction", QStringLiteral("&Find"), {QKeySequence(Qt::CTRL | Qt::Key_F)}, [this] {
        FilterEdit->setFocus(Qt::ShortcutFocusReason);
        // Selects the old filter text, so typing replaces it instead of adding to it.
        FilterEdit->selectAll();
    });

    ModuleMenu = MenuBar->addMenu(QStringLiteral("&Module"));
    ModuleMenu->setObjectName(QStringLiteral("ModuleMenu"));
    menuAction(this, ModuleMenu, "AnotherModuleAction", QStringLiteral("&Choose another module..."), {},
              [this] { chooseAnotherModule(); });

    HelpMenu = MenuBar->addMenu(QStringLiteral("&Help"));
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
    menuAction(this, HelpMenu, "KeysAction", QStringLiteral("&Keys"), {QKeySequence(Qt::Key_F1)}, [this] { showKeys(); });
    menuAction(this, HelpMenu, "AboutAction", QStringLiteral("&About"), {}, [this] { showAbout(); });
}

// Each job looks at the window's state when its action is triggered, not when the menu is built,
// so the menu is built once and only the recent saves are filled in again later.
void TMainForm::buildFileMenu()
{
    FileMenu = MenuBar->addMenu(QStringLiteral("&File"));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    menuAction(this, FileMenu, "OpenGameAction", QStringLiteral("Open &game folder..."), {}, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Open game folder"));
        // A cancelled dialog returns an empty string, and the present folder then stays. The other
        // two dialogs of this menu follow the same rule.
        if (!folder.isEmpty()) (void)useGameFolder(toNarrowPath(folder));
    });
    menuAction(this, FileMenu, "DocumentsAction", QStringLiteral("Choose &documents folder..."), {}, [this] {
        const QString folder = QFileDialog::getExistingDirectory(
            this, QStringLiteral("Choose the folder that holds \"Dremvale Savegames\""), fromNarrowPath(DocumentsFolder()));
        if (!folder.isEmpty()) useDocumentsFolder(toNarrowPath(folder));
    });
    FileMenu->addSeparator();
    menuAction(this, FileMenu, "OpenSaveAction", QStringLiteral("&Open save..."), {QKeySequence(Qt::CTRL | Qt::Key_O)},
              [this] {
                  // Starts in the module's save folder when a module is chosen.
                  const QString start =
                      state_.module ? fromNarrowPath(paths::resolve(state_.module->saveFolder(DocumentsFolder())).string())
                                    : QString();
                  const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Open save"), start,
                                                                    QStringLiteral("Saves (*.sav);;All files (*)"));
                  if (!file.isEmpty()) openSave(toNarrowPath(file));
              });
    menuAction(this, FileMenu, "SaveAction", QStringLiteral("&Save"), {QKeySequence(Qt::CTRL | Qt::Key_S)}, [this] {
        // The action itself is not disabled with the button, so Ctrl+S without a save still gets
        // an answer in the status line. The button's enabled state is what decides, and the save
        // runs through the button's own handler, so both ways of saving do the same.
        if (Button_Save->isEnabled())
            Button_SaveClick(Button_Save);
        else
            setStatus("Load a save first: there is nothing to save");
    });
    menuAction(this, FileMenu, "ReloadSavesAction", QStringLiteral("&Reload save list"), {QKeySequence(Qt::Key_F5)},
              [this] { reloadSaveList(); });
    RecentMenu = FileMenu->addMenu(QStringLiteral("Recent saves"));
    RecentMenu->setObjectName(QStringLiteral("RecentMenu"));
    // Needs RecentMenu, set just above, and shows the saves remembered from earlier runs.
    fillRecentMenu();
    FileMenu->addSeparator();
    // Kept in a member, unlike the other actions of this menu, so that its state can be changed
    // after the menu is built. It starts disabled.
    RestoreBackupAction = menuAction(this, FileMenu, "RestoreBackupAction", QStringLiteral("Restore a &backup..."), {},
                                     [this] { restoreBackup(); });
    RestoreBackupAction->setEnabled(false);
    FileMenu->addSeparator();
    menuAction(this, FileMenu, "QuitAction", QStringLiteral("&Quit"), {QKeySequence(Qt::CTRL | Qt::Key_Q)},
              [this] { close(); });
}

// Reads the settings file's list afresh on each call, latest save first as rememberRecent stores
// it. A missing key gives an empty list.
std::vector<std::string> TMainForm::recentSaves() const
{
    const QSettings settings(editorSettingsFile(), QSettings::IniFormat);
    std::vector<std::string> saves;
    for (const QString& path : settings.value(kRecentSavesKey).toStringList()) saves.push_back(toNarrowPath(path));
    return saves;
}

// Moves `path` to the front of the stored list, then rebuilds the menu from it. The old entry is
// removed before the new one is put in front, so a path appears once: with A, B, C stored,
// remembering C gives C, A, B. A ninth different path pushes the last one out.
void TMainForm::rememberRecent(const std::string& path)
{
    QSettings settings(editorSettingsFile(), QSettings::IniFormat);
    QStringList saves = settings.value(kRecentSavesKey).toStringList();
    const QString added = fromNarrowPath(path);
    saves.removeAll(added);
    saves.prepend(added);
    while (saves.size() > kRecentSavesKept) saves.removeLast();
    settings.setValue(kRecentSavesKey, saves);
    // fillRecentMenu reads through a QSettings object of its own while this one is still open.
    // Objects on the same file in one process share their values, so it already sees the list just
    // set.
    fillRecentMenu();
}

// Rebuilds the submenu from the stored list. clear() also deletes the old entries, which belong to
// the submenu, so no pointer to one of them may be kept across a call.
void TMainForm::fillRecentMenu()
{
    RecentMenu->clear();
    const std::vector<std::string> saves = recentSaves();
    for (const std::string& path : saves) {
        QAction* action = RecentMenu->addAction(fromNarrowPath(path));
        // The job holds its own copy of the path, because `saves` is gone once this function
        // returns.
        connectGuarded(action, &QAction::triggered, this, [this, path] { openSave(path); });
    }
    // With nothing remembered the submenu is greyed out instead of opening empty.
    RecentMenu->setEnabled(!saves.empty());
}

// This text is written by hand and not made from the actions, so a shortcut changed in buildMenus
// or buildFileMenu must be changed here too.
void TMainForm::showKeys()
{
    showBesideWindow(this, "KeysBox", QStringLiteral("Keys"),
                     QStringLiteral("F1  this list\n"
                                    "Ctrl+O  open a save\n"
                                    "Ctrl+S  save\n"
                                    "F5  read the save list again\n"
                                    "Ctrl+Z  undo;  Ctrl+Shift+Z, Ctrl+Y  redo\n"
                                    "Ctrl+F  find an item, modifier or troop;  Esc  clear the filter\n"
                                    "Ctrl+Q  quit\n"
                                    "Tab  from control to control, the slots included\n"
                                    "Enter or Space on a slot  put the chosen item there;  Delete  empty it\n"
                                    "Enter in the item list  put the item into the slot used last\n"
                                    "Enter in the troop list  put the troop into the chosen stack\n"
                                    "Enter in the module or save list  choose the module, load the save\n"
                                    "A .sav file dropped on the window opens it"));
}

// The revision is put in brackets after the version, and an empty one leaves out the brackets and
// the blank before them: version 1.2 with revision abc reads "1.2 (abc)", without one just "1.2".
// Both texts go into a single arg call, which fills %1 and %2 in one pass, so a percent sign
// inside the version is not taken for a place to fill.
void TMainForm::showAbout()
{
    const std::string revision(sourceRevision());
    showBesideWindow(
        this, "AboutBox", QStringLiteral("About"),
        QStringLiteral("Dremvale Save Editor %1%2\n\n"
                       "Edits the equipment, the bag, the party and the character of Dremvale saves.\n\n"
                       "Free software under the MIT License. Copyright (c) 2026 Dremvale Save Editor developers.")
            .arg(toQString(std::string(programVersion())),
                 revision.empty() ? QString() : QStringLiteral(" (") + toQString(revision) + QStringLiteral(")")));
}

}  // namespace dv
