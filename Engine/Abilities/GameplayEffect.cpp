// Effect contexts, spec magnitudes and modifier evaluation.
#include "Abilities/GameplayEffect.h"

#include "Core/Log.h"
#include "World/Actor.h"

// Turns an effect's modifiers into plain numbers for one spec, and stores who caused the effect.
// Values the caller supplies by tag must be in the spec before Evaluate runs, because Evaluate
// reads them back through GetSetByCallerMagnitude. A tag without a value falls back to a default
// and does not stop the evaluation.
DEFINE_LOG_CATEGORY_STATIC(LogGameplayEffects, Log, All);

void FGameplayEffectContext::AddInstigator(AActor* InInstigator, AActor* InEffectCauser)
{
    Instigator = InInstigator;
    EffectCauser = InEffectCauser;
}

void FGameplayEffectSpec::SetSetByCallerMagnitude(FGameplayTag DataTag, float Magnitude)
{
    if (DataTag.IsValid())
    {
        // Setting a tag again replaces its earlier magnitude.
        SetByCallerTagMagnitudes.Add(DataTag, Magnitude);
    }
}

float FGameplayEffectSpec::GetSetByCallerMagnitude(FGameplayTag DataTag, bool bWarnIfNotFound,
                                                   float DefaultIfNotFound) const
{
    if (const float* Magnitude = SetByCallerTagMagnitudes.Find(DataTag))
    {
        return *Magnitude;
    }
    if (bWarnIfNotFound)
    {
        UE_LOG(LogGameplayEffects, Warning, TEXT("No set-by-caller magnitude for %s on %s"),
               *DataTag.ToString(), Def != nullptr ? *Def->GetName() : "an effect without definition");
    }
    return DefaultIfNotFound;
}

float FGameplayEffectModifierMagnitude::Evaluate(const FGameplayEffectSpec& Spec) const
{
    switch (MagnitudeCalculationType)
    {
    case EGameplayEffectMagnitudeCalculation::SetByCaller:
        // Relies on the declared defaults: a tag that was not set logs a warning and counts as 0.
        return Spec.GetSetByCallerMagnitude(SetByCallerMagnitude.DataTag);
    case EGameplayEffectMagnitudeCalculation::ScalableFloat:
        break;
    }
    return ScalableFloatMagnitude.GetValueAtLevel(Spec.GetLevel());
}
