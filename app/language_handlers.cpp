// Applying the interface language when the window is shown, and a catalogue language on
// request.
#include "app/form_controls.h"
#include "app/main_form.h"
#include "app/file_list_box.h"
#include "app/qt_text.h"
#include "catalogues/equipment_slots.h"
#include "game/interface_language.h"
#include "platform/program_data.h"

#include <QPushButton>
#include <array>

namespace dv {
namespace {

// The controls whose captions come from EditorUI.csv; each name is also its key there.
constexpr std::array<const char*, 13> CaptionControlNames = {
    "Button_weapon1", "Button_weapon2", "Button_weapon3", "Button_weapon4", "Button_body",
    "Button_hand",    "Button_head",    "Button_leg",     "Button_horse",   "Button_ModSelect",
    "Button_Load",    "Button_Save",    "Button_Language",
};

}  // namespace

void TMainForm::loadJMlanguage(QObject*)
{
    // The game folder's file wins; real games have none, and then the program's own serves.
    if (!UiLanguage.Load(interfaceLanguageFile(programDataFolder(), userLanguage())))
        return;  // neither exists: the error box has named the file
    for (const char* name : CaptionControlNames) {
        auto* control = findChild<QWidget*>(QString::fromLatin1(name));
        if (!control) continue;
        std::optional<std::string_view> text = UiLanguage.Find(name);
        setCaption(control, text ? std::string(*text) : std::string());
    }
    // The names above the slots: their own keys, else the slot's caption key, else the
    // English names they start with.
    for (int slot = 0; slot < kEquipmentSlotCount; ++slot) {
        const std::string key = "SlotCaption_" + std::string(slotName(slot));
        std::optional<std::string_view> text = UiLanguage.Find(key);
        if (!text) text = UiLanguage.Find(kEquipmentSlots[static_cast<size_t>(slot)].captionKey);
        if (text) TabSheet1->setSlotCaption(slot, toQString(std::string(*text)));
    }
}

void TMainForm::Button_LanguageClick(QObject*)
{
    if (!state_.module) return;
    state_.LanName = folderNameFromSelection(Lan_List->selectedPath());

    // A file that exists but cannot be read ends the handler here, with the button still
    // enabled.
    GameModule::LanguageApplied applied = state_.module->applyLanguage(state_.LanName);
    FillCatalogueLists();
    Button_Language->setEnabled(false);
    if (state_.document.loaded()) RefreshSaveViews();

    setStatus("Language " + state_.LanName + " applied: " + std::to_string(applied.items) + " item names, " +
              std::to_string(applied.modifiers) + " modifier names and " + std::to_string(applied.troops) +
              " troop names changed");
}

}  // namespace dv
