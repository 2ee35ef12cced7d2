/*
 * Keeps one spin box for each editable character value, in a list that pairs the box with the
 * value it stands for. Boxes for gold, attributes and proficiencies are made once; those for
 * skills follow them in the list and are remade when the catalogues change. showSave copies the
 * document into the boxes with their signals blocked. A change by the user takes the other way,
 * through edited, into the document and then to the host as an undo step.
 */
#include "app/character_page.h"

#include "app/qt_text.h"
#include "save/save_header.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>

#include <sstream>

namespace dv {
namespace {

using Field = CharacterStat::Field;

// The size is passed along because a string_view need not end in a zero character.
QString captionOf(std::string_view name) { return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())); }

}  // namespace

CharacterPage::CharacterPage(PageHost& host) : EditorPage(host, "TabSheet4")
{
    auto* outer = new QGridLayout(this);
    CharacterState = new QLabel(this);
    CharacterState->setObjectName(QStringLiteral("CharacterState"));
    CharacterState->setWordWrap(true);
    // Names come from the save: never read as markup.
    CharacterState->setTextFormat(Qt::PlainText);
    outer->addWidget(CharacterState, 0, 0, 1, 2);

    auto* values = new QWidget(this);
    // grid_ must exist, with its widget, before the first addEditor call, which takes both the
    // layout and the parent from it.
    grid_ = new QGridLayout(values);
    outer->addWidget(values, 1, 0, Qt::AlignTop);
    addEditor({Field::Gold, 0}, QStringLiteral("Gold"), 0, 0);
    // Must directly follow the call that adds gold, as it takes the last editor. The cast holds
    // because only proficiencies get a QDoubleSpinBox.
    GoldEdit = static_cast<QSpinBox*>(editors_.back().box);
    for (int i = 0; i < CharacterLayout::kAttributes; ++i)
        addEditor({Field::Attribute, i}, captionOf(CharacterLayout::kAttributeNames[static_cast<size_t>(i)]), 1 + i, 0);
    // An editor fills two columns, caption and box, so the proficiencies start at column 2. Gold
    // has row 0 on the left, which is why attribute i stands in row 1 + i.
    for (int i = 0; i < CharacterLayout::kProficiencies; ++i)
        addEditor({Field::Proficiency, i}, captionOf(CharacterLayout::kProficiencyNames[static_cast<size_t>(i)]), i, 2);
    // Marks where the skills begin: makeSkillEditors drops everything from this index on, so a new
    // fixed editor has to be added above.
    fixedEditors_ = editors_.size();

    // The skills scroll: a module has some forty of them.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("SkillsArea"));
    scroll->setWidgetResizable(true);
    skillsArea_ = new QWidget;
    skillsGrid_ = new QGridLayout(skillsArea_);
    scroll->setWidget(skillsArea_);
    outer->addWidget(scroll, 1, 1);
    outer->setColumnStretch(1, 1);
    outer->setRowStretch(1, 1);
    showSave();
}

void CharacterPage::addEditor(CharacterStat stat, const QString& caption, int row, int column)
{
    QGridLayout* grid = stat.field == Field::Skill ? skillsGrid_ : grid_;
    QWidget* parent = stat.field == Field::Skill ? skillsArea_ : grid_->parentWidget();
    auto* label = new QLabel(caption, parent);
    label->setTextFormat(Qt::PlainText);
    grid->addWidget(label, row, column);
    const int highest = SaveDocument::maximum(stat.field);
    QWidget* box = nullptr;
    if (stat.field == Field::Proficiency) {
        auto* spin = new QDoubleSpinBox(parent);
        spin->setRange(0, highest);
        // One decimal is shown, so 12.34 appears as 12.3. As showSave blocks signals, that
        // rounding alone makes no edit.
        spin->setDecimals(1);
        spin->setKeyboardTracking(false);
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this, stat](double value) { edited(stat, value); });
        box = spin;
    } else {
        auto* spin = new QSpinBox(parent);
        spin->setRange(0, highest);
        // Typed digits make one edit, when Enter is pressed or the box is left.
        spin->setKeyboardTracking(false);
        connect(spin, &QSpinBox::valueChanged, this, [this, stat](int value) { edited(stat, value); });
        box = spin;
    }
    box->setObjectName(caption);
    grid->addWidget(box, row, column + 1);
    editors_.push_back({stat, box});
}

