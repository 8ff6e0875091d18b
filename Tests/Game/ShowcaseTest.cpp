// hc.Showcase: the eased camera path, nothing without a player, the cast it sets up, and its timetable frame by
// frame: the flight, the director, the sway, the aim, the shots at the weapon's rate, the weapon stages, the
// abilities, the pause for the dash and the end.
#include "DemoTestFixture.h"
#include "HCAbilityComponent.h"
#include "HCAttributeSet.h"
#include "HCBoss.h"
#include "HCBotController.h"
#include "HCEncounterDirector.h"
#include "HCShowcase.h"
#include "HCVitalsComponent.h"
#include "HCWeaponComponent.h"
#include "World/ActorIterator.h"
#include "World/PlayerController.h"
#include "World/Ticker.h"

#include <cmath>

namespace
{
// Drives the hc.Showcase command through whole simulated runs and compares the world with the
// timetable. A test issues the command, advances with FramesUntil to just before and just after an
// event, and reads the player, weapon, abilities, bots and directors. The showcase runs as a
// callback on the core ticker, which the whole process shares, so tests compare ticker counts with
// a baseline of their own and not with fixed numbers. Times count from the latest command, so a
// command has to come before FramesUntil.
constexpr float FrameSeconds = 1.0f / 60.0f;

// Takes the location first and then pitch, yaw and roll, in the order of FRotator's constructor.
FHCCameraKey Key(double X, double Y, double Z, double Pitch, double Yaw, double Roll)
{
    return FHCCameraKey{FVector(X, Y, Z), FRotator(Pitch, Yaw, Roll)};
}

// Adds a player to the demo fixture and the means to advance world and ticker together.
class FShowcaseTest : public FDemoTest
{
protected:
    // The base class's TestWorld is constructed before this member, so the player already exists
    // when SetUp runs.
    AHCPlayerCharacter* Player = TestWorld.SpawnTestPlayer(FVector(0.0, 0.0, 100.0));

    // Steps of earlier tests' worlds leave the core ticker at its next tick; the counts here start without them.
    void SetUp() override
    {
        FDemoTest::SetUp();
        FTSTicker::GetCoreTicker().Tick(0.0f);
    }

    // A frame as the engine's loop runs it: the world, then the core ticker.
    void Frame()
    {
        // The world goes first so that the ticker's callback places the player for the time this
        // frame has reached. In the other order the position would lag one frame behind the
        // SinceCommand value the tests compare it with.
        TestWorld.Step();
        FTSTicker::GetCoreTicker().Tick(FrameSeconds);
    }

    // Stops on the first frame at or past the given time, and does nothing if that time has
    // passed. With frames of 1/60 s, 16.98 s is reached at frame 1019 (16.983 s), the last one
    // before 17 s. The pairs of calls such as 16.98 and 17.0 therefore look at neighbouring frames
    // on either side of an event.
    void FramesUntil(double Seconds)
    {
        while (SinceCommand() < Seconds)
        {
            Frame();
        }
    }

    // Needed by tests that check where the player looks: the showcase turns the control rotation
    // of a player controller and leaves that of the spawned player's own controller alone.
    APlayerController* GivePlayerController()
    {
        APlayerController* Controller = TestWorld.World->SpawnActor<APlayerController>();
        Controller->Possess(Player);
        return Controller;
    }

    // The expected sideways position during the fight: it starts at 750 when T is 8 and swings
    // between 490 and 1010, once in about 11.3 s. At T = 9.1 the angle is 0.611 rad, which gives
    // about 899.2.
    static double SwayY(double T) { return 750.0 + 260.0 * std::sin((T - 8.0) * 0.5555556); }
};
}

