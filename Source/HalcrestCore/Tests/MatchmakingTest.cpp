// Tests of match forming in ticket order and of the backfill roles.
#include "HalcrestCore/Matchmaking.h"

#include <gtest/gtest.h>

using namespace HalcrestCore;

namespace
{
// Tickets with ids 1 to Count queued one unit apart from time 0, all of role 2.
std::vector<QueueTicket> QueueOf(uint32_t Count)
{
    std::vector<QueueTicket> Queue;
    for (uint32_t Id = 1; Id <= Count; ++Id)
    {
        Queue.push_back({Id, 2, static_cast<int64_t>(Id - 1)});
    }
    return Queue;
}

// Leaves the needed roles at their defaults; tests about backfill set them afterwards.
MatchRules RulesOf(uint32_t GroupSize, uint32_t MinSize, int64_t MaxWait)
{
    MatchRules Rules;
    Rules.group_size = GroupSize;
    Rules.min_size = MinSize;
    Rules.max_wait = MaxWait;
    return Rules;
}

// Keeps the member order, so comparisons also check who was placed first.
std::vector<uint32_t> MemberIds(const MatchGroup& Group)
{
    std::vector<uint32_t> Ids;
    for (const QueueTicket& Member : Group.members)
    {
        Ids.push_back(Member.id);
    }
    return Ids;
}

using Ids = std::vector<uint32_t>;
using Roles = std::vector<int32_t>;
}

TEST(Matchmaking, FullGroupsOfTheOldestThenAShortGroupWhenAllowed)
{
    struct Case
    {
        const char* What;
        uint32_t MinSize;
        int64_t Now; // the seventh ticket was queued at 6
        std::vector<Ids> Groups;
    };
    // Ticket 7 is left over after two full groups. Queued at 6, it has waited 10 at time 16, which
    // is enough, but only 9 at time 15. With a minimum of 2 it stays out however long it waits.
    const Case Cases[] = {
        {"short group of one after max_wait", 1, 20, {{1, 2, 3}, {4, 5, 6}, {7}}},
        {"waited exactly max_wait", 1, 16, {{1, 2, 3}, {4, 5, 6}, {7}}},
        {"one unit short of max_wait", 1, 15, {{1, 2, 3}, {4, 5, 6}}},
        {"short group below min_size", 2, 100, {{1, 2, 3}, {4, 5, 6}}},
    };
    for (const Case& C : Cases)
    {
        const std::vector<MatchGroup> Groups = FormMatches(RulesOf(3, C.MinSize, 10), QueueOf(7), C.Now);
        // The sizes must agree before the loop below uses one index for both lists.
        ASSERT_EQ(Groups.size(), C.Groups.size()) << C.What;
        for (size_t Index = 0; Index < Groups.size(); ++Index)
        {
            EXPECT_EQ(MemberIds(Groups[Index]), C.Groups[Index]) << C.What;
        }
    }
}

TEST(Matchmaking, MinimumSizeZeroStopsWithTheTickets)
{
    // Once every ticket is placed, a minimum size of 0 must not admit an empty group (nor read past the queue).
    for (uint32_t Count : {0u, 1u, 6u, 7u})
    {
        const std::vector<MatchGroup> Groups = FormMatches(RulesOf(3, 0, 0), QueueOf(Count), 100);
        // Count / 3 rounded up: 0, 1, 6 and 7 tickets give 0, 1, 2 and 3 groups.
        EXPECT_EQ(Groups.size(), (Count + 2) / 3) << Count << " tickets";
        for (const MatchGroup& Group : Groups)
        {
            EXPECT_FALSE(Group.members.empty());
        }
    }
}

TEST(Matchmaking, GroupSizeZeroFormsNothing)
{
    // Groups of size 0 would never use up a ticket, so the result is empty even after a long wait.
    EXPECT_TRUE(FormMatches(RulesOf(0, 0, 0), QueueOf(5), 1000).empty());
}

TEST(Matchmaking, TicketsAreServedByQueueTimeThenId)
{
    // Each ticket is id, role and queue time. Sorted by time and then id, the order is 7 at -3, 4
    // and 9 at 5, then 2 at 8, whatever their order in the queue.
    const std::vector<QueueTicket> Queue = {{9, 2, 5}, {4, 2, 5}, {7, 2, -3}, {2, 2, 8}};
    const std::vector<MatchGroup> Groups = FormMatches(RulesOf(2, 2, 0), Queue, 0);
    ASSERT_EQ(Groups.size(), 2u);
    EXPECT_EQ(MemberIds(Groups[0]), (Ids{7, 4}));
    EXPECT_EQ(MemberIds(Groups[1]), (Ids{9, 2}));
}

TEST(Matchmaking, GroupsCarryTheirBackfill)
{
    MatchRules Rules = RulesOf(3, 1, 0);
    Rules.role1_needed = 1;
    const std::vector<MatchGroup> Groups = FormMatches(Rules, QueueOf(4), 3);
    ASSERT_EQ(Groups.size(), 2u);
    EXPECT_TRUE(Groups[0].backfill.empty()); // a full group recruits nobody
    // Ticket 4 is alone in the second group, leaving two places. Its role 2 does not cover the
    // needed role 1, so that comes first and role 2 fills the rest.
    EXPECT_EQ(Groups[1].backfill, (Roles{1, 2}));
}

TEST(Matchmaking, BackfillListsNeededRolesFirstWithinTheOpenPlaces)
{
    struct Case
    {
        uint32_t Role0Needed;
        uint32_t Role1Needed;
        std::vector<int32_t> MemberRoles;
        // Passed in separately rather than worked out from group_size: the group size is 4
        // throughout, yet no members with 2 open places give two entries.
        uint32_t OpenPlaces;
        Roles Backfill;
    };
    // Members already present count against the needs. In the first case role 0 is covered, so two
    // of role 1 and one of role 2 fill three places. In the second, two of role 0 and one of role
    // 1 fit, and the other role 1 is cut off.
    const Case Cases[] = {
        {1, 2, {0}, 3, {1, 1, 2}},
        {3, 2, {0}, 3, {0, 0, 1}},
        {0, 0, {}, 2, {2, 2}},
        {1, 1, {1, 0}, 2, {2, 2}},
        {2, 2, {}, 0, {}},
        {5, 0, {}, 2, {0, 0}},
    };
    for (const Case& C : Cases)
    {
        MatchRules Rules = RulesOf(4, 1, 0);
        Rules.role0_needed = C.Role0Needed;
        Rules.role1_needed = C.Role1Needed;
        std::vector<QueueTicket> Members;
        for (const int32_t Role : C.MemberRoles)
        {
            // Only the role matters to the backfill, so the id and the time stay 0.
            Members.push_back({0, Role, 0});
        }
        EXPECT_EQ(BackfillRoles(Rules, Members, C.OpenPlaces), C.Backfill)
            << "needs " << C.Role0Needed << "/" << C.Role1Needed << ", " << C.OpenPlaces << " open";
    }
}
