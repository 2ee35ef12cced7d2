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

bool mapsWholeFiles = false;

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

// Reads `opened` to its end into a buffer sized once from its stamp's size, with one byte
// more, so that the read that finds the end has room, and a file that grew since shows by
// filling it (it, or one with no size, such as a pipe, then moves to a larger buffer). The
// buffer is not zero-filled first: the read writes every byte that is kept.
std::error_code readToEnd(system_file::File& opened, uintmax_t size, std::unique_ptr<char[]>& bytes, size_t& filled)
{
    size_t capacity = static_cast<size_t>(size) + 1;
    std::unique_ptr<char[]> content = std::make_unique_for_overwrite<char[]>(capacity);
    system_file::adviseLargePages({content.get(), capacity});
    filled = 0;
    for (;;) {
        if (filled == capacity) {
            capacity = std::max(capacity * 2, kPieceBytes);
            std::unique_ptr<char[]> larger = std::make_unique_for_overwrite<char[]>(capacity);
            std::memcpy(larger.get(), content.get(), filled);
            content = std::move(larger);
        }
        size_t got = 0;
        if (std::error_code error = system_file::read(opened, {content.get() + filled, capacity - filled}, got))
            return error;
        if (got == 0) break;
        filled += got;
    }
    bytes = std::move(content);
    return {};
}

}  // namespace

void mapWholeFiles(bool map) { mapsWholeFiles = map; }

void UnmapFile::operator()(char* bytes) const { system_file::unmap(bytes, size); }

FileBytes::FileBytes(std::string_view bytes)
    : read_(std::make_unique_for_overwrite<char[]>(bytes.size())), size_(bytes.size())
{
    if (!bytes.empty()) std::memcpy(read_.get(), bytes.data(), bytes.size());
}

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
    FileBytes read;
    if (Status status = readWholeFile(file, shownName, read, stamp); !status) return status;
    bytes.assign(read.view());
    return Status::success();
}

Status readWholeFile(const std::filesystem::path& file, const std::string& shownName, FileBytes& bytes,
                     FileStamp* stamp, StampDigest digest)
{
    system_file::File opened;
    FileStamp read;
    if (Status ready = openAndDescribe(file, shownName, opened, read); !ready) return ready;

    FileBytes content;
    char* mapped = nullptr;
    if (mapsWholeFiles && read.size > 0 && !system_file::map(opened, static_cast<size_t>(read.size), mapped)) {
        content.mapped_ = std::unique_ptr<char, UnmapFile>(mapped, UnmapFile {static_cast<size_t>(read.size)});
        content.size_ = static_cast<size_t>(read.size);
    } else if (std::error_code error = readToEnd(opened, read.size, content.read_, content.size_)) {
        return Status::failure(shownName, "read error: " + system_file::reasonFor(error));
    }
    if (stamp) {
        *stamp = read;
        if (digest == StampDigest::WithContent) stamp->contentDigest = contentDigest(content.view());
    }
    bytes = std::move(content);
    return Status::success();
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
