// The WAV reader over libsndfile's virtual input: the bytes are never written anywhere.
#include "Audio/WaveReader.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
// A read position over the file's bytes, for libsndfile's callbacks.
struct FByteReader
{
    const TArray<uint8>* Bytes = nullptr;
    // Starts at 0 and stays between 0 and the number of bytes: Seek refuses targets outside that
    // range and Read moves on only by what it copied.
    sf_count_t Position = 0;
};

sf_count_t GetLength(void* UserData)
{
    return static_cast<FByteReader*>(UserData)->Bytes->Num();
}

// Turns Offset into an absolute position from the start, the current position or the end; SEEK_SET
// is the case that leaves Base at 0. With 100 bytes, SEEK_END and -8 give 92.
sf_count_t Seek(sf_count_t Offset, int Whence, void* UserData)
{
    FByteReader& Reader = *static_cast<FByteReader*>(UserData);
    const sf_count_t Length = Reader.Bytes->Num();
    sf_count_t Base = 0;
    if (Whence == SEEK_CUR)
    {
        Base = Reader.Position;
    }
    else if (Whence == SEEK_END)
    {
        Base = Length;
    }
    const sf_count_t Target = Base + Offset;
    // A target equal to Length is allowed, since that is the end of the file. A refused seek
    // returns before Position changes.
    if (Target < 0 || Target > Length)
    {
        return -1;
    }
    Reader.Position = Target;
    return Reader.Position;
}

sf_count_t Read(void* Destination, sf_count_t Count, void* UserData)
{
    FByteReader& Reader = *static_cast<FByteReader*>(UserData);
    const sf_count_t Available = std::max<sf_count_t>(0, Reader.Bytes->Num() - Reader.Position);
    // A request past the end is cut short: at position 96 of 100, a Count of 8 copies 4 bytes, and
    // the next call returns 0, which tells libsndfile the data is over.
    const sf_count_t Taken = std::clamp<sf_count_t>(Count, 0, Available);
    if (Taken > 0)
    {
        std::memcpy(Destination, Reader.Bytes->GetData() + Reader.Position, static_cast<size_t>(Taken));
        Reader.Position += Taken;
    }
    return Taken;
}

// The file is opened with SFM_READ, so this only fills the callback's place in the table; it
// reports that no bytes were written.
sf_count_t Write(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t Tell(void* UserData)
{
    return static_cast<FByteReader*>(UserData)->Position;
}

// Lets a unique_ptr own the handle, so that each early return in ReadWave closes it.
struct FCloseSoundFile
{
    void operator()(SNDFILE* File) const { sf_close(File); }
};

// The caller must have checked that four bytes exist at Offset. Each byte is widened before its
// shift, so a high top byte cannot run into an int's sign bit. Bytes 24 08 00 00 (hex) give
// 0x0824, or 2084.
uint32 ReadLittleEndian32(const TArray<uint8>& Bytes, int64 Offset)
{
    return static_cast<uint32>(Bytes[static_cast<int32>(Offset)]) |
           static_cast<uint32>(Bytes[static_cast<int32>(Offset + 1)]) << 8 |
           static_cast<uint32>(Bytes[static_cast<int32>(Offset + 2)]) << 16 |
           static_cast<uint32>(Bytes[static_cast<int32>(Offset + 3)]) << 24;
}

bool HasTag(const TArray<uint8>& Bytes, int64 Offset, const char* Tag)
{
    // The length test comes first and keeps memcmp from reading past the end of a short file.
    return Offset + 4 <= Bytes.Num() && std::memcmp(Bytes.GetData() + Offset, Tag, 4) == 0;
}

// The RIFF frame around the sound: a "RIFF"/"WAVE" header, and a "data" chunk no longer than the file. libsndfile
// would quietly cut a data chunk that claims more than the file holds; such a file is damaged, and refused.
bool CheckRiffFrame(const TArray<uint8>& Bytes, FString& OutError)
{
    if (!HasTag(Bytes, 0, "RIFF") || !HasTag(Bytes, 8, "WAVE"))
    {
        OutError = "not a WAV file (it does not begin with a RIFF WAVE header)";
        return false;
    }
    // Chunks begin after the 4-byte RIFF tag, the 4-byte size and the 4-byte WAVE tag.
    int64 Offset = 12;
    while (Offset + 8 <= Bytes.Num())
    {
        // Held in 64 bits, so that even a declared size near 4 GB can be added to Offset without
        // wrapping.
        const int64 ChunkBytes = ReadLittleEndian32(Bytes, Offset + 4);
        const int64 Available = Bytes.Num() - (Offset + 8);
        if (HasTag(Bytes, Offset, "data"))
        {
            if (ChunkBytes > Available)
            {
                OutError = FString::Printf("its data chunk declares %lld bytes but the file holds %lld",
                                           static_cast<long long>(ChunkBytes), static_cast<long long>(Available));
                return false;
            }
            return true;
        }
        // Chunks are padded to an even length and the padding is not counted in their size: 5
        // bytes of content advance Offset by 8 + 5 + 1 = 14. The step is at least 8, so the loop
        // ends; a chunk that claims to pass the end simply stops the search.
        Offset += 8 + ChunkBytes + (ChunkBytes & 1);
    }
    OutError = "it has no data chunk";
    return false;
}
}

