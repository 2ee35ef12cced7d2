// The exception display: an exception that leaves an event handler ends that handler, is
// shown in the error box, and the program goes on with the next event.
#include "app/main_form.h"
#include "app/exception_display.h"
#include "app/file_list_box.h"
#include "platform/paths.h"
#include "app/qt_error_box.h"
#include "support/gui_test_support.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace dv {
namespace {

// Follows an exception out of a handler at several levels: runGuarded called directly, the module
// button of a real window, a lambda attached with connectGuarded, and event delivery by the
// application. ErrorBoxRecorder takes the text and caption in place of a modal box, which would
// otherwise halt the run. The last test installs the real Qt box and inspects it from inside its
// event loop. Each case here pairs a throwing or returning function with the box it must lead to.
struct GuardCase {
    const char* name;
    std::function<void()> raise;  // throws, or returns
    bool shown;
    const char* text;
};

// Exceptions derived from std::exception show their what() text. The int and the std::string do
// not derive from it, so their boxes have an empty text, even though the string holds readable
// words.
const GuardCase kGuardCases[] = {
    {"runtime error", [] { throw std::runtime_error("Invalid data type for 'Personal'"); }, true,
     "Invalid data type for 'Personal'"},
    {"logic error", [] { throw std::out_of_range("index 7 out of range"); }, true, "index 7 out of range"},
    {"foreign int", [] { throw 42; }, true, ""},
    {"foreign text", [] { throw std::string("not an exception class"); }, true, ""},
    {"no exception", [] {}, false, ""},
};

TEST(RunGuarded, ShowsWhatEndedTheHandlerAndSkipsTheRest)
{
    for (const GuardCase& c : kGuardCases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, so the count of one box below refers to this case alone.
        test::ErrorBoxRecorder boxes;
        bool rest = false;
        // `rest` is set only if raise() returns. For "foreign int" both it and the result must be
        // false; for "no exception" both must be true.
        const bool ranToEnd = runGuarded([&] {
            c.raise();
            rest = true;
        });
        EXPECT_EQ(ranToEnd, !c.shown);
        EXPECT_EQ(rest, !c.shown);
        if (!c.shown) {
            EXPECT_TRUE(boxes.boxes().empty());
            // With no box recorded, the checks below would index an empty list.
            continue;
        }
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, c.text);
        EXPECT_EQ(boxes.boxes()[0].caption, "Dremvale Save Editor");
    }
}

class WindowExceptionTest : public ::testing::Test {
protected:
    WindowExceptionTest()
    {
        game.makeFolder("Modules/Vale");
        game.makeFolder("prefix/drive_c/users/me/Documents");
    }

    // The registry's documents folder setting: the DATA of the value "Personal".
    void setPersonal(const std::string& data) { documentsSetting.set(data); }

