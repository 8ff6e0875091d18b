// FPaths: joining, splitting and folding paths, the safe-name check and the project folder.
#include "Core/CommandLine.h"
#include "Core/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>

// Checks how path text is joined, cut apart, judged as a file name and folded, and which folder
// counts as the project. The table tests work on text alone, though a relative path is completed
// from the working directory. The ProjectDirTest cases depend on process-wide state: the command
// line, and a project folder that is found once and then kept. Their fixture resets both around
// each test, so the order of the tests does not matter.
TEST(Paths, CombinePutsExactlyOneSlashBetweenParts)
{
    // Slashes on either side of a join shrink to one, and an empty part adds none. A leading slash
    // on the first part and a trailing slash on the last are kept, so "/" with "usr" stays
    // absolute.
    struct
    {
        // Holds the finished result, because the rows call Combine with two to four parts and mix
        // literals with FString.
        FString Combined;
        const char* Expected;
    } const Cases[] = {
        {FPaths::Combine("a", "b"), "a/b"},
        {FPaths::Combine("a/", "/b"), "a/b"},
        {FPaths::Combine("a//", "//b"), "a/b"},
        {FPaths::Combine("/", "usr"), "/usr"},
        {FPaths::Combine("", "b"), "b"},
        {FPaths::Combine("a", ""), "a"},
        {FPaths::Combine("/work/", "Data/classes/", FString("bulwark.json")), "/work/Data/classes/bulwark.json"},
        {FPaths::Combine("Saved", "Benchmarks", "", "weapons.csv"), "Saved/Benchmarks/weapons.csv"},
        {FPaths::Combine("a", "b/"), "a/b/"},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_STREQ(*Case.Combined, Case.Expected);
    }
}

// Both '/' and '\' end a folder, and only the last dot of the last segment starts an extension.
// "a/b.d/c" therefore has none, and "archive.tar.gz" has "gz". A path that ends in a slash has an
// empty file name, and "/root.json" gives an empty folder, just as a bare name does.
TEST(Paths, FilenamePartsComeFromTheLastSegment)
{
    struct
    {
        const char* Path;
        const char* Clean;
        const char* Base;
        const char* Extension;
        const char* Folder;
    } const Cases[] = {
        {"a/b/c.txt", "c.txt", "c", "txt", "a/b"},
        {"a/b.d/c", "c", "c", "", "a/b.d"},
        {"archive.tar.gz", "archive.tar.gz", "archive.tar", "gz", ""},
        {"a/b/", "", "", "", "a/b"},
        {"/root.json", "root.json", "root", "json", ""},
        {"a\\b\\c.json", "c.json", "c", "json", "a\\b"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Path);
        EXPECT_STREQ(*FPaths::GetCleanFilename(Case.Path), Case.Clean);
        EXPECT_STREQ(*FPaths::GetBaseFilename(Case.Path), Case.Base);
        EXPECT_STREQ(*FPaths::GetExtension(Case.Path), Case.Extension);
        EXPECT_STREQ(*FPaths::GetPath(Case.Path), Case.Folder);
    }
    EXPECT_STREQ(*FPaths::GetExtension("a/c.txt", true), ".txt");
    // With false the folder stays in the result and only the extension is cut, so the dot in "a.b"
    // survives.
    EXPECT_STREQ(*FPaths::GetBaseFilename("a.b/c.txt", false), "a.b/c");
}

// Two dots in a row are refused anywhere, even in "a..b", as are both slashes, control characters,
// 0x7F, a single dot and the empty name. Bytes above 0x7F pass, which lets UTF-8 names through.
TEST(Paths, SafeFileNamesCannotLeaveTheirFolder)
{
    struct
    {
        const char* Name;
        bool bSafe;
    } const Cases[] = {
        {"bulwark", true},     {"boss_a_loot", true}, {"shot-01.png", true}, {"caf\xC3\xA9", true},
        {"", false},           {".", false},          {"..", false},         {"../Config", false},
        {"a/b", false},        {"/etc", false},       {"a\\b", false},       {"..hidden", false},
        {"a..b", false},       {"tab\there", false},  {"line\n", false},     {"del\x7F", false},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(FPaths::IsSafeFileName(Case.Name), Case.bSafe) << Case.Name;
    }
}

