// Mapping contexts: adding and removing key mappings.
#include "Input/InputMappingContext.h"

#include "Input/InputLog.h"

// Edits the context's list of mappings. MapKey appends without looking for an existing entry, so
// mapping the same pair twice gives two, and UnmapKey then removes both.
FEnhancedActionKeyMapping& UInputMappingContext::MapKey(const UInputAction* Action, FKey ToKey)
{
    if (Action == nullptr || !ToKey.IsValid())
    {
        UE_LOG(LogInput, Warning, "%s cannot map the key \"%s\" to %s: %s", *GetName(), *ToKey.ToString(),
               Action != nullptr ? *Action->GetName() : "no action",
               Action == nullptr ? "there is no action" : "no key has that name");
        // Cleared at each refusal, so modifiers or triggers a caller added to an earlier refused
        // mapping do not show up in this one.
        RefusedMapping = FEnhancedActionKeyMapping();
        return RefusedMapping;
    }
    FEnhancedActionKeyMapping& Mapping = Mappings.AddDefaulted_GetRef();
    Mapping.Action = Action;
    Mapping.Key = ToKey;
    return Mapping;
}

void UInputMappingContext::UnmapKey(const UInputAction* Action, FKey Key)
{
    Mappings.RemoveAll([Action, &Key](const FEnhancedActionKeyMapping& Mapping)
                       { return Mapping.Action.Get() == Action && Mapping.Key == Key; });
}
