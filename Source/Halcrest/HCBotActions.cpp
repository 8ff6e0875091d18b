// What a bot does between its decisions: aim and fire, carry out its action, steer, strafe, find cover, get unstuck.
#include "HCBotController.h"

#include "Collision/CollisionQueryParams.h"
#include "Collision/CollisionShape.h"
#include "Collision/HitResult.h"
#include "HCAttributeSet.h"
#include "HCPlayerCharacter.h"
#include "HCVitalsComponent.h"
#include "HCWeaponComponent.h"
#include "World/World.h"
#include "Core/Log.h"

using HalcrestCore::BotAction;

namespace
{
// Allowed either side of the role's band: for a band of 2200 cm the bot counts as in band from
// 2050 to 2350 cm.
constexpr float InBandToleranceCm = 150.0f;
// Squared, so that MoveBotToward can compare it without taking a root.
constexpr double MoveDeadZoneSquared = 50.0 * 50.0;
constexpr double ArrivalRadiusCm = 80.0;
constexpr double ReviveReachCm = 220.0;
constexpr float ReviveSeconds = 1.5f;
constexpr double HealReachCm = 350.0;
constexpr float HealThreshold = 0.5f;
constexpr double RegroupDistanceCm = 800.0;
constexpr double FeelerLengthCm = 160.0;
constexpr double FeelerRadiusCm = 40.0;
// Tried in this order, straight ahead first and then ever wider turns, so the bot leaves its
// course by the smallest listed angle that is clear.
constexpr double FeelerAnglesDeg[] = {0.0, 35.0, -35.0, 70.0, -70.0, 110.0, -110.0};
constexpr float StrafeSpeedScale = 0.8f;
constexpr float StrafeRecentreCm = 300.0f;
constexpr double CoverRingsCm[] = {250.0, 500.0, 750.0};
constexpr double CoverProbeHeightCm = 74.0;
constexpr float StuckWindowSeconds = 1.0f;
// Less movement than this within StuckWindowSeconds, while the bot is trying to move, counts as
// one stuck event.
constexpr float StuckDistanceCm = 30.0f;
constexpr float StuckMemorySeconds = 10.0f;
constexpr int32 StuckEventsToTeleport = 3;
constexpr double SidestepCm = 400.0;
constexpr double UnstickAnglesDeg[] = {0.0, 30.0, -30.0, 60.0, -60.0};
constexpr double UnstickProbeAboveCm = 300.0;
constexpr double UnstickProbeBelowCm = 1000.0;
constexpr double SmallComponent = 0.0001;

const FVector UpAxis(0.0, 0.0, 1.0);

// The bots' query tags, named once: feelers and strafe probes run every frame.
const FName& FeelerTag()
{
    static const FName Tag("HCBotFeeler");
    return Tag;
}

const FName& StrafeTag()
{
    static const FName Tag("HCBotStrafe");
    return Tag;
}

const FName& CoverTag()
{
    static const FName Tag("HCBotCover");
    return Tag;
}

const FName& UnstickTag()
{
    static const FName Tag("HCBotUnstick");
    return Tag;
}

// Height is ignored. Callers test with it before normalising, since a vector this short gives no
// usable direction on the ground.
bool IsTinyPlanar(const FVector& V)
{
    return FMath::Abs(V.X) <= SmallComponent && FMath::Abs(V.Y) <= SmallComponent;
}

UHCVitalsComponent* FindVitals(const AActor* Actor)
{
    return Actor != nullptr ? Actor->FindComponentByClass<UHCVitalsComponent>() : nullptr;
}

// Vitals must not be null. Without attributes the actor counts as full and so is never picked for
// healing; the floor of 1 under the maximum prevents a division by zero.
float HealthFraction(const UHCVitalsComponent* Vitals)
{
    const UHCAttributeSet* Attributes = Vitals->GetAttributes();
    return Attributes != nullptr ? Attributes->GetHealth() / FMath::Max(Attributes->GetMaxHealth(), 1.0f) : 1.0f;
}
}

