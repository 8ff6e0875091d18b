// Four numbered switches, all on at the start, switched off one at a time in a fixed priority order.
#include "HalcrestCore/ToggleSet.h"

#include <cstddef>

namespace HalcrestCore
{
namespace
{
constexpr std::array<int32_t, 4> DropOrder = {2, 1, 0, 3};

using ToggleEntries = std::array<ToggleEntry, 4>;

// The index of the first entry with the id, or the entry count.
std::size_t IndexOf(const ToggleEntries& Entries, int32_t Id)
{
    std::size_t Index = 0;
    while (Index < Entries.size() && Entries[Index].id != Id)
    {
        ++Index;
    }
    return Index;
}

// The index of the entry that the drop order switches off next, or the entry count when none is on.
std::size_t IndexOfNextToDrop(const ToggleEntries& Entries)
{
    for (const int32_t Id : DropOrder)
    {
        const std::size_t Index = IndexOf(Entries, Id);
        if (Index < Entries.size() && Entries[Index].on)
        {
            return Index;
        }
    }
    return Entries.size();
}
}

uint32_t ToggleSet::CountOn() const
{
    uint32_t Count = 0;
    for (const ToggleEntry& Entry : entries)
    {
        Count += Entry.on ? 1 : 0;
    }
    return Count;
}

uint32_t ToggleSet::CountOnUnless(bool Flag) const
{
    return Flag ? 0 : CountOn();
}

bool ToggleSet::NextToDrop(int32_t& OutId) const
{
    const std::size_t Index = IndexOfNextToDrop(entries);
    if (Index == entries.size())
    {
        return false;
    }
    OutId = entries[Index].id;
    return true;
}

bool ToggleSet::DropNext()
{
    const std::size_t Index = IndexOfNextToDrop(entries);
    if (Index == entries.size())
    {
        return false;
    }
    entries[Index].on = false;
    return true;
}

void ToggleSet::ApplyDropRule(int32_t X, int32_t Y)
{
    for (int32_t Dropped = 0; Dropped < DropCountFor(X, Y); ++Dropped)
    {
        DropNext();
    }
}

int32_t DropCountFor(int32_t X, int32_t Y)
{
    return X == 4 && Y == 1 ? 1 : 0;
}

bool FlagAndMoreThanFour(uint32_t Count, bool Flag)
{
    return Flag && Count >= 5;
}

bool IsZero(int32_t Value)
{
    return Value == 0;
}
}
