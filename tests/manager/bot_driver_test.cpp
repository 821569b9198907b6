// The test bot's process, the journal library's answers without a journal, and the headless
// career driver: a year of turns, determinism, and careers past 2038.
#include "manager/gm2_ccareerdriver.h"
#include "manager/gm2_cgamemanager_career.h"
#include "manager/gm2_cgameprocess_bot.h"
#include "manager/gm2_cjournallibrary.h"
#include "manager/gm2_gamelinks.h"
#include "manager/gm2_ijournal.h"
#include "driver_log_faults.h"
#include "manager_test_support.h"

#include "database/dbs_caccessor.h"
#include "foundation/chk_cload.h"
#include "foundation/fs_cfiletools.h"
#include "foundation/log.h"
#include "support/test_support.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace twkmanager
{
namespace
{
class RecordingBot final : public GM2_ITestBot
{
public:
    RecordingBot(std::string folder, std::vector<std::string>* lines, bool* deleted)
        : m_sFolder(std::move(folder)), m_pvLines(lines), m_pbDeleted(deleted)
    {
    }
    ~RecordingBot() override { *m_pbDeleted = true; }
    std::string GetOutputFolder() const override { return m_sFolder; }
    void Log(const std::string& line) override { m_pvLines->push_back(line); }

private:
    std::string m_sFolder;
    std::vector<std::string>* m_pvLines;
    bool* m_pbDeleted;
};

class BotTest : public ManagerTest
{
protected:
    ~BotTest() override { GM2_ResetGameLinks(); }
    std::unique_ptr<GM2_CGameManager_Career> CareerOn(int32_t year, int32_t month, int32_t day)
    {
        SetConfig(*m_poWorld, GAM_config_gene_b_firstlaunch, 0);
        SetConfig(*m_poWorld, GAM_config_game_i_starting_year, year);
        SetConfig(*m_poWorld, GAM_config_gene_i_date, Timer_CTime::ToCell(Timer_CTime::MakeDate(year, month, day)));
        return std::make_unique<GM2_CGameManager_Career>(m_poWorld.get());
    }
    void Attach()
    {
        GM2_AttachTestBot(std::make_unique<RecordingBot>(m_oDir.Path() + "/", &m_vBotLog, &m_bDeleted));
    }
    std::unique_ptr<DBS_CDatabaseData> m_poWorld = MakeFixtureWorld();
    twktest::TempDir m_oDir;
    std::vector<std::string> m_vBotLog;
    bool m_bDeleted = false;
};

TEST_F(BotTest, WithoutATestBotNothingIsSavedOrStopped)
{
    auto m = CareerOn(2021, 3, 14);
    m->GetBotProcess()->m_fn_vSetStopCondition(Timer_CTime(Timer_CTime::MakeDate(2021, 3, 15)), 0, 0);
    m->m_fn_vDayTurn(); // Sunday 14 -> Monday 15 March: a week turn
    EXPECT_EQ(m->GetBotProcess()->m_fn_sGetDatedCareerPath(), "");
    EXPECT_FALSE(FS::CFileTools::Exists("Save"));
    EXPECT_FALSE(m_oLog.Contains("Stop bot"));
}

TEST_F(BotTest, WeekTurnSavesTheSnapshotOfTheStoredDay)
{
    auto m = CareerOn(2021, 3, 14);
    Attach();
    m->m_fn_vDayTurn();
    EXPECT_TRUE(FS::CFileTools::Exists(m_oDir.Path() + "/Save/Career_2021_3_14.wdb"));
    EXPECT_FALSE(m_bDeleted);
}

TEST_F(BotTest, StopConditionsStopOnTheDayTheNextDayReachesTheLimit)
{
    struct Case
    {
        const char* name;
        int64_t stopDate;
        int32_t days;
        int32_t race;
        int32_t stopMonth, stopDay; // the day turn from the day before to this day stops
    } cases[] = {
        {"date", Timer_CTime::MakeDate(2021, 6, 10), 0, 0, 6, 10},
        {"day count", 0, 10, 0, 1, 11},
        {"date and race, race earlier", Timer_CTime::MakeDate(2021, 6, 10), 0, 20, 2, 10},
        {"race 0 ignored", Timer_CTime::MakeDate(2021, 1, 5), 0, 0, 1, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_poWorld = MakeFixtureWorld();
        m_bDeleted = false;
        m_vBotLog.clear();
        Set(*m_poWorld, STA_race_fkIDfirst_stage, 20, 1020);
        auto m = CareerOn(2021, 1, 1);
        m->m_fn_vSelectStartDate(1, 1, 2021);
        Attach();
        m->GetBotProcess()->m_fn_vSetStopCondition(Timer_CTime(c.stopDate), c.days, c.race);
        const int64_t stop = Timer_CTime::MakeDate(2021, c.stopMonth, c.stopDay);
        while (GM2_GetTestBot() != nullptr && m->GetGameTime().GetTime() < stop)
        {
            if (m->m_fn_bIsStageDateReached())
                m->m_fn_iEndStageFlow(nullptr);
            else
                m->m_fn_vDayTurn();
        }
        EXPECT_EQ(GM2_GetTestBot(), nullptr);
        EXPECT_EQ(m->GetGameTime().GetTime(), stop);
        ASSERT_EQ(m_vBotLog.size(), 1u);
        EXPECT_NE(m_vBotLog[0].find("Stop bot from date limit"), std::string::npos);
        EXPECT_FALSE(m_bDeleted); // deleted at the next tick, not inside the turn
        EXPECT_TRUE(GM2_RunTestBotTick());
        EXPECT_TRUE(m_bDeleted);
    }
}

TEST_F(BotTest, JournalFunctionsReachTheCurrentManagersJournal)
{
    GM2_CJournalLibrary library;
    EXPECT_EQ(library.GetJournal(), nullptr); // no manager
    auto m = CareerOn(2021, 1, 1);
    GM2_SetCurrentGameManager(m.get());
    EXPECT_NE(library.GetJournal(), nullptr); // the career's journal process
    EXPECT_EQ(library.GetJournal(), m->m_fn_poGetJournal());
    GM2_SetCurrentGameManager(nullptr);
}

// ---- The driver ---------------------------------------------------------------------------------

class DriverTest : public ManagerTest
{
protected:
    std::string SaveWorld(int32_t startYear)
    {
        auto world = MakeFixtureWorld();
        SetConfig(*world, GAM_config_game_i_starting_year, startYear);
        const std::string path = m_oDir.File("world" + std::to_string(startYear) + ".wdb");
        EXPECT_TRUE(world->Save(path.c_str(), true));
        return path;
    }
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The log without its time prefixes.
    static std::string WithoutTimes(const std::string& text)
    {
        return std::regex_replace(text, std::regex("[0-9]{1,2}:[0-9]{2}:[0-9]{2}(\\.[0-9]+)?"), "T");
    }
    // The whole program log: a year of turns can pass the rotation size, so every file of it in order.
    std::string WholeLog() const { return WholeCapturedLog(m_oLog); }
    twktest::TempDir m_oDir;
};

TEST_F(DriverTest, AYearOfDayTurnsOnTheFixtureWorld)
{
    std::vector<std::string> journal;
    std::vector<std::string>* previous = GM2_CProcessStandIn::SetJournal(&journal);
    GM2_SCareerDriverOptions options;
    options.m_sWorldFile = SaveWorld(FIXTURE_YEAR);
    options.m_iDays = 365;
    options.m_sSavePath = m_oDir.File("out.wdb");
    std::vector<std::string> lines;
    options.m_fnSummary = [&](const std::string& line) { lines.push_back(line); };
    const GM2_SCareerDriverResult result = GM2_RunCareerDriver(options);
    GM2_CProcessStandIn::SetJournal(previous);
    ASSERT_TRUE(result.m_bOk) << result.m_sError;
    EXPECT_EQ(result.m_iDaysPlayed, 365);
    EXPECT_EQ(result.m_iStagesPlayed, 5); // 10 February, 10 March, 3 to 5 May
    EXPECT_EQ(Timer_CTime(result.m_i64FinalDate).ToDateYMD(), CDateYMD(FIXTURE_YEAR + 1, 1, 1));
    EXPECT_EQ(lines.size(), 13u); // twelve months, then the closing line
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Calendar.DayTurn " + std::to_string(FIXTURE_YEAR) + "-12-31"),
              1);
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& s) { return s.rfind("ProgramLeader.MonthTurn", 0) == 0; }),
              12);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Event.NewSeasonDate " + CDateYMD(FIXTURE_YEAR + 1, 1, 1).ToString(false) + " 1"), 1);

    // The saved game reads back on its date, with the player's row and no first launch.
    DBS_CDatabaseData saved;
    Chk_CLoad load(nullptr);
    ASSERT_EQ(load.vOpenFile(options.m_sSavePath.c_str(), nullptr, nullptr, 0), 0);
    ASSERT_TRUE(saved.Read(load, options.m_sSavePath.c_str()));
    load.vCloseFile();
    EXPECT_EQ(Timer_CTime::FromCell(GetConfig(saved, GAM_config_gene_i_date)),
              Timer_CTime::MakeDate(FIXTURE_YEAR + 1, 1, 1));
    EXPECT_EQ(GetConfig(saved, GAM_config_gene_b_firstlaunch), 0);
    EXPECT_EQ(GetConfig(saved, GAM_config_fkIDgamemode), 1);
    EXPECT_EQ(DBS_CAccessor(&saved, GAM_user_profile_fkIDteam).iGet(EROW_Index, 0), 1);
    EXPECT_STREQ(DBS_CAccessor(&saved, GAM_user_profile_gene_sz_name).szGet(EROW_Index, 0), "Guest");
}

