#include "app/edition_data.h"
#include "app/locale_log.h"

#include "foundation/blowfish.h"
#include "foundation/log.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
// A configuration file as the deployment tooling writes it: magic and length little-endian, then
// the text enciphered in 8-byte blocks, each half a big-endian word.
std::string EncipherConfig(const std::string& key, const std::string& plain, uint32_t magic = BLOWFISH_BUFFER_MAGIC)
{
    BlowfishContext cipher;
    EXPECT_TRUE(Blowfish_Init(&cipher, reinterpret_cast<const uint8_t*>(key.data()), key.size()));
    std::string out;
    for (uint32_t word : {magic, static_cast<uint32_t>(plain.size())})
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((word >> (8 * i)) & 0xFF);
    std::string padded = plain;
    padded.resize((plain.size() + 7) / 8 * 8, '\0');
    for (size_t at = 0; at < padded.size(); at += 8)
    {
        uint32_t block[2] = {};
        for (int half = 0; half < 2; ++half)
            for (int i = 0; i < 4; ++i)
                block[half] = (block[half] << 8) | static_cast<uint8_t>(padded[at + 4 * half + i]);
        Blowfish_EncryptBlock(&cipher, block);
        for (int half = 0; half < 2; ++half)
            for (int i = 3; i >= 0; --i)
                out += static_cast<char>((block[half] >> (8 * i)) & 0xFF);
    }
    return out;
}

constexpr const char* TEST_KEY = "throw-away key for the tests";
constexpr const char* CONFIG_XML =
    "<Config><GameAnalytics_Key>k-123</GameAnalytics_Key><GameAnalytics_Url>https://stats.example/</GameAnalytics_Url></Config>";

class AnalyticsConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        log.emplace();
        App_ResetAnalyticsCipherKey();
    }
    void TearDown() override { App_ResetAnalyticsCipherKey(); }

    twktest::TempDir dir;
    std::optional<twktest::CapturedLog> log;
};

TEST_F(AnalyticsConfigTest, DeciphersKeyAndAddress)
{
    const std::string path = dir.File("Config.dat");
    twktest::WriteFile(path, EncipherConfig(TEST_KEY, CONFIG_XML));
    App_SetAnalyticsCipherKey(TEST_KEY);
    const App_SAnalyticsConfig config = ReadAnalyticsConfig(path.c_str());
    EXPECT_EQ("k-123", config.m_sKey);
    EXPECT_EQ("https://stats.example/", config.m_sUrl);
    EXPECT_FALSE(log->Contains("k-123"));
    EXPECT_FALSE(log->Contains("stats.example"));
    EXPECT_FALSE(log->Contains(TEST_KEY));
}

TEST_F(AnalyticsConfigTest, OffUntilAKeyIsSet)
{
    const std::string path = dir.File("Config.dat");
    twktest::WriteFile(path, EncipherConfig(TEST_KEY, CONFIG_XML));
    EXPECT_FALSE(App_HasAnalyticsCipherKey());
    const App_SAnalyticsConfig config = ReadAnalyticsConfig(path.c_str());
    EXPECT_EQ("", config.m_sKey);
    EXPECT_EQ("", config.m_sUrl);
    EXPECT_FALSE(log->Contains("ASSERT")) << "not configured is no error";
}

TEST_F(AnalyticsConfigTest, MissingOrDamagedFilesGiveEmptyTexts)
{
    App_SetAnalyticsCipherKey(TEST_KEY);
    struct Row
    {
        const char* name;
        std::string bytes; // empty name: the file is not written
    };
    const std::string good = EncipherConfig(TEST_KEY, CONFIG_XML);
    const Row rows[] = {
        {"empty", ""},
        {"wrong magic", EncipherConfig(TEST_KEY, CONFIG_XML, 133743)},
        {"cut short", good.substr(0, good.size() - 8)},
        {"header only", good.substr(0, 8)},
        {"other key", EncipherConfig("another key", CONFIG_XML)},
        {"no such elements", EncipherConfig(TEST_KEY, "<Config><Other>x</Other></Config>")},
        {"not xml", EncipherConfig(TEST_KEY, "plain words")},
    };
    for (const Row& row : rows)
    {
        const std::string path = dir.File(std::string(row.name) + ".dat");
        twktest::WriteFile(path, row.bytes);
        const App_SAnalyticsConfig config = ReadAnalyticsConfig(path.c_str());
        EXPECT_EQ("", config.m_sKey) << row.name;
        EXPECT_EQ("", config.m_sUrl) << row.name;
    }
    EXPECT_FALSE(log->Contains("Unable to open the file"));
    const App_SAnalyticsConfig missing = ReadAnalyticsConfig(dir.File("missing.dat").c_str());
    EXPECT_EQ("", missing.m_sKey);
    EXPECT_TRUE(log->Contains("Unable to open the file"));
}

