#include "app/party_page.h"

#include "app/catalogue_lists.h"
#include "app/control_factory.h"
#include "app/crest.h"
#include "app/form_controls.h"
#include "app/qt_text.h"
#include "app/row_tooltips.h"
#include "catalogues/shown_names.h"
#include "save/hero_rule.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QListWidgetItem>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

namespace dv {
namespace {

constexpr QRect kImage1(416, 16, 145, 153);
constexpr QRect kLabel2(504, 176, 69, 13);
constexpr QRect kTrpList(8, 16, 137, 249);
constexpr QRect kInpartyTrpList(264, 16, 145, 249);
constexpr QRect kButtonTrpInject(152, 160, 105, 33);
constexpr QRect kTrpcountSlider(152, 200, 105, 41);
constexpr QRect kButtonTrpOutject(152, 48, 105, 33);

constexpr QRect kTrpcountSpin(152, 244, 105, 20);
// The troop list and the party list each take this share of the extra width.
constexpr double kListWidthShare = 0.4;

constexpr int kTroopCountTickEvery = 100;
// Prisoner stacks in grey italics, so they cannot be taken for members; a hero twice over in
// the misfit slots' dark red.
const QColor kPrisonerText(0x55, 0x5f, 0x6e);
const QColor kDoubtfulText(0x7a, 0x10, 0x10);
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
    TrpcountSpin = place(new QSpinBox(this), "TrpcountSpin", kTrpcountSpin);
    TrpcountSpin->setRange(SaveDocument::kMinStackCount, SaveDocument::kMaxStackCount);
    TrpcountSpin->setValue(TrpcountSlider->value());
    // A count typed digit by digit is one change, when Enter is pressed or focus leaves.
    TrpcountSpin->setKeyboardTracking(false);
    TrpcountSpin->setAccelerated(true);
    TrpcountSpin->setToolTip(QStringLiteral("The count of the chosen stack"));
    setRowToolTips(TrpList, [this](int row) {
        if (!state().module || row < 0) return QString();
        const trpdb& troops = state().module->troops;
        return toQString(shownName(troops.Name(row)) + "\n" + troops.Id(row));
    });
}

void PartyPage::layOut(const QSize& extra)
{
    const Growth middle{.left = kListWidthShare};
    const Growth right{.left = 2 * kListWidthShare};
    layOutGrowing({{TrpList, kTrpList, {.width = kListWidthShare, .height = 1}},
                   {Inparty_trp_list, kInpartyTrpList, {.left = kListWidthShare, .width = kListWidthShare, .height = 1}},
                   {Button_Trp_inject, kButtonTrpInject, middle},
                   {TrpcountSlider, kTrpcountSlider, middle},
                   {TrpcountSpin, kTrpcountSpin, middle},
                   {Button_Trp_outject, kButtonTrpOutject, middle},
                   {Image1, kImage1, right},
                   {Label2, kLabel2, right}},
                  extra);
    // The rows are elided to the list's width: made again, the chosen stack kept.
    if (!state().module || !state().document.loaded()) return;
    const int chosen = Inparty_trp_list->currentRow();
    showSave();
    if (chosen >= 0 && chosen < Inparty_trp_list->count()) Inparty_trp_list->setCurrentRow(chosen);
}

void PartyPage::showCatalogues()
{
    const trpdb& troops = state().module->troops;
    fillList(TrpList, rowTexts(troops.Count(), [&](int32_t i) { return shownName(troops.Name(i)); }));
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
    // A long troop name gives way at its end, so the row's "*count" always shows; the whole
    // line is the row's tooltip.
    const QFontMetrics metrics(Inparty_trp_list->font());
    const int room = Inparty_trp_list->viewport()->width() - kPartyRowMargins;
    Inparty_trp_list->clear();
    for (int stack = 0; stack < document.stacks(); ++stack) {
        const StackContent content = document.stackContent(stack);
        const QString name = toQString(shownName(troops.Name(content.troop)));
        // The count and the wounded always show, and a prisoner stack's mark before the name
        // (a narrow list elides the name's end instead); the tooltip holds the whole row.
        QString rest = QStringLiteral("*") + QString::number(content.count);
        if (content.wounded != 0) rest += QStringLiteral(", ") + QString::number(content.wounded) + QStringLiteral(" wounded");
        const QString mark = content.prisoners() ? QStringLiteral("[P] ") : QString();
        const int nameRoom = room - metrics.horizontalAdvance(mark + rest);
        auto* row = new QListWidgetItem(mark + metrics.elidedText(name, Qt::ElideRight, nameRoom) + rest, Inparty_trp_list);
        QString tooltip = name + rest;
        if (content.prisoners()) {
            tooltip += QStringLiteral("\nprisoners, not members of the party");
            QFont font = row->font();
            font.setItalic(true);
            row->setFont(font);
            row->setForeground(kPrisonerText);
        }
        // A hero twice over is marked as a misfit slot is, with the reason in the tooltip.
        if (const std::string hero = heroProblem(document, troops, stack); !hero.empty()) {
            row->setForeground(kDoubtfulText);
            tooltip += QStringLiteral("\n") + toQString(hero);
        }
        row->setToolTip(tooltip);
    }
    if (Inparty_trp_list->count() > 0) Inparty_trp_list->setCurrentRow(0);
}

void PartyPage::TrpcountSliderChange(QObject*)
{
    setCaption(Button_Trp_inject, "-----*" + std::to_string(TrpcountSlider->value()) + "-------->");
    // The spin box follows the slider without taking it as the user's count for the stack.
    const QSignalBlocker quiet(TrpcountSpin);
    TrpcountSpin->setValue(TrpcountSlider->value());
}

void PartyPage::countChosen(int count)
{
    TrpcountSlider->setValue(count);
    const int stack = selectedRow(Inparty_trp_list);
    if (!editable() || stack < 0 || stack >= state().document.stacks()) return;
    const StackContent before = state().document.stackContent(stack);
    if (before.count == count) return;
    changeStack(stack, before.troop, count);
}

void PartyPage::Button_Trp_injectClick(QObject*)
{
    const int stack = selectedRow(Inparty_trp_list);
    const int troop = selectedRow(TrpList);
    if (!editable() || stack < 0) return;
    if (troop < 0) {
        host_.setStatus("Choose a troop in the list first");
        return;
    }
    changeStack(stack, troop, TrpcountSlider->value());
}

void PartyPage::changeStack(int stack, int32_t troop, int count)
{
    SaveDocument& document = state().document;
    const StackContent before = document.stackContent(stack);
    if (Status edited = document.setStack(stack, troop, count); !edited) {
        host_.setStatus("Not changed: " + edited.message());
        return;
    }
    const trpdb& troops = state().module->troops;
    const std::string text = "stack " + std::to_string(stack) + ": " + shownName(troops.Name(troop)) + "*" +
                             std::to_string(count) + " (was " + shownName(troops.Name(before.troop)) + "*" +
                             std::to_string(before.count) + ")";
    // The game does not expect a hero twice over: the edit is made, and the status line says why
    // its row is marked.
    const std::string hero = heroProblem(document, troops, stack);
    host_.recordEdit(stackEdit(document, stack, before, document.stackContent(stack)),
                     hero.empty() ? text : text + "; " + hero + " (Ctrl+Z undoes)");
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