TEST_F(DriverTest, TwoRunsWithOneSeedGiveTheSameDatabaseAndLog)
{
    GM2_SCareerDriverOptions options;
    options.m_sWorldFile = SaveWorld(FIXTURE_YEAR);
    options.m_iSeed = 7;
    options.m_i64Until = Timer_CTime::MakeDate(FIXTURE_YEAR, 7, 1);
    std::string logs[2], databases[2];
    for (int run = 0; run < 2; ++run)
    {
        const size_t before = WholeLog().size();
        options.m_sSavePath = m_oDir.File("run.wdb");
        ASSERT_TRUE(GM2_RunCareerDriver(options).m_bOk);
        logs[run] = WithoutTimes(WholeLog().substr(before));
        databases[run] = ReadFile(options.m_sSavePath);
    }
    EXPECT_FALSE(databases[0].empty());
    EXPECT_EQ(databases[0], databases[1]);
    EXPECT_FALSE(logs[0].empty());
    EXPECT_EQ(logs[0], logs[1]);
}

TEST_F(DriverTest, CareersPlayPast2038)
{
    GM2_SCareerDriverOptions options;
    options.m_sWorldFile = SaveWorld(2037);
    options.m_i64Until = Timer_CTime::MakeDate(2040, 1, 3);
    options.m_sSavePath = m_oDir.File("late.wdb");
    const GM2_SCareerDriverResult result = GM2_RunCareerDriver(options);
    ASSERT_TRUE(result.m_bOk) << result.m_sError;
    EXPECT_EQ(Timer_CTime(result.m_i64FinalDate).ToDateYMD(), CDateYMD(2040, 1, 3));
    EXPECT_EQ(result.m_iStagesPlayed, 15); // five a season, three seasons
}

