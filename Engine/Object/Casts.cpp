// The message of a failed checked cast.
#include "Object/Casts.h"

#include "Core/Assert.h"

// Builds the message CastChecked stops the process with; the nullptr form also covers an interface
// pointer whose object turns out not to be a UObject.
void CastDetail::CastFailed(const UObject* Object, const char* TargetName)
{
    const FString Message = Object != nullptr
                                ? FString::Printf("Cast of %s %s to %s failed", *Object->GetClass()->GetCppName(),
                                                  *Object->GetPathName(), TargetName)
                                : FString::Printf("Cast of nullptr to %s failed", TargetName);
    FDebug::Fatal(*Message);
}
