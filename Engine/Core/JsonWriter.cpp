// JSON text layout: escaping, numbers that read back exactly, and the pretty and condensed forms.
#include "Core/JsonWriter.h"

#include "Core/JsonObject.h"

#include <charconv>
#include <cmath>

namespace
{
// Turns a value tree into text by recursion: a root call claims the writer, then the object and
// array bodies pass each member to WriteValue, which calls back into them for nested containers.
// The pieces collect in Text, and the output string changes only in Close. Depth counts the
// containers around a piece and sets its indent.
void AppendNumber(std::string& Text, double Value)
{
    // The shortest text that reads back as the same double; whole numbers carry no fraction ("3", "-0.25"), except
    // a negative zero, which "-0" would read back as 0.
    if (Value == 0.0 && std::signbit(Value))
    {
        Text += "-0.0";
        return;
    }
    // The longest shortest-form double, such as -2.2250738585072014e-308, takes 24 characters, so
    // 32 are enough. to_chars writes no terminator, hence the append up to Result.ptr.
    char Buffer[32];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
    Text.append(Buffer, Result.ptr);
}
}

bool FJsonWriter::BeginRoot()
{
    if (bClosed || bWroteRoot)
    {
        return false;
    }
    // Not reset later, so a second root is refused even before Close.
    bWroteRoot = true;
    return true;
}

bool FJsonWriter::WriteObject(const FJsonObject& Object)
{
    if (!BeginRoot())
    {
        return false;
    }
    WriteObjectBody(Object, 0);
    return true;
}

bool FJsonWriter::WriteArray(const TArray<TSharedPtr<FJsonValue>>& Array)
{
    if (!BeginRoot())
    {
        return false;
    }
    WriteArrayBody(Array, 0);
    return true;
}

bool FJsonWriter::Close()
{
    if (bClosed)
    {
        return false;
    }
    // Set even when there is no output string: that call returns false, and the writer is spent
    // all the same.
    bClosed = true;
    if (Output != nullptr)
    {
        *Output += FString(std::move(Text));
    }
    return Output != nullptr;
}

void FJsonWriter::WriteLineBreak(int32 Depth)
{
    if (bPretty)
    {
        Text += '\n';
        Text.append(static_cast<size_t>(Depth), '\t');
    }
}

void FJsonWriter::WriteValue(const FJsonValue* Value, int32 Depth)
{
    // A null pointer held by an array or object is written as null, so the element keeps its
    // place.
    if (Value == nullptr)
    {
        Text += "null";
        return;
    }
    switch (Value->Type)
    {
    case EJson::String:
        WriteString(Value->AsString());
        return;
    case EJson::Number:
        AppendNumber(Text, Value->AsNumber());
        return;
    case EJson::Boolean:
        Text += Value->AsBool() ? "true" : "false";
        return;
    case EJson::Array:
        WriteArrayBody(Value->AsArray(), Depth);
        return;
    case EJson::Object:
        // The dereference relies on FJsonValueObject storing an empty object when it is built from
        // a null pointer.
        WriteObjectBody(*Value->AsObject(), Depth);
        return;
    case EJson::None:
    case EJson::Null:
        break;
    }
    Text += "null";
}

void FJsonWriter::WriteObjectBody(const FJsonObject& Object, int32 Depth)
{
    Text += '{';
    bool bFirst = true;
    for (const auto& [Name, Value] : Object.Values)
    {
        if (!bFirst)
        {
            Text += ',';
        }
        bFirst = false;
        // In pretty form {"a":[1]} puts "a" after one tab and 1 after two; each closing bracket
        // returns to the depth of its own container, so ] follows one tab and } none.
        WriteLineBreak(Depth + 1);
        WriteString(Name);
        Text += bPretty ? ": " : ":";
        WriteValue(Value.get(), Depth + 1);
    }
    // Skipped when no member was written, so an empty object stays {} in both forms.
    if (!bFirst)
    {
        WriteLineBreak(Depth);
    }
    Text += '}';
}

void FJsonWriter::WriteArrayBody(const TArray<TSharedPtr<FJsonValue>>& Array, int32 Depth)
{
    Text += '[';
    for (int32 Index = 0; Index < Array.Num(); ++Index)
    {
        if (Index > 0)
        {
            Text += ',';
        }
        WriteLineBreak(Depth + 1);
        WriteValue(Array[Index].get(), Depth + 1);
    }
    if (!Array.IsEmpty())
    {
        WriteLineBreak(Depth);
    }
    Text += ']';
}

void FJsonWriter::WriteString(const FString& Value)
{
    static constexpr char HexDigits[] = "0123456789abcdef";
    Text += '"';
    for (const char Character : Value)
    {
        switch (Character)
        {
        case '"':
            Text += "\\\"";
            break;
        case '\\':
            Text += "\\\\";
            break;
        case '\b':
            Text += "\\b";
            break;
        case '\f':
            Text += "\\f";
            break;
        case '\n':
            Text += "\\n";
            break;
        case '\r':
            Text += "\\r";
            break;
        case '\t':
            Text += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(Character) < 0x20)
            {
                Text += "\\u00";
                Text += HexDigits[(Character >> 4) & 0xF];
                Text += HexDigits[Character & 0xF];
            }
            else
            {
                Text += Character;
            }
        }
    }
    Text += '"';
}
