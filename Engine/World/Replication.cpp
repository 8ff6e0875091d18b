// Applying received property values: the class check before the typed write and notify.
#include "World/Replication.h"

#include "World/WorldLog.h"

// Both ways a received value enters a property, typed or still on the wire, check the object's
// class first, because the template functions they then call cast the object without a test of
// their own.
bool FLifetimeProperty::ApplyReceivedValue(UObject& Object, const void* NewValue) const
{
    if (OwnerClass == nullptr || Receive == nullptr || NewValue == nullptr || !Object.IsA(OwnerClass()))
    {
        UE_LOG(LogNet, Warning, "The replicated property %s does not belong to %s; the value is dropped",
               *PropertyName.ToString(), *Object.GetPathName());
        return false;
    }
    // The class check does not cover NewValue: it must point at the property's own type, since
    // Receive casts it to that.
    Receive(Object, NewValue, RepNotifyCondition);
    return true;
}

bool FLifetimeProperty::ApplyWireValue(UObject& Object, FBitReader& Reader) const
{
    if (OwnerClass == nullptr || ReadAndReceive == nullptr || !Object.IsA(OwnerClass()))
    {
        UE_LOG(LogNet, Warning, "The replicated property %s does not belong to %s; the value is dropped",
               *PropertyName.ToString(), *Object.GetPathName());
        return false;
    }
    return ReadAndReceive(Object, Reader, RepNotifyCondition);
}