TEST(ShowcaseCameraPath, EasesThroughEachSegmentAndTurnsTheShortWay)
{
    const TArray<FHCCameraKey>& Path = GetShowcaseCameraPath();
    // Five keys make four equal segments, so each takes two of the flight's eight seconds. The
    // indices in the cases below rely on this.
    ASSERT_EQ(Path.Num(), 5);
    const struct
    {
        // The fraction of the whole path, not of a segment. Values at multiples of 0.25 land
        // exactly on a key, and those below 0 or above 1 are held at the first or last key.
        float Alpha;
        FHCCameraKey Expected;
    } Cases[] = {
        // Three seconds into the eight-second flight: halfway through the second segment in eased time.
        {3.0f / 8.0f, Key(-450.0, -1300.0, 245.0, -4.5, 8.5, 0.0)},
        {0.0f, Path[0]},
        {-1.0f, Path[0]},
        {0.25f, Path[1]},
        {0.5f, Path[2]},
        {1.0f, Path[4]},
        {3.0f, Path[4]},
    };
    for (const auto& Case : Cases)
    {
        const FHCCameraKey View = SampleCameraPath(Path, Case.Alpha);
        EXPECT_TRUE(View.Location.Equals(Case.Expected.Location, 0.01)) << Case.Alpha << ": "
                                                                        << *View.Location.ToString();
        EXPECT_NEAR(View.Rotation.Pitch, Case.Expected.Rotation.Pitch, 0.001) << Case.Alpha;
        EXPECT_NEAR(View.Rotation.Yaw, Case.Expected.Rotation.Yaw, 0.001) << Case.Alpha;
        EXPECT_NEAR(View.Rotation.Roll, Case.Expected.Rotation.Roll, 0.001) << Case.Alpha;
    }

    // Eased: a quarter of the way through a segment is 15.625 % of the way in place.
    const FHCCameraKey Quarter = SampleCameraPath(Path, 0.0625f);
    // An alpha of 0.0625 over four segments is 0.25 of the first one. The easing 3t² - 2t³ turns
    // that into 0.1875 - 0.03125 = 0.15625, so X is -3371.875; without easing it would be -3175.
    EXPECT_NEAR(Quarter.Location.X, -3700.0 + 2100.0 * 0.15625, 0.01);

    // Yaw goes from 170 to -170, which is 20 degrees across the back, so its middle is 180; roll
    // goes the other way and gives -180. A plain average would give 0 for both. The result is not
    // wrapped into one range, hence the two different signs.
    const TArray<FHCCameraKey> AcrossTheBack = {Key(0, 0, 0, 0, 170, -170), Key(100, 0, 0, 0, -170, 170)};
    const FHCCameraKey Middle = SampleCameraPath(AcrossTheBack, 0.5f);
    EXPECT_NEAR(Middle.Rotation.Yaw, 180.0, 0.001);
    EXPECT_NEAR(Middle.Rotation.Roll, -180.0, 0.001);
    EXPECT_NEAR(Middle.Location.X, 50.0, 0.001);

    // With a single key there is no segment to blend, so that key's location comes back for an
    // alpha inside the range; an empty path gives the zero location.
    const TArray<FHCCameraKey> One = {Key(1, 2, 3, 4, 5, 6)};
    EXPECT_TRUE(SampleCameraPath(One, 0.7f).Location.Equals(FVector(1, 2, 3)));
    EXPECT_TRUE(SampleCameraPath(TArray<FHCCameraKey>(), 0.7f).Location.IsZero());
}

// Uses the base fixture because FShowcaseTest would spawn a player. Unchanged ticker and bot
// counts show that the command gives up before it sets up anything.
TEST_F(FDemoTest, ShowcaseDoesNothingWithoutAPlayer)
{
    const int32 Tickers = FTSTicker::GetCoreTicker().GetNumTickers();
    Command("hc.Showcase");
    EXPECT_TRUE(Lines.Lines.empty());
    EXPECT_EQ(FTSTicker::GetCoreTicker().GetNumTickers(), Tickers);
    EXPECT_TRUE(ActorsOf<AHCBotController>(TestWorld.World).IsEmpty());
}

