// Shot and latency summaries and the shot summary's CSV text.
#include "HalcrestCore/ShotMetrics.h"

#include <algorithm>
#include <charconv>

namespace HalcrestCore
{
namespace
{
// "%.3f" as in the C locale: a point, never a comma, whatever the process locale.
void AppendThreeDecimals(std::string& Out, float Value)
{
    char Buffer[64]; // the widest float, about 3.4e38, takes 39 digits, a sign and four more
    // Widening a float to double is exact, so the decimals are rounded from the float's own value.
    const std::to_chars_result Written =
        std::to_chars(Buffer, Buffer + sizeof(Buffer), static_cast<double>(Value), std::chars_format::fixed, 3);
    // to_chars writes no terminating zero, so the text ends at the returned pointer.
    Out.append(Buffer, Written.ptr);
}
}

ShotSummary SummarizeShots(const std::vector<ShotRecord>& Records)
{
    ShotSummary Summary;
    Summary.shots = static_cast<int32_t>(Records.size());
    if (Records.empty())
    {
        return Summary;
    }
    for (const ShotRecord& Record : Records)
    {
        Summary.hits += Record.hit ? 1 : 0;
        Summary.total_damage += Record.damage;
    }
    // The early return for an empty list keeps this division away from 0 / 0.
    Summary.accuracy = static_cast<float>(Summary.hits) / static_cast<float>(Summary.shots);
    Summary.first_shot_s = Records.front().time_s;

    // The span runs from the first to the last record as listed, so the records need to be in time
    // order. A single record or equal times leave both rates at 0.
    const float Span = Records.back().time_s - Records.front().time_s;
    if (Records.size() > 1 && Span > 0)
    {
        // The rate counts the gaps between shots: 5 shots over 2 s have 4 gaps and give 2 per
        // second. Damage counts every shot, so 100 damage over the same span gives 50 per second.
        Summary.shots_per_second = static_cast<float>(Summary.shots - 1) / Span;
        Summary.damage_per_second = Summary.total_damage / Span;
    }
    return Summary;
}

std::string ShotCsvHeader()
{
    return "weapon_id,shots,hits,accuracy,shots_per_second,total_damage,damage_per_second,first_shot_s";
}

std::string ShotCsvRow(const std::string& WeaponId, const ShotSummary& Summary)
{
    std::string Row = WeaponId;
    Row += ',';
    Row += std::to_string(Summary.shots);
    Row += ',';
    Row += std::to_string(Summary.hits);
    // The values follow the column order of ShotCsvHeader; a change to either must be made in
    // both.
    for (const float Value : {Summary.accuracy, Summary.shots_per_second, Summary.total_damage,
                              Summary.damage_per_second, Summary.first_shot_s})
    {
        Row += ',';
        AppendThreeDecimals(Row, Value);
    }
    return Row;
}

LatencyStats SummarizeLatency(const std::vector<float>& SentS, const std::vector<float>& ReceivedS)
{
    LatencyStats Stats;
    // Stamps are paired by index, and the surplus of the longer list is ignored.
    const size_t Count = std::min(SentS.size(), ReceivedS.size());
    if (Count == 0)
    {
        return Stats;
    }

    std::vector<float> LatenciesMs(Count);
    float Sum = 0;
    for (size_t Index = 0; Index < Count; ++Index)
    {
        LatenciesMs[Index] = (ReceivedS[Index] - SentS[Index]) * 1000;
        Sum += LatenciesMs[Index];
        // The maximum starts at 0, so a negative latency enters the mean but cannot pull the
        // maximum below 0.
        Stats.max_ms = std::max(Stats.max_ms, LatenciesMs[Index]);
    }
    Stats.mean_ms = Sum / static_cast<float>(Count);
    Stats.count = static_cast<uint32_t>(Count);

    // The percentile below is picked by position, which needs ascending order.
    std::sort(LatenciesMs.begin(), LatenciesMs.end());
    // Nearest rank in whole numbers: 20 samples give 1999 / 100 = 19, hence index 18, the second
    // largest. One sample gives index 0, so the index stays in range for small counts too.
    Stats.p95_ms = LatenciesMs[(95 * Count + 99) / 100 - 1]; // ceil(0.95 n) - 1
    return Stats;
}
}
