// World timers: scheduling, replacement, clearing and the per-tick firing pass.
#include "World/TimerManager.h"

#include "Core/MathUtility.h"

#include <algorithm>
#include <vector>

namespace
{
// Handles and set orders are drawn from one process-wide sequence.
uint64 NextTimerSerial()
{
    static uint64 Serial = 0;
    return ++Serial;
}
}

void FTimerManager::SetTimer(FTimerHandle& InOutHandle, const FTimerDelegate& InDelegate, float InRate, bool bInLoop,
                             float InFirstDelay)
{
    ClearTimer(InOutHandle);
    if (!(InRate > 0.0f) || !FMath::IsFinite(InRate))
    {
        return;
    }
    const double FirstDelay = InFirstDelay >= 0.0f && FMath::IsFinite(InFirstDelay) ? InFirstDelay : InRate;
    FTimerData Timer;
    Timer.Delegate = InDelegate;
    Timer.ExpireTime = WorldTime + FirstDelay;
    Timer.Rate = InRate;
    Timer.bLoop = bInLoop;
    Timer.SetOrder = NextTimerSerial();
    InOutHandle.Handle = Timer.SetOrder;
    Timers.Add(InOutHandle.Handle, std::move(Timer));
}

void FTimerManager::ClearTimer(FTimerHandle& InOutHandle)
{
    if (InOutHandle.IsValid())
    {
        Timers.Remove(InOutHandle.Handle);
        InOutHandle.Invalidate();
    }
}

void FTimerManager::ClearAllTimersForObject(const void* Object)
{
    if (Object == nullptr)
    {
        return;
    }
    TArray<uint64> Bound;
    for (const auto& [Handle, Timer] : Timers)
    {
        if (Timer.Delegate.GetBoundObject() == Object)
        {
            Bound.Add(Handle);
        }
    }
    for (const uint64 Handle : Bound)
    {
        Timers.Remove(Handle);
    }
}

bool FTimerManager::IsTimerActive(const FTimerHandle& InHandle) const
{
    return InHandle.IsValid() && Timers.Contains(InHandle.Handle);
}

double FTimerManager::GetTimerRemaining(const FTimerHandle& InHandle) const
{
    const FTimerData* Timer = InHandle.IsValid() ? Timers.Find(InHandle.Handle) : nullptr;
    return Timer != nullptr ? FMath::Max(Timer->ExpireTime - WorldTime, 0.0) : -1.0;
}

void FTimerManager::Tick()
{
    const double Now = WorldTime;
    struct FDue
    {
        uint64 Handle;
        double ExpireTime;
        uint64 SetOrder;
    };
    std::vector<FDue> Due;
    for (const auto& [Handle, Timer] : Timers)
    {
        if (Timer.ExpireTime <= Now)
        {
            Due.push_back(FDue{Handle, Timer.ExpireTime, Timer.SetOrder});
        }
    }
    std::sort(Due.begin(), Due.end(), [](const FDue& A, const FDue& B) {
        return A.ExpireTime != B.ExpireTime ? A.ExpireTime < B.ExpireTime : A.SetOrder < B.SetOrder;
    });

    for (const FDue& Entry : Due)
    {
        // An earlier callback may have cleared or replaced this timer.
        FTimerData* Timer = Timers.Find(Entry.Handle);
        if (Timer == nullptr)
        {
            continue;
        }
        if (!Timer->Delegate.IsBound())
        {
            Timers.Remove(Entry.Handle);
            continue;
        }
        const FTimerDelegate Delegate = Timer->Delegate;
        if (Timer->bLoop)
        {
            // The next firing keeps the timer's cadence; periods already missed are skipped, not fired late.
            const double Missed = FMath::FloorToFloat((Now - Timer->ExpireTime) / Timer->Rate);
            Timer->ExpireTime += Timer->Rate * (Missed + 1.0);
        }
        else
        {
            Timers.Remove(Entry.Handle);
        }
        Delegate.Execute();
    }
}
