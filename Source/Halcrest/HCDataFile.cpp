// The data files' common reading: file names checked, objects parsed, fields read with defaults and clamps.
#include "HCDataFile.h"

#include "Core/FileHelper.h"
#include "Core/Paths.h"
#include "HalcrestCore/NumericRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Turns data files into JSON objects and their fields into bounded values, reporting failure
// through null, a default or a skipped element. A caller checks a name, builds the path from it,
// loads the object and then reads its fields. The path builder does not check its parts, so the
// name check has to come first; it refuses dots and slashes, and with them any step out of the
// folder. Numeric fields pass through ReadDataNumber before they are narrowed.
bool IsSafeDataName(const FString& Name)
{
    if (Name.IsEmpty())
    {
        return false;
    }
    for (const char Character : std::string(*Name))
    {
        // Plain ASCII ranges, independent of the locale; the bytes of an accented letter fall
        // outside them and refuse the name.
        const bool bLetter = (Character >= 'a' && Character <= 'z') || (Character >= 'A' && Character <= 'Z');
        const bool bDigit = Character >= '0' && Character <= '9';
        if (!bLetter && !bDigit && Character != '_')
        {
            return false;
        }
    }
    return true;
}

FString MakeDataFilePath(const FString& Folder, const FString& Name)
{
    return FPaths::ProjectDir() + "Data/" + Folder + "/" + Name + ".json";
}

TSharedPtr<FJsonObject> ParseDataObject(const FString& Text)
{
    TSharedPtr<FJsonObject> Object;
    if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object) || !Object)
    {
        return nullptr;
    }
    return Object;
}

// An unreadable file and malformed text both give null, so the caller cannot tell them apart.
TSharedPtr<FJsonObject> LoadDataFileObject(const FString& Path)
{
    FString Text;
    if (!FFileHelper::LoadFileToString(Text, *Path))
    {
        return nullptr;
    }
    return ParseDataObject(Text);
}

float DataNumberToFloat(double Value)
{
    // Tested before the clamp, which would let NaN through and turn infinity into the largest
    // float.
    if (!std::isfinite(Value))
    {
        return 0.0f;
    }
    constexpr double Largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(Value, -Largest, Largest));
}

int32 DataNumberToInt(double Value)
{
    if (!std::isfinite(Value))
    {
        return 0;
    }
    constexpr double Lowest = std::numeric_limits<int32>::min();
    constexpr double Highest = std::numeric_limits<int32>::max();
    // Both bounds are exact as doubles, so the cast stays in range: 3e9 gives 2147483647 and -2.7
    // gives -2.
    return static_cast<int32>(std::clamp(std::trunc(Value), Lowest, Highest));
}

double ReadDataNumber(const FJsonObject& Object, const FString& Key, double Default)
{
    double Value = 0.0;
    if (!Object.TryGetNumberField(Key, Value))
    {
        return Default;
    }
    // A value that is present but not finite becomes 0, not Default.
    return std::isfinite(Value) ? Value : 0.0;
}

float ReadDataFloat(const FJsonObject& Object, const FString& Key, float Default)
{
    return DataNumberToFloat(ReadDataNumber(Object, Key, Default));
}

int32 ReadDataInt(const FJsonObject& Object, const FString& Key, int32 Default)
{
    // Every int32 is exact as a double, so Default comes back unchanged from the round trip.
    return DataNumberToInt(ReadDataNumber(Object, Key, Default));
}

uint32 ReadDataCount(const FJsonObject& Object, const FString& Key, uint32 Default)
{
    return HalcrestCore::ClampToCount<uint32>(ReadDataNumber(Object, Key, Default));
}

FString ReadDataString(const FJsonObject& Object, const FString& Key, const FString& Default)
{
    FString Value;
    return Object.TryGetStringField(Key, Value) ? Value : Default;
}

TSharedPtr<FJsonObject> ReadDataObject(const FJsonObject& Object, const FString& Key)
{
    TSharedPtr<FJsonObject> Value;
    return Object.TryGetObjectField(Key, Value) ? Value : nullptr;
}

void ForEachDataObject(const FJsonObject& Object, const FString& Key,
                       const std::function<void(const FJsonObject&)>& Visit)
{
    const TArray<TSharedPtr<FJsonValue>>* Elements = nullptr;
    if (!Object.TryGetArrayField(Key, Elements) || Elements == nullptr)
    {
        return;
    }
    for (const TSharedPtr<FJsonValue>& Element : *Elements)
    {
        const TSharedPtr<FJsonObject>* Member = nullptr;
        if (Element && Element->TryGetObject(Member) && Member != nullptr && *Member)
        {
            // The reference points into Object's own tree, so a callback that keeps it must keep
            // that tree alive.
            Visit(**Member);
        }
    }
}

TArray<int32> ReadDataIntArray(const FJsonObject& Object, const FString& Key)
{
    TArray<int32> Values;
    const TArray<TSharedPtr<FJsonValue>>* Elements = nullptr;
    if (!Object.TryGetArrayField(Key, Elements) || Elements == nullptr)
    {
        return Values;
    }
    for (const TSharedPtr<FJsonValue>& Element : *Elements)
    {
        double Number = 0.0;
        if (Element && Element->TryGetNumber(Number))
        {
            // Skipped elements leave no gap: [4, null, 6.9] gives 4 and 6, so positions may differ
            // from the file's.
            Values.Add(DataNumberToInt(Number));
        }
    }
    return Values;
}
