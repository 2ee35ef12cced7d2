/*
 * Turns the text of a save description into a SaveDescription, and that into the bytes of a save
 * file with the offsets of its parts. parseDescription cuts the text into Line objects and feeds
 * them to one DescriptionParser, which notes the settings it has seen so that finish can name what
 * is missing or does not go together. buildSave is a separate step: it checks the layout, hands
 * the parts to a SaveBuilder, then searches the result for stray copies of the key and the party
 * marker. Both steps report through Status and set their output only on success.
 */
#include "demo/demo_save.h"

#include "platform/utf.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

namespace dv::demo {
namespace {

// ---- description text -------------------------------------------------------------------

constexpr std::string_view kBlanks = " \t\r";

// The result is a view into s and lives no longer than the text behind it. The carriage return
// counts as a blank, so lines ending in CR LF read like those ending in LF.
std::string_view trim(std::string_view s)
{
    size_t first = s.find_first_not_of(kBlanks);
    // Without this return an all-blank text would reach substr with npos as the start, which
    // throws.
    if (first == std::string_view::npos) return {};
    size_t last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

std::vector<std::string_view> words(std::string_view s)
{
    std::vector<std::string_view> out;
    size_t at = 0;
    // at moves to the start of a word and then to its end, so a run of blanks yields no empty
    // word: "  slot 3" gives "slot" and "3". A text of blanks gives an empty list.
    while ((at = s.find_first_not_of(kBlanks, at)) != std::string_view::npos) {
        size_t end = s.find_first_of(kBlanks, at);
        if (end == std::string_view::npos) end = s.size();
        out.push_back(s.substr(at, end - at));
        at = end;
    }
    return out;
}

// A decimal integer filling the whole word and fitting T.
template <typename T>
bool parseNumber(std::string_view word, T& value)
{
    // from_chars skips no blanks and takes no plus sign, and the stop test refuses anything left
    // over: "12" passes, "12x" and "+12" do not. A number too large for T is an error and is not
    // cut short.
    const char* end = word.data() + word.size();
    auto [stop, error] = std::from_chars(word.data(), end, value);
    return error == std::errc() && stop == end;
}

// Reads into 64 bits and compares with the limits before narrowing to T, so 300 for a byte limited
// to 255 is refused and not turned into 44. On failure value keeps its old content.
template <typename T>
bool parseBounded(std::string_view word, int64_t low, int64_t high, T& value)
{
    int64_t wide = 0;
    if (!parseNumber(word, wide) || wide < low || wide > high) return false;
    value = static_cast<T>(wide);
    return true;
}

// A decimal number filling the whole word, finite.
bool parseFloat(std::string_view word, float& value)
{
    const char* end = word.data() + word.size();
    auto [stop, error] = std::from_chars(word.data(), end, value);
    // from_chars also reads "inf" and "nan" as floats; isfinite turns them away.
    return error == std::errc() && stop == end && std::isfinite(value);
}

// Hex digits after "0x", filling the whole word.
bool parseHexWord(std::string_view word, uint32_t& value)
{
    // from_chars knows no "0x" prefix in base 16, so it is checked here and skipped below.
    if (!word.starts_with("0x") || word.size() == 2) return false;
    const char* end = word.data() + word.size();
    auto [stop, error] = std::from_chars(word.data() + 2, end, value, 16);
    return error == std::errc() && stop == end;
}

// Exactly two hex digits.
bool parseHexByte(std::string_view word, uint8_t& value)
{
    // from_chars alone would take a single digit such as "f"; with this test that byte must be
    // written "0f".
    if (word.size() != 2) return false;
    const char* end = word.data() + word.size();
    auto [stop, error] = std::from_chars(word.data(), end, value, 16);
    return error == std::errc() && stop == end;
}

// One line of a description, split into its setting name and values; the parse methods
// leave a reason in `problem` on failure.
class Line {
public:
    // Both members are views into the caller's text, which must outlive the Line.
    explicit Line(std::string_view text) : text_(text), words_(words(text)) {}

    // Must be false before name or values is called: without words, front has nothing to return
    // and the count less one wraps around. parseDescription skips such lines.
    bool empty() const { return words_.empty(); }
    std::string_view name() const { return words_.front(); }
    size_t values() const { return words_.size() - 1; }
    // Value 0 is the word after the setting name, hence the shift by one. at throws when i is past
    // the last value, so callers test values first.
    std::string_view value(size_t i) const { return words_.at(i + 1); }
    // Everything after the setting name, without blanks at either end.
    std::string_view rest() const { return trim(trim(text_).substr(name().size())); }
    // Everything from value i on (empty when there is none), without blanks at either end.
    std::string_view restFrom(size_t i) const
    {
        if (i >= values()) return {};
        // The word's address less the start of the text gives its offset, which works because the
        // words point into text_. Blanks inside the rest stay as written, where joining the words
        // again would lose them.
        return trim(text_.substr(static_cast<size_t>(value(i).data() - text_.data())));
    }

    // Fills out from the values starting at from, which must be exactly N and the last on the
    // line. A bad byte stops the loop with the earlier ones already stored, so callers with
    // optional bytes read into a local array and assign it afterwards.
    template <size_t N>
    bool hexBytes(size_t from, std::array<uint8_t, N>& out, std::string& problem) const
    {
        if (values() != from + N) {
            problem = std::string(name()) + " takes " + std::to_string(N) + " hex bytes here, not " +
                      std::to_string(static_cast<int64_t>(values()) - static_cast<int64_t>(from));
            return false;
        }
        for (size_t i = 0; i < N; ++i) {
            if (!parseHexByte(value(from + i), out[i])) {
                problem = "\"" + std::string(value(from + i)) + "\" is not a byte in two hex digits";
                return false;
            }
        }
        return true;
    }

private:
    std::string_view text_;
    std::vector<std::string_view> words_;
};

std::string badValue(std::string_view what, std::string_view word)
{
    return "\"" + std::string(word) + "\" is not a valid " + std::string(what);
}

// A name as the game stores it: UTF-8 the editor reads, of at most kMaxNameLength bytes.
std::string nameProblem(std::string_view what, std::string_view name)
{
    // The limit counts bytes, not characters, so a name with accented letters reaches it sooner.
    if (name.size() > kMaxNameLength) return std::string(what) + " is longer than " + std::to_string(kMaxNameLength) + " bytes";
    if (!utf::isValidUtf8(name)) return std::string(what) + " is not valid UTF-8";
    return {};
}

// Applies one line to the description; an empty result means success.
class DescriptionParser {
public:
    // Lines are written straight into out, which may be half filled when one fails;
    // parseDescription passes a local description that it drops in that case.
    explicit DescriptionParser(SaveDescription& out) : out_(out) {}

    std::string apply(const Line& line)
    {
        std::string_view name = line.name();
        // These names may come on many lines. Slots, bag records and character fields have their
        // own sets to catch duplicates, while stacks and before_stacks bytes are appended in the
        // order given.
        bool repeatable = name == "slot" || name == "bag" || name == "stack" || name == "before_stacks" || name == "character";
        if (!repeatable && !seen_.insert(std::string(name)).second)
            return std::string(name) + " is given twice";

        std::string problem;
        if (name == "header") {
            return header(line);
        } else if (name == "save_name" || name == "player_name") {
            // The two names wait in the parser because the header line may come after them; finish
            // copies them into the header.
            std::string text(line.rest());
            if (std::string bad = nameProblem(std::string("the ") + (name == "save_name" ? "save's" : "player's") + " name", text);
                !bad.empty())
                return bad;
            (name == "save_name" ? saveName_ : playerName_) = std::move(text);
        } else if (name == "party_record") {
            PartyRecordSpec record;
            if (line.values() < 1 || !parseNumber(line.value(0), record.faction))
                return "party_record takes a faction and the name";
            // Blanks inside the name are kept: "party_record 2 Vale Knights" gives faction 2 and
            // the name "Vale Knights". With the faction alone the name is empty.
            record.name = std::string(line.restFrom(1));
            if (std::string bad = nameProblem("the party's name", record.name); !bad.empty()) return bad;
            out_.partyRecord = std::move(record);
        } else if (name == "character") {
            return character(line);
        } else if (name == "seed") {
            if (line.values() != 1 || !parseNumber(line.value(0), out_.seed)) return "seed takes one unsigned number";
        } else if (name == "key") {
            if (!line.hexBytes(0, out_.key, problem)) return problem;
        } else if (name == "order") {
            // The two words are joined by one blank, so their spacing in the text does not matter.
            // With another number of values the string is empty and falls to the last branch.
            std::string order = line.values() == 2 ? std::string(line.value(0)) + " " + std::string(line.value(1)) : "";
            if (order == "party slots") out_.order = BlockOrder::PartyFirst;
            else if (order == "slots party") out_.order = BlockOrder::SlotsFirst;
            else return "order is \"party slots\" or \"slots party\"";
        } else if (name == "opaque") {
            if (line.values() != 3) return "opaque takes three sizes";
            // The sizes are, in order, those of the bytes before the first block, between the two
            // blocks and after the second; buildSave passes them on as head, middle and padding.
            for (size_t i = 0; i < 3; ++i) {
                if (!parseBounded(line.value(i), 0, static_cast<int64_t>(kMaxOpaque), out_.opaque[i]))
                    return badValue("size (0 to " + std::to_string(kMaxOpaque) + ")", line.value(i));
            }
        } else if (name == "tail") {
            // Read into a local first, so that out_.tail is set only once the bytes are complete.
            // Left unset, it makes buildSave use opaque bytes.
            std::array<uint8_t, kTailLength> tail {};
            if (!line.hexBytes(0, tail, problem)) return problem;
            out_.tail = tail;
        } else if (name == "slot") {
            return slot(line);
        } else if (name == "bag") {
            return bag(line);
        } else if (name == "slot_gap") {
            if (!line.hexBytes(0, out_.slotGap, problem)) return problem;
        } else if (name == "marker_rest") {
            if (!line.hexBytes(0, out_.markerRest, problem)) return problem;
        } else if (name == "run") {
            out_.run = std::string(line.rest());
        } else if (name == "before_stacks") {
            // Each line adds to the bytes already there, so they can be spread over several lines;
            // finish compares the total with kBeforeStacks.
            for (size_t i = 0; i < line.values(); ++i) {
                uint8_t byte = 0;
                if (!parseHexByte(line.value(i), byte)) return badValue("byte in two hex digits", line.value(i));
                out_.beforeStacks.push_back(byte);
            }
        } else if (name == "stack") {
            return stack(line);
        } else if (name == "party_end" || name == "party_end_float") {
            // The two names are two ways to write one value. seen_ already holds the current one,
            // so the other has to be looked up here.
            if (seen_.contains(name == "party_end" ? "party_end_float" : "party_end"))
                return "party_end and party_end_float are both given";
            if (line.values() != 1 && line.values() != 1 + kPartyEndRest)
                return std::string(name) + " takes a value and, optionally, 12 hex bytes";
            if (name == "party_end") {
                if (!parseNumber(line.value(0), out_.partyEnd)) return badValue("troop value", line.value(0));
            } else {
                float value = 0;
                if (!parseFloat(line.value(0), value)) return badValue("float", line.value(0));
                out_.partyEndFloat = value;
                // The float's bit pattern becomes the integer that layoutProblem compares with the
                // troops: 1.0 is 0x3F800000, or 1065353216. A negative float sets the top bit and
                // gives a negative integer, which is refused when there is no party_record.
                out_.partyEnd = std::bit_cast<int32_t>(value);
            }
            if (line.values() > 1) {
                std::array<uint8_t, kPartyEndRest> rest {};
                if (!line.hexBytes(1, rest, problem)) return problem;
                out_.partyEndRest = rest;
            }
        } else {
            return "unknown setting \"" + std::string(name) + "\"";
        }
        return {};
    }

    // What the whole description still lacks, or what of it does not go together; empty
    // when complete. Completes the header from its name lines.
    std::string finish()
    {
        // The test is whether a line was seen, since a default in SaveDescription cannot be told
        // from the same value given. tail, header, bag, character and stack lines may be left out.
        for (std::string_view required : {"seed", "key", "order", "opaque", "slot_gap"}) {
            if (!seen_.contains(std::string(required))) return "no " + std::string(required) + " line";
        }
        if (!seen_.contains("party_end") && !seen_.contains("party_end_float")) return "no party_end or party_end_float line";
        // All kSlotCount slots need a line, the empty ones too; for the bag a single line is
        // enough.
        for (int k = 0; k < kSlotCount; ++k) {
            if (!slotsSeen_.contains(k)) return "no line for slot " + std::to_string(k);
        }
        // party_record and the trio marker_rest, run and before_stacks exclude each other, and one
        // of the two ways must be complete. before_stacks is judged by its bytes because a
        // repeatable setting never enters seen_.
        if (out_.partyRecord) {
            for (std::string_view older : {"marker_rest", "run"})
                if (seen_.contains(std::string(older))) return "party_record takes the place of " + std::string(older);
            if (!out_.beforeStacks.empty()) return "party_record takes the place of before_stacks";
        } else {
            for (std::string_view required : {"marker_rest", "run"})
                if (!seen_.contains(std::string(required))) return "no " + std::string(required) + " line (or party_record)";
            if (out_.beforeStacks.size() != kBeforeStacks)
                return "before_stacks holds " + std::to_string(out_.beforeStacks.size()) + " bytes, not " +
                       std::to_string(kBeforeStacks);
        }
        // A header needs both name lines, even for an empty name. Names without a header are
        // refused, not dropped.
        if (out_.header) {
            for (std::string_view required : {"save_name", "player_name"})
                if (!seen_.contains(std::string(required))) return "the header has no " + std::string(required) + " line";
            out_.header->saveName = saveName_;
            out_.header->playerName = playerName_;
        } else if (seen_.contains("save_name") || seen_.contains("player_name")) {
            return "save_name and player_name belong to a header line";
        }
        // A single character line makes the eight fields below mandatory. Skills and notes are not
        // among them: those without a line keep the defaults of CharacterSpec.
        if (!characterSeen_.empty()) {
            for (std::string_view required :
                 {"flags", "level", "gold", "experience", "hit_points", "faction", "attributes", "proficiencies"})
                if (!characterSeen_.contains(std::string(required)))
                    return "the character has no \"character " + std::string(required) + "\" line";
        }
        return {};
    }

private:
    std::string header(const Line& line)
    {
        HeaderSpec header;
        if (line.values() != 3) return "header takes: version level hours";
        if (!parseNumber(line.value(0), header.version) || (header.version != 1100 && header.version != 1168))
            return badValue("version (1100 or 1168)", line.value(0));
        if (!parseNumber(line.value(1), header.level)) return badValue("level", line.value(1));
        if (!parseFloat(line.value(2), header.hours) || header.hours < 0) return badValue("number of hours", line.value(2));
        // Stored only after all three values have passed; the two names are still to be filled in
        // by finish.
        out_.header = header;
        return {};
    }

    // "character FIELD values": one line a field, one a skill or note.
    std::string character(const Line& line)
    {
        if (line.values() < 1) return "character takes a field and its values";
        const std::string field(line.value(0));
        // The first character line creates the record and later ones add to it, so the fields can
        // come in any order.
        CharacterSpec& c = out_.character ? *out_.character : out_.character.emplace();
        std::string key = field;
        // The number joins the key so that skills can have a line each: "skill 3 5" and "skill 4
        // 2" are noted as "skill 3" and "skill 4". A plain field such as gold is noted by its name
        // alone.
        if ((field == "skill" || field == "note") && line.values() >= 2) key += " " + std::string(line.value(1));
        if (!characterSeen_.insert(key).second) return "character " + key + " is given twice";

        // Generic over the field's type, so the range accepted is that of the variable passed in.
        // The count is 2 because the field name is itself value 0.
        const auto one = [&](auto& value) -> std::string {
            if (line.values() != 2 || !parseNumber(line.value(1), value)) return "character " + field + " takes one whole number";
            return {};
        };
        if (field == "flags") {
            if (line.values() != 2 || !parseHexWord(line.value(1), c.flags)) return "character flags takes one 0x hex number";
        } else if (field == "level") {
            return one(c.level);
        } else if (field == "gold") {
            return one(c.gold);
        } else if (field == "experience") {
            return one(c.experience);
        } else if (field == "faction") {
            return one(c.faction);
        } else if (field == "hit_points") {
            if (line.values() != 2 || !parseFloat(line.value(1), c.hitPoints)) return "character hit_points takes one number";
        } else if (field == "attributes") {
            // The field name counts as a value too, hence the one added here and the 1 + i in the
            // loop.
            if (line.values() != 1 + kAttributes) return "character attributes takes 4 whole numbers";
            for (size_t i = 0; i < c.attributes.size(); ++i)
                if (!parseNumber(line.value(1 + i), c.attributes[i])) return badValue("attribute", line.value(1 + i));
        } else if (field == "proficiencies") {
            if (line.values() != 1 + kProficiencies) return "character proficiencies takes 7 numbers";
            for (size_t i = 0; i < c.proficiencies.size(); ++i)
                if (!parseFloat(line.value(1 + i), c.proficiencies[i])) return badValue("proficiency", line.value(1 + i));
        } else if (field == "skill") {
            int s = 0;
            if (line.values() != 3) return "character skill takes: skill level";
            if (!parseBounded(line.value(1), 0, kSkills - 1, s)) return badValue("skill (0 to 41)", line.value(1));
            // characterOf packs each level into four bits, which is why 15 is the highest; a
            // larger level would run into the next skill.
            if (!parseBounded(line.value(2), 0, 15, c.skills[static_cast<size_t>(s)]))
                return badValue("skill level (0 to 15)", line.value(2));
        } else if (field == "note") {
            int n = 0;
            if (line.values() < 2 || !parseBounded(line.value(1), 0, kNotes - 1, n))
                return "character note takes a note number (0 to 15) and its text";
            // The text starts after the field name and the number. When there is none, restFrom
            // returns an empty view and the note is empty.
            c.notes[static_cast<size_t>(n)] = std::string(line.restFrom(2));
        } else {
            return "unknown character field \"" + field + "\"";
        }
        return {};
    }

    std::string slot(const Line& line)
    {
        if (line.values() != 5) return "slot takes: index item aux byte6 modifier";
        int k = 0;
        if (!parseBounded(line.value(0), 0, kSlotCount - 1, k)) return badValue("slot index (0 to 9)", line.value(0));
        // The set is needed because the slot's content cannot show that a line was given; finish
        // reads the same set to find slots left out.
        if (!slotsSeen_.insert(k).second) return "slot " + std::to_string(k) + " is given twice";
        return record(line, out_.slots[static_cast<size_t>(k)]);
    }

    std::string bag(const Line& line)
    {
        if (line.values() != 5) return "bag takes: index item aux byte6 modifier";
        int r = 0;
        if (!parseBounded(line.value(0), 0, kBagSlots - 1, r)) return badValue("bag index (0 to 95)", line.value(0));
        if (!bagSeen_.insert(r).second) return "bag record " + std::to_string(r) + " is given twice";
        if (!out_.bag) out_.bag.emplace();  // every record empty until given
        return record(line, (*out_.bag)[static_cast<size_t>(r)]);
    }

    // Values 1 to 4 of a slot or bag line: item, aux, byte6, modifier.
    static std::string record(const Line& line, SlotSpec& slot)
    {
        // The fields are set one by one, so a failed line leaves the slot half written; the error
        // makes parseDescription drop the whole description.
        if (!parseNumber(line.value(1), slot.item)) return badValue("item index", line.value(1));
        if (!parseBounded(line.value(2), 0, 0xFFFF, slot.aux)) return badValue("aux value (0 to 65535)", line.value(2));
        if (!parseBounded(line.value(3), 0, 0xFF, slot.byte6)) return badValue("byte (0 to 255)", line.value(3));
        if (!parseBounded(line.value(4), 0, 0xFF, slot.modifier)) return badValue("modifier (0 to 255)", line.value(4));
        return {};
    }

    std::string stack(const Line& line)
    {
        // The number of values alone picks the form: 2 for troop and count, 3 with the wounded
        // added, 4 with the word prisoners after them, 2 + kStackRest with raw bytes.
        const size_t n = line.values();
        if (n != 2 && n != 3 && n != 4 && n != 2 + kStackRest)
            return "stack takes a troop, a count and either the wounded (and \"prisoners\") or 8 hex bytes";
        StackSpec stack;
        if (!parseNumber(line.value(0), stack.troop)) return badValue("troop index", line.value(0));
        if (!parseNumber(line.value(1), stack.count)) return badValue("count", line.value(1));
        if (n == 3 || n == 4) {
            int32_t wounded = 0;
            if (!parseNumber(line.value(2), wounded)) return badValue("number of wounded", line.value(2));
            // Giving the wounded, even as 0, sets this optional. That makes layoutProblem check
            // the stack and buildSave write wounded and flags in place of raw or opaque bytes.
            stack.wounded = wounded;
            if (n == 4 && line.value(3) != "prisoners") return "\"" + std::string(line.value(3)) + "\" is not \"prisoners\"";
            stack.prisoners = n == 4;
        } else if (n > 2) {
            std::array<uint8_t, kStackRest> rest {};
            std::string problem;
            if (!line.hexBytes(2, rest, problem)) return problem;
            stack.rest = rest;
        }
        // The order of the lines becomes the order of the stacks, which layoutProblem relies on
        // when it wants prisoners last.
        out_.stacks.push_back(stack);
        return {};
    }

    SaveDescription& out_;
    std::set<std::string> seen_;
    std::set<int> slotsSeen_;
    std::set<int> bagSeen_;
    std::set<std::string> characterSeen_;
    std::string saveName_;
    std::string playerName_;
};

// ---- building -----------------------------------------------------------------------------

template <size_t N>
std::string bytesOf(const std::array<uint8_t, N>& bytes)
{
    // The length is passed along, so a zero byte does not end the string early.
    return std::string(reinterpret_cast<const char*>(bytes.data()), N);
}

// The given bytes, or opaque ones from the builder's generator when the description leaves
// them out.
template <size_t N>
test::Part givenOrOpaque(const std::optional<std::array<uint8_t, N>>& bytes)
{
    return bytes ? test::Part(bytesOf(*bytes)) : test::Part::opaque(N);
}

// The search goes on one byte after the start of a hit, not after its end, so overlapping copies
// count: "aa" in "aaa" is found at 0 and 1.
std::vector<size_t> occurrences(std::string_view bytes, std::string_view pattern)
{
    std::vector<size_t> out;
    for (size_t at = bytes.find(pattern); at != std::string_view::npos; at = bytes.find(pattern, at + 1))
        out.push_back(at);
    return out;
}

// Joins the numbers for an error message: 16 and 240 give "16, 240", and an empty list gives an
// empty string.
std::string offsets(const std::vector<size_t>& list)
{
    std::string out;
    for (size_t at : list) out += (out.empty() ? "" : ", ") + std::to_string(at);
    return out;
}

}  // namespace

Status parseDescription(std::string_view text, const std::string& fileName, SaveDescription& out)
{
    // out is replaced only at the end, so a failed parse leaves the caller's description as it
    // was.
    SaveDescription parsed;
    DescriptionParser parser(parsed);
    // Counts blank and comment lines too, so that the number in an error matches the text as an
    // editor shows it.
    size_t number = 0;
    while (!text.empty()) {
        ++number;
        // On a last line without a line feed find gives npos: substr then takes all that is left
        // and the whole text is removed, which ends the loop.
        size_t lineEnd = text.find('\n');
        std::string_view raw = text.substr(0, lineEnd);
        text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);

        // A # starts a comment wherever it stands, inside a name or a run as well, so neither can
        // contain one. The cut comes before the split into words, which makes a line holding only
        // a comment empty.
        Line line(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        if (std::string problem = parser.apply(line); !problem.empty())
            return Status::failure(fileName, "line " + std::to_string(number) + ": " + problem);
    }
    // What finish reports concerns the whole text, so no line number goes with it.
    if (std::string problem = parser.finish(); !problem.empty()) return Status::failure(fileName, problem);
    out = std::move(parsed);
    return Status::success();
}

Status readDescription(const std::filesystem::path& file, SaveDescription& out)
{
    // Binary mode hands over the bytes as they are; carriage returns left in are blanks to the
    // parser.
    std::ifstream in(file, std::ios::binary);
    if (!in) return Status::failure(file.string(), "cannot be opened for reading");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Status::failure(file.string(), "read error");
    return parseDescription(text, file.string(), out);
}

namespace {

// What keeps the description from giving the layout it promises; empty when nothing does.
std::string layoutProblem(const SaveDescription& d)
{
    if (!d.partyRecord) {
        // Without the party's record the party ends where a walk stops.
        if (d.partyEnd < 0) return "the party's end value must not be negative";
        // A troop at or above the end value would stop the walk early and cut off the stacks
        // behind it. With an end value of 900, troop 899 passes and troop 900 is refused.
        for (size_t i = 0; i < d.stacks.size(); ++i) {
            if (d.stacks[i].troop >= d.partyEnd)
                return "stack " + std::to_string(i) + "'s troop " + std::to_string(d.stacks[i].troop) +
                       " is not below the party's end value " + std::to_string(d.partyEnd);
        }
        if (d.run.find('\0') != std::string::npos) return "the run holds a zero byte";
        // finish has checked this for parsed text, but buildSave takes any SaveDescription, also
        // one filled in by other code.
        if (d.beforeStacks.size() != kBeforeStacks)
            return "the bytes before the stacks must number " + std::to_string(kBeforeStacks);
    } else {
        // The party follows the head when it comes first and the middle bytes when the slots do,
        // so the order decides which size counts.
        const size_t before = d.order == BlockOrder::PartyFirst ? d.opaque[0] : d.opaque[1];
        if (before < 4) return "the party's record needs at least 4 opaque bytes before it";
    }
    bool prisonersSeen = false;
    for (size_t i = 0; i < d.stacks.size(); ++i) {
        const StackSpec& stack = d.stacks[i];
        // Stacks with raw or opaque bytes do not state whether they are prisoners, so they are
        // passed over and neither begin nor break the order.
        if (!stack.wounded) continue;
        // With a count of 40, 0 to 40 wounded pass and 41 is refused. A negative count leaves no
        // number that fits.
        if (*stack.wounded < 0 || *stack.wounded > stack.count)
            return "stack " + std::to_string(i) + " has " + std::to_string(*stack.wounded) + " wounded, not 0 to its count " +
                   std::to_string(stack.count);
        if (prisonersSeen && !stack.prisoners)
            return "stack " + std::to_string(i) + " is a member after a prisoner stack; prisoners come last";
        // Once true this stays true, so a member stack is refused however far behind the first
        // prisoners it stands.
        prisonersSeen = prisonersSeen || stack.prisoners;
    }
    if (d.character) {
        if (!d.bag) return "the character's record ends where the bag starts: give bag lines";
        // Its face code is written over the last 8 bytes before the key's last copy.
        if (d.opaque[2] < kSlotGap) return "the character needs at least 8 opaque bytes after the second block";
    }
    return {};
}

test::SaveBuilder::Character characterOf(const CharacterSpec& c)
{
    test::SaveBuilder::Character out;
    out.attributes = c.attributes;
    out.proficiencies = c.proficiencies;
    out.skillWords = {};
    // Eight skills share a 32-bit word, four bits each, the lowest skill in the lowest bits. Skill
    // 10 at level 5 goes to word 10 / 8 = 1, shifted by 4 * 2 = 8, which sets 0x500. The words are
    // cleared first because the levels are only ORed in.
    for (size_t s = 0; s < c.skills.size(); ++s) out.skillWords[s / 8] |= static_cast<uint32_t>(c.skills[s]) << (4 * (s % 8));
    out.notes = c.notes;
    out.flags = c.flags;
    out.level = c.level;
    out.gold = c.gold;
    out.experience = c.experience;
    out.hitPoints = c.hitPoints;
    out.faction = c.faction;
    return out;
}

}  // namespace

Status buildSave(const SaveDescription& d, const std::string& fileName, DemoSave& out)
{
    if (std::string problem = layoutProblem(d); !problem.empty()) return Status::failure(fileName, problem);

    // What the description does not spell out is passed as opaque sizes, whose bytes come from the
    // builder's generator.
    test::SaveBuilder builder;
    builder.seed(d.seed)
        .key(bytesOf(d.key))
        .order(d.order == BlockOrder::PartyFirst ? test::SaveBuilder::Order::PartyFirst
                                                 : test::SaveBuilder::Order::EquipmentFirst)
        .head(test::Part::opaque(d.opaque[0]))
        .middle(test::Part::opaque(d.opaque[1]))
        .padding(test::Part::opaque(d.opaque[2]))
        .tail(givenOrOpaque(d.tail))
        .gap(bytesOf(d.slotGap))
        .terminator(d.partyEnd, givenOrOpaque(d.partyEndRest));
    if (d.header) {
        test::SaveBuilder::Header header;
        header.version = d.header->version;
        header.saveName = d.header->saveName;
        header.playerName = d.header->playerName;
        header.level = d.header->level;
        header.hours = d.header->hours;
        header.rest.clear();  // the opaque bytes follow
        builder.header(std::move(header));
    }
    if (d.partyRecord) {
        test::SaveBuilder::PartyRecord party;
        party.name = d.partyRecord->name;
        party.faction = d.partyRecord->faction;
        builder.partyRecord(std::move(party));
    } else {
        // The search further down compares only kComparedMarker, so the rest of kPartyMarker is
        // put ahead of the given bytes here.
        builder.markerRest(std::string(kPartyMarker.substr(kComparedMarker.size())) + bytesOf(d.markerRest))
            .run(d.run)
            .filler86(std::string(d.beforeStacks.begin(), d.beforeStacks.end()));
    }
    if (d.character) builder.character(characterOf(*d.character));
    const auto record = [](const SlotSpec& slot) {
        return test::SaveBuilder::Slot {.item = slot.item, .aux = slot.aux, .byte6 = slot.byte6, .modifier = slot.modifier};
    };
    for (int k = 0; k < kSlotCount; ++k) builder.slot(k, record(d.slots[static_cast<size_t>(k)]));
    if (d.bag) {
        // All kBagSlots records are passed, those without a line with the defaults of SlotSpec. A
        // bag of empty records is therefore not the same as noBag, which is for a description
        // without bag lines.
        for (int r = 0; r < kBagSlots; ++r) builder.bagSlot(r, record((*d.bag)[static_cast<size_t>(r)]));
    } else {
        builder.noBag();
    }
    std::vector<test::SaveBuilder::Stack> stacks;
    for (const StackSpec& stack : d.stacks) {
        // The number of wounded wins over raw bytes: rest is read only when wounded is unset, and
        // opaque bytes are used when both are. A member stack gets 0 for its flags.
        std::optional<test::Part> rest =
            stack.wounded ? test::SaveBuilder::woundedAndFlags(*stack.wounded, stack.prisoners ? kPrisoners : 0)
                          : givenOrOpaque(stack.rest);
        stacks.push_back({stack.troop, stack.count, std::move(rest)});
    }
    builder.stacks(std::move(stacks));
    std::string bytes;
    // The builder throws invalid_argument for parts it cannot use; that becomes a Status like the
    // other failures, while exceptions of other types pass through.
    try {
        bytes = builder.build();
    } catch (const std::invalid_argument& error) {
        return Status::failure(fileName, error.what());
    }
    const SaveLayout& at = builder.layout();

    // A reader takes the first occurrence of each pattern, so any other copy would move
    // what it finds.
    std::string_view key(reinterpret_cast<const char*>(d.key.data()), d.key.size());
    std::vector<size_t> keys = occurrences(bytes, key);
    // Two copies are wanted, one where the layout puts the first and one right before the tail.
    // Comparing the whole lists catches a third copy as well as one in the wrong place. Opaque
    // bytes can match the key by chance, so another key or seed may cure it.
    if (keys != std::vector<size_t> {*at.keyFirst, at.size - kTailLength - kKeyLength})
        return Status::failure(fileName, "the key occurs at " + offsets(keys) + ", not only at " + std::to_string(*at.keyFirst) +
                                             " and " + std::to_string(at.size - kTailLength - kKeyLength) +
                                             "; choose another key or seed");
    // Only the compared part is looked for, since a match on it is enough to lead a reader to the
    // wrong place.
    std::vector<size_t> markers = occurrences(bytes, kComparedMarker);
    if (markers != std::vector<size_t> {*at.marker})
        return Status::failure(fileName, "\"" + std::string(kComparedMarker) + "\" occurs at " + offsets(markers) +
                                             ", not only at " + std::to_string(*at.marker) + "; choose another seed");

    // Set last, after both searches, so a build that fails them leaves the caller's DemoSave as it
    // was.
    out.bytes = std::move(bytes);
    out.layout = at;
    return Status::success();
}

}  // namespace dv::demo
