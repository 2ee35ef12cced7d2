// The window as it opens: every control in its place with its caption, Tag and settings,
// the initial enabling, the page shown, and the binding of events to handlers.
#include "app/main_form.h"
#include "app/slot_label.h"
#include "app/file_list_box.h"
#include "support/gui_test_support.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace dv {
namespace {

// documents takes the game folder's path, so it must be declared after game. Tests build the form
// as a local, which is destroyed before the state it works on.
class MainFormTest : public ::testing::Test {
protected:
    test::GameFolder game;
    test::DocumentsScope documents{game.narrowPath()};
    test::ErrorBoxRecorder boxes;
    EditorState state;
};

// The caption a user sees on a button or a label.
QString captionOf(const QWidget* control)
{
    if (auto* button = qobject_cast<const QPushButton*>(control)) return button->text();
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (auto* slot = qobject_cast<const SlotLabel*>(control)) return slot->text();
    return {};
}

// What a control is to the user.
enum class Role { Button, Label, SlotLabel, FileList, List, PageControl, Page, Picture, Slider };

// Used in failure messages. Without a default case, a compiler that checks enum switches can warn
// when a Role is added but not named here. The final "?" is reached just for a value outside the
// enum.
const char* roleName(Role role)
{
    switch (role) {
    case Role::Button: return "button";
    case Role::Label: return "label";
    case Role::SlotLabel: return "slot label";
    case Role::FileList: return "file list";
    case Role::List: return "list";
    case Role::PageControl: return "page control";
    case Role::Page: return "page";
    case Role::Picture: return "picture";
    case Role::Slider: return "slider";
    }
    return "?";
}

bool hasRole(const QWidget* control, Role role)
{
    // Two roles share QLabel and are told apart by the pixmap: without one the label counts as
    // text, with one as a picture.
    const auto* label = qobject_cast<const QLabel*>(control);
    switch (role) {
    case Role::Button: return qobject_cast<const QPushButton*>(control) != nullptr;
    case Role::Label: return label && label->pixmap().isNull();
    case Role::SlotLabel: return dynamic_cast<const SlotLabel*>(control) != nullptr;
    case Role::FileList: return dynamic_cast<const FileListBox*>(control) != nullptr;
    // Excluding FileListBox keeps the two list roles apart, so a file list cannot pass as a plain
    // list.
    case Role::List: return qobject_cast<const QListWidget*>(control) && !dynamic_cast<const FileListBox*>(control);
    case Role::PageControl: return qobject_cast<const QTabWidget*>(control) != nullptr;
    // A page has no widget class of its own to test for, so it is recognised by being one of the
    // tabs of PageControl1 in the same window.
    case Role::Page: {
        const auto* pages = control->window()->findChild<const QTabWidget*>("PageControl1");
        return pages && pages->indexOf(const_cast<QWidget*>(control)) >= 0;
    }
    case Role::Picture: return label && !label->pixmap().isNull();
    case Role::Slider: return qobject_cast<const QSlider*>(control) != nullptr;
    }
    return false;
}

constexpr const char* kAnyText = "";  // a fixed text of the window's own choosing, not empty

// The window's 29 controls as documented for the user: place relative to the client area
// of the parent (the window, or the page for controls on a page), size, initial caption
// (nullptr: none shown) and Tag. The two pages fill the page control's page area, which has
// no documented numbers.
struct DocumentedControl {
    const char* name;
    Role role;
    const char* parent;  // "MainForm", "PageControl1", "TabSheet1" or "TabSheet2"
    // Pages carry -1 in these four fields. The numbers are not read for them, because the test
    // leaves the loop step before it compares places.
    int left, top, width, height;
    const char* caption;
    int tag;
};

// Tags number the controls that share handling: slots take 0 to 8 in slot order and the four
// command buttons go on with 9 to 12. The remaining rows have 0.
const DocumentedControl kDocumented[] = {
    {"Label1", Role::Label, "MainForm", 632, 296, 113, 13, kAnyText, 0},
    {"Button_ModSelect", Role::Button, "MainForm", 624, 72, 145, 25, "Button_ModSelect", 9},
    {"Mod_List", Role::FileList, "MainForm", 624, 8, 145, 57, nullptr, 0},
    {"Sav_List", Role::FileList, "MainForm", 624, 104, 145, 57, nullptr, 0},
    {"Button_Load", Role::Button, "MainForm", 624, 168, 73, 25, "Button_Load", 10},
    {"Lan_List", Role::FileList, "MainForm", 624, 200, 145, 57, nullptr, 0},
    {"Button_Save", Role::Button, "MainForm", 696, 168, 73, 25, "Button_Save", 11},
    {"Button_Language", Role::Button, "MainForm", 624, 264, 145, 25, "Button_Language", 12},
    {"PageControl1", Role::PageControl, "MainForm", 8, 0, 609, 321, nullptr, 0},
    {"TabSheet1", Role::Page, "PageControl1", -1, -1, -1, -1, nullptr, 0},
    {"TabSheet2", Role::Page, "PageControl1", -1, -1, -1, -1, nullptr, 0},
    {"ListBox_Item", Role::List, "TabSheet1", 0, 4, 137, 281, nullptr, 0},
    {"ListBox_itemmodifer", Role::List, "TabSheet1", 144, 4, 145, 281, nullptr, 0},
    {"Button_weapon1", Role::SlotLabel, "TabSheet1", 512, 16, 81, 57, "Button_weapon1", 0},
    {"Button_weapon2", Role::SlotLabel, "TabSheet1", 512, 88, 81, 57, "Button_weapon2", 1},
    {"Button_weapon3", Role::SlotLabel, "TabSheet1", 512, 160, 81, 57, "Button_weapon3", 2},
    {"Button_weapon4", Role::SlotLabel, "TabSheet1", 512, 228, 81, 57, "Button_weapon4", 3},
    {"Button_head", Role::SlotLabel, "TabSheet1", 392, 16, 81, 57, "Button_head", 4},
    {"Button_body", Role::SlotLabel, "TabSheet1", 392, 88, 81, 57, "Button_body", 5},
    {"Button_leg", Role::SlotLabel, "TabSheet1", 392, 160, 81, 57, "Button_leg", 6},
    {"Button_hand", Role::SlotLabel, "TabSheet1", 296, 88, 81, 57, "Button_hand", 7},
    {"Button_horse", Role::SlotLabel, "TabSheet1", 296, 228, 81, 57, "Button_horse", 8},
    {"Image1", Role::Picture, "TabSheet2", 416, 16, 145, 153, nullptr, 0},
    {"Label2", Role::Label, "TabSheet2", 504, 176, 69, 13, kAnyText, 0},
    {"TrpList", Role::List, "TabSheet2", 8, 16, 137, 249, nullptr, 0},
    {"Inparty_trp_list", Role::List, "TabSheet2", 264, 16, 145, 249, nullptr, 0},
    {"Button_Trp_inject", Role::Button, "TabSheet2", 152, 160, 105, 33, "--------------->", 0},
    {"TrpcountSlider", Role::Slider, "TabSheet2", 152, 200, 105, 41, nullptr, 0},
    {"Button_Trp_outject", Role::Button, "TabSheet2", 152, 48, 105, 33, "<--------------", 0},
};

// The one widget named `name` in the window, or nullptr.
QWidget* controlNamed(const TMainForm& form, const char* name)
{
    // The search goes through nested children too. Two widgets with the same name give nullptr
    // just like none at all, so a duplicate name fails the tests instead of one being picked.
    const QList<QWidget*> found = form.findChildren<QWidget*>(QString::fromLatin1(name));
    return found.size() == 1 ? found.front() : nullptr;
}

// "left, top, width x height".
std::string placeText(int left, int top, int width, int height)
{
    // Comparing one string instead of four numbers makes a failure print the whole expected and
    // actual place.
    return std::to_string(left) + ", " + std::to_string(top) + ", " + std::to_string(width) + " x " + std::to_string(height);
}

// Where a user sees `control` on the screen, relative to the client area of `parent`.
std::string placeOnScreen(const QWidget* control, const QWidget* parent)
{
    // Going through screen coordinates makes the result independent of widgets nested between the
    // two, which geometry() would not be. With the client area at (100, 50) and a control at (724,
    // 122), the offset is 624, 72.
    const QPoint offset = control->mapToGlobal(QPoint(0, 0)) - parent->mapToGlobal(QPoint(0, 0));
    return placeText(offset.x(), offset.y(), control->width(), control->height());
}

// Whether every pixel of `control` lies inside each of its ancestors up to the window, so
// nothing of it is cut off.
bool shownWhole(const QWidget* control)
{
    // Checking the window alone would not do, since a widget also clips its children: a control
    // can lie inside the window and still be cut off by its page. The control's rectangle is
    // mapped into the coordinates of the ancestor being checked, where rect() starts at 0, 0.
    for (const QWidget* ancestor = control->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        const QRect inAncestor(control->mapTo(ancestor, QPoint(0, 0)), control->size());
        if (!ancestor->rect().contains(inAncestor)) return false;
        // Stops at the window, because a parent beyond it would be another window, which does not
        // clip this one.
        if (ancestor->isWindow()) break;
    }
    return true;
}

TEST_F(MainFormTest, EveryDocumentedControlIsWhereTheUserSeesIt)
{
    TMainForm form(state);
    form.show();
    for (const DocumentedControl& expected : kDocumented) {
        SCOPED_TRACE(expected.name);
        QWidget* control = controlNamed(form, expected.name);
        // ASSERT ends the whole test, not just this row, because the lines below dereference the
        // control. The softer EXPECT checks let the remaining rows run.
        ASSERT_NE(control, nullptr) << "not exactly one control of this name";
        EXPECT_TRUE(hasRole(control, expected.role))
            << "not a " << roleName(expected.role) << ": " << control->metaObject()->className();
        // A widget without this property gives an invalid QVariant, whose toInt() is 0, so rows
        // with Tag 0 also accept controls on which no Tag was set.
        EXPECT_EQ(control->property("Tag").toInt(), expected.tag);
        // This compares addresses, not text, so a table row that accepts any caption must use the
        // kAnyText constant itself.
        if (expected.caption == kAnyText) {
            EXPECT_FALSE(captionOf(control).isEmpty());
        } else if (expected.caption) {
            EXPECT_EQ(captionOf(control).toStdString(), expected.caption);
        }

        // The window's client area lies under its menu bar, as on the system the design comes from.
        QWidget* parent =
            std::string_view(expected.parent) == "MainForm" ? form.Client : controlNamed(form, expected.parent);
        ASSERT_NE(parent, nullptr) << expected.parent;
        EXPECT_TRUE(parent->isAncestorOf(control));
        if (expected.role == Role::Page) {
            // For a page the tab title stands in for the place check. The cast must succeed first,
            // since indexOf and tabText belong to the tab widget.
            const auto* pages = qobject_cast<QTabWidget*>(parent);
            ASSERT_NE(pages, nullptr);
            EXPECT_EQ(pages->tabText(pages->indexOf(control)).toStdString(), expected.name);
            continue;
        }
        // The control's page is brought to the front, as a user would, before looking.
        if (std::string_view(expected.parent).starts_with("TabSheet")) form.PageControl1->setCurrentWidget(parent);
        // Lets pending show and layout events run, so that the place is measured after the page
        // has settled.
        QCoreApplication::processEvents();
        EXPECT_TRUE(control->isVisible());
        EXPECT_EQ(placeOnScreen(control, parent), placeText(expected.left, expected.top, expected.width, expected.height));
        EXPECT_TRUE(shownWhole(control)) << "cut off by its page or the window";
    }
}

// The window's own members are the controls a user finds by name.
TEST_F(MainFormTest, MembersAreTheNamedControls)
{
    TMainForm form(state);
    // Of the nine slots just the first and the last are listed here. The order of the whole row is
    // checked through slotLabel() in the next test.
    const std::pair<const char*, QWidget*> members[] = {
        {"Button_ModSelect", form.Button_ModSelect}, {"Mod_List", form.Mod_List},
        {"Sav_List", form.Sav_List},                 {"Button_Load", form.Button_Load},
        {"Lan_List", form.Lan_List},                 {"Button_Save", form.Button_Save},
        {"Button_Language", form.Button_Language},   {"PageControl1", form.PageControl1},
        {"TabSheet1", form.TabSheet1},               {"TabSheet2", form.TabSheet2},
        {"ListBox_Item", form.ListBox_Item},         {"ListBox_itemmodifer", form.ListBox_itemmodifer},
        {"Button_weapon1", form.Button_weapon1},     {"Button_horse", form.Button_horse},
        {"TrpList", form.TrpList},                   {"Inparty_trp_list", form.Inparty_trp_list},
        {"Button_Trp_inject", form.Button_Trp_inject}, {"TrpcountSlider", form.TrpcountSlider},
        {"Button_Trp_outject", form.Button_Trp_outject}, {"Image1", form.Image1},
        {"Label2", form.Label2},                     {"Label1", form.Label1},
    };
    // Compares pointers, so the member and the widget found by name must be the same object, and
    // the name must be unique, as controlNamed gives nullptr for duplicates.
    for (const auto& [name, member] : members) EXPECT_EQ(controlNamed(form, name), member) << name;
}

// Slot index, Tag and position in this array must agree, for example 4 for Button_head and 8 for
// Button_horse. Reordering the slots in one place alone would tie a label to another slot's data.
TEST_F(MainFormTest, SlotLabelsFollowTheSlotTable)
{
    TMainForm form(state);
    const char* const slotOrder[] = {"Button_weapon1", "Button_weapon2", "Button_weapon3",
                                     "Button_weapon4", "Button_head",    "Button_body",
                                     "Button_leg",     "Button_hand",    "Button_horse"};
    for (int k = 0; k < 9; ++k) {
        ASSERT_NE(form.slotLabel(k), nullptr);
        EXPECT_EQ(form.slotLabel(k)->objectName().toStdString(), slotOrder[k]);
        EXPECT_EQ(form.slotLabel(k)->property("Tag").toInt(), k);
    }
    // One index past each end gives nullptr instead of reading outside the nine labels.
    EXPECT_EQ(form.slotLabel(9), nullptr);
    EXPECT_EQ(form.slotLabel(-1), nullptr);
}

TEST_F(MainFormTest, TheTwoPagesThenTheBagAndTheCharacterWithTheSecondShownAtStart)
{
    TMainForm form(state);
    form.show();
    // The count comes first and ends the test if it is wrong, as the lines below rely on page
    // indexes 0 to 3.
    ASSERT_EQ(form.PageControl1->count(), 4);
    EXPECT_EQ(form.PageControl1->widget(3), form.TabSheet4);
    EXPECT_EQ(form.PageControl1->tabText(3), "Character");
    EXPECT_EQ(form.PageControl1->widget(2), form.TabSheet3);
    EXPECT_EQ(form.PageControl1->tabText(2), "Bag");
    EXPECT_EQ(form.PageControl1->widget(0), form.TabSheet1);
    EXPECT_EQ(form.PageControl1->widget(1), form.TabSheet2);
    EXPECT_EQ(form.PageControl1->tabText(0), "TabSheet1");
    EXPECT_EQ(form.PageControl1->tabText(1), "TabSheet2");
    EXPECT_EQ(form.TabSheet1->objectName(), "TabSheet1");
    EXPECT_EQ(form.TabSheet2->objectName(), "TabSheet2");
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet2);
    // Visibility follows from the page shown: TrpList is on the second page, while ListBox_Item is
    // on the first, which the tab widget keeps hidden.
    EXPECT_TRUE(form.TrpList->isVisible());
    EXPECT_FALSE(form.ListBox_Item->isVisible());
}

