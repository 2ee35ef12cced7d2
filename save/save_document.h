#pragma once
// A loaded save as the editor works on it: the save image with its party indexed, the path
// resolved once, the state of the file on disk when it was read, the edits with their rules,
// and the one way back to disk (backup, checks, whole replacement). The window and dvsav
// ask this object, so they give the same answer for the same file.
#include "platform/status.h"
#include "save/backups.h"
#include "save/character_record.h"
#include "save/dvsavfile.h"
#include "save/save_header.h"
#include "save/save_writer.h"

#include <chrono>
#include <filesystem>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dv {

// What one equipment slot or bag slot holds, as stored.
struct SlotContent {
    int32_t item = -1;
    uint16_t aux = 0;
    uint8_t modifier = 0;
    bool operator==(const SlotContent&) const = default;
};

// What one party stack holds: `wounded` of its `count` troops are wounded; `flags` bit 0
// marks a stack of prisoners.
struct StackContent {
    int32_t troop = 0;
    int32_t count = 0;
    int32_t wounded = 0;
    uint32_t flags = 0;
    bool prisoners() const { return (flags & Dvsavfile::kPrisonerFlag) != 0; }
    bool operator==(const StackContent&) const = default;
};

// The sizes of the three catalogues that bound what a save may hold.
struct CatalogueCounts {
    int32_t items = 0;
    int32_t modifiers = 0;
    int32_t troops = 0;
    // The first troop's flags in the troop catalogue (the player's), when it was read; the
    // character's flags must equal them.
    std::optional<uint32_t> firstTroopFlags = std::nullopt;
};

// One editable value of the character: its gold, or attribute, skill or proficiency `index`.
struct CharacterStat {
    enum class Field { Gold, Attribute, Skill, Proficiency };
    Field field = Field::Gold;
    int index = 0;
    bool operator==(const CharacterStat&) const = default;
};

class SaveDocument {
public:
    static constexpr int32_t kEmptyItem = -1;
    static constexpr int32_t kMinStackCount = 1;
    static constexpr int32_t kMaxStackCount = 500;
    static constexpr int kEditableSlots = Dvsavfile::kEditableSlots;
    static constexpr int kBagSlots = Dvsavfile::kBagSlots;
    // A slot stores its modifier in one byte.
    static constexpr int32_t kMaxStoredModifier = 255;

    // The stored item for a catalogue index chosen in a list or typed: entry 0, like no
    // choice (a negative index), empties the slot.
    static int32_t slotItemForChoice(int32_t itemIndex) { return itemIndex <= 0 ? kEmptyItem : itemIndex; }

    // Reads `path` (Windows-style, as built; the path layer maps it once, here) whole,
    // locates the slots and the party, counts the party stacks below counts.troops and
    // judges the bag (see bagLocated).
    // A file that cannot be read, or that was read but is not a save (see isSave), fails
    // naming it and the reason, and the document keeps what it held: a file that is not a
    // save is never edited or written.
    [[nodiscard]] Status load(const std::string& path, const CatalogueCounts& counts);

    // Whether the bytes of `image` are a save: both the equipment slots and the party were
    // located. On failure the reason names the file and what could not be located.
    [[nodiscard]] static Status isSave(const Dvsavfile& image);

    bool loaded() const { return image_.loaded(); }
    // The path as given to load, used in messages.
    const std::string& path() const { return image_.loadedPath(); }
    // Where the file lies on the file system, resolved at load.
    const std::string& fileSystemPath() const { return fileSystemPath_; }
    const Dvsavfile& image() const { return image_; }
    const CatalogueCounts& counts() const { return counts_; }

    int32_t slotItem(int slot) const { return image_.slotItem(slot); }
    int32_t slotModifier(int slot) const { return image_.slotModifier(slot); }
    int stacks() const { return image_.PartyStacks(); }
    int32_t stackTroop(int stack) const { return image_.stackTroop(stack); }
    int32_t stackCount(int stack) const { return image_.stackCount(stack); }
    Dvsavfile::PartyBound partyBound() const { return image_.partyBound(); }

