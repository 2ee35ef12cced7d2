// Writes the item and troop files of the demo's large module, the size of a big mod's:
//   make_demo_module FOLDER     writes FOLDER/item_kinds1.txt and FOLDER/troops.txt
// Names are made from word lists, the same on every build; each item line carries facts
// that suit its kind, in the layout the game writes ("itemsfile version 3", a faction count
// and a trigger count after each item line; seven lines per troop).
#include "platform/ascii.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kItems = 2000;  // besides itm_no_item; at most kMakers x the bases of all kinds
constexpr int kTroops = 1200;
constexpr int kModifiers = 30;  // the game-wide modifier file's entries

struct KindWords {
    int kind;  // the low byte of the flags
    std::vector<std::string_view> bases;
};

// Every kind the editor tells apart, with the things of that kind a mod names.
const std::vector<KindWords> kKinds = {
    {1, {"Courser", "Palfrey", "Destrier", "Hunter", "Rouncey", "Sumpter", "Charger", "Jennet"}},
    {2, {"Arming_Sword", "Falchion", "Mace", "Hand_Axe", "Messer", "Cleaver", "Morningstar", "Backsword"}},
    {3, {"Longsword", "Great_Axe", "Maul", "Greatsword", "Bearded_Axe", "War_Hammer", "Zweihander", "Flail"}},
    {4, {"Spear", "Pike", "Glaive", "Halberd", "Bardiche", "Lance", "Partisan", "Bill"}},
    {5, {"Arrows", "Bodkin_Arrows", "Broadhead_Arrows", "Hunting_Arrows"}},
    {6, {"Bolts", "Steel_Bolts", "Quarrels", "Heavy_Bolts"}},
    {7, {"Round_Shield", "Kite_Shield", "Heater_Shield", "Buckler", "Pavise", "Targe"}},
    {8, {"Shortbow", "Longbow", "Hunting_Bow", "Recurve_Bow", "Horn_Bow", "War_Bow"}},
    {9, {"Crossbow", "Light_Crossbow", "Arbalest", "Sniper_Crossbow"}},
    {10, {"Javelins", "Throwing_Axes", "Darts", "Throwing_Daggers"}},
    {12, {"Helm", "Nasal_Helm", "Kettle_Hat", "Bascinet", "Coif", "Great_Helm", "Hood", "Sallet"}},
    {13, {"Gambeson", "Mail_Shirt", "Hauberk", "Brigandine", "Lamellar", "Coat_of_Plates", "Tabard", "Surcoat"}},
    {14, {"Boots", "Greaves", "Mail_Chausses", "Shoes", "Wrapped_Boots", "Splinted_Greaves"}},
    {15, {"Gloves", "Mail_Mittens", "Gauntlets", "Wrist_Guards"}},
};

constexpr std::array<std::string_view, 25> kMakers = {
    "Ashen", "Border", "Briar", "Cinder", "Dun", "Elder", "Fen", "Frost", "Gilded", "Grey", "Harrow", "Iron", "March",
    "Moor", "Oaken", "Red", "Rook", "Salt", "Stone", "Thorn", "Wold", "Wyvern", "Hollow", "Vale", "Barrow"};

constexpr std::array<std::string_view, 12> kFactions = {
    "Ashmoor", "Briarholt", "Cinderfell", "Dunmere", "Eldwick", "Fenwatch", "Frostreach", "Greyharrow", "Ironwold",
    "Rookmarch", "Saltmere", "Thornby"};
constexpr std::array<std::string_view, 10> kRanks = {
    "Recruit", "Militia", "Footman", "Spearman", "Archer", "Crossbowman", "Horseman", "Sergeant", "Knight", "Captain"};
constexpr std::array<std::string_view, 10> kHolds = {
    "the_Ford", "the_Hill", "the_Mere", "the_Wood", "the_Gate", "the_Tower", "the_Moor", "the_Coast", "the_Pass",
    "the_Keep"};

// A damage number: the amount in the low byte, the kind (0 cut, 1 pierce, 2 blunt) above.
unsigned damage(int amount, int kind) { return static_cast<unsigned>(amount) | (static_cast<unsigned>(kind) << 8); }

struct Facts {
    unsigned long long flags = 0, capabilities = 0, modifierBits = 0;
    int price = 0, abundance = 0, head = 0, body = 0, leg = 0, difficulty = 0, hitPoints = 0, speed = 0,
        missileSpeed = 0, length = 0, maxAmmo = 0;
    double weight = 0;
    unsigned thrust = 0, swing = 0;
};

