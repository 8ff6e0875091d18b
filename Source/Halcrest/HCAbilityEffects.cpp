// The ability component's seven effect kinds: resist, weapon boost, heal and shield pulses, rift blast, blink, dash.
#include "HCAbilityComponent.h"
#include "HCAttributeSet.h"
#include "HCCodeFx.h"
#include "HCDataFile.h"
#include "HCVitalsComponent.h"
#include "HCWeaponComponent.h"
#include "Movement/Character.h"
#include "Collision/CollisionQueryParams.h"
#include "Collision/CollisionShape.h"
#include "Collision/HitResult.h"
#include "Collision/OverlapResult.h"
#include "World/Actor.h"
#include "World/Pawn.h"
#include "World/SceneComponent.h"
#include "World/World.h"

#include <algorithm>

namespace
{
// Turns an ability's data entry into its effect on the world. CanExecuteAbilityEffect checks the
// objects that the matching execute method uses unchecked, so ExecuteAbilityEffect must run only
// after it returned true for the same entry. The execute methods read their numbers from the data
// with a default for each, and the area effects find their targets through OverlapTargets and sort
// them by team. Resist and weapon boost save a value, change it and put it back from a timer; a
// blast carries a copy of its own numbers until it goes off. Visual effects are played through
// PlayAbilityFx and passed on through MulticastFx.
enum class EHCAbilityEffectKind : uint8
{
    None,
    Resist,
    WeaponBoost,
    HealArea,
    ShieldArea,
    BlastArea,
    Blink,
    Dash,
};

// Taken off the owner's location to place effects near the ground; for a capsule of half height 88
// that is 4 cm above its bottom.
constexpr double FeetDropCm = 84.0;
constexpr double BlastStartRaiseCm = 70.0;
constexpr double BlastSurfaceOffsetCm = 10.0;
// A timer set with a rate of 0 or less never fires, so without this floor a blast with no delay in
// the data would not go off.
constexpr float MinBlastDelaySeconds = 0.05f;
// A timed effect always ends: a duration of 0 or less from the data lasts this long.
constexpr float MinTimedEffectSeconds = 0.05f;
constexpr float BlinkCapsuleRadius = 34.0f;
constexpr float BlinkCapsuleHalfHeight = 88.0f;
constexpr double BlinkStopShortCm = 10.0;
constexpr double DashImpactAheadCm = 250.0;
// A pitch of 90 degrees turns the effect's forward axis straight up.
const FRotator UprightRotation(90.0, 0.0, 0.0);

EHCAbilityEffectKind ParseEffectKind(const FString& Kind)
{
    // A new kind needs an enum value, a row here and a case in both switches below; without the
    // row its data text parses to None.
    static const struct
    {
        const char* Name;
        EHCAbilityEffectKind Kind;
    } Kinds[] = {
        {"resist", EHCAbilityEffectKind::Resist},         {"weapon_boost", EHCAbilityEffectKind::WeaponBoost},
        {"heal_area", EHCAbilityEffectKind::HealArea},    {"shield_area", EHCAbilityEffectKind::ShieldArea},
        {"blast_area", EHCAbilityEffectKind::BlastArea},  {"blink", EHCAbilityEffectKind::Blink},
        {"dash", EHCAbilityEffectKind::Dash},
    };
    for (const auto& Entry : Kinds)
    {
        if (Kind.Equals(FString(Entry.Name), ESearchCase::IgnoreCase))
        {
            return Entry.Kind;
        }
    }
    // Text that matches no row ends here, and CanExecuteAbilityEffect then refuses the entry.
    return EHCAbilityEffectKind::None;
}

EHCAbilityEffectKind KindOf(const FJsonObject& Effect)
{
    return ParseEffectKind(ReadDataString(Effect, "kind"));
}

// Gives null both for a null actor and for one without vitals, so callers can pass GetOwner()
// straight in and test once.
UHCVitalsComponent* FindVitals(const AActor* Actor)
{
    return Actor != nullptr ? Actor->FindComponentByClass<UHCVitalsComponent>() : nullptr;
}

// An actor without vitals counts as team 0, so a target whose TeamId is 0 is on its side.
int32 TeamOf(const AActor* Actor)
{
    const UHCVitalsComponent* Vitals = FindVitals(Actor);
    return Vitals != nullptr ? Vitals->TeamId : 0;
}

// Takes the root component's direction, not the view; without a root it falls back to the world X
// axis so that callers still get a unit vector.
FVector RootForward(const AActor* Actor)
{
    const USceneComponent* Root = Actor != nullptr ? Actor->GetRootComponent() : nullptr;
    return Root != nullptr ? Root->GetForwardVector() : FVector(1.0, 0.0, 0.0);
}

// The vitals of each distinct actor that a sphere on the Pawn channel overlaps, in the order they were met.
TArray<UHCVitalsComponent*> OverlapTargets(const UWorld& World, const FVector& Centre, float Radius, FName QueryTag,
                                           const AActor* Ignored = nullptr)
{
    TArray<FOverlapResult> Overlaps;
    // With Ignored left null the user is found like anyone else, which is how a pulse also reaches
    // the one who cast it.
    World.OverlapMultiByChannel(Overlaps, Centre, FQuat::Identity, ECC_Pawn, FCollisionShape::MakeSphere(Radius),
                                FCollisionQueryParams(QueryTag, false, Ignored));
    // Overlaps come per component, so an actor with several shapes can appear more than once.
    // Without this list it would be healed or hurt once for each shape.
    TArray<AActor*> Seen;
    TArray<UHCVitalsComponent*> Targets;
    for (const FOverlapResult& Overlap : Overlaps)
    {
        AActor* Actor = Overlap.GetActor();
        if (Actor == nullptr || Seen.Contains(Actor))
        {
            continue;
        }
        Seen.Add(Actor);
        if (UHCVitalsComponent* Vitals = FindVitals(Actor))
        {
            Targets.Add(Vitals);
        }
    }
    return Targets;
}
}

