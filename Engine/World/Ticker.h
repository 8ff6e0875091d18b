// FTSTicker: the process-wide core ticker, callbacks that the frame loop runs once per frame on real frame time.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Delegate.h"
#include "Core/Map.h"

#include <concepts>
#include <utility>

// Returns whether to keep ticking.
DECLARE_DELEGATE_RetVal_OneParam(bool, FTickerDelegate, float, DeltaTime);

// The frame loop calls Tick once per engine frame; world ticks (a scenario's own steps included) never do.
// A callback added with a delay runs once that many seconds of ticker time have passed and then again every
// delay seconds (every tick for a delay of 0). It is dropped when it returns false, when it is removed, or when
// the object it is bound to is gone. A callback added during a tick first runs in the next tick.
class FTSTicker
{
public:
    class FDelegateHandle
    {
    public:
        bool IsValid() const { return Id != 0; }
        void Reset() { Id = 0; }
        friend bool operator==(const FDelegateHandle& A, const FDelegateHandle& B) { return A.Id == B.Id; }

    private:
        friend class FTSTicker;
        uint64 Id = 0;
    };

    static FTSTicker& GetCoreTicker();

    FDelegateHandle AddTicker(const FTickerDelegate& InDelegate, float InDelay = 0.0f);
    // A named callable that captures no object (the name is for readers; it is not kept).
    template <std::invocable<float> Functor>
    FDelegateHandle AddTicker(const TCHAR* InName, float InDelay, Functor&& Function)
    {
        (void)InName;
        return AddTicker(FTickerDelegate::CreateLambda(std::forward<Functor>(Function)), InDelay);
    }
    // A named callable owned by InOwner (what it captures lives with it): dropped, never run, once InOwner is gone.
    template <typename UserClass, std::invocable<float> Functor>
    FDelegateHandle AddTicker(const TCHAR* InName, float InDelay, UserClass* InOwner, Functor&& Function)
    {
        (void)InName;
        return AddTicker(FTickerDelegate::CreateWeakLambda(InOwner, std::forward<Functor>(Function)), InDelay);
    }
    // Removes a callback from the core ticker; a handle that names none is ignored.
    static void RemoveTicker(FDelegateHandle Handle);
    // Removes a callback from this ticker.
    void Remove(FDelegateHandle Handle);

    void Tick(float DeltaTime);

    int32 GetNumTickers() const { return Tickers.Num(); }

private:
    struct FEntry
    {
        FTickerDelegate Delegate;
        double Delay = 0.0;
        double FireTime = 0.0;
    };

    TMap<uint64, FEntry> Tickers;
    double CurrentTime = 0.0;
    uint64 NextId = 0;
};
