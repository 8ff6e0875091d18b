// The module registry.
#include "Core/ModuleManager.h"

// Keeps one process-wide list of modules, created on first use so that static registrars in other
// source files can add to it whatever their initialisation order; entries stay in registration
// order and lookups scan them.
FModuleManager& FModuleManager::Get()
{
    static FModuleManager Manager;
    return Manager;
}

void FModuleManager::RegisterStaticModule(const FString& Name, IModuleInterface* Module, const char* GameName)
{
    Modules.Add(FEntry{Name, Module});
    if (GameName != nullptr)
    {
        ProjectName = GameName;
    }
}

bool FModuleManager::IsModuleLoaded(const FString& Name) const
{
    return Modules.ContainsByPredicate([&Name](const FEntry& Entry) { return Entry.Name == Name; });
}

TArray<FString> FModuleManager::GetModuleNames() const
{
    TArray<FString> Names;
    for (const FEntry& Entry : Modules)
    {
        Names.Add(Entry.Name);
    }
    return Names;
}