TEST_F(MainFormTest, OnlyModuleSelectionIsPossibleAtStart)
{
    TMainForm form(state);
    form.show();
    EXPECT_TRUE(form.Button_ModSelect->isEnabled());
    EXPECT_FALSE(form.Button_Load->isEnabled());
    EXPECT_FALSE(form.Button_Save->isEnabled());
    EXPECT_FALSE(form.Button_Language->isEnabled());
    // Qt reports a widget as disabled when one of its parents is, so these checks would also catch
    // a disabled page. The troop and slot controls are enabled even though no save is loaded.
    for (QWidget* other : std::initializer_list<QWidget*>{
             form.Mod_List, form.Sav_List, form.Lan_List, form.PageControl1, form.TrpList, form.Inparty_trp_list,
             form.Button_Trp_inject, form.Button_Trp_outject, form.TrpcountSlider, form.Button_weapon1}) {
        EXPECT_TRUE(other->isEnabled()) << other->objectName().toStdString();
    }
}

TEST_F(MainFormTest, NoHandlerRunsDuringConstructionAndShowingRunsTheLanguageHandlerOnce)
{
    // Without EditorUI.csv the interface language handler reports the missing file, so each
    // run of it leaves one box.
    TMainForm form(state);
    // Nothing may be reported before the window is shown. A box here would mean that the language
    // handler had run in the constructor.
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(form.Button_Trp_inject->text(), "--------------->");  // the slider handler did not run
    // The slider's starting value equals its minimum. Had its handler run, the button above would
    // read "-----*1-------->" instead of the plain arrow.
    EXPECT_EQ(form.TrpcountSlider->value(), 1);

    form.show();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.boxes()[0].text.find("EditorUI.csv"), std::string::npos) << boxes.boxes()[0].text;

    // Showing the window a second time sends another show event, but the language is applied on
    // the first one alone, so the count below stays at 1.
    form.hide();
    form.show();
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(form.Button_ModSelect->text(), "Button_ModSelect");
}

