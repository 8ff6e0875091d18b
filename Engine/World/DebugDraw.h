// Debug lines: DrawDebugLine records each line in its world, where the renderer and tests read them.
#pragma once

#include "Core/Array.h"
#include "Core/Color.h"
#include "Core/CoreTypes.h"
#include "Core/Vector.h"

class UWorld;

struct FDebugLine
{
    FVector Start = FVector::ZeroVector;
    FVector End = FVector::ZeroVector;
    FColor Color;
    bool bPersistent = false;
    float LifeTime = 0.0f;
    uint8 DepthPriority = 0;
    float Thickness = 0.0f;
    // World time when it was drawn.
    double DrawTime = 0.0;
};

// The lines of one world. A persistent line stays until FlushPersistentDebugLines; another line lives for its
// LifeTime in world seconds, or for the one frame it was drawn in when LifeTime is 0 or less.
class FWorldDebugLines
{
public:
    void Add(const FDebugLine& Line) { Lines.Add(Line); }
    const TArray<FDebugLine>& GetLines() const { return Lines; }
    void FlushPersistent();
    // At the start of a world tick (after time advanced): drops the lines whose time is over.
    void RemoveExpired(double WorldTime);

private:
    TArray<FDebugLine> Lines;
};

// Nothing is drawn without a world or on a dedicated server.
void DrawDebugLine(const UWorld* InWorld, const FVector& LineStart, const FVector& LineEnd, const FColor& Color,
                   bool bPersistentLines = false, float LifeTime = -1.0f, uint8 DepthPriority = 0,
                   float Thickness = 0.0f);
void FlushPersistentDebugLines(const UWorld* InWorld);