// Changes nothing, so it can be asked before anything is spent. An entry without effect data or
// with an unknown kind is refused.
bool UHCAbilityComponent::CanExecuteAbilityEffect(const FHCAbilityEntry& Entry) const
{
    if (!Entry.Effect)
    {
        return false;
    }
    const AActor* Owner = GetOwner();
    switch (KindOf(*Entry.Effect))
    {
    case EHCAbilityEffectKind::Resist:
    {
        // ExecuteResist follows owner, vitals and attributes without a null check, so both links
        // are tested here.
        const UHCVitalsComponent* Vitals = FindVitals(Owner);
        return Vitals != nullptr && Vitals->GetAttributes() != nullptr;
    }
    case EHCAbilityEffectKind::WeaponBoost:
        return Owner != nullptr && Owner->FindComponentByClass<UHCWeaponComponent>() != nullptr;
    case EHCAbilityEffectKind::Dash:
        // ExecuteDash uses CastChecked and LaunchCharacter, so the owner has to be a character and
        // not just a pawn.
        return Cast<ACharacter>(Owner) != nullptr;
    case EHCAbilityEffectKind::HealArea:
    case EHCAbilityEffectKind::ShieldArea:
    case EHCAbilityEffectKind::BlastArea:
    case EHCAbilityEffectKind::Blink:
        // These kinds query the world by overlap, trace or sweep and dereference GetWorld() to do
        // it.
        return GetWorld() != nullptr;
    case EHCAbilityEffectKind::None:
        break;
    }
    return false;
}

void UHCAbilityComponent::ExecuteAbilityEffect(int32 Slot, const FHCAbilityEntry& Entry)
{
    const FJsonObject& Effect = *Entry.Effect;
    const FName FxName(ReadDataString(Effect, "fx"));
    switch (KindOf(Effect))
    {
    case EHCAbilityEffectKind::Resist:
        ExecuteResist(Slot, Effect, FxName);
        break;
    case EHCAbilityEffectKind::WeaponBoost:
        ExecuteWeaponBoost(Slot, Effect, FxName);
        break;
    case EHCAbilityEffectKind::HealArea:
        ExecuteHealArea(Slot, Effect, FxName);
        break;
    case EHCAbilityEffectKind::ShieldArea:
        ExecuteShieldArea(Slot, Effect, FxName);
        break;
    case EHCAbilityEffectKind::BlastArea:
        ExecuteBlastArea(Slot, Effect, FxName);
        break;
    case EHCAbilityEffectKind::Blink:
        ExecuteBlink(Slot, Effect, FxName);
        break;
    case EHCAbilityEffectKind::Dash:
        ExecuteDash(Slot, Effect, FxName);
        break;
    case EHCAbilityEffectKind::None:
        break;
    }
}

