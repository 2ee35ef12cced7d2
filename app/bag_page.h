#pragma once
// The bag page (TabSheet3): the player's 96 inventory slots, row k is bag slot k, edited
// like the equipment (the bag takes any item, so nothing is marked as a misfit). Which
// records are the bag, and whether they look like one, is the save document's rule; the
// page shows its answer.
#include "app/editor_page.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace dv {

class EquipmentPage;

class BagPage : public EditorPage {
public:
    // "Put" takes the item and modifier chosen on `equipment`.
    BagPage(PageHost& host, const EquipmentPage& equipment);

    QListWidget* BagList = nullptr;
    QPushButton* Button_BagPut = nullptr;
    QPushButton* Button_BagEmpty = nullptr;
    QPushButton* Button_BagUp = nullptr;
    QPushButton* Button_BagDown = nullptr;
    QLabel* BagState = nullptr;

    void showSave() override;
    void applyFilter(const ListFilter& filter) override;
    void layOut(const QSize& extra) override;

    // Puts the item and modifier chosen on the equipment page into the chosen bag slot.
    void Button_BagPutClick(QObject* sender);
    void Button_BagEmptyClick(QObject* sender);
    // Swaps the chosen bag slot with the one above (-1) or below (+1).
    void moveBagSlot(int step);

private:
    // Whether the bag may be edited: the page may edit and the bag was located.
    bool bagEditable() const;

    const EquipmentPage& equipment_;
    std::string filterText_;  // the filter hides the slots whose item it does not match
};

}  // namespace dv
