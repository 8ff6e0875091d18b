// The project's launch settings file: any Config/Halcrest.json gives settings, and a file that is not a JSON
// object leaves every default.
#include "FuzzSupport.h"

#include "Core/Json.h"
#include "Core/Paths.h"
#include "Launch/ProjectSettings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
std::filesystem::path GFuzzProjectDir;

// A project folder of this process's own, made on the first run and removed at exit.
const std::filesystem::path& FuzzProjectDir()
{
    if (GFuzzProjectDir.empty())
    {
        char Template[] = "/tmp/HalcrestSettingsFuzz.XXXXXX";
        FUZZ_REQUIRE(mkdtemp(Template) != nullptr);
        GFuzzProjectDir = Template;
        std::filesystem::create_directories(GFuzzProjectDir / "Config");
        FPaths::SetProjectDirForTesting(Template);
        std::atexit([] { std::filesystem::remove_all(GFuzzProjectDir); });
    }
    return GFuzzProjectDir;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const FString Text = FuzzInputText(Data, Size);
    const std::filesystem::path SettingsFile = FuzzProjectDir() / "Config" / "Halcrest.json";
    // Written plainly: the engine's own save waits for the disk, which would make each run slow.
    {
        std::ofstream File(SettingsFile, std::ios::binary | std::ios::trunc);
        File.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
        FUZZ_REQUIRE(File.good());
    }
    const FProjectSettings Settings = LoadProjectSettings();

    TSharedPtr<FJsonObject> Root;
    if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Root))
    {
        const FProjectSettings Defaults;
        FUZZ_REQUIRE(Settings.DefaultMap.ToStdString() == Defaults.DefaultMap.ToStdString());
        FUZZ_REQUIRE(Settings.GameModeClass.ToStdString() == Defaults.GameModeClass.ToStdString());
    }
    return 0;
}