TEST_F(FShowcaseTest, SetsUpThePlayerAndFourBotsAndLogsTheWorldTime)
{
    // Starts the player in another team, so that the 1 checked below can only come from the
    // command.
    Player->GetVitals()->TeamId = 0;
    const int32 Tickers = FTSTicker::GetCoreTicker().GetNumTickers();
    Command("hc.Showcase");
    EXPECT_EQ(FTSTicker::GetCoreTicker().GetNumTickers(), Tickers + 1);
    ASSERT_EQ(LinesStartingWith("HC_SHOWCASE").size(), 1u);
    // Makes sure the clock has moved, so a logged time of zero could not pass by chance.
    ASSERT_GT(CommandTime, 0.0);
    EXPECT_EQ(LinesStartingWith("HC_SHOWCASE")[0], std::string(*FString::Printf("HC_SHOWCASE started t=%.3f",
                                                                                 CommandTime)));
    EXPECT_EQ(Player->GetVitals()->TeamId, 1);
    EXPECT_FLOAT_EQ(Player->GetVitals()->GetAttributes()->GetMaxHealth(), 1400.0f);
    EXPECT_FLOAT_EQ(Player->GetVitals()->GetHealth(), 1400.0f);

    const TArray<AHCBotController*> Bots = ActorsOf<AHCBotController>(TestWorld.World);
    ASSERT_EQ(Bots.Num(), 4);
    // The rows follow the order in which the bots' controllers are found in the world; they are
    // matched by index.
    const struct
    {
        FVector At;
        int32 Role;
        const char* Weapon;
    } Expected[] = {{FVector(300, -900, 100), 0, "rifle"},
                    {FVector(100, 400, 100), 1, "smg"},
                    {FVector(700, 1100, 100), 2, "rifle"},
                    {FVector(-300, -500, 100), 0, "smg"}};
    for (int32 Index = 0; Index < 4; ++Index)
    {
        const AHCPlayerCharacter* Bot = Cast<AHCPlayerCharacter>(Bots[Index]->GetPawn());
        ASSERT_NE(Bot, nullptr) << Index;
        // Height is left out of the comparison; just X and Y are held, to within a centimetre.
        EXPECT_NEAR(Bot->GetActorLocation().X, Expected[Index].At.X, 1.0) << Index;
        EXPECT_NEAR(Bot->GetActorLocation().Y, Expected[Index].At.Y, 1.0) << Index;
        EXPECT_EQ(Bots[Index]->Role, Expected[Index].Role) << Index;
        EXPECT_EQ(Bots[Index]->TeamId, 1) << Index;
        // The shared objective is the spot where the fight later places the boss.
        EXPECT_TRUE(Bots[Index]->ObjectivePoint.Equals(FVector(2400, 0, 0))) << Index;
        EXPECT_EQ(Bot->GetVitals()->TeamId, 1) << Index;
        EXPECT_FLOAT_EQ(Bot->GetVitals()->GetHealth(), 600.0f) << Index;
        // Compares ids through the same factory, so the table can use the short weapon names
        // without knowing the ids behind them.
        EXPECT_EQ(Bot->GetWeapon()->Definition.WeaponId,
                  UHCWeaponComponent::MakeWeaponDefinition(FName(Expected[Index].Weapon)).WeaponId)
            << Index;
    }
}

