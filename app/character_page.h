#pragma once
// The character page: whose save it is (the save's header) and the character's values, with
// gold, attributes, skills in use and proficiencies edited through spin boxes, each edit
// undoable like the others. Where the character is not located the page says why and edits
// nothing. Where the values are, and their ranges, are the save document's rules.
#include "app/editor_page.h"
#include "save/save_document.h"

#include <vector>

class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QSpinBox;
class QWidget;

namespace dv {

class CharacterPage : public EditorPage {
public:
    explicit CharacterPage(PageHost& host);

    QLabel* CharacterState = nullptr;  // the header's facts, the read-only values, or why not located
    QSpinBox* GoldEdit = nullptr;

    void showCatalogues() override;
    void showSave() override;

    // The spin box of a value, for the tests (nullptr for a skill not in use).
    QWidget* editorOf(CharacterStat stat) const;

private:
    struct Editor {
        CharacterStat stat;
        QWidget* box = nullptr;  // a QSpinBox, or a QDoubleSpinBox for proficiencies
    };
    // Makes one edit from a spin box whose value a user changed.
    void edited(CharacterStat stat, double value);
    void addEditor(CharacterStat stat, const QString& caption, int row, int column);
    // The skills' spin boxes, made afresh for the module's skills in use.
    void makeSkillEditors();

    QGridLayout* grid_ = nullptr;
    QWidget* skillsArea_ = nullptr;
    QGridLayout* skillsGrid_ = nullptr;
    std::vector<Editor> editors_;
    size_t fixedEditors_ = 0;  // gold, attributes and proficiencies come first
};

}  // namespace dv
