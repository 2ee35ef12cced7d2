/*
 * Breaks a time into local calendar fields, returned by value.
 */
#include "platform/local_time.h"

namespace dv {

std::tm localTime(std::time_t when)
{
    std::tm local {};
    ::localtime_s(&local, &when);
    return local;
}

}  // namespace dv
