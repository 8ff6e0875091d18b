// The rewind component: one recorded position per server frame, answered by interpolation.
#include "HCRewindComponent.h"

#include "World/Actor.h"
#include "World/World.h"

UHCRewindComponent::UHCRewindComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    // After every actor has moved in the frame.
    PrimaryComponentTick.TickGroup = TG_PostUpdateWork;
}

void UHCRewindComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                       FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);

    const AActor* Owner = GetOwner();
    const UWorld* World = GetWorld();
    if (Owner == nullptr || World == nullptr || !Owner->HasAuthority())
    {
        return;
    }
    // An owner out of collision (a dead one) cannot be hit. Forgetting where it stood keeps a rewound shot from
    // finding it there once it is back in play elsewhere.
    if (!Owner->GetActorEnableCollision())
    {
        History.samples.clear();
        return;
    }
    const USceneComponent* Root = Owner->GetRootComponent();
    const FVector Position = Root != nullptr ? Root->GetComponentLocation() : FVector::ZeroVector;
    History.Record(static_cast<float>(World->GetTimeSeconds()),
                   {static_cast<float>(Position.X), static_cast<float>(Position.Y), static_cast<float>(Position.Z)});
}

bool UHCRewindComponent::GetPositionAt(float Time, FVector& OutPosition) const
{
    const HalcrestCore::SampledPosition Sample = History.SampleAt(Time);
    if (!Sample.valid)
    {
        return false;
    }
    OutPosition = FVector(Sample.x, Sample.y, Sample.z);
    return true;
}
