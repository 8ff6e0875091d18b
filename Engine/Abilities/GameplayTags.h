// Gameplay tags: hierarchical names ("HC.Data.Damage") registered with the tag manager, and tag containers.
#pragma once

#include "Core/Array.h"
#include "Core/Name.h"
#include "Core/Map.h"
#include "Core/Set.h"
#include "Core/String.h"

struct FGameplayTag
{
    FGameplayTag() = default;

    // The registered tag with this name, or an invalid tag (with an Error when bErrorIfNotFound) when none is.
    static FGameplayTag RequestGameplayTag(FName TagName, bool bErrorIfNotFound = true);

    bool IsValid() const { return !TagName.IsNone(); }
    FName GetTagName() const { return TagName; }
    FString ToString() const { return TagName.ToString(); }
    // True when this tag is Other or lies below it ("A.B.C" matches "A.B").
    bool MatchesTag(const FGameplayTag& Other) const;
    bool MatchesTagExact(const FGameplayTag& Other) const { return IsValid() && TagName == Other.TagName; }

    friend bool operator==(const FGameplayTag& A, const FGameplayTag& B) { return A.TagName == B.TagName; }
    friend uint32 GetTypeHash(const FGameplayTag& Tag) { return GetTypeHash(Tag.TagName); }

private:
    friend class UGameplayTagsManager;
    explicit FGameplayTag(FName InTagName) : TagName(InTagName) {}
    FName TagName;
};

struct FGameplayTagContainer
{
    void AddTag(const FGameplayTag& Tag);
    bool RemoveTag(const FGameplayTag& Tag);
    // True when some tag of the container matches Tag (itself or a tag below it).
    bool HasTag(const FGameplayTag& Tag) const;
    bool HasTagExact(const FGameplayTag& Tag) const;
    int32 Num() const { return Tags.Num(); }
    bool IsEmpty() const { return Tags.IsEmpty(); }
    void Reset() { Tags.Reset(); }

    auto begin() const { return Tags.begin(); }
    auto end() const { return Tags.end(); }

private:
    TArray<FGameplayTag> Tags;
};

// The registry of known tags. Native tags are added by code at run time; adding one twice is harmless.
class UGameplayTagsManager
{
public:
    static UGameplayTagsManager& Get();

    // Registers TagName (and each of its parents) and returns the tag; an empty or malformed name
    // ("", "A..B", ".A") is refused with an Error and gives an invalid tag.
    FGameplayTag AddNativeGameplayTag(FName TagName, const FString& Comment = FString());
    FGameplayTag RequestGameplayTag(FName TagName, bool bErrorIfNotFound = true) const;
    bool IsRegistered(FName TagName) const { return Registered.Contains(TagName); }
    // The comment a native tag was added with.
    FString GetComment(FName TagName) const;

private:
    TSet<FName> Registered;
    TMap<FName, FString> Comments;
};
