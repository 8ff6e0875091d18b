// Shot summary, its CSV text in any locale, and the latency summary.
#include "HalcrestCore/ShotMetrics.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace HalcrestCore;

namespace
{
// Switches the C numeric locale to one that writes a decimal comma, and back on destruction.
class DecimalCommaLocale
{
public:
    // A null name only asks for the current locale. The answer is copied into a string, since a
    // later setlocale call may overwrite the buffer it points to.
    DecimalCommaLocale()
        : Previous(std::setlocale(LC_NUMERIC, nullptr))
    {
        // Which locales are installed and how their names are spelled differs between systems, so
        // several are tried in turn.
        for (const char* Name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8"})
        {
            // A locale that can be set may still use a point, so the separator itself is checked
            // before the search ends.
            if (std::setlocale(LC_NUMERIC, Name) != nullptr && std::localeconv()->decimal_point[0] == ',')
            {
                bActive = true;
                return;
            }
        }
        // Reached when no name fits. A name tried above may have been set and then turned down for
        // its separator, so the old locale has to be put back here.
        std::setlocale(LC_NUMERIC, Previous.c_str());
    }
    // The locale belongs to the whole process; without this, later tests would run with the
    // decimal comma.
    ~DecimalCommaLocale() { std::setlocale(LC_NUMERIC, Previous.c_str()); }

    bool IsActive() const { return bActive; }

private:
    std::string Previous;
    bool bActive = false;
};

ShotSummary ExampleSummary()
{
    ShotSummary Summary;
    Summary.shots = 4;
    Summary.hits = 4;
    Summary.accuracy = 1;
    Summary.shots_per_second = 2.5f;
    // More than three decimals, so the row shows rounding: 1234.5678 is written as 1234.568, and
    // the 0.0004 below as 0.000.
    Summary.total_damage = 1234.5678f;
    Summary.damage_per_second = 0.0004f;
    Summary.first_shot_s = 0;
    return Summary;
}
}

TEST(ShotMetrics, NoRecordsGiveAllZeros)
{
    // With no shots, the accuracy and the rates would divide by zero; they must be 0 rather than
    // NaN.
    const ShotSummary Summary = SummarizeShots({});
    EXPECT_EQ(Summary.shots, 0);
    EXPECT_EQ(Summary.hits, 0);
    EXPECT_EQ(Summary.accuracy, 0);
    EXPECT_EQ(Summary.shots_per_second, 0);
    EXPECT_EQ(Summary.total_damage, 0);
    EXPECT_EQ(Summary.damage_per_second, 0);
    EXPECT_EQ(Summary.first_shot_s, 0);
}

TEST(ShotMetrics, RatesNeedMoreThanOneRecordOverAPositiveSpan)
{
    struct Case
    {
        const char* name;
        std::vector<ShotRecord> records;
        ShotSummary expected;
    };
    // Rates count the gaps between records, not the records: five shots over 2 s give 4 / 2 = 2
    // per second. Damage is summed in full, 60 / 2 = 30. With a single record or equal times the
    // span is 0, so both rates stay 0 although the damage is still added up.
    const Case Cases[] = {
        {"one hit", {{1.5f, true, 24}}, {1, 1, 1, 0, 24, 0, 1.5f}},
        {"one miss", {{0, false, 0}}, {1, 0, 0, 0, 0, 0, 0}},
        {"all at one time", {{2, true, 10}, {2, false, 0}, {2, true, 10}}, {3, 2, 2.0f / 3.0f, 0, 20, 0, 2}},
        {"five over two seconds",
         {{0, true, 20}, {0.5f, false, 0}, {1, true, 20}, {1.5f, true, 20}, {2, false, 0}},
         {5, 3, 0.6f, 2, 60, 30, 0}},
    };
    for (const Case& Each : Cases)
    {
        const ShotSummary Summary = SummarizeShots(Each.records);
        EXPECT_EQ(Summary.shots, Each.expected.shots) << Each.name;
        EXPECT_EQ(Summary.hits, Each.expected.hits) << Each.name;
        EXPECT_FLOAT_EQ(Summary.accuracy, Each.expected.accuracy) << Each.name;
        EXPECT_EQ(Summary.shots_per_second, Each.expected.shots_per_second) << Each.name;
        EXPECT_EQ(Summary.total_damage, Each.expected.total_damage) << Each.name;
        EXPECT_EQ(Summary.damage_per_second, Each.expected.damage_per_second) << Each.name;
        EXPECT_EQ(Summary.first_shot_s, Each.expected.first_shot_s) << Each.name;
    }
}

TEST(ShotMetrics, CsvHeaderAndRow)
{
    EXPECT_EQ(ShotCsvHeader(),
              "weapon_id,shots,hits,accuracy,shots_per_second,total_damage,damage_per_second,first_shot_s");
    EXPECT_EQ(ShotCsvRow("MeterRifle", ExampleSummary()), "MeterRifle,4,4,1.000,2.500,1234.568,0.000,0.000");
    EXPECT_EQ(ShotCsvRow("Empty", ShotSummary{}), "Empty,0,0,0.000,0.000,0.000,0.000,0.000");
}

TEST(ShotMetrics, CsvRowWritesADecimalPointInEveryLocale)
{
    // Has to live until the end of the test, as its destructor restores the locale. That also
    // happens when the test is skipped.
    const DecimalCommaLocale Locale;
    if (!Locale.IsActive())
    {
        // Without a decimal comma the check below would pass and prove nothing, so the test
        // reports a skip instead.
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    // A decimal comma would do more than look different: it would split one value into two columns
    // of the CSV.
    EXPECT_EQ(ShotCsvRow("MeterRifle", ExampleSummary()), "MeterRifle,4,4,1.000,2.500,1234.568,0.000,0.000");
}

TEST(ShotMetrics, LatencyOfASinglePair)
{
    const LatencyStats Stats = SummarizeLatency({1.0f}, {1.05f});
    EXPECT_EQ(Stats.count, 1u);
    // Times are in seconds and results in milliseconds. The tolerance allows for the rounding of
    // 1.05 - 1 in floats; with one pair, the other two figures must equal the mean exactly.
    EXPECT_NEAR(Stats.mean_ms, 50, 0.01f);
    EXPECT_EQ(Stats.p95_ms, Stats.mean_ms);
    EXPECT_EQ(Stats.max_ms, Stats.mean_ms);
}

TEST(ShotMetrics, LatencyPercentileMeanAndMaximum)
{
    std::vector<float> Sent;
    std::vector<float> Received;
    for (int Ms = 20; Ms >= 1; --Ms) // out of order: the percentile sorts
    {
        Sent.push_back(0);
        Received.push_back(static_cast<float>(Ms) / 1000);
    }
    const LatencyStats Stats = SummarizeLatency(Sent, Received);
    EXPECT_EQ(Stats.count, 20u);
    // For 20 values the index is 19 - 1 = 18, which after sorting holds 19 ms. Without sorting,
    // that index would hold 2 ms.
    EXPECT_NEAR(Stats.p95_ms, 19, 0.001f);
    EXPECT_NEAR(Stats.max_ms, 20, 0.001f);
    EXPECT_NEAR(Stats.mean_ms, 10.5f, 0.001f);
}

// Latencies of 1, 2, ... n ms: the 95th percentile is the element at ceil(0.95 n) - 1, which is ceil(0.95 n) ms.
// At 11 and 13 rounding 0.95 n would pick one lower.
TEST(ShotMetrics, ThePercentileIndexIsTheCeilingOf95PercentOfTheCountLessOne)
{
    const struct
    {
        int Count;
        float P95Ms;
    } Cases[] = {{1, 1}, {2, 2}, {11, 11}, {13, 13}, {20, 19}, {40, 38}, {41, 39}};
    // 0.95 * 11 = 10.45 and 0.95 * 13 = 12.35 have to go up to 11 and 13. For 20 and 40 the
    // product is a whole number, 19 and 38, and a rounding error must not lift it to the next one.
    for (const auto& Case : Cases)
    {
        const std::vector<float> Sent(static_cast<size_t>(Case.Count), 0.0f);
        std::vector<float> Received;
        for (int Ms = 1; Ms <= Case.Count; ++Ms)
        {
            Received.push_back(static_cast<float>(Ms) / 1000);
        }
        EXPECT_NEAR(SummarizeLatency(Sent, Received).p95_ms, Case.P95Ms, 0.001f) << Case.Count << " latencies";
    }
}

TEST(ShotMetrics, NegativeLatenciesNeverRaiseTheMaximumAboveZero)
{
    // Both were received before they were sent, giving -10 and -20 ms. The maximum has a floor of
    // 0, while the mean of -15 and the percentile of -10 keep their sign.
    const LatencyStats Stats = SummarizeLatency({1, 2}, {0.99f, 1.98f});
    EXPECT_EQ(Stats.max_ms, 0);
    EXPECT_LT(Stats.mean_ms, 0);
    EXPECT_LT(Stats.p95_ms, 0);
}

TEST(ShotMetrics, UnequalListsArePairedUpToTheShorter)
{
    // The third sent time has no partner and is left out: (10 + 30) / 2 = 20 ms. Counting it would
    // change the mean.
    const LatencyStats Stats = SummarizeLatency({0, 0, 0}, {0.01f, 0.03f});
    EXPECT_EQ(Stats.count, 2u);
    EXPECT_NEAR(Stats.mean_ms, 20, 0.001f);
    EXPECT_NEAR(Stats.max_ms, 30, 0.001f);

    // One empty list leaves no pairs, so there is nothing to divide by and no element to pick for
    // the percentile; all figures are 0.
    const LatencyStats Empty = SummarizeLatency({}, {0.5f});
    EXPECT_EQ(Empty.count, 0u);
    EXPECT_EQ(Empty.mean_ms, 0);
    EXPECT_EQ(Empty.p95_ms, 0);
    EXPECT_EQ(Empty.max_ms, 0);
}
