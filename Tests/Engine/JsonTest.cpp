// The JSON model: member order and case, strict typed reads, integer narrowing, errors with positions, round trips.
#include "Core/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
// Holds either an object or an error. Object starts null and stays so when parsing fails, which is
// why the tests assert on it first and print Error if the assertion fails.
struct FParsedObject
{
    TSharedPtr<FJsonObject> Object;
    FString Error;
};

// Keeps the reader in a local variable because the error text lives in the reader, not in the
// return value of Deserialize. On success Error stays empty.
FParsedObject ParseObject(const FString& Text)
{
    FParsedObject Result;
    const TSharedRef<TJsonReader<>> Reader = TJsonReaderFactory<>::Create(Text);
    if (!FJsonSerializer::Deserialize(Reader, Result.Object))
    {
        Result.Error = Reader->GetErrorMessage();
    }
    return Result;
}

// Lists the names in the iteration order of Values, which is how the tests observe member order.
// Spelling is kept as stored, so the result also shows which of two spellings survived.
TArray<FString> MemberNames(const FJsonObject& Object)
{
    TArray<FString> Names;
    for (const auto& Pair : Object.Values)
    {
        Names.Add(Pair.Key);
    }
    return Names;
}

// The default writer policy gives the indented layout and the condensed policy gives text without
// whitespace between tokens. Both writers append to Text through the pointer passed to Create.
FString Serialize(const TSharedPtr<FJsonObject>& Object, bool bPretty)
{
    FString Text;
    const bool bWritten =
        bPretty ? FJsonSerializer::Serialize(Object, TJsonWriterFactory<>::Create(&Text))
                : FJsonSerializer::Serialize(
                      Object, TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Text));
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_TRUE(bWritten);
    return Text;
}
}

TEST(Json, MembersKeepFileOrderAndARepeatedNameKeepsItsFirstPlace)
{
    // "ZETA" matches "zeta" without regard to case, so four written members become three. The
    // later value 4 wins, while the first name and place stay.
    const FParsedObject Parsed = ParseObject(R"({"zeta": 1, "alpha": 2, "Mid": 3, "ZETA": 4})");
    ASSERT_TRUE(Parsed.Object) << *Parsed.Error;
    const TArray<FString> Names = MemberNames(*Parsed.Object);
    ASSERT_EQ(Names.Num(), 3);
    EXPECT_STREQ(*Names[0], "zeta");
    EXPECT_STREQ(*Names[1], "alpha");
    EXPECT_STREQ(*Names[2], "Mid");
    EXPECT_EQ(Parsed.Object->GetNumberField("zeta"), 4.0);

    // Removal must close the gap: zeta, Mid and then omega at the end. A container that reused the
    // freed slot would put omega at index 1 instead.
    Parsed.Object->RemoveField("alpha");
    Parsed.Object->SetNumberField("omega", 5);
    const TArray<FString> After = MemberNames(*Parsed.Object);
    ASSERT_EQ(After.Num(), 3);
    EXPECT_STREQ(*After[1], "Mid");
    EXPECT_STREQ(*After[2], "omega");

    // Setting a member that exists, under any spelling, keeps its place and its first spelling.
    Parsed.Object->SetNumberField("ZETA", 6);
    const TArray<FString> Reset = MemberNames(*Parsed.Object);
    ASSERT_EQ(Reset.Num(), 3);
    EXPECT_STREQ(*Reset[0], "zeta");
    EXPECT_STREQ(*Reset[2], "omega");
    EXPECT_EQ(Parsed.Object->GetNumberField("zeta"), 6.0);
}

TEST(Json, MemberLookUpIgnoresCase)
{
    const FParsedObject Parsed = ParseObject(R"({"Damage": 30, "Rifle": {"Falloff_Cm": 500}})");
    ASSERT_TRUE(Parsed.Object) << *Parsed.Error;
    double Damage = 0.0;
    EXPECT_TRUE(Parsed.Object->TryGetNumberField("damage", Damage));
    EXPECT_EQ(Damage, 30.0);
    EXPECT_TRUE(Parsed.Object->HasField("DAMAGE"));
    EXPECT_TRUE(Parsed.Object->HasTypedField<EJson::Object>("rifle"));
    const TSharedPtr<FJsonObject>* Rifle = nullptr;
    ASSERT_TRUE(Parsed.Object->TryGetObjectField("RIFLE", Rifle));
    EXPECT_EQ((*Rifle)->GetIntegerField("falloff_cm"), 500);
    // A lookup needs the whole name; a prefix of "Damage" is not a match.
    EXPECT_FALSE(Parsed.Object->HasField("Damag"));
}

