// FHitResult: where and how a trace or sweep met a body, and which actor and component it met.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Name.h"
#include "Core/Vector.h"
#include "Object/ObjectPtr.h"

class AActor;
class UPrimitiveComponent;

struct FHitResult
{
    // True when the hit stops the query (a blocking response); false for an overlap met on the way.
    bool bBlockingHit = false;
    // True when the query began inside the body: Time and Distance are 0, Normal points the way out and
    // PenetrationDepth is how far along it the query shape has to move to be clear.
    bool bStartPenetrating = false;
    // How far along the query the hit lies, from 0 at TraceStart to 1 at TraceEnd (1 with no hit).
    double Time = 1.0;
    // How far the query's centre travelled to the hit, in centimetres.
    double Distance = 0.0;
    // Where the query's centre was at the hit (for a line trace, the impact point itself).
    FVector Location = FVector::ZeroVector;
    // The point of contact: on the hit body's surface, or for a start inside it, the query shape's deepest point.
    FVector ImpactPoint = FVector::ZeroVector;
    // The contact normal, pointing from the hit body toward the query. Primitive shapes share one normal at
    // contact, so Normal and ImpactNormal are the same.
    FVector Normal = FVector::ZeroVector;
    FVector ImpactNormal = FVector::ZeroVector;
    FVector TraceStart = FVector::ZeroVector;
    FVector TraceEnd = FVector::ZeroVector;
    double PenetrationDepth = 0.0;
    // A shape-specific index; primitive shapes leave it INDEX_NONE.
    int32 Item = INDEX_NONE;
    // The bone that was hit; primitive shapes have none.
    FName BoneName;
    // The actor that owns the hit component.
    TWeakObjectPtr<AActor> HitObjectHandle;
    TWeakObjectPtr<UPrimitiveComponent> Component;

    FHitResult() = default;
    FHitResult(const FVector& Start, const FVector& End) : TraceStart(Start), TraceEnd(End) {}

    AActor* GetActor() const { return HitObjectHandle.Get(); }
    UPrimitiveComponent* GetComponent() const { return Component.Get(); }

    // A blocking hit that did not begin inside the body.
    bool IsValidBlockingHit() const { return bBlockingHit && !bStartPenetrating; }

    // Back to no hit, keeping the trace's ends unless told otherwise.
    void Reset(double InTime = 1.0, bool bPreserveTraceData = true)
    {
        const FVector Start = TraceStart;
        const FVector End = TraceEnd;
        *this = FHitResult();
        Time = InTime;
        if (bPreserveTraceData)
        {
            TraceStart = Start;
            TraceEnd = End;
        }
    }
};