    // Puts `item` (-1 for empty, or 0 to counts.items - 1) with `modifier` (0 to
    // counts.modifiers - 1, and at most 255: the slot stores it in one byte) into
    // editable slot `slot` (0 to 8); the slot's aux becomes 0. Fails, changing nothing, for
    // a slot, item or modifier out of range or when nothing is loaded.
    [[nodiscard]] Status setSlot(int slot, int32_t item, int32_t modifier);
    // Replaces stack `stack` (0 to stacks() - 1) with `count` (1 to 500) of troop `troop`
    // (0 to counts.troops - 1), keeping the stack whole: another troop than the stack held
    // comes with no wounded, a count below the wounded lowers them to the count, and the
    // flags (prisoners or members) stay. Fails, changing nothing, for a value out of range.
    [[nodiscard]] Status setStack(int stack, int32_t troop, int32_t count);

    // The save's header, when its start holds one (see readSaveHeader).
    const std::optional<SaveHeader>& header() const { return header_; }
    // Where the character lies, or why it was not located (then nothing of it is shown or
    // edited). Located at load, only when the bag is.
    const CharacterRecord& character() const { return character_; }
    // The character's values as the image holds them now (the character must be located).
    CharacterValues characterValues() const { return character_.read(image_.bytes()); }
    // One editable value as stored: gold and attributes as integers, a skill's 4 bits, a
    // proficiency's float; 0 when the character is not located or the stat is not one.
    double characterValue(CharacterStat stat) const;
    // The values a stat may be set to are 0 to this: gold 2,147,483,647, attributes 1000,
    // skills 15, proficiencies 1000.
    static int32_t maximum(CharacterStat::Field field);
    // How messages name a stat: "gold", "strength", "skill 3", "archery".
    static std::string statName(CharacterStat stat);
    // Sets one value: a whole number in its range (a proficiency is stored as a float). Fails,
    // changing nothing, for a value out of range or not whole, a stat that is not one (index
    // out of range) or a character that is not located. A skill edit changes its 4 bits only.
    [[nodiscard]] Status setCharacterValue(CharacterStat stat, double value);
    // Puts back a value read by characterValue (undo, redo), without the range rule.
    [[nodiscard]] Status restoreCharacterValue(CharacterStat stat, double value);

    SlotContent slotContent(int slot) const;
    StackContent stackContent(int stack) const;
    // Puts back what a slot or a stack held before an edit (undo, redo). Fails, changing
    // nothing, only for a slot or a stack that is not there.
    [[nodiscard]] Status restoreSlot(int slot, const SlotContent& content);
    [[nodiscard]] Status restoreStack(int stack, const StackContent& content);

    // The bag: 96 slots of the slot layout before the equipment. It is used only when its
    // records lie inside the file and every one holds -1 (empty), or an item of the
    // catalogue (0 to counts.items - 1) with a modifier below counts.modifiers (the modifier
    // byte read unsigned); an empty record's other bytes are not judged. Judged once, at
    // load. A save whose bag is not located is still a save: its bag is neither shown nor
    // edited, and every bag edit fails naming bagProblem().
    bool bagLocated() const { return bagLocated_; }
    // Why the bag is not located (empty when it is, or when nothing is loaded).
    const std::string& bagProblem() const { return bagProblem_; }

