// Reading Config/Halcrest.json.
#include "Launch/ProjectSettings.h"

#include "Core/FileHelper.h"
#include "Core/Json.h"
#include "Core/Log.h"
#include "Core/Paths.h"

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
    Root->TryGetStringField(TEXT("DefaultMap"), Settings.DefaultMap);
    Root->TryGetStringField(TEXT("GameModeClass"), Settings.GameModeClass);
    return Settings;
}
