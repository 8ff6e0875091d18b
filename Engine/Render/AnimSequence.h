// UAnimSequence: an animation clip asset: its name, its length and the pose it gives a skeleton at a time.
#pragma once

#include "Object/Object.h"
#include "Render/AnimClipData.h"

class UAnimSequence : public UObject
{
    GENERATED_BODY(UAnimSequence, UObject)

public:
    void SetClip(FAnimClipData InClip)
    {
        Clip = std::move(InClip);
        ++ClipRevision;
    }
    const FAnimClipData& GetClip() const { return Clip; }
    // Counts the calls of SetClip, so that what was worked out from an older clip can tell.
    uint32 GetClipRevision() const { return ClipRevision; }
    // Seconds.
    float GetPlayLength() const { return Clip.Length; }

private:
    FAnimClipData Clip;
    uint32 ClipRevision = 0;
};