// Every typed read succeeds on its own type only: a string "3" is no number and a number is no string.
TEST(Json, TypedReadsSucceedOnlyOnTheirOwnType)
{
    const FParsedObject Parsed =
        ParseObject(R"({"number": 3, "text": "3", "flag": true, "nothing": null, "list": [1], "table": {"k": 1}})");
    ASSERT_TRUE(Parsed.Object) << *Parsed.Error;
    // A reference into the parsed result, so Parsed has to outlive the loop below.
    const FJsonObject& Object = *Parsed.Object;
    // Pairs each member with the one type it may be read as. "missing" does not occur in the text,
    // and EJson::None stands for that absence in the expectations.
    struct
    {
        const char* Field;
        EJson Type;
    } const Cases[] = {{"number", EJson::Number}, {"text", EJson::String}, {"flag", EJson::Boolean},
                       {"nothing", EJson::Null},  {"list", EJson::Array},  {"table", EJson::Object},
                       {"missing", EJson::None}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Field);
        // The starting values differ from both the default of a failed getter (0, empty) and the
        // stored 3 and "3", so a read that fails but still writes its output is noticed.
        double Number = -1.0;
        FString Text = "unchanged";
        bool bFlag = false;
        const TArray<TSharedPtr<FJsonValue>>* List = nullptr;
        const TSharedPtr<FJsonObject>* Table = nullptr;
        EXPECT_EQ(Object.TryGetNumberField(Case.Field, Number), Case.Type == EJson::Number);
        EXPECT_EQ(Object.TryGetStringField(Case.Field, Text), Case.Type == EJson::String);
        EXPECT_EQ(Object.TryGetBoolField(Case.Field, bFlag), Case.Type == EJson::Boolean);
        EXPECT_EQ(Object.TryGetArrayField(Case.Field, List), Case.Type == EJson::Array);
        EXPECT_EQ(Object.TryGetObjectField(Case.Field, Table), Case.Type == EJson::Object);
        EXPECT_EQ(Object.HasTypedField<EJson::Number>(Case.Field), Case.Type == EJson::Number);
        // A member holding null counts as present: HasField is true for "nothing" and false for
        // "missing".
        EXPECT_EQ(Object.HasField(Case.Field), Case.Type != EJson::None);
        // Asking for EJson::None accepts whatever type is stored. For an absent member the result
        // is a JSON null value and not a null pointer, so reading Type through it works.
        EXPECT_EQ(Object.GetField<EJson::None>(Case.Field)->Type,
                  Case.Type == EJson::None ? EJson::Null : Case.Type);
        // The Get functions return a default on a mismatch where TryGet returns false. For "text",
        // GetNumberField gives 0.0 and does not convert the string "3" to 3.
        if (Case.Type != EJson::Number)
        {
            EXPECT_EQ(Number, -1.0) << "a failed read leaves its output alone";
            EXPECT_EQ(Object.GetNumberField(Case.Field), 0.0);
            EXPECT_TRUE(Object.GetField<EJson::Number>(Case.Field)->IsNull());
        }
        if (Case.Type != EJson::String)
        {
            EXPECT_STREQ(*Text, "unchanged");
            EXPECT_TRUE(Object.GetStringField(Case.Field).IsEmpty());
        }
        if (Case.Type != EJson::Array)
        {
            EXPECT_TRUE(Object.GetArrayField(Case.Field).IsEmpty());
        }
        // Unlike GetArrayField, which gives an empty array to iterate, GetObjectField gives a null
        // pointer on a mismatch, so callers have to test it before use.
        if (Case.Type != EJson::Object)
        {
            EXPECT_FALSE(Object.GetObjectField(Case.Field));
        }
    }
}

