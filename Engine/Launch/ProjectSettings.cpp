// Reading Config/Halcrest.json.
#include "Launch/ProjectSettings.h"

#include "Core/FileHelper.h"
#include "Core/Json.h"
#include "Core/Log.h"
#include "Core/Paths.h"

// Starts from the struct's defaults and overwrites only what the JSON supplies, so the early
// returns still hand back usable settings. The file is read into text and parsed into a root
// object, and its console variables are then flattened into pairs of name and text.
FProjectSettings LoadProjectSettings()
{
    FProjectSettings Settings;
    const FString Path = FPaths::ProjectConfigDir() + "Halcrest.json";
    FString Text;
    if (!FFileHelper::LoadFileToString(Text, *Path))
    {
        UE_LOG(LogTemp, Warning, TEXT("Project settings not found: %s"), *Path);
        return Settings;
    }
    const TSharedRef<TJsonReader<>> Reader = TJsonReaderFactory<>::Create(Text);
    TSharedPtr<FJsonObject> Root;
    if (!FJsonSerializer::Deserialize(Reader, Root))
    {
        UE_LOG(LogTemp, Warning, TEXT("Project settings are not valid JSON: %s: %s"), *Path,
               *Reader->GetErrorMessage());
        return Settings;
    }
    // The results are ignored because both fields are optional.
    Root->TryGetStringField(TEXT("DefaultMap"), Settings.DefaultMap);
    Root->TryGetStringField(TEXT("GameModeClass"), Settings.GameModeClass);
    TSharedPtr<FJsonObject> Variables;
    if (Root->TryGetObjectField(TEXT("ConsoleVariables"), Variables))
    {
        for (const auto& [Name, Value] : Variables->Values)
        {
            FString Text;
            double Number = 0.0;
            // A number is turned into text here, so both kinds reach the list as strings. A value
            // that yields neither is skipped, and the rest still load.
            if (Value->TryGetNumber(Number))
            {
                Text = FString::SanitizeFloat(Number);
            }
            else if (!Value->TryGetString(Text))
            {
                UE_LOG(LogTemp, Warning, TEXT("Project settings: %s is neither a number nor a string"), *Name);
                continue;
            }
            Settings.ConsoleVariables.Add(FProjectConsoleVariable{Name, Text});
        }
        // Sorting by name makes the order independent of how the map iterates.
        Settings.ConsoleVariables.Sort(
            [](const FProjectConsoleVariable& A, const FProjectConsoleVariable& B) { return A.Name < B.Name; });
    }
    return Settings;
}
