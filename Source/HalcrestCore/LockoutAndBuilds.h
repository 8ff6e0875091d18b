// Weekly reward lockouts per player, and up to three saved talent builds per owner.
#pragma once

#include "HalcrestCore/TalentTree.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace HalcrestCore
{
// The week starts at this weekday (0 Monday to 6 Sunday) and hour of universal time.
struct LockoutRules
{
    int32_t reset_weekday = 0;
    int32_t reset_hour = 0;
};

// What was claimed, as the caller names it; both parts are compared.
using LockoutKey = std::pair<int32_t, int32_t>;

struct LockoutClaim
{
    int32_t player_id = 0;
    LockoutKey key = {0, 0};
    int64_t period_start = 0; // Unix seconds: the start of the week of the claim
};

// Claims in the order of recording. Times are Unix seconds (1970-01-01 00:00 UTC was a Thursday).
struct LockoutLedger
{
    LockoutRules rules;
    std::vector<LockoutClaim> claims;

    LockoutLedger() = default;
    explicit LockoutLedger(const LockoutRules& Rules);

    // The start of the weekly period that holds Time.
    int64_t PeriodStart(int64_t Time) const;
    // False when the player already claimed the key in Time's week.
    bool CanClaim(int32_t PlayerId, const LockoutKey& Key, int64_t Time) const;
    // Renews the player's claim of the key for Time's week, or records a new one.
    void RecordClaim(int32_t PlayerId, const LockoutKey& Key, int64_t Time);
    // Removes the claims of weeks before Time's; returns how many were removed.
    std::size_t PurgeBefore(int64_t Time);
};

// A talent allocation kept under (owner, slot); slots 0 to 2.
struct SavedBuild
{
    uint64_t slot = 0;
    int32_t owner = 0;
    std::vector<TalentAllocation> allocations;
};

// The index of the owner's build in the slot, or the number of builds when there is none.
std::size_t FindSavedBuild(const std::vector<SavedBuild>& Builds, int32_t Owner, uint64_t Slot);
bool HasSavedBuild(const std::vector<SavedBuild>& Builds, int32_t Owner, uint64_t Slot);

// Saves the state's allocations under (owner, slot), replacing an earlier build; false for a slot above 2.
bool SaveBuild(std::vector<SavedBuild>& Builds, int32_t Owner, uint64_t Slot, const TalentState& State);

// Puts a saved build back onto the state; false, with the state unchanged, when locked, missing or not fitting.
bool ApplySavedBuild(
    const std::vector<SavedBuild>& Builds, int32_t Owner, uint64_t Slot, TalentState& State, bool Locked);
}
