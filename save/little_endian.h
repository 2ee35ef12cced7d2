#pragma once
// Little-endian fields at any offset of a byte buffer: copied byte-wise, never cast in
// place, and read only when all their bytes lie inside the buffer.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

namespace dv::little_endian {

inline constexpr size_t npos = static_cast<size_t>(-1);

// Whether `width` bytes from `at` lie inside `size` bytes (npos never does).
inline bool fits(size_t at, size_t width, size_t size) { return at != npos && at <= size && width <= size - at; }

template <typename T>
T load(const char* at)
{
    std::make_unsigned_t<T> value;
    std::memcpy(&value, at, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        auto* bytes = reinterpret_cast<unsigned char*>(&value);
        std::reverse(bytes, bytes + sizeof value);
    }
    return static_cast<T>(value);
}

template <typename T>
void store(char* at, T field)
{
    auto value = static_cast<std::make_unsigned_t<T>>(field);
    if constexpr (std::endian::native == std::endian::big) {
        auto* bytes = reinterpret_cast<unsigned char*>(&value);
        std::reverse(bytes, bytes + sizeof value);
    }
    std::memcpy(at, &value, sizeof value);
}

// The integer at `at`; none when it does not lie wholly inside `bytes`.
template <typename T>
std::optional<T> read(std::string_view bytes, size_t at)
{
    if (!fits(at, sizeof(T), bytes.size())) return std::nullopt;
    return load<T>(bytes.data() + at);
}

// A 32-bit IEEE float stored little-endian.
inline std::optional<float> readFloat(std::string_view bytes, size_t at)
{
    const std::optional<uint32_t> bits = read<uint32_t>(bytes, at);
    if (!bits) return std::nullopt;
    return std::bit_cast<float>(*bits);
}

}  // namespace dv::little_endian