TEST_F(MainFormTest, WindowKeepsItsTitleAndRoomForTheStatusLine)
{
    TMainForm form(state);
    form.show();
    EXPECT_EQ(form.windowTitle(), "MainForm");
    EXPECT_EQ(form.objectName(), "MainForm");
    EXPECT_TRUE(form.isWindow());
    // The design area is 780 x 327; the status line sits under the page control, inside the window.
    EXPECT_GE(form.width(), 780);
    const QRect status = form.StatusLine->geometry();
    // QRect::bottom() is the last row inside the rectangle, top + height - 1, so a strictly
    // greater top means that the two do not share a row.
    EXPECT_GT(status.top(), form.PageControl1->geometry().bottom());
    EXPECT_TRUE(form.rect().contains(status));
    EXPECT_GE(status.height(), form.StatusLine->fontMetrics().height());
    // With the documented places, Button_Language ends at 624 + 145 - 1 = 768 and the page control
    // starts at 8, so the line must be at least 760 wide.
    EXPECT_GE(status.width(), form.Button_Language->geometry().right() - form.PageControl1->x());
}

// The design size is the smallest: a window made smaller keeps every control in its place.
// (An enlarged window gives the lists and the page more room: window_ways_test.)
TEST_F(MainFormTest, ControlsKeepTheirPlacesWhenTheWindowIsMadeSmaller)
{
    TMainForm form(state);
    form.show();
    std::vector<QRect> before;
    // Places are recorded in table order, so before[i] belongs to kDocumented[i] in the loop
    // below. They are taken after show(), when the first layout is done.
    for (const DocumentedControl& c : kDocumented) before.push_back(controlNamed(form, c.name)->geometry());
    // One size is far below the design in both directions, the other just one pixel narrower than
    // its width of 780.
    for (QSize size : {QSize(300, 200), QSize(779, 395)}) {
        // The check holds whether the window takes the smaller size or is kept at a minimum: in
        // both cases the controls may not move within their parents.
        form.resize(size);
        QCoreApplication::processEvents();
        for (size_t i = 0; i < std::size(kDocumented); ++i)
            EXPECT_EQ(controlNamed(form, kDocumented[i].name)->geometry(), before[i]) << kDocumented[i].name;
    }
}

