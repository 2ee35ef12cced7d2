#pragma once
// The skill catalogue: a module's skills.txt, entry s being the skill whose 4 bits the
// character's record keeps as skill s. The first line holds the count; then each skill is one
// line `skl_id Name flags max_level description`.
#include "catalogues/catalogue.h"
#include "platform/status.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dv {

class skilldb : public Catalogue {
public:
    // Skill flag bit 0x100: the skill is not in use (not shown, not edited).
    static constexpr uint32_t kNotInUseFlag = 0x100;

    skilldb() : Catalogue(Kind::Skills) {}

    // Reads the file (a Windows-style path). Fails, naming the file and the reason, when it
    // cannot be read or its count is missing, negative or more than the file could hold; the
    // catalogue then keeps what it held.
    [[nodiscard]] Status Load(const std::string& path);

    // Whether skill s is in use; false outside the entries.
    bool inUse(int32_t s) const { return contains(s) && (flags_[static_cast<size_t>(s)] & kNotInUseFlag) == 0; }
    // The highest level the game lets skill s reach (0 outside the entries or when not a number).
    int32_t maxLevel(int32_t s) const { return contains(s) ? maxLevels_[static_cast<size_t>(s)] : 0; }
    // Whether skill s is shown and edited: one in use, or any skill of the character's record
    // when the module has no skills.txt.
    bool shown(int32_t s) const { return Count() == 0 ? s >= 0 : inUse(s); }
    // How skill s is named: its name, or "skill 3" without an entry in skills.txt.
    std::string shownName(int32_t s) const { return contains(s) ? Name(s) : "skill " + std::to_string(s); }

private:
    friend class Catalogue;  // loadWhole parses
    [[nodiscard]] Status parse(const std::string& path);

    std::vector<uint32_t> flags_;
    std::vector<int32_t> maxLevels_;
};

}  // namespace dv