void CharacterPage::showCatalogues() { makeSkillEditors(); }

void CharacterPage::makeSkillEditors()
{
    // The old boxes leave editors_ at once, though Qt deletes them later, so showSave cannot reach
    // a box that is about to go.
    for (size_t i = fixedEditors_; i < editors_.size(); ++i) editors_[i].box->deleteLater();
    editors_.resize(fixedEditors_);
    // The captions are not in editors_, so emptying the grid is what removes them. takeAt hands
    // over the layout item but does not delete its widget, hence the two separate deletions.
    while (QLayoutItem* item = skillsGrid_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    if (!state().module) return;
    const skilldb& skills = state().module->skills;
    int row = 0;
    for (int s = 0; s < CharacterLayout::kSkills; ++s) {
        // The row advances only for skills in use: if 0 and 2 are shown and 1 is not, they stand
        // in rows 0 and 1, while the stat keeps the skill's real index.
        if (skills.shown(s)) addEditor({Field::Skill, s}, toQString(skills.shownName(s)), row++, 0);
    }
    // The new boxes hold no values yet, so they are filled from the save.
    showSave();
}

QWidget* CharacterPage::editorOf(CharacterStat stat) const
{
    for (const Editor& editor : editors_)
        if (editor.stat == stat) return editor.box;
    return nullptr;
}

void CharacterPage::showSave()
{
    const SaveDocument& document = state().document;
    std::string said;
    if (document.loaded()) {
        if (document.header()) said = describeSaveHeader(*document.header()) + "\n";
        if (document.character().located()) {
            const CharacterValues values = document.characterValues();
            std::ostringstream facts;
            facts << "Level " << values.level << ", experience " << values.experience << ", hit points "
                  << values.hitPoints << ", faction " << values.faction;
            said += facts.str();
        } else {
            said += document.character().problem();
        }
    }
    CharacterState->setText(toQString(said));
    const bool located = document.loaded() && document.character().located();
    for (const Editor& editor : editors_) {
        // Without this, setValue would emit valueChanged and filling the page would run edited as
        // if the user had typed.
        const QSignalBlocker quiet(editor.box);
        editor.box->setEnabled(located);
        // With no located character the boxes are disabled and show 0, so no value of an earlier
        // save stays visible.
        const double value = located ? document.characterValue(editor.stat) : 0;
        if (auto* spin = qobject_cast<QSpinBox*>(editor.box))
            spin->setValue(static_cast<int>(value));
        else if (auto* real = qobject_cast<QDoubleSpinBox*>(editor.box))
            real->setValue(value);
    }
}

void CharacterPage::edited(CharacterStat stat, double value)
{
    SaveDocument& document = state().document;
    if (!editable() || !document.character().located()) return;
    const double before = document.characterValue(stat);
    // An unchanged value must not add an empty step to the undo history.
    if (before == value) return;
    if (Status changed = document.setCharacterValue(stat, value); !changed) {
        host_.setStatus("Not changed: " + changed.message());
        // The box already shows the refused value; this puts the document's value back.
        showSave();
        return;
    }
    const GameModule& module = *state().module;
    std::ostringstream text;
    text << module.characterStatName(stat) << ": " << document.characterValue(stat) << " (was " << before << ")";
    // The game does not expect a skill above its highest level: the edit is made, and said.
    if (const std::string doubt = module.characterEditDoubt(stat, value); !doubt.empty()) text << "; " << doubt;
    // The new value is read back from the document, so a redo repeats what was stored and not
    // merely what was typed.
    host_.recordEdit(characterEdit(document, stat, before, document.characterValue(stat)), text.str());
}

}  // namespace dv
