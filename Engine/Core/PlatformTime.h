// FPlatformTime: a monotonic clock for measuring wall time.
#pragma once

struct FPlatformTime
{
    // Seconds since an arbitrary fixed moment; never goes backwards.
    static double Seconds();
};