bool ReadWave(const TArray<uint8>& Bytes, FWaveData& OutWave, FString& OutError)
{
    // Cleared first and filled only at the very end, so after a failure the caller holds an empty
    // sound.
    OutWave = FWaveData();
    if (!CheckRiffFrame(Bytes, OutError))
    {
        return false;
    }
    SF_VIRTUAL_IO Io{&GetLength, &Seek, &Read, &Write, &Tell};
    // Declared before File because locals are destroyed in reverse order: the callbacks' data must
    // still exist when the handle is closed.
    FByteReader Reader{&Bytes, 0};
    SF_INFO Info{};
    const std::unique_ptr<SNDFILE, FCloseSoundFile> File(sf_open_virtual(&Io, SFM_READ, &Info, &Reader));
    if (File == nullptr)
    {
        // There is no handle to ask after a failed open, so the error is fetched with null.
        OutError = FString::Printf("not a sound file libsndfile can read (%hs)", sf_strerror(nullptr));
        return false;
    }
    // The format field also carries the sample encoding and byte order; the mask leaves just the
    // container type.
    const int MajorFormat = Info.format & SF_FORMAT_TYPEMASK;
    if (MajorFormat != SF_FORMAT_WAV && MajorFormat != SF_FORMAT_WAVEX)
    {
        OutError = "not a WAV file";
        return false;
    }
    if (Info.channels < 1 || Info.channels > FWaveLimits::MaxChannels)
    {
        OutError = FString::Printf("%d channels (one or two are played)", Info.channels);
        return false;
    }
    if (Info.samplerate < FWaveLimits::MinSampleRate || Info.samplerate > FWaveLimits::MaxSampleRate)
    {
        OutError = FString::Printf("a sample rate of %d Hz (%d to %d are played)", Info.samplerate,
                                   FWaveLimits::MinSampleRate, FWaveLimits::MaxSampleRate);
        return false;
    }
    if (Info.frames < 1 || Info.frames > FWaveLimits::MaxFrames)
    {
        OutError = FString::Printf("%lld frames declared (1 to %lld are played)",
                                   static_cast<long long>(Info.frames), static_cast<long long>(FWaveLimits::MaxFrames));
        return false;
    }
    // The header's count is only a claim: no WAV encoding packs more than eight frames into a byte, so a file
    // cannot hold more than that, whatever it declares.
    const sf_count_t MostFramesTheFileHolds = static_cast<sf_count_t>(Bytes.Num()) * 8;
    const sf_count_t Frames = std::min(Info.frames, MostFramesTheFileHolds);
    TArray<int16> Samples;
    // The checks above keep this within int32: at most 28,800,000 frames times 2 channels is
    // 57,600,000 samples.
    Samples.SetNum(static_cast<int32>(Frames * Info.channels));
    const sf_count_t FramesRead = sf_readf_short(File.get(), Samples.GetData(), Frames);
    // Compared with the declared count, not with the capped Frames, so a header that claims too
    // much is refused here. A 1000-byte file declaring 1,000,000 frames gets room for 8000 and
    // fails.
    if (FramesRead != Info.frames)
    {
        OutError = FString::Printf("the data ends after %lld of the %lld frames its header declares",
                                   static_cast<long long>(std::max<sf_count_t>(FramesRead, 0)),
                                   static_cast<long long>(Info.frames));
        return false;
    }
    OutWave.NumChannels = Info.channels;
    OutWave.SampleRate = Info.samplerate;
    OutWave.Samples = std::move(Samples);
    return true;
}