// A ".." removes the segment before it and does nothing at the root. Backslashes turn into
// slashes, and a trailing slash in the input is kept: "/a/./" gives "/a/".
TEST(Paths, FullPathsFoldDotsAndRepeatedSlashes)
{
    struct
    {
        const char* Path;
        const char* Full;
    } const Cases[] = {
        {"/a/b/../c/./d", "/a/c/d"}, {"/a//b/", "/a/b/"}, {"/..", "/"},
        {"/a/b/../..", "/"},         {"\\x\\y", "/x/y"},  {"/a/./", "/a/"},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_STREQ(*FPaths::ConvertRelativePathToFull(Case.Path), Case.Full) << Case.Path;
    }
    const FString Relative = FPaths::ConvertRelativePathToFull("x/../y/z.txt");
    EXPECT_STREQ(*Relative, *(FString(std::filesystem::current_path().string()) + "/y/z.txt"));
    EXPECT_TRUE(FPaths::IsRelative("Saved/report.txt"));
    EXPECT_FALSE(FPaths::IsRelative("/tmp/report.txt"));
}

class ProjectDirTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SavedCommandLine = FCommandLine::Get();
        FCommandLine::Set("");
        // The empty override also drops the folder that was kept, so the next ProjectDir call
        // searches again.
        FPaths::SetProjectDirForTesting("");
    }
    void TearDown() override
    {
        FCommandLine::Set(*SavedCommandLine);
        // Without this, later tests would go on getting the folder found under this test's command
        // line.
        FPaths::SetProjectDirForTesting("");
    }

    FString SavedCommandLine;
};

// In a build folder inside the checkout the nearest project folder above the executable is the checkout; a build
// folder anywhere else finds the checkout it was configured from.
TEST_F(ProjectDirTest, IsTheNearestFolderAboveTheExecutableElseTheCheckoutItWasConfiguredFrom)
{
    const FString Dir = FPaths::ProjectDir();
    // The checks below append names directly, so they rely on the trailing slash.
    ASSERT_TRUE(Dir.EndsWith("/"));
    EXPECT_TRUE(FPaths::DirectoryExists(Dir + "Config"));
    EXPECT_TRUE(FPaths::DirectoryExists(Dir + "Data"));
    EXPECT_STREQ(*Dir, *(FPaths::ConvertRelativePathToFull(HALCREST_CONFIGURED_SOURCE_DIR) + "/"));
    EXPECT_STREQ(*FPaths::ProjectSavedDir(), *(Dir + "Saved/"));
    EXPECT_STREQ(*FPaths::ProjectLogDir(), *(Dir + "Saved/Logs/"));
    EXPECT_STREQ(*FPaths::ProjectContentDir(), *(Dir + "Content/"));
    EXPECT_STREQ(*FPaths::ProjectConfigDir(), *(Dir + "Config/"));
}

TEST_F(ProjectDirTest, CommandLineAndTestingOverridesWin)
{
    // The quotes carry the blank in the folder name; the "./" is folded away and a trailing slash
    // is added.
    FCommandLine::Set("Foundry -ProjectDir=\"/tmp/Hal crest/./game\" -log");
    EXPECT_STREQ(*FPaths::ProjectDir(), "/tmp/Hal crest/game/");

    // Found once, then kept: a later change of the command line does not move it.
    FCommandLine::Set("-ProjectDir=/elsewhere");
    EXPECT_STREQ(*FPaths::ProjectDir(), "/tmp/Hal crest/game/");

    // Replaces the kept folder at once, and the folders derived from it follow.
    FPaths::SetProjectDirForTesting("/tmp/fixture");
    EXPECT_STREQ(*FPaths::ProjectDir(), "/tmp/fixture/");
    EXPECT_STREQ(*FPaths::ProjectSavedDir(), "/tmp/fixture/Saved/");

    // Clearing the override starts a new search, which now sees the -ProjectDir=/elsewhere set
    // earlier.
    FPaths::SetProjectDirForTesting("");
    EXPECT_STREQ(*FPaths::ProjectDir(), "/elsewhere/");
}
