// The WAV reader on good files and on damaged ones: wrong headers, channel counts and rates out of range, a data
// chunk that claims more than the file holds, data cut short.
#include "Audio/WaveReader.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A PCM RIFF WAVE file, with each header field open to damage.
struct FWaveBytes
{
    std::string RiffTag = "RIFF";
    std::string WaveTag = "WAVE";
    uint32 Channels = 1;
    uint32 SampleRate = 16000;
    uint32 BitsPerSample = 16;
    uint32 Frames = 100;
    // The data chunk's declared size; 0 declares exactly what is written.
    uint32 DeclaredDataBytes = 0;
    // Bytes of sample data left off the end.
    uint32 CutBytes = 0;

    // Writes a 44-byte header and then the samples, taking the sizes from the fields so that a
    // case can spoil one value and leave the rest alone. The defaults give 2-byte blocks, 200
    // bytes of data and a 244-byte file.
    TArray<uint8> Make() const
    {
        TArray<uint8> Bytes;
        // RIFF numbers are little-endian, so the low byte goes first: Put(16000, 4) writes 80 3E
        // 00 00.
        const auto Put = [&Bytes](uint32 Value, int Count)
        {
            for (int Index = 0; Index < Count; ++Index)
            {
                Bytes.Add(static_cast<uint8>(Value >> (8 * Index)));
            }
        };
        const auto Tag = [&Bytes](const std::string& Text)
        {
            for (char Character : Text)
            {
                Bytes.Add(static_cast<uint8>(Character));
            }
        };
        const uint32 BlockAlign = Channels * BitsPerSample / 8;
        const uint32 DataBytes = Frames * BlockAlign;
        Tag(RiffTag);
        // The RIFF size leaves out its own tag and size field: 4 bytes of WAVE tag, 24 of format
        // chunk and 8 of data chunk header make 36. It ignores DeclaredDataBytes and CutBytes.
        Put(36 + DataBytes, 4);
        Tag(WaveTag);
        Tag("fmt ");
        Put(16, 4);
        Put(1, 2);
        Put(Channels, 2);
        Put(SampleRate, 4);
        Put(SampleRate * BlockAlign, 4);
        Put(BlockAlign, 2);
        Put(BitsPerSample, 2);
        Tag("data");
        Put(DeclaredDataBytes != 0 ? DeclaredDataBytes : DataBytes, 4);
        // Adding CutBytes on the left avoids an unsigned subtraction that would wrap if the cut
        // were longer than the data. A cut of 20 writes 180 bytes under a header that still says
        // 200.
        for (uint32 Byte = 0; Byte + CutBytes < DataBytes; ++Byte)
        {
            Bytes.Add(static_cast<uint8>(Byte * 7));
        }
        return Bytes;
    }
};

TEST(AudioWaveReader, GoodFilesGiveTheirSamples)
{
    struct FCase
    {
        const char* Name;
        FWaveBytes File;
        int32 Channels;
        int32 Rate;
        int64 Frames;
    };
    FWaveBytes Stereo8Bit;
    Stereo8Bit.Channels = 2;
    Stereo8Bit.BitsPerSample = 8;
    Stereo8Bit.SampleRate = 22050;
    Stereo8Bit.Frames = 441;
    FWaveBytes HighRate;
    HighRate.SampleRate = 192000;
    const std::vector<FCase> Cases = {
        {"mono 16-bit", FWaveBytes(), 1, 16000, 100},
        {"stereo 8-bit", Stereo8Bit, 2, 22050, 441},
        {"the highest rate", HighRate, 1, 192000, 100},
    };
    for (const FCase& Case : Cases)
    {
        FWaveData Wave;
        FString Error;
        ASSERT_TRUE(ReadWave(Case.File.Make(), Wave, Error)) << Case.Name << ": " << *Error;
        EXPECT_EQ(Wave.NumChannels, Case.Channels) << Case.Name;
        EXPECT_EQ(Wave.SampleRate, Case.Rate) << Case.Name;
        EXPECT_EQ(Wave.GetNumFrames(), Case.Frames) << Case.Name;
        // The cast stops an integer division, which would give 0 for all three cases: 100 / 16000
        // is 0.00625 s.
        EXPECT_NEAR(Wave.GetDuration(), static_cast<double>(Case.Frames) / Case.Rate, 1e-6) << Case.Name;
    }

    // 16-bit samples come through unchanged: the first frame's bytes are 0 and 7.
    FWaveData Wave;
    FString Error;
    ASSERT_TRUE(ReadWave(FWaveBytes().Make(), Wave, Error));
    // The low byte 0 comes first and 7 is the high byte, giving 1792.
    EXPECT_EQ(Wave.Samples[0], 7 << 8);
}

TEST(AudioWaveReader, DamagedFilesAreRefusedWithTheReason)
{
    struct FCase
    {
        const char* Name;
        TArray<uint8> Bytes;
        const char* Reason;
    };
    // Each call starts from a fresh good file, so one case's damage can't leak into another. The
    // parameter is auto because every lambda passed in has its own type.
    const auto With = [](auto Change)
    {
        FWaveBytes File;
        Change(File);
        return File.Make();
    };
    // The two huge sizes sit near the signed and unsigned 32-bit limits, where adding even the 44
    // header bytes in 32 bits would overflow. The last row keeps 36 bytes, the RIFF header's 12
    // and the format chunk's 24, so the file ends just before the data tag.
    const std::vector<FCase> Cases = {
        {"no bytes", TArray<uint8>(), "RIFF WAVE header"},
        {"a big-endian RIFX header", With([](FWaveBytes& F) { F.RiffTag = "RIFX"; }), "RIFF WAVE header"},
        {"a RIFF that is not WAVE", With([](FWaveBytes& F) { F.WaveTag = "AVI "; }), "RIFF WAVE header"},
        {"zero channels", With([](FWaveBytes& F) { F.Channels = 0; }), ""},
        {"three channels", With([](FWaveBytes& F) { F.Channels = 3; }), "3 channels"},
        {"a rate below the range", With([](FWaveBytes& F) { F.SampleRate = 4000; }), "4000 Hz"},
        {"a rate above the range", With([](FWaveBytes& F) { F.SampleRate = 384000; }), "384000 Hz"},
        {"no frames", With([](FWaveBytes& F) { F.Frames = 0; }), "0 frames"},
        {"a huge declared data size", With([](FWaveBytes& F) { F.DeclaredDataBytes = 0x7FFFFFF0u; }),
         "declares 2147483632 bytes"},
        {"the largest declared data size", With([](FWaveBytes& F) { F.DeclaredDataBytes = 0xFFFFFFFFu; }),
         "declares 4294967295 bytes"},
        {"data cut short of its chunk", With([](FWaveBytes& F) { F.CutBytes = 20; }), "declares 200 bytes"},
        {"a header without data", TArray<uint8>(FWaveBytes().Make().GetData(), 36), "no data chunk"},
    };
    for (const FCase& Case : Cases)
    {
        FWaveData Wave;
        FString Error;
        EXPECT_FALSE(ReadWave(Case.Bytes, Wave, Error)) << Case.Name;
        EXPECT_FALSE(Error.IsEmpty()) << Case.Name;
        EXPECT_NE(std::string(*Error).find(Case.Reason), std::string::npos) << Case.Name << ": " << *Error;
        // A refusal must not hand back partial audio, even when 180 of 200 declared bytes were
        // there to read.
        EXPECT_TRUE(Wave.Samples.IsEmpty()) << Case.Name;
    }
}
}
