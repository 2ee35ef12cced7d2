// Writes one demo save from its description:  make_demo_save DESCRIPTION OUTPUT
// Prints where the parts landed, for a look with a hex viewer.
#include "demo/demo_save.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Reports the first failure with the path it concerns; the parent folders are created before the
// open because an ofstream does not create them.
[[nodiscard]] dv::Status writeFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return dv::Status::failure(file.parent_path().string(), "cannot create the folder: " + error.message());
    // Binary mode keeps each byte as built, and trunc drops the old content, so a shorter save
    // leaves no tail of a longer one.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return dv::Status::failure(file.string(), "cannot be opened for writing");
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may reach the file only at the close, so the stream is tested after it; an
    // earlier test could miss a full disk.
    out.close();
    if (!out) return dv::Status::failure(file.string(), "write error");
    return dv::Status::success();
}

}  // namespace

int main(int argc, char** argv)
{
    // Exit code 2 means wrong usage, 1 a failed step.
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_demo_save DESCRIPTION OUTPUT\n");
        return 2;
    }
    std::filesystem::path description = argv[1];
    std::filesystem::path output = argv[2];

    dv::demo::SaveDescription parsed;
    dv::demo::DemoSave save;
    dv::Status status = dv::demo::readDescription(description, parsed);
    // Each step runs only while the status holds, so the output is not touched unless the whole
    // save was built, and the message printed is the first failure's.
    if (status) status = dv::demo::buildSave(parsed, description.string(), save);
    if (status) status = writeFile(output, save.bytes);
    if (!status) {
        std::fprintf(stderr, "make_demo_save: %s\n", status.message().c_str());
        return 1;
    }

    const dv::demo::SaveLayout& at = save.layout;
    const std::string header = parsed.header ? "header, " : "no header, ";
    const std::string character = at.characterStart ? "character at " + std::to_string(*at.characterStart) + ", " : std::string();
    const std::string bag = at.bagStart ? "bag at " + std::to_string(*at.bagStart) + ", " : std::string("no bag, ");
    // The second key position is counted back from the end: the key's last byte sits just before
    // the final kTailLength bytes.
    std::printf("%s: %zu bytes; %s%s%sslots at %zu, key at %zu and %zu; marker at %zu, zero byte at %zu, "
                "%zu stacks at %zu, party end at %zu\n",
                output.filename().string().c_str(), at.size, header.c_str(), character.c_str(), bag.c_str(), *at.equipStart,
                *at.keyFirst, at.size - dv::demo::kTailLength - dv::demo::kKeyLength, *at.marker, *at.zero,
                parsed.stacks.size(), *at.partyStart, *at.partyEnd);
    return 0;
}
