// FHCShotResult: one shot as the server resolved it.
#pragma once

#include "Core/Name.h"
#include "Core/Vector.h"
#include "Object/ObjectMacros.h"
#include "Object/ObjectPtr.h"
#include "World/Actor.h"

USTRUCT(BlueprintType)
struct FHCShotResult
{
    GENERATED_BODY()

    // What the trace or projectile hit; null on a miss or when the hit belongs to no actor.
    UPROPERTY(BlueprintReadOnly, Category = "Shot")
    TObjectPtr<AActor> HitActor;

    // The bone the trace reported, or "head" for a headshot; none on a miss.
    UPROPERTY(BlueprintReadOnly, Category = "Shot")
    FName BoneName;

    // Where the shot started, after the server's origin check.
    UPROPERTY(BlueprintReadOnly, Category = "Shot")
    FVector Origin = FVector::ZeroVector;

    // The impact point; on a miss the end of the trace, or where a projectile stopped.
    UPROPERTY(BlueprintReadOnly, Category = "Shot")
    FVector Point = FVector::ZeroVector;

    UPROPERTY(BlueprintReadOnly, Category = "Shot")
    float DistanceCm = 0.f;

    // Falloff and head multiplier applied for a trace, flat for a projectile, 0 on a miss.
    UPROPERTY(BlueprintReadOnly, Category = "Shot")
    float Damage = 0.f;

    // The server's game time of the shot (of its end, for a projectile).
    UPROPERTY(BlueprintReadOnly, Category = "Shot")
    float ServerTime = 0.f;

    // The shot hit something, whether or not it has vitals.
    UPROPERTY(BlueprintReadOnly, Category = "Shot")
    bool bHit = false;
};
