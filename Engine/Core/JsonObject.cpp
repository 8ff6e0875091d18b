// Member look-up, typed reads and writes of FJsonObject.
#include "Core/JsonObject.h"

namespace
{
// Nearly all reads go through FindValue, which makes an absent member and a stored null pointer
// look the same. The Get forms then fall back to a default and the TryGet forms return false.
// Forms that return a reference need something that outlives the call, so they ask this one shared
// null value for its array or object. The typed setters wrap their argument in a new value and
// store it through SetField.
const TSharedPtr<FJsonValue>& NullValue()
{
    static const TSharedPtr<FJsonValue> Null = MakeShared<FJsonValueNull>();
    return Null;
}

// One body serves the five number overloads; the type of OutNumber selects the matching
// FJsonValue::TryGetNumber.
template <typename NumberType>
bool TryGetNumberOf(const FJsonValue* Value, NumberType& OutNumber)
{
    return Value != nullptr && Value->TryGetNumber(OutNumber);
}
}

// The pointer owns nothing: it is good only while the member's value is kept alive, so do not hold
// it across SetField or RemoveField.
const FJsonValue* FJsonObject::FindValue(const FString& FieldName) const
{
    const TSharedPtr<FJsonValue>* Found = Values.Find(FieldName);
    return Found != nullptr ? Found->get() : nullptr;
}

// Never returns a null pointer: asking for a Number where a String is stored gives the shared null
// value. The stored pointer is tested before its Type is read.
TSharedPtr<FJsonValue> FJsonObject::GetFieldOfType(const FString& FieldName, EJson JsonType) const
{
    const TSharedPtr<FJsonValue>* Found = Values.Find(FieldName);
    if (Found != nullptr && *Found && (JsonType == EJson::None || (*Found)->Type == JsonType))
    {
        return *Found;
    }
    return NullValue();
}

// Unlike GetFieldOfType, this can return a null pointer, so the caller must test the result.
TSharedPtr<FJsonValue> FJsonObject::TryGetField(const FString& FieldName) const
{
    const TSharedPtr<FJsonValue>* Found = Values.Find(FieldName);
    return Found != nullptr ? *Found : TSharedPtr<FJsonValue>();
}

// A member holding JSON null counts as present, because its value is a real object; only a missing
// member or a null pointer gives false.
bool FJsonObject::HasField(const FString& FieldName) const
{
    return FindValue(FieldName) != nullptr;
}

// EJson::None is compared like any other type here, not taken as a wildcard as in GetFieldOfType.
bool FJsonObject::HasFieldOfType(const FString& FieldName, EJson JsonType) const
{
    const FJsonValue* Value = FindValue(FieldName);
    return Value != nullptr && Value->Type == JsonType;
}

// The value is shared with the caller, not cloned. A null pointer is accepted, but FindValue then
// reports the member as missing.
void FJsonObject::SetField(const FString& FieldName, const TSharedPtr<FJsonValue>& Value)
{
    Values.Add(FieldName, Value);
}

void FJsonObject::RemoveField(const FString& FieldName)
{
    Values.Remove(FieldName);
}

FString FJsonObject::GetStringField(const FString& FieldName) const
{
    const FJsonValue* Value = FindValue(FieldName);
    // The empty text here covers only a missing member; for a present one of another type,
    // AsString decides the result.
    return Value != nullptr ? Value->AsString() : FString();
}

bool FJsonObject::TryGetStringField(const FString& FieldName, FString& OutString) const
{
    const FJsonValue* Value = FindValue(FieldName);
    return Value != nullptr && Value->TryGetString(OutString);
}

void FJsonObject::SetStringField(const FString& FieldName, const FString& Value)
{
    SetField(FieldName, MakeShared<FJsonValueString>(Value));
}

double FJsonObject::GetNumberField(const FString& FieldName) const
{
    const FJsonValue* Value = FindValue(FieldName);
    return Value != nullptr ? Value->AsNumber() : 0.0;
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, double& OutNumber) const
{
    return TryGetNumberOf(FindValue(FieldName), OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, float& OutNumber) const
{
    return TryGetNumberOf(FindValue(FieldName), OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, int32& OutNumber) const
{
    return TryGetNumberOf(FindValue(FieldName), OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, uint32& OutNumber) const
{
    return TryGetNumberOf(FindValue(FieldName), OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, int64& OutNumber) const
{
    return TryGetNumberOf(FindValue(FieldName), OutNumber);
}

// Numbers are stored as double, so whole numbers beyond 2^53 may lose their last digits.
void FJsonObject::SetNumberField(const FString& FieldName, double Value)
{
    SetField(FieldName, MakeShared<FJsonValueNumber>(Value));
}

// The failed look-up leaves Result at 0. Going through the int32 overload brings its truncation
// and clamping: 2.9 gives 2 and -2.9 gives -2.
int32 FJsonObject::GetIntegerField(const FString& FieldName) const
{
    int32 Result = 0;
    TryGetNumberField(FieldName, Result);
    return Result;
}

bool FJsonObject::GetBoolField(const FString& FieldName) const
{
    const FJsonValue* Value = FindValue(FieldName);
    return Value != nullptr && Value->AsBool();
}

bool FJsonObject::TryGetBoolField(const FString& FieldName, bool& OutBool) const
{
    const FJsonValue* Value = FindValue(FieldName);
    return Value != nullptr && Value->TryGetBool(OutBool);
}

void FJsonObject::SetBoolField(const FString& FieldName, bool bValue)
{
    SetField(FieldName, MakeShared<FJsonValueBoolean>(bValue));
}

// A local empty array could not be returned by reference, so a missing member uses the array of
// the static null value.
const TArray<TSharedPtr<FJsonValue>>& FJsonObject::GetArrayField(const FString& FieldName) const
{
    const FJsonValue* Value = FindValue(FieldName);
    return (Value != nullptr ? *Value : *NullValue()).AsArray();
}

// Gives the caller a pointer to an array rather than a copy; a missing member leaves OutArray
// untouched.
bool FJsonObject::TryGetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>*& OutArray) const
{
    const FJsonValue* Value = FindValue(FieldName);
    return Value != nullptr && Value->TryGetArray(OutArray);
}

void FJsonObject::SetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>& Array)
{
    SetField(FieldName, MakeShared<FJsonValueArray>(Array));
}

// The reference is valid even for a missing member, but the shared pointer behind it may be null
// and must be tested before use.
const TSharedPtr<FJsonObject>& FJsonObject::GetObjectField(const FString& FieldName) const
{
    const FJsonValue* Value = FindValue(FieldName);
    return (Value != nullptr ? *Value : *NullValue()).AsObject();
}

bool FJsonObject::TryGetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>*& OutObject) const
{
    const FJsonValue* Value = FindValue(FieldName);
    return Value != nullptr && Value->TryGetObject(OutObject);
}

bool FJsonObject::TryGetObjectField(const FString& FieldName, TSharedPtr<FJsonObject>& OutObject) const
{
    // The type of this local selects the pointer overload, so the call below does not recurse.
    const TSharedPtr<FJsonObject>* Object = nullptr;
    if (!TryGetObjectField(FieldName, Object))
    {
        return false;
    }
    // Copying the shared pointer makes the caller a co-owner, so the object survives removal of
    // the field.
    OutObject = *Object;
    return true;
}

void FJsonObject::SetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>& Object)
{
    SetField(FieldName, MakeShared<FJsonValueObject>(Object));
}
