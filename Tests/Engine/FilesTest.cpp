// Files on disk: whole-file saves and loads, folders, listings and deletion, in a temporary folder per test.
#include "Core/FileHelper.h"
#include "Core/FileManager.h"
#include "Core/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Gives every test a folder of its own on the real disk and removes it afterwards, so saves,
// listings and deletions cannot meet those of another test. SetUp creates the folder and stores
// its path in Root, from which PathOf and Listing build their paths, and TearDown deletes the
// whole tree. The tests save through the file helper, then look at the result through the file
// manager or the standard library. Failures are expected as return values, with the disk or the
// output left as it was.
class FilesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the unique name over the six X characters, so it needs a writable buffer
        // that ends in them.
        std::string Template = (std::filesystem::temp_directory_path() / "HalcrestFilesTest-XXXXXX").string();
        // A fatal failure here keeps the test body from running without a folder.
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Root = FString(Template);
    }
    void TearDown() override
    {
        // With an error code the removal does not throw, and a failed clean-up does not fail the
        // test.
        std::error_code Error;
        std::filesystem::remove_all(*Root, Error);
    }

    FString PathOf(const char* Name) const { return FPaths::Combine(Root, Name); }

    // Without an extension all plain files are listed, and folders are left out.
    TArray<FString> Listing() const
    {
        TArray<FString> Names;
        IFileManager::Get().FindFiles(Names, *Root);
        return Names;
    }

    FString Root;
};

TEST_F(FilesTest, SavedTextLoadsBackAsTextBytesAndLines)
{
    const FString Path = PathOf("notes.txt");
    const FString Text("first line\r\nsecond caf\xC3\xA9\n\nlast\n");
    ASSERT_TRUE(FFileHelper::SaveStringToFile(Text, *Path));

    FString Loaded;
    ASSERT_TRUE(FFileHelper::LoadFileToString(Loaded, *Path));
    EXPECT_TRUE(Loaded.Equals(Text));

    TArray<uint8> Bytes;
    ASSERT_TRUE(FFileHelper::LoadFileToArray(Bytes, *Path));
    // Length is counted in bytes, so the two-byte é counts twice, and the line ends are stored
    // untranslated.
    EXPECT_EQ(Bytes.Num(), Text.Len());
    EXPECT_EQ(IFileManager::Get().FileSize(*Path), Text.Len());

    TArray<FString> Lines;
    ASSERT_TRUE(FFileHelper::LoadFileToStringArray(Lines, *Path));
    // Both CR LF and LF end a line, the blank line is kept, and the final line end does not open a
    // fifth line.
    ASSERT_EQ(Lines.Num(), 4);
    EXPECT_STREQ(*Lines[0], "first line");
    EXPECT_STREQ(*Lines[1], "second caf\xC3\xA9");
    EXPECT_STREQ(*Lines[2], "");
    EXPECT_STREQ(*Lines[3], "last");
}

TEST_F(FilesTest, ASaveReplacesTheWholeFileAndLeavesNoTemporaryBehind)
{
    const FString Path = PathOf("report.txt");
    // The first text is the longer one, so that a save which failed to replace everything would
    // leave x characters after the short text.
    ASSERT_TRUE(FFileHelper::SaveStringToFile(FString(std::string(10000, 'x')), *Path));
    ASSERT_TRUE(FFileHelper::SaveStringToFile("short", *Path));
    FString Loaded;
    ASSERT_TRUE(FFileHelper::LoadFileToString(Loaded, *Path));
    EXPECT_STREQ(*Loaded, "short");
    const TArray<FString> Names = Listing();
    ASSERT_EQ(Names.Num(), 1);
    EXPECT_STREQ(*Names[0], "report.txt");
    // The temporary it was written through is private to its owner; the saved file is not.
    const std::filesystem::perms Permissions = std::filesystem::status(*Path).permissions();
    EXPECT_NE(Permissions & std::filesystem::perms::others_read, std::filesystem::perms::none);
}

TEST_F(FilesTest, FailedSavesReportFalseAndChangeNothing)
{
    // A save does not create the folders above its target.
    EXPECT_FALSE(FFileHelper::SaveStringToFile("lost", *PathOf("missing/folder/report.txt")));
    EXPECT_FALSE(IFileManager::Get().DirectoryExists(*PathOf("missing")));

    ASSERT_TRUE(IFileManager::Get().MakeDirectory(*PathOf("taken")));
    // The target name belongs to a folder, which must survive the failed save even though it is
    // empty.
    EXPECT_FALSE(FFileHelper::SaveStringToFile("lost", *PathOf("taken")));
    EXPECT_TRUE(IFileManager::Get().DirectoryExists(*PathOf("taken")));
    EXPECT_TRUE(Listing().IsEmpty()) << "no temporary file is left beside the target";

    EXPECT_FALSE(FFileHelper::SaveStringToFile("lost", ""));
    EXPECT_FALSE(FFileHelper::SaveStringToFile("lost", nullptr));
}

