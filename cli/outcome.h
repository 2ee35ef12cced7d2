#pragma once
// How a dvsav command ended: success, a usage error (the command line's shape is wrong: an
// unknown command or option, an operand or an option's value missing), a bad value (a value
// in its place that is not taken: a slot name, a count, a kind, a character set) or a failure
// (a file, the save or the catalogues do not allow what was asked). The exit status follows
// from the kind: a bad value is refused like any other value, with 1.
#include "platform/status.h"

#include <string>
#include <utility>

namespace dv::cli {

class Outcome {
public:
    enum class Kind { Success, Usage, BadValue, Failure };

    static constexpr int kExitSuccess = 0;
    static constexpr int kExitFailure = 1;
    static constexpr int kExitUsage = 2;

    Outcome() = default;  // success

    [[nodiscard]] static Outcome success() { return {}; }
    [[nodiscard]] static Outcome usage(std::string message) { return Outcome(Kind::Usage, std::move(message)); }
    [[nodiscard]] static Outcome badValue(std::string message) { return Outcome(Kind::BadValue, std::move(message)); }
    [[nodiscard]] static Outcome failure(std::string message) { return Outcome(Kind::Failure, std::move(message)); }
    // A failed core operation: "file: reason".
    [[nodiscard]] static Outcome failure(const Status& status) { return failure(status.message()); }

    [[nodiscard]] bool ok() const { return kind_ == Kind::Success; }
    explicit operator bool() const { return ok(); }
    Kind kind() const { return kind_; }
    const std::string& message() const { return message_; }

    int exitStatus() const
    {
        switch (kind_) {
        case Kind::Success: return kExitSuccess;
        case Kind::Usage: return kExitUsage;
        case Kind::BadValue:
        case Kind::Failure: return kExitFailure;
        }
        return kExitFailure;
    }

private:
    Outcome(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

    Kind kind_ = Kind::Success;
    std::string message_;
};

}  // namespace dv::cli
