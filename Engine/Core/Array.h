// TArray: the engine's growable array, a contiguous vector with int32 indices.
#pragma once

#include "Core/Assert.h"
#include "Core/CoreTypes.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

// Wraps one std::vector behind int32 indices, converting sizes and positions at this boundary.
// Indexed access goes through operator[], which stops the process on a bad index; Last, Top and
// Pop rely on that check, while GetData and the iterators do no checking. Apart from FindLast,
// searches end in IndexOfByPredicate, a linear scan whose INDEX_NONE result FindByPredicate turns
// into null and Contains into false. Growing or erasing follows the vector's rules, so references,
// pointers and iterators held across such a call may no longer be valid.
template <typename T>
class TArray
{
public:
    using ElementType = T;
    using Iterator = typename std::vector<T>::iterator;
    using ConstIterator = typename std::vector<T>::const_iterator;

    TArray() = default;
    // Inside the initialiser, Items(Items) fills the member from the parameter of the same name.
    // Braces prefer this constructor: TArray<int32>{5, 0} holds the two elements 5 and 0.
    TArray(std::initializer_list<T> Items) : Items(Items) {}
    // Copies Count elements, so Data need not outlive the array. Count must not be negative.
    TArray(const T* Data, int32 Count) : Items(Data, Data + Count) {}
    explicit TArray(std::vector<T> Source) : Items(std::move(Source)) {}