TEST_F(AnalyticsConfigTest, OnlyTheFirst56KeyBytesCount)
{
    const std::string longKey(56, 'k');
    const std::string path = dir.File("Config.dat");
    twktest::WriteFile(path, EncipherConfig(longKey, CONFIG_XML));
    App_SetAnalyticsCipherKey(longKey + "ignored tail");
    EXPECT_EQ("k-123", ReadAnalyticsConfig(path.c_str()).m_sKey);
}

class EditionDataTest : public ::testing::Test
{
protected:
    void SetUp() override { FreeEditionData(); }
    void TearDown() override { FreeEditionData(); }
    twktest::TempDir dir;
};

TEST_F(EditionDataTest, DefaultsWithoutAFile)
{
    EXPECT_EQ(nullptr, GetEditionData());
    LoadEditionData(dir.Path().c_str()); // a folder, not a file
    FreeEditionData();
    LoadEditionData(dir.File("missing.nif").c_str());
    const EditionData* data = GetEditionData();
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(1, data->m_bLicenceRLQ);
    EXPECT_EQ("dunmo", data->m_sDistributor);
    EXPECT_EQ("goldmaster", data->m_sVersionInfo);
    FreeEditionData();
    EXPECT_EQ(nullptr, GetEditionData());
}

TEST_F(EditionDataTest, AttributesOfTheFirstChildElement)
{
    const std::string path = dir.File("DL_Average.nif");
    twktest::WriteFile(path, "<Root><!-- c --><Edition rlq=\"0\" distributor=\"North &amp; Co\"/><Other rlq=\"1\"/></Root>");
    LoadEditionData(path.c_str());
    ASSERT_NE(nullptr, GetEditionData());
    EXPECT_EQ(0, GetEditionData()->m_bLicenceRLQ);
    EXPECT_EQ("North & Co", GetEditionData()->m_sDistributor);
    EXPECT_EQ("goldmaster", GetEditionData()->m_sVersionInfo) << "a missing attribute keeps the default";

    // A second load keeps the record; a reload applies the file again.
    twktest::WriteFile(path, "<Root><Edition rlq=\"7\" versioninfo=\"beta\"/></Root>");
    LoadEditionData(path.c_str());
    EXPECT_EQ(0, GetEditionData()->m_bLicenceRLQ);
    ReloadEditionData(path.c_str());
    EXPECT_EQ(1, GetEditionData()->m_bLicenceRLQ);
    EXPECT_EQ("beta", GetEditionData()->m_sVersionInfo);
    EXPECT_EQ("North & Co", GetEditionData()->m_sDistributor);

    twktest::WriteFile(path, "<Root><Edition rlq=\"zero\"/></Root>");
    ReloadEditionData(path.c_str());
    EXPECT_EQ(1, GetEditionData()->m_bLicenceRLQ) << "an unreadable number keeps the switch";
    twktest::WriteFile(path, "<Root><Edition rlq=\"0\"></Root>");
    ReloadEditionData(path.c_str());
    EXPECT_EQ(1, GetEditionData()->m_bLicenceRLQ) << "a malformed file changes nothing";
}

TEST(LocaleLog, LocaleAndCodePageLines)
{
    twktest::ResetFoundationState();
    twktest::CapturedLog log;
    App_LogLocales();
    App_LogCodePages();
    App_LogCodePage(1);
    const std::string text = log.Text();
    for (const char* line : {"Game_Dadider::LogLocales BEGIN", "User locale: ", "Current locale: LC_ALL = ",
                             "Current locale: LC_COLLATE = ", "Current locale: LC_CTYPE = ", "Current locale: LC_MONETARY = ",
                             "Current locale: LC_NUMERIC = ", "Current locale: LC_TIME = ", "Game_Dadider::LogLocales END",
                             "Game_Dadider::LogCodePages BEGIN", "CP_ACP = 65001", "Code Page 65001: A=1 V=1",
                             "Code Page     1: A=0 V=0", "Game_Dadider::LogCodePages END"})
        EXPECT_NE(std::string::npos, text.find(line)) << line;
    EXPECT_EQ(std::string::npos, text.find("Code Page  1253")) << "1253 is not among the pages";
    EXPECT_EQ(14u, twktest::CountOf(text, "Code Page "));
    EXPECT_LT(text.find("Code Page   932"), text.find("Code Page  1258"));

    Log::SetLineEnabled(false);
    App_LogCodePage(932);
    Log::SetLineEnabled(true);
    EXPECT_EQ(14u, twktest::CountOf(log.Text(), "Code Page ")) << "lines follow the log's line switch";
}
}  // namespace
