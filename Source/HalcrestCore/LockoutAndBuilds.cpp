// Weekly reward lockouts per player, and up to three saved talent builds per owner.
#include "HalcrestCore/LockoutAndBuilds.h"

#include <algorithm>

namespace HalcrestCore
{
namespace
{
// Records which player claimed which key in which week, and keeps saved talent allocations per
// owner and slot. PeriodStart reduces a time to the start of its week, and the ledger compares
// only those starts, so its methods agree on where a week begins. RecordClaim does not consult
// CanClaim, so a caller has to ask first. The build functions work on the caller's vector and
// share one search, which returns the vector's size when nothing matches.
constexpr int64_t SecondsPerHour = 3600;
constexpr int64_t SecondsPerDay = 86400;
constexpr int64_t SecondsPerWeek = 604800;
// 1 January 1970 was a Thursday, so the first Monday, weekday 0 here, came 4 days later.
constexpr int64_t DaysFromThursdayToMonday = 4;
constexpr uint64_t SlotsPerOwner = 3;

// Division rounded toward minus infinity, by a positive divisor.
int64_t FloorDivide(int64_t Numerator, int64_t Divisor)
{
    const int64_t Quotient = Numerator / Divisor;
    // C++ division rounds toward zero, so -1 / 7 is 0 with remainder -1 and needs the step down to
    // -1.
    return Numerator % Divisor < 0 ? Quotient - 1 : Quotient;
}
}

LockoutLedger::LockoutLedger(const LockoutRules& Rules)
    : rules(Rules)
{
}

int64_t LockoutLedger::PeriodStart(int64_t Time) const
{
    // The first boundary after the epoch; the remainders keep their sign, so negative settings give negative parts.
    const int64_t Days = ((rules.reset_weekday % 7) + DaysFromThursdayToMonday) % 7;
    const int64_t Hours = rules.reset_hour % 24;
    const int64_t Offset = Days * SecondsPerDay + Hours * SecondsPerHour;
    // A reset on Monday at hour 0 has the offset 345600, so time 0 falls in the week starting at
    // 345600 - 604800 = -259200. A time exactly on a boundary belongs to the week it opens.
    return Offset + FloorDivide(Time - Offset, SecondsPerWeek) * SecondsPerWeek;
}

bool LockoutLedger::CanClaim(int32_t PlayerId, const LockoutKey& Key, int64_t Time) const
{
    const int64_t Period = PeriodStart(Time);
    return std::none_of(claims.begin(), claims.end(), [&](const LockoutClaim& Claim) {
        return Claim.player_id == PlayerId && Claim.key == Key && Claim.period_start == Period;
    });
}

void LockoutLedger::RecordClaim(int32_t PlayerId, const LockoutKey& Key, int64_t Time)
{
    const int64_t Period = PeriodStart(Time);
    const auto Earlier = std::find_if(claims.begin(), claims.end(),
        [&](const LockoutClaim& Claim) { return Claim.player_id == PlayerId && Claim.key == Key; });
    if (Earlier != claims.end())
    {
        // One entry per player and key is kept, so a new claim replaces the period of the earlier
        // one.
        Earlier->period_start = Period;
        return;
    }
    claims.push_back({PlayerId, Key, Period});
}

std::size_t LockoutLedger::PurgeBefore(int64_t Time)
{
    const int64_t Period = PeriodStart(Time);
    const std::size_t Before = claims.size();
    // Claims of the week that contains Time are kept, since they still block CanClaim.
    std::erase_if(claims, [Period](const LockoutClaim& Claim) { return Claim.period_start < Period; });
    return Before - claims.size();
}

std::size_t FindSavedBuild(const std::vector<SavedBuild>& Builds, int32_t Owner, uint64_t Slot)
{
    std::size_t Index = 0;
    while (Index < Builds.size() && !(Builds[Index].owner == Owner && Builds[Index].slot == Slot))
    {
        ++Index;
    }
    return Index;
}

bool HasSavedBuild(const std::vector<SavedBuild>& Builds, int32_t Owner, uint64_t Slot)
{
    return FindSavedBuild(Builds, Owner, Slot) < Builds.size();
}

bool SaveBuild(std::vector<SavedBuild>& Builds, int32_t Owner, uint64_t Slot, const TalentState& State)
{
    if (Slot >= SlotsPerOwner)
    {
        return false;
    }
    const std::size_t Index = FindSavedBuild(Builds, Owner, Slot);
    if (Index < Builds.size())
    {
        Builds[Index].allocations = State.Allocations();
    }
    else
    {
        Builds.push_back({Slot, Owner, State.Allocations()});
    }
    return true;
}

bool ApplySavedBuild(
    const std::vector<SavedBuild>& Builds, int32_t Owner, uint64_t Slot, TalentState& State, bool Locked)
{
    if (Locked)
    {
        return false;
    }
    const std::size_t Index = FindSavedBuild(Builds, Owner, Slot);
    // The index is tested before it is used. False can therefore mean a locked state, no saved
    // build, or a refusal by ApplyAllocations.
    return Index < Builds.size() && State.ApplyAllocations(Builds[Index].allocations);
}
}
