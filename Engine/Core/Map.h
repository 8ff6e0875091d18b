// TMap: a hashed map that iterates in insertion order; TPair is its element.
#pragma once

#include "Core/Array.h"
#include "Core/Assert.h"
#include "Core/Hash.h"

#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

// Keeps pairs in a vector in the order their keys were first added, with a hashed table beside it
// that gives each key's position in that vector. Key lookups go from the table to a position and
// then to the pair, while iteration and value searches walk the vector alone. Insertion, removal
// and sorting update both, so that the stored positions keep matching. Pointers and references
// handed out lead into the vector, so adding a new key, removing one or sorting can leave them
// dangling or on another pair.
template <typename KeyType, typename ValueType>
struct TPair
{
    // Not const, because erasing and sorting move pairs over one another. Changing it in place
    // would leave IndexByKey filed under the old key.
    KeyType Key;
    ValueType Value;
};

// Between calls, both containers have the same size, and the position stored for a key is that of
// the pair holding it.
template <typename KeyType, typename ValueType>
class TMap
{
public:
    using PairType = TPair<KeyType, ValueType>;

    TMap() = default;
    // A repeated key keeps its first place and takes its last value: {A,1}, {B,2}, {A,3} gives
    // A=3, then B=2.
    TMap(std::initializer_list<PairType> Items)
    {
        for (const PairType& Item : Items)
        {
            Add(Item.Key, Item.Value);
        }
    }

    int32 Num() const { return static_cast<int32>(Pairs.size()); }
    bool IsEmpty() const { return Pairs.empty(); }

    // Sets the value of Key (replacing an existing one, which keeps its place) and returns it.
    ValueType& Add(const KeyType& Key, ValueType Value = ValueType())
    {
        ValueType& Slot = FindOrAdd(Key);
        // Value is this call's own object, so it stays valid even if FindOrAdd has just
        // reallocated Pairs.
        Slot = std::move(Value);
        return Slot;
    }
    template <typename... ArgTypes>
    ValueType& Emplace(const KeyType& Key, ArgTypes&&... Args)
    {
        // The value is built before the lookup and replaces an existing one, unlike
        // std::unordered_map::emplace, which would keep the old value.
        return Add(Key, ValueType(std::forward<ArgTypes>(Args)...));
    }
    ValueType& FindOrAdd(const KeyType& Key)
    {
        // Num() is the position the new pair is about to take: with three pairs stored, a new key
        // gets 3. An existing key keeps its entry untouched.
        const auto [Entry, bInserted] = IndexByKey.try_emplace(Key, Num());
        if (bInserted)
        {
            Pairs.push_back(PairType{Key, ValueType()});
        }
        return Pairs[static_cast<size_t>(Entry->second)].Value;
    }

    ValueType* Find(const KeyType& Key)
    {
        const auto Entry = IndexByKey.find(Key);
        return Entry == IndexByKey.end() ? nullptr : &Pairs[static_cast<size_t>(Entry->second)].Value;
    }
    const ValueType* Find(const KeyType& Key) const
    {
        const auto Entry = IndexByKey.find(Key);
        return Entry == IndexByKey.end() ? nullptr : &Pairs[static_cast<size_t>(Entry->second)].Value;
    }
    // Returns a copy, and a missing key looks the same as one that stores a default value.
    ValueType FindRef(const KeyType& Key) const
    {
        const ValueType* Value = Find(Key);
        return Value != nullptr ? *Value : ValueType();
    }
    ValueType& FindChecked(const KeyType& Key)
    {
        ValueType* Value = Find(Key);
        check(Value != nullptr);
        return *Value;
    }
    const ValueType& FindChecked(const KeyType& Key) const
    {
        const ValueType* Value = Find(Key);
        check(Value != nullptr);
        return *Value;
    }
    // Unlike the std maps, this inserts nothing: the key must already be present.
    ValueType& operator[](const KeyType& Key) { return FindChecked(Key); }
    const ValueType& operator[](const KeyType& Key) const { return FindChecked(Key); }
    bool Contains(const KeyType& Key) const { return IndexByKey.contains(Key); }
    // Linear search by value; if several keys share the value, the earliest in map order is
    // returned.
    const KeyType* FindKey(const ValueType& Value) const
    {
        for (const PairType& Pair : Pairs)
        {
            if (Pair.Value == Value)
            {
                return &Pair.Key;
            }
        }
        return nullptr;
    }

    // Removes Key, keeping the order of the others; returns how many pairs went (0 or 1).
    int32 Remove(const KeyType& Key)
    {
        const auto Entry = IndexByKey.find(Key);
        if (Entry == IndexByKey.end())
        {
            return 0;
        }
        // Copied out first, because erasing the entry invalidates the iterator.
        const int32 Removed = Entry->second;
        IndexByKey.erase(Entry);
        Pairs.erase(Pairs.begin() + Removed);
        // The pairs behind the gap have moved down by one, so their positions must follow:
        // removing position 1 of four turns 2 and 3 into 1 and 2. This makes removal linear in the
        // size of the map.
        for (auto& [Unused, Index] : IndexByKey)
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
        Pairs.clear();
        IndexByKey.clear();
    }
    void Reset() { Empty(); }

    int32 GetKeys(TArray<KeyType>& OutKeys) const
    {
        OutKeys.Reset();
        for (const PairType& Pair : Pairs)
        {
            OutKeys.Add(Pair.Key);
        }
        return OutKeys.Num();
    }
    // Uses the same order as GetKeys, so equal indices in the two arrays belong to the same pair.
    void GenerateValueArray(TArray<ValueType>& OutValues) const
    {
        OutValues.Reset();
        for (const PairType& Pair : Pairs)
        {
            OutValues.Add(Pair.Value);
        }
    }

    template <typename Predicate>
    void KeySort(Predicate Pred)
    {
        SortPairs([&Pred](const PairType& A, const PairType& B) { return Pred(A.Key, B.Key); });
    }
    template <typename Predicate>
    void ValueSort(Predicate Pred)
    {
        SortPairs([&Pred](const PairType& A, const PairType& B) { return Pred(A.Value, B.Value); });
    }

    auto begin() { return Pairs.begin(); }
    auto end() { return Pairs.end(); }
    auto begin() const { return Pairs.begin(); }
    auto end() const { return Pairs.end(); }

private:
    template <typename Compare>
    void SortPairs(Compare Less)
    {
        // Stable, so pairs that compare equal keep their earlier relative order.
        std::stable_sort(Pairs.begin(), Pairs.end(), Less);
        // Sorting moved the pairs but not the table. The keys are all present already, so this
        // only overwrites positions.
        for (int32 Index = 0; Index < Num(); ++Index)
        {
            IndexByKey[Pairs[static_cast<size_t>(Index)].Key] = Index;
        }
    }

    std::vector<PairType> Pairs;
    std::unordered_map<KeyType, int32, FTypeHasher, std::equal_to<>> IndexByKey;
};
