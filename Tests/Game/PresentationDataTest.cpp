// The presentation's three data readers: weapon audio layers, weapon effect names and view-model motion, each on
// a good, a missing and a malformed file.
#include "Core/Paths.h"
#include "DataTestFixture.h"
#include "HCViewModelData.h"
#include "HCWeaponAudio.h"
#include "HCWeaponFxData.h"

#include <gtest/gtest.h>

namespace
{
// Each test writes one JSON file into a scoped test project, or leaves it out, then points a
// reader at that path and checks what it returns or logs. The scoped project has to exist before a
// path is built, since the path comes from the project folder in force at that moment. Good files
// mix sound values with values of the wrong type, which pins down each fallback. Bad files run as
// tables of cases, each with a project and reader of its own. This text breaks off with two
// objects and an array still open.
constexpr const char* MalformedJson = "{ \"weapons\": { \"rifle\": [ 1, 2 ";

// Nothing is put between the folder and "Data/", so ProjectDir() has to end in a slash. The log
// checks below also compare against this exact string.
FString DataPath(const char* RelativePath)
{
    return FPaths::ProjectDir() + "Data/" + RelativePath;
}

// A fresh object per call means no layers from an earlier load can be counted. The id must be set
// before the load, because it picks the entry. The layers are returned by value, so callers do not
// depend on the object staying alive.
TArray<FHCAudioLayer> LoadAudioLayers(const char* WeaponId, int32& OutCount)
{
    UHCWeaponAudio* Audio = NewObject<UHCWeaponAudio>();
    Audio->WeaponId = FName(WeaponId);
    OutCount = Audio->LoadWeaponAudioData();
    return Audio->Layers;
}
}

TEST(WeaponAudioData, LayersReadWithTheirKindsRangesFlagsAndSurfaces)
{
    FScopedTestProject Project;
    // Layer "a" is sound apart from its odd letter case. The others each carry something wrong or
    // absent, and the bare 7 stands where an object is expected.
    Project.Write("audio/weapons.json", R"({ "weapons": { "rifle": { "layers": [
        { "id": "a", "kind": "rEpOrT", "gain_db": -3.5, "max_audible_cm": 500, "indoor_only": true },
        { "id": "b", "kind": "Whistle", "outdoor_only": "yes", "surface_id": 1.9 },
        7,
        { "id": "c", "kind": "Surface", "surface_id": "1", "max_audible_cm": 100 } ] } } })");
    int32 Count = 0;
    // The file says "rifle" and the lookup "RIFLE": letter case must not matter for the weapon id.
    const TArray<FHCAudioLayer> Layers = LoadAudioLayers("RIFLE", Count);
    // The bare 7 still takes a slot, so four elements give four layers and "c" is found at index
    // 3, not 2.
    ASSERT_EQ(Count, 4);
    ASSERT_EQ(Layers.Num(), 4);
    EXPECT_EQ(Layers[0].Id, FName("a"));
    // "rEpOrT" reads as kind 1, so kinds are matched without regard to letter case.
    EXPECT_EQ(Layers[0].Kind, 1);
    EXPECT_FLOAT_EQ(Layers[0].GainDb, -3.5f);
    EXPECT_FLOAT_EQ(Layers[0].MaxAudibleCm, 500.0f);
    EXPECT_TRUE(Layers[0].bIndoorOnly);
    EXPECT_EQ(Layers[1].Kind, 0) << "an unknown kind is the mechanism bus";
    EXPECT_FALSE(Layers[1].bOutdoorOnly) << "a flag that is not a boolean stays off";
    EXPECT_EQ(Layers[1].SurfaceId, 1) << "truncated toward zero";
    EXPECT_FLOAT_EQ(Layers[1].MaxAudibleCm, 0.0f) << "a missing range reads as 0";
    EXPECT_TRUE(Layers[2].Id.IsNone()) << "an element that is no object is an empty layer";
    EXPECT_EQ(Layers[3].Kind, 3);
    EXPECT_EQ(Layers[3].SurfaceId, -1) << "a surface id that is not a number keeps -1";
}

