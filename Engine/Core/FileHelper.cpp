// Whole-file reads, and writes that replace a file in one step through a temporary beside it.
#include "Core/FileHelper.h"

#include "Core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace
{
// Each load reads the file into a local byte string through ReadWholeFile, and Result is assigned
// only after that has succeeded. The text load then strips a leading mark, and the line load
// splits what the text load returned. A save runs in a fixed order: create the temporary, set its
// mode, write, sync, close, rename. The target's name is touched only by that last step, and a
// failure at any step ends in FailSave, which logs it and returns false.
constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsEmptyPath(const TCHAR* Path)
{
    return Path == nullptr || *Path == '\0';
}

// Reads a regular file whole; false for a missing file, a folder or a read error.
bool ReadWholeFile(const TCHAR* Filename, std::string& OutBytes)
{
    if (IsEmptyPath(Filename))
    {
        return false;
    }
    const int File = ::open(Filename, O_RDONLY | O_CLOEXEC);
    if (File < 0)
    {
        return false;
    }
    struct stat Status = {};
    // A folder can be opened read-only without an error, so the type is tested here, on the
    // descriptor that will be read.
    bool bRead = ::fstat(File, &Status) == 0 && S_ISREG(Status.st_mode);
    std::string Bytes;
    if (bRead)
    {
        // The size is only a hint that saves reallocations; the loop reads until read() returns 0,
        // even if the file's length changes meanwhile.
        Bytes.reserve(static_cast<size_t>(Status.st_size));
        char Buffer[64 * 1024];
        for (;;)
        {
            const ssize_t Count = ::read(File, Buffer, sizeof(Buffer));
            if (Count > 0)
            {
                Bytes.append(Buffer, static_cast<size_t>(Count));
            }
            else if (Count == 0)
            {
                break;
            }
            else if (errno != EINTR)
            {
                // An interrupted read is tried again; any other error discards the bytes gathered
                // so far.
                bRead = false;
                break;
            }
        }
    }
    ::close(File);
    if (bRead)
    {
        OutBytes = std::move(Bytes);
    }
    return bRead;
}

// write() may take fewer bytes than offered, so the view shrinks by what was taken: of 10 bytes
// with 4 written, the last 6 are offered next. Empty text succeeds without a call. On failure
// errno still holds the reason.
bool WriteAll(int File, std::string_view Bytes)
{
    while (!Bytes.empty())
    {
        const ssize_t Count = ::write(File, Bytes.data(), Bytes.size());
        if (Count < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        Bytes.remove_prefix(static_cast<size_t>(Count));
    }
    return true;
}

bool FailSave(const TCHAR* Filename, int ErrorNumber)
{
    UE_LOG(LogCore, Warning, "Could not write %s: %s", IsEmptyPath(Filename) ? "(no file name)" : Filename,
           std::generic_category().message(ErrorNumber).c_str());
    return false;
}
}

bool FFileHelper::LoadFileToString(FString& Result, const TCHAR* Filename)
{
    std::string Bytes;
    if (!ReadWholeFile(Filename, Bytes))
    {
        return false;
    }
    if (std::string_view(Bytes).starts_with(Utf8ByteOrderMark))
    {
        Bytes.erase(0, Utf8ByteOrderMark.size());
    }
    Result = FString(std::move(Bytes));
    return true;
}

bool FFileHelper::LoadFileToArray(TArray<uint8>& Result, const TCHAR* Filename)
{
    std::string Bytes;
    if (!ReadWholeFile(Filename, Bytes))
    {
        return false;
    }
    Result = TArray<uint8>(reinterpret_cast<const uint8*>(Bytes.data()), static_cast<int32>(Bytes.size()));
    return true;
}

bool FFileHelper::LoadFileToStringArray(TArray<FString>& Result, const TCHAR* Filename)
{
    FString Text;
    if (!LoadFileToString(Text, Filename))
    {
        return false;
    }
    TArray<FString> Lines;
    // The view points into Text, which must stay unchanged while the loop runs.
    const std::string_view View = Text.View();
    size_t Start = 0;
    while (Start < View.size())
    {
        const size_t Break = View.find('\n', Start);
        const size_t End = Break == std::string_view::npos ? View.size() : Break;
        std::string_view Line = View.substr(Start, End - Start);
        if (Line.ends_with('\r'))
        {
            Line.remove_suffix(1);
        }
        Lines.Add(FString(Line));
        // "a\r\nb\n" breaks at 2 and 4 and gives "a" and "b"; Start is then 5, the size, so no
        // empty third line appears. Without a final break Start passes the size and the loop ends
        // too.
        Start = End + 1;
    }
    Result = std::move(Lines);
    return true;
}

bool FFileHelper::SaveStringToFile(const FString& String, const TCHAR* Filename)
{
    if (IsEmptyPath(Filename))
    {
        return FailSave(Filename, ENOENT);
    }
    // rename() cannot cross file systems, so the temporary shares the target's folder. mkostemp
    // overwrites the six X in place and needs this writable copy.
    std::string TemporaryName = std::string(Filename) + ".tmpXXXXXX";
    const int File = ::mkostemp(TemporaryName.data(), O_CLOEXEC);
    if (File < 0)
    {
        return FailSave(Filename, errno);
    }
    // mkostemp makes the file private to its owner; give it the usual permissions of a written file.
    bool bWritten = ::fchmod(File, 0644) == 0 && WriteAll(File, String.View()) && ::fsync(File) == 0;
    // Saved at once, since close() and unlink() may overwrite errno.
    int ErrorNumber = bWritten ? 0 : errno;
    // The file is closed even after a failure, but the first error is the one reported.
    if (::close(File) != 0 && bWritten)
    {
        bWritten = false;
        ErrorNumber = errno;
    }
    if (bWritten && ::rename(TemporaryName.c_str(), Filename) != 0)
    {
        bWritten = false;
        ErrorNumber = errno;
    }
    if (!bWritten)
    {
        ::unlink(TemporaryName.c_str());
        return FailSave(Filename, ErrorNumber);
    }
    return true;
}
