// The page control takes more pages: a page added to it is filled, filtered and shown the
// loaded save with the others, and its edits go through the window's undo stack.
#include "app/editor_page.h"
#include "app/file_list_box.h"
#include "app/main_form.h"
#include "app/slot_label.h"
#include "support/gui_test_support.h"
#include "support/save_builder.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <string>
#include <vector>

namespace dv {
namespace {

// Counts what the window asks of it; puts item 7 into slot 0 on request.
class ProbePage : public EditorPage {
public:
    explicit ProbePage(PageHost& host) : EditorPage(host, "ProbePage") {}

    void showCatalogues() override { ++cataloguesShown; }
    void showSave() override { ++savesShown; }
    void applyFilter(const ListFilter& filter) override { filters.push_back(filter.text); }

    void putItemSevenIntoSlotZero()
    {
        SaveDocument& document = state().document;
        const SlotContent before = document.slotContent(0);
        ASSERT_TRUE(document.setSlot(0, 7, 0).ok());
        host_.recordEdit(slotEdit(document, 0, before, document.slotContent(0)), "slot 0: item 7");
    }

    int cataloguesShown = 0;
    int savesShown = 0;
    std::vector<std::string> filters;
};

TEST(AddedPageTest, IsFilledFilteredRefreshedAndUndoneWithTheOthers)
{
    test::GameFolder game;
    test::MiniGame mini {game};
    test::ErrorBoxRecorder boxes;
    test::SaveBuilder save;
    save.slot(0, {.item = 2, .modifier = 0}).stacks({{3, 10}}).terminator(1000);
    mini.writeSave("sg00.sav", save.build());

    EditorState state;
    TMainForm form {state};
    auto* probe = new ProbePage(form);
    form.PageControl1->addTab(probe, QStringLiteral("Probe"));
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    boxes.clear();  // the mini game has no interface captions: the box at showing says so

    const auto clickEntry = [](QListWidget* list, const char* text) {
        auto found = list->findItems(QString::fromLatin1(text), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text;
        list->setCurrentItem(found.first());
    };
    clickEntry(form.Mod_List, "[Vale]");
    QTest::mouseClick(form.Button_ModSelect, Qt::LeftButton);
    EXPECT_EQ(probe->cataloguesShown, 1);
    EXPECT_EQ(probe->filters, (std::vector<std::string> {""}));

    clickEntry(form.Sav_List, "sg00.sav");
    QTest::mouseClick(form.Button_Load, Qt::LeftButton);
    EXPECT_EQ(probe->savesShown, 1);

    form.FilterEdit->setText(QStringLiteral("Item_1"));
    EXPECT_EQ(probe->filters.back(), "Item_1");

    probe->putItemSevenIntoSlotZero();
    EXPECT_EQ(probe->savesShown, 2);
    EXPECT_EQ(form.slotLabel(0)->text().toStdString(), "Item 7") << "the other pages show the edit";
    EXPECT_EQ(form.StatusLine->text().toStdString(), "slot 0: item 7 (Ctrl+Z undoes)");

    QTest::keySequence(&form, QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(state.document.slotItem(0), 2);
    EXPECT_EQ(probe->savesShown, 3);
    EXPECT_EQ(form.StatusLine->text().toStdString(), "Undone: slot 0: item 7");
    for (const auto& box : boxes.boxes()) ADD_FAILURE() << "error box: " << box.text;
}

}  // namespace
}  // namespace dv