TEST(WeaponAudioData, MissingMalformedAndAbsentEntriesLoadNoLayers)
{
    struct FCase
    {
        const char* Name;
        const char* FileText; // null: no file
        const char* WeaponId;
        const char* Warning;
        const char* Error;
    };
    // Only a file that cannot be used is logged: a warning when it is absent, an error when it
    // does not parse. A readable file without usable layers for the weapon is normal and stays
    // silent.
    const FCase Cases[] = {
        {"missing file", nullptr, "rifle", "Weapon audio data not found: ", nullptr},
        {"malformed file", MalformedJson, "rifle", nullptr, "Weapon audio data is not valid JSON: "},
        {"no entry for the weapon", R"({ "weapons": { "smg": { "layers": [ { "id": "x" } ] } } })", "rifle", nullptr,
         nullptr},
        {"layers of another type", R"({ "weapons": { "rifle": { "layers": { "id": "x" } } } })", "rifle", nullptr,
         nullptr},
    };
    for (const FCase& Case : Cases)
    {
        // Made anew for each case, so a file written for one case is not there for the next.
        FScopedTestProject Project;
        if (Case.FileText != nullptr)
        {
            Project.Write("audio/weapons.json", Case.FileText);
        }
        // Opened after the file is written and before the load, so that the lines counted are
        // those of the load.
        FWarningAndErrorCapture Log;
        // Starts at -1, so a 0 afterwards shows that the load really reported its count.
        int32 Count = -1;
        EXPECT_TRUE(LoadAudioLayers(Case.WeaponId, Count).IsEmpty()) << Case.Name;
        EXPECT_EQ(Count, 0) << Case.Name;
        const std::string Path(*DataPath("audio/weapons.json"));
        EXPECT_EQ(Log.Count(Case.Warning != nullptr ? Case.Warning + Path : ""), Case.Warning != nullptr ? 1 : 0)
            << Case.Name;
        EXPECT_EQ(Log.Count(Case.Error != nullptr ? Case.Error + Path : ""), Case.Error != nullptr ? 1 : 0)
            << Case.Name;
        // The total catches messages nobody expected. Each bool adds 0 or 1, which gives 1, 1, 0
        // and 0 lines for the four cases.
        EXPECT_EQ(Log.Lines.size(), size_t((Case.Warning != nullptr) + (Case.Error != nullptr))) << Case.Name;
    }
}

TEST(WeaponFxData, NamesComeFromTheEntryOrTheDefaultAndMissingOnesReadEmpty)
{
    FScopedTestProject Project;
    // "smg" names only its muzzle, to tell a missing name inside an entry from a missing entry.
    Project.Write("effects/weapon_fx.json", R"({ "weapons": {
        "rifle": { "muzzle": "m_r", "tracer": "t_r", "impact": "i_r" },
        "smg": { "muzzle": "m_s" } }, "default": "rifle" })");
    FHCWeaponFxData Data(DataPath("effects/weapon_fx.json"));
    Data.EnsureLoaded(0.0);
    ASSERT_TRUE(Data.HasDocument());

    struct FCase
    {
        const char* WeaponId;
        const char* Muzzle;
        const char* Tracer;
        const char* Impact;
    };
    // The default replaces a whole entry, not single names. "SMG" has an entry, so its absent
    // tracer reads empty rather than "t_r", while "cannon" has none and gets all three names of
    // "rifle".
    const FCase Cases[] = {
        {"rifle", "m_r", "t_r", "i_r"},
        {"SMG", "m_s", "", ""},
        {"cannon", "m_r", "t_r", "i_r"},
    };
    for (const FCase& Case : Cases)
    {
        // A value no case expects, so an empty result proves that Find wrote it.
        FString Muzzle = "unset";
        FString Tracer = "unset";
        FString Impact = "unset";
        Data.Find(FName(Case.WeaponId), Muzzle, Tracer, Impact);
        EXPECT_STREQ(*Muzzle, Case.Muzzle) << Case.WeaponId;
        EXPECT_STREQ(*Tracer, Case.Tracer) << Case.WeaponId;
        EXPECT_STREQ(*Impact, Case.Impact) << Case.WeaponId;
    }
}