TEST(Json, ArraysOfMixedTypesKeepEachElementsType)
{
    // An array of values as output selects the Deserialize overload that takes an array as the
    // root.
    TArray<TSharedPtr<FJsonValue>> Values;
    const TSharedRef<TJsonReader<>> Reader =
        TJsonReaderFactory<>::Create(R"([1.5, "two", false, null, {"k": 7}, [8]])");
    ASSERT_TRUE(FJsonSerializer::Deserialize(Reader, Values)) << *Reader->GetErrorMessage();
    ASSERT_EQ(Values.Num(), 6);
    const EJson Expected[] = {EJson::Number, EJson::String, EJson::Boolean, EJson::Null, EJson::Object, EJson::Array};
    for (int32 Index = 0; Index < Values.Num(); ++Index)
    {
        EXPECT_EQ(Values[Index]->Type, Expected[Index]) << Index;
    }
    // The value classes follow the same rule as the fields: a wrong-type As call gives 0, an empty
    // array or a null object, so "two" reads as 0.0 and the number 1.5 has no object.
    double Number = 0.0;
    EXPECT_FALSE(Values[1]->TryGetNumber(Number));
    EXPECT_EQ(Values[1]->AsNumber(), 0.0);
    EXPECT_TRUE(Values[1]->AsArray().IsEmpty());
    EXPECT_FALSE(Values[0]->AsObject());
    EXPECT_TRUE(Values[3]->IsNull());
    EXPECT_EQ(Values[4]->AsObject()->GetIntegerField("k"), 7);
    EXPECT_EQ(Values[5]->AsArray()[0]->AsNumber(), 8.0);
}

TEST(Json, IntegerReadsTruncateTowardZeroAndClampToTheirRange)
{
    // Each number is cut toward zero first and then limited to the target's range. 2147483647.9
    // thus becomes exactly the int32 maximum, -1.75 becomes -1 as int32 but 0 as uint32, and 3e9
    // is limited as int32 while it fits the other two.
    struct
    {
        const char* Number;
        int32 AsInt32;
        uint32 AsUInt32;
        int64 AsInt64;
    } const Cases[] = {
        {"1.75", 1, 1u, 1},
        {"-1.75", -1, 0u, -1},
        {"-0.5", 0, 0u, 0},
        {"2147483647.9", 2147483647, 2147483647u, 2147483647},
        {"3e9", std::numeric_limits<int32>::max(), 3000000000u, 3000000000},
        {"-3e9", std::numeric_limits<int32>::min(), 0u, -3000000000},
        {"4294967295.5", std::numeric_limits<int32>::max(), 4294967295u, 4294967295},
        {"1e19", std::numeric_limits<int32>::max(), std::numeric_limits<uint32>::max(),
         std::numeric_limits<int64>::max()},
        {"-1e19", std::numeric_limits<int32>::min(), 0u, std::numeric_limits<int64>::min()},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Number);
        // The number is pasted in as text, so the parser sees exactly the spelling in the table,
        // exponents included.
        const FParsedObject Parsed = ParseObject(FString::Printf(R"({"n": %s})", Case.Number));
        ASSERT_TRUE(Parsed.Object) << *Parsed.Error;
        int32 AsInt32 = 0;
        uint32 AsUInt32 = 0;
        int64 AsInt64 = 0;
        // The type of the output variable picks the overload, so three reads of the same member
        // cover three ranges. Each returns true even when the value had to be limited.
        ASSERT_TRUE(Parsed.Object->TryGetNumberField("n", AsInt32));
        ASSERT_TRUE(Parsed.Object->TryGetNumberField("n", AsUInt32));
        ASSERT_TRUE(Parsed.Object->TryGetNumberField("n", AsInt64));
        EXPECT_EQ(AsInt32, Case.AsInt32);
        EXPECT_EQ(AsUInt32, Case.AsUInt32);
        EXPECT_EQ(AsInt64, Case.AsInt64);
        EXPECT_EQ(Parsed.Object->GetIntegerField("n"), Case.AsInt32);
    }
}

