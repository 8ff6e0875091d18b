// Tick functions: what runs every frame, in which group, after which other tick functions.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Object/ObjectPtr.h"

class AActor;
class FTickTaskManager;
class UActorComponent;
class UObject;

// The groups of a frame, in the order they run; world timers run between PostPhysics and PostUpdateWork.
enum ETickingGroup : uint8
{
    TG_PrePhysics,
    TG_DuringPhysics,
    TG_PostPhysics,
    TG_PostUpdateWork,
    TG_MAX,
};

// What a world tick updates; worlds here always tick everything.
enum ELevelTick : uint8
{
    LEVELTICK_All,
};

// A function the world calls once per frame while it is registered and enabled. Within a group, functions run
// in the order they were registered, each after its prerequisites; a prerequisite in a later group moves the
// function into that group. A function registered during a frame first runs in the next one; one unregistered
// during a frame does not run again, not even later in the same frame.
struct FTickFunction
{
    FTickFunction() = default;
    FTickFunction(const FTickFunction&) = delete;
    FTickFunction& operator=(const FTickFunction&) = delete;
    virtual ~FTickFunction();

    ETickingGroup TickGroup = TG_PrePhysics;
    // Read when the owner registers its tick functions (when it begins play); changing it later does nothing.
    bool bCanEverTick = false;
    // Whether the function is enabled when it is registered.
    bool bStartWithTickEnabled = true;

    void SetTickFunctionEnable(bool bInEnabled);
    bool IsTickFunctionEnabled() const { return bEnabled; }
    bool IsTickFunctionRegistered() const { return Manager != nullptr; }
    void SetTickGroup(ETickingGroup InTickGroup);

    // Makes this function run after TargetTickFunction, which TargetObject owns. The prerequisite counts only while
    // TargetObject lives and its function is registered and enabled in the same world.
    void AddPrerequisite(UObject* TargetObject, FTickFunction& TargetTickFunction);
    void RemovePrerequisite(UObject* TargetObject, FTickFunction& TargetTickFunction);

    void RegisterTickFunction(FTickTaskManager& InManager);
    void UnRegisterTickFunction();

    virtual void ExecuteTick(float DeltaTime, ELevelTick TickType) = 0;

private:
    friend class FTickTaskManager;

    struct FPrerequisite
    {
        TWeakObjectPtr<UObject> Object;
        FTickFunction* Function = nullptr;
    };

    TArray<FPrerequisite> Prerequisites;
    FTickTaskManager* Manager = nullptr;
    int32 EntryIndex = INDEX_NONE;
    bool bEnabled = false;
};

struct FActorTickFunction : public FTickFunction
{
    TObjectPtr<AActor> Target;

    void ExecuteTick(float DeltaTime, ELevelTick TickType) override;
};

struct FActorComponentTickFunction : public FTickFunction
{
    TObjectPtr<UActorComponent> Target;

    void ExecuteTick(float DeltaTime, ELevelTick TickType) override;
};