TEST_F(FilesTest, FailedLoadsLeaveTheirOutputAlone)
{
    ASSERT_TRUE(IFileManager::Get().MakeDirectory(*PathOf("folder")));
    // Three ways to fail: a path that does not exist, a folder, and an empty path.
    for (const FString& Path : {PathOf("absent.json"), PathOf("folder"), FString()})
    {
        SCOPED_TRACE(*Path);
        FString Text("before");
        TArray<uint8> Bytes{1, 2};
        TArray<FString> Lines{"before"};
        EXPECT_FALSE(FFileHelper::LoadFileToString(Text, *Path));
        EXPECT_FALSE(FFileHelper::LoadFileToArray(Bytes, *Path));
        EXPECT_FALSE(FFileHelper::LoadFileToStringArray(Lines, *Path));
        EXPECT_STREQ(*Text, "before");
        EXPECT_EQ(Bytes.Num(), 2);
        EXPECT_EQ(Lines.Num(), 1);
        // -1 tells a failure from an empty file, whose size is 0.
        EXPECT_EQ(IFileManager::Get().FileSize(*Path), -1);
    }
}

TEST_F(FilesTest, TextLoadsDropAByteOrderMark)
{
    const FString Path = PathOf("marked.json");
    // The save writes the three mark bytes as they are, and the text load strips them. The brace
    // is no hex digit, so it ends the last escape.
    ASSERT_TRUE(FFileHelper::SaveStringToFile("\xEF\xBB\xBF{\"a\": 1}", *Path));
    FString Loaded;
    ASSERT_TRUE(FFileHelper::LoadFileToString(Loaded, *Path));
    EXPECT_STREQ(*Loaded, "{\"a\": 1}");
}

TEST_F(FilesTest, MakeDirectoryBuildsParentsOnlyAsATree)
{
    IFileManager& Files = IFileManager::Get();
    const FString Deep = PathOf("Saved/Benchmarks/");
    // Fails because the parent Saved does not exist yet. The second argument allows parents to be
    // created.
    EXPECT_FALSE(Files.MakeDirectory(*Deep));
    EXPECT_TRUE(Files.MakeDirectory(*Deep, true));
    EXPECT_TRUE(Files.MakeDirectory(*Deep, true)) << "an existing folder is a success";
    EXPECT_TRUE(Files.DirectoryExists(*Deep));
    EXPECT_FALSE(Files.FileExists(*Deep));

    ASSERT_TRUE(FFileHelper::SaveStringToFile("x", *PathOf("plain")));
    EXPECT_FALSE(Files.MakeDirectory(*PathOf("plain"), true)) << "a file is not a folder";
    EXPECT_FALSE(Files.MakeDirectory(""));
}

TEST_F(FilesTest, FindFilesListsMatchingFilesSortedByName)
{
    // The extension matches ignoring case, so c.JSON counts. The file named json has no dot and
    // therefore no extension.
    for (const char* Name : {"b.json", "A.json", "c.JSON", "notes.txt", "json"})
    {
        ASSERT_TRUE(FFileHelper::SaveStringToFile("{}", *PathOf(Name)));
    }
    // A folder whose name matches must stay out of the results.
    ASSERT_TRUE(IFileManager::Get().MakeDirectory(*PathOf("d.json")));

    for (const char* Extension : {"json", ".json", "*.json"})
    {
        SCOPED_TRACE(Extension);
        TArray<FString> Names;
        IFileManager::Get().FindFiles(Names, *Root, Extension);
        ASSERT_EQ(Names.Num(), 3);
        EXPECT_STREQ(*Names[0], "A.json");
        EXPECT_STREQ(*Names[1], "b.json");
        EXPECT_STREQ(*Names[2], "c.JSON");
    }
    EXPECT_EQ(Listing().Num(), 5);

    // Unlike the loads, a listing clears its output first, even when the folder is missing.
    TArray<FString> Names{"stale"};
    IFileManager::Get().FindFiles(Names, *PathOf("absent"), "json");
    EXPECT_TRUE(Names.IsEmpty());
}

TEST_F(FilesTest, DeleteRemovesFilesButNeverFolders)
{
    IFileManager& Files = IFileManager::Get();
    const FString Path = PathOf("old.csv");
    ASSERT_TRUE(FFileHelper::SaveStringToFile("a,b", *Path));
    // The second argument makes an absent file an error, so the same call fails once the file is
    // gone.
    EXPECT_TRUE(Files.Delete(*Path, true));
    EXPECT_FALSE(Files.FileExists(*Path));
    EXPECT_TRUE(Files.Delete(*Path)) << "an absent file is already gone";
    EXPECT_FALSE(Files.Delete(*Path, true));

    ASSERT_TRUE(Files.MakeDirectory(*PathOf("keep")));
    EXPECT_FALSE(Files.Delete(*PathOf("keep")));
    EXPECT_TRUE(Files.DirectoryExists(*PathOf("keep")));
}
