#pragma once
// The party page (TabSheet2): the troop list, the party's stacks, the count slider and the
// two stack buttons. A stack is always replaced, never added or removed.
#include "app/editor_page.h"

class QLabel;
class QListWidget;
class QPushButton;
class QSlider;
class QSpinBox;

namespace dv {

class PartyPage : public EditorPage {
public:
    explicit PartyPage(PageHost& host);

    QListWidget* TrpList = nullptr;
    QListWidget* Inparty_trp_list = nullptr;
    QPushButton* Button_Trp_inject = nullptr;
    QSlider* TrpcountSlider = nullptr;
    QPushButton* Button_Trp_outject = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label2 = nullptr;
    // Beside the slider: the exact count, in step with it. Set by the user on a chosen
    // stack, it becomes that stack's count (the stack keeps its troop).
    QSpinBox* TrpcountSpin = nullptr;

    void showCatalogues() override;
    void showSave() override;
    void applyFilter(const ListFilter& filter) override;
    // The two lists take the extra height and share the extra width; the buttons, the slider
    // and the picture move with them.
    void layOut(const QSize& extra) override;

    // The slider's count shown on the button that puts it into a stack.
    void TrpcountSliderChange(QObject* sender);
    // The chosen stack becomes the chosen troop with the slider's count.
    void Button_Trp_injectClick(QObject* sender);
    // Chooses the chosen stack's troop in the troop list.
    void Button_Trp_outjectClick(QObject* sender);
    // The count typed or stepped in the spin box: the slider follows, and a chosen stack
    // takes the count.
    void countChosen(int count);

private:
    // Makes stack `stack` `count` of troop `troop` as one edit, telling what it was.
    void changeStack(int stack, int32_t troop, int count);
};

}  // namespace dv