    // Selects by a real mouse click, so the list reacts as it does for a user. visualItemRect() is
    // in viewport coordinates, so the click goes to the viewport. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    void selectRow(QListWidget* list, int row)
    {
        QListWidgetItem* item = list->item(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        ASSERT_TRUE(item->isSelected());
    }

    test::GameFolder game;
    test::DocumentsSetting documentsSetting{game.path() / "prefix"};
    test::DocumentsScope documents{std::nullopt};
    test::ErrorBoxRecorder boxes;
    EditorState state;
};

TEST_F(WindowExceptionTest, HandlerErrorIsShownAndTheWindowGoesOn)
{
    // A dword is not text, so reading the documents folder throws in the middle of the module
    // button's handler.
    setPersonal("dword:00000001");
    TMainForm form(state);
    form.show();
    boxes.clear();  // the interface language file is missing here
    // Rows 0 and 1 are the entries "[.]" and "[..]".
    selectRow(form.Mod_List, 2);  // [Vale]

    QTest::mouseClick(form.Button_ModSelect, Qt::LeftButton);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Invalid data type for 'Personal'");
    EXPECT_EQ(boxes.boxes()[0].caption, "Dremvale Save Editor");
    // What the handler did before the error stays done; the steps after it did not run.
    EXPECT_EQ(state.ModName, "Vale");
    EXPECT_EQ(form.Lan_List->mask(), "Modules\\Vale\\languages\\*.*");
    EXPECT_TRUE(form.Button_ModSelect->isEnabled());
    EXPECT_FALSE(form.Button_Load->isEnabled());
    EXPECT_FALSE(form.Button_Language->isEnabled());
    EXPECT_TRUE(form.isVisible());

    // The next event is handled as usual: with a readable setting the module is chosen.
    setPersonal("\"C:\\\\users\\\\me\\\\Documents\"");
    selectRow(form.Mod_List, 2);
    QTest::mouseClick(form.Button_ModSelect, Qt::LeftButton);
    // Still the one box from the first click: the second added none. The setting is read again at
    // each click, so the same window picks up the new value.
    EXPECT_EQ(boxes.boxes().size(), 1u);
    // Kept when its catalogues were read; else it can be chosen again at once.
    EXPECT_EQ(form.Button_ModSelect->isEnabled(), !state.module->cataloguesLoaded());
    EXPECT_TRUE(form.Button_Load->isEnabled());
    EXPECT_EQ(form.Sav_List->mask(), "C:\\users\\me\\Documents\\Dremvale Savegames\\Vale\\sg*.sav");
}

TEST_F(WindowExceptionTest, GuardedSignalShowsAForeignExceptionWithAnEmptyText)
{
    TMainForm form(state);
    form.show();
    boxes.clear();
    int reached = 0, after = 0;
    // The lambda throws an int on each click, so two clicks must give two boxes. The second also
    // shows that the connection survives the first exception. The increment after the throw is
    // there to prove that it is never reached.
    connectGuarded(form.Button_Trp_outject, &QPushButton::clicked, &form, [&] {
        ++reached;
        throw 7;
        ++after;
    });
    QTest::mouseClick(form.Button_Trp_outject, Qt::LeftButton);
    QTest::mouseClick(form.Button_Trp_outject, Qt::LeftButton);
    EXPECT_EQ(reached, 2);
    EXPECT_EQ(after, 0);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].text, "");
    EXPECT_EQ(boxes.boxes()[1].caption, "Dremvale Save Editor");
}

// An object whose event handling fails, for the application-level backstop.
class FailingReceiver : public QObject {
public:
    bool event(QEvent* event) override
    {
        // Only the User event fails; the others keep QObject's handling.
        if (event->type() == QEvent::User) throw std::runtime_error("receiver failed");
        return QObject::event(event);
    }
};

TEST(GuardedApplication, CatchesWhatAnEventHandlerLetsThrough)
{
    test::ErrorBoxRecorder boxes;
    FailingReceiver receiver;
    QEvent event(QEvent::User);
    // sendEvent() delivers at once through the application object, which has to catch the
    // exception there. The event then counts as not handled, hence false.
    EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &event));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "receiver failed");
    EXPECT_EQ(boxes.boxes()[0].caption, "Dremvale Save Editor");
}

TEST(QtErrorBox, IsAnOwnerlessCriticalBoxWithOneOkButtonAndPlainText)
{
    // The previous function is kept so that the tests after this one get it back.
    const ErrorBoxFunction previous = setErrorBox(nullptr);
    installQtErrorBox();
    // The defaults are values the checks reject, such as NoIcon, AutoText and `owned` true, so a
    // field that was never filled in cannot pass.
    struct Seen {
        bool found = false;
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        Qt::TextFormat format = Qt::AutoText;
        qsizetype buttons = 0;
        bool okButton = false;
        bool owned = true;
    } seen;
    // The box is modal: look at it from inside its own event loop, then close it.
    QTimer::singleShot(0, [&] {
        QMessageBox* box = nullptr;
        // showErrorBox() hands out no pointer to its box, so the visible message box is looked up
        // among the top-level windows.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<QMessageBox*>(window); shown && shown->isVisible()) box = shown;
        if (!box) return;
        seen.found = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.format = box->textFormat();
        seen.buttons = box->buttons().size();
        seen.okButton = box->button(QMessageBox::Ok) != nullptr;
        seen.owned = box->parent() != nullptr;
        // Ends the box's event loop so that showErrorBox() returns. The properties are copied
        // before this because the box may not outlive the call.
        box->done(QMessageBox::Ok);
    });
    // The tags in the text show the effect of the plain format: they must stay visible as
    // characters and not turn the name bold.
    showErrorBox("<b>Modules\\x</b> not found", "Dremvale Save Editor");
    // Restored before the first ASSERT, since a failing one returns from the test at once and
    // would skip it.
    setErrorBox(previous);

    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.title, "Dremvale Save Editor");
    EXPECT_EQ(seen.text, "<b>Modules\\x</b> not found");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_TRUE(seen.okButton);
    EXPECT_FALSE(seen.owned);
}

}  // namespace
}  // namespace dv