// With a base of 0.1, a 4 s resist of 0.5 sets 0.5. A second use 2 s later finds the timer active,
// keeps 0.1 as the saved base and moves the end to 6 s after the first use.
void UHCAbilityComponent::ExecuteResist(int32 Slot, const FJsonObject& Effect, FName FxName)
{
    UHCAttributeSet* Attributes = FindVitals(GetOwner())->GetAttributes();
    const float Duration = std::max(ReadDataFloat(Effect, "duration_s", 4.0f), MinTimedEffectSeconds);
    FTimerManager& Timers = GetWorld()->GetTimerManager();
    // The pending restore, not the end time, says whether a resist runs: a use in the frame where the end time
    // has passed but the restore has not yet fired must not save the raised value as the base.
    if (!Timers.IsTimerActive(ResistTimer))
    {
        SavedResist = Attributes->GetDamageResist();
    }
    ResistEndTime = GetWorldSeconds() + Duration;
    // The larger value wins, so an ability never lowers a better base: a saved 0.6 against 0.5 in
    // the data stays 0.6.
    Attributes->SetDamageResist(std::max(SavedResist, ReadDataFloat(Effect, "resist", 0.5f)));
    // Setting the same handle again replaces the pending restore, so a repeated use extends the
    // effect instead of being cut off by the first timer.
    Timers.SetTimer(ResistTimer, this, &UHCAbilityComponent::RestoreResist, Duration, false);

    const FVector Feet = GetOwnerLocation() - FVector(0.0, 0.0, FeetDropCm);
    // The last argument follows the duration: the default 4 s gives 0.8, and 5 s gives the 1.0
    // that the other effects pass.
    PlayAbilityFx(FxName, Feet, UprightRotation, 1.0f, Duration * 0.2f);
    MulticastFx(Slot, Feet, UprightRotation);
}

// Looks the attributes up again rather than keeping a pointer, as they may be gone by the time the
// timer fires. The end time is reset in either case.
void UHCAbilityComponent::RestoreResist()
{
    if (UHCVitalsComponent* Vitals = FindVitals(GetOwner()))
    {
        if (UHCAttributeSet* Attributes = Vitals->GetAttributes())
        {
            Attributes->SetDamageResist(SavedResist);
        }
    }
    ResistEndTime = -1.0f;
}

void UHCAbilityComponent::ExecuteWeaponBoost(int32 Slot, const FJsonObject& Effect, FName FxName)
{
    UHCWeaponComponent* Weapon = GetOwner()->FindComponentByClass<UHCWeaponComponent>();
    const float Duration = std::max(ReadDataFloat(Effect, "duration_s", 5.0f), MinTimedEffectSeconds);
    FTimerManager& Timers = GetWorld()->GetTimerManager();
    if (!Timers.IsTimerActive(BoostTimer))
    {
        // Saved only when no boost is pending. During a boost Damage already holds the multiplied
        // value: a base of 20 at 1.5 gives 30, and saving that would make the next use 45.
        SavedDamage = Weapon->Definition.Damage;
        // Remembered so that the restore writes to the component the value came from, without
        // searching the owner again.
        BoostedWeapon = Weapon;
    }
    BoostEndTime = GetWorldSeconds() + Duration;
    // Written straight into the definition, from the saved value, so repeated uses never compound.
    Weapon->Definition.Damage = ReadDataFloat(Effect, "multiplier", 1.5f) * SavedDamage;
    Timers.SetTimer(BoostTimer, this, &UHCAbilityComponent::RestoreWeaponBoost, Duration, false);

    const FVector Feet = GetOwnerLocation() - FVector(0.0, 0.0, FeetDropCm);
    PlayAbilityFx(FxName, Feet, UprightRotation, 1.0f, 1.0f);
    MulticastFx(Slot, Feet, UprightRotation);
}

void UHCAbilityComponent::RestoreWeaponBoost()
{
    if (UHCWeaponComponent* Weapon = BoostedWeapon.Get())
    {
        Weapon->Definition.Damage = SavedDamage;
    }
    BoostedWeapon = nullptr;
    BoostEndTime = -1.0f;
}

// Drops the boost without writing SavedDamage back, so the definition keeps the damage it holds at
// the call. RestoreWeaponBoost is the path that puts the old value back.
void UHCAbilityComponent::EndWeaponBoost()
{
    if (UWorld* World = GetWorld())
    {
        // The timer has to go as well: while it is active, the next boost would skip saving and
        // multiply the old SavedDamage.
        World->GetTimerManager().ClearTimer(BoostTimer);
    }
    BoostedWeapon = nullptr;
    BoostEndTime = -1.0f;
}