    int32 Num() const { return static_cast<int32>(Items.size()); }
    bool IsEmpty() const { return Items.empty(); }
    bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }
    // The allocated capacity, not the largest element; Add need not reallocate until Num() reaches
    // it.
    int32 Max() const { return static_cast<int32>(Items.capacity()); }

    T& operator[](int32 Index)
    {
        checkf(IsValidIndex(Index), "Array index out of bounds: %d from an array of size %d", Index, Num());
        return Items[static_cast<size_t>(Index)];
    }
    const T& operator[](int32 Index) const
    {
        checkf(IsValidIndex(Index), "Array index out of bounds: %d from an array of size %d", Index, Num());
        return Items[static_cast<size_t>(Index)];
    }

    // Counts back from the end: with 5 elements, Last(1) reads index 3. On an empty array the
    // index becomes -1, which operator[] rejects.
    T& Last(int32 IndexFromTheEnd = 0) { return (*this)[Num() - 1 - IndexFromTheEnd]; }
    const T& Last(int32 IndexFromTheEnd = 0) const { return (*this)[Num() - 1 - IndexFromTheEnd]; }
    T& Top() { return Last(); }
    const T& Top() const { return Last(); }

    T* GetData() { return Items.data(); }
    const T* GetData() const { return Items.data(); }

    int32 Add(const T& Item)
    {
        Items.push_back(Item);
        return Num() - 1;
    }
    int32 Add(T&& Item)
    {
        Items.push_back(std::move(Item));
        return Num() - 1;
    }
    template <typename... ArgTypes>
    int32 Emplace(ArgTypes&&... Args)
    {
        Items.emplace_back(std::forward<ArgTypes>(Args)...);
        return Num() - 1;
    }
    template <typename... ArgTypes>
    T& Emplace_GetRef(ArgTypes&&... Args)
    {
        // The reference holds only until the array next reallocates or this element moves.
        return Items.emplace_back(std::forward<ArgTypes>(Args)...);
    }
    int32 AddUnique(const T& Item)
    {
        // The scan makes each call linear in the array's size; a duplicate returns the index of
        // the first equal element and adds nothing.
        const int32 Existing = Find(Item);
        return Existing != INDEX_NONE ? Existing : Add(Item);
    }
    int32 AddDefaulted(int32 Count = 1)
    {
        const int32 First = Num();
        // resize value-initialises the new elements, so plain numbers start at 0. With 4 elements,
        // AddDefaulted(3) returns 4 and fills indices 4 to 6; a negative Count adds nothing.
        Items.resize(Items.size() + static_cast<size_t>(std::max(Count, 0)));
        return First;
    }
    T& AddDefaulted_GetRef() { return Items.emplace_back(); }
    int32 AddZeroed(int32 Count = 1) { return AddDefaulted(Count); }
    // Other must be a different array, because a vector cannot insert a range of its own elements.
    void Append(const TArray& Other) { Items.insert(Items.end(), Other.Items.begin(), Other.Items.end()); }
    void Append(std::initializer_list<T> Other) { Items.insert(Items.end(), Other.begin(), Other.end()); }
    void Insert(const T& Item, int32 Index)
    {
        // Index may equal Num(), which appends; later elements shift up by one and keep their
        // order.
        check(Index >= 0 && Index <= Num());
        Items.insert(Items.begin() + Index, Item);
    }
    void Init(const T& Value, int32 Count) { Items.assign(static_cast<size_t>(std::max(Count, 0)), Value); }

    void RemoveAt(int32 Index, int32 Count = 1)
    {
        // The range must lie wholly inside the array. With 5 elements, RemoveAt(1, 2) drops
        // indices 1 and 2, and the old index 3 becomes 1.
        check(Count >= 0 && Index >= 0 && Index + Count <= Num());
        Items.erase(Items.begin() + Index, Items.begin() + Index + Count);
    }
    void RemoveAtSwap(int32 Index)
    {
        check(IsValidIndex(Index));
        // Moving the last element into the gap avoids shifting the rest, at the price of their
        // order: removing index 1 from A B C D leaves A D C.
        std::swap(Items[static_cast<size_t>(Index)], Items.back());
        Items.pop_back();
    }
    // Removes every element equal to Item and returns how many went.
    int32 Remove(const T& Item)
    {
        // The lambda holds Item by reference while elements are being moved, so Item must not
        // refer to an element of this array.
        return RemoveAll([&Item](const T& Element) { return Element == Item; });
    }
    int32 RemoveSingle(const T& Item)
    {
        const int32 Index = Find(Item);
        if (Index == INDEX_NONE)
        {
            return 0;
        }
        RemoveAt(Index);
        return 1;
    }
    template <typename Predicate>
    int32 RemoveAll(Predicate Pred)
    {
        const size_t Before = Items.size();
        // remove_if packs the kept elements at the front in their old order, then erase cuts off
        // the tail, so one pass removes all matches.
        Items.erase(std::remove_if(Items.begin(), Items.end(), Pred), Items.end());
        return static_cast<int32>(Before - Items.size());
    }
    T Pop()
    {
        // The value is moved out before pop_back destroys its slot; Last stops the process if the
        // array is empty.
        T Item = std::move(Last());
        Items.pop_back();
        return Item;
    }
    // Keeps the capacity for refilling, whereas Empty asks for the memory to be released and then
    // reserves Slack.
    void Reset() { Items.clear(); }
    void Empty(int32 Slack = 0)
    {
        Items.clear();
        Items.shrink_to_fit();
        Reserve(Slack);
    }
    void Reserve(int32 Count) { Items.reserve(static_cast<size_t>(std::max(Count, 0))); }
    // Shrinking drops elements from the end and growing appends value-initialised ones; a negative
    // Count empties the array.
    void SetNum(int32 Count) { Items.resize(static_cast<size_t>(std::max(Count, 0))); }
    void SetNumZeroed(int32 Count) { SetNum(Count); }

    int32 Find(const T& Item) const
    {
        return IndexOfByPredicate([&Item](const T& Element) { return Element == Item; });
    }
    bool Find(const T& Item, int32& OutIndex) const
    {
        OutIndex = Find(Item);
        return OutIndex != INDEX_NONE;
    }
    int32 FindLast(const T& Item) const
    {
        for (int32 Index = Num() - 1; Index >= 0; --Index)
        {
            if (Items[static_cast<size_t>(Index)] == Item)
            {
                return Index;
            }
        }
        return INDEX_NONE;
    }
    template <typename KeyType>
    int32 IndexOfByKey(const KeyType& Key) const
    {
        // Key may be of another type, provided that an element can be compared with it by ==.
        return IndexOfByPredicate([&Key](const T& Element) { return Element == Key; });
    }
    template <typename Predicate>
    int32 IndexOfByPredicate(Predicate Pred) const
    {
        const auto Found = std::find_if(Items.begin(), Items.end(), Pred);
        return Found == Items.end() ? INDEX_NONE : static_cast<int32>(Found - Items.begin());
    }
    template <typename Predicate>
    T* FindByPredicate(Predicate Pred)
    {
        const int32 Index = IndexOfByPredicate(Pred);
        // Points into the array's own storage, so use it before anything is added or removed.
        return Index == INDEX_NONE ? nullptr : &Items[static_cast<size_t>(Index)];
    }
    template <typename Predicate>
    const T* FindByPredicate(Predicate Pred) const
    {
        const int32 Index = IndexOfByPredicate(Pred);
        return Index == INDEX_NONE ? nullptr : &Items[static_cast<size_t>(Index)];
    }
    template <typename KeyType>
    bool Contains(const KeyType& Key) const
    {
        return IndexOfByKey(Key) != INDEX_NONE;
    }
    template <typename Predicate>
    bool ContainsByPredicate(Predicate Pred) const
    {
        return IndexOfByPredicate(Pred) != INDEX_NONE;
    }
    template <typename Predicate>
    TArray FilterByPredicate(Predicate Pred) const
    {
        TArray Result;
        for (const T& Element : Items)
        {
            if (Pred(Element))
            {
                Result.Add(Element);
            }
        }
        return Result;
    }

    void Sort() { std::sort(Items.begin(), Items.end()); }
    template <typename Predicate>
    void Sort(Predicate Pred)
    {
        // Pred must be a strict ordering, false for equal elements; those may change their
        // relative order here, which StableSort prevents.
        std::sort(Items.begin(), Items.end(), Pred);
    }
    template <typename Predicate>
    void StableSort(Predicate Pred)
    {
        std::stable_sort(Items.begin(), Items.end(), Pred);
    }

    bool operator==(const TArray& Other) const { return Items == Other.Items; }

    Iterator begin() { return Items.begin(); }
    Iterator end() { return Items.end(); }
    ConstIterator begin() const { return Items.begin(); }
    ConstIterator end() const { return Items.end(); }

    const std::vector<T>& AsVector() const { return Items; }

private:
    std::vector<T> Items;
};
