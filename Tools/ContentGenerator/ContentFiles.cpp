// Generated files: folders made, bytes written whole, failures reported with the path.
#include "ContentFiles.h"

#include <fstream>
#include <system_error>

// Turns bytes or text into a file under the content folder, making parent folders first and
// listing the path in the summary only once the write has succeeded. The text overload forwards to
// the byte one, so both share the same checks.
bool WriteContentFile(const FContentGeneratorContext& Context, const std::string& Relative,
                      const std::vector<unsigned char>& Bytes, std::string& OutError)
{
    const std::filesystem::path Path = Context.ContentDir / Relative;
    std::error_code Error;
    std::filesystem::create_directories(Path.parent_path(), Error);
    std::ofstream File(Path, std::ios::binary | std::ios::trunc);
    File.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    File.close();
    // A failed open, write or closing flush leaves the stream in a failed state, so one test after
    // close covers all three.
    if (Error || !File)
    {
        OutError = "cannot write " + Path.string();
        return false;
    }
    if (Context.WrittenFiles != nullptr)
    {
        Context.WrittenFiles->push_back(Relative);
    }
    return true;
}

bool WriteContentFile(const FContentGeneratorContext& Context, const std::string& Relative, const std::string& Text,
                      std::string& OutError)
{
    return WriteContentFile(Context, Relative, std::vector<unsigned char>(Text.begin(), Text.end()), OutError);
}