// Facts that suit the kind; `n` varies them from one item to the next.
Facts factsFor(int kind, int n)
{
    Facts f;
    f.flags = 0x1000000ULL | static_cast<unsigned>(kind);
    f.price = 40 + (n * 37) % 2400;
    f.abundance = 10 + n % 90;
    f.weight = 0.5 + (n % 40) / 4.0;
    // Plain, and a handful of the others, chosen by the kind: bits only below the count.
    f.modifierBits = 1ULL | (((0x2F5ULL << (kind % 9)) | (1ULL << (1 + n % (kModifiers - 1)))) & ((1ULL << kModifiers) - 1));
    switch (kind) {
    case 1:
        f.speed = 35 + n % 16;
        f.missileSpeed = 35 + n % 20;
        f.thrust = damage(10 + n % 20, 2);
        f.hitPoints = 100 + n % 100;
        f.body = n % 30;
        f.weight = 0;
        break;
    case 2:
    case 3:
    case 4:
        f.capabilities = 1099511627791ULL;
        f.difficulty = n % 12;
        f.speed = 80 + n % 25;
        f.length = kind == 4 ? 150 + n % 100 : 60 + n % 60;
        f.thrust = damage(10 + n % 25, 1);
        f.swing = damage(20 + n % 25, n % 5 == 0 ? 2 : 0);
        break;
    case 5:
    case 6:
        f.maxAmmo = 20 + n % 21;
        f.thrust = damage(1 + n % 4, 1);
        f.length = 90;
        break;
    case 7:
        f.hitPoints = 200 + n % 400;
        f.body = 5 + n % 20;
        f.speed = 80 + n % 20;
        f.length = 40 + n % 20;
        break;
    case 8:
    case 9:
        f.difficulty = n % 6;
        f.missileSpeed = 50 + n % 30;
        f.thrust = damage(15 + n % 16, 1);
        f.speed = 80 + n % 20;
        break;
    case 10:
        f.maxAmmo = 3 + n % 6;
        f.missileSpeed = 20 + n % 10;
        f.thrust = damage(20 + n % 15, 1);
        f.length = 40 + n % 40;
        f.speed = 90 + n % 10;
        break;
    case 12: f.head = 10 + n % 50; break;
    case 13:
        f.body = 10 + n % 50;
        f.leg = n % 15;
        break;
    case 14: f.leg = 5 + n % 25; break;
    case 15: f.body = 2 + n % 8; break;
    }
    return f;
}

void appendItem(std::string& out, const std::string& id, const std::string& name, const Facts& f)
{
    char line[512];
    std::snprintf(line, sizeof line, "%s %s %s 1 %s_mesh 0 %llu %llu %d %llu %f %d %d %d %d %d %d %d %d %d %d %u %u\n0\n0\n\n",
                  id.c_str(), name.c_str(), name.c_str(), id.c_str() + 4, f.flags, f.capabilities, f.price, f.modifierBits,
                  f.weight, f.abundance, f.head, f.body, f.leg, f.difficulty, f.hitPoints, f.speed, f.missileSpeed,
                  f.length, f.maxAmmo, f.thrust, f.swing);
    out += line;
}

std::string itemFile()
{
    std::string out = "itemsfile version 3\n" + std::to_string(kItems + 1) + "\n";
    appendItem(out, "itm_no_item", "no_item", Facts {.modifierBits = 1});
    // Maker by maker, every kind's things: neighbouring entries differ in kind, as in a mod.
    int made = 0;
    for (size_t m = 0; m < kMakers.size() && made < kItems; ++m) {
        for (const KindWords& kind : kKinds) {
            for (size_t b = 0; b < kind.bases.size() && made < kItems; ++b) {
                const size_t maker = (m + b) % kMakers.size();  // each maker once per thing
                const std::string name = std::string(kMakers[maker]) + "_" + std::string(kind.bases[b]);
                appendItem(out, "itm_" + dv::asciiLowered(name), name, factsFor(kind.kind, made));
                ++made;
            }
        }
    }
    return out;
}

std::string troopFile()
{
    std::string out = "troopsfile version 2\n" + std::to_string(kTroops) + "\n";
    int made = 0;
    for (std::string_view hold : kHolds) {
        for (std::string_view faction : kFactions) {
            for (std::string_view rank : kRanks) {
                if (made == kTroops) return out;
                const std::string name = made == 0 ? "Player" : std::string(faction) + "_" + std::string(rank) + "_of_" + std::string(hold);
                const std::string id = made == 0 ? "trp_player" : "trp_" + dv::asciiLowered(name);
                // The player's troop alone carries the hero flag (0x10), as the character's flags in a save do.
                char lines[640];
                std::snprintf(lines, sizeof lines,
                              "%s %s %s %u 0 0 %d 0 0\n  %d 0 %d 0 %d 0 -1 0 -1 0\n  %d %d %d %d %d\n"
                              "  %d %d %d %d %d %d %d\n0x%08x%08x\n  %d 0 2 5 4 4 4 3 6 6 0 4\n0x%016x 0x%016x\n",
                              id.c_str(), name.c_str(), name.c_str(), made == 0 ? 0x40010 : (0x40000 + made * 7) & ~0x10, made % 12, (made * 3) % kItems + 1,
                              (made * 5) % kItems + 1, (made * 11) % kItems + 1, 8 + made % 12, 6 + made % 10, 10 + made % 14,
                              7 + made % 9, 5 + made % 20, 40 + made % 150, 30 + made % 120, 20 + made % 140, 30 + made % 100,
                              20 + made % 90, 10 + made % 60, 10 + made % 40, 0x1000u + static_cast<unsigned>(made),
                              0x2000u + static_cast<unsigned>(made), made % 7, 0x5e1fu + static_cast<unsigned>(made),
                              0x7a0bu + static_cast<unsigned>(made));
                out += lines;
                ++made;
            }
        }
    }
    return out;
}

bool writeFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (out) return true;
    std::fprintf(stderr, "make_demo_module: %s: cannot be written\n", file.string().c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_module FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "make_demo_module: %s: %s\n", folder.string().c_str(), error.message().c_str());
        return 1;
    }
    return writeFile(folder / "item_kinds1.txt", itemFile()) && writeFile(folder / "troops.txt", troopFile()) ? 0 : 1;
}