TEST_F(MainFormTest, TabOrderFollowsTheDesign)
{
    TMainForm form(state);
    const std::vector<std::string> expected = {
        "Button_ModSelect", "Mod_List", "Sav_List", "Button_Load", "Lan_List", "Button_Save", "Button_Language",
        "PageControl1", "ListBox_Item", "ListBox_itemmodifer", "TrpList", "Inparty_trp_list",
        "Button_Trp_inject", "TrpcountSlider", "Button_Trp_outject"};
    std::vector<std::string> chain;
    QWidget* w = form.Button_ModSelect;
    // The focus chain is a ring that also runs through helper widgets inside the controls, so
    // names that are not expected are skipped. The loop body runs once before the test because the
    // walk starts and ends at the same button.
    do {
        const std::string name = w->objectName().toStdString();
        if (std::find(expected.begin(), expected.end(), name) != expected.end()) chain.push_back(name);
        w = w->nextInFocusChain();
    } while (w != form.Button_ModSelect && chain.size() < expected.size());
    EXPECT_EQ(chain, expected);
}

// With a minimum of 1 a count of zero cannot be set. The keyboard test further down depends on
// this range, as End and Home jump to 500 and 1.
TEST_F(MainFormTest, TroopCountSliderSettings)
{
    TMainForm form(state);
    const QSlider* slider = form.TrpcountSlider;
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 500);
    EXPECT_EQ(slider->value(), 1);
    EXPECT_EQ(slider->tickPosition(), QSlider::TicksAbove);
    EXPECT_EQ(slider->tickInterval(), 100);
}

