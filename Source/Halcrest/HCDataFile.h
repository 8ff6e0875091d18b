// Reading the game's JSON data files: safe file names, the file's top object, and fields with defaults.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Json.h"
#include "Core/String.h"

#include <functional>

// True when Name is non-empty and holds only letters, digits and '_', so that it names a file inside its folder.
bool IsSafeDataName(const FString& Name);

// The project directory + "Data/" + Folder + "/" + Name + ".json".
FString MakeDataFilePath(const FString& Folder, const FString& Name);

// Reads the file and parses it as one JSON object; null when it cannot be read or is no object.
TSharedPtr<FJsonObject> LoadDataFileObject(const FString& Path);
// Parses Text as one JSON object; null when it is no object.
TSharedPtr<FJsonObject> ParseDataObject(const FString& Text);

// Field readers: a missing key, or a value of another JSON type, gives Default. Numbers that are not finite
// read as 0, and every conversion clamps to the target's range before it converts.
double ReadDataNumber(const FJsonObject& Object, const FString& Key, double Default);
float ReadDataFloat(const FJsonObject& Object, const FString& Key, float Default);
// Truncated toward zero.
int32 ReadDataInt(const FJsonObject& Object, const FString& Key, int32 Default);
// Truncated toward zero; negative values give 0.
uint32 ReadDataCount(const FJsonObject& Object, const FString& Key, uint32 Default);
FString ReadDataString(const FJsonObject& Object, const FString& Key, const FString& Default = FString());
// The object under Key, or null.
TSharedPtr<FJsonObject> ReadDataObject(const FJsonObject& Object, const FString& Key);

// Calls Visit for every element of the array under Key that is an object, in order; other elements are skipped.
void ForEachDataObject(const FJsonObject& Object, const FString& Key,
                       const std::function<void(const FJsonObject&)>& Visit);
// Every element of the array under Key that is a number, converted as ReadDataInt does; others are skipped.
TArray<int32> ReadDataIntArray(const FJsonObject& Object, const FString& Key);

// A data number as a float: not finite gives 0, beyond the float range gives the largest float of its sign.
float DataNumberToFloat(double Value);
// Truncated toward zero within the int32 range; not finite gives 0.
int32 DataNumberToInt(double Value);
