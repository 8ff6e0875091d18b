// Lag compensation: a trace against the other player characters moved back to where they stood.
#include "HCWeaponComponent.h"

#include "Collision/CollisionQueryParams.h"
#include "Collision/HitResult.h"
#include "HCPlayerCharacter.h"
#include "HCRewindComponent.h"
#include "Physics/PrimitiveComponent.h"
#include "World/ActorIterator.h"
#include "World/World.h"

namespace
{
// Remembers where a moved body belongs, so that RewindTrace can put it back. The trace moves the
// other characters' root components to their past places, runs one line trace, judges the headshot
// and restores them all before returning. An early return between the move and the restore would
// leave characters displaced.
struct FRewoundBody
{
    UPrimitiveComponent* Body = nullptr;
    FVector PresentLocation = FVector::ZeroVector;
};
}

bool UHCWeaponComponent::RewindTrace(FHitResult& OutHit, const FVector& Start, const FVector& End, float RewindTime)
{
    UWorld* World = GetWorld();
    if (World == nullptr)
    {
        return false;
    }
    const AActor* Shooter = GetOwner();

    TArray<FRewoundBody> Rewound;
    for (TActorIterator<AHCPlayerCharacter> It(World); It; ++It)
    {
        AHCPlayerCharacter* Character = *It;
        if (Character == Shooter)
        {
            continue;
        }
        const UHCRewindComponent* Rewind = Character->FindComponentByClass<UHCRewindComponent>();
        FVector PastLocation;
        // A character without a known past position stays in the present and can still be hit
        // there.
        if (Rewind == nullptr || !Rewind->GetPositionAt(RewindTime, PastLocation))
        {
            continue;
        }
        UPrimitiveComponent* Body = Cast<UPrimitiveComponent>(Character->GetRootComponent());
        if (Body == nullptr)
        {
            continue;
        }
        // Recorded before the move, which would otherwise lose the present location.
        Rewound.Add({Body, Body->GetComponentLocation()});
        // Not swept, so nothing between the two places can stop the body short.
        Body->SetWorldLocation(PastLocation, false, nullptr, ETeleportType::TeleportPhysics);
    }

    const FCollisionQueryParams Params(FName("HCWeaponRewindTrace"), true, Shooter);
    const bool bBlocked = World->LineTraceSingleByChannel(OutHit, Start, End, ECC_Visibility, Params);
    // While the targets still stand where they were.
    bRewindHeadshot = bBlocked && IsHeadshot(OutHit);

    // OutHit keeps the past impact point, so the caller measures distance and falloff to where the
    // target stood.
    for (const FRewoundBody& Entry : Rewound)
    {
        Entry.Body->SetWorldLocation(Entry.PresentLocation, false, nullptr, ETeleportType::TeleportPhysics);
    }
    return bBlocked;
}