// WCAG contrast ratio of two colours (1 to 21).
double contrast(const QColor& a, const QColor& b)
{
    // Undoes the screen's gamma for each channel and then weights the channels by how bright they
    // look. The weights add up to 1, so black gives 0 and white gives 1.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    // The 0.05 keeps the divisor above zero and sets the upper end of the range: white on black is
    // 1.05 / 0.05 = 21.
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    // Dividing the lighter by the darker makes the order of the arguments irrelevant, and equal
    // colours give 1.
    return la > lb ? la / lb : lb / la;
}

TEST_F(MainFormTest, SlotLabelsLookAndActLikeButtons)
{
    TMainForm form(state);
    // The labels are on the first page, which is not the one shown at start, so it is brought
    // forward before the window is shown.
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    form.show();
    for (int k = 0; k < 9; ++k) {
        SlotLabel* label = form.slotLabel(k);
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_TRUE(label->font().bold());
        // Shows that the bold type belongs to the label and is not inherited from the window.
        EXPECT_FALSE(form.font().bold());
        // Without this flag the label's Window colour would not be painted as its background, and
        // the contrast below would be worked out from a colour that is not on the screen.
        EXPECT_TRUE(label->autoFillBackground());
        const QPalette colours = label->palette();
        // 4.5 is the WCAG minimum for text of normal size at level AA.
        EXPECT_GE(contrast(colours.color(QPalette::WindowText), colours.color(QPalette::Window)), 4.5);
        EXPECT_NE(colours.color(QPalette::Window), form.TabSheet1->palette().color(QPalette::Window));

        // A long caption wraps inside the label's own size; screen readers read the caption.
        const QRect place = label->geometry();
        // The text has both a hard line break and a line too long for 81 pixels, and neither may
        // make the label grow over its neighbours.
        label->setText("Masterwork\nA sword whose name is much longer than the label is wide");
        QCoreApplication::processEvents();
        EXPECT_EQ(label->geometry(), place);
        EXPECT_EQ(label->accessibleName(), label->text());
    }
}

