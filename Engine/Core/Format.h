// printf-style formatting into a std::string; "%hs" is accepted as a synonym of "%s" (all text is UTF-8).
#pragma once

#include <cstdarg>
#include <string>
#include <type_traits>

std::string FormatVarArgs(const char* Format, va_list Args);
std::string FormatArgs(const char* Format, ...);

// Arguments of the printf family must be numbers, enums or pointers: passing a string object by value is a bug
// (pass *String), caught at compile time.
template <typename... ArgTypes>
constexpr void StaticCheckFormatArgs()
{
    static_assert(((std::is_arithmetic_v<std::decay_t<ArgTypes>> || std::is_enum_v<std::decay_t<ArgTypes>> ||
                    std::is_pointer_v<std::decay_t<ArgTypes>> || std::is_null_pointer_v<std::decay_t<ArgTypes>>) &&
                   ...),
                  "printf-style arguments must be numbers, enums or pointers; pass *String for text");
}
