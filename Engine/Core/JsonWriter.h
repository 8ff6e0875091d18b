// TJsonWriter: lays a JSON value tree out as text, pretty (indented, one member per line) or condensed.
#pragma once

#include "Core/JsonValue.h"

#include <string>
#include <type_traits>

template <class CharType = TCHAR>
struct TPrettyJsonPrintPolicy
{
    static constexpr bool bPretty = true;
};

template <class CharType = TCHAR>
struct TCondensedJsonPrintPolicy
{
    static constexpr bool bPretty = false;
};

// Writes one root (an object or an array) and hands the text to its output string when closed.
class FJsonWriter
{
public:
    // False when a root was already written or the writer is closed.
    bool WriteObject(const FJsonObject& Object);
    bool WriteArray(const TArray<TSharedPtr<FJsonValue>>& Array);
    // Appends the text written so far to the output string; false when already closed.
    bool Close();

protected:
    FJsonWriter(FString* InOutput, bool bInPretty) : Output(InOutput), bPretty(bInPretty) {}

private:
    bool BeginRoot();
    void WriteValue(const FJsonValue* Value, int32 Depth);
    void WriteObjectBody(const FJsonObject& Object, int32 Depth);
    void WriteArrayBody(const TArray<TSharedPtr<FJsonValue>>& Array, int32 Depth);
    void WriteString(const FString& Value);
    void WriteLineBreak(int32 Depth);

    FString* Output;
    std::string Text;
    bool bPretty;
    bool bWroteRoot = false;
    bool bClosed = false;
};

template <class CharType = TCHAR, class PrintPolicy = TPrettyJsonPrintPolicy<CharType>>
class TJsonWriter : public FJsonWriter
{
    static_assert(std::is_same_v<CharType, TCHAR>, "JSON text is UTF-8");

public:
    explicit TJsonWriter(FString* InOutput) : FJsonWriter(InOutput, PrintPolicy::bPretty) {}
};

template <class CharType = TCHAR, class PrintPolicy = TPrettyJsonPrintPolicy<CharType>>
struct TJsonWriterFactory
{
    static TSharedRef<TJsonWriter<CharType, PrintPolicy>> Create(FString* Output)
    {
        return MakeShared<TJsonWriter<CharType, PrintPolicy>>(Output);
    }
};
