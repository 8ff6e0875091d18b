// The core ticker: per-frame callbacks with optional delays, dropped when they return false.
#include "World/Ticker.h"

#include "Core/MathUtility.h"

// Runs per-frame callbacks held in a map by id. AddTicker stamps each with a due time on the
// ticker's own clock; Tick advances that clock, runs what is due and drops callbacks that return
// false or lose their binding.
FTSTicker& FTSTicker::GetCoreTicker()
{
    static FTSTicker CoreTicker;
    return CoreTicker;
}

FTSTicker::FDelegateHandle FTSTicker::AddTicker(const FTickerDelegate& InDelegate, float InDelay)
{
    FDelegateHandle Handle;
    if (!InDelegate.IsBound())
    {
        return Handle;
    }
    // Negative, NaN or infinite delays become 0, meaning every tick.
    const double Delay = InDelay > 0.0f && FMath::IsFinite(InDelay) ? InDelay : 0.0;
    Handle.Id = ++NextId;
    Tickers.Add(Handle.Id, FEntry{InDelegate, Delay, CurrentTime + Delay});
    return Handle;
}

void FTSTicker::RemoveTicker(FDelegateHandle Handle)
{
    GetCoreTicker().Remove(Handle);
}

void FTSTicker::Remove(FDelegateHandle Handle)
{
    if (Handle.IsValid())
    {
        Tickers.Remove(Handle.Id);
    }
}

void FTSTicker::Tick(float DeltaTime)
{
    CurrentTime += FMath::IsFinite(DeltaTime) && DeltaTime > 0.0f ? DeltaTime : 0.0f;
    // Only the callbacks present when the tick began run in it.
    TArray<uint64> Present;
    Tickers.GetKeys(Present);
    for (const uint64 Id : Present)
    {
        FEntry* Entry = Tickers.Find(Id);
        if (Entry == nullptr || Entry->FireTime > CurrentTime)
        {
            continue;
        }
        if (!Entry->Delegate.IsBound())
        {
            Tickers.Remove(Id);
            continue;
        }
        // Copied because the callback may remove its own entry or add others, leaving Entry
        // dangling.
        const FTickerDelegate Delegate = Entry->Delegate;
        // Counts from now: with delay 1, due at 5.0 but run at 5.3, it is next due at 6.3.
        Entry->FireTime = CurrentTime + Entry->Delay;
        if (!Delegate.Execute(DeltaTime))
        {
            Tickers.Remove(Id);
        }
    }
}
