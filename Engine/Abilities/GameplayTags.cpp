// Tag look-up, matching and the native tag registry.
#include "Abilities/GameplayTags.h"

#include "Core/Log.h"

// Keeps one process-wide set of known tag names and hands out tags for the names in it.
// AddNativeGameplayTag fills the set and RequestGameplayTag only reads it, so a name must be
// registered before it is requested. Matching and containers compare names alone and do not
// consult the registry.
DEFINE_LOG_CATEGORY_STATIC(LogGameplayTags, Log, All);

namespace
{
bool IsWellFormedTagName(const FString& Name)
{
    if (Name.IsEmpty() || Name.StartsWith(".") || Name.EndsWith(".") || Name.Contains(".."))
    {
        return false;
    }
    for (const char Character : Name)
    {
        // Without the cast, bytes above 0x7F would be negative where char is signed, and would be
        // rejected as control characters.
        if (Character == ' ' || Character == ',' || static_cast<unsigned char>(Character) < 0x20)
        {
            return false;
        }
    }
    return true;
}
}

FGameplayTag FGameplayTag::RequestGameplayTag(FName TagName, bool bErrorIfNotFound)
{
    return UGameplayTagsManager::Get().RequestGameplayTag(TagName, bErrorIfNotFound);
}

bool FGameplayTag::MatchesTag(const FGameplayTag& Other) const
{
    // An invalid tag matches nothing, not even another invalid tag, although operator== calls
    // those two equal.
    if (!IsValid() || !Other.IsValid())
    {
        return false;
    }
    if (TagName == Other.TagName)
    {
        return true;
    }
    const FString Mine = TagName.ToString();
    const FString Parent = Other.TagName.ToString();
    // The added dot keeps the match on whole name parts: "A.B.C" lies below "A.B", but "A.BC" does
    // not.
    return Mine.StartsWith(Parent + ".", ESearchCase::IgnoreCase);
}

void FGameplayTagContainer::AddTag(const FGameplayTag& Tag)
{
    if (Tag.IsValid())
    {
        Tags.AddUnique(Tag);
    }
}

bool FGameplayTagContainer::RemoveTag(const FGameplayTag& Tag)
{
    return Tags.Remove(Tag) > 0;
}

bool FGameplayTagContainer::HasTag(const FGameplayTag& Tag) const
{
    // The match runs one way: a container holding "A.B" has "A", but one holding "A" does not have
    // "A.B".
    return Tags.ContainsByPredicate([&Tag](const FGameplayTag& Mine) { return Mine.MatchesTag(Tag); });
}

bool FGameplayTagContainer::HasTagExact(const FGameplayTag& Tag) const
{
    return Tag.IsValid() && Tags.Contains(Tag);
}

UGameplayTagsManager& UGameplayTagsManager::Get()
{
    // Built on the first call, so other files can register tags from their own static
    // initialisers.
    static UGameplayTagsManager Manager;
    return Manager;
}

FGameplayTag UGameplayTagsManager::AddNativeGameplayTag(FName TagName, const FString& Comment)
{
    const FString Name = TagName.ToString();
    if (TagName.IsNone() || !IsWellFormedTagName(Name))
    {
        UE_LOG(LogGameplayTags, Error, TEXT("Refused the malformed gameplay tag '%s'"), *Name);
        return FGameplayTag();
    }
    // Parents are tags too: "HC.Data.Damage" registers "HC" and "HC.Data".
    for (int32 Dot = Name.Find(".", ESearchCase::CaseSensitive); Dot != INDEX_NONE;
         Dot = Name.Find(".", ESearchCase::CaseSensitive, ESearchDir::FromStart, Dot + 1))
    {
        Registered.Add(FName(Name.Left(Dot)));
    }
    Registered.Add(TagName);
    // The first registration's comment stays, even an empty one; later ones are ignored.
    if (!Comments.Contains(TagName))
    {
        Comments.Add(TagName, Comment);
    }
    return FGameplayTag(TagName);
}

FGameplayTag UGameplayTagsManager::RequestGameplayTag(FName TagName, bool bErrorIfNotFound) const
{
    if (Registered.Contains(TagName))
    {
        return FGameplayTag(TagName);
    }
    if (bErrorIfNotFound)
    {
        UE_LOG(LogGameplayTags, Error, TEXT("Requested gameplay tag %s was not found"), *TagName.ToString());
    }
    return FGameplayTag();
}

FString UGameplayTagsManager::GetComment(FName TagName) const
{
    return Comments.FindRef(TagName);
}
