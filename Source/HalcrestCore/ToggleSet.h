// Four numbered switches, all on at the start, switched off one at a time in a fixed priority order.
#pragma once

#include <array>
#include <cstdint>

namespace HalcrestCore
{
struct ToggleEntry
{
    int32_t id = 0;
    bool on = true;
};

struct ToggleSet
{
    std::array<ToggleEntry, 4> entries = {{{0, true}, {1, true}, {2, true}, {3, true}}};

    uint32_t CountOn() const;
    // 0 while the flag is set, else CountOn.
    uint32_t CountOnUnless(bool Flag) const;
    // The id that DropNext would switch off; OutId is left as it was when none would be.
    bool NextToDrop(int32_t& OutId) const;
    // Switches off the first entry that is on in the drop order 2, 1, 0, 3.
    bool DropNext();
    // Switches off DropCountFor(X, Y) entries.
    void ApplyDropRule(int32_t X, int32_t Y);
};

// 1 for the pair (4, 1), else 0.
int32_t DropCountFor(int32_t X, int32_t Y);

// The flag is set and the count is 5 or more.
bool FlagAndMoreThanFour(uint32_t Count, bool Flag);

bool IsZero(int32_t Value);
}