TEST_F(FShowcaseTest, FollowsItsTimetableFrameByFrameAndEnds)
{
    APlayerController* Controller = GivePlayerController();
    Command("hc.Showcase");
    // Taken after the command, so it includes the showcase's own ticker; the end of the show is
    // seen as one fewer.
    const int32 Tickers = FTSTicker::GetCoreTicker().GetNumTickers();
    UHCWeaponComponent* Weapon = Player->GetWeapon();
    UHCAbilityComponent* Abilities = Player->GetAbilities();
    const FName StartWeapon = Weapon->Definition.WeaponId;

    // The flight: every frame at its point of the path, looking along it.
    FramesUntil(3.0);
    // FramesUntil may stop slightly past 3 s, so the tight comparison samples the path at the time
    // really reached, and the fixed point gets a wider tolerance of 2.
    const double T = SinceCommand();
    const FHCCameraKey View = SampleCameraPath(GetShowcaseCameraPath(), static_cast<float>(T) / 8.0f);
    EXPECT_TRUE(Player->GetActorLocation().Equals(View.Location, 0.01)) << *Player->GetActorLocation().ToString();
    EXPECT_TRUE(Player->GetActorLocation().Equals(FVector(-450, -1300, 245), 2.0));
    EXPECT_NEAR(Controller->GetControlRotation().Yaw, View.Rotation.Yaw, 0.01);
    FramesUntil(7.98);
    EXPECT_TRUE(ActorsOf<AHCEncounterDirector>(TestWorld.World).IsEmpty());

    // The fight: the director once, at the boss point, with the squad's damage.
    FramesUntil(8.0);
    FramesUntil(8.1);
    const TArray<AHCEncounterDirector*> Directors = ActorsOf<AHCEncounterDirector>(TestWorld.World);
    ASSERT_EQ(Directors.Num(), 1);
    EXPECT_EQ(Directors[0]->RunCount, 1);
    EXPECT_FLOAT_EQ(Directors[0]->SquadDpsPerMember, 120.0f);
    ASSERT_NE(Directors[0]->GetBoss(), nullptr);
    EXPECT_TRUE(Directors[0]->GetBoss()->GetActorLocation().Equals(FVector(2400, 0, AHCBoss::HalfHeightCm), 1.0));

    // The sway, the aim at the boss's chest and the shots at the weapon's rate.
    const int32 ShotsBefore = Weapon->ServerShots;
    FramesUntil(9.1);
    const double Now = SinceCommand();
    EXPECT_NEAR(Player->GetActorLocation().X, 500.0, 0.01);
    EXPECT_NEAR(Player->GetActorLocation().Y, SwayY(Now), 0.01);
    EXPECT_NEAR(Player->GetActorLocation().Z, 100.0, 0.01);
    // Aims from 74 above the player's location to a point 300 above the ground at the boss's spot.
    // From Y = 899.2 that is a yaw of about -25.3 degrees; both sides are normalised because 334.7
    // is the same direction.
    const FRotator Aim = (FVector(2400, 0, 300) - (Player->GetActorLocation() + FVector(0, 0, 74))).Rotation();
    EXPECT_NEAR(FRotator::NormalizeAxis(Controller->GetControlRotation().Yaw), FRotator::NormalizeAxis(Aim.Yaw), 0.01);
    const double RoundsPerSecond = FMath::Max(Weapon->Definition.RoundsPerMinute, 60.0f) / 60.0;
    // Allows a fifth of the rate plus one round for where the frames fall. At 600 rounds per
    // minute, 10 shots are expected and 7 to 13 accepted.
    EXPECT_NEAR(Weapon->ServerShots - ShotsBefore, RoundsPerSecond, RoundsPerSecond * 0.2 + 1.0);
    EXPECT_EQ(Weapon->Definition.WeaponId, StartWeapon);

    // The first ability at 17 s, the second at 27 s.
    FramesUntil(16.98);
    EXPECT_FLOAT_EQ(Abilities->GetCooldownRemaining(0), 0.0f);
    FramesUntil(17.0);
    EXPECT_GT(Abilities->GetCooldownRemaining(0), 0.0f);
    FramesUntil(21.98);
    EXPECT_EQ(Weapon->Definition.WeaponId, StartWeapon);
    FramesUntil(22.0);
    EXPECT_EQ(Weapon->Definition.WeaponId, UHCWeaponComponent::MakeWeaponDefinition(FName("smg")).WeaponId);
    FramesUntil(26.98);
    // Read one frame before the dash, so the check is that one charge goes, whatever the maximum
    // is.
    const int32 DashCharges = Abilities->GetCharges(1);
    FramesUntil(27.0);
    EXPECT_EQ(Abilities->GetCharges(1), DashCharges - 1);

    // While the dash has the character the sway leaves it alone; afterwards it takes it back.
    FramesUntil(28.5);
    // A second and a half after the dash the player must still be off the sway curve; by 30.1 s
    // the player is back on it.
    EXPECT_GT(std::abs(Player->GetActorLocation().Y - SwayY(SinceCommand())), 1.0);
    FramesUntil(30.1);
    EXPECT_NEAR(Player->GetActorLocation().Y, SwayY(SinceCommand()), 0.01);

    FramesUntil(34.0);
    EXPECT_EQ(Weapon->Definition.WeaponId, UHCWeaponComponent::MakeWeaponDefinition(FName("cannon")).WeaponId);
    FramesUntil(38.0);
    EXPECT_GT(Abilities->GetCooldownRemaining(2), 0.0f);

    // An empty magazine is reloaded, and the shots go on.
    const int32 ShotsAt38 = Weapon->ServerShots;
    FramesUntil(60.0);
    EXPECT_GT(Weapon->ServerShots, ShotsAt38);
    EXPECT_EQ(Weapon->RejectedAmmo, 0);

    FramesUntil(199.98);
    EXPECT_EQ(FTSTicker::GetCoreTicker().GetNumTickers(), Tickers);
    FramesUntil(200.05);
    // The callback has left the ticker by itself, with no command to stop it.
    EXPECT_EQ(FTSTicker::GetCoreTicker().GetNumTickers(), Tickers - 1);
    const FVector Final = Player->GetActorLocation();
    FramesUntil(201.0);
    // A sway still running would have moved the player about 134 cm in this last second.
    EXPECT_TRUE(Player->GetActorLocation().Equals(Final, 1.0));
}

