#include "bench/inputs.h"
#include "support/save_builder.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace dv::bench {
namespace {

// The tail key starts with 0xFF, a byte the filler never holds, so its only occurrence is
// the one at Size - 24.
constexpr std::string_view kTailKey = "\xFF\xD7key\x11\x22\x33";
constexpr size_t kMarkerAt = 4096;
constexpr size_t kRunLength = 24;

// xorshift64: cheap, deterministic filler.
class Filler {
public:
    uint64_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    // Bytes 0x00..0x7F only.
    void fill(std::string& bytes)
    {
        size_t i = 0;
        for (; i + 8 <= bytes.size(); i += 8) {
            uint64_t word = next() & 0x7F7F7F7F7F7F7F7FULL;
            std::memcpy(bytes.data() + i, &word, 8);
        }
        for (; i < bytes.size(); ++i) bytes[i] = static_cast<char>(next() & 0x7F);
    }

private:
    uint64_t state_ = 0x9E3779B97F4A7C15ULL;
};

}  // namespace

std::string itemId(int i) { return "itm_k" + std::to_string(i); }

std::string makeSave(const SaveLayout& layout)
{
    if (layout.size < 4096 * 2) throw std::invalid_argument("save too small");
    Filler filler;
    const auto fill = [&filler](size_t size) {
        std::string bytes(size, '\0');
        filler.fill(bytes);
        return bytes;
    };

    // The party near the start, the slots before the only occurrence of the key at the end;
    // everything else is filler, sized so the whole file is layout.size bytes.
    test::SaveBuilder save;
    save.key(kTailKey)
        .keyPlacement(test::SaveBuilder::KeyPlacement::OnlyAtEnd)
        .head(fill(kMarkerAt))
        .middle(std::string())
        .markerRest("arty" + fill(4))
        .filler86(fill(86))
        .gap(fill(8))
        .tail(fill(16));
    std::string run;
    for (size_t i = 0; i < kRunLength; ++i) run += static_cast<char>('a' + i % 26);
    save.run(run);
    std::vector<test::SaveBuilder::Stack> stacks;
    for (int i = 0; i < layout.stacks; ++i) stacks.push_back({(i * 7) % layout.troopCount, 1 + i % 50, fill(8)});
    save.stacks(std::move(stacks)).terminator(layout.troopCount, fill(12));
    for (int k = 0; k < static_cast<int>(test::SaveBuilder::kSlots); ++k)
        save.slot(k, {.item = k == 3 ? -1 : k * 11, .aux = 0, .byte6 = 0, .modifier = static_cast<uint8_t>(k % 4)});

    const size_t withoutPadding = save.padding(std::string()).build().size();
    if (withoutPadding > layout.size) throw std::invalid_argument("save too small for its stacks");
    return save.padding(fill(layout.size - withoutPadding)).build();
}

std::string makeItemCatalogue(int entries)
{
    std::string out = "itemsfile version 2\n" + std::to_string(entries) + "\n";
    out.reserve(static_cast<size_t>(entries) * 200);
    char line[512];
    for (int i = 0; i < entries; ++i) {
        // The item line as the game writes it, with values that vary as a real file's do:
        // every kind, flags and capabilities above 32 bits, valid-modifier bits with bit 63,
        // weights with decimals, damage with its kind above the low byte.
        const unsigned long long kind = 1 + static_cast<unsigned long long>(i % 20);
        const unsigned long long flags = kind | (i % 3 == 0 ? 1ULL << 34 : 0);
        const unsigned long long capabilities = i % 2 == 0 ? 0 : (1ULL << 63) + static_cast<unsigned long long>(i);
        const unsigned long long modifierBits = (1ULL << 63) | (static_cast<unsigned long long>(i) * 2654435761ULL & 0xFFFFF);
        std::snprintf(line, sizeof line,
                      " %s Item_%d Items_%d 1 item_mesh_%d 0  %llu %llu %d %llu %f 100 %d %d %d %d %d %d 0 %d 0 %d %d\n",
                      itemId(i).c_str(), i, i, i, flags, capabilities, 100 + i % 900, modifierBits, (i % 50) / 4.0, i % 30,
                      i % 45, i % 20, i % 12, i % 7 == 0 ? 100 + i % 300 : 0, 80 + i % 30, 50 + i % 80,
                      i % 40 + ((i % 3) << 8), (i * 7) % 45 + ((i % 2) << 8));
        out += line;
        const int triggers = i % 4;  // 0 to 3 further lines
        std::snprintf(line, sizeof line, " %d\n", triggers);
        out += line;
        for (int m = 0; m < triggers; ++m) {
            std::snprintf(line, sizeof line, "item_trigger_%d_%d 0\n", i, m);
            out += line;
        }
    }
    return out;
}