void UHCAbilityComponent::ExecuteHealArea(int32 Slot, const FJsonObject& Effect, FName FxName)
{
    const AActor* User = GetOwner();
    const float Radius = ReadDataFloat(Effect, "radius_cm", 900.0f);
    const float Heal = ReadDataFloat(Effect, "heal", 50.0f);
    const int32 Team = TeamOf(User);
    for (UHCVitalsComponent* Target : OverlapTargets(*GetWorld(), User->GetActorLocation(), Radius,
                                                     FName("HCRallyPulse")))
    {
        // The overlap returns both sides, so the team test is what keeps hostile targets from
        // being healed.
        if (Target->TeamId == Team)
        {
            Target->Heal(Heal);
        }
    }
    const FVector Feet = GetOwnerLocation() - FVector(0.0, 0.0, FeetDropCm);
    // The factor is 1 at a radius of 320 cm; the default 900 cm gives about 2.8.
    PlayAbilityFx(FxName, Feet, UprightRotation, Radius * 0.003125f, 1.0f);
    MulticastFx(Slot, Feet, UprightRotation);
}

void UHCAbilityComponent::ExecuteShieldArea(int32 Slot, const FJsonObject& Effect, FName FxName)
{
    const float Radius = ReadDataFloat(Effect, "radius_cm", 900.0f);
    const float Shield = ReadDataFloat(Effect, "shield", 40.0f);
    const int32 Team = TeamOf(GetOwner());
    for (UHCVitalsComponent* Target : OverlapTargets(*GetWorld(), GetOwnerLocation(), Radius, FName("HCShieldSurge")))
    {
        UHCAttributeSet* Attributes = Target->GetAttributes();
        // The attribute is written directly here, so the dead are skipped by hand; otherwise a
        // corpse would get a shield.
        if (Target->TeamId == Team && !Target->IsDead() && Attributes != nullptr)
        {
            // Capped at the target's own maximum: 30 plus 40 with a maximum of 50 ends at 50, and
            // the rest is lost.
            Attributes->SetShield(std::min(Attributes->GetShield() + Shield, Attributes->GetMaxShield()));
        }
    }
    const FVector Feet = GetOwnerLocation() - FVector(0.0, 0.0, FeetDropCm);
    // Here the factor is 1 at 450 cm, so the default 900 cm gives 2.
    PlayAbilityFx(FxName, Feet, UprightRotation, Radius * 0.0022222223f, 1.0f);
    MulticastFx(Slot, Feet, UprightRotation);
}

void UHCAbilityComponent::ExecuteBlastArea(int32 Slot, const FJsonObject& Effect, FName FxName)
{
    AActor* User = GetOwner();
    const FVector Start = User->GetActorLocation() + FVector(0.0, 0.0, BlastStartRaiseCm);
    const APawn* Pawn = Cast<APawn>(User);
    // A pawn throws along its view, pitch included, so it can aim at the floor or over cover. Any
    // other actor throws along its root.
    const FVector Direction = Pawn != nullptr ? Pawn->GetViewRotation().Vector() : RootForward(User);
    const FVector End = Start + Direction * ReadDataFloat(Effect, "range_cm", 1200.0f);

    FHitResult Hit;
    const bool bHit = GetWorld()->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility,
                                                           FCollisionQueryParams(FName("HCRiftAim"), false, User));
    FHCRiftBlast Blast;
    // On a hit the centre is moved 10 cm off the surface along its normal, so it does not lie in
    // the wall or floor. On a miss the blast goes off in the air at full range.
    Blast.Point = bHit && Hit.bBlockingHit ? Hit.ImpactPoint + Hit.ImpactNormal * BlastSurfaceOffsetCm : End;
    Blast.Radius = ReadDataFloat(Effect, "radius_cm", 350.0f);
    Blast.Damage = ReadDataFloat(Effect, "damage", 100.0f);
    Blast.FxName = FxName;
    Blast.Slot = Slot;
    Blast.Instigator = User;
    // The team is fixed at the throw, so a later change of the user's team does not alter who is
    // hurt.
    Blast.TeamId = TeamOf(User);
    const float Delay = std::max(ReadDataFloat(Effect, "delay_s", 1.0f), MinBlastDelaySeconds);

    // Not kept: a thrown blast cannot be cancelled, and several may be pending.
    FTimerHandle Unkept;
    // The lambda holds its own copy of Blast, so the point and numbers outlive this call. The weak
    // binding skips the detonation once this component is gone.
    GetWorld()->GetTimerManager().SetTimer(
        Unkept, FTimerDelegate::CreateWeakLambda(this, [this, Blast]() { DetonateRiftBlast(Blast); }), Delay, false);
}

