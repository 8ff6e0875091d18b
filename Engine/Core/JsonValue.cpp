// Typed reads of JSON values and the number conversions they share.
#include "Core/JsonValue.h"

#include "Core/JsonObject.h"

#include <cmath>
#include <limits>

namespace
{
// Truncates toward zero and clamps to the range of IntegerType; the input is always finite here.
template <typename IntegerType>
IntegerType TruncateToRange(double Number)
{
    // The upper bound of a 64-bit type is not exactly representable as a double; 2^63 and 2^64 are, so compare
    // against the first value past the range instead of against the maximum itself.
    constexpr double PastMax = static_cast<double>(std::numeric_limits<IntegerType>::max() / 2 + 1) * 2.0;
    constexpr double Min = static_cast<double>(std::numeric_limits<IntegerType>::min());
    const double Truncated = std::trunc(Number);
    if (Truncated >= PastMax)
    {
        return std::numeric_limits<IntegerType>::max();
    }
    if (Truncated <= Min)
    {
        return std::numeric_limits<IntegerType>::min();
    }
    return static_cast<IntegerType>(Truncated);
}

template <typename IntegerType>
bool ReadInteger(const FJsonValue& Value, IntegerType& OutNumber)
{
    double Number = 0.0;
    if (!Value.TryGetNumber(Number))
    {
        return false;
    }
    OutNumber = TruncateToRange<IntegerType>(Number);
    return true;
}
}

FString FJsonValue::AsString() const
{
    FString Result;
    ReadString(Result);
    return Result;
}

double FJsonValue::AsNumber() const
{
    double Result = 0.0;
    ReadNumber(Result);
    return Result;
}

bool FJsonValue::AsBool() const
{
    bool bResult = false;
    ReadBool(bResult);
    return bResult;
}

const TArray<TSharedPtr<FJsonValue>>& FJsonValue::AsArray() const
{
    static const TArray<TSharedPtr<FJsonValue>> NoValues;
    const TArray<TSharedPtr<FJsonValue>>* Values = nullptr;
    return ReadArray(Values) ? *Values : NoValues;
}

const TSharedPtr<FJsonObject>& FJsonValue::AsObject() const
{
    static const TSharedPtr<FJsonObject> NoObject;
    const TSharedPtr<FJsonObject>* Object = nullptr;
    return ReadObject(Object) ? *Object : NoObject;
}

bool FJsonValue::TryGetNumber(float& OutNumber) const
{
    double Number = 0.0;
    if (!ReadNumber(Number))
    {
        return false;
    }
    // A number beyond a float's range would read as infinity: like every number that is not finite, it reads 0.
    OutNumber = std::abs(Number) <= std::numeric_limits<float>::max() ? static_cast<float>(Number) : 0.0f;
    return true;
}

bool FJsonValue::TryGetNumber(int32& OutNumber) const
{
    return ReadInteger(*this, OutNumber);
}

bool FJsonValue::TryGetNumber(uint32& OutNumber) const
{
    return ReadInteger(*this, OutNumber);
}

bool FJsonValue::TryGetNumber(int64& OutNumber) const
{
    return ReadInteger(*this, OutNumber);
}

bool FJsonValueString::ReadString(FString& OutString) const
{
    OutString = Value;
    return true;
}

FJsonValueNumber::FJsonValueNumber(double InValue)
    : FJsonValue(EJson::Number), Value(std::isfinite(InValue) ? InValue : 0.0)
{
}

bool FJsonValueNumber::ReadNumber(double& OutNumber) const
{
    OutNumber = Value;
    return true;
}

bool FJsonValueBoolean::ReadBool(bool& OutBool) const
{
    OutBool = bValue;
    return true;
}

bool FJsonValueArray::ReadArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const
{
    OutArray = &Values;
    return true;
}

FJsonValueObject::FJsonValueObject(TSharedPtr<FJsonObject> InObject)
    : FJsonValue(EJson::Object), Object(InObject ? std::move(InObject) : TSharedPtr<FJsonObject>(MakeShared<FJsonObject>()))
{
}

bool FJsonValueObject::ReadObject(const TSharedPtr<FJsonObject>*& OutObject) const
{
    OutObject = &Object;
    return true;
}