TEST(WeaponFxData, WithoutAUsableEntryTheNamesStayAsTheyWere)
{
    struct FCase
    {
        const char* Name;
        const char* FileText; // null: no file
    };
    // Each case is asked for "rifle". In the last one the default leads to "laser", which has no
    // entry either, and the search ends there without falling back to "smg".
    const FCase Cases[] = {
        {"missing file", nullptr},
        {"malformed file", MalformedJson},
        {"no entry and no default", R"({ "weapons": { "smg": { "muzzle": "m_s" } } })"},
        {"a default that names nothing", R"({ "weapons": { "smg": { "muzzle": "m_s" } }, "default": "laser" })"},
    };
    for (const FCase& Case : Cases)
    {
        FScopedTestProject Project;
        if (Case.FileText != nullptr)
        {
            Project.Write("effects/weapon_fx.json", Case.FileText);
        }
        FHCWeaponFxData Data(DataPath("effects/weapon_fx.json"));
        Data.EnsureLoaded(0.0);
        // Unlike a found entry with a name missing, which empties the string, a failed lookup must
        // not write to the caller's strings at all.
        FString Muzzle = "kept";
        FString Tracer = "kept";
        FString Impact = "kept";
        Data.Find(FName("rifle"), Muzzle, Tracer, Impact);
        EXPECT_STREQ(*Muzzle, "kept") << Case.Name;
        EXPECT_STREQ(*Tracer, "kept") << Case.Name;
        EXPECT_STREQ(*Impact, "kept") << Case.Name;
    }
}

TEST(WeaponFxData, AMissingFileIsTriedAgainOnlyAfterTheRetryInterval)
{
    FScopedTestProject Project;
    FHCWeaponFxData Data(DataPath("effects/weapon_fx.json"));
    Data.EnsureLoaded(100.0);
    EXPECT_FALSE(Data.HasDocument());

    Project.Write("effects/weapon_fx.json", R"({ "weapons": { "rifle": { "muzzle": "m" } } })");
    // The file is already there, so only the waiting time can keep it from being read.
    Data.EnsureLoaded(100.0 + FHCWeaponFxData::RetrySeconds * 0.5);
    EXPECT_FALSE(Data.HasDocument()) << "shots within the interval do not read the file again";
    // The interval is counted from the failed read at 100 and its end is included. The call
    // halfway through did not start the wait over, or this one would still be too early.
    Data.EnsureLoaded(100.0 + FHCWeaponFxData::RetrySeconds);
    EXPECT_TRUE(Data.HasDocument());

    Project.Write("effects/weapon_fx.json", MalformedJson);
    Data.EnsureLoaded(1000.0);
    EXPECT_TRUE(Data.HasDocument()) << "a document once read is held for good";
}

