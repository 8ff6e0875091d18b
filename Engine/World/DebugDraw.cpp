// Recording and expiry of debug lines per world.
#include "World/DebugDraw.h"

#include "World/World.h"

// A world's list is filled by DrawDebugLine, which stamps each line with that world's clock, and
// is emptied along two separate routes. FlushPersistent takes out only persistent lines and
// RemoveExpired only the others, so neither can drop a line the other is responsible for.
void FWorldDebugLines::FlushPersistent()
{
    Lines.RemoveAll([](const FDebugLine& Line) { return Line.bPersistent; });
}

void FWorldDebugLines::RemoveExpired(double WorldTime)
{
    // The end bound is inclusive: a line drawn at 10.0 with LifeTime 2.0 stays at WorldTime 11.9
    // and goes at 12.0. Persistent lines leave early, whatever their LifeTime says.
    Lines.RemoveAll([WorldTime](const FDebugLine& Line) {
        if (Line.bPersistent)
        {
            return false;
        }
        // A one-frame line was drawn before this tick began, so its frame is over.
        return !(Line.LifeTime > 0.0f) || Line.DrawTime + Line.LifeTime <= WorldTime;
    });
}

void DrawDebugLine(const UWorld* InWorld, const FVector& LineStart, const FVector& LineEnd, const FColor& Color,
                   bool bPersistentLines, float LifeTime, uint8 DepthPriority, float Thickness)
{
    if (InWorld == nullptr || InWorld->GetNetMode() == NM_DedicatedServer)
    {
        return;
    }
    FDebugLine Line;
    Line.Start = LineStart;
    Line.End = LineEnd;
    Line.Color = Color;
    Line.bPersistent = bPersistentLines;
    Line.LifeTime = LifeTime;
    Line.DepthPriority = DepthPriority;
    Line.Thickness = Thickness;
    Line.DrawTime = InWorld->GetTimeSeconds();
    InWorld->GetDebugLines().Add(Line);
}

void FlushPersistentDebugLines(const UWorld* InWorld)
{
    if (InWorld != nullptr)
    {
        InWorld->GetDebugLines().FlushPersistent();
    }
}
