#include "platform/file_io.h"

#include "platform/ascii.h"
#include "platform/system_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace dv {
namespace {

// The buffer of bytes that only pass through: large enough that a file of many megabytes
// takes few reads, small beside any save.
constexpr size_t kPieceBytes = size_t {1} << 20;

// Opens `file` and takes its stamp (without its digest).
Status openAndDescribe(const std::filesystem::path& file, const std::string& shownName, system_file::File& opened,
                       FileStamp& stamp)
{
    if (std::error_code error = system_file::openToRead(file, opened))
        return Status::failure(shownName, system_file::reasonFor(error));
    if (std::error_code error = system_file::describe(opened, stamp))
        return Status::failure(shownName, "read error: " + system_file::reasonFor(error));
    return Status::success();
}

// Reads `file` whole into `bytes` (a std::string or a std::vector<char>): the buffer is
// sized once from the file's stamp, with one byte more, so that the read that finds the end
// has room and a file that grew since shows by filling it (it, or one with no size, such as a
// pipe, then moves to a larger buffer).
template <typename Bytes>
Status readFrom(const std::filesystem::path& file, const std::string& shownName, Bytes& bytes, FileStamp* stamp,
                StampDigest digest)
{
    system_file::File opened;
    FileStamp read;
    if (Status ready = openAndDescribe(file, shownName, opened, read); !ready) return ready;

    Bytes content;
    content.reserve(static_cast<size_t>(read.size) + 1);
    system_file::adviseLargePages({content.data(), content.capacity()});
    content.resize(static_cast<size_t>(read.size) + 1);
    size_t size = 0;
    for (;;) {
        if (size == content.size()) content.resize(std::max(content.size() * 2, kPieceBytes));
        size_t got = 0;
        if (std::error_code error = system_file::read(opened, std::span(content).subspan(size), got))
            return Status::failure(shownName, "read error: " + system_file::reasonFor(error));
        if (got == 0) break;
        size += got;
    }
    content.resize(size);
    if (stamp) {
        *stamp = read;
        if (digest == StampDigest::WithContent) stamp->contentDigest = contentDigest({content.data(), size});
    }
    bytes = std::move(content);
    return Status::success();
}

}  // namespace

std::string reasonForErrno(int error)
{
    switch (error) {
    case ENOENT: return "file not found";
    case EISDIR: return "is a folder, not a file";
    case EACCES:
    case EPERM: return "permission denied";
    case ENOSPC: return "no space left on device";
    case EROFS: return "the file system is read-only";
    case ENOTDIR: return "a part of the path is not a folder";
    case ENAMETOOLONG: return "the path is too long";
    default: break;
    }
    std::string text = std::strerror(error);
    if (!text.empty()) text[0] = asciiLower(text[0]);
    return text;
}

Status readWholeFile(const std::filesystem::path& file, const std::string& shownName, std::string& bytes,
                     FileStamp* stamp)
{
    return readFrom(file, shownName, bytes, stamp, StampDigest::WithContent);
}

Status readWholeFile(const std::filesystem::path& file, const std::string& shownName, FileBytes& bytes,
                     FileStamp* stamp, StampDigest digest)
{
    return readFrom(file, shownName, bytes.bytes_, stamp, digest);
}

Status stampFile(const std::filesystem::path& file, const std::string& shownName, FileStamp& stamp)
{
    system_file::File opened;
    FileStamp read;
    if (Status ready = openAndDescribe(file, shownName, opened, read); !ready) return ready;
    ContentDigest digest;
    std::error_code never;
    const std::error_code error = system_file::readInPieces(
        opened,
        [&](std::string_view piece) {
            digest.add(piece);
            return std::error_code();
        },
        never);
    if (error) return Status::failure(shownName, "read error: " + system_file::reasonFor(error));
    stamp = read;
    stamp.contentDigest = digest.value();
    return Status::success();
}

std::error_code system_file::readInPieces(File& file, const std::function<std::error_code(std::string_view)>& take,
                                          std::error_code& taken)
{
    const std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kPieceBytes);
    for (;;) {
        size_t got = 0;
        if (std::error_code error = read(file, {buffer.get(), kPieceBytes}, got)) return error;
        if (got == 0) return {};
        taken = take({buffer.get(), got});
        if (taken) return {};
    }
}

}  // namespace dv
