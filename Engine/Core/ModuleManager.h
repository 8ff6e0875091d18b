// The module registry: statically linked modules announce themselves by name at start-up.
#pragma once

#include "Core/Array.h"
#include "Core/String.h"

class IModuleInterface
{
public:
    virtual ~IModuleInterface() = default;
    virtual void StartupModule() {}
    virtual void ShutdownModule() {}
};

// A module with no start-up or shut-down code of its own.
class FDefaultModuleImpl : public IModuleInterface
{
};

class FDefaultGameModuleImpl : public FDefaultModuleImpl
{
};

class FModuleManager
{
public:
    static FModuleManager& Get();

    // A primary game module names the project (GameName); other modules pass null.
    void RegisterStaticModule(const FString& Name, IModuleInterface* Module, const char* GameName);
    bool IsModuleLoaded(const FString& Name) const;
    TArray<FString> GetModuleNames() const;
    // The primary game module's project name ("Halcrest"), empty before it registers.
    const FString& GetProjectName() const { return ProjectName; }

private:
    struct FEntry
    {
        FString Name;
        IModuleInterface* Module;
    };
    TArray<FEntry> Modules;
    FString ProjectName;
};

struct FStaticModuleRegistrar
{
    FStaticModuleRegistrar(const char* Name, IModuleInterface* Module, const char* GameName)
    {
        FModuleManager::Get().RegisterStaticModule(Name, Module, GameName);
    }
};

#define IMPLEMENT_MODULE(ModuleImplClass, ModuleName)                                                              \
    namespace                                                                                                       \
    {                                                                                                               \
    ModuleImplClass ModuleName##ModuleInstance;                                                                     \
    FStaticModuleRegistrar ModuleName##ModuleRegistrar(#ModuleName, &ModuleName##ModuleInstance, nullptr);      \
    }

#define IMPLEMENT_PRIMARY_GAME_MODULE(ModuleImplClass, ModuleName, GameName)                                        \
    namespace                                                                                                       \
    {                                                                                                               \
    ModuleImplClass ModuleName##ModuleInstance;                                                                     \
    FStaticModuleRegistrar ModuleName##ModuleRegistrar(#ModuleName, &ModuleName##ModuleInstance, GameName);      \
    }