TEST(ViewModelData, KicksAndReloadStagesReadWithTheirDefaults)
{
    FScopedTestProject Project;
    // A vector is taken whole or not at all: it needs three numbers. The sample has one with two
    // elements, one with a text in the middle and one with four.
    Project.Write("weapons/viewmodel.json", R"({ "weapons": {
        "rifle": { "kick": { "pos_kick_cm": [-1, 0, 0.5], "rot_kick_deg": [2, 1], "max_pos_cm": [3, "x", 3],
                             "max_rot_deg": [4, 5, 6], "stiffness": 300 },
                   "reload": { "stages": [ { "at": 0.5, "pos_cm": [0, 0, -4], "rot_deg": [1, 2, 3, 4] }, 3,
                                           { "pos_cm": [1, 1, 1] } ] } },
        "smg": 5 } })");
    FHCViewModelTable Table(DataPath("weapons/viewmodel.json"));
    const ViewModelData* Rifle = Table.Find("Rifle");
    ASSERT_NE(Rifle, nullptr);
    EXPECT_EQ(Rifle->kick.pos_kick_cm, (std::array<float, 3>{-1.0f, 0.0f, 0.5f}));
    EXPECT_EQ(Rifle->kick.rot_kick_deg, (std::array<float, 3>{0.0f, 0.0f, 0.0f})) << "two numbers keep the default";
    // The two good 3s are dropped along with the text, so the result is 6, 6, 6 and not 3, 6, 3.
    EXPECT_EQ(Rifle->kick.max_pos_cm, (std::array<float, 3>{6.0f, 6.0f, 6.0f})) << "a text keeps the default";
    EXPECT_EQ(Rifle->kick.max_rot_deg, (std::array<float, 3>{4.0f, 5.0f, 6.0f}));
    EXPECT_FLOAT_EQ(Rifle->kick.stiffness, 300.0f);
    EXPECT_FLOAT_EQ(Rifle->kick.damping_ratio, 0.7f);
    // The bare 3 keeps its place as a stage of defaults, so the stage after it is keys[2].
    ASSERT_EQ(Rifle->reload.keys.size(), 3u);
    EXPECT_FLOAT_EQ(Rifle->reload.keys[0].at, 0.5f);
    EXPECT_EQ(Rifle->reload.keys[0].pos_cm, (std::array<float, 3>{0.0f, 0.0f, -4.0f}));
    // Four numbers are refused like two; the first three are not used.
    EXPECT_EQ(Rifle->reload.keys[0].rot_deg, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
    // Keys stay in file order and are not sorted by time: 0.5 comes first, then two at 0.
    EXPECT_FLOAT_EQ(Rifle->reload.keys[1].at, 0.0f) << "a stage that is no object sits at 0";
    EXPECT_FLOAT_EQ(Rifle->reload.keys[2].at, 0.0f) << "a stage without \"at\" sits at 0";

    const ViewModelData* Smg = Table.Find("smg");
    ASSERT_NE(Smg, nullptr) << "an entry that is no object still exists, with every default";
    EXPECT_EQ(Smg->kick.pos_kick_cm, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Smg->reload.keys.empty());
}

TEST(ViewModelData, AMissingIdWarnsOncePerIdWithTheReason)
{
    struct FCase
    {
        const char* Name;
        const char* FileText; // null: no file
        const char* Reason;
    };
    // A missing and a malformed file share one reason. An id absent from a readable file has its
    // own, so the log tells a broken file from a forgotten entry.
    const FCase Cases[] = {
        {"missing file", nullptr, "data/weapons/viewmodel.json not found or not valid JSON"},
        {"malformed file", MalformedJson, "data/weapons/viewmodel.json not found or not valid JSON"},
        {"id not in the file", R"({ "weapons": { "rifle": {} } })", "the id is not in data/weapons/viewmodel.json"},
    };
    for (const FCase& Case : Cases)
    {
        FScopedTestProject Project;
        if (Case.FileText != nullptr)
        {
            Project.Write("weapons/viewmodel.json", Case.FileText);
        }
        FHCViewModelTable Table(DataPath("weapons/viewmodel.json"));
        // Starts after the table is made, so the lines counted are those logged during the
        // lookups.
        FWarningAndErrorCapture Log;
        EXPECT_EQ(Table.Find("laser"), nullptr) << Case.Name;
        // The repeated lookup must fail again without a second line; "flamer" then shows that the
        // silence holds per id and not for the whole table.
        EXPECT_EQ(Table.Find("laser"), nullptr) << Case.Name;
        EXPECT_EQ(Table.Find("flamer"), nullptr) << Case.Name;
        // The path inside the reason is fixed text, "data/...", and not the full path the table
        // was given.
        const auto Line = [&](const char* Id)
        {
            return std::string("View model data missing for weapon ") + Id + " (" + Case.Reason +
                   "); the view model stays at rest";
        };
        EXPECT_EQ(Log.Count(Line("laser")), 1) << Case.Name;
        EXPECT_EQ(Log.Count(Line("flamer")), 1) << Case.Name;
        // Three failed lookups of two ids make two lines, and nothing else may be logged.
        EXPECT_EQ(Log.Lines.size(), 2u) << Case.Name;
    }
}
