// Handles from objects.
#include "Object/ObjectPtr.h"

#include "Object/Object.h"

// Copies the object's slot and serial; null leaves the handle unset.
FObjectHandle::FObjectHandle(const UObject* Object)
{
    if (Object != nullptr)
    {
        Index = Object->GetUniqueID();
        SerialNumber = Object->GetSerialNumber();
    }
}