std::string makeTroopCatalogue(int entries)
{
    std::string out = "troopsfile version 2\n" + std::to_string(entries) + "\n";
    out.reserve(static_cast<size_t>(entries) * 400);
    for (int i = 0; i < entries; ++i) {
        const std::string n = std::to_string(i);
        // Flags: the skin in the low bits, hero and mounted bits on some troops, and a
        // bit above 32 on others, as the game writes them (decimal, unsigned 64-bit).
        const unsigned long long flags = 136 + static_cast<unsigned long long>(i % 7) +
                                         (i % 10 == 0 ? 0x10ULL : 0) + (i % 4 == 0 ? 0x400ULL : 0) +
                                         (i % 9 == 0 ? 1ULL << 36 : 0);
        out += "trp_" + n + " Troop_" + n + " Troops_" + n + " " + std::to_string(flags) + " 0 0 1 4 0\n";
        out += "  " + std::to_string(i % 300) + " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
        out += "  12 12 12 12 12\n";
        out += " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
        out += "20 20 20 20 20 20 20\n";
        out += "1572864 0 0 0 0 0 0 0\n";
        out += "\n";
    }
    return out;
}

std::string makeModifierCatalogue(int entries)
{
    std::string out;
    for (int i = 0; i < entries; ++i) {
        const std::string n = std::to_string(i);
        out += "imod_" + n + " Modifier_" + n + " 1.000000 0.000000\n";
    }
    return out;
}

std::string makeItemLanguageFile(int lines, int variant)
{
    // "长剑" (long sword) in UTF-8, then the item's number and the variant.
    constexpr std::string_view kWord = "\xE9\x95\xBF\xE5\x89\x91";
    std::string out;
    out.reserve(static_cast<size_t>(lines) * 32);
    for (int i = 0; i < lines; ++i) {
        out += itemId(i);
        out += '|';
        out += kWord;
        out += " " + std::to_string(i) + (variant == 0 ? " a" : " b") + "\r\n";
    }
    return out;
}

void writeFile(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    in.seekg(0, std::ios::end);
    const auto size = static_cast<size_t>(in.tellg());
    in.seekg(0);
    std::string bytes(size, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    return bytes;
}

fs::path GameFolder::saveFolder() const { return documents / "Dremvale Savegames" / module; }

GameFolder makeGameFolder(const fs::path& root, int items, int troops, int modifiers)
{
    GameFolder folder;
    folder.game = root / "game";
    folder.documents = root / "documents";
    fs::create_directories(folder.game / "data");
    fs::create_directories(folder.game / "Modules" / folder.module);
    fs::create_directories(folder.saveFolder());
    writeFile(folder.game / "data" / "item_modifiers.txt", makeModifierCatalogue(modifiers));
    writeFile(folder.game / "Modules" / folder.module / "item_kinds1.txt", makeItemCatalogue(items));
    writeFile(folder.game / "Modules" / folder.module / "troops.txt", makeTroopCatalogue(troops));
    return folder;
}

}  // namespace dv::bench
