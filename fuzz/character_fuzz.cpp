// The save's header and the character's record from arbitrary bytes: the first 4 bytes
// (little-endian) are the first troop's flags the record is compared with, the rest is the
// image. A header read holds only what its checks allow; a located record lies inside the
// image where its layout puts it, and writing each of its fields changes only that field.
#include "fuzz/fuzz_check.h"
#include "save/character_record.h"
#include "save/dvsavfile.h"
#include "save/save_header.h"

#include <vector>

namespace {

using dv::CharacterLayout;
using dv::CharacterRecord;
using dv::Dvsavfile;

uint32_t littleEndian32(std::string_view bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t b = 0; b < 4; ++b) value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + b])) << (8 * b);
    return value;
}

void checkHeader(std::string_view bytes, const std::optional<dv::SaveHeader>& header)
{
    if (!header) return;
    FUZZ_CHECK(bytes.starts_with(dv::SaveHeader::kMagic));
    FUZZ_CHECK(header->saveName.size() <= dv::SaveHeader::kMaxNameLength);
    FUZZ_CHECK(header->playerName.size() <= dv::SaveHeader::kMaxNameLength);
    // The fields read lie inside the bytes: magic, three words, two texts with their lengths, 16 more.
    FUZZ_CHECK(28 + header->saveName.size() + header->playerName.size() + 8 <= bytes.size());
}

void checkCharacter(Dvsavfile& image, const CharacterRecord& record)
{
    if (!record.located()) {
        FUZZ_CHECK(record.problem().starts_with("character not located: "));
        return;
    }
    FUZZ_CHECK(record.problem().empty());
    const size_t equip = *image.EquipStart();
    FUZZ_CHECK(record.equipStart() == equip);
    FUZZ_CHECK(record.start() <= equip - CharacterLayout::kStartBeforeEquipment);
    FUZZ_CHECK(record.start() + CharacterLayout::kStartBeforeEquipment + CharacterLayout::kMaxNotesLookBack >= equip);
    (void)record.read(image.bytes());

    const std::string before(image.bytes());
    std::vector<size_t> fields = {record.goldPosition()};
    for (int i = 0; i < CharacterLayout::kAttributes; ++i) fields.push_back(record.attributePosition(i));
    for (int i = 0; i < CharacterLayout::kProficiencies; ++i) fields.push_back(record.proficiencyPosition(i));
    for (int s = 0; s < CharacterLayout::kSkills; s += 8) fields.push_back(record.skillWordPosition(s));
    std::vector<bool> touched(before.size(), false);
    for (size_t at : fields) {
        FUZZ_CHECK(at + 4 <= equip);
        image.setWord(at, 0xA5A5A5A5u);
        FUZZ_CHECK(image.word(at) == 0xA5A5A5A5u);
        for (size_t b = 0; b < 4; ++b) touched[at + b] = true;
    }
    const std::string_view after = image.bytes();
    FUZZ_CHECK(after.size() == before.size());
    for (size_t i = 0; i < after.size(); ++i)
        if (!touched[i]) FUZZ_CHECK(after[i] == before[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input = dv::fuzz::asText(data, size);
    std::optional<uint32_t> firstTroopFlags;
    if (input.size() >= 4) {
        firstTroopFlags = littleEndian32(input, 0);
        input.remove_prefix(4);
    }
    const std::optional<dv::SaveHeader> header = dv::readSaveHeader(input);
    checkHeader(input, header);

    Dvsavfile image;
    image.LoadBytes(std::string(input), "fuzz.sav");
    checkCharacter(image, dv::locateCharacter(image, header, firstTroopFlags));
    checkCharacter(image, dv::locateCharacter(image, header, std::nullopt));
    return 0;
}