float AHCBotController::GetBandDistanceCm() const
{
    switch (Role)
    {
    case 0:
        return 1500.0f;
    case 1:
        return 2600.0f;
    default:
        return 2200.0f;
    }
}

// A pawn is represented by its view point, so FindCoverPoint tests whether the threat's view is
// blocked, not the line to its middle. Null gives the world origin, so callers check first.
FVector AHCBotController::GetThreatLocation(const AActor* Actor)
{
    if (const APawn* Pawn = Cast<APawn>(Actor))
    {
        return Pawn->GetPawnViewLocation();
    }
    return Actor != nullptr ? Actor->GetActorLocation() : FVector::ZeroVector;
}

// The point lies on the bot's side of the target, at the band's distance. With the target at x = 0
// and a band of 2200, a bot at x = 1000 is sent back to 2200 and one at x = 3000 is drawn in to
// it. A bot exactly above or below the target gets the target's own position.
FVector AHCBotController::BotBandPoint(const FVector& Target) const
{
    const AHCPlayerCharacter* Character = GetBotCharacter();
    if (Character == nullptr)
    {
        return Target;
    }
    const FVector Away = (Character->GetActorLocation() - Target).GetSafeNormal2D();
    return Target + Away * GetBandDistanceCm();
}

// Works in a fixed order: strafe timer, aim and trigger, a pending sidestep, then the action.
// Aiming and firing come before the action is looked at, so a bot with a target also shoots while
// it retreats, revives or sidesteps. The helpers called from here rely on the check that the
// character exists and is alive.
void AHCBotController::ExecuteBotAction(float DeltaSeconds)
{
    AHCPlayerCharacter* Character = GetBotCharacter();
    const UHCVitalsComponent* Vitals = Character != nullptr ? Character->GetVitals() : nullptr;
    if (Vitals == nullptr || Vitals->IsDead())
    {
        return;
    }
    UHCWeaponComponent* Weapon = Character->GetWeapon();
    AActor* Target = PickTarget();

    StrafeTimer -= DeltaSeconds;
    if (StrafeTimer <= 0.0f)
    {
        // Draws a new side after 0.8 to 2 seconds; a fraction of 0.5 gives 1.4. The timer runs
        // during every action, not just while strafing.
        StrafeTimer = 0.8f + 1.2f * RandomStream.GetFraction();
        StrafeSide = RandomStream.GetFraction() >= 0.5f ? -1.0f : 1.0f;
    }

    if (Target != nullptr)
    {
        SetFocus(Target, EAIFocusPriority::Gameplay);
        if (Weapon != nullptr)
        {
            Weapon->StartFire();
        }
    }
    else
    {
        ClearFocus(EAIFocusPriority::Gameplay);
        if (Weapon != nullptr)
        {
            Weapon->StopFire();
        }
    }
    // Decided afresh on each call: it becomes true below only when SeekCover finds the bot at its
    // cover point, and stays false during a sidestep.
    bInCover = false;

    const FVector Location = Character->GetActorLocation();
    // A sidestep from HandleBotStuck outranks the action until the bot is within 80 cm of its end;
    // on arrival the action is carried out in the same call.
    if (bSidestepping)
    {
        if (FVector::Dist2D(Location, SidestepTarget) > ArrivalRadiusCm)
        {
            MoveBotToward(SidestepTarget);
            return;
        }
        bSidestepping = false;
    }

    const float Band = GetBandDistanceCm();
    const bool bInBand = Target != nullptr &&
                         FMath::Abs(static_cast<float>(FVector::Dist2D(Location, Target->GetActorLocation())) - Band) <=
                             InBandToleranceCm;
    const BotAction Action = static_cast<BotAction>(CurrentAction);
    // Drift has meaning only within one unbroken strafe. Clearing it here makes the next strafe
    // measure from where it begins.
    if (!(Action == BotAction::Shoot && bInBand))
    {
        StrafeDrift = 0.0f;
    }

    switch (Action)
    {
    case BotAction::Reload:
        if (Weapon != nullptr)
        {
            Weapon->Reload();
        }
        if (Target != nullptr && !bInBand)
        {
            MoveBotToward(BotBandPoint(Target->GetActorLocation()));
        }
        break;
    case BotAction::SeekCover:
    {
        // Without a target to shoot at, the first perceived enemy serves as the threat to hide
        // from.
        const AActor* Threat = Target != nullptr ? Target : (Enemies.Num() > 0 ? Enemies[0].Actor.Get() : nullptr);
        if (Threat == nullptr)
        {
            break;
        }
        const FVector ThreatPoint = GetThreatLocation(Threat);
        // A point once found is kept for later calls, which saves repeating up to 36 traces while
        // the bot runs to it. A failed search is tried again on the next call, and meanwhile the
        // bot backs away.
        if (!bHasCoverPoint)
        {
            bHasCoverPoint = FindCoverPoint(ThreatPoint, CoverPoint);
        }
        if (!bHasCoverPoint)
        {
            MoveBotAwayFrom(ThreatPoint);
        }
        else if (FVector::Dist2D(Location, CoverPoint) > ArrivalRadiusCm)
        {
            MoveBotToward(CoverPoint);
        }
        else
        {
            bInCover = true;
        }
        break;
    }
    case BotAction::Retreat:
        // The first living enemy in list order is the one fled from; distances are not compared
        // here.
        for (const FHCPerceivedEnemy& Enemy : Enemies)
        {
            if (const AActor* Actor = Enemy.Actor.Get(); Actor != nullptr && IsAliveActor(Actor))
            {
                MoveBotAwayFrom(Actor->GetActorLocation());
                break;
            }
        }
        break;
    case BotAction::Revive:
        ReviveNearestDownedAlly(DeltaSeconds);
        break;
    case BotAction::Heal:
        HealWeakestAlly(DeltaSeconds);
        break;
    case BotAction::Hold:
        // Only the support role closes up, towards the first living ally more than 800 cm away;
        // other roles stand still while holding.
        if (Role == static_cast<int32>(HalcrestCore::BotRole::Support))
        {
            for (const TWeakObjectPtr<AActor>& Ally : Allies)
            {
                const AActor* Actor = Ally.Get();
                if (Actor != nullptr && IsAliveActor(Actor) &&
                    FVector::Dist2D(Location, Actor->GetActorLocation()) > RegroupDistanceCm)
                {
                    MoveBotToward(Actor->GetActorLocation());
                    break;
                }
            }
        }
        break;
    case BotAction::Advance:
    {
        const AActor* Nearest = nullptr;
        float NearestDistance = 0.0f;
        for (const FHCPerceivedEnemy& Enemy : Enemies)
        {
            const AActor* Actor = Enemy.Actor.Get();
            if (Actor != nullptr && IsAliveActor(Actor) && (Nearest == nullptr || Enemy.DistanceCm < NearestDistance))
            {
                Nearest = Actor;
                NearestDistance = Enemy.DistanceCm;
            }
        }
        // With no living enemy perceived, the bot heads for the objective itself instead of a band
        // point.
        MoveBotToward(Nearest != nullptr ? BotBandPoint(Nearest->GetActorLocation()) : ObjectivePoint);
        break;
    }
    case BotAction::Shoot:
        if (Target == nullptr)
        {
            break;
        }
        if (!bInBand)
        {
            MoveBotToward(BotBandPoint(Target->GetActorLocation()));
        }
        else
        {
            // LastLocation is the anchor from which BotStrafe measures this step's sideways
            // movement.
            BotStrafe((Target->GetActorLocation() - Location).GetSafeNormal2D(), LastLocation);
        }
        break;
    }
}

