/*
 * Builds the message a user sees from a failure's file and reason.
 */
#include "platform/status.h"

#include "platform/paths.h"

namespace dv {

std::string Status::message() const
{
    if (ok_) return {};
    if (file_.empty()) return reason_;
    return paths::shown(file_) + ": " + reason_;
}

}  // namespace dv
