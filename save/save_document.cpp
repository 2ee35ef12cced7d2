/*
 * Keeps one save in memory, checks each edit against the catalogues and carries the bytes to and
 * from disk. The set functions judge a choice, then hand it to the matching restore function,
 * which tests the position but no catalogue, so undo can call it directly. Each restore function
 * passes the record to noteOriginal before changing it, and changedRecords compares those kept
 * bytes with the present ones to decide whether writeBack has work. load and restoreBackup finish
 * new bytes in a separate image and only then call adopt, which replaces the document and derives
 * the bag, header and character again.
 */
#include "save/save_document.h"

#include "platform/paths.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>
#include <utility>

namespace dv {
namespace {

// Both ends are inclusive, so callers pass a count less one. A count of 0 would read "0 to -1", so
// callers whose count can be 0 test for that first and use other words.
std::string range(int32_t first, int32_t last)
{
    return std::to_string(first) + " to " + std::to_string(last);
}

// Why the bag records of `image` do not hold what a bag holds; empty when they do.
std::string bagDoubt(const Dvsavfile& image, const CatalogueCounts& counts)
{
    // The image's own reason comes first, because the loop below reads records that need a located
    // bag.
    if (!image.bagLocated()) return image.bagProblem();
    const auto notABag = [&image](int slot, const std::string& holds) {
        return "the " + std::to_string(Dvsavfile::kBagBeforeEquipment) + " bytes before the equipment slots are not a bag: " +
               "bag record " + std::to_string(slot) + " (byte " + std::to_string(image.bagItemPosition(slot)) + ") holds " +
               holds;
    };
    // The first bad record ends the search and is the one named, so a doubt about record 5 says
    // nothing of the records after it.
    for (int slot = 0; slot < Dvsavfile::kBagSlots; ++slot) {
        const int32_t item = image.bagItem(slot);
        if (item == SaveDocument::kEmptyItem) continue;
        if (item < 0 || item >= counts.items)
            return notABag(slot, "item " + std::to_string(item) + ", neither -1 nor in the item catalogue (" +
                                     (counts.items > 0 ? range(0, counts.items - 1) : std::string("it is empty")) + ")");
        // There is no test for a negative value because the byte is read unsigned. With 40
        // modifiers, 39 passes and 40 makes the whole bag doubtful.
        const int32_t modifier = image.bagModifier(slot);
        if (modifier >= counts.modifiers)
            return notABag(slot, "modifier " + std::to_string(modifier) + ", not below the modifier count " +
                                     std::to_string(counts.modifiers));
    }
    return {};
}

}  // namespace

// The bag and the character play no part in this verdict, so a save without them still loads and
// its slots and stacks can be edited.
Status SaveDocument::isSave(const Dvsavfile& image)
{
    const std::string& file = image.loadedPath();
    // This comes before the location tests so that an image with nothing in it is reported as such
    // and not as a file of another kind.
    if (!image.loaded()) return Status::failure(file, "nothing loaded");
    if (image.slotsLocated() && image.partyLocated()) return Status::success();
    std::string reason = "not a save, or one of another kind: ";
    if (!image.slotsLocated() && !image.partyLocated())
        reason += "neither the equipment slots (" + image.slotsProblem() + ") nor the party (" + image.partyProblem() +
                  ") could be located";
    else if (!image.slotsLocated())
        reason += "the equipment slots could not be located (" + image.slotsProblem() + ")";
    else
        reason += "the party could not be located (" + image.partyProblem() + ")";
    return Status::failure(file, reason);
}

Status SaveDocument::load(const std::string& path, const CatalogueCounts& counts)
{
    // Everything that can fail works on this local image. The members are first touched by adopt,
    // which is how a failed load leaves the earlier document and its edits intact.
    Dvsavfile image;
    FileStamp stamp;
    // The digest that tells a changed file is taken before the first edit, not here: a
    // document that is only looked at never needs it.
    if (Status read = image.Load(path, &stamp, StampDigest::Deferred); !read) return read;
    if (Status save = isSave(image); !save) return save;
    // Must come before noteLoaded, which is given image_ and so has to find the new bytes there.
    adopt(std::move(image), counts);
    // The stamp came from the descriptor the bytes were read through: any write since shows.
    writer_.noteLoaded(image_, stamp, StampDigest::Deferred);
    // Kept apart from the path used in messages; the backups are listed by this resolved one.
    fileSystemPath_ = paths::resolve(path).string();
    return Status::success();
}

// Used for a fresh load and for a restored backup alike. The steps depend on each other: the bag
// is judged on the image already moved in, and the character search needs both that verdict and
// the header.
void SaveDocument::adopt(Dvsavfile image, const CatalogueCounts& counts)
{
    (void)image.IndexParty(counts.troops);
    image_ = std::move(image);
    // The kept records belong to positions in the previous bytes; left here, they would be
    // compared with the new image and show changes nobody made.
    originals_.clear();
    // restoreBackup passes counts_ itself, so this can be a self-assignment, which leaves the
    // values as they are.
    counts_ = counts;
    bagProblem_ = bagDoubt(image_, counts_);
    bagLocated_ = bagProblem_.empty();
    header_ = readSaveHeader(image_.bytes());
    // With a doubtful bag no search is made, and the record carries a reason instead, which
    // checkCharacterStat later returns as its message.
    character_ = bagLocated_ ? locateCharacter(image_, header_, counts_.firstTroopFlags)
                             : CharacterRecord::notLocated("the bag and the equipment were not located");
}

std::string SaveDocument::statName(CharacterStat stat)
{
    // The cast turns a negative index into a very large number, so the single comparison with the
    // size of a name table rejects both ends: -1 falls through to "value -1".
    const auto index = static_cast<size_t>(stat.index);
    switch (stat.field) {
    case CharacterStat::Field::Gold: return "gold";
    case CharacterStat::Field::Attribute:
        if (index < CharacterLayout::kAttributeNames.size()) return std::string(CharacterLayout::kAttributeNames[index]);
        break;
    case CharacterStat::Field::Skill: return "skill " + std::to_string(stat.index);
    case CharacterStat::Field::Proficiency:
        if (index < CharacterLayout::kProficiencyNames.size()) return std::string(CharacterLayout::kProficiencyNames[index]);
        break;
    }
    return "value " + std::to_string(stat.index);
}

int32_t SaveDocument::maximum(CharacterStat::Field field)
{
    switch (field) {
    case CharacterStat::Field::Gold: return std::numeric_limits<int32_t>::max();
    case CharacterStat::Field::Attribute: return 1000;
    // The largest number four bits can hold; a higher limit would let setCharacterValue accept
    // values that the mask in restoreCharacterValue cuts down.
    case CharacterStat::Field::Skill: return 15;
    case CharacterStat::Field::Proficiency: return 1000;
    }
    return 0;
}

// The shared gate for reading and writing a character value. The positions taken from character_
// are used only after it succeeds, since they mean nothing for a character that was not located.
Status SaveDocument::checkCharacterStat(CharacterStat stat) const
{
    if (!loaded()) return Status::failure({}, "no save is loaded");
    if (!character_.located()) return Status::failure(path(), character_.problem());
    const auto outOf = [&](int count, const char* what) -> Status {
        if (stat.index >= 0 && stat.index < count) return Status::success();
        return Status::failure(path(), std::string(what) + " " + std::to_string(stat.index) + " is not one (" +
                                           range(0, count - 1) + ")");
    };
    switch (stat.field) {
    case CharacterStat::Field::Gold: return Status::success();
    case CharacterStat::Field::Attribute: return outOf(CharacterLayout::kAttributes, "attribute");
    case CharacterStat::Field::Skill: return outOf(CharacterLayout::kSkills, "skill");
    case CharacterStat::Field::Proficiency: return outOf(CharacterLayout::kProficiencies, "proficiency");
    }
    // Reached only when the field holds a number that is none of the enumerators.
    return Status::failure(path(), "no such value of the character");
}

double SaveDocument::characterValue(CharacterStat stat) const
{
    // The reason is dropped here, so a caller that must tell a stored 0 from a failure has to
    // check the stat by other means.
    if (!checkCharacterStat(stat)) return 0;
    switch (stat.field) {
    // The word is read as signed, so stored bits 0xFFFFFFFF come back as -1 and not as
    // 4,294,967,295.
    case CharacterStat::Field::Gold: return static_cast<int32_t>(image_.word(character_.goldPosition()));
    case CharacterStat::Field::Attribute: return static_cast<int32_t>(image_.word(character_.attributePosition(stat.index)));
    case CharacterStat::Field::Skill:
        // Skills are packed into shared words, and the shift brings the wanted four bits to the
        // bottom. With word 0xA50 and shift 4, 0xA50 >> 4 is 0xA5, and the mask leaves 5.
        return (image_.word(character_.skillWordPosition(stat.index)) >> CharacterRecord::skillShift(stat.index)) & 0xF;
    case CharacterStat::Field::Proficiency:
        // The bits are reinterpreted, not converted. Widening the float to double is exact, so an
        // undo puts the same number back.
        return std::bit_cast<float>(image_.word(character_.proficiencyPosition(stat.index)));
    }
    return 0;
}

Status SaveDocument::setCharacterValue(CharacterStat stat, double value)
{
    if (Status editable = checkCharacterStat(stat); !editable) return editable;
    const int32_t highest = maximum(stat.field);
    // The range test is written as a negation so that NaN, for which both comparisons are false,
    // is refused too. The floor test then refuses fractions such as 12.5.
    if (!(value >= 0 && value <= highest) || value != std::floor(value)) {
        std::ostringstream shown;
        // The default of 6 digits would show 2147483648 as 2.14748e+09; 12 digits show any number
        // of that size in full.
        shown << std::setprecision(12) << value;
        return Status::failure(path(), statName(stat) + " must be a whole number from " + range(0, highest) + ", not " +
                                           shown.str());
    }
    return restoreCharacterValue(stat, value);
}

Status SaveDocument::restoreCharacterValue(CharacterStat stat, double value)
{
    if (Status editable = checkCharacterStat(stat); !editable) return editable;
    size_t position = 0;
    uint32_t word = 0;
    switch (stat.field) {
    case CharacterStat::Field::Gold:
        position = character_.goldPosition();
        // Goes through int32_t because converting a negative double straight to an unsigned type
        // is undefined. A stored -1 that is put back becomes 0xFFFFFFFF again.
        word = static_cast<uint32_t>(static_cast<int32_t>(value));
        break;
    case CharacterStat::Field::Attribute:
        position = character_.attributePosition(stat.index);
        word = static_cast<uint32_t>(static_cast<int32_t>(value));
        break;
    case CharacterStat::Field::Skill: {
        position = character_.skillWordPosition(stat.index);
        const unsigned shift = CharacterRecord::skillShift(stat.index);
        const uint32_t nibble = static_cast<uint32_t>(value) & 0xF;
        // Clears only this skill's four bits and keeps its neighbours. With word 0xA50, shift 4
        // and new value 7, clearing gives 0xA00 and the result is 0xA70.
        word = (image_.word(position) & ~(0xFu << shift)) | (nibble << shift);
        break;
    }
    case CharacterStat::Field::Proficiency:
        position = character_.proficiencyPosition(stat.index);
        word = std::bit_cast<uint32_t>(static_cast<float>(value));
        break;
    }
    // Must precede setWord, or the edited word would be kept as the original. Skills in one word
    // share one entry here, so editing two of them counts as one changed record.
    noteOriginal(position, 4);
    image_.setWord(position, word);
    return Status::success();
}

Status SaveDocument::setSlot(int slot, int32_t item, int32_t modifier)
{
    if (!loaded()) return Status::failure({}, "no save is loaded");
    if (slot < 0 || slot >= kEditableSlots)
        return Status::failure(path(), "slot " + std::to_string(slot) + " is not an equipment slot (" +
                                           range(0, kEditableSlots - 1) + ")");
    if (Status choice = checkItemChoice(item, modifier); !choice) return choice;
    // The cast loses nothing, because checkItemChoice has already held the modifier to 0 to 255.
    return restoreSlot(slot, {.item = item, .aux = 0, .modifier = static_cast<uint8_t>(modifier)});
}

Status SaveDocument::checkItemChoice(int32_t item, int32_t modifier) const
{
    // Only the item has an exemption for empty; the modifier is still checked below, so emptying a
    // slot by this way needs a modifier that the catalogue has.
    if (item != kEmptyItem && (item < 0 || item >= counts_.items))
        return Status::failure(path(), "item " + std::to_string(item) + " is not in the item catalogue (" +
                                           (counts_.items > 0 ? range(0, counts_.items - 1) : std::string("it is empty")) +
                                           ", or -1 for none)");
    if (modifier < 0 || modifier >= counts_.modifiers)
        return Status::failure(path(), "modifier " + std::to_string(modifier) + " is not in the modifier catalogue (" +
                                           (counts_.modifiers > 0 ? range(0, counts_.modifiers - 1)
                                                                  : std::string("it is empty")) +
                                           ")");
    // Needed when the catalogue has more than 256 entries: with 300 of them, modifier 260 passes
    // the test above but would be stored as 4.
    if (modifier > kMaxStoredModifier)
        return Status::failure(path(), "modifier " + std::to_string(modifier) + " does not fit the slot's byte (0 to " +
                                           std::to_string(kMaxStoredModifier) + ")");
    return Status::success();
}

Status SaveDocument::setStack(int stack, int32_t troop, int32_t count)
{
    if (!loaded()) return Status::failure({}, "no save is loaded");
    if (stack < 0 || stack >= stacks()) {
        std::string holds = stacks() > 0 ? "it holds stacks " + range(0, stacks() - 1) : std::string("it holds no stacks");
        return Status::failure(path(), "stack " + std::to_string(stack) + " is not in the party (" + holds + ")");
    }
    if (troop < 0 || troop >= counts_.troops)
        return Status::failure(path(), "troop " + std::to_string(troop) + " is not in the troop catalogue (" +
                                           (counts_.troops > 0 ? range(0, counts_.troops - 1) : std::string("it is empty")) +
                                           ")");
    if (count < kMinStackCount || count > kMaxStackCount)
        return Status::failure(path(), "count " + std::to_string(count) + " is out of range (" +
                                           range(kMinStackCount, kMaxStackCount) + ")");
    // Starts from what the stack holds, so that the flags, which this function does not take, are
    // written back unchanged.
    StackContent content = stackContent(stack);
    // Has to compare before the next line overwrites the old troop.
    if (troop != content.troop) content.wounded = 0;
    content.troop = troop;
    content.count = count;
    // A stack of 30 with 12 wounded that is cut to 10 of the same troop ends with 10 wounded. A
    // negative stored number is raised to 0. The bounds are in order because count is at least 1
    // here.
    content.wounded = std::clamp(content.wounded, 0, count);
    return restoreStack(stack, content);
}

// The index goes to the image as given, with no range test here, unlike bagContent.
SlotContent SaveDocument::slotContent(int slot) const
{
    return {image_.slotItem(slot), image_.slotAux(slot), static_cast<uint8_t>(image_.slotModifier(slot))};
}

StackContent SaveDocument::stackContent(int stack) const
{
    return {image_.stackTroop(stack), image_.stackCount(stack), image_.stackWounded(stack), image_.stackFlags(stack)};
}

// No catalogue test is made, because a slot may have held an item outside the catalogue when it
// was loaded, and undo must be able to put that back.
Status SaveDocument::restoreSlot(int slot, const SlotContent& content)
{
    if (!loaded() || slot < 0 || slot >= kEditableSlots)
        return Status::failure(path(), "slot " + std::to_string(slot) + " is not an equipment slot");
    // One entry covers the whole record from its item onwards, so changes to item, aux and
    // modifier count as one.
    noteOriginal(image_.slotItemPosition(slot), Dvsavfile::kSlotRecord);
    image_.setSlotItem(slot, content.item);
    image_.setSlotAux(slot, content.aux);
    image_.setSlotModifier(slot, content.modifier);
    return Status::success();
}

Status SaveDocument::restoreStack(int stack, const StackContent& content)
{
    if (!loaded() || stack < 0 || stack >= stacks())
        return Status::failure(path(), "stack " + std::to_string(stack) + " is not in the party");
    // Kept as one record, like a slot, before the first of the four fields is set.
    noteOriginal(image_.stackTroopPosition(stack), Dvsavfile::kStackRecord);
    image_.setStackTroop(stack, content.troop);
    image_.setStackCount(stack, content.count);
    image_.setStackWounded(stack, content.wounded);
    image_.setStackFlags(stack, content.flags);
    return Status::success();
}

Status SaveDocument::checkBagSlot(int slot) const
{
    if (!loaded()) return Status::failure({}, "no save is loaded");
    if (!bagLocated_)
        return Status::failure(path(), "the bag is not located, so it cannot be edited (" + bagProblem_ + ")");
    if (slot < 0 || slot >= kBagSlots)
        return Status::failure(path(), "bag slot " + std::to_string(slot) + " is not in the bag (" +
                                           range(0, kBagSlots - 1) + ")");
    return Status::success();
}

// The result for a bad slot equals that of an empty one; a caller that must tell them apart needs
// checkBagSlot or bagLocated.
SlotContent SaveDocument::bagContent(int slot) const
{
    if (!bagLocated_ || slot < 0 || slot >= kBagSlots) return {};
    return {image_.bagItem(slot), image_.bagAux(slot), image_.bagModifier(slot)};
}

int SaveDocument::emptyBagSlots() const
{
    if (!bagLocated_) return 0;
    int empty = 0;
    // The comparison adds 1 or 0 for each slot.
    for (int slot = 0; slot < kBagSlots; ++slot) empty += image_.bagItem(slot) == kEmptyItem;
    return empty;
}

Status SaveDocument::setBagSlot(int slot, int32_t item, int32_t modifier)
{
    if (Status editable = checkBagSlot(slot); !editable) return editable;
    if (Status choice = checkItemChoice(item, modifier); !choice) return choice;
    return restoreBagSlot(slot, {.item = item, .aux = 0, .modifier = static_cast<uint8_t>(modifier)});
}

// Takes the restore path with default content, so no catalogue rule applies to emptying a slot.
Status SaveDocument::clearBagSlot(int slot) { return restoreBagSlot(slot, SlotContent {}); }

Status SaveDocument::moveBagSlot(int from, int to)
{
    if (Status editable = checkBagSlot(from); !editable) return editable;
    if (Status editable = checkBagSlot(to); !editable) return editable;
    // Both contents are copied before either slot is written; otherwise the second write would
    // read what the first one put there. Both slots were checked above, so the writes cannot stop
    // halfway and lose an item.
    const SlotContent moving = bagContent(from);
    const SlotContent there = bagContent(to);
    (void)restoreBagSlot(from, there);
    (void)restoreBagSlot(to, moving);
    return Status::success();
}

Status SaveDocument::restoreBagSlot(int slot, const SlotContent& content)
{
    if (Status editable = checkBagSlot(slot); !editable) return editable;
    noteOriginal(image_.bagItemPosition(slot), Dvsavfile::kSlotRecord);
    image_.setBagItem(slot, content.item);
    image_.setBagAux(slot, content.aux);
    image_.setBagModifier(slot, content.modifier);
    return Status::success();
}

Status SaveDocument::addToBag(int32_t item, int32_t modifier, int count, std::vector<int>& filled)
{
    // Emptied first, so that after a failure the caller does not find the numbers of an earlier
    // call.
    filled.clear();
    // Slot 0 is in range whenever there is a bag, so this asks only whether a save is loaded and
    // its bag located.
    if (Status editable = checkBagSlot(0); !editable) return editable;
    // checkItemChoice accepts -1 as empty, so it has to be refused here.
    if (item == kEmptyItem)
        return Status::failure(path(), "-1 is no item, so there is nothing to put into the bag");
    if (Status choice = checkItemChoice(item, modifier); !choice) return choice;
    if (count < 1)
        return Status::failure(path(), "cannot put " + std::to_string(count) + " items into the bag (at least 1)");
    std::vector<int> empty;
    // Only collects numbers and changes nothing, which makes the all-or-nothing rule possible.
    // With slots 2, 5 and 9 empty, a count of 2 stops at 2 and 5, while a count of 4 finds three
    // and fails below.
    for (int slot = 0; slot < kBagSlots && static_cast<int>(empty.size()) < count; ++slot)
        if (image_.bagItem(slot) == kEmptyItem) empty.push_back(slot);
    if (static_cast<int>(empty.size()) < count) {
        const size_t emptyCount = empty.size();
        return Status::failure(path(), "the bag has " + std::to_string(emptyCount) +
                                           (emptyCount == 1 ? " empty slot" : " empty slots") +
                                           ", fewer than the " + std::to_string(count) +
                                           " asked for; nothing was put into it");
    }
    // The results can be ignored because everything setBagSlot tests has already passed for these
    // slots.
    for (int slot : empty) (void)setBagSlot(slot, item, modifier);
    filled = std::move(empty);
    return Status::success();
}

void SaveDocument::noteOriginal(size_t position, size_t length)
{
    // Every edit passes here before it changes a byte, so the bytes are still those read.
    writer_.takeDigest(image_);
    // The first entry wins. If an item goes from 10 to 20 to 30, the kept bytes still say 10, so
    // going back to 10 counts as no change.
    if (originals_.contains(position)) return;
    // Copied into a string of its own, since the image's bytes are about to change.
    originals_.emplace(position, std::string(image_.bytes().substr(position, length)));
}

int SaveDocument::changedRecords() const
{
    int changed = 0;
    // Compares bytes instead of counting entries, because an entry stays in the map after its edit
    // is undone.
    for (const auto& [position, original] : originals_)
        changed += image_.bytes().substr(position, original.size()) != original;
    return changed;
}

SaveWriter::Outcome SaveDocument::writeBack()
{
    // With nothing loaded the call still goes to the writer, which then supplies the outcome.
    if (loaded() && !hasChanges()) return {Status::success(), {}, false};
    SaveWriter::Outcome outcome = writer_.writeBack(image_);
    // After a success the bytes in memory are the new baseline. After a failure the originals
    // stay, so the edits still count as changes and a later call tries again.
    if (outcome.status) originals_.clear();
    return outcome;
}

std::vector<BackupFile> SaveDocument::backups() const
{
    if (!loaded()) return {};
    return listBackups(fileSystemPath_, true);
}

SaveWriter::Outcome SaveDocument::restoreBackup(const std::filesystem::path& backup)
{
    if (!loaded()) return {Status::failure(path(), "nothing loaded to put a backup back into"), {}, false};
    // The backup is read and judged in an image of its own, so a bad one leaves the document and
    // its unwritten edits alone.
    Dvsavfile read;
    const std::string backupName = paths::shown(backup.string());
    if (Status status = read.Load(backup.string()); !status)
        return {Status::failure(path(), "could not read the backup " + backupName + ": " + status.reason() +
                                            "; nothing was written"),
                {}, false};
    if (Status save = isSave(read); !save)
        return {Status::failure(path(), "the backup " + backupName + " is " + save.reason() + "; nothing was written"),
                {}, false};
    // The bytes read are the save's bytes now, under the save's name.
    Dvsavfile restored;
    // Loading the bytes under the save's own path makes the writer aim at the save and not at the
    // backup file.
    restored.LoadBytes(read.bytes(), image_.loadedPath());
    read = Dvsavfile();
    // The digest of the file as read must be taken while the image still holds those bytes.
    writer_.takeDigest(image_);
    // Writes restored while image_ still holds the current document, so a failed write loses no
    // edits.
    SaveWriter::Outcome outcome = writer_.writeBack(restored, SaveWriter::WriteKind::Restore);
    // Also runs when the write succeeded without writing because the bytes were equal, so
    // unwritten edits are dropped then too.
    if (outcome.status) adopt(std::move(restored), counts_);
    return outcome;
}

}  // namespace dv
