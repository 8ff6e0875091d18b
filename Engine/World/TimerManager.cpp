// World timers: slots named by handles, a heap of pending firings, owners' timer lists and the firing pass.
#include "World/TimerManager.h"

#include "Core/MathUtility.h"
#include "World/WorldLog.h"

#include <algorithm>

namespace
{
// Serials (which also order timers set in the same instant) are drawn from one process-wide sequence.
uint64 NextTimerSerial()
{
    static uint64 Serial = 0;
    return ++Serial;
}

// The heap's order: std::push_heap keeps the greatest on top, so "greater" puts the earliest firing there.
struct FLaterFiring
{
    template <typename FFiring>
    bool operator()(const FFiring& A, const FFiring& B) const
    {
        return A.ExpireTime != B.ExpireTime ? A.ExpireTime > B.ExpireTime : A.Serial > B.Serial;
    }
};

// Stale firings are swept out once they are this many and more than the live ones.
constexpr int32 MinStaleFiringsToSweep = 64;
}

void FTimerManager::SetTimer(FTimerHandle& InOutHandle, const FTimerDelegate& InDelegate, float InRate, bool bInLoop,
                             float InFirstDelay)
{
    ClearTimer(InOutHandle);
    if (!(InRate > 0.0f) || !FMath::IsFinite(InRate))
    {
        return;
    }
    if (!InDelegate.HasWeakOwner())
    {
        UE_LOG(LogWorld, Error,
               "A timer needs an owner object (CreateUObject, CreateWeakLambda or an owner with the callable); "
               "this one is not set");
        return;
    }
    uint32 Slot;
    if (!FreeSlots.empty())
    {
        Slot = FreeSlots.back();
        FreeSlots.pop_back();
    }
    else
    {
        Slot = static_cast<uint32>(Slots.size());
        Slots.emplace_back();
    }
    FTimerData& Timer = Slots[Slot];
    const double FirstDelay = InFirstDelay >= 0.0f && FMath::IsFinite(InFirstDelay) ? InFirstDelay : InRate;
    Timer.Delegate = InDelegate;
    Timer.ExpireTime = WorldTime + FirstDelay;
    Timer.Rate = InRate;
    Timer.bLoop = bInLoop;
    Timer.Serial = NextTimerSerial();
    std::vector<uint32>& OwnerSlots = SlotsByOwner[InDelegate.GetBoundObject()];
    Timer.OwnerListIndex = static_cast<int32>(OwnerSlots.size());
    OwnerSlots.push_back(Slot);
    ++NumActive;
    Schedule(Slot);
    InOutHandle.Serial = Timer.Serial;
    InOutHandle.Slot = Slot;
}

void FTimerManager::ClearTimer(FTimerHandle& InOutHandle)
{
    if (FindTimer(InOutHandle) != nullptr)
    {
        Release(InOutHandle.Slot, true);
    }
    InOutHandle.Invalidate();
}

void FTimerManager::ClearAllTimersForObject(const void* Object)
{
    if (Object == nullptr)
    {
        return;
    }
    const auto Owned = SlotsByOwner.find(Object);
    if (Owned == SlotsByOwner.end())
    {
        return;
    }
    // The list goes first, so that each release leaves it alone.
    std::vector<uint32> OwnerSlots = std::move(Owned->second);
    SlotsByOwner.erase(Owned);
    for (const uint32 Slot : OwnerSlots)
    {
        Slots[Slot].OwnerListIndex = INDEX_NONE;
        Release(Slot, true);
    }
}

double FTimerManager::GetTimerRemaining(const FTimerHandle& InHandle) const
{
    const FTimerData* Timer = FindTimer(InHandle);
    return Timer != nullptr ? FMath::Max(Timer->ExpireTime - WorldTime, 0.0) : -1.0;
}

void FTimerManager::Tick()
{
    const double Now = WorldTime;
    // The firings due now, taken off the heap in firing order before any callback runs.
    std::vector<FScheduledFiring> Due;
    while (!Firings.empty() && Firings.front().ExpireTime <= Now)
    {
        std::pop_heap(Firings.begin(), Firings.end(), FLaterFiring());
        const FScheduledFiring Firing = Firings.back();
        Firings.pop_back();
        if (Slots[Firing.Slot].Serial == Firing.Serial)
        {
            Due.push_back(Firing);
        }
        else
        {
            --NumStaleFirings;
        }
    }

    for (const FScheduledFiring& Firing : Due)
    {
        // An earlier callback may have cleared or replaced this timer, or every timer.
        if (Firing.Slot >= Slots.size() || Slots[Firing.Slot].Serial != Firing.Serial)
        {
            continue;
        }
        FTimerData& Timer = Slots[Firing.Slot];
        if (!Timer.Delegate.IsBound())
        {
            Release(Firing.Slot, false);
            continue;
        }
        const FTimerDelegate Delegate = Timer.Delegate;
        if (Timer.bLoop)
        {
            // The next firing keeps the timer's cadence; periods already missed are skipped, not fired late.
            const double Missed = FMath::FloorToFloat((Now - Timer.ExpireTime) / Timer.Rate);
            Timer.ExpireTime += Timer.Rate * (Missed + 1.0);
            if (Timer.ExpireTime <= Now)
            {
                Timer.ExpireTime += Timer.Rate;
            }
            Schedule(Firing.Slot);
        }
        else
        {
            Release(Firing.Slot, false);
        }
        Delegate.Execute();
    }
}

void FTimerManager::ClearAllTimers()
{
    Slots.clear();
    FreeSlots.clear();
    Firings.clear();
    SlotsByOwner.clear();
    NumActive = 0;
    NumStaleFirings = 0;
}

const FTimerManager::FTimerData* FTimerManager::FindTimer(const FTimerHandle& InHandle) const
{
    if (!InHandle.IsValid() || InHandle.Slot >= Slots.size() || Slots[InHandle.Slot].Serial != InHandle.Serial)
    {
        return nullptr;
    }
    return &Slots[InHandle.Slot];
}

void FTimerManager::Schedule(uint32 Slot)
{
    const FTimerData& Timer = Slots[Slot];
    Firings.push_back(FScheduledFiring{Timer.ExpireTime, Timer.Serial, Slot});
    std::push_heap(Firings.begin(), Firings.end(), FLaterFiring());
}

void FTimerManager::Release(uint32 Slot, bool bStillScheduled)
{
    FTimerData& Timer = Slots[Slot];
    if (Timer.OwnerListIndex != INDEX_NONE)
    {
        const auto Owned = SlotsByOwner.find(Timer.Delegate.GetBoundObject());
        std::vector<uint32>& OwnerSlots = Owned->second;
        const uint32 Moved = OwnerSlots.back();
        OwnerSlots[static_cast<size_t>(Timer.OwnerListIndex)] = Moved;
        Slots[Moved].OwnerListIndex = Timer.OwnerListIndex;
        OwnerSlots.pop_back();
        if (OwnerSlots.empty())
        {
            SlotsByOwner.erase(Owned);
        }
    }
    Timer = FTimerData();
    FreeSlots.push_back(Slot);
    --NumActive;
    if (bStillScheduled && ++NumStaleFirings >= MinStaleFiringsToSweep &&
        NumStaleFirings > static_cast<int32>(Firings.size()) / 2)
    {
        DropStaleFirings();
    }
}

void FTimerManager::DropStaleFirings()
{
    std::erase_if(Firings,
                  [this](const FScheduledFiring& Firing) { return Slots[Firing.Slot].Serial != Firing.Serial; });
    std::make_heap(Firings.begin(), Firings.end(), FLaterFiring());
    NumStaleFirings = 0;
}