// Picks the nearest dead ally, walks into reach, then gathers time until the revive is complete.
// The character is not checked here, so call it only after ExecuteBotAction's checks.
void AHCBotController::ReviveNearestDownedAlly(float DeltaSeconds)
{
    const AHCPlayerCharacter* Character = GetBotCharacter();
    const FVector Location = Character->GetActorLocation();
    AActor* Nearest = nullptr;
    double NearestDistance = 0.0;
    for (const TWeakObjectPtr<AActor>& Ally : Allies)
    {
        AActor* Actor = Ally.Get();
        const UHCVitalsComponent* Vitals = FindVitals(Actor);
        if (Vitals == nullptr || !Vitals->IsDead())
        {
            continue;
        }
        const double Distance = FVector::Dist(Location, Actor->GetActorLocation());
        if (Nearest == nullptr || Distance < NearestDistance)
        {
            Nearest = Actor;
            NearestDistance = Distance;
        }
    }
    if (Nearest == nullptr)
    {
        return;
    }
    if (NearestDistance > ReviveReachCm)
    {
        MoveBotToward(Nearest->GetActorLocation());
        return;
    }
    // Time counts only within 220 cm, since the walk there returns above. At 60 ticks per second a
    // revive takes about 90 such calls.
    ReviveClock += DeltaSeconds;
    if (ReviveClock >= ReviveSeconds)
    {
        FindVitals(Nearest)->ReviveInPlace();
        ++Revives;
        ReviveClock = 0.0f;
    }
}