// The rows of `image` that hold pixels of `ink`.
int inkedRows(const QImage& image, const QColor& ink)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        bool inked = false;
        // Stops at the first matching pixel, as one is enough for the row to count.
        for (int x = 0; x < image.width() && !inked; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Smoothed letter edges blend with the background, so near matches count too. For ink
            // (0, 0, 0) a pixel (15, 15, 15) differs by 45 and counts, while (20, 20, 20) differs
            // by 60 and does not.
            inked = std::abs(pixel.red() - ink.red()) + std::abs(pixel.green() - ink.green()) +
                        std::abs(pixel.blue() - ink.blue()) < 60;
        }
        rows += inked ? 1 : 0;
    }
    return rows;
}

TEST_F(MainFormTest, SlotLabelBreaksAWordWiderThanItself)
{
    TMainForm form(state);
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    form.show();
    SlotLabel* label = form.Button_body;
    const QColor ink = label->palette().color(QPalette::WindowText);
    label->setText("Mail");
    // Height of a single line in painted rows, used as the measure below instead of font metrics,
    // so the test does not depend on the font in use.
    const int oneLine = inkedRows(label->grab().toImage(), ink);
    // With no ink found, twice zero would be a bar that a single painted row clears, so the test
    // ends here.
    ASSERT_GT(oneLine, 0);
    // One word, far wider than the label: shown whole over several lines, not cut off.
    label->setText("Mail_Hauberk_of_the_Northern_Kings");
    // A word cut off at the edge would stay on one line and paint about as many rows as "Mail", so
    // more than twice that number shows that it was broken.
    EXPECT_GT(inkedRows(label->grab().toImage(), ink), 2 * oneLine);
}

