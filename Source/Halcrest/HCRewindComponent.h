// UHCRewindComponent: the server's short memory of where its owner stood, for lag compensation.
#pragma once

#include "Core/Vector.h"
#include "HalcrestCore/PositionHistory.h"
#include "World/ActorComponent.h"

// Records the owner's root location once per frame after every actor has moved, on the machine with authority
// only, keeping the last 0.6 s; an owner without collision has no history.
UCLASS()
class UHCRewindComponent : public UActorComponent
{
    GENERATED_BODY(UHCRewindComponent, UActorComponent)

public:
    UHCRewindComponent();

    void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

    // Where the owner stood at Time (world game time); false, with OutPosition untouched, outside the history.
    bool GetPositionAt(float Time, FVector& OutPosition) const;

private:
    HalcrestCore::PositionHistory History{0.6f};
};
