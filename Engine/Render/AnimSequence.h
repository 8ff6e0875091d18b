// UAnimSequence: an animation clip asset: its name, its length and the pose it gives a skeleton at a time.
#pragma once

#include "Object/Object.h"
#include "Render/AnimClipData.h"

class UAnimSequence : public UObject
{
    GENERATED_BODY(UAnimSequence, UObject)

public:
    void SetClip(FAnimClipData InClip) { Clip = std::move(InClip); }
    const FAnimClipData& GetClip() const { return Clip; }
    // Seconds.
    float GetPlayLength() const { return Clip.Length; }

private:
    FAnimClipData Clip;
};
