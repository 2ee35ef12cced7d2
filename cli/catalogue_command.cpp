// `catalogue items|modifiers|troops`: every entry of one catalogue, in index order, with its
// id and its display name (translated, when a language was named); --find and --kind keep
// only some entries, each still under its own index. The JSON of items and modifiers also
// carries what their files say of them (their facts), null where a line does not say it.
#include "catalogues/modifier_fit.h"
#include "catalogues/shown_names.h"
#include "cli/commands.h"
#include "cli/json_output.h"
#include "platform/codepage.h"

#include <type_traits>

namespace dv::cli {
namespace {

// Whether an item of these facts is of the kind or group asked for; an item whose facts are
// unknown is of the unknown kind, in no group.
bool ofKind(const std::optional<ItemFacts>& facts, const std::variant<ItemKind, KindGroup>& wanted)
{
    const ItemKind kind = facts ? facts->kind : ItemKind::Unknown;
    if (const ItemKind* one = std::get_if<ItemKind>(&wanted)) return kind == *one;
    return inGroup(kind, std::get<KindGroup>(wanted));
}

Json damageJson(const Damage& damage)
{
    return Json {{"amount", damage.amount}, {"kind", std::string(damageKindWord(damage.kind))}};
}

// The facts of an item under names that say what they are. Only those that mean something
// for the item's kind are given (meaningfulFacts), the others are null: hit points for
// shields; damage, speed rating and missile speed for weapons; for a horse its speed,
// manoeuvre and charge (the file's speed rating, missile speed and thrust damage fields).
Json itemFactsJson(const ItemFacts& facts, int32_t modifierCount)
{
    const std::optional<ItemFacts> item = facts;
    const MeaningfulFacts meaningful = meaningfulFacts(facts.kind);
    const auto when = [](bool shown, Json value) { return shown ? std::move(value) : Json(nullptr); };
    Json taken = Json::array();
    for (int32_t k = 0; k < modifierCount; ++k)
        if (modifierFits(item, k)) taken.push_back(k);
    return Json {
        {"kind", std::string(kindWord(facts.kind))},
        {"price", facts.price},
        {"weight", facts.weight},
        {"modifiers", std::move(taken)},
        {"flags", facts.flags},
        {"capabilities", facts.capabilities},
        {"abundance", facts.abundance},
        {"head_armor", facts.headArmour},
        {"body_armor", facts.bodyArmour},
        {"leg_armor", facts.legArmour},
        {"difficulty", facts.difficulty},
        {"hit_points", when(meaningful.hitPoints, facts.hitPoints)},
        {"speed_rating", when(!meaningful.horse, facts.speed)},
        {"missile_speed", when(!meaningful.horse, facts.missileSpeed)},
        {"weapon_length", facts.length},
        {"max_ammo", facts.maxAmmo},
        {"thrust_damage", when(meaningful.damage, damageJson(facts.thrust))},
        {"swing_damage", when(meaningful.damage, damageJson(facts.swing))},
        {"speed", when(meaningful.horse, facts.speed)},
        {"manoeuvre", when(meaningful.horse, facts.manoeuvre())},
        {"charge", when(meaningful.horse, facts.charge())},
    };
}

// An item whose line gives no facts has the same keys, each null.
void addItemFacts(Json& entry, const std::optional<ItemFacts>& facts, int32_t modifierCount)
{
    const Json known = itemFactsJson(facts.value_or(ItemFacts {}), modifierCount);
    for (const auto& [key, value] : known.items()) entry[key] = facts ? value : Json(nullptr);
}

void addModifierFacts(Json& entry, const itemmodiferdb& modifiers, int32_t i)
{
    entry["shown_name"] = utf8(modifierLabel(modifiers, i));
    const std::optional<ModifierFacts> facts = modifiers.facts(i);
    entry["price_factor"] = facts ? Json(facts->priceFactor) : Json(nullptr);
    entry["rarity"] = facts ? Json(facts->rarity) : Json(nullptr);
}

template <typename Catalogue>
void list(const Catalogue& catalogue, const CommandContext& context)
{
    const Arguments& args = context.args;
    const std::string find = args.find ? codepage::localeToNarrow(*args.find) : std::string();
    const GameModule& module = context.module;
    Json entries = Json::array();
    for (int32_t i = 0; i < catalogue.Count(); ++i) {
        if (!catalogue.matches(i, find)) continue;
        std::optional<ItemFacts> facts;
        if constexpr (std::is_same_v<Catalogue, itemdb>) {
            // Read from the item's line on each call: only when something needs them.
            if (args.kind || args.json) facts = catalogue.facts(i);
            if (args.kind && !ofKind(facts, *args.kind)) continue;
        }
        if (!args.json) {
            context.out << i << '\t' << catalogue.Id(i) << '\t' << shownName(catalogue.Name(i)) << '\n';
            continue;
        }
        // "name" as the file has it; "shown_name" as the game shows it (a modifier's: its label).
        Json entry = {{"index", i}, {"id", utf8(catalogue.Id(i))}, {"name", utf8(catalogue.Name(i))}};
        if constexpr (!std::is_same_v<Catalogue, itemmodiferdb>) entry["shown_name"] = utf8(shownName(catalogue.Name(i)));
        if constexpr (std::is_same_v<Catalogue, itemdb>) addItemFacts(entry, facts, module.modifiers.Count());
        if constexpr (std::is_same_v<Catalogue, itemmodiferdb>) addModifierFacts(entry, catalogue, i);
        if constexpr (std::is_same_v<Catalogue, trpdb>) {
            entry["flags"] = catalogue.flags(i);
            entry["hero"] = catalogue.isHero(i);
        }
        entries.push_back(std::move(entry));
    }
    if (args.json) printJson(context.out, entries);
}

}  // namespace

Outcome runCatalogue(const CommandContext& context)
{
    switch (context.args.catalogue) {
    case CatalogueKind::Items: list(context.module.items, context); break;
    case CatalogueKind::Modifiers: list(context.module.modifiers, context); break;
    case CatalogueKind::Troops: list(context.module.troops, context); break;
    }
    return {};
}

}  // namespace dv::cli
