/*
 * Decodes the fixed order of fields at the start of a save and words them as one line of text.
 * readSaveHeaderOf reads a bounded prefix of a file and hands it to readSaveHeader, which strips
 * the magic and pulls each field through a HeaderReader. The reader's offset moves only past
 * values it accepted, so the order of the calls is the file layout.
 */
#include "save/save_header.h"

#include "platform/utf.h"
#include "save/little_endian.h"

#include <fstream>
#include <iomanip>
#include <sstream>

namespace dv {
namespace {

// Reads fields one after another; once one does not fit, every later read fails too.
class HeaderReader {
public:
    explicit HeaderReader(std::string_view bytes) : bytes_(bytes) {}

    template <typename T>
    std::optional<T> next()
    {
        std::optional<T> value = little_endian::read<T>(bytes_, at_);
        if (value) at_ += sizeof(T);
        return value;
    }
    std::optional<float> nextFloat()
    {
        std::optional<float> value = little_endian::readFloat(bytes_, at_);
        if (value) at_ += sizeof(float);
        return value;
    }
    // A u32 length (at most SaveHeader::kMaxNameLength) and that many bytes of UTF-8.
    std::optional<std::string> nextText()
    {
        const std::optional<uint32_t> length = next<uint32_t>();
        // By now at_ stands past the length word. A text refused here or below leaves it there, so
        // the caller must stop: a further read would take text bytes for fields.
        if (!length || *length > SaveHeader::kMaxNameLength || !little_endian::fits(at_, *length, bytes_.size()))
            return std::nullopt;
        const std::string_view text = bytes_.substr(at_, *length);
        if (!utf::isValidUtf8(text)) return std::nullopt;
        at_ += *length;
        return std::string(text);
    }

private:
    std::string_view bytes_;
    size_t at_ = 0;
};

}  // namespace

std::optional<SaveHeader> readSaveHeader(std::string_view bytes)
{
    if (!bytes.starts_with(SaveHeader::kMagic)) return std::nullopt;
    HeaderReader reader(bytes.substr(SaveHeader::kMagic.size()));
    const std::optional<uint32_t> version = reader.next<uint32_t>();
    const std::optional<uint32_t> zero = reader.next<uint32_t>();
    // A missing zero word is an empty optional, which compares unequal to 0u, so this test covers
    // both absence and a wrong value.
    if (!version || zero != 0u) return std::nullopt;
    std::optional<std::string> saveName = reader.nextText();
    if (!saveName) return std::nullopt;
    std::optional<std::string> playerName = reader.nextText();
    if (!playerName) return std::nullopt;
    const std::optional<int32_t> level = reader.next<int32_t>();
    const std::optional<float> hours = reader.nextFloat();
    const std::optional<uint64_t> ticks = reader.next<uint64_t>();
    if (!level || !hours || !ticks) return std::nullopt;
    return SaveHeader {*version, std::move(*saveName), std::move(*playerName), *level, *hours, *ticks};
}

std::string describeSaveHeader(const SaveHeader& header)
{
    std::ostringstream text;
    text << header.saveName << ": " << header.playerName << ", level " << header.level << ", " << std::fixed
         << std::setprecision(1) << header.daysPlayed() << " days played";
    return text.str();
}

std::optional<SaveHeader> readSaveHeaderOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string start(SaveHeader::kMaxSize, '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    // A file shorter than the 2084 bytes asked for still counts: gcount tells how many arrived,
    // and cutting there keeps the zero padding from being parsed as fields.
    start.resize(static_cast<size_t>(in.gcount()));
    return readSaveHeader(start);
}

}  // namespace dv
