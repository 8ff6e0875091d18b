// Shot summary (accuracy, rates, damage) with its CSV form, and the latency summary of paired time stamps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace HalcrestCore
{
struct ShotRecord
{
    float time_s = 0; // since the first shot
    bool hit = false;
    float damage = 0;
};

struct ShotSummary
{
    int32_t shots = 0;
    int32_t hits = 0;
    float accuracy = 0; // hits / shots
    float shots_per_second = 0;
    float total_damage = 0;
    float damage_per_second = 0;
    float first_shot_s = 0;
};

struct LatencyStats
{
    float mean_ms = 0;
    float p95_ms = 0;
    float max_ms = 0; // never below 0
    uint32_t count = 0;
};

// Rates are given only for more than one record spread over a positive span of time.
ShotSummary SummarizeShots(const std::vector<ShotRecord>& Records);

// The column names of ShotCsvRow, without a line end.
std::string ShotCsvHeader();

// The summary as one CSV row, floats with three decimals whatever the locale, without a line end.
std::string ShotCsvRow(const std::string& WeaponId, const ShotSummary& Summary);

// Latencies in milliseconds of the pairs up to the shorter list's length.
LatencyStats SummarizeLatency(const std::vector<float>& SentS, const std::vector<float>& ReceivedS);
}
