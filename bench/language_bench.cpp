// Applying a language file to the item catalogue, against reading and splitting the file;
// decoding a big-endian UTF-16 language file, against a plain iconv conversion.
#include "bench/inputs.h"
#include "bench/workspace.h"
#include "catalogues/itemdb.h"
#include "lang/zutf8_16.h"

#include <fstream>
#include <iconv.h>
#include <string_view>
#include <vector>

namespace dv::bench {
namespace {

constexpr int kEntries = 20000;
constexpr size_t kUtf16Bytes = 10u << 20;

std::filesystem::path languageFile(int variant)
{
    return inputFile("item_kinds_" + std::to_string(variant) + ".csv",
                     [variant] { return makeItemLanguageFile(kEntries, variant); });
}

// Two files that translate every entry differently, applied in turn, so every application
// replaces all 20,000 names.
void BM_LanguageApply(benchmark::State& state)
{
    itemdb items;
    const std::filesystem::path catalogue =
        inputFile("language_items.txt", [] { return makeItemCatalogue(kEntries); });
    if (Status loaded = items.Load(catalogue.string()); !loaded) {
        state.SkipWithError(loaded.message().c_str());
        return;
    }
    const std::string files[] = {languageFile(0).string(), languageFile(1).string()};
    int variant = 0;
    int changed = 0;
    for (auto _ : state) {
        items.ApplyLanguage(files[variant], &changed);
        variant ^= 1;
        if (changed != kEntries) {
            state.SkipWithError("not every name changed");
            break;
        }
    }
}

// Reading the file's lines with the standard library, each into a string of its own.
void BM_LanguageReadSplit(benchmark::State& state)
{
    const std::filesystem::path files[] = {languageFile(0), languageFile(1)};
    int variant = 0;
    for (auto _ : state) {
        std::ifstream in(files[variant], std::ios::binary);
        variant ^= 1;
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
        if (lines.size() != kEntries) {
            state.SkipWithError("wrong line count");
            break;
        }
        benchmark::DoNotOptimize(lines.data());
    }
}

// The leanest split: the whole file read at once and cut into views at each LF.
void BM_LanguageReadSplitViews(benchmark::State& state)
{
    const std::filesystem::path files[] = {languageFile(0), languageFile(1)};
    int variant = 0;
    for (auto _ : state) {
        const std::string text = readFile(files[variant]);
        variant ^= 1;
        std::vector<std::string_view> lines;
        std::string_view rest = text;
        for (size_t lf = rest.find('\n'); lf != std::string_view::npos; lf = rest.find('\n')) {
            lines.push_back(rest.substr(0, lf));
            rest.remove_prefix(lf + 1);
        }
        if (!rest.empty()) lines.push_back(rest);
        benchmark::DoNotOptimize(lines.data());
    }
}

const std::string& utf16File()
{
    static const std::string bytes = makeUtf16BELanguageFile(kUtf16Bytes);
    return bytes;
}

void BM_DecodeUtf16BE(benchmark::State& state)
{
    const std::string& bytes = utf16File();
    for (auto _ : state) {
        ZUtf8_16 decoder;
        std::string text;
        decoder.Decode(bytes, text);
        if (decoder.Encoding != ZUtf8_16::EncodingUtf16BE || text.empty()) {
            state.SkipWithError("not decoded as UTF-16 BE");
            break;
        }
        benchmark::DoNotOptimize(text.data());
    }
}

// The same bytes after the mark through one iconv call into a buffer big enough for all of
// them (a UTF-16 unit never takes more than three UTF-8 bytes).
void BM_IconvUtf16BE(benchmark::State& state)
{
    const std::string& bytes = utf16File();
    iconv_t cd = ::iconv_open("UTF-8", "UTF-16BE");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv cannot convert UTF-16BE");
        return;
    }
    for (auto _ : state) {
        std::string out(bytes.size() / 2 * 3, '\0');
        char* in = const_cast<char*>(bytes.data()) + 2;
        size_t inLeft = bytes.size() - 2;
        char* dst = out.data();
        size_t dstLeft = out.size();
        if (::iconv(cd, &in, &inLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
            state.SkipWithError("iconv failed");
            break;
        }
        out.resize(out.size() - dstLeft);
        benchmark::DoNotOptimize(out.data());
    }
    ::iconv_close(cd);
}

DV_BENCHMARK(BM_LanguageApply);
DV_BENCHMARK(BM_LanguageReadSplit);
DV_BENCHMARK(BM_LanguageReadSplitViews);
DV_BENCHMARK(BM_DecodeUtf16BE);
DV_BENCHMARK(BM_IconvUtf16BE);

}  // namespace
}  // namespace dv::bench
