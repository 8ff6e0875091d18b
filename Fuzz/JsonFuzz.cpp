// The JSON model's parser: any text either parses, or fails with a located message and its output untouched;
// what parses writes out as text that parses back to the same text, and every typed read of a member is safe.
#include "FuzzSupport.h"

#include "Core/Json.h"

namespace
{
FString WriteCondensed(const TSharedPtr<FJsonValue>& Root)
{
    FString Text;
    const auto Writer = TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Text);
    const bool bWritten = Root->Type == EJson::Object ? FJsonSerializer::Serialize(Root->AsObject(), Writer)
                                                      : FJsonSerializer::Serialize(Root->AsArray(), Writer);
    FUZZ_REQUIRE(bWritten);
    return Text;
}

// Every typed read of every member, as the data loaders do them; the integer forms clamp what they truncate.
void ReadEveryMember(const FJsonObject& Object)
{
    for (const auto& Pair : Object.Values)
    {
        const FString& Name = Pair.Key;
        FUZZ_REQUIRE(Object.HasField(Name));
        double Real = 0.0;
        float Single = 0.0f;
        int32 Whole = 0;
        uint32 Unsigned = 0;
        int64 Wide = 0;
        FString Text;
        bool bFlag = false;
        const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
        const TSharedPtr<FJsonObject>* Child = nullptr;
        const bool bNumber = Object.TryGetNumberField(Name, Real);
        FUZZ_REQUIRE(Object.TryGetNumberField(Name, Single) == bNumber);
        FUZZ_REQUIRE(Object.TryGetNumberField(Name, Whole) == bNumber);
        FUZZ_REQUIRE(Object.TryGetNumberField(Name, Unsigned) == bNumber);
        FUZZ_REQUIRE(Object.TryGetNumberField(Name, Wide) == bNumber);
        Object.GetIntegerField(Name);
        Object.TryGetStringField(Name, Text);
        Object.TryGetBoolField(Name, bFlag);
        Object.TryGetArrayField(Name, Array);
        if (Object.TryGetObjectField(Name, Child))
        {
            FUZZ_REQUIRE(Child != nullptr && *Child);
        }
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const FString Text = FuzzInputText(Data, Size);
    const TSharedRef<FJsonReader> Reader = TJsonReaderFactory<>::Create(Text);
    const TSharedPtr<FJsonValue> Untouched = MakeShared<FJsonValueNull>();
    TSharedPtr<FJsonValue> Root = Untouched;
    if (!FJsonSerializer::Deserialize(Reader, Root))
    {
        FUZZ_REQUIRE(Root == Untouched);
        FUZZ_REQUIRE(Reader->GetErrorMessage().StartsWith("JSON error at line "));
        return 0;
    }
    FUZZ_REQUIRE(Root && Reader->GetErrorMessage().IsEmpty());

    // The object form agrees with the value form about the root.
    const TSharedPtr<FJsonObject> UntouchedObject = MakeShared<FJsonObject>();
    TSharedPtr<FJsonObject> Object = UntouchedObject;
    const bool bObject = FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object);
    FUZZ_REQUIRE(bObject == (Root->Type == EJson::Object));
    FUZZ_REQUIRE(bObject ? Object != UntouchedObject : Object == UntouchedObject);
    if (bObject)
    {
        ReadEveryMember(*Object);
    }

    if (Root->Type != EJson::Object && Root->Type != EJson::Array)
    {
        return 0;
    }
    const FString Written = WriteCondensed(Root);
    TSharedPtr<FJsonValue> ReadBack;
    FUZZ_REQUIRE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Written), ReadBack));
    FUZZ_REQUIRE(WriteCondensed(ReadBack).ToStdString() == Written.ToStdString());
    return 0;
}