// Heals the living ally with the lowest health fraction, walking up to it first. Like the revive,
// it needs a valid bot character.
void AHCBotController::HealWeakestAlly(float DeltaSeconds)
{
    const FVector Location = GetBotCharacter()->GetActorLocation();
    AActor* Weakest = nullptr;
    // Starting at the threshold makes one comparison do both jobs: allies at 0.5 or more never
    // qualify, and of two at 0.45 and 0.3 the second wins. On a tie the earlier one stays.
    float WeakestFraction = HealThreshold;
    for (const TWeakObjectPtr<AActor>& Ally : Allies)
    {
        AActor* Actor = Ally.Get();
        const UHCVitalsComponent* Vitals = FindVitals(Actor);
        if (Vitals == nullptr || Vitals->IsDead())
        {
            continue;
        }
        const float Fraction = HealthFraction(Vitals);
        if (Fraction < WeakestFraction)
        {
            Weakest = Actor;
            WeakestFraction = Fraction;
        }
    }
    if (Weakest == nullptr)
    {
        return;
    }
    if (FVector::Dist(Location, Weakest->GetActorLocation()) > HealReachCm)
    {
        MoveBotToward(Weakest->GetActorLocation());
        return;
    }
    // The total adds what Heal returns, not the amount asked for.
    HealedTotal += FindVitals(Weakest)->Heal(HealPerSecond * DeltaSeconds);
}

// Records the intent to move as well as giving the input: TrackStuck reads bMoving and
// HandleBotStuck takes its heading from MoveTarget. Height plays no part in the distance or the
// direction.
void AHCBotController::MoveBotToward(const FVector& Destination, float Scale)
{
    AHCPlayerCharacter* Character = GetBotCharacter();
    if (Character == nullptr)
    {
        return;
    }
    const FVector Offset = Destination - Character->GetActorLocation();
    // Stops the bot from jittering around its goal: an offset of (30, 30) gives 1800, below 2500,
    // so it stands. Returning before bMoving is set also means this call does not make a bot at
    // its goal look stuck.
    if (Offset.X * Offset.X + Offset.Y * Offset.Y < MoveDeadZoneSquared)
    {
        return;
    }
    bMoving = true;
    MoveTarget = Destination;
    Character->AddMovementInput(BotFeelerSteer(FVector(Offset.X, Offset.Y, 0.0).GetSafeNormal()), Scale);
}

