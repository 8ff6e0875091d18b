// Matchmaking: groups queued tickets into matches, oldest first, with the roles each group should recruit.
#include "HalcrestCore/Matchmaking.h"

#include <algorithm>
#include <cstddef>

namespace HalcrestCore
{
namespace
{
// Earlier tickets come first, and the lower id breaks a tie in time.
bool ServedBefore(const QueueTicket& A, const QueueTicket& B)
{
    if (A.enqueued_at != B.enqueued_at)
    {
        return A.enqueued_at < B.enqueued_at;
    }
    return A.id < B.id;
}

// Count must not exceed the group size, or the unsigned count of open places would wrap.
// FormMatches passes either the full size or a smaller remainder.
MatchGroup MakeGroup(const MatchRules& Rules, std::vector<QueueTicket>::const_iterator First, std::size_t Count)
{
    MatchGroup Group;
    Group.members.assign(First, First + static_cast<std::ptrdiff_t>(Count));
    Group.backfill = BackfillRoles(Rules, Group.members, Rules.group_size - static_cast<uint32_t>(Count));
    return Group;
}

void AppendRole(std::vector<int32_t>& Roles, int32_t Role, uint32_t Count, uint32_t Limit)
{
    // Limit bounds the whole list, not this call's share, so roles appended first take the places
    // when there are too few.
    while (Count > 0 && Roles.size() < Limit)
    {
        Roles.push_back(Role);
        --Count;
    }
}
}

// Works on its own sorted copy of the queue and cuts groups from the front, with Next marking the
// first ticket not yet grouped.
std::vector<MatchGroup> FormMatches(const MatchRules& Rules, std::vector<QueueTicket> Queue, int64_t Now)
{
    // A stable sort keeps tickets that share both keys in the caller's order.
    std::stable_sort(Queue.begin(), Queue.end(), ServedBefore);

    std::vector<MatchGroup> Groups;
    // With a size of 0 the full-group branch would always be taken and Next would never advance.
    if (Rules.group_size == 0)
    {
        return Groups;
    }
    // The loop ends with the tickets, so a minimum size of 0 never forms an empty group.
    std::size_t Next = 0;
    while (Next < Queue.size())
    {
        const std::size_t Left = Queue.size() - Next;
        if (Left >= Rules.group_size)
        {
            Groups.push_back(MakeGroup(Rules, Queue.begin() + static_cast<std::ptrdiff_t>(Next), Rules.group_size));
            Next += Rules.group_size;
            continue;
        }
        // Queue[Next] has waited longest of the remainder, so its wait decides for all of them.
        // With a group size of 4, a minimum of 2 and a maximum wait of 30, six tickets give one
        // full group, and the last two start once the older has waited 30.
        if (Left >= Rules.min_size && Now - Queue[Next].enqueued_at >= Rules.max_wait)
        {
            Groups.push_back(MakeGroup(Rules, Queue.begin() + static_cast<std::ptrdiff_t>(Next), Left));
        }
        break;
    }
    return Groups;
}

std::vector<int32_t> BackfillRoles(
    const MatchRules& Rules, const std::vector<QueueTicket>& Members, uint32_t OpenPlaces)
{
    uint32_t Role0Members = 0;
    uint32_t Role1Members = 0;
    for (const QueueTicket& Member : Members)
    {
        Role0Members += Member.role == 0 ? 1 : 0;
        Role1Members += Member.role == 1 ? 1 : 0;
    }
    // Compared before subtracting, since a surplus of the role would wrap around.
    const uint32_t Role0Missing = Rules.role0_needed > Role0Members ? Rules.role0_needed - Role0Members : 0;
    const uint32_t Role1Missing = Rules.role1_needed > Role1Members ? Rules.role1_needed - Role1Members : 0;

    std::vector<int32_t> Roles;
    Roles.reserve(OpenPlaces);
    AppendRole(Roles, 0, Role0Missing, OpenPlaces);
    AppendRole(Roles, 1, Role1Missing, OpenPlaces);
    // Asks for more than may fit and relies on the limit to stop. Needing one each of roles 0 and
    // 1, with one role-1 member and two open places, the result is 0, 2.
    AppendRole(Roles, 2, OpenPlaces, OpenPlaces);
    return Roles;
}
}
