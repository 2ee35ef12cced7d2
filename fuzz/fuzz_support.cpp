#include "fuzz/fuzz_check.h"

#include <cerrno>
#include <filesystem>
#include <unistd.h>

namespace dv::fuzz {
namespace {

class ProcessFile {
public:
    ProcessFile()
    {
        // In memory where the system offers it: rewriting a file on disk for every input
        // makes the file system flush it and slows fuzzing to a crawl.
        std::error_code ec;
        const std::filesystem::path shm = "/dev/shm";
        const std::filesystem::path folder =
            std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
        std::string pattern = (folder / "dv-fuzz-XXXXXX").string();
        fd_ = ::mkstemp(pattern.data());
        FUZZ_CHECK(fd_ >= 0);
        path_ = pattern;
    }
    ~ProcessFile()
    {
        ::close(fd_);
        ::unlink(path_.c_str());
    }
    ProcessFile(const ProcessFile&) = delete;
    ProcessFile& operator=(const ProcessFile&) = delete;

    const std::string& write(std::string_view bytes)
    {
        FUZZ_CHECK(::ftruncate(fd_, 0) == 0);
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) continue;
            FUZZ_CHECK(n > 0);
            done += static_cast<size_t>(n);
        }
        return path_;
    }

private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace

const std::string& inputFile(std::string_view bytes)
{
    static ProcessFile file;
    return file.write(bytes);
}

}  // namespace dv::fuzz
