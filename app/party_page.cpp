#include "app/party_page.h"

#include "app/catalogue_lists.h"
#include "app/control_factory.h"
#include "app/crest.h"
#include "app/form_controls.h"
#include "app/qt_text.h"
#include "app/row_tooltips.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

namespace dv {
namespace {

constexpr QRect kImage1(416, 16, 145, 153);
constexpr QRect kLabel2(504, 176, 69, 13);
constexpr QRect kTrpList(8, 16, 137, 249);
constexpr QRect kInpartyTrpList(264, 16, 145, 249);
constexpr QRect kButtonTrpInject(152, 160, 105, 33);
constexpr QRect kTrpcountSlider(152, 200, 105, 41);
constexpr QRect kButtonTrpOutject(152, 48, 105, 33);

constexpr int kTroopCountTickEvery = 100;
// What a list row's text cannot use of the list's width: the row's own margins.
constexpr int kPartyRowMargins = 8;

}  // namespace

PartyPage::PartyPage(PageHost& host) : EditorPage(host, "TabSheet2")
{
    Image1 = place(new QLabel(this), "Image1", kImage1);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setScaledContents(false);
    Image1->setPixmap(drawCrest(kImage1.size()));
    Label2 = makeLabel(this, "Label2", kLabel2, QStringLiteral("Count"));
    TrpList = makeList(this, "TrpList", kTrpList);
    Inparty_trp_list = makeList(this, "Inparty_trp_list", kInpartyTrpList);
    Button_Trp_inject = makeButton(this, "Button_Trp_inject", kButtonTrpInject, "--------------->");
    TrpcountSlider = place(new QSlider(Qt::Horizontal, this), "TrpcountSlider", kTrpcountSlider);
    TrpcountSlider->setRange(SaveDocument::kMinStackCount, SaveDocument::kMaxStackCount);
    TrpcountSlider->setValue(SaveDocument::kMinStackCount);
    TrpcountSlider->setTickPosition(QSlider::TicksAbove);
    TrpcountSlider->setTickInterval(kTroopCountTickEvery);
    Button_Trp_outject = makeButton(this, "Button_Trp_outject", kButtonTrpOutject, "<--------------");
    setRowToolTips(TrpList, [this](int row) {
        return state().module && row >= 0 ? toQString(state().module->troops.Id(row)) : QString();
    });
}

void PartyPage::showCatalogues()
{
    const trpdb& troops = state().module->troops;
    fillList(TrpList, rowTexts(troops.Count(), [&](int32_t i) { return troops.Name(i); }));
}

void PartyPage::applyFilter(const ListFilter& filter)
{
    const trpdb& troops = state().module->troops;
    hideRows(TrpList, troops.Count(), matchesOrAll(troops, filter.text));
}

void PartyPage::showSave()
{
    const trpdb& troops = state().module->troops;
    const SaveDocument& document = state().document;
    // A long troop name gives way in its middle, so the row's "*count" always shows; the whole
    // line is the row's tooltip.
    const QFontMetrics metrics(Inparty_trp_list->font());
    const int room = Inparty_trp_list->viewport()->width() - kPartyRowMargins;
    QStringList lines;
    QStringList whole;
    for (int stack = 0; stack < document.stacks(); ++stack) {
        const QString name = toQString(troops.Name(document.stackTroop(stack)));
        const QString count = QStringLiteral("*") + QString::number(document.stackCount(stack));
        lines.append(metrics.elidedText(name, Qt::ElideMiddle, room - metrics.horizontalAdvance(count)) + count);
        whole.append(name + count);
    }
    Inparty_trp_list->clear();
    Inparty_trp_list->addItems(lines);
    for (int row = 0; row < Inparty_trp_list->count(); ++row) Inparty_trp_list->item(row)->setToolTip(whole[row]);
    if (Inparty_trp_list->count() > 0) Inparty_trp_list->setCurrentRow(0);
}

void PartyPage::TrpcountSliderChange(QObject*)
{
    setCaption(Button_Trp_inject, "-----*" + std::to_string(TrpcountSlider->value()) + "-------->");
}

void PartyPage::Button_Trp_injectClick(QObject*)
{
    SaveDocument& document = state().document;
    const int stack = selectedRow(Inparty_trp_list);
    const int troop = selectedRow(TrpList);
    if (!editable() || stack < 0) return;
    if (troop < 0) {
        host_.setStatus("Choose a troop in the list first");
        return;
    }
    const StackContent before = document.stackContent(stack);
    if (Status edited = document.setStack(stack, troop, TrpcountSlider->value()); !edited) {
        host_.setStatus("Not changed: " + edited.message());
        return;
    }
    const trpdb& troops = state().module->troops;
    const std::string text = "stack " + std::to_string(stack) + ": " + troops.Name(troop) + "*" +
                             std::to_string(TrpcountSlider->value()) + " (was " + troops.Name(before.troop) + "*" +
                             std::to_string(before.count) + ")";
    host_.recordEdit(stackEdit(document, stack, before, document.stackContent(stack)), text);
    Inparty_trp_list->setCurrentRow(stack);
}

void PartyPage::Button_Trp_outjectClick(QObject*)
{
    const SaveDocument& document = state().document;
    const int stack = selectedRow(Inparty_trp_list);
    if (!document.loaded() || stack < 0 || stack >= document.stacks()) return;
    const int32_t troop = document.stackTroop(stack);
    if (troop >= 0 && troop < TrpList->count()) {
        TrpList->setCurrentRow(troop);
    } else {
        TrpList->setCurrentRow(-1);
        TrpList->clearSelection();
    }
}

}  // namespace dv
