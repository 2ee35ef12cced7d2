// Language-file decoding: the kind each file is taken for and the exact bytes handed on.
#include "lang/zutf8_16.h"

#include "platform/file_io.h"
#include "platform/paths.h"
#include "support/child_process.h"
#include "support/error_box_recorder.h"
#include "support/narrow_set_scope.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <unistd.h>

namespace dv {
namespace {

using namespace std::string_literals;
using test::ErrorBoxRecorder;
using test::NarrowSetScope;
using test::TempFolder;
using Kind = ZUtf8_16::EncodingKind;

// In code page 936: 中 D6 D0, 错 B4 ED, 误 CE F3, full-width ！ A3 A1.
struct DecodeCase {
    const char* name;
    std::string file;
    // What detection alone says. A recognised kind does not promise that the decoding succeeds:
    // "a", C1, BF is taken for UTF-8, and its bytes still come out unchanged.
    Kind kind;
    // Equal to the file's own bytes when no encoding is recognised. A failed UTF-8 decoding also
    // hands on the original bytes, mark included, though after a UTF-8 mark they still end at a
    // zero byte.
    std::string handedOn;  // in code page 936
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

// Some strings are split after the mark because a hex escape takes in every hex digit that
// follows: written in one piece, the "a" after BF would become part of the escape. The s suffix
// keeps zero bytes inside the data.
const DecodeCase kDecodeCases[] = {
    {"empty file", "", ZUtf8_16::EncodingNone, ""},
    {"ASCII", "k|v\r\nx|y\n", ZUtf8_16::EncodingNone, "k|v\r\nx|y\n"},
    {"code page 936 bytes", "\xB4\xED\xCE\xF3|\xD6\xD0\r\n", ZUtf8_16::EncodingNone, "\xB4\xED\xCE\xF3|\xD6\xD0\r\n"},
    {"UTF-8 without mark", "k|\xE4\xB8\xAD\n", ZUtf8_16::EncodingUtf8, "k|\xD6\xD0\n"},
    {"UTF-8 with mark", "\xEF\xBB\xBFk|\xE9\x94\x99\xE8\xAF\xAF", ZUtf8_16::EncodingUtf8Bom, "k|\xB4\xED\xCE\xF3"},
    {"UTF-8 with mark stops at a zero byte", "\xEF\xBB\xBF" "a\xE4\xB8\xAD\0b"s, ZUtf8_16::EncodingUtf8Bom, "a\xD6\xD0"},
    {"UTF-8 mark alone", "\xEF\xBB\xBF", ZUtf8_16::EncodingUtf8Bom, "\xEF\xBB\xBF"},
    {"UTF-8 mark then a four-byte sequence", "\xEF\xBB\xBFk|\xF0\x9F\x98\x80", ZUtf8_16::EncodingUtf8Bom,
     "\xEF\xBB\xBFk|\xF0\x9F\x98\x80"},
    {"UTF-8 mark then a four-byte sequence and a zero byte", "\xEF\xBB\xBF\xF0\x9F\x98\x80\0x"s,
     ZUtf8_16::EncodingUtf8Bom, "\xEF\xBB\xBF\xF0\x9F\x98\x80"},
    {"UTF-8 mark then a stray continuation byte", "\xEF\xBB\xBF" "a\x80", ZUtf8_16::EncodingUtf8Bom, "\xEF\xBB\xBF" "a\x80"},
    {"UTF-8 mark then an overlong form", "\xEF\xBB\xBF\xE0\x80\xAF", ZUtf8_16::EncodingUtf8Bom, "\xEF\xBB\xBF\xE0\x80\xAF"},
    {"UTF-8 mark then a C0 lead is not tested further", "\xEF\xBB\xBF\xC0\x80", ZUtf8_16::EncodingUtf8Bom,
     "\xEF\xBB\xBF\xC0\x80"},
    {"UTF-8 with a zero byte", "\xE4\xB8\xAD\0x"s, ZUtf8_16::EncodingNone, "\xE4\xB8\xAD\0x"s},
    {"UTF-8 with a C0 lead", "a\xC0\x80", ZUtf8_16::EncodingNone, "a\xC0\x80"},
    {"UTF-8 with an E0 lead", "\xE0\xA0\x80", ZUtf8_16::EncodingNone, "\xE0\xA0\x80"},
    {"a C1 lead passes the test, its overlong form fails the decoding", "a\xC1\xBF", ZUtf8_16::EncodingUtf8, "a\xC1\xBF"},
    {"UTF-8 with a four-byte sequence", "\xE4\xB8\xAD\xF0\x9F\x98\x80", ZUtf8_16::EncodingNone,
     "\xE4\xB8\xAD\xF0\x9F\x98\x80"},
    {"UTF-8 with a bad continuation byte", "\xE4\xB8\x41", ZUtf8_16::EncodingNone, "\xE4\xB8\x41"},
    {"UTF-8 whose last sequence is cut off", "\xE4\xB8\xAD\xE4\xB8", ZUtf8_16::EncodingUtf8, "\xE4\xB8\xAD\xE4\xB8"},
    // The end is checked before the lead byte, so a C0 or E0 cut off by the end counts as a
    // cut-off sequence; the decoding fails and the same bytes are handed on.
    {"C0 as the last byte is a cut-off sequence", "a\xC0", ZUtf8_16::EncodingUtf8, "a\xC0"},
    {"E0 among the last two bytes is a cut-off sequence", "\xE0\xA0", ZUtf8_16::EncodingUtf8, "\xE0\xA0"},
    {"one byte FE", "\xFE", ZUtf8_16::EncodingNone, "\xFE"},
    {"one byte FF", "\xFF", ZUtf8_16::EncodingNone, "\xFF"},
    {"one byte EF", "\xEF", ZUtf8_16::EncodingUtf8, "\xEF"},
    {"two bytes EF BB", "\xEF\xBB", ZUtf8_16::EncodingUtf8, "\xEF\xBB"},
    {"UTF-16LE", "\xFF\xFEk\0|\0\x2D\x4E\r\0\n\0"s, ZUtf8_16::EncodingUtf16LE, "k|\xD6\xD0\r\n"},
    {"UTF-16LE stops at a zero unit", "\xFF\xFE" "a\0\0\0b\0"s, ZUtf8_16::EncodingUtf16LE, "a"},
    {"UTF-16LE with an odd last byte", "\xFF\xFE" "a\0b"s, ZUtf8_16::EncodingUtf16LE, "a"},
    {"UTF-16LE mark alone", "\xFF\xFE", ZUtf8_16::EncodingUtf16LE, ""},
    {"UTF-16LE mark and one byte", "\xFF\xFE" "a", ZUtf8_16::EncodingUtf16LE, ""},
    {"UTF-16LE surrogate pair and a character code page 936 lacks", "\xFF\xFE\x3D\xD8\x00\xDE\x01\x0E" "a\0"s,
     ZUtf8_16::EncodingUtf16LE, "??a"},
    {"UTF-16BE", "\xFE\xFF\0k\0|\x4E\x2D"s, ZUtf8_16::EncodingUtf16BE, "k|\xD6\xD0"},
    {"UTF-16BE keeps zero units", "\xFE\xFF\0a\0\0\0b"s, ZUtf8_16::EncodingUtf16BE, "a\0b"s},
    {"UTF-16BE with an odd last byte", "\xFE\xFF\0a\0"s, ZUtf8_16::EncodingUtf16BE, "a"},
    {"UTF-16BE mark alone", "\xFE\xFF", ZUtf8_16::EncodingUtf16BE, ""},
};

// Each row runs as a test of its own, so one wrong case does not hide those after it.
class DecodeTable : public ::testing::TestWithParam<DecodeCase> {};

// Runs detection by itself first, then the complete load from disk, so a failing row shows which
// of the two stages went wrong.
TEST_P(DecodeTable, DetectsTheKindAndHandsOnTheExactBytes)
{
    const DecodeCase& c = GetParam();
    // Has to be in force before the load, because recognised text is converted to the current
    // narrow set and the table's expected bytes are code page 936.
    NarrowSetScope narrow("CP936");

    ZUtf8_16 detector;
    EXPECT_EQ(detector.DetectEncoding(c.file), c.kind);
    // Detection both returns the kind and stores it in the object. The two must agree.
    EXPECT_EQ(detector.Encoding, c.kind);

    TempFolder folder;
    const std::string file = folder.file("lang.csv", c.file);
    ErrorBoxRecorder boxes;
    std::string out;
    // A load succeeds whenever the file can be read. Unknown or badly encoded contents are not an
    // error, and they raise no box.
    ASSERT_TRUE(ZUtf8_16::LoadTextFile(file, out));
    EXPECT_EQ(out, c.handedOn);
    EXPECT_TRUE(boxes.boxes().empty());
}

// The case names become test names, where only letters, digits and underscores are allowed. Each
// run of punctuation turns into underscores, so the names must still differ afterwards.
INSTANTIATE_TEST_SUITE_P(Files, DecodeTable, ::testing::ValuesIn(kDecodeCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(ZUtf8_16Test, ANewObjectHoldsNoEncoding)
{
    EXPECT_EQ(ZUtf8_16().Encoding, ZUtf8_16::EncodingNone);
    // Pins the numeric values as well as the names, so reordering the enumeration fails here.
    EXPECT_EQ(static_cast<int>(ZUtf8_16::EncodingNone), 0);
    EXPECT_EQ(static_cast<int>(ZUtf8_16::EncodingUtf16BE), 1);
    EXPECT_EQ(static_cast<int>(ZUtf8_16::EncodingUtf16LE), 2);
    EXPECT_EQ(static_cast<int>(ZUtf8_16::EncodingUtf8Bom), 3);
    EXPECT_EQ(static_cast<int>(ZUtf8_16::EncodingUtf8), 4);
}

TEST(ZUtf8_16Test, LooksLikeUtf8IsFalseForEmptyAndPureAscii)
{
    // True needs at least one multi-byte sequence. Plain ASCII reads the same either way and is
    // reported as not UTF-8.
    EXPECT_FALSE(ZUtf8_16::LooksLikeUtf8(""));
    EXPECT_FALSE(ZUtf8_16::LooksLikeUtf8("plain text|x\r\n"));
    EXPECT_TRUE(ZUtf8_16::LooksLikeUtf8("plain \xC3\xA9"));
    // Only the given range is read: the byte after it would be a fault.
    const std::string data = "\xC3\xA9\x80";
    // The first two bytes are one complete sequence. With the third, a continuation byte without a
    // lead, the answer turns to false, so a read past the view's end would show up.
    EXPECT_TRUE(ZUtf8_16::LooksLikeUtf8(std::string_view(data).substr(0, 2)));
    EXPECT_FALSE(ZUtf8_16::LooksLikeUtf8(data));
}

TEST(ZUtf8_16Test, DecodeOfNothingLeavesEncodingAndTextAlone)
{
    ZUtf8_16 decoder;
    // Gives the object a kind other than its initial one. Otherwise a decoder that reset the kind
    // on empty input would look the same as one that left it alone.
    decoder.DetectEncoding("\xFF\xFE");
    std::string text = "kept";
    // Empty data returns early: it counts as success, but neither the kind nor the text is
    // touched.
    EXPECT_TRUE(decoder.Decode("", text));
    EXPECT_EQ(decoder.Encoding, ZUtf8_16::EncodingUtf16LE);
    EXPECT_EQ(text, "kept");
}

TEST(ZUtf8_16Test, DecodeLeavesTheTextAloneForUnrecognisedData)
{
    ZUtf8_16 decoder;
    // Starts from a recognised kind, so the check below shows that Decode runs detection again
    // instead of keeping the earlier result.
    decoder.DetectEncoding("\xFE\xFF");
    std::string text = "kept";
    // B4 cannot begin a UTF-8 sequence and there is no mark, so nothing is recognised. The return
    // value is still true: it does not tell the caller whether the text was written.
    EXPECT_TRUE(decoder.Decode("\xB4\xED", text));
    EXPECT_EQ(decoder.Encoding, ZUtf8_16::EncodingNone);
    EXPECT_EQ(text, "kept");
}

TEST(ZUtf8_16Test, DecodeReplacesTheTextForRecognisedData)
{
    NarrowSetScope narrow("UTF-8");
    ZUtf8_16 decoder;
    std::string text = "old";
    EXPECT_TRUE(decoder.Decode("\xEF\xBB\xBFk|\xE4\xB8\xAD", text));
    // The old contents are replaced, not appended to, and the mark is dropped.
    EXPECT_EQ(text, "k|\xE4\xB8\xAD");
}

TEST(ZUtf8_16Test, ACharacterTheNarrowSetLacksBecomesTheDefaultCharacter)
{
    NarrowSetScope narrow("CP1252");
    TempFolder folder;
    // The string is split after the mark because the "c" of "caf" is a hex digit and would be read
    // as part of the escape.
    const std::string file = folder.file("names.csv", "\xEF\xBB\xBF" "caf\xC3\xA9|\xE4\xB8\xAD\xE2\x82\xAC!\r\n");
    std::string out;
    ASSERT_TRUE(ZUtf8_16::LoadTextFile(file, out));
    // Code page 1252 has the accented letter as E9 and the euro sign as 80, but not the Chinese
    // character, which becomes a question mark. One missing character does not spoil the rest of
    // the line.
    EXPECT_EQ(out, "caf\xE9|?\x80!\r\n");
}

TEST(ZUtf8_16Test, UnderAUtf8NarrowSetUtf16BecomesUtf8)
{
    NarrowSetScope narrow("UTF-8");
    TempFolder folder;
    // Big-endian units: 4E2D is one character, D83D DE00 a surrogate pair, and the last D83D a
    // first half with nothing after it.
    const std::string file = folder.file("be.csv", "\xFE\xFF\x4E\x2D\xD8\x3D\xDE\x00\xD8\x3D"s);
    std::string out;
    ASSERT_TRUE(ZUtf8_16::LoadTextFile(file, out));
    // A pair becomes its character; a lone surrogate the default character.
    EXPECT_EQ(out, "\xE4\xB8\xAD\xF0\x9F\x98\x80?");
}

// The message and caption as shown by the box, for a missing file.
struct MissingFileMessage {
    // Chosen before the load. The same message then comes out in different bytes, since its last
    // character and the caption lie outside ASCII.
    const char* narrowSet;
    std::string text;
    std::string caption;
};

// The name goes in with backslashes and appears in the message with forward slashes, while the
// drive letter stays as given.
TEST(LoadTextFileTest, AMissingFileShowsTheErrorBoxOnceInTheNarrowSet)
{
    // The words run together in "foundor" are part of the exact text being checked. The full-width
    // exclamation mark is EF BC 81 in UTF-8 and A3 A1 in code page 936.
    const MissingFileMessage cases[] = {
        {"UTF-8",
         "load C:/Game/missing/EditorUI.csv language file failed\n\nfile not foundor opened by other program\xEF\xBC\x81",
         "\xE9\x94\x99\xE8\xAF\xAF"},
        {"CP936", "load C:/Game/missing/EditorUI.csv language file failed\n\nfile not foundor opened by other program\xA3\xA1",
         "\xB4\xED\xCE\xF3"},
    };
    // Keeps the C: name from being looked up in a real Wine prefix on the machine, where such a
    // file might exist.
    test::WinePrefixScope noPrefix("/nonexistent-dv-prefix");
    for (const MissingFileMessage& c : cases) {
        SCOPED_TRACE(c.narrowSet);
        NarrowSetScope narrow(c.narrowSet);
        // A new recorder for each row, so the count of one applies to that row alone.
        ErrorBoxRecorder boxes;
        // A marker value: after a failed load the caller's text must be as it was, not cleared.
        std::string out = "untouched";
        EXPECT_FALSE(ZUtf8_16::LoadTextFile("C:\\Game\\missing\\EditorUI.csv", out));
        EXPECT_EQ(out, "untouched");
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, c.text);
        EXPECT_EQ(boxes.boxes()[0].caption, c.caption);
    }
}

TEST(LoadTextFileTest, ARelativeWindowsStyleNameIsFoundFromTheWorkingDirectory)
{
    NarrowSetScope narrow("UTF-8");
    TempFolder folder;
    // Stored with different upper and lower case than the name asked for below, in the folders as
    // well as in the file.
    folder.file("Modules/Vale/languages/EN/troops.csv", "trp_a|Alpha");
    test::CurrentFolderScope cwd(folder.path());
    ErrorBoxRecorder boxes;

    std::string out;
    // Backslashes are taken as separators and every part is matched without regard to case, even
    // on a file system that distinguishes it.
    EXPECT_TRUE(ZUtf8_16::LoadTextFile("modules\\vale\\Languages\\en\\TROOPS.csv", out));
    EXPECT_EQ(out, "trp_a|Alpha");

    std::string missing;
    EXPECT_FALSE(ZUtf8_16::LoadTextFile("EditorUI.csv", missing));
    // The first load found its file and raised nothing, so this single box belongs to the second
    // one. It shows the name as it was passed, not a full path.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text,
              "load EditorUI.csv language file failed\n\nfile not foundor opened by other program\xEF\xBC\x81");
}

// A missing file gives a box and false, while a name that exists but cannot be read throws.
// Callers have to be ready for both.
TEST(LoadTextFileTest, AFolderInPlaceOfTheFileThrowsFileErrorNamingIt)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.path() / "EditorUI.csv");
    const std::string name = (folder.path() / "EditorUI.csv").string();
    ErrorBoxRecorder boxes;
    std::string out = "untouched";
    try {
        (void)ZUtf8_16::LoadTextFile(name, out);
        FAIL() << "no FileError";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
        // Besides the name, the message has to say that a folder is the reason.
        EXPECT_NE(std::string(error.what()).find("folder"), std::string::npos) << error.what();
    }
    EXPECT_EQ(out, "untouched");
    EXPECT_TRUE(boxes.boxes().empty());
}

// Read by an ordinary user, whom permissions stop (the superuser reads every file).
TEST(LoadTextFileTest, AFileWithoutReadPermissionThrowsFileErrorNamingIt)
{
    TempFolder folder;
    const std::string name = folder.file("locked.csv", "k|v");
    // Comes before the permissions are taken away, and must report no trouble: if the other user
    // could not reach the folder, the load would fail for the wrong reason.
    ASSERT_EQ(test::giveToOrdinaryUser(folder.path()), "");
    std::filesystem::permissions(name, std::filesystem::perms::none);
    // The error's text, then the number of error boxes shown.
    const std::string report = test::asOrdinaryUser([&] {
        // Set up inside the function, where the load takes place, so its count can go into the
        // returned text.
        ErrorBoxRecorder boxes;
        std::string out;
        // Remains if nothing is thrown. It contains neither the file's name nor the reason, so the
        // checks below fail and print it.
        std::string what = "no FileError";
        try {
            (void)ZUtf8_16::LoadTextFile(name, out);
        } catch (const FileError& error) {
            what = error.what();
        }
        // The outcome comes back as one string, so the error's text and the box count are joined
        // and then picked apart by the checks.
        return what + "\nerror boxes: " + std::to_string(boxes.boxes().size());
    });
    EXPECT_NE(report.find(name), std::string::npos) << report;
    EXPECT_NE(report.find("permission denied"), std::string::npos) << report;
    EXPECT_TRUE(report.ends_with("\nerror boxes: 0")) << report;
}

TEST(LoadTextFileTest, AReadErrorAfterOpeningThrowsFileErrorWithTheReason)
{
    // Opens for anyone, the superuser included, but reading from its start fails.
    const std::string name = "/proc/self/mem";
    // Shows that a failure during reading is reported by the exception alone, without a box as
    // well.
    ErrorBoxRecorder boxes;
    std::string out;
    try {
        (void)ZUtf8_16::LoadTextFile(name, out);
        FAIL() << "no FileError";
    } catch (const FileError& error) {
        // Start 0 makes this a test of how the message begins: the name, then "read error". What
        // follows is left open, so the system's own wording of the reason does not matter.
        EXPECT_EQ(std::string(error.what()).rfind(name + ": read error", 0), 0u) << error.what();
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
}  // namespace dv
