// Reading whole files into a string and into FileBytes: the same bytes, stamps and failures, for files of known size and for a pipe,
// whose size is known only once it ends; the stamp of a file streamed through its digest;
// the digest itself.
#include "platform/file_io.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <thread>

namespace dv::test {
namespace {

// Bytes of every value, in a pattern that does not repeat at any power of two.
std::string patternBytes(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

TEST(ReadWholeFile, BothFormsReadEveryByteOfFilesOfAnySize)
{
    TempFolder folder;
    // Around powers of two and the 1 MiB piece that bytes passing through are read in.
    for (size_t size : {0u, 1u, 65535u, 65536u, 65537u, 300001u, 1048577u, 2097151u, 2097152u, 3145729u}) {
        SCOPED_TRACE(size);
        const std::string expected = patternBytes(size);
        const auto file = folder / ("file" + std::to_string(size));
        writeFile(file, expected);

        std::string text;
        ASSERT_TRUE(readWholeFile(file, "shown", text));
        EXPECT_EQ(text, expected);

        FileBytes bytes;
        ASSERT_TRUE(readWholeFile(file, "shown", bytes));
        EXPECT_EQ(bytes.size(), size);
        EXPECT_EQ(bytes.view(), expected);
    }
}

// Readers keep views into the bytes and then move the FileBytes into what holds them: the
// bytes of a small file, too, stay where they were.
// Mapping whole files, as a short command asks for, for one test.
class MappedFiles {
public:
    MappedFiles() { mapWholeFiles(true); }
    ~MappedFiles() { mapWholeFiles(false); }
    MappedFiles(const MappedFiles&) = delete;
    MappedFiles& operator=(const MappedFiles&) = delete;
};

// A mapped file gives the bytes and the stamp a read gives; its bytes can be patched in
// place (as the save image does) without changing the file, and they stay where they were
// when moved. An empty file, which cannot be mapped, and a pipe are read.
TEST(ReadWholeFile, MappedFilesGiveWhatAReadGivesAndPatchingThemChangesNoFile)
{
    TempFolder folder;
    for (size_t size : {0u, 1u, 4096u, 65537u, 3145729u}) {
        SCOPED_TRACE(size);
        const std::string expected = patternBytes(size);
        const auto file = folder / ("file" + std::to_string(size));
        writeFile(file, expected);
        FileBytes read;
        FileStamp readStamp;
        ASSERT_TRUE(readWholeFile(file, "shown", read, &readStamp));

        const MappedFiles mapping;
        FileBytes mapped;
        FileStamp mappedStamp;
        ASSERT_TRUE(readWholeFile(file, "shown", mapped, &mappedStamp));
        EXPECT_EQ(mapped.view(), expected);
        EXPECT_EQ(mappedStamp, readStamp);
        if (size == 0) continue;

        mapped.data()[size - 1] ^= 0x5A;
        const FileBytes moved = std::move(mapped);
        EXPECT_NE(moved.view(), expected);
        std::string onDisk;
        ASSERT_TRUE(readWholeFile(file, "shown", onDisk));
        EXPECT_EQ(onDisk, expected);
    }

    const MappedFiles mapping;
    const auto fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { writeFile(fifo, "through a pipe"); });
    FileBytes piped;
    const Status status = readWholeFile(fifo, "fifo", piped);
    writer.join();
    ASSERT_TRUE(status) << status.message();
    EXPECT_EQ(piped.view(), "through a pipe");
}

TEST(ReadWholeFile, FileBytesKeepTheirPlaceWhenMoved)
{
    TempFolder folder;
    writeFile(folder / "small", "a=A\n");
    FileBytes read;
    ASSERT_TRUE(readWholeFile(folder / "small", "small", read));
    FileBytes copied("b=B\n");
    for (FileBytes* bytes : {&read, &copied}) {
        const std::string_view view = bytes->view();
        const FileBytes moved = std::move(*bytes);
        EXPECT_EQ(moved.view().data(), view.data());
        EXPECT_EQ(view.size(), 4u);
    }
}

TEST(ReadWholeFile, EveryFormGivesTheSameStamp)
{
    TempFolder folder;
    const auto file = folder / "sg00.sav";
    writeFile(file, patternBytes(2500000));

    std::string text;
    FileStamp fromText;
    ASSERT_TRUE(readWholeFile(file, "shown", text, &fromText));
    EXPECT_EQ(fromText.size, 2500000u);
    EXPECT_EQ(fromText.contentDigest, contentDigest(text));

    FileBytes bytes;
    FileStamp fromBytes;
    ASSERT_TRUE(readWholeFile(file, "shown", bytes, &fromBytes));
    EXPECT_EQ(fromBytes, fromText);

    FileStamp streamed;
    ASSERT_TRUE(stampFile(file, "shown", streamed));
    EXPECT_EQ(streamed, fromText);

    // One byte changed in place, far into the file, changes the digest.
    std::string changed = text;
    changed[2000000] ^= 1;
    writeFile(file, changed);
    ASSERT_TRUE(stampFile(file, "shown", streamed));
    EXPECT_NE(streamed.contentDigest, fromText.contentDigest);
    EXPECT_EQ(streamed.contentDigest, contentDigest(changed));

    const Status missing = stampFile(folder / "missing.sav", "Shown\\missing.sav", streamed);
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.message(), "Shown/missing.sav: file not found");
}

// XXH64 with seed 0, as the reference tool (xxhsum -H64) gives it.
TEST(ContentDigest, MatchesTheReferenceValues)
{
    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred += static_cast<char>('0' + i % 75);
    EXPECT_EQ(contentDigest(""), 0xEF46DB3751D8E999ULL);
    EXPECT_EQ(contentDigest("a"), 0xD24EC4F1A98C6E5BULL);
    EXPECT_EQ(contentDigest("abc"), 0x44BC2CF5AD770999ULL);
    EXPECT_EQ(contentDigest(hundred), 0xF4223E861B467448ULL);
}

TEST(ContentDigest, AnySplitOfTheBytesGivesTheSameValue)
{
    const std::string bytes = patternBytes(1000);
    const uint64_t whole = contentDigest(bytes);
    // Pieces shorter than, equal to and longer than the 32-byte stripe, and empty ones.
    for (size_t piece : {1u, 3u, 7u, 31u, 32u, 33u, 64u, 333u}) {
        SCOPED_TRACE(piece);
        ContentDigest digest;
        for (size_t at = 0; at < bytes.size(); at += piece) {
            digest.add({});
            digest.add(std::string_view(bytes).substr(at, piece));
        }
        EXPECT_EQ(digest.value(), whole);
    }
    EXPECT_NE(contentDigest(bytes.substr(0, 999)), whole);
}

TEST(ReadWholeFile, FileBytesReadsAPipeUntilItEnds)
{
    // A pipe reports no size: the buffer grows as the bytes arrive.
    TempFolder folder;
    const auto pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string expected = patternBytes(200003);
    std::thread writer([&] { writeFile(pipe, expected); });
    FileBytes bytes;
    const Status read = readWholeFile(pipe, "pipe", bytes);
    writer.join();
    ASSERT_TRUE(read) << read.message();
    EXPECT_EQ(bytes.view(), expected);
}

TEST(ReadWholeFile, FailuresNameTheFileAndLeaveTheBytesAsTheyWere)
{
    TempFolder folder;
    const auto kept = folder / "kept";
    writeFile(kept, "kept bytes");
    struct Case {
        std::filesystem::path file;
        const char* reason;
    };
    const Case cases[] = {
        {folder / "missing.txt", "file not found"},
        {folder.path(), "is a folder, not a file"},
        {folder / "missing" / "inner.txt", "file not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        std::string text = "before";
        const Status textRead = readWholeFile(c.file, "Shown\\Name.txt", text);
        EXPECT_FALSE(textRead);
        EXPECT_EQ(textRead.message(), std::string("Shown/Name.txt: ") + c.reason) << "shown with the system's separator";
        EXPECT_EQ(text, "before");

        FileBytes bytes;
        ASSERT_TRUE(readWholeFile(kept, "kept", bytes));
        const Status bytesRead = readWholeFile(c.file, "Shown\\Name.txt", bytes);
        EXPECT_FALSE(bytesRead);
        EXPECT_EQ(bytesRead.message(), std::string("Shown/Name.txt: ") + c.reason);
        EXPECT_EQ(bytes.view(), "kept bytes");
    }
}

}  // namespace
}  // namespace dv::test