void UHCAbilityComponent::DetonateRiftBlast(const FHCRiftBlast& Blast)
{
    UWorld* World = GetWorld();
    if (World == nullptr)
    {
        return;
    }
    // Distance alone decides who is hit: nothing tests for a wall between the point and the
    // target. The thrower is found too and is spared by the team test.
    for (UHCVitalsComponent* Target : OverlapTargets(*World, Blast.Point, Blast.Radius, FName("HCRiftBlast")))
    {
        if (Target->TeamId != Blast.TeamId)
        {
            Target->ApplyDamage(Blast.Damage, Blast.Instigator.Get());
        }
    }
    // The factor is 1 at the default radius of 350 cm.
    PlayAbilityFx(Blast.FxName, Blast.Point, UprightRotation, Blast.Radius * 0.0028571428f, 1.0f);
    MulticastFx(Blast.Slot, Blast.Point, UprightRotation);
}

void UHCAbilityComponent::ExecuteBlink(int32 Slot, const FJsonObject& Effect, FName FxName)
{
    AActor* User = GetOwner();
    const FVector Start = GetOwnerLocation();
    const FVector Direction = RootForward(User).GetSafeNormal(1e-8);
    const FVector End = Start + Direction * ReadDataFloat(Effect, "distance_cm", 800.0f);

    FHitResult Hit;
    // Sweeps a body-sized capsule rather than a line, so the blink stops at gaps the body would
    // not fit through.
    const bool bHit = GetWorld()->SweepSingleByChannel(
        Hit, Start, End, FQuat::Identity, ECC_Pawn,
        FCollisionShape::MakeCapsule(BlinkCapsuleRadius, BlinkCapsuleHalfHeight),
        FCollisionQueryParams(FName("HCSeamStep"), false, User));
    // A hit after 300 cm ends the blink at 290. A hit after 6 cm would give -4, which the floor of
    // 0 turns into staying put instead of stepping backwards.
    const FVector Destination =
        bHit && Hit.bBlockingHit ? Start + Direction * std::max(Hit.Distance - BlinkStopShortCm, 0.0) : End;

    PlayAbilityFx(FxName, Start, UprightRotation, 1.0f, 1.0f);
    // Moved without a sweep because the path has just been tested; TeleportPhysics marks it as a
    // jump, so no velocity is derived from the distance.
    User->SetActorLocation(Destination, false, nullptr, ETeleportType::TeleportPhysics);
    PlayAbilityFx(FxName, Destination, UprightRotation, 1.0f, 1.0f);
    MulticastFx(Slot, Destination, UprightRotation);
}

void UHCAbilityComponent::ExecuteDash(int32 Slot, const FJsonObject& Effect, FName FxName)
{
    ACharacter* User = CastChecked<ACharacter>(GetOwner());
    const FVector Forward = RootForward(User);
    const FVector Flat(Forward.X, Forward.Y, 0.0);
    // Flattened so that pitch does not shorten the dash. A root pointing straight up or down
    // leaves no horizontal direction; the zero vector then gives a purely vertical launch.
    const FVector Direction = Flat.SizeSquared2D() < 1e-8 ? FVector::ZeroVector : Flat.GetSafeNormal2D(0.0);
    // Both flags replace the current velocity instead of adding to it, so a dash has the same
    // speed from standing and from running.
    User->LaunchCharacter(Direction * ReadDataFloat(Effect, "speed", 2000.0f) +
                              FVector(0.0, 0.0, ReadDataFloat(Effect, "up", 100.0f)),
                          true, true);

    // Damage lands at once around a point ahead, not along the movement: 250 cm ahead with the
    // default radius of 220 covers 30 to 470 cm.
    const FVector Centre = GetOwnerLocation() + Direction * DashImpactAheadCm;
    const float Damage = ReadDataFloat(Effect, "damage", 50.0f);
    const float HealPerHit = ReadDataFloat(Effect, "heal_per_hit", 0.0f);
    UHCVitalsComponent* UserVitals = FindVitals(User);
    const int32 Team = UserVitals != nullptr ? UserVitals->TeamId : 0;
    for (UHCVitalsComponent* Target : OverlapTargets(*GetWorld(), Centre, ReadDataFloat(Effect, "radius_cm", 220.0f),
                                                     FName("HCShoulderCharge"), User))
    {
        if (Target->TeamId == Team)
        {
            continue;
        }
        Target->ApplyDamage(Damage, User);
        if (HealPerHit > 0.0f && UserVitals != nullptr)
        {
            // Runs for each hostile target in the sphere, so 10 per hit with three of them heals
            // 30.
            UserVitals->Heal(HealPerHit);
        }
    }
    // The effect faces back towards the user, against the dash.
    const FRotator Facing = (-Direction).Rotation();
    PlayAbilityFx(FxName, Centre, Facing, 2.0f, 1.0f);
    MulticastFx(Slot, Centre, Facing);
}
