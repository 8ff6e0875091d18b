// The built-in collision profiles.
#include "Physics/CollisionProfile.h"

namespace
{
FCollisionResponseTemplate MakeProfile(const char* Name, ECollisionEnabled::Type Enabled, ECollisionChannel ObjectType,
                                       ECollisionResponse Response)
{
    FCollisionResponseTemplate Profile;
    Profile.Name = FName(Name);
    Profile.CollisionEnabled = Enabled;
    Profile.ObjectType = ObjectType;
    // Writes every channel, so exceptions to the common response have to be set on the returned
    // profile, as is done for Pawn.
    Profile.ResponseToChannels.SetAllChannels(Response);
    return Profile;
}

TArray<FCollisionResponseTemplate> MakeProfiles()
{
    FCollisionResponseTemplate Pawn = MakeProfile("Pawn", ECollisionEnabled::QueryAndPhysics, ECC_Pawn, ECR_Block);
    Pawn.ResponseToChannels.SetResponse(ECC_Visibility, ECR_Ignore);
    Pawn.ResponseToChannels.SetResponse(ECC_Camera, ECR_Ignore);
    return {
        MakeProfile("BlockAll", ECollisionEnabled::QueryAndPhysics, ECC_WorldStatic, ECR_Block),
        Pawn,
        MakeProfile("NoCollision", ECollisionEnabled::NoCollision, ECC_WorldStatic, ECR_Ignore),
        MakeProfile("OverlapAll", ECollisionEnabled::QueryOnly, ECC_WorldStatic, ECR_Overlap),
    };
}
}

FName FCollisionProfile::BlockAll_ProfileName()
{
    // Made on the first call rather than at program start, so code running during static
    // initialization can ask for it too.
    static const FName Name("BlockAll");
    return Name;
}

FName FCollisionProfile::Pawn_ProfileName()
{
    static const FName Name("Pawn");
    return Name;
}

FName FCollisionProfile::NoCollision_ProfileName()
{
    static const FName Name("NoCollision");
    return Name;
}

FName FCollisionProfile::OverlapAll_ProfileName()
{
    static const FName Name("OverlapAll");
    return Name;
}

FName FCollisionProfile::CustomCollisionProfileName()
{
    // MakeProfiles has no entry of this name, so Find returns null for it.
    static const FName Name("Custom");
    return Name;
}

const TArray<FCollisionResponseTemplate>& FCollisionProfile::GetProfiles()
{
    // Built once, on first use, and handed out only as const. The entries therefore stay in place,
    // and the pointers Find returns remain good while the program runs.
    static const TArray<FCollisionResponseTemplate> Profiles = MakeProfiles();
    return Profiles;
}

// A linear search over four entries that compares names only. The result points into the shared
// array, so the caller must not free it.
const FCollisionResponseTemplate* FCollisionProfile::Find(FName ProfileName)
{
    for (const FCollisionResponseTemplate& Profile : GetProfiles())
    {
        if (Profile.Name == ProfileName)
        {
            return &Profile;
        }
    }
    return nullptr;
}
