#include "foundation/cfileversion.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
std::map<std::string, std::string> g_oValues;
bool g_bHasVersionInfo = true;

bool FakeLookup(const std::string& key, std::string& value)
{
    if (!g_bHasVersionInfo)
        return false;
    auto it = g_oValues.find(key);
    if (it != g_oValues.end())
        value = it->second;
    return true;
}

class FileVersionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        CFileVersion::ResetForTests();
        g_oValues.clear();
        g_bHasVersionInfo = true;
    }
    void TearDown() override
    {
        CFileVersion::ResetForTests();
        twktest::ResetFoundationState();
    }
};

TEST_F(FileVersionTest, CleanVersionTextRemovesBlanksAndTurnsCommasIntoDots)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1, 5, 0, 0", "1.5.0.0"},
        {"1,5,0,0", "1.5.0.0"},
        {"  TWK Game ", "TWKGame"},
        {"1.2", "1.2"},
        {"", ""},
        {"\t1,\t2", "\t1.\t2"}, // only blanks are removed
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(expected, CFileVersion::CleanVersionText(text)) << text;
}

TEST_F(FileVersionTest, ValuesComeFromTheBuild)
{
    EXPECT_EQ("1.5.0.0", CFileVersion::GetFileVersion());
    EXPECT_EQ("TWK", CFileVersion::GetInternalName());
    EXPECT_EQ("WK", CFileVersion::GetInternalNameSuffix());
    EXPECT_EQ("TWK", CFileVersion::GetProductName());
    EXPECT_EQ("1, 5, 0, 0", CFileVersion::GetVersionInfo("FileVersion"));
    EXPECT_EQ("ERROR", CFileVersion::GetVersionInfo("NoSuchKey"));
}

TEST_F(FileVersionTest, InjectedValuesAreCleanedAndCached)
{
    g_oValues = {{"InternalName", "TWK Pro"}, {"FileVersion", "2, 0, 1, 7"}, {"ProductName", "Road Team"}};
    CFileVersion::SetLookup(&FakeLookup);
    EXPECT_EQ("TWKPro", CFileVersion::GetInternalName());
    EXPECT_EQ("ro", CFileVersion::GetInternalNameSuffix());
    EXPECT_EQ("2.0.1.7", CFileVersion::GetFileVersion());
    EXPECT_EQ("Road Team", CFileVersion::GetProductName()); // not cleaned

    g_oValues["FileVersion"] = "3, 0, 0, 0";
    EXPECT_EQ("2.0.1.7", CFileVersion::GetFileVersion()); // cached
}

TEST_F(FileVersionTest, EmptyValueIsReadAgain)
{
    g_oValues = {{"InternalName", ""}};
    CFileVersion::SetLookup(&FakeLookup);
    EXPECT_EQ("", CFileVersion::GetInternalName());
    EXPECT_EQ("", CFileVersion::GetInternalNameSuffix());
    g_oValues["InternalName"] = "X";
    EXPECT_EQ("X", CFileVersion::GetInternalName());
    EXPECT_EQ("X", CFileVersion::GetInternalNameSuffix());
}

TEST_F(FileVersionTest, MissingVersionInformationGivesErrorText)
{
    twktest::CapturedLog log;
    g_bHasVersionInfo = false;
    CFileVersion::SetLookup(&FakeLookup);
    EXPECT_EQ("ERROR", CFileVersion::GetFileVersion());
    EXPECT_EQ("ERROR", CFileVersion::GetInternalName());
    EXPECT_EQ("Tarnwick ERROR", CFileVersion::GetProductName());
    EXPECT_TRUE(log.Contains("ASSERT ! CFileVersion::GetVersionInfo failed, returning: error (dwSize > 0)")) << log.Text();
}

TEST_F(FileVersionTest, UnknownProductNameKeepsErrorWithFamilyPrefix)
{
    CFileVersion::SetLookup(&FakeLookup); // has version information, but no product name
    EXPECT_EQ("Tarnwick ERROR", CFileVersion::GetProductName());
}
}
