#include "foundation/folder_provider.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace
{
class FixedFolders final : public FolderProvider
{
public:
    std::string GetFolderPath(int32_t index) const override { return index == FOLDER_DATA ? "/data/" : ""; }
    std::string GetDatabasePath(const std::string& name) const override
    {
        return "/data/" + (name.empty() ? std::string("Database/OfficialRelease.wdb") : name);
    }
};
}

TEST(FolderProvider, PathsComeFromTheInstalledProviderAndMissingOnesAreReported)
{
    twktest::ResetFoundationState();
    twktest::CapturedLog log;
    EXPECT_EQ("", Folder_GetPath(FOLDER_DATA)); // no provider yet
    FixedFolders folders;
    const FolderProvider* previous = Folder_SetProvider(&folders);
    EXPECT_EQ("/data/", Folder_GetPath(FOLDER_DATA));
    EXPECT_EQ("", Folder_GetPath(77));
    Folder_SetProvider(previous);
    const std::string text = log.Text();
    size_t reports = 0;
    for (size_t pos = text.find("This folderpath does not exist"); pos != std::string::npos;
         pos = text.find("This folderpath does not exist", pos + 1))
        ++reports;
    EXPECT_EQ(2u, reports);
    twktest::ResetFoundationState();
}