TEST(Json, NumbersBeyondADoubleReadAsZero)
{
    // Overflow in both directions and underflow all read as 0 without failing the parse. "next"
    // comes last to show that the long exponents were consumed in full and parsing went on behind
    // them.
    const FParsedObject Parsed = ParseObject(R"({"huge": 1e400, "negative": -2E+999, "tiny": 1e-400, "next": 2})");
    ASSERT_TRUE(Parsed.Object) << *Parsed.Error;
    EXPECT_EQ(Parsed.Object->GetNumberField("huge"), 0.0);
    EXPECT_EQ(Parsed.Object->GetNumberField("negative"), 0.0);
    EXPECT_EQ(Parsed.Object->GetNumberField("tiny"), 0.0);
    EXPECT_EQ(Parsed.Object->GetNumberField("next"), 2.0);

    // A malformed file with such a number still fails, at the right place.
    EXPECT_NE(ParseObject("{\"a\": 1e400,\n \"b\": x}").Error.Find("line 2, column 7"), INDEX_NONE);
    // JSON forbids a leading zero, so this is a syntax error even though the same magnitude
    // without the zero would be accepted and read as 0.
    EXPECT_FALSE(ParseObject(R"({"a": 01e400})").Object);
    // JSON text has no spelling for NaN, so the value is built directly. AsNumber turns it into 0.
    FJsonValueNumber NotANumber(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(NotANumber.AsNumber(), 0.0);
}

TEST(Json, FloatReadsOfNumbersBeyondAFloatReadAsZero)
{
    struct FCase
    {
        const char* Text;
        float Expected;
    };
    // 1e39 fits a double but not a float, whose maximum is about 3.4028235e38, so it reads as 0
    // and not as infinity. 3.4028234e38 is still in range and rounds to that maximum.
    const FCase Cases[] = {
        {"1e39", 0.0f},
        {"-1e39", 0.0f},
        {"3.4028234e38", std::numeric_limits<float>::max()},
        {"-3.4028234e38", -std::numeric_limits<float>::max()},
        {"1e-50", 0.0f},
        {"2.5", 2.5f},
    };
    for (const FCase& Case : Cases)
    {
        const FParsedObject Parsed = ParseObject(FString("{\"n\": ") + Case.Text + "}");
        ASSERT_TRUE(Parsed.Object) << *Parsed.Error;
        // Starts at -1 so that an expected 0 proves a write. The read counts as successful because
        // the member is a number, whatever its size.
        float Read = -1.0f;
        ASSERT_TRUE(Parsed.Object->TryGetNumberField("n", Read)) << Case.Text;
        EXPECT_EQ(Read, Case.Expected) << Case.Text;
        EXPECT_TRUE(std::isfinite(Read)) << Case.Text;
    }
}

TEST(Json, MalformedTextFailsWithLineAndColumn)
{
    // Lines and columns count from 1. Text that ends too early is reported one past its last
    // character, so "{" fails at column 2. Columns count characters and not bytes: in the accented
    // case the two-byte letters count once each, putting the broken literal's end at column 12. A
    // CR LF pair is one line break.
    struct
    {
        const char* Text;
        const char* Where;
    } const Cases[] = {
        {"", "line 1, column 1"},
        {"{", "line 1, column 2"},
        {R"({"a": 1,})", "line 1, column 9"},
        {"{\n  \"a\": 1\n  \"b\": 2\n}", "line 3, column 5"},
        {"[1] x", "line 1, column 5"},
        {"{\"\xC3\xA9t\xC3\xA9\": tru}", "line 1, column 12"},
        {"{\"a\": \"\xFF\"}", "line 1, column 8"},
        {"{\"a\": 'single'}", "line 1, column 7"},
        {"{\"a\": 1} // note", "line 1, column 10"},
        {"[1, 2,\r\n 3,,]", "line 2, column 4"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Text);
        const TSharedRef<TJsonReader<>> Reader = TJsonReaderFactory<>::Create(Case.Text);
        // Root begins as a real value, and Before keeps the same pointer. Comparing the two
        // afterwards detects a failed parse that cleared or replaced the output.
        TSharedPtr<FJsonValue> Root = MakeShared<FJsonValueNull>();
        const TSharedPtr<FJsonValue> Before = Root;
        EXPECT_FALSE(FJsonSerializer::Deserialize(Reader, Root));
        EXPECT_EQ(Root, Before) << "a failed parse leaves its output alone";
        const FString Message = Reader->GetErrorMessage();
        EXPECT_TRUE(Message.StartsWith("JSON error at ")) << *Message;
        EXPECT_NE(Message.Find(Case.Where), INDEX_NONE) << *Message;
    }
}

TEST(Json, RootMustBeOfTheRequestedKind)
{
    struct
    {
        const char* Text;
        bool bObject;
        bool bArray;
        const char* Error;
    } const Cases[] = {
        {R"({"a": 1})", true, false, "line 1, column 1: expected an array, found an object"},
        {"\n  [1, 2]", false, true, "line 2, column 3: expected an object, found an array"},
        {"42", false, false, "expected an object, found a number"},
        {R"("text")", false, false, "expected an object, found a string"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Text);
        TSharedPtr<FJsonObject> Object;
        TArray<TSharedPtr<FJsonValue>> Array;
        TSharedPtr<FJsonValue> Value;
        // Each attempt gets a reader of its own, since a reader keeps both its progress and its
        // error message.
        const TSharedRef<TJsonReader<>> ObjectReader = TJsonReaderFactory<>::Create(Case.Text);
        const TSharedRef<TJsonReader<>> ArrayReader = TJsonReaderFactory<>::Create(Case.Text);
        EXPECT_EQ(FJsonSerializer::Deserialize(ObjectReader, Object), Case.bObject);
        EXPECT_EQ(FJsonSerializer::Deserialize(ArrayReader, Array), Case.bArray);
        // The overload that takes a plain value accepts a root of any kind, so the scalars 42 and
        // "text" parse here although both typed reads refuse them.
        EXPECT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Case.Text), Value));
        // Picks the reader that failed: the array read if the root is an object, otherwise the
        // object read. For scalars both fail, and the object reader's text is the one compared.
        const FString Error = Case.bObject ? ArrayReader->GetErrorMessage() : ObjectReader->GetErrorMessage();
        EXPECT_NE(Error.Find(Case.Error), INDEX_NONE) << *Error;
    }
}

