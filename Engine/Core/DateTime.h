// FDateTime: a calendar date and time of day in 100-nanosecond ticks since 0001-01-01 00:00:00.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/String.h"

#include <compare>

class FDateTime
{
public:
    static constexpr int64 TicksPerMillisecond = 10000;
    static constexpr int64 TicksPerSecond = 1000 * TicksPerMillisecond;
    static constexpr int64 TicksPerDay = 86400 * TicksPerSecond;

    FDateTime() = default;
    explicit FDateTime(int64 InTicks) : Ticks(InTicks) {}
    // Stops with a message when the parts do not name a real moment (years 1 to 9999).
    FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour = 0, int32 Minute = 0, int32 Second = 0,
              int32 Millisecond = 0);

    static FDateTime UtcNow();
    // The local time of the machine.
    static FDateTime Now();

    int64 GetTicks() const { return Ticks; }
    int32 GetYear() const;
    int32 GetMonth() const;
    int32 GetDay() const;
    int32 GetHour() const;
    int32 GetMinute() const;
    int32 GetSecond() const;
    int32 GetMillisecond() const;

    // "2026.12.19-02.52.58"
    FString ToString() const { return ToString("%Y.%m.%d-%H.%M.%S"); }
    // %Y year, %y two-digit year, %m month, %d day, %H hour, %M minute, %S second, %s millisecond (each
    // zero-padded), %% a percent sign; anything else is copied as it stands.
    FString ToString(const TCHAR* Format) const;
    // "2026-12-19T02:52:58.123Z"
    FString ToIso8601() const { return ToString("%Y-%m-%dT%H:%M:%S.%sZ"); }

    friend auto operator<=>(const FDateTime&, const FDateTime&) = default;

private:
    struct FParts
    {
        int32 Year;
        int32 Month;
        int32 Day;
        int32 Hour;
        int32 Minute;
        int32 Second;
        int32 Millisecond;
    };
    FParts GetParts() const;

    int64 Ticks = 0;
};
