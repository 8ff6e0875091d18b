// JSON values: the type tag and one value class per JSON type, read through typed accessors.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"

class FJsonObject;

enum class EJson : uint8
{
    None,
    Null,
    String,
    Number,
    Boolean,
    Array,
    Object
};

// One JSON value. Reads are strict: a value reads only as its own type (a string "3" is not a number, a number is
// not a string); the As... accessors give an empty result for any other type, the TryGet... ones fail.
class FJsonValue
{
public:
    virtual ~FJsonValue() = default;

    const EJson Type;

    FString AsString() const;
    double AsNumber() const;
    bool AsBool() const;
    // Empty when the value is not an array.
    const TArray<TSharedPtr<FJsonValue>>& AsArray() const;
    // Null when the value is not an object.
    const TSharedPtr<FJsonObject>& AsObject() const;

    bool TryGetString(FString& OutString) const { return ReadString(OutString); }
    bool TryGetNumber(double& OutNumber) const { return ReadNumber(OutNumber); }
    // A number beyond a float's range reads 0, as a number that is not finite does.
    bool TryGetNumber(float& OutNumber) const;
    // The integer forms take the number truncated toward zero and clamped to the target's range.
    bool TryGetNumber(int32& OutNumber) const;
    bool TryGetNumber(uint32& OutNumber) const;
    bool TryGetNumber(int64& OutNumber) const;
    bool TryGetBool(bool& OutBool) const { return ReadBool(OutBool); }
    bool TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const { return ReadArray(OutArray); }
    bool TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const { return ReadObject(OutObject); }

    bool IsNull() const { return Type == EJson::Null || Type == EJson::None; }

protected:
    explicit FJsonValue(EJson InType) : Type(InType) {}

    virtual bool ReadString(FString&) const { return false; }
    virtual bool ReadNumber(double&) const { return false; }
    virtual bool ReadBool(bool&) const { return false; }
    virtual bool ReadArray(const TArray<TSharedPtr<FJsonValue>>*&) const { return false; }
    virtual bool ReadObject(const TSharedPtr<FJsonObject>*&) const { return false; }
};

class FJsonValueString final : public FJsonValue
{
public:
    explicit FJsonValueString(FString InValue) : FJsonValue(EJson::String), Value(std::move(InValue)) {}

private:
    bool ReadString(FString& OutString) const override;

    FString Value;
};

// Holds a finite number: JSON has no spelling for NaN or infinity, so those are stored as 0.
class FJsonValueNumber final : public FJsonValue
{
public:
    explicit FJsonValueNumber(double InValue);

private:
    bool ReadNumber(double& OutNumber) const override;

    double Value;
};

class FJsonValueBoolean final : public FJsonValue
{
public:
    explicit FJsonValueBoolean(bool bInValue) : FJsonValue(EJson::Boolean), bValue(bInValue) {}

private:
    bool ReadBool(bool& OutBool) const override;

    bool bValue;
};

class FJsonValueArray final : public FJsonValue
{
public:
    explicit FJsonValueArray(TArray<TSharedPtr<FJsonValue>> InValues)
        : FJsonValue(EJson::Array), Values(std::move(InValues))
    {
    }

private:
    bool ReadArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const override;

    TArray<TSharedPtr<FJsonValue>> Values;
};

// Always holds an object: constructed from a null pointer it holds an empty one.
class FJsonValueObject final : public FJsonValue
{
public:
    explicit FJsonValueObject(TSharedPtr<FJsonObject> InObject);

private:
    bool ReadObject(const TSharedPtr<FJsonObject>*& OutObject) const override;

    TSharedPtr<FJsonObject> Object;
};

class FJsonValueNull final : public FJsonValue
{
public:
    FJsonValueNull() : FJsonValue(EJson::Null) {}
};
