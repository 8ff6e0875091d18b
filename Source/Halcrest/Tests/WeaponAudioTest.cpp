// The weapons' layered audio: layers and sound assets, range and rolloff, indoor tails, landing reports, surfaces.
#include "Automation/AutomationTest.h"
#include "HCPlayerCharacter.h"
#include "HCTestWorld.h"
#include "HCWeaponAudio.h"
#include "HCWeaponScenarioActors.h"

// Asks the weapon audio which voices a shot would play at a given distance, surface and listener
// setting, and checks the returned lists by layer id and gain. No shot is fired. The answers
// depend on state set beforehand, namely the weapon last equipped and the indoor flag, so each
// group of checks sets what it needs first.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCWeaponAudioTest, "Halcrest.Audio.WeaponLayers",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

namespace
{
// The gain of the voice of a layer id, -1 when the shot has no such voice.
float GainOf(const TArray<FHCAudioVoice>& Voices, const char* LayerId)
{
    for (const FHCAudioVoice& Voice : Voices)
    {
        if (Voice.Id == FName(LayerId))
        {
            return Voice.Gain;
        }
    }
    return -1.0f;
}

// A voice with gain 0 still counts as present; the -1 of a missing voice does not.
bool Has(const TArray<FHCAudioVoice>& Voices, const char* LayerId)
{
    return GainOf(Voices, LayerId) >= 0.0f;
}
}

bool FHCWeaponAudioTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = SpawnPlayerAt(TestWorld, FVector(0.0, 0.0, 90.0));
    if (!TestNotNull(TEXT("the player spawns"), Player))
    {
        return false;
    }
    TestWorld.Step(5);
    UHCWeaponAudio* Audio = Player->FindComponentByClass<UHCWeaponAudio>();
    if (!TestNotNull(TEXT("the player has weapon audio"), Audio))
    {
        return false;
    }
    const FVector Listener = Player->GetActorLocation();
    // The shot is placed straight along X from a listener that stays at the player's position, so
    // distance is the sole thing that varies in place. Leaving out the surface passes -1.
    const auto ShotAt = [&](double DistanceCm, int32 SurfaceId = -1)
    { return Audio->SelectAudioLayers(Listener + FVector(DistanceCm, 0.0, 0.0), Listener, SurfaceId); };

    for (const char* WeaponId : {"rifle", "smg", "cannon"})
    {
        Player->EquipWeaponByName(FName(WeaponId));
        // Layers holds what the weapon defines, while the list below holds what was picked for one
        // distance, so the two counts can differ.
        TestTrue(*FString::Printf("%s has layers", WeaponId), Audio->Layers.Num() > 3);
        const TArray<FHCAudioVoice> Near = ShotAt(500.0);
        TestTrue(*FString::Printf("%s plays at 5 m", WeaponId), Near.Num() > 2);
        for (const FHCAudioVoice& Voice : Near)
        {
            TestTrue(*FString::Printf("%s: sound asset found for %s", WeaponId, *Voice.Id.ToString()),
                     Voice.bSoundFound);
        }
    }

    Player->EquipWeaponByName(FName("rifle"));
    // Distances are in centimetres: 500 is 5 m, 6000 is 60 m and 40000 is 400 m.
    const TArray<FHCAudioVoice> At5m = ShotAt(500.0);
    const TArray<FHCAudioVoice> At60m = ShotAt(6000.0);
    const TArray<FHCAudioVoice> At400m = ShotAt(40000.0);
    TestTrue(TEXT("rifle: mechanism heard at 5 m"), Has(At5m, "rifle_mechanism"));
    TestFalse(TEXT("rifle: mechanism gone at 60 m"), Has(At60m, "rifle_mechanism"));
    TestTrue(TEXT("rifle: report still heard at 60 m"), Has(At60m, "rifle_report"));
    TestTrue(TEXT("rifle: report is quieter at 60 m than at 5 m"),
             GainOf(At60m, "rifle_report") < GainOf(At5m, "rifle_report"));
    TestFalse(TEXT("rifle: nothing at 400 m (past the report's 300 m range)"), Has(At400m, "rifle_report"));

    Player->EquipWeaponByName(FName("cannon"));
    Audio->bListenerIndoors = false;
    // Both tails are taken at 20 m with the same weapon, so the indoor flag alone makes the
    // difference.
    const float OutdoorTail = GainOf(ShotAt(2000.0), "cannon_tail");
    Audio->bListenerIndoors = true;
    const float IndoorTail = GainOf(ShotAt(2000.0), "cannon_tail");
    TestTrue(TEXT("cannon: both tails exist"), OutdoorTail > 0.0f && IndoorTail > 0.0f);
    // As amplitude, -6 dB is about 0.50 and -2 dB about 0.79.
    TestTrue(TEXT("cannon: the indoor tail is quieter (-6 dB against -2 dB)"), OutdoorTail > IndoorTail);

    Player->EquipWeaponByName(FName("cannon"));
    // The same player position and the same two distances are used to tell a shot from a landing.
    // For the cannon an event 60 cm away is a shot and one 2500 cm away is not, while the rifle's
    // event at 2500 cm still counts as a shot.
    TestTrue(TEXT("the cannon's shot plays"), Audio->IsFiringEvent(Listener, Listener + FVector(60.0, 0.0, 0.0)));
    TestFalse(TEXT("its landing report adds no sound"),
              Audio->IsFiringEvent(Listener, Listener + FVector(2500.0, 0.0, 0.0)));
    Player->EquipWeaponByName(FName("rifle"));
    TestTrue(TEXT("a rifle shot far from the muzzle still plays"),
             Audio->IsFiringEvent(Listener, Listener + FVector(2500.0, 0.0, 0.0)));

    // The flag is still true from the tail checks, so it is put back before the surfaces are
    // tried.
    Audio->bListenerIndoors = false;
    // Surface id 0 is the flesh case and 1 the metal case.
    const TArray<FHCAudioVoice> OnFlesh = ShotAt(500.0, 0);
    TestTrue(TEXT("flesh impact on flesh"), Has(OnFlesh, "surface_flesh"));
    TestFalse(TEXT("no metal impact on flesh"), Has(OnFlesh, "surface_metal"));
    TestTrue(TEXT("metal impact on metal"), Has(ShotAt(500.0, 1), "surface_metal"));

    TestWorld.DestroyTestWorld();
    return !HasAnyErrors();
}
