#pragma once
// The party page (TabSheet2): the troop list, the party's stacks, the count slider and the
// two stack buttons. A stack is always replaced, never added or removed.
#include "app/editor_page.h"

class QLabel;
class QListWidget;
class QPushButton;
class QSlider;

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

    void showCatalogues() override;
    void showSave() override;
    void applyFilter(const ListFilter& filter) override;

    // The slider's count shown on the button that puts it into a stack.
    void TrpcountSliderChange(QObject* sender);
    // The chosen stack becomes the chosen troop with the slider's count.
    void Button_Trp_injectClick(QObject* sender);
    // Chooses the chosen stack's troop in the troop list.
    void Button_Trp_outjectClick(QObject* sender);
};

}  // namespace dv
