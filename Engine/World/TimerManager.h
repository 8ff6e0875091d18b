// World timers: one-shot and looping callbacks on world time, named by handles.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Delegate.h"
#include "Core/Map.h"

#include <concepts>
#include <type_traits>
#include <utility>

DECLARE_DELEGATE(FTimerDelegate);

// A callable a timer can run that is not already a timer delegate.
template <typename Functor>
concept CTimerCallback = std::invocable<Functor&> && !std::is_same_v<std::decay_t<Functor>, FTimerDelegate>;

// Names one timer. Handle values are unique in the process, so a handle kept from an earlier world names nothing
// in a later one.
struct FTimerHandle
{
    bool IsValid() const { return Handle != 0; }
    void Invalidate() { Handle = 0; }
    friend bool operator==(const FTimerHandle& A, const FTimerHandle& B) { return A.Handle == B.Handle; }

private:
    friend class FTimerManager;
    uint64 Handle = 0;
};

// Timers run on the world's clock (read through WorldTime), from the world's tick between the PostPhysics and
// PostUpdateWork groups. A timer fires at most once per world tick, in the first tick in which the world time
// has reached its time; due timers fire in the order of their times, then in the order they were set. A rate
// (or one-shot delay) that is not above 0 clears the handle and schedules nothing. Setting a timer on a handle
// that is active replaces that timer. A timer set inside a callback counts from the current world time. A
// timer whose delegate's object is gone is dropped without firing.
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
    // A lambda or other callable; it is not bound to any object, so it fires for as long as the world lives.
    template <CTimerCallback Functor>
    void SetTimer(FTimerHandle& InOutHandle, Functor&& Callback, float InRate, bool bInLoop, float InFirstDelay = -1.0f)
    {
        SetTimer(InOutHandle, FTimerDelegate::CreateLambda(std::forward<Functor>(Callback)), InRate, bInLoop,
                 InFirstDelay);
    }

    // Cancels the timer (if it still exists here) and invalidates the handle.
    void ClearTimer(FTimerHandle& InOutHandle);
    // Cancels every timer whose delegate is bound to Object.
    void ClearAllTimersForObject(const void* Object);

    bool IsTimerActive(const FTimerHandle& InHandle) const;
    // Seconds until the timer fires, or -1 for a handle that names no timer here.
    double GetTimerRemaining(const FTimerHandle& InHandle) const;
    int32 GetNumTimers() const { return Timers.Num(); }

    // Fires the timers that are due at the current world time; called by the world's tick.
    void Tick();
    // Cancels every timer (the world is going away).
    void ClearAllTimers() { Timers.Empty(); }

private:
    struct FTimerData
    {
        FTimerDelegate Delegate;
        double ExpireTime = 0.0;
        double Rate = 0.0;
        bool bLoop = false;
        uint64 SetOrder = 0;
    };

    const double& WorldTime;
    TMap<uint64, FTimerData> Timers;
};
