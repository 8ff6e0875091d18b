// Reading the boss cues' gains file and turning a cue's gain into a volume.
#include "HCBossCueGains.h"

#include "Core/FileHelper.h"
#include "Core/Json.h"
#include "Core/Paths.h"
#include "HCDataFile.h"

#include <cmath>

// Each early return hands back an empty table, so a malformed text has the same effect as a
// missing file: GetBossCueVolume finds no entry and every cue plays at volume 1. Members that are
// not numbers are skipped one by one without losing the rest.
FHCCueGainTable ParseCueGains(const FString& Text)
{
    FHCCueGainTable Gains;
    const TSharedPtr<FJsonObject> Root = ParseDataObject(Text);
    if (Root == nullptr)
    {
        return Gains;
    }
    const TSharedPtr<FJsonObject>* Sounds = nullptr;
    if (!Root->TryGetObjectField(TEXT("sounds"), Sounds) || Sounds == nullptr || *Sounds == nullptr)
    {
        return Gains;
    }
    for (const auto& Member : (*Sounds)->Values)
    {
        double Db = 0.0;
        if (Member.Value != nullptr && Member.Value->TryGetNumber(Db))
        {
            const float SingleDb = static_cast<float>(Db);
            // A number too large for a float, such as 1e300, would give an infinite volume; it is
            // stored as 0 dB, which plays at volume 1.
            Gains.Add(Member.Key, std::isfinite(SingleDb) ? SingleDb : 0.0f);
        }
    }
    return Gains;
}

const FHCCueGainTable& GetBossCueGains()
{
    static FHCCueGainTable Gains;
    static bool bLoaded = false;
    if (!bLoaded)
    {
        bLoaded = true;
        FString Text;
        if (FFileHelper::LoadFileToString(Text, *(FPaths::ProjectDir() + TEXT("Data/audio/mix.json"))))
        {
            Gains = ParseCueGains(Text);
        }
    }
    return Gains;
}

float GetBossCueVolume(const FHCCueGainTable& Gains, const FString& Cue)
{
    const float* Db = Gains.Find(Cue);
    // The factor 0.05 is the division by 20: -6 dB gives 10^-0.3, about 0.5, and +6 dB about 2.
    return Db != nullptr ? std::pow(10.0f, *Db * 0.05f) : 1.0f;
}