void AHCBotController::MoveBotAwayFrom(const FVector& Threat)
{
    AHCPlayerCharacter* Character = GetBotCharacter();
    if (Character == nullptr)
    {
        return;
    }
    const FVector Location = Character->GetActorLocation();
    const FVector Away(Location.X - Threat.X, Location.Y - Threat.Y, 0.0);
    if (IsTinyPlanar(Away))
    {
        return;
    }
    bMoving = true;
    // As far beyond the bot as the threat is behind it: threat at x = 0 and bot at x = 300 give
    // 600. It supplies a heading for HandleBotStuck; the bot is not expected to stop there.
    MoveTarget = Location + Away;
    Character->AddMovementInput(BotFeelerSteer(Away.GetSafeNormal2D()), 1.0f);
}

// Sweeps a sphere of 40 cm radius over 160 cm for each feeler angle and returns the first
// direction that meets no static object. A zero direction comes back unchanged, because there is
// nothing to turn.
FVector AHCBotController::BotFeelerSteer(const FVector& Direction) const
{
    const AHCPlayerCharacter* Character = GetBotCharacter();
    const UWorld* World = GetWorld();
    if (Character == nullptr || World == nullptr ||
        (FMath::Abs(Direction.X) <= SmallComponent && FMath::Abs(Direction.Y) <= SmallComponent &&
         FMath::Abs(Direction.Z) <= SmallComponent))
    {
        return Direction;
    }
    const FVector Start = Character->GetActorLocation();
    const FCollisionQueryParams Params(FeelerTag(), false, Character);
    const FCollisionObjectQueryParams StaticObjects(FCollisionObjectQueryParams::AllStaticObjects);
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(FeelerRadiusCm);
    for (const double Angle : FeelerAnglesDeg)
    {
        const FVector Turned = Direction.RotateAngleAxis(Angle, UpAxis);
        if (!World->SweepTestByObjectType(Start, Start + Turned * FeelerLengthCm, FQuat::Identity, StaticObjects,
                                          Sphere, Params))
        {
            return Turned;
        }
    }
    // With all seven feelers blocked the bot turns round; this direction is not swept.
    return Direction.RotateAngleAxis(180.0, UpAxis);
}

// Moves the bot sideways to Direction, which points at the target, and keeps a running sum of its
// sideways travel so that it does not wander off. Unlike MoveBotToward it leaves bMoving and
// MoveTarget alone.
void AHCBotController::BotStrafe(const FVector& Direction, const FVector& Anchor)
{
    AHCPlayerCharacter* Character = GetBotCharacter();
    const UWorld* World = GetWorld();
    if (Character == nullptr || World == nullptr)
    {
        StrafeDrift = 0.0f;
        return;
    }
    const FVector Side = FVector(-Direction.Y, Direction.X, 0.0).GetSafeNormal2D();
    const bool bTurnedBack = FMath::Abs(StrafeDrift) >= StrafeRecentreCm;
    // From 300 cm of drift on, the drift decides the side instead of StrafeSide, pushing the bot
    // back: a drift of 310 gives -1 and one of -310 gives 1.
    float Sign = bTurnedBack ? (StrafeDrift > 0.0f ? -1.0f : 1.0f) : StrafeSide;

    const FVector Location = Character->GetActorLocation();
    const FCollisionQueryParams Params(StrafeTag(), true, Character);
    const FCollisionObjectQueryParams StaticObjects(FCollisionObjectQueryParams::AllStaticObjects);
    if (World->SweepTestByObjectType(Location, Location + Side * Sign * FeelerLengthCm, FQuat::Identity,
                                     StaticObjects, FCollisionShape::MakeSphere(FeelerRadiusCm), Params))
    {
        // Storing the reversed side lets the next call carry on away from the obstacle instead of
        // turning back into it.
        Sign = -Sign;
        StrafeSide = Sign;
    }
    Character->AddMovementInput(Side * Sign, StrafeSpeedScale);

    const bool bWasPositive = StrafeDrift > 0.0f;
    // Adds just the part of the step that lies along Side, so a step straight towards the target
    // adds nothing. Side turns with the target, which makes this a sum of sideways steps and not
    // the distance from a fixed point.
    StrafeDrift += static_cast<float>(FVector::DotProduct(Location - Anchor, Side));
    if (bTurnedBack && (StrafeDrift > 0.0f) != bWasPositive)
    {
        StrafeSide = -StrafeSide;
    }
}