TEST(Json, NestingIsBoundedWithoutCrashing)
{
    // Builds Depth opening brackets followed by as many closing ones; 3 gives "[[[]]]". Bracket
    // number n therefore sits at column n.
    const auto Nested = [](int32 Depth) {
        return FString(std::string(static_cast<size_t>(Depth), '[') + std::string(static_cast<size_t>(Depth), ']'));
    };
    TSharedPtr<FJsonValue> Root;
    EXPECT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Nested(FJsonReader::MaxDepth)), Root));

    // Both depths must stop at the 257th bracket, hence the same message for each. The million
    // brackets show that parsing ends there and does not go on to exhaust the stack. The literals
    // 256 and 257 depend on MaxDepth and have to change with it.
    for (const int32 Depth : {FJsonReader::MaxDepth + 1, 1000000})
    {
        const TSharedRef<TJsonReader<>> Reader = TJsonReaderFactory<>::Create(Nested(Depth));
        EXPECT_FALSE(FJsonSerializer::Deserialize(Reader, Root));
        EXPECT_STREQ(*Reader->GetErrorMessage(), "JSON error at line 1, column 257: nesting deeper than 256 levels");
    }

    // Brackets inside strings do not nest, and the depth counts objects and arrays alike.
    const FString InString = FString("[\"") + FString(std::string(1000, '[')) + FString("\\\"{\"]");
    EXPECT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(InString), Root));
    std::string Mixed;
    // The bound is inclusive, giving 257 openings: 129 objects and 128 arrays. Neither kind passes
    // the limit alone, so the error appears only if both share one count. Nothing is closed, yet
    // the depth error has to come first.
    for (int32 Level = 0; Level <= FJsonReader::MaxDepth; ++Level)
    {
        Mixed += (Level % 2 == 0) ? "{\"k\":" : "[";
    }
    const TSharedRef<TJsonReader<>> Reader = TJsonReaderFactory<>::Create(FString(Mixed));
    EXPECT_FALSE(FJsonSerializer::Deserialize(Reader, Root));
    EXPECT_NE(Reader->GetErrorMessage().Find("nesting deeper than 256 levels"), INDEX_NONE);
}

