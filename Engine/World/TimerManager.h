// World timers: one-shot and looping callbacks on world time, named by handles.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Delegate.h"

#include <concepts>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

DECLARE_DELEGATE(FTimerDelegate);

// A callable a timer can run that is not already a timer delegate.
template <typename Functor>
concept CTimerCallback = std::invocable<Functor&> && !std::is_same_v<std::decay_t<Functor>, FTimerDelegate>;

// Names one timer: its slot in the manager and its serial. Serials are unique in the process, so a handle kept
// from an earlier world names nothing in a later one.
struct FTimerHandle
{
    bool IsValid() const { return Serial != 0; }
    void Invalidate() { *this = FTimerHandle(); }
    friend bool operator==(const FTimerHandle& A, const FTimerHandle& B)
    {
        return A.Serial == B.Serial && A.Slot == B.Slot;
    }

private:
    friend class FTimerManager;
    uint64 Serial = 0;
    uint32 Slot = 0;
};

// Timers run on the world's clock (read through WorldTime), from the world's tick between the PostPhysics and
// PostUpdateWork groups. A timer fires at most once per world tick, in the first tick in which the world time
// has reached its time; due timers fire in the order of their times, then in the order they were set. A rate
// (or one-shot delay) that is not above 0 clears the handle and schedules nothing. Setting a timer on a handle
// that is active replaces that timer. A timer set inside a callback counts from the current world time.
// Every timer has an owner object, held weakly (CreateUObject, CreateWeakLambda, or the owner given with a
// callable): a timer whose owner is gone never fires. A delegate without an owner is refused.
// Setting, clearing and firing cost O(log n) in the number of timers; clearing an object's timers costs what it
// has.
class FTimerManager
{
public:
    explicit FTimerManager(const double& InWorldTime) : WorldTime(InWorldTime) {}
    FTimerManager(const FTimerManager&) = delete;
    FTimerManager& operator=(const FTimerManager&) = delete;

    // Fires after InRate seconds; a looping timer then every InRate seconds. A looping timer's first firing
    // comes after InFirstDelay seconds instead when that is 0 or more.
    void SetTimer(FTimerHandle& InOutHandle, const FTimerDelegate& InDelegate, float InRate, bool bInLoop,
                  float InFirstDelay = -1.0f);
    template <typename UserClass>
    void SetTimer(FTimerHandle& InOutHandle, UserClass* InObject, void (UserClass::*InMethod)(), float InRate,
                  bool bInLoop = false, float InFirstDelay = -1.0f)
    {
        SetTimer(InOutHandle, FTimerDelegate::CreateUObject(InObject, InMethod), InRate, bInLoop, InFirstDelay);
    }
    // A lambda or other callable owned by InOwner: it never runs once InOwner is gone.
    template <typename UserClass, CTimerCallback Functor>
    void SetTimer(FTimerHandle& InOutHandle, UserClass* InOwner, Functor&& Callback, float InRate, bool bInLoop,
                  float InFirstDelay = -1.0f)
    {
        SetTimer(InOutHandle, FTimerDelegate::CreateWeakLambda(InOwner, std::forward<Functor>(Callback)), InRate,
                 bInLoop, InFirstDelay);
    }

    // Cancels the timer (if it still exists here) and invalidates the handle.
    void ClearTimer(FTimerHandle& InOutHandle);
    // Cancels every timer whose owner is Object.
    void ClearAllTimersForObject(const void* Object);

    bool IsTimerActive(const FTimerHandle& InHandle) const { return FindTimer(InHandle) != nullptr; }
    // Seconds until the timer fires, or -1 for a handle that names no timer here.
    double GetTimerRemaining(const FTimerHandle& InHandle) const;
    int32 GetNumTimers() const { return NumActive; }

    // Fires the timers that are due at the current world time; called by the world's tick.
    void Tick();
    // Cancels every timer (the world is going away).
    void ClearAllTimers();

private:
    struct FTimerData
    {
        FTimerDelegate Delegate;
        double ExpireTime = 0.0;
        double Rate = 0.0;
        // 0 for a free slot.
        uint64 Serial = 0;
        // Where the slot sits in its owner's list.
        int32 OwnerListIndex = INDEX_NONE;
        bool bLoop = false;
    };
    // One pending firing; it is stale once its slot's serial differs (the timer was cleared or replaced).
    struct FScheduledFiring
    {
        double ExpireTime = 0.0;
        uint64 Serial = 0;
        uint32 Slot = 0;
    };

    const FTimerData* FindTimer(const FTimerHandle& InHandle) const;
    void Schedule(uint32 Slot);
    // Frees the slot; bStillScheduled when its pending firing is left in the schedule, to be skipped.
    void Release(uint32 Slot, bool bStillScheduled);
    void DropStaleFirings();

    const double& WorldTime;
    std::vector<FTimerData> Slots;
    std::vector<uint32> FreeSlots;
    // A binary min-heap on (time, serial): the next firing on top.
    std::vector<FScheduledFiring> Firings;
    std::unordered_map<const void*, std::vector<uint32>> SlotsByOwner;
    int32 NumActive = 0;
    int32 NumStaleFirings = 0;
};