// Looks for a point from which the line to the threat is blocked, trying twelve directions 30
// degrees apart on each ring. OutPoint is written only when the result is true.
bool AHCBotController::FindCoverPoint(const FVector& ThreatLocation, FVector& OutPoint) const
{
    const AHCPlayerCharacter* Character = GetBotCharacter();
    const UWorld* World = GetWorld();
    if (Character == nullptr || World == nullptr)
    {
        return false;
    }
    const FVector Location = Character->GetActorLocation();
    const FCollisionQueryParams Params(CoverTag(), true, Character);
    // Near rings come first and the first ring with cover ends the search, so a point at 250 cm
    // beats any at 500. Points on one ring are equally far apart from rounding.
    for (const double Radius : CoverRingsCm)
    {
        bool bFound = false;
        double BestDistance = 0.0;
        for (int32 Step = 0; Step < 12; ++Step)
        {
            const float Angle = FMath::DegreesToRadians(static_cast<float>(Step) * 30.0f);
            const FVector Offset(FMath::Cos(Angle) * Radius, FMath::Sin(Angle) * Radius, 0.0);
            const FVector Candidate = Location + Offset + FVector(0.0, 0.0, CoverProbeHeightCm);
            if (!World->LineTraceTestByChannel(Candidate, ThreatLocation, ECC_Visibility, Params))
            {
                continue;
            }
            const double Distance = Offset.Size2D();
            if (!bFound || Distance < BestDistance)
            {
                bFound = true;
                BestDistance = Distance;
                // The probe height serves the trace alone; the stored point is at the bot's own
                // height, as a place to walk to.
                OutPoint = Location + Offset;
            }
        }
        if (bFound)
        {
            return true;
        }
    }
    return false;
}

// Measures movement in separate windows of one second. Sixty ticks of 0.4 cm add up to 24 cm and
// count as stuck, while 0.6 cm gives 36 and does not. A tick without the wish to move starts the
// window again, so standing still on purpose is not counted.
void AHCBotController::TrackStuck(float DeltaSeconds, float Moved)
{
    if (!bMoving)
    {
        StuckWindowClock = 0.0f;
        StuckWindowDistance = 0.0f;
        return;
    }
    StuckWindowClock += DeltaSeconds;
    StuckWindowDistance += Moved;
    if (StuckWindowClock >= StuckWindowSeconds)
    {
        if (StuckWindowDistance < StuckDistanceCm)
        {
            HandleBotStuck();
        }
        StuckWindowClock = 0.0f;
        StuckWindowDistance = 0.0f;
    }
}

// Answers the first stuck events with a sidestep and the third within ten seconds with a teleport.
void AHCBotController::HandleBotStuck()
{
    ++StuckCount;
    const float Now = static_cast<float>(GetWorld()->GetTimeSeconds());
    // Times are appended as they occur, so the oldest is in front and the loop can stop at the
    // first recent one. An event at 5 seconds is forgotten at 15.
    while (StuckTimes.Num() > 0 && StuckTimes[0] <= Now - StuckMemorySeconds)
    {
        StuckTimes.RemoveAt(0);
    }
    StuckTimes.Add(Now);
    if (StuckTimes.Num() >= StuckEventsToTeleport)
    {
        // Emptied whether or not UnstickBot finds a place, so another teleport takes three new
        // events.
        StuckTimes.Reset();
        UnstickBot();
        return;
    }
    const AHCPlayerCharacter* Character = GetBotCharacter();
    if (Character == nullptr)
    {
        return;
    }
    const FVector Location = Character->GetActorLocation();
    FVector Heading(MoveTarget.X - Location.X, MoveTarget.Y - Location.Y, 0.0);
    if (IsTinyPlanar(Heading))
    {
        Heading = Character->GetActorForwardVector();
    }
    Heading = Heading.GetSafeNormal2D();
    const double Side = RandomStream.GetFraction() >= 0.5f ? -SidestepCm : SidestepCm;
    // Swapping the components and negating one gives the perpendicular: a heading along +X leads
    // to a point 400 cm away along +Y or -Y. ExecuteBotAction steers there while bSidestepping is
    // set.
    SidestepTarget = Location + FVector(-Heading.Y, Heading.X, 0.0) * Side;
    bSidestepping = true;
}

