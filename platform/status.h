#pragma once
// The outcome of an operation a user can make fail: success, or the file it concerned
// and the reason in plain words.
#include <string>
#include <utility>

namespace dv {

class Status {
public:
    Status() = default;  // success

    [[nodiscard]] static Status success() { return {}; }
    [[nodiscard]] static Status failure(std::string file, std::string reason)
    {
        Status s;
        s.ok_ = false;
        s.file_ = std::move(file);
        s.reason_ = std::move(reason);
        return s;
    }

    [[nodiscard]] bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }

    const std::string& file() const { return file_; }
    const std::string& reason() const { return reason_; }

    // "file: reason", or the reason alone when no file is concerned; empty on success. The
    // file is shown with the system's folder separator, whichever it was built with.
    [[nodiscard]] std::string message() const;

private:
    bool ok_ = true;
    std::string file_;
    std::string reason_;
};

}  // namespace dv
