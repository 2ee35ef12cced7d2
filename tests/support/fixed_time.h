#pragma once
// A fixed moment for tests whose file names carry the time (backups): 2024-03-05 14:07:09
// local time plus `seconds`, so the names are known in advance.
#include <chrono>
#include <ctime>

namespace dv::test {

inline std::chrono::system_clock::time_point fixedLocalTime(int seconds = 0)
{
    std::tm local {};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 14;
    local.tm_min = 7;
    local.tm_sec = 9;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::seconds(seconds);
}

}  // namespace dv::test
