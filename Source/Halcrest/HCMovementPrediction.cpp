// The game's saved move and prediction data: the sprint and slide wishes recorded, replayed and packed, and the
// slide state a replay starts from.
#include "HCMovementPrediction.h"

#include "HCMovementComponent.h"
#include "Movement/Character.h"

namespace
{
UHCMovementComponent* HCMovementOf(ACharacter* Character)
{
    // Null both for a missing character and for one with another movement class; the callers then
    // do just the base class's part.
    return Character != nullptr ? Cast<UHCMovementComponent>(Character->GetCharacterMovement()) : nullptr;
}
}

void FHCSavedMove::Clear()
{
    Super::Clear();
    // Reset with the base fields so that a reused move cannot carry wishes or slide state from an
    // earlier one.
    bSavedWantsToSprint = false;
    bSavedWantsToSlide = false;
    bStartSliding = false;
    StartSinceSlideSeconds = 0.0f;
}

void FHCSavedMove::SetMoveFor(ACharacter* Character, float InDeltaTime, const FVector& NewAccel)
{
    Super::SetMoveFor(Character, InDeltaTime, NewAccel);
    if (const UHCMovementComponent* Movement = HCMovementOf(Character))
    {
        bSavedWantsToSprint = Movement->bWantsToSprint;
        bSavedWantsToSlide = Movement->bWantsToSlide;
        // Recorded alongside the wishes because UpdateSlide depends on both: the same held key may
        // start, continue or end a slide depending on this state and timer.
        bStartSliding = Movement->bSliding;
        StartSinceSlideSeconds = Movement->SinceSlideSeconds;
    }
}

void FHCSavedMove::PrepMoveFor(ACharacter* Character)
{
    Super::PrepMoveFor(Character);
    if (UHCMovementComponent* Movement = HCMovementOf(Character))
    {
        // Only the wishes are set for a replayed move. The slide state is left alone, so it can
        // develop from one replayed move to the next.
        Movement->bWantsToSprint = bSavedWantsToSprint;
        Movement->bWantsToSlide = bSavedWantsToSlide;
    }
}

void FHCSavedMove::RestoreStartStateFor(ACharacter* Character)
{
    Super::RestoreStartStateFor(Character);
    if (UHCMovementComponent* Movement = HCMovementOf(Character))
    {
        // Puts back both values UpdateSlide works from; without the timer, a replay could allow or
        // refuse a slide differently from the first run.
        Movement->bSliding = bStartSliding;
        Movement->SinceSlideSeconds = StartSinceSlideSeconds;
    }
}

bool FHCSavedMove::CanCombineWith(const FSavedMovePtr& NewMove, ACharacter* Character, float MaxDelta) const
{
    const FHCSavedMove* Other = dynamic_cast<const FHCSavedMove*>(NewMove.get());
    // A combined move has a single set of flags, so moves with different wishes must stay apart or
    // a press or release would be lost.
    if (Other == nullptr || Other->bSavedWantsToSprint != bSavedWantsToSprint ||
        Other->bSavedWantsToSlide != bSavedWantsToSlide)
    {
        return false;
    }
    return Super::CanCombineWith(NewMove, Character, MaxDelta);
}

uint8 FHCSavedMove::GetCompressedFlags() const
{
    // Starts from the engine's bits and adds to them. The saved wishes are packed, not the
    // component's present ones, which may have changed since the move was recorded.
    uint8 Flags = Super::GetCompressedFlags();
    if (bSavedWantsToSprint)
    {
        Flags |= FLAG_Custom_0;
    }
    if (bSavedWantsToSlide)
    {
        Flags |= FLAG_Custom_1;
    }
    return Flags;
}

FSavedMovePtr FHCPredictionData::AllocateNewMove()
{
    return MakeShared<FHCSavedMove>();
}
