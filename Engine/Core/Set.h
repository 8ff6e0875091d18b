// TSet: a hashed set that iterates in insertion order.
#pragma once

#include "Core/Array.h"
#include "Core/Hash.h"

#include <functional>
#include <unordered_map>
#include <vector>

// Keeps the elements in a vector, which gives the order, and a map from each element to its index
// there, which gives the fast lookup. Both containers must change together: an index in the map
// has to name the slot holding that same element. Adding and finding cost one hash lookup, while
// removal shifts the later elements and walks the whole map. Iteration is read-only, so an element
// cannot drift from its key.
template <typename ElementType>
class TSet
{
public:
    TSet() = default;
    TSet(std::initializer_list<ElementType> Items)
    {
        for (const ElementType& Item : Items)
        {
            Add(Item);
        }
    }

    int32 Num() const { return static_cast<int32>(Elements.size()); }
    bool IsEmpty() const { return Elements.empty(); }
    bool Contains(const ElementType& Element) const { return IndexByElement.contains(Element); }

    // Adds Element unless present; bIsAlreadyInSet reports which.
    void Add(const ElementType& Element, bool* bIsAlreadyInSet = nullptr)
    {
        // Num() is read before the push_back, so it is the index the new element will get.
        const auto [Entry, bInserted] = IndexByElement.try_emplace(Element, Num());
        if (bInserted)
        {
            Elements.push_back(Element);
        }
        if (bIsAlreadyInSet != nullptr)
        {
            *bIsAlreadyInSet = !bInserted;
        }
    }
    // The pointer leads into the vector: adding or removing elements can invalidate it.
    const ElementType* Find(const ElementType& Element) const
    {
        const auto Entry = IndexByElement.find(Element);
        return Entry == IndexByElement.end() ? nullptr : &Elements[static_cast<size_t>(Entry->second)];
    }
    int32 Remove(const ElementType& Element)
    {
        const auto Entry = IndexByElement.find(Element);
        if (Entry == IndexByElement.end())
        {
            return 0;
        }
        // Copied out first, because erasing the entry invalidates the iterator.
        const int32 Removed = Entry->second;
        IndexByElement.erase(Entry);
        Elements.erase(Elements.begin() + Removed);
        // Closes the gap in the numbering: removing B from A, B, C moves C from index 2 to 1.
        for (auto& [Unused, Index] : IndexByElement)
        {
            if (Index > Removed)
            {
                --Index;
            }
        }
        return 1;
    }
    void Empty()
    {
        Elements.clear();
        IndexByElement.clear();
    }
    void Reset() { Empty(); }
    TArray<ElementType> Array() const { return TArray<ElementType>(Elements); }

    auto begin() const { return Elements.begin(); }
    auto end() const { return Elements.end(); }

private:
    std::vector<ElementType> Elements;
    std::unordered_map<ElementType, int32, FTypeHasher, std::equal_to<>> IndexByElement;
};
