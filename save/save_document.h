#pragma once
// A loaded save as the editor works on it: the save image with its party indexed, the path
// resolved once, the state of the file on disk when it was read, the edits with their rules,
// and the one way back to disk (backup, checks, whole replacement). The window and dvsav
// ask this object, so they give the same answer for the same file.
#include "platform/status.h"
#include "save/dvsavfile.h"
#include "save/save_writer.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

namespace dv {

// What one equipment slot holds, as stored.
struct SlotContent {
    int32_t item = -1;
    uint16_t aux = 0;
    uint8_t modifier = 0;
    bool operator==(const SlotContent&) const = default;
};

// What one party stack holds.
struct StackContent {
    int32_t troop = 0;
    int32_t count = 0;
    bool operator==(const StackContent&) const = default;
};

// The sizes of the three catalogues that bound what a save may hold.
struct CatalogueCounts {
    int32_t items = 0;
    int32_t modifiers = 0;
    int32_t troops = 0;
};

class SaveDocument {
public:
    static constexpr int32_t kEmptyItem = -1;
    static constexpr int32_t kMinStackCount = 1;
    static constexpr int32_t kMaxStackCount = 500;
    static constexpr int kEditableSlots = Dvsavfile::kEditableSlots;
    // A slot stores its modifier in one byte.
    static constexpr int32_t kMaxStoredModifier = 255;

    // The stored item for a catalogue index chosen in a list or typed: entry 0, like no
    // choice (a negative index), empties the slot.
    static int32_t slotItemForChoice(int32_t itemIndex) { return itemIndex <= 0 ? kEmptyItem : itemIndex; }

    // Reads `path` (Windows-style, as built; the path layer maps it once, here) whole,
    // locates the slots and the party and counts the party stacks below counts.troops.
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

    // Puts `item` (-1 for empty, or 0 to counts.items - 1) with `modifier` (0 to
    // counts.modifiers - 1, and at most 255: the slot stores it in one byte) into
    // editable slot `slot` (0 to 8); the slot's aux becomes 0. Fails, changing nothing, for
    // a slot, item or modifier out of range or when nothing is loaded.
    [[nodiscard]] Status setSlot(int slot, int32_t item, int32_t modifier);
    // Replaces stack `stack` (0 to stacks() - 1) with `count` (1 to 500) of troop `troop`
    // (0 to counts.troops - 1). Fails, changing nothing, for a value out of range.
    [[nodiscard]] Status setStack(int stack, int32_t troop, int32_t count);

    SlotContent slotContent(int slot) const;
    StackContent stackContent(int stack) const;
    // Puts back what a slot or a stack held before an edit (undo, redo). Fails, changing
    // nothing, only for a slot or a stack that is not there.
    [[nodiscard]] Status restoreSlot(int slot, const SlotContent& content);
    [[nodiscard]] Status restoreStack(int stack, const StackContent& content);

    // How many slots and stacks differ from the file as it was loaded or last written; an
    // edit that is undone, or that put back what was there, is no change.
    int changedRecords() const;
    bool hasChanges() const { return changedRecords() > 0; }

    // Writes the document back to its file. With no change since it was loaded or last
    // written nothing is written (`written` false). Refused, writing nothing and leaving no
    // backup, when the file changed on disk since it was read, cannot be written, or another
    // of our writers keeps writing in its folder; otherwise a backup of the file's bytes on
    // disk, then the whole file replaced (see SaveWriter).
    [[nodiscard]] SaveWriter::Outcome writeBack();

    // Tests only: the clock that names backups.
    void setBackupClock(SaveWriter::Clock clock) { writer_.setClock(std::move(clock)); }
    // Tests only: how long a write waits for another writer of a save in the same folder.
    void setLockWait(std::chrono::milliseconds wait) { writer_.setLockWait(wait); }

private:
    // Keeps the bytes of the record at `position` as they were loaded, before its first edit.
    void noteOriginal(size_t position, size_t length);

    Dvsavfile image_;
    SaveWriter writer_;
    CatalogueCounts counts_;
    std::string fileSystemPath_;
    // Record position -> its bytes as loaded or last written, for every record edited since.
    std::map<size_t, std::string> originals_;
};

}  // namespace dv
