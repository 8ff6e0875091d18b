// Matchmaking: groups queued tickets into matches, oldest first, with the roles each group should recruit.
#pragma once

#include <cstdint>
#include <vector>

namespace HalcrestCore
{
// One queued player. Roles 0 and 1 are wanted in given numbers; role 2 fills the rest.
struct QueueTicket
{
    uint32_t id = 0;
    int32_t role = 0;
    int64_t enqueued_at = 0; // in the caller's clock units
};

struct MatchRules
{
    uint32_t group_size = 0; // 0 forms no matches
    uint32_t min_size = 0;   // smallest short group allowed
    int64_t max_wait = 0;    // wait after which a short group may start
    uint32_t role0_needed = 0;
    uint32_t role1_needed = 0;
};

struct MatchGroup
{
    std::vector<QueueTicket> members; // oldest first
    std::vector<int32_t> backfill;    // one role per open place
};

// Full groups of the oldest tickets, then at most one short group that is big enough and has waited long
// enough. The caller removes the matched tickets from its own queue.
std::vector<MatchGroup> FormMatches(const MatchRules& Rules, std::vector<QueueTicket> Queue, int64_t Now);

// The roles to recruit for OpenPlaces places: missing role-0 players, then missing role-1 players, then role 2.
std::vector<int32_t> BackfillRoles(
    const MatchRules& Rules, const std::vector<QueueTicket>& Members, uint32_t OpenPlaces);
}
