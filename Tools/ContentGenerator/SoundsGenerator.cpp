// The stand-in sounds: short synthesised WAVs for the weapons' layers and the boss's cues, under Content/Audio/.
#include "ContentGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace
{
constexpr int SampleRate = 16000;
constexpr double Pi = 3.14159265358979323846;

// One sound: a tone sweeping from StartHz to EndHz and filtered noise, under an envelope that rises over
// AttackSeconds and then decays by DecayPerSecond (e-folds per second), with an optional tremolo.
struct FSoundRecipe
{
    const char* Folder;
    const char* Name;
    double Seconds;
    double StartHz;
    double EndHz;
    double ToneLevel;
    double NoiseLevel;
    // 0..1: how much of each new noise sample passes (lower is darker).
    double NoiseBrightness;
    double AttackSeconds;
    double DecayPerSecond;
    double TremoloHz;
};

// Weapons: a mechanism click, the report, the tail, for each weapon, and the surfaces a shot lands on. Boss
// cues: three rising warnings (pulse, adds, mark) and three impacts.
const FSoundRecipe Recipes[] = {
    {"Weapons", "rifle_mechanism", 0.08, 2400, 1800, 0.3, 0.5, 0.9, 0.001, 60, 0},
    {"Weapons", "rifle_report", 0.25, 180, 70, 0.5, 0.8, 0.6, 0.002, 18, 0},
    {"Weapons", "rifle_tail", 0.6, 120, 60, 0.2, 0.5, 0.15, 0.02, 6, 0},
    {"Weapons", "smg_mechanism", 0.06, 3000, 2200, 0.3, 0.5, 0.95, 0.001, 80, 0},
    {"Weapons", "smg_report", 0.18, 240, 110, 0.4, 0.8, 0.7, 0.002, 24, 0},
    {"Weapons", "smg_tail", 0.45, 150, 80, 0.2, 0.4, 0.2, 0.02, 8, 0},
    {"Weapons", "cannon_mechanism", 0.12, 900, 500, 0.4, 0.4, 0.7, 0.002, 35, 0},
    {"Weapons", "cannon_report", 0.4, 90, 35, 0.7, 0.8, 0.35, 0.003, 9, 0},
    {"Weapons", "cannon_tail", 0.9, 70, 40, 0.3, 0.5, 0.08, 0.05, 3.5, 0},
    {"Weapons", "surface_flesh", 0.12, 220, 140, 0.5, 0.4, 0.2, 0.002, 30, 0},
    {"Weapons", "surface_metal", 0.3, 3100, 2900, 0.5, 0.3, 0.9, 0.001, 14, 0},
    {"Boss", "sfx_boss_pulse_charge", 0.8, 110, 440, 0.7, 0.1, 0.3, 0.3, 1.0, 8},
    {"Boss", "sfx_boss_adds_charge", 0.8, 330, 660, 0.6, 0.1, 0.4, 0.3, 1.0, 5},
    {"Boss", "sfx_boss_mark_charge", 0.7, 880, 1320, 0.5, 0.05, 0.5, 0.2, 1.5, 12},
    {"Boss", "sfx_boss_pulse_land", 0.7, 60, 30, 0.7, 0.8, 0.2, 0.003, 5, 0},
    {"Boss", "sfx_boss_blast", 0.6, 150, 40, 0.5, 0.9, 0.5, 0.002, 6, 0},
    {"Boss", "sfx_boss_shot", 0.3, 520, 260, 0.5, 0.6, 0.6, 0.002, 15, 0},
};

std::vector<int16_t> Synthesise(const FSoundRecipe& Recipe)
{
    const int Frames = static_cast<int>(Recipe.Seconds * SampleRate);
    std::vector<int16_t> Samples(static_cast<size_t>(Frames));
    // A fixed linear congruential sequence, so that every run writes the same noise.
    uint32_t Noise = 0x2545F491u;
    double Filtered = 0.0;
    double Phase = 0.0;
    for (int Frame = 0; Frame < Frames; ++Frame)
    {
        const double T = static_cast<double>(Frame) / SampleRate;
        const double Progress = T / Recipe.Seconds;
        const double Hz = Recipe.StartHz + (Recipe.EndHz - Recipe.StartHz) * Progress;
        Phase += 2.0 * Pi * Hz / SampleRate;
        Noise = Noise * 1664525u + 1013904223u;
        const double White = static_cast<double>(Noise >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
        Filtered += Recipe.NoiseBrightness * (White - Filtered);
        const double Attack = std::min(1.0, T / Recipe.AttackSeconds);
        // The last 5 ms fade to silence, so no sound ends on a click.
        const double Release = std::min(1.0, (Recipe.Seconds - T) / 0.005);
        const double Tremolo =
            Recipe.TremoloHz > 0.0 ? 0.75 + 0.25 * std::sin(2.0 * Pi * Recipe.TremoloHz * T) : 1.0;
        const double Envelope = Attack * Release * Tremolo * std::exp(-Recipe.DecayPerSecond * T);
        const double Value = Envelope * (Recipe.ToneLevel * std::sin(Phase) + Recipe.NoiseLevel * Filtered);
        Samples[static_cast<size_t>(Frame)] =
            static_cast<int16_t>(std::lround(std::clamp(Value, -1.0, 1.0) * 0.8 * 32767.0));
    }
    return Samples;
}

void PutLittleEndian(std::ofstream& Out, uint32_t Value, int Bytes)
{
    for (int Index = 0; Index < Bytes; ++Index)
    {
        Out.put(static_cast<char>((Value >> (8 * Index)) & 0xFF));
    }
}

// A mono 16-bit PCM RIFF WAVE file.
bool WriteWave(const std::filesystem::path& Path, const std::vector<int16_t>& Samples, std::string& OutError)
{
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    if (!Out)
    {
        OutError = "cannot write " + Path.string();
        return false;
    }
    const uint32_t DataBytes = static_cast<uint32_t>(Samples.size() * sizeof(int16_t));
    Out.write("RIFF", 4);
    PutLittleEndian(Out, 36 + DataBytes, 4);
    Out.write("WAVEfmt ", 8);
    PutLittleEndian(Out, 16, 4);
    PutLittleEndian(Out, 1, 2);
    PutLittleEndian(Out, 1, 2);
    PutLittleEndian(Out, SampleRate, 4);
    PutLittleEndian(Out, SampleRate * 2, 4);
    PutLittleEndian(Out, 2, 2);
    PutLittleEndian(Out, 16, 2);
    Out.write("data", 4);
    PutLittleEndian(Out, DataBytes, 4);
    for (const int16_t Sample : Samples)
    {
        PutLittleEndian(Out, static_cast<uint16_t>(Sample), 2);
    }
    if (!Out)
    {
        OutError = "cannot write " + Path.string();
        return false;
    }
    return true;
}

bool GenerateSounds(const FContentGeneratorContext& Context, std::string& OutError)
{
    for (const FSoundRecipe& Recipe : Recipes)
    {
        const std::filesystem::path Relative =
            std::filesystem::path("Audio") / Recipe.Folder / (std::string(Recipe.Name) + ".wav");
        std::error_code Error;
        std::filesystem::create_directories((Context.ContentDir / Relative).parent_path(), Error);
        if (Error)
        {
            OutError = "cannot make the folder of " + Relative.string() + ": " + Error.message();
            return false;
        }
        if (!WriteWave(Context.ContentDir / Relative, Synthesise(Recipe), OutError))
        {
            return false;
        }
        Context.WrittenFiles->push_back(Relative);
    }
    return true;
}
}

HC_REGISTER_CONTENT_GENERATOR(Sounds, &GenerateSounds);
