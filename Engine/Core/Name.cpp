// The process-wide name table behind FName.
#include "Core/Name.h"

#include <mutex>
#include <string>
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

std::string Fold(const char* Text)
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
}

FName::FName(const char* Text)
{
    if (Text == nullptr || *Text == '\0')
    {
        return;
    }
    FNameTable& Table = FNameTable::Get();
    std::string Folded = Fold(Text);
    std::lock_guard Guard(Table.Lock);
    const auto [Entry, bInserted] =
        Table.IndexByFoldedText.try_emplace(std::move(Folded), static_cast<int32>(Table.Spellings.size()));
    if (bInserted)
    {
        Table.Spellings.emplace_back(Text);
    }
    Index = Entry->second;
}

FString FName::ToString() const
{
    FNameTable& Table = FNameTable::Get();
    std::lock_guard Guard(Table.Lock);
    return FString(Table.Spellings[static_cast<size_t>(Index)]);
}
