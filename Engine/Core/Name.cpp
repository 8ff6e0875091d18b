// The process-wide table of name bases behind FName, and the split of a text into base and number.
#include "Core/Name.h"

#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{
struct FNameTable
{
    std::mutex Lock;
    std::vector<std::string> Spellings{"None"};
    std::unordered_map<std::string, int32> IndexByFoldedText{{"none", 0}};

    static FNameTable& Get()
    {
        static FNameTable Table;
        return Table;
    }
};

std::string Fold(std::string_view Text)
{
    std::string Folded(Text);
    for (char& Character : Folded)
    {
        if (Character >= 'A' && Character <= 'Z')
        {
            Character = static_cast<char>(Character - 'A' + 'a');
        }
    }
    return Folded;
}

// The internal number Text ends in (its length cut to the base's), or 0 when it ends in none.
int32 SplitNumber(std::string_view& Text)
{
    const size_t Underscore = Text.rfind('_');
    if (Underscore == std::string_view::npos || Underscore == 0 || Underscore + 1 == Text.size())
    {
        return 0;
    }
    const std::string_view Digits = Text.substr(Underscore + 1);
    if (Digits.size() > 1 && Digits[0] == '0')
    {
        return 0;
    }
    int64 Value = 0;
    for (const char Digit : Digits)
    {
        if (Digit < '0' || Digit > '9')
        {
            return 0;
        }
        Value = Value * 10 + (Digit - '0');
        // The internal number is the value plus one, and must fit.
        if (Value >= std::numeric_limits<int32>::max())
        {
            return 0;
        }
    }
    Text = Text.substr(0, Underscore);
    return static_cast<int32>(Value) + 1;
}
}

FName::FName(const char* Text)
{
    if (Text == nullptr || *Text == '\0')
    {
        return;
    }
    std::string_view Base(Text);
    Number = SplitNumber(Base);
    FNameTable& Table = FNameTable::Get();
    std::string Folded = Fold(Base);
    std::lock_guard Guard(Table.Lock);
    const auto [Entry, bInserted] =
        Table.IndexByFoldedText.try_emplace(std::move(Folded), static_cast<int32>(Table.Spellings.size()));
    if (bInserted)
    {
        Table.Spellings.emplace_back(Base);
    }
    Index = Entry->second;
}

FString FName::ToString() const
{
    FNameTable& Table = FNameTable::Get();
    std::string Text;
    {
        std::lock_guard Guard(Table.Lock);
        Text = Table.Spellings[static_cast<size_t>(Index)];
    }
    if (Number != 0)
    {
        Text += '_';
        Text += std::to_string(Number - 1);
    }
    return FString(Text);
}
