// Calendar arithmetic and text forms of FDateTime.
#include "Core/DateTime.h"

#include "Core/Assert.h"

#include <chrono>
#include <ctime>

namespace
{
using namespace std::chrono;

// Ticks from 0001-01-01 to the Unix epoch 1970-01-01.
constexpr int64 UnixEpochTicks = 621355968000000000;

int64 FloorDivide(int64 Value, int64 Divisor)
{
    const int64 Quotient = Value / Divisor;
    // Division in C++ truncates toward zero, so a negative inexact quotient is lowered by one. One
    // tick before the epoch gives -1 / TicksPerDay = 0, corrected to day -1.
    return (Value % Divisor != 0 && (Value < 0) != (Divisor < 0)) ? Quotient - 1 : Quotient;
}

int64 TicksSinceUnixEpoch(system_clock::time_point Moment)
{
    // The period of 1/10000000 second is one tick of 100 nanoseconds; anything finer that the
    // clock reports is cut off.
    return duration_cast<duration<int64, std::ratio<1, 10000000>>>(Moment.time_since_epoch()).count();
}
}

FDateTime::FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond)
{
    // Building the date does not validate it. Date.ok() below rejects days such as 30 February and
    // knows leap years.
    const year_month_day Date{year{Year}, month{static_cast<unsigned>(Month)}, day{static_cast<unsigned>(Day)}};
    // Month and Day are also tested while still signed, because the casts above turn negative
    // numbers into large unsigned ones.
    checkf(Year >= 1 && Year <= 9999 && Month >= 1 && Day >= 1 && Date.ok() && Hour >= 0 && Hour < 24 &&
               Minute >= 0 && Minute < 60 && Second >= 0 && Second < 60 && Millisecond >= 0 && Millisecond < 1000,
           "Not a valid date and time: %d-%d-%d %d:%d:%d.%d", Year, Month, Day, Hour, Minute, Second, Millisecond);
    const int64 DaysSinceUnixEpoch = sys_days(Date).time_since_epoch().count();
    // The day count is negative before 1970, which moves the sum back from the epoch. The seconds
    // of the day reach at most 86399, so they fit int32 before the 64-bit multiplication.
    Ticks = UnixEpochTicks + DaysSinceUnixEpoch * TicksPerDay +
            ((Hour * 60 + Minute) * 60 + Second) * TicksPerSecond + Millisecond * TicksPerMillisecond;
}

FDateTime FDateTime::UtcNow()
{
    return FDateTime(UnixEpochTicks + TicksSinceUnixEpoch(system_clock::now()));
}

FDateTime FDateTime::Now()
{
    // One clock reading serves both the offset and the ticks, so the two describe the same moment
    // even when daylight saving changes.
    const system_clock::time_point Moment = system_clock::now();
    const std::time_t Seconds = system_clock::to_time_t(Moment);
    std::tm Local{};
    // tm_gmtoff is the number of seconds east of UTC, daylight saving included: UTC+2 gives 7200.
    // If the conversion fails the offset is 0 and the result is UTC.
    const int64 OffsetSeconds = localtime_r(&Seconds, &Local) != nullptr ? Local.tm_gmtoff : 0;
    return FDateTime(UnixEpochTicks + TicksSinceUnixEpoch(Moment) + OffsetSeconds * TicksPerSecond);
}

FDateTime::FParts FDateTime::GetParts() const
{
    // Rounding down keeps TimeOfDay from 0 up to less than a day, also before 1970. For 1969-12-31
    // 23:00 the difference is minus one hour, so Days is -1 and the remainder is 23 hours.
    const int64 Days = FloorDivide(Ticks - UnixEpochTicks, TicksPerDay);
    const int64 TimeOfDay = Ticks - UnixEpochTicks - Days * TicksPerDay;
    const year_month_day Date{sys_days(days(Days))};
    // Each time field divides by its unit and then drops the larger units with a modulo. Ticks
    // below a millisecond are lost.
    return FParts{static_cast<int32>(static_cast<int>(Date.year())),
                  static_cast<int32>(static_cast<unsigned>(Date.month())),
                  static_cast<int32>(static_cast<unsigned>(Date.day())),
                  static_cast<int32>(TimeOfDay / (3600 * TicksPerSecond)),
                  static_cast<int32>(TimeOfDay / (60 * TicksPerSecond) % 60),
                  static_cast<int32>(TimeOfDay / TicksPerSecond % 60),
                  static_cast<int32>(TimeOfDay / TicksPerMillisecond % 1000)};
}

int32 FDateTime::GetYear() const
{
    // Each of these getters repeats the whole calendar split to return one field.
    return GetParts().Year;
}

int32 FDateTime::GetMonth() const
{
    return GetParts().Month;
}

int32 FDateTime::GetDay() const
{
    return GetParts().Day;
}

int32 FDateTime::GetHour() const
{
    return GetParts().Hour;
}

int32 FDateTime::GetMinute() const
{
    return GetParts().Minute;
}

int32 FDateTime::GetSecond() const
{
    return GetParts().Second;
}

int32 FDateTime::GetMillisecond() const
{
    return GetParts().Millisecond;
}

FString FDateTime::ToString(const TCHAR* Format) const
{
    const FParts Parts = GetParts();
    FString Result;
    // A null Format gives an empty string.
    for (const TCHAR* Cursor = Format; Cursor != nullptr && *Cursor != '\0'; ++Cursor)
    {
        // A percent sign that ends the format is copied as text, because stepping past it would
        // land on the terminator and the loop would then run beyond it.
        if (*Cursor != '%' || Cursor[1] == '\0')
        {
            Result += *Cursor;
            continue;
        }
        ++Cursor;
        switch (*Cursor)
        {
        case 'Y':
            Result += FString::Printf("%04d", Parts.Year);
            break;
        case 'y':
            Result += FString::Printf("%02d", Parts.Year % 100);
            break;
        case 'm':
            Result += FString::Printf("%02d", Parts.Month);
            break;
        case 'd':
            Result += FString::Printf("%02d", Parts.Day);
            break;
        case 'H':
            Result += FString::Printf("%02d", Parts.Hour);
            break;
        case 'M':
            Result += FString::Printf("%02d", Parts.Minute);
            break;
        case 'S':
            Result += FString::Printf("%02d", Parts.Second);
            break;
        case 's':
            Result += FString::Printf("%03d", Parts.Millisecond);
            break;
        case '%':
            Result += '%';
            break;
        default:
            // An unknown code keeps its percent sign: "%q" comes out as "%q".
            Result += '%';
            Result += *Cursor;
            break;
        }
    }
    return Result;
}
