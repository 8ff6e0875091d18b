// UEnhancedInputLocalPlayerSubsystem: the mapping contexts a local player has applied, by priority.
#pragma once

#include "Core/Array.h"
#include "Input/InputMappingContext.h"
#include "Input/Keys.h"
#include "Object/ObjectPtr.h"
#include "World/LocalPlayerSubsystem.h"

// How a context is added or removed.
struct FModifyContextOptions
{
    // Keys held when the context is added do nothing through it until they are released.
    bool bIgnoreAllPressedKeysUntilRelease = true;
    // Our contexts always apply at once (the next input frame reads them); kept so that callers can say so.
    bool bForceImmediately = false;
    // There are no user key settings to tell; kept so that callers can say so.
    bool bNotifyUserSettings = false;
};

// A context as applied: its priority and the keys it ignores until they are released.
struct FAppliedInputContext
{
    TObjectPtr<const UInputMappingContext> Context;
    int32 Priority = 0;
    TArray<FKey> KeysIgnoredUntilRelease;
};

class UEnhancedInputLocalPlayerSubsystem : public ULocalPlayerSubsystem
{
    GENERATED_BODY(UEnhancedInputLocalPlayerSubsystem, ULocalPlayerSubsystem)

public:
    // Applies Context at Priority (higher hears keys first); a context applied already keeps its one entry and
    // takes the new priority.
    void AddMappingContext(const UInputMappingContext* Context, int32 Priority,
                           const FModifyContextOptions& Options = FModifyContextOptions());
    void RemoveMappingContext(const UInputMappingContext* Context,
                              const FModifyContextOptions& Options = FModifyContextOptions());
    // Whether Context is applied; its priority in OutFoundPriority when asked.
    bool HasMappingContext(const UInputMappingContext* Context, int32* OutFoundPriority = nullptr) const;

    // The applied contexts, highest priority first (among equal priorities, the first added first); contexts
    // that have gone are dropped.
    TArray<FAppliedInputContext>& GetAppliedContexts();

private:
    TArray<FAppliedInputContext> AppliedContexts;
};
