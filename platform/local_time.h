#pragma once
// The local calendar time of a moment, without the shared state of std::localtime.
#include <ctime>

namespace dv {

std::tm localTime(std::time_t when);

}  // namespace dv