TEST_F(DriverTest, TheGeneratedMiniWorldPlaysAMonth)
{
#ifndef TWK_WORLD_MINI_DIR
    GTEST_SKIP() << "the world generator is not part of this build";
#else
    GM2_SCareerDriverOptions options;
    options.m_sWorldFile = std::string(TWK_WORLD_MINI_DIR) + "/Database/OfficialRelease.wdb";
    options.m_iDays = 31;
    options.m_sSavePath = m_oDir.File("mini.wdb");
    const GM2_SCareerDriverResult result = GM2_RunCareerDriver(options);
    ASSERT_TRUE(result.m_bOk) << result.m_sError;
    EXPECT_EQ(result.m_iDaysPlayed, 31);
#endif
}

// The season world (the driver's default): a year twice with one seed, the same bytes and log.
TEST_F(DriverTest, TheGeneratedSeasonWorldPlaysAYearTheSameWayTwice)
{
#ifndef TWK_WORLD_SEASON_DIR
    GTEST_SKIP() << "the world generator is not part of this build";
#else
    GM2_SCareerDriverOptions options;
    options.m_sWorldFile = std::string(TWK_WORLD_SEASON_DIR) + "/Database/OfficialRelease.wdb";
    options.m_iDays = 365;
    options.m_iSeed = 11;
    options.m_sSavePath = m_oDir.File("season.wdb");
    std::string logs[2], databases[2];
    for (int run = 0; run < 2; ++run)
    {
        const size_t before = WholeLog().size();
        const GM2_SCareerDriverResult result = GM2_RunCareerDriver(options);
        ASSERT_TRUE(result.m_bOk) << result.m_sError;
        EXPECT_EQ(result.m_iDaysPlayed, 365);
        EXPECT_GT(result.m_iStagesPlayed, 0);
        logs[run] = WithoutTimes(WholeLog().substr(before));
        databases[run] = ReadFile(options.m_sSavePath);
    }
    EXPECT_EQ(databases[0], databases[1]);
    EXPECT_EQ(logs[0], logs[1]);
    // Reports that come from a fault of the run (missing world data or a wrong lookup): the season
    // log holds none of them.
    for (const char* fault : DRIVER_LOG_FAULTS)
        EXPECT_EQ(logs[0].find(fault), std::string::npos) << fault;
#endif
}

TEST_F(DriverTest, BadInputsAreRefused)
{
    GM2_SCareerDriverOptions options;
    options.m_sWorldFile = m_oDir.File("missing.wdb");
    options.m_iDays = 3;
    EXPECT_FALSE(GM2_RunCareerDriver(options).m_bOk);
    options.m_sWorldFile = SaveWorld(FIXTURE_YEAR);
    options.m_iDays = 0;
    EXPECT_FALSE(GM2_RunCareerDriver(options).m_bOk);
    options.m_iDays = 3;
    options.m_iMode = 6;
    EXPECT_FALSE(GM2_RunCareerDriver(options).m_bOk);
    options.m_iMode = 1;
    options.m_iTeam = 999;
    EXPECT_EQ(GM2_RunCareerDriver(options).m_sError, "team 999 is not in the world");
    options.m_iTeam = 3;
    EXPECT_TRUE(GM2_RunCareerDriver(options).m_bOk);

    int64_t time = 0;
    EXPECT_TRUE(GM2_ParseDriverDate("2038-01-19", time));
    EXPECT_EQ(time, Timer_CTime::MakeDate(2038, 1, 19));
    for (const char* bad : {"2038-02-30", "2038-1", "x", "2038-01-19z", "1969-12-31"})
        EXPECT_FALSE(GM2_ParseDriverDate(bad, time)) << bad;
}
}
}
