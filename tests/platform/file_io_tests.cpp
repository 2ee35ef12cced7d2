// Reading whole files into a string and into FileBytes (a buffer not filled before the
// read): the same bytes and the same failures, for files of known size and for a pipe,
// whose size is known only once it ends.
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
    // Around the 64 KiB read chunk, and well beyond it.
    for (size_t size : {0u, 1u, 65535u, 65536u, 65537u, 300001u}) {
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
