// Number rules the library's sources share: saturating counters, clamped float-to-count conversion, id text.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace HalcrestCore
{
// A + B, or the type's largest value where the sum would wrap.
template <typename T>
constexpr T AddSaturated(T A, T B)
{
    static_assert(std::is_unsigned_v<T>);
    return B > std::numeric_limits<T>::max() - A ? std::numeric_limits<T>::max() : A + B;
}

// The value, or the largest 32-bit value where it does not fit.
constexpr uint32_t NarrowSaturated(uint64_t Value)
{
    return Value > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                         : static_cast<uint32_t>(Value);
}

// Value truncated to a count of at most Max. A value that is not a number or not above 0 gives 0; it is
// compared before the conversion, so no value reaches an integer conversion it does not fit.
template <typename T>
constexpr T ClampToCount(double Value, T Max = std::numeric_limits<T>::max())
{
    static_assert(std::is_unsigned_v<T>);
    if (!(Value > 0.0))
    {
        return 0;
    }
    if (Value >= static_cast<double>(Max))
    {
        return Max;
    }
    return static_cast<T>(Value);
}

// An id as messages write it: the decimal digits of the unsigned 32-bit number.
inline std::string IdText(uint32_t Id)
{
    return std::to_string(Id);
}

inline std::string IdText(int32_t Id)
{
    return IdText(static_cast<uint32_t>(Id));
}
}
