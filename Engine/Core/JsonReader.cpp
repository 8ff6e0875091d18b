// Parsing JSON text into the value model through the parser's event interface, keeping members in file order.
#include "Core/JsonReader.h"

#include "Core/Assert.h"
#include "Core/JsonObject.h"
#include "Core/JsonTextScan.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace
{
// Error id of the parser for a number too large for a double.
constexpr int NumberOverflowErrorId = 406;

const char* DescribeType(EJson Type)
{
    switch (Type)
    {
    case EJson::None:
    case EJson::Null:
        return "null";
    case EJson::String:
        return "a string";
    case EJson::Number:
        return "a number";
    case EJson::Boolean:
        return "a boolean";
    case EJson::Array:
        return "an array";
    case EJson::Object:
        return "an object";
    }
    return "a value";
}

// The parser's explanation without its own "[json.exception...] parse error at line L, column C: " prefix.
std::string ReasonOf(const nlohmann::json::exception& Error)
{
    std::string_view Message = Error.what();
    if (const size_t BracketEnd = Message.find("] "); BracketEnd != std::string_view::npos)
    {
        Message.remove_prefix(BracketEnd + 2);
    }
    if (Message.starts_with("parse error"))
    {
        if (const size_t Colon = Message.find(": "); Colon != std::string_view::npos)
        {
            Message.remove_prefix(Colon + 2);
        }
    }
    return std::string(Message);
}

// Builds the value tree from the parser's events; nesting is kept on an explicit stack, never on the call stack.
class FJsonModelBuilder final : public nlohmann::json_sax<nlohmann::json>
{
public:
    TSharedPtr<FJsonValue> Root;
    bool bDepthExceeded = false;
    bool bParseError = false;
    int ParseErrorId = 0;
    size_t ParseErrorOffset = 0;
    std::string ParseErrorReason;

    bool null() override { return Add(MakeShared<FJsonValueNull>()); }
    bool boolean(bool bValue) override { return Add(MakeShared<FJsonValueBoolean>(bValue)); }
    bool number_integer(number_integer_t Value) override
    {
        return Add(MakeShared<FJsonValueNumber>(static_cast<double>(Value)));
    }
    bool number_unsigned(number_unsigned_t Value) override
    {
        return Add(MakeShared<FJsonValueNumber>(static_cast<double>(Value)));
    }
    bool number_float(number_float_t Value, const string_t&) override
    {
        return Add(MakeShared<FJsonValueNumber>(Value));
    }
    bool string(string_t& Value) override { return Add(MakeShared<FJsonValueString>(FString(std::move(Value)))); }
    // JSON text never carries binary values.
    bool binary(binary_t&) override { return false; }

    bool start_object(std::size_t) override
    {
        if (!Enter())
        {
            return false;
        }
        Frames.back().Object = MakeShared<FJsonObject>();
        return true;
    }
    bool key(string_t& Key) override
    {
        Frames.back().PendingKey = FString(std::move(Key));
        return true;
    }
    bool end_object() override
    {
        TSharedPtr<FJsonObject> Object = std::move(Frames.back().Object);
        Frames.pop_back();
        return Add(MakeShared<FJsonValueObject>(std::move(Object)));
    }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override
    {
        TArray<TSharedPtr<FJsonValue>> Elements = std::move(Frames.back().Elements);
        Frames.pop_back();
        return Add(MakeShared<FJsonValueArray>(std::move(Elements)));
    }

    bool parse_error(std::size_t Position, const std::string&, const nlohmann::detail::exception& Error) override
    {
        bParseError = true;
        ParseErrorId = Error.id;
        // The parser counts the bytes read, including the one it stopped at.
        ParseErrorOffset = Position > 0 ? Position - 1 : 0;
        ParseErrorReason = ReasonOf(Error);
        return false;
    }

private:
    // One open array or object: an object collects members under the last key read, an array its elements.
    struct FFrame
    {
        TSharedPtr<FJsonObject> Object;
        TArray<TSharedPtr<FJsonValue>> Elements;
        FString PendingKey;
    };

    bool Enter()
    {
        if (static_cast<int32>(Frames.size()) >= FJsonReader::MaxDepth)
        {
            bDepthExceeded = true;
            return false;
        }
        Frames.emplace_back();
        return true;
    }

    bool Add(TSharedPtr<FJsonValue> Value)
    {
        if (Frames.empty())
        {
            Root = std::move(Value);
        }
        else if (FFrame& Top = Frames.back(); Top.Object)
        {
            // A repeated name replaces the earlier value in the earlier place.
            Top.Object->Values.Add(Top.PendingKey, std::move(Value));
        }
        else
        {
            Top.Elements.Add(std::move(Value));
        }
        return true;
    }

    std::vector<FFrame> Frames;
};

size_t FirstNonBlankOffset(std::string_view Text)
{
    const size_t Found = Text.find_first_not_of(" \t\r\n");
    return Found == std::string_view::npos ? Text.size() : Found;
}
}

void FJsonReader::Fail(size_t ByteOffset, const FString& Reason)
{
    const JsonTextScan::FTextPosition Position = JsonTextScan::LocateByteOffset(Text.View(), ByteOffset);
    ErrorMessage = FString::Printf("JSON error at line %d, column %d: %s", Position.Line, Position.Column, *Reason);
}

bool FJsonReader::Parse(TSharedPtr<FJsonValue>& OutRoot, EJson RequiredType)
{
    ErrorMessage.Empty();
    FJsonModelBuilder FirstPass;
    nlohmann::json::sax_parse(Text.ToStdString(), &FirstPass);
    FJsonModelBuilder SecondPass;
    FJsonModelBuilder* Builder = &FirstPass;
    if (FirstPass.bParseError && FirstPass.ParseErrorId == NumberOverflowErrorId)
    {
        // Numbers beyond a double's range read as 0; every other byte keeps its place for later messages.
        std::string Sanitised = Text.ToStdString();
        JsonTextScan::ZeroOverflowingNumbers(Sanitised);
        nlohmann::json::sax_parse(Sanitised, &SecondPass);
        Builder = &SecondPass;
    }
    if (Builder->bDepthExceeded)
    {
        Fail(JsonTextScan::FindOpeningBeyondDepth(Text.View(), MaxDepth),
             FString::Printf("nesting deeper than %d levels", MaxDepth));
        return false;
    }
    if (Builder->bParseError)
    {
        Fail(Builder->ParseErrorOffset, FString(Builder->ParseErrorReason));
        return false;
    }
    // A parse that reports no error has delivered its root value.
    check(Builder->Root);
    if (RequiredType != EJson::None && Builder->Root->Type != RequiredType)
    {
        Fail(FirstNonBlankOffset(Text.View()),
             FString::Printf("expected %s, found %s", DescribeType(RequiredType), DescribeType(Builder->Root->Type)));
        return false;
    }
    OutRoot = std::move(Builder->Root);
    return true;
}
