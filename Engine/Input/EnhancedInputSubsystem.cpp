// The local player's applied mapping contexts.
#include "Input/EnhancedInputSubsystem.h"

#include "Input/EnhancedPlayerInput.h"
#include "Input/InputLog.h"
#include "World/LocalPlayer.h"
#include "World/PlayerController.h"

// Keeps the list of mapping contexts a player has applied, one entry per context, and hands it out
// sorted for the input evaluation. Adding only records the priority and the held keys to ignore;
// the evaluation later removes those keys from the entries as they are released. Dropping dead
// contexts and sorting wait until GetAppliedContexts is called.
void UEnhancedInputLocalPlayerSubsystem::AddMappingContext(const UInputMappingContext* Context, int32 Priority,
                                                           const FModifyContextOptions& Options)
{
    if (Context == nullptr)
    {
        UE_LOG(LogInput, Warning, "%s cannot add a mapping context that does not exist", *GetName());
        return;
    }
    FAppliedInputContext* Applied = AppliedContexts.FindByPredicate(
        [Context](const FAppliedInputContext& Entry) { return Entry.Context.Get() == Context; });
    if (Applied == nullptr)
    {
        Applied = &AppliedContexts.AddDefaulted_GetRef();
        Applied->Context = Context;
    }
    Applied->Priority = Priority;
    // Cleared on a repeated add too, so the ignored keys reflect this call's options and the keys
    // held now.
    Applied->KeysIgnoredUntilRelease.Reset();
    const ULocalPlayer* Player = GetLocalPlayer();
    const APlayerController* Controller = Player != nullptr ? Player->PlayerController.Get() : nullptr;
    // If the player, the controller or its enhanced input is missing, the context is still applied
    // but ignores no keys.
    const auto* Input = Controller != nullptr ? Cast<UEnhancedPlayerInput>(Controller->PlayerInput.Get()) : nullptr;
    if (Options.bIgnoreAllPressedKeysUntilRelease && Input != nullptr)
    {
        for (const FEnhancedActionKeyMapping& Mapping : Context->GetMappings())
        {
            if (Input->IsKeyDown(Mapping.Key))
            {
                Applied->KeysIgnoredUntilRelease.AddUnique(Mapping.Key);
            }
        }
    }
}

void UEnhancedInputLocalPlayerSubsystem::RemoveMappingContext(const UInputMappingContext* Context,
                                                              const FModifyContextOptions&)
{
    AppliedContexts.RemoveAll([Context](const FAppliedInputContext& Entry) { return Entry.Context.Get() == Context; });
}

bool UEnhancedInputLocalPlayerSubsystem::HasMappingContext(const UInputMappingContext* Context,
                                                           int32* OutFoundPriority) const
{
    // Without the null test, asking for a null Context would match an entry whose context has
    // gone.
    const FAppliedInputContext* Applied = AppliedContexts.FindByPredicate(
        [Context](const FAppliedInputContext& Entry) { return Context != nullptr && Entry.Context.Get() == Context; });
    if (Applied != nullptr && OutFoundPriority != nullptr)
    {
        *OutFoundPriority = Applied->Priority;
    }
    return Applied != nullptr;
}

TArray<FAppliedInputContext>& UEnhancedInputLocalPlayerSubsystem::GetAppliedContexts()
{
    AppliedContexts.RemoveAll([](const FAppliedInputContext& Entry) { return Entry.Context.Get() == nullptr; });
    // Descending and stable: priorities 0, 5, 5 become 5, 5, 0, with the two fives in their former
    // order.
    AppliedContexts.StableSort([](const FAppliedInputContext& A, const FAppliedInputContext& B)
                               { return A.Priority > B.Priority; });
    // Returned by reference so that the evaluation can shorten each entry's
    // KeysIgnoredUntilRelease in place.
    return AppliedContexts;
}