    // What bag slot `slot` (0 to 95) holds; an empty SlotContent (item -1) when the bag is
    // not located or the slot is out of range.
    SlotContent bagContent(int slot) const;
    // How many bag slots hold item -1; 0 when the bag is not located.
    int emptyBagSlots() const;
    // Puts `item` with `modifier` into bag slot `slot` (0 to 95), its aux becoming 0: the
    // item and modifier rules of setSlot, with no fit rule (the bag takes any item); item -1
    // empties the slot. Fails, changing nothing, for a value out of range or a bag that is
    // not located.
    [[nodiscard]] Status setBagSlot(int slot, int32_t item, int32_t modifier);
    // Empties bag slot `slot`: item -1, aux 0, modifier 0.
    [[nodiscard]] Status clearBagSlot(int slot);
    // Swaps what bag slots `from` and `to` hold (item, aux and modifier; moving onto an empty
    // slot is a swap with it). The same slot twice changes nothing.
    [[nodiscard]] Status moveBagSlot(int from, int to);
    // Puts back what a bag slot held (undo, redo). Fails, changing nothing, only for a slot
    // that is not there or a bag that is not located.
    [[nodiscard]] Status restoreBagSlot(int slot, const SlotContent& content);
    // Puts `item` (0 to counts.items - 1) with `modifier` into the first `count` (at least 1)
    // empty bag slots, in slot order, each as setBagSlot does; `filled` receives their
    // numbers. All or nothing: fails, changing nothing, when the bag has fewer empty slots.
    [[nodiscard]] Status addToBag(int32_t item, int32_t modifier, int count, std::vector<int>& filled);

    // How many slots, bag slots and stacks differ from the file as it was loaded or last
    // written; an edit that is undone, or that put back what was there, is no change.
    int changedRecords() const;
    bool hasChanges() const { return changedRecords() > 0; }

    // Writes the document back to its file. With no change since it was loaded or last
    // written nothing is written (`written` false). Refused, writing nothing and leaving no
    // backup, when the file changed on disk since it was read, cannot be written, or another
    // of our writers keeps writing in its folder; otherwise a backup of the file's bytes on
    // disk, then the whole file replaced (see SaveWriter).
    [[nodiscard]] SaveWriter::Outcome writeBack();

    // The backups beside the loaded save, oldest first (see backups.h), with their headers.
    std::vector<BackupFile> backups() const;
    // Puts the backup `backup` (a file-system path: one of backups(), or any copy of a save)
    // back in place of the loaded save, as a write of its own: refused like writeBack when
    // the save changed on disk since it was read or cannot be written, and when the backup
    // cannot be read or is not a save. The save's bytes on disk are backed up first (unless
    // the newest backup holds them); a backup whose bytes equal the save's writes nothing
    // (`written` false). Edits not written are dropped: afterwards the document holds the
    // backup's bytes, as the file does.
    [[nodiscard]] SaveWriter::Outcome restoreBackup(const std::filesystem::path& backup);

    // How many backups besides the first one a write keeps (0: all; kDefaultKeptBackups
    // until set).
    void setKeptBackups(int keep) { writer_.setKeptBackups(keep); }

    // Tests only: the clock that names backups.
    void setBackupClock(SaveWriter::Clock clock) { writer_.setClock(std::move(clock)); }
    // Tests only: how long a write waits for another writer of a save in the same folder.
    void setLockWait(std::chrono::milliseconds wait) { writer_.setLockWait(wait); }

private:
    // Whether `item` (-1 or a catalogue index) and `modifier` may be put into a slot.
    Status checkItemChoice(int32_t item, int32_t modifier) const;
    // Whether bag slot `slot` can be edited: a save is loaded, its bag located, the slot in range.
    Status checkBagSlot(int slot) const;
    // Whether `stat` can be edited: a character located and the index in range.
    Status checkCharacterStat(CharacterStat stat) const;
    // Takes `image` (a save, read from the file at `path`) as the document's bytes.
    void adopt(Dvsavfile image, const CatalogueCounts& counts);
    // Keeps the bytes of the record at `position` as they were loaded, before its first edit.
    void noteOriginal(size_t position, size_t length);

    Dvsavfile image_;
    SaveWriter writer_;
    CatalogueCounts counts_;
    std::string fileSystemPath_;
    bool bagLocated_ = false;
    std::string bagProblem_;
    std::optional<SaveHeader> header_;
    CharacterRecord character_;
    // Record position -> its bytes as loaded or last written, for every record edited since.
    std::map<size_t, std::string> originals_;
};

}  // namespace dv
