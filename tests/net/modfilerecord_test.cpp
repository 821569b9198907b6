#include "net/modfilerecord.h"

#include "foundation/datachecksum.h"
#include "foundation/folder_provider.h"
#include "net/net_cmessage.h"
#include "platform/file_system.h"

#include "net_test_support.h"

#include <gtest/gtest.h>

using namespace nettest;

namespace
{
constexpr int32_t FOLDER_JERSEYS = 20;

class RequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        m_poLog = std::make_unique<twktest::CapturedLog>();
        for (int32_t kind : {FOLDER_JERSEYS, int32_t(FOLDER_DATA_STAGES), int32_t(FOLDER_GAME_STAGES), int32_t(FOLDER_QZ_STAGES)})
        {
            const std::string path = m_oDir.Path() + "/f" + std::to_string(kind) + "/";
            Platform_CreateDirectories(path);
            m_oFolders.folders[kind] = path;
        }
        m_poPrevious = Folder_SetProvider(&m_oFolders);
        twktest::WriteFile(m_oFolders.folders[FOLDER_JERSEYS] + "jersey.png", "abc");
        twktest::WriteFile(m_oFolders.folders[FOLDER_GAME_STAGES] + "Stage1.zces", "stage");
        twktest::WriteFile(m_oFolders.folders[FOLDER_GAME_STAGES] + "Stage1.cds", "description");
    }
    void TearDown() override
    {
        Folder_SetProvider(m_poPrevious);
        m_poLog.reset();
        twktest::ResetFoundationState();
    }

    // The message as the peer receives it.
    static Net_CMessage OverTheWire(const Net_CMessage& message)
    {
        const Bytes frame = Frame(message);
        Net_CMessage received;
        EXPECT_EQ(1, received.ParseBinary(frame.data(), static_cast<uint32_t>(frame.size())));
        return received;
    }

    static Net_CMessage Make(std::initializer_list<std::string> texts, std::initializer_list<int> ints = {})
    {
        Net_CMessage message;
        for (const std::string& text : texts)
            message.AddString(text.c_str());
        for (int value : ints)
            message.AddInt(value);
        return message;
    }

    twktest::TempDir m_oDir;
    twktest::MapFolders m_oFolders;
    const FolderProvider* m_poPrevious = nullptr;
    std::unique_ptr<twktest::CapturedLog> m_poLog;
};

TEST_F(RequestTest, ModFileRequestTravelsAndChecksItsRecordsOnReading)
{
    const ModFileRecordList asked = {
        {"jersey.png", Crypto_MD5Hex("abc"), 0, FOLDER_JERSEYS, 1},
        {"jersey.png", Crypto_MD5Hex("other"), 0, FOLDER_JERSEYS, 1},
        {"missing.png", Crypto_MD5Hex("abc"), 0, FOLDER_JERSEYS + 256, 1},
    };
    Net_CMessage message;
    ASSERT_TRUE(BuildAskModFileMessage(asked, message));
    ASSERT_EQ(10, message.GetArgCount());
    EXPECT_EQ("ASKMODFILE|jersey.png|" + Crypto_MD5Hex("abc") + "|i20", Describe(4, message.GetArgs()));
    EXPECT_EQ("i20", DescribeArg(message.GetArg(9))); // kind 276: its low 8 bits

    ModFileRecordList read;
    ASSERT_TRUE(ReadAskModFileMessage(OverTheWire(message), read));
    ASSERT_EQ(3u, read.size());
    EXPECT_EQ(ModFileRecord::eStatePresent, read[0].m_iState);
    EXPECT_EQ(0, read[0].m_bToCheck);
    EXPECT_EQ(ModFileRecord::eStateMissing, read[1].m_iState);
    EXPECT_EQ(1, read[1].m_bToCheck);
    EXPECT_EQ(ModFileRecord::eStateMissing, read[2].m_iState);
    EXPECT_EQ(FOLDER_JERSEYS, read[2].m_iKind);
    EXPECT_FALSE(ReadAskRacesMessage(message, read));
}

