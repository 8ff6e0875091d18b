// FJsonObject: a JSON object's members in file order, looked up ignoring letter case.
#pragma once

#include "Core/JsonValue.h"
#include "Core/Map.h"

class FJsonObject
{
public:
    // Member names compare and hash ignoring case; a name set twice keeps its first place and spelling.
    TMap<FString, TSharedPtr<FJsonValue>> Values;

    // The member when it exists and has the type JsonType (any type for EJson::None); a null value otherwise.
    template <EJson JsonType>
    TSharedPtr<FJsonValue> GetField(const FString& FieldName) const
    {
        return GetFieldOfType(FieldName, JsonType);
    }
    // The member, or null when there is none.
    TSharedPtr<FJsonValue> TryGetField(const FString& FieldName) const;
    bool HasField(const FString& FieldName) const;
    template <EJson JsonType>
    bool HasTypedField(const FString& FieldName) const
    {
        return HasFieldOfType(FieldName, JsonType);
    }
    void SetField(const FString& FieldName, const TSharedPtr<FJsonValue>& Value);
    void RemoveField(const FString& FieldName);

    // The Get...Field forms give 0, false, an empty text or array, or a null object when the member is missing or
    // of another type; the TryGet...Field forms fail and leave their output alone.
    FString GetStringField(const FString& FieldName) const;
    bool TryGetStringField(const FString& FieldName, FString& OutString) const;
    void SetStringField(const FString& FieldName, const FString& Value);

    double GetNumberField(const FString& FieldName) const;
    bool TryGetNumberField(const FString& FieldName, double& OutNumber) const;
    bool TryGetNumberField(const FString& FieldName, float& OutNumber) const;
    // Integers take the number truncated toward zero and clamped to the target's range.
    bool TryGetNumberField(const FString& FieldName, int32& OutNumber) const;
    bool TryGetNumberField(const FString& FieldName, uint32& OutNumber) const;
    bool TryGetNumberField(const FString& FieldName, int64& OutNumber) const;
    void SetNumberField(const FString& FieldName, double Value);

    int32 GetIntegerField(const FString& FieldName) const;

    bool GetBoolField(const FString& FieldName) const;
    bool TryGetBoolField(const FString& FieldName, bool& OutBool) const;
    void SetBoolField(const FString& FieldName, bool bValue);

    const TArray<TSharedPtr<FJsonValue>>& GetArrayField(const FString& FieldName) const;
    bool TryGetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>*& OutArray) const;
    void SetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>& Array);

    const TSharedPtr<FJsonObject>& GetObjectField(const FString& FieldName) const;
    bool TryGetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>*& OutObject) const;
    bool TryGetObjectField(const FString& FieldName, TSharedPtr<FJsonObject>& OutObject) const;
    void SetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>& Object);

private:
    TSharedPtr<FJsonValue> GetFieldOfType(const FString& FieldName, EJson JsonType) const;
    bool HasFieldOfType(const FString& FieldName, EJson JsonType) const;
    // The member's value, or null when it is missing (or was set to a null pointer).
    const FJsonValue* FindValue(const FString& FieldName) const;
};
