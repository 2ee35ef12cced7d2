#pragma once
// Helpers for the catalogue tests: LF to CR LF conversion, and one wrapper over the three
// catalogues so a table of cases can run against each of them. Fixture files go into a
// test::TempFolder.
#include "catalogues/itemdb.h"
#include "catalogues/itemmodiferdb.h"
#include "catalogues/trpdb.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dv::test {

inline std::string withCrLf(std::string_view lf)
{
    std::string out;
    for (char c : lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

enum class Kind { Items, Modifiers, Troops };

inline const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::Items: return "items";
    case Kind::Modifiers: return "modifiers";
    case Kind::Troops: return "troops";
    }
    return "?";
}

// One of the three catalogues: Load runs that kind's reader, the rest is the shared shape.
class AnyCatalogue {
public:
    explicit AnyCatalogue(Kind kind)
    {
        switch (kind) {
        case Kind::Items: db_.emplace<itemdb>(); break;
        case Kind::Modifiers: db_.emplace<itemmodiferdb>(); break;
        case Kind::Troops: db_.emplace<trpdb>(); break;
        }
    }
    [[nodiscard]] Status Load(const std::string& path)
    {
        return std::visit([&](auto& db) { return db.Load(path); }, db_);
    }
    Catalogue& shape() { return std::visit([](auto& db) -> Catalogue& { return db; }, db_); }
    const Catalogue& shape() const { return std::visit([](const auto& db) -> const Catalogue& { return db; }, db_); }

    int32_t Count() const { return shape().Count(); }
    std::string Name(int32_t i) const { return shape().Name(i); }
    std::string Id(int32_t i) const { return shape().Id(i); }
    bool ApplyLanguage(const std::string& path, int* changed) { return shape().ApplyLanguage(path, changed); }

    // Every entry as "id=name", for whole-catalogue comparisons.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> all;
        for (int32_t i = 0; i < Count(); ++i) all.push_back(Id(i) + "=" + Name(i));
        return all;
    }

private:
    std::variant<itemdb, itemmodiferdb, trpdb> db_;
};

}  // namespace dv::test
