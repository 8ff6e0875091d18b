// FOverlapResult: one component that an overlap query met, its actor, and whether it blocks the query.
#pragma once

#include "Core/CoreTypes.h"
#include "Object/ObjectPtr.h"

class AActor;
class UPrimitiveComponent;

struct FOverlapResult
{
    // The actor that owns the overlapped component.
    TWeakObjectPtr<AActor> OverlapObjectHandle;
    TWeakObjectPtr<UPrimitiveComponent> Component;
    // A shape-specific index; primitive shapes leave it INDEX_NONE.
    int32 ItemIndex = INDEX_NONE;
    // True when the component blocks the query; false when it only overlaps it.
    bool bBlockingHit = false;

    AActor* GetActor() const { return OverlapObjectHandle.Get(); }
    UPrimitiveComponent* GetComponent() const { return Component.Get(); }
};
