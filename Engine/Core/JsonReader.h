// TJsonReader: JSON text to parse into the value model, with the error of its last failed parse.
#pragma once

#include "Core/JsonValue.h"

#include <type_traits>

class FJsonReader
{
public:
    // Arrays and objects nested deeper than this fail the parse.
    static constexpr int32 MaxDepth = 256;

    explicit FJsonReader(FString InText) : Text(std::move(InText)) {}

    // Parses the whole text into OutRoot; unless RequiredType is None the root must be of that type. On failure
    // OutRoot is left alone and GetErrorMessage() says what is wrong and at which line and column.
    bool Parse(TSharedPtr<FJsonValue>& OutRoot, EJson RequiredType = EJson::None);
    const FString& GetErrorMessage() const { return ErrorMessage; }

private:
    void Fail(size_t ByteOffset, const FString& Reason);

    FString Text;
    FString ErrorMessage;
};

template <class CharType = TCHAR>
using TJsonReader = FJsonReader;

template <class CharType = TCHAR>
struct TJsonReaderFactory
{
    static_assert(std::is_same_v<CharType, TCHAR>, "JSON text is UTF-8");

    static TSharedRef<TJsonReader<CharType>> Create(const FString& Text) { return MakeShared<FJsonReader>(Text); }
};