TEST_F(MainFormTest, LabelsShowMarkupAsTheCharactersGiven)
{
    TMainForm form(state);
    form.show();
    // Searching by type instead of by name takes in labels that are not in the table of documented
    // controls.
    for (QLabel* label : form.findChildren<QLabel*>()) {
        // Image1 is a QLabel too, but it shows a picture, so its text format has no effect.
        if (label->objectName() == "Image1") continue;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    }
    // Read as markup, "<b>x</b>" would be one bold x; as plain text it needs the room of all
    // eight characters.
    form.Label1->setText("<b>x</b>");
    EXPECT_GE(form.Label1->sizeHint().width(), form.Label1->fontMetrics().horizontalAdvance("<b>x</b>"));
}

TEST_F(MainFormTest, Image1ShowsADrawnPictureUnscaledFromTheTopLeft)
{
    TMainForm form(state);
    const QPixmap picture = form.Image1->pixmap();
    ASSERT_FALSE(picture.isNull());
    // The picture is not scaled, so it must fit inside the label or part of it would be cut off.
    EXPECT_LE(picture.width(), form.Image1->width());
    EXPECT_LE(picture.height(), form.Image1->height());
    EXPECT_FALSE(form.Image1->hasScaledContents());
    EXPECT_EQ(form.Image1->alignment(), Qt::AlignLeft | Qt::AlignTop);
    const QImage image = picture.toImage();
    int painted = 0;
    // Samples every fourth pixel in both directions and counts those that are not fully
    // transparent. A picture as large as the label, 145 x 153, gives 37 x 39 = 1443 samples, so
    // more than 100 rules out a blank one.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    EXPECT_GT(painted, 100);
}

TEST_F(MainFormTest, SlotLabelReportsALeftClickInsideIt)
{
    TMainForm form(state);
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    form.show();
    SlotLabel* label = form.Button_head;
    // The spy records the signal itself, so the test does not depend on what the window does with
    // the click.
    QSignalSpy clicks(label, &SlotLabel::clicked);

    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseClick(label, Qt::RightButton, {}, QPoint(10, 10));
    // The count is still 1 from the left click: the right button adds nothing.
    EXPECT_EQ(clicks.count(), 1);
    // Pressed inside, released outside: no click.
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(10, 10));
    // The release goes to the same label but lies 20 pixels past its right edge, at x = 101 for a
    // label 81 wide. This lets a user back out of a click, as with an ordinary button.
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(label->width() + 20, 10));
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(MainFormTest, SliderMovesReachTheirHandler)
{
    TMainForm form(state);
    form.show();
    form.TrpcountSlider->setFocus();
    // A real key press is sent instead of calling setValue, so the path from the keyboard through
    // the slider to the handler is covered.
    QTest::keyClick(form.TrpcountSlider, Qt::Key_End);
    EXPECT_EQ(form.TrpcountSlider->value(), 500);
    EXPECT_EQ(form.Button_Trp_inject->text(), "-----*500-------->");
    QTest::keyClick(form.TrpcountSlider, Qt::Key_Home);
    // Going back to 1 gives "*1", not the plain arrow from the start: once the handler has run,
    // the button keeps showing a count.
    EXPECT_EQ(form.Button_Trp_inject->text(), "-----*1-------->");
}

TEST_F(MainFormTest, ModuleButtonClickReachesItsHandler)
{
    // The module folder exists but holds no files, so there is something to choose but nothing to
    // read.
    game.makeFolder("Modules/Vale");
    TMainForm form(state);
    form.show();
    QTest::mouseClick(form.Button_ModSelect, Qt::LeftButton);
    // The empty module could not be read, so it can be chosen again.
    EXPECT_TRUE(form.Button_ModSelect->isEnabled());
    // Load and Language become available even though reading the module failed. At start both are
    // disabled, so the change shows that the click reached the handler.
    EXPECT_TRUE(form.Button_Load->isEnabled());
    EXPECT_TRUE(form.Button_Language->isEnabled());
}

}  // namespace
}  // namespace dv