// Teleports the bot towards the middle of its living squad, trying at most 60 places: twelve rings
// with five angles each, nearest ring first.
void AHCBotController::UnstickBot()
{
    AHCPlayerCharacter* Character = GetBotCharacter();
    UWorld* World = GetWorld();
    if (Character == nullptr || World == nullptr)
    {
        return;
    }
    const FVector Location = Character->GetActorLocation();
    // The bot itself is the first member, so the division below is never by zero. With no living
    // ally the centre is the bot's own position, and its forward direction is used instead.
    FVector Centroid(Location.X, Location.Y, 0.0);
    int32 Members = 1;
    for (const TWeakObjectPtr<AActor>& Ally : Allies)
    {
        if (const AActor* Actor = Ally.Get(); Actor != nullptr && IsAliveActor(Actor))
        {
            Centroid += FVector(Actor->GetActorLocation().X, Actor->GetActorLocation().Y, 0.0);
            ++Members;
        }
    }
    Centroid /= static_cast<double>(Members);
    FVector Toward(Centroid.X - Location.X, Centroid.Y - Location.Y, 0.0);
    if (IsTinyPlanar(Toward))
    {
        Toward = Character->GetActorForwardVector();
    }
    Toward = Toward.GetSafeNormal2D();

    const FCollisionQueryParams Params(UnstickTag(), true, Character);
    bool bPlaced = false;
    for (int32 Ring = 1; Ring <= 12 && !bPlaced; ++Ring)
    {
        // Rings run from 200 to 2400 cm, so the bot is moved no further than needed to find an
        // accepted place.
        const double Radius = 200.0 * Ring;
        for (const double Angle : UnstickAnglesDeg)
        {
            const FVector Candidate = Location + Toward.RotateAngleAxis(Angle, UpAxis) * Radius;
            FHitResult Ground;
            const bool bGround = World->LineTraceSingleByChannel(
                Ground, Candidate + FVector(0.0, 0.0, UnstickProbeAboveCm),
                Candidate - FVector(0.0, 0.0, UnstickProbeBelowCm), ECC_Visibility, Params);
            // Turns down places over a void or a deep drop: with the candidate at height 500,
            // ground at 150 lies 350 below and is rejected, while ground at 250 is accepted.
            if (!bGround || Candidate.Z - Ground.Location.Z > UnstickProbeAboveCm)
            {
                continue;
            }
            if (Character->SetActorLocation(Candidate, true, nullptr, ETeleportType::TeleportPhysics))
            {
                UE_LOG(LogTemp, Display, TEXT("HC_BOT_UNSTUCK %s teleported to (%.0f, %.0f, %.0f)"),
                       *Character->GetName(), Candidate.X, Candidate.Y, Candidate.Z);
                bPlaced = true;
                break;
            }
        }
    }
    // Done even when no place was accepted. The old sidestep, drift and goal belong to the
    // position before the teleport and would otherwise steer the bot back to where it was stuck.
    bSidestepping = false;
    StrafeDrift = 0.0f;
    MoveTarget = Character->GetActorLocation();
}