TEST_F(RequestTest, ReadingTakesOnlyWellFormedRequestsAndAcceptableRecords)
{
    const std::string md5 = Crypto_MD5Hex("abc");
    struct Case
    {
        const char* what;
        Net_CMessage message;
        bool races;
        bool accepted;
        std::vector<std::string> names; // records appended
    };
    const Case cases[] = {
        {"name alone", Make({"ASKMODFILE"}), false, false, {}},
        {"three arguments, no kind", Make({"ASKMODFILE", "jersey.png", md5}), false, true, {}},
        {"longer name", Make({"ASKMODFILEX", "a", "b"}, {20}), false, false, {}},
        {"name not a text", Make({}, {1, 2, 3, 4}), false, false, {}},
        {"empty MD5 kept unchecked", Make({"ASKMODFILE", "jersey.png", ""}, {20}), false, true, {"jersey.png"}},
        {"parent step", Make({"ASKMODFILE", "../jersey.png", md5}, {20}), false, true, {}},
        {"separator", Make({"ASKMODFILE", "sub/jersey.png", md5}, {20}), false, true, {}},
        {"backslash", Make({"ASKMODFILE", "..\\Local.wdb", md5}, {20}), false, true, {}},
        {"drive", Make({"ASKMODFILE", "C:jersey.png", md5}, {20}), false, true, {}},
        {"empty name", Make({"ASKMODFILE", "", md5}, {20}), false, true, {}},
        {"unknown kind 0", Make({"ASKMODFILE", "jersey.png", md5}, {0}), false, true, {}},
        {"unknown kind 43", Make({"ASKMODFILE", "jersey.png", md5}, {43}), false, true, {}},
        {"races: name alone", Make({"ASKRACES"}), true, false, {}},
        {"races: one further argument", Make({"ASKRACES", "Stage1"}), true, true, {}},
        {"races: longer name", Make({"ASKRACESX", "Stage1", md5}), true, false, {}},
        {"races: parent step", Make({"ASKRACES", "..", md5}), true, true, {}},
        {"races: two races", Make({"ASKRACES", "Stage1", "x", "Stage2", ""}), true, true, {"Stage1", "Stage2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ModFileRecordList records;
        const bool accepted = c.races ? ReadAskRacesMessage(c.message, records) : ReadAskModFileMessage(c.message, records);
        EXPECT_EQ(c.accepted, accepted);
        std::vector<std::string> names;
        for (const ModFileRecord& record : records)
            names.push_back(record.m_sName);
        EXPECT_EQ(c.names, names);
        for (const ModFileRecord& record : records)
            EXPECT_EQ(ModFileRecord::eStateMissing, record.m_iState);
    }
}

TEST_F(RequestTest, RaceRecordsAreStageFilesCheckedInTheStageFolders)
{
    const ModFileRecordList races = {
        {"Stage1", Crypto_MD5Hex("stage") + Crypto_MD5Hex("description"), 0, 0, 1},
        {"Stage1", Crypto_MD5Hex("stage") + Crypto_MD5Hex("changed"), 0, 0, 1},
    };
    Net_CMessage message;
    ASSERT_TRUE(BuildAskRacesMessage(races, message));
    EXPECT_EQ(5, message.GetArgCount());
    ModFileRecordList read;
    ASSERT_TRUE(ReadAskRacesMessage(OverTheWire(message), read));
    ASSERT_EQ(2u, read.size());
    EXPECT_EQ(NET_RACE_FOLDER_KIND, read[0].m_iKind);
    EXPECT_EQ(ModFileRecord::eStatePresent, read[0].m_iState);
    EXPECT_EQ(ModFileRecord::eStateMissing, read[1].m_iState);
}

TEST_F(RequestTest, MoreRecordsThanOneMessageHoldsAreReported)
{
    ModFileRecordList records(11, ModFileRecord{"f.png", "m", 0, FOLDER_JERSEYS, 1});
    Net_CMessage message;
    BuildAskModFileMessage(records, message);
    EXPECT_EQ(32, message.GetArgCount());
    EXPECT_GE(Reports(*m_poLog, "NET_MAX_ARGS is too small (32:32)", "uiCount < NET_MAX_ARGS"), 1);
}

} // namespace