TEST(Json, WritersLayOutTextThatReadsBackTheSame)
{
    const FParsedObject Small = ParseObject(R"({"a": 1, "b": [true, null], "c": {}, "d": []})");
    ASSERT_TRUE(Small.Object) << *Small.Error;
    // Whole numbers are written without a decimal point, and empty containers stay on one line
    // even in the indented layout, which uses tabs and ends without a newline.
    EXPECT_STREQ(*Serialize(Small.Object, false), R"({"a":1,"b":[true,null],"c":{},"d":[]})");
    EXPECT_STREQ(*Serialize(Small.Object, true),
                 "{\n\t\"a\": 1,\n\t\"b\": [\n\t\ttrue,\n\t\tnull\n\t],\n\t\"c\": {},\n\t\"d\": []\n}");

    const TSharedPtr<FJsonObject> Original = MakeShared<FJsonObject>();
    // Mixes characters that need escaping in JSON (quote, backslash, control characters) with a
    // slash and a two-byte UTF-8 letter that do not.
    const FString Tricky("quote \" backslash \\ slash / newline \n tab \t bell \x07 caf\xC3\xA9");
    Original->SetStringField("text", Tricky);
    // Chosen to strain number formatting: 0.30000000000000004 needs 17 significant digits, 5e-324
    // is the smallest positive double, and -0.0 survives only if its sign is written.
    const double Numbers[] = {0.1, -3.0, 1e300, 123456789.0, 5e-324, 0.30000000000000004, -0.0};
    TArray<TSharedPtr<FJsonValue>> NumberValues;
    for (const double Number : Numbers)
    {
        NumberValues.Add(MakeShared<FJsonValueNumber>(Number));
    }
    Original->SetArrayField("numbers", NumberValues);
    Original->SetBoolField("flag", false);
    Original->SetField("nothing", MakeShared<FJsonValueNull>());
    const TSharedPtr<FJsonObject> Inner = MakeShared<FJsonObject>();
    Inner->SetNumberField("depth", 2);
    Original->SetObjectField("inner", Inner);

    for (const bool bPretty : {true, false})
    {
        SCOPED_TRACE(bPretty ? "pretty" : "condensed");
        const FParsedObject Copy = ParseObject(Serialize(Original, bPretty));
        ASSERT_TRUE(Copy.Object) << *Copy.Error;
        EXPECT_TRUE(MemberNames(*Copy.Object) == MemberNames(*Original));
        EXPECT_TRUE(Copy.Object->GetStringField("text").Equals(Tricky));
        const TArray<TSharedPtr<FJsonValue>>& CopiedNumbers = Copy.Object->GetArrayField("numbers");
        // Stops the test on a wrong count, because the loop uses the same index into Numbers.
        ASSERT_EQ(CopiedNumbers.Num(), static_cast<int32>(UE_ARRAY_COUNT(Numbers)));
        for (int32 Index = 0; Index < CopiedNumbers.Num(); ++Index)
        {
            EXPECT_EQ(CopiedNumbers[Index]->AsNumber(), Numbers[Index]);
            // -0.0 == 0.0 holds, so the equality above cannot see a lost sign.
            EXPECT_EQ(std::signbit(CopiedNumbers[Index]->AsNumber()), std::signbit(Numbers[Index])) << Numbers[Index];
        }
        // Starts true, so the false below must come from the read.
        bool bFlag = true;
        EXPECT_TRUE(Copy.Object->TryGetBoolField("flag", bFlag));
        EXPECT_FALSE(bFlag);
        EXPECT_TRUE(Copy.Object->HasTypedField<EJson::Null>("nothing"));
        EXPECT_EQ(Copy.Object->GetObjectField("inner")->GetNumberField("depth"), 2.0);
    }
}

TEST(Json, AWriterTakesOneRootAndTheSerializerRefusesANullObject)
{
    FString Text;
    const TSharedRef<TJsonWriter<>> Writer = TJsonWriterFactory<>::Create(&Text);
    // The order matters: the refused null object must not use up the writer, so the empty array is
    // still accepted as its root. The second root is then refused and leaves the text at "[]".
    EXPECT_FALSE(FJsonSerializer::Serialize(TSharedPtr<FJsonObject>(), Writer));
    EXPECT_TRUE(FJsonSerializer::Serialize(TArray<TSharedPtr<FJsonValue>>(), Writer));
    EXPECT_FALSE(FJsonSerializer::Serialize(MakeShared<FJsonObject>(), Writer));
    EXPECT_STREQ(*Text, "[]");
}