// The spawned player has a controller, but not a player controller. The scene then moves and fires
// as usual and leaves the control rotation as it was. Destroying the player must take the
// showcase's callback off the ticker on the next frame.
TEST_F(FShowcaseTest, WithoutAPlayerControllerThePlayerStillMovesAndFiresAndAGonePlayerEndsTheScene)
{
    const FRotator Before = Player->GetController()->GetControlRotation();
    Command("hc.Showcase");
    const int32 Tickers = FTSTicker::GetCoreTicker().GetNumTickers();
    FramesUntil(3.0);
    EXPECT_TRUE(Player->GetActorLocation().Equals(FVector(-450, -1300, 245), 2.0));
    EXPECT_TRUE(Player->GetController()->GetControlRotation().Equals(Before));
    const int32 Shots = Player->GetWeapon()->ServerShots;
    FramesUntil(9.0);
    EXPECT_GT(Player->GetWeapon()->ServerShots, Shots);

    Player->Destroy();
    Frame();
    EXPECT_EQ(FTSTicker::GetCoreTicker().GetNumTickers(), Tickers - 1);
}

// Two callbacks are alive after the second command and share one start time, so the first does not
// carry on from 10 s but goes back into the flight with the second.
TEST_F(FShowcaseTest, ASecondShowcaseRestartsTheSharedClockWithFourMoreBots)
{
    GivePlayerController();
    Command("hc.Showcase");
    FramesUntil(10.0);
    Command("hc.Showcase");
    EXPECT_EQ(ActorsOf<AHCBotController>(TestWorld.World).Num(), 8);
    const int32 Tickers = FTSTicker::GetCoreTicker().GetNumTickers();
    // Both steps follow the new start: back in the flight, so no second director yet.
    FramesUntil(3.0);
    EXPECT_TRUE(Player->GetActorLocation().Equals(FVector(-450, -1300, 245), 2.0));
    EXPECT_EQ(ActorsOf<AHCEncounterDirector>(TestWorld.World).Num(), 1);
    FramesUntil(8.1);
    // One director is left from the first run and one is new: although two callbacks pass 8 s,
    // just one more director appears.
    EXPECT_EQ(ActorsOf<AHCEncounterDirector>(TestWorld.World).Num(), 2);
    EXPECT_EQ(FTSTicker::GetCoreTicker().GetNumTickers(), Tickers);
}
