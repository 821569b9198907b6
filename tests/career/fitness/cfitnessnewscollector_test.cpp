// Fitness news: race news gathered per objective, rider news, and the planner page.
#include "career/fitness/cfitnessnewscollector.h"
#include "career/fitness/cfitnessprofilecareer.h"
#include "career/race/gm2_raceseams.h"
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/timer_ctime.h"
#include "manager_test_support.h"
#include "support/signal_answer.h"

#include <gtest/gtest.h>

namespace
{
class FitnessNewsTest : public twkmanager::WorldTest
{
protected:
    FitnessNewsTest()
    {
        DBS_CDatabase* db = m_poWorld.get();
        RegSignal_GetLocalDatabase::Connect(m_oLocal, this, &FitnessNewsTest::Local);
        RegSignal_GetGameMode::Connect(m_oMode, this, &FitnessNewsTest::Mode);
        for (int32_t type : {3, 6})
            DBS_CAccessor(db, STA_news_type).AddRow(EROW_Key, type);
        const std::pair<int32_t, const char*> texts[] = {
            {12001, "$RACENAME$"}, {12002, "$CYCLISTSLIST$"}, {12003, "$RACENAME$"}, {12004, "$CYCLISTFIRSTNAME1$ $CYCLISTNAME1$"},
            {131, "Planner"}, {130, "$PAGEPLANNER$"}};
        for (const auto& [id, text] : texts)
        {
            DBS_CAccessor(db, STA_LOC).AddRow(EROW_Key, id);
            DBS_CAccessor(db, STA_LOC_gene_sz_text).szSet(EROW_Key, id, text);
        }
        for (int32_t rider : {11, 12, 13})
            DBS_CAccessor(db, DYN_cyclist_gene_sz_lastname).szSet(EROW_Key, rider, ("Name" + std::to_string(rider)).c_str());
        DBS_CAccessor(db, STA_race_gene_sz_race_name).szSet(EROW_Key, 10, "Spring Race");
    }
    DBS_CDatabase* Local() { return m_poWorld.get(); }
    int32_t Mode() { return m_iMode; }
    int32_t m_iMode = 1;
    // The tag values of the last news, by tag name.
    std::map<std::string, std::string> LastTags()
    {
        DBS_CAccessor news(m_poWorld.get(), DYN_news);
        const int32_t last = news.GetRow(news.GetNumRows() - 1, EROW_Index, EROW_Key);
        std::map<std::string, std::string> tags;
        DBS_CAccessor owner(m_poWorld.get(), DYN_news_tag_fkIDnews);
        for (int32_t row = 0; row < owner.GetNumRows(); ++row)
            if (owner.iGet(EROW_Index, row) == last)
                tags[DBS_CAccessor(m_poWorld.get(), DYN_news_tag_gene_sz_tag).szGet(EROW_Index, row)] =
                    DBS_CAccessor(m_poWorld.get(), DYN_news_tag_gene_sz_value).szGet(EROW_Index, row);
        return tags;
    }
    int32_t Count() { return DBS_CAccessor(m_poWorld.get(), DYN_news).GetNumRows(); }
    RegSignal_GetLocalDatabase::Connection m_oLocal;
    RegSignal_GetGameMode::Connection m_oMode;
};
} // namespace

TEST_F(FitnessNewsTest, OneRaceNewsPerGatheredRace)
{
    cFitnessNewsCollector collector(m_poWorld.get());
    collector.m_fn_vAdd(13, 10);
    collector.m_fn_vAdd(11, 10);
    collector.m_fn_vAdd(12, 10);
    collector.m_fn_vFlush();
    EXPECT_EQ(1, Count());
    EXPECT_EQ("Name11, Name12, Name13", LastTags()["CYCLISTSLIST"]);
    EXPECT_EQ("Spring Race", LastTags()["RACENAME"]);
    EXPECT_TRUE(collector.GetRaces().empty());

    collector.m_fn_vAdd(12, 10);
    collector.m_fn_vFlush();
    EXPECT_EQ(2, Count());
    EXPECT_EQ("Name12", LastTags()["CYCLISTNAME1"]);
    EXPECT_EQ(0u, LastTags().count("CYCLISTSLIST"));
}

TEST_F(FitnessNewsTest, PlannerPageOnlyOnSecondJanuary)
{
    GM2_CGameProcess_Fitness process(m_poManager.get());
    process.m_fn_vInit();
    const int32_t before = Count();
    Timer_CTime date(Timer_CTime::MakeDate(2027, 1, 2));
    process.m_fn_vDayTurn(&date);
    EXPECT_EQ(before + 1, Count());
    EXPECT_EQ("0", LastTags()["PAGEPLANNER"]);
    date.AddDays(1);
    process.m_fn_vDayTurn(&date);
    EXPECT_EQ(before + 1, Count());
}

namespace
{
struct RecordedAchievements : GM2_IAchievements
{
    RecordedAchievements() { m_poPrevious = GM2_SetAchievements(this); }
    ~RecordedAchievements() override { GM2_SetAchievements(m_poPrevious); }
    bool UnlockAchievement(const std::string& _sName) override
    {
        m_asUnlocked.push_back(_sName);
        return false;
    }
    std::vector<std::string> m_asUnlocked;
    GM2_IAchievements* m_poPrevious = nullptr;
};
} // namespace

TEST_F(FitnessNewsTest, ProCyclistPeakNewsFollowTheSkillLevelAndTheAchievementIsUnlocked)
{
    DBS_CDatabase* db = m_poWorld.get();
    const std::pair<int32_t, const char*> texts[] = {
        {18001, "Peak"}, {18002, "$SKILLNAME$ $NUMFITNESSPEAKSKMIN$-$NUMFITNESSPEAKSKMAX$"},
        {18003, "$SKILLNAME$ $NUMFITNESSPEAKSKMIN$-$NUMFITNESSPEAKSKMAX$"}, {18004, "$SKILLNAME$ $NUMFITNESSPEAKSKLVL3$"},
        {18005, "End"}, {18006, "Peak over"}, {12005, "$CYCLISTNAME1$"}, {12006, "$CYCLISTNAME1$"}};
    for (const auto& [id, text] : texts)
    {
        DBS_CAccessor(db, STA_LOC).AddRow(EROW_Key, id);
        DBS_CAccessor(db, STA_LOC_gene_sz_text).szSet(EROW_Key, id, text);
    }
    twktest::SignalAnswer<RegSignal_GetUserCyclistID> user([] { return 11; });
    twktest::SignalAnswer<RegSignal_GetLocText> text([](int32_t id) { return id == 18015 ? "Peak master" : ""; });
    DBS_CAccessor(db, DYN_procyclist_skilltree).AddRow(EROW_Key, 1);
    RecordedAchievements achievements;
    cFitnessNewsCollector collector(db);
    const Timer_CTime date(Timer_CTime::MakeDate(2027, 3, 1));
    struct Case
    {
        int32_t mode, level, body;
        std::map<std::string, std::string> tags;
    };
    const Case cases[] = {
        {2, 0, 18002, {{"SKILLNAME", "Peak master"}, {"NUMFITNESSPEAKSKMIN", "11"}, {"NUMFITNESSPEAKSKMAX", "17"}}},
        {2, 1, 18003, {{"SKILLNAME", "Peak master"}, {"NUMFITNESSPEAKSKMIN", "17"}, {"NUMFITNESSPEAKSKMAX", "21"}}},
        {2, 2, 18003, {{"SKILLNAME", "Peak master"}, {"NUMFITNESSPEAKSKMIN", "21"}, {"NUMFITNESSPEAKSKMAX", "25"}}},
        {2, 3, 18004, {{"SKILLNAME", "Peak master"}, {"NUMFITNESSPEAKSKLVL3", "27"}}},
        // The career mode: the collector's news, none of the pro cyclist's.
        {1, 0, 12006, {{"CYCLISTNAME1", "Name11"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mode << " level " << c.level);
        m_iMode = c.mode;
        DBS_CAccessor(db, DYN_procyclist_skilltree_value_i_level).iSet(EROW_Key, 1, c.level);
        achievements.m_asUnlocked.clear();
        cFitnessProfileCareer profile(db, 11, true, &collector);
        const int32_t before = Count();
        profile.m_fn_vStartFitPeak(date);
        ASSERT_EQ(before + 1, Count());
        DBS_CAccessor news(db, DYN_news);
        const int32_t last = news.GetRow(news.GetNumRows() - 1, EROW_Index, EROW_Key);
        EXPECT_EQ(c.mode == 2 ? 18001 : 12005, DBS_CAccessor(db, DYN_news_fkIDloc_object).iGet(EROW_Key, last));
        EXPECT_EQ(c.body, DBS_CAccessor(db, DYN_news_fkIDloc_body).iGet(EROW_Key, last));
        std::map<std::string, std::string> tags = LastTags();
        for (const auto& [tag, value] : c.tags)
            EXPECT_EQ(value, tags[tag]) << tag;
        EXPECT_EQ(c.mode == 2, tags.count("SKILLNAME") != 0);
        EXPECT_EQ(std::vector<std::string>{"CAR_PEAK"}, achievements.m_asUnlocked);

        profile.m_fn_vEndFitPeak(date);
        if (c.mode == 2)
        {
            ASSERT_EQ(before + 2, Count());
            const int32_t end = news.GetRow(news.GetNumRows() - 1, EROW_Index, EROW_Key);
            EXPECT_EQ(18005, DBS_CAccessor(db, DYN_news_fkIDloc_object).iGet(EROW_Key, end));
            EXPECT_EQ(18006, DBS_CAccessor(db, DYN_news_fkIDloc_body).iGet(EROW_Key, end));
        }
    }
    // Another rider of the user's team in the pro-cyclist mode: no pro-cyclist news.
    m_iMode = 2;
    cFitnessProfileCareer teammate(db, 12, true, &collector);
    const int32_t before = Count();
    teammate.m_fn_vStartFitPeak(date);
    EXPECT_EQ(before, Count());
}

TEST_F(FitnessNewsTest, TheSkillTreeStartsAPeakOnlyWhenNoneRuns)
{
    GM2_CGameProcess_Fitness process(m_poManager.get());
    process.m_fn_vInit();
    DBS_CAccessor history(m_poWorld.get(), DYN_cyclist_fitpeak_history);
    const int32_t rows = history.GetNumRows();
    EXPECT_TRUE(RegSignal_StartCyclistFitPeak::Fire(11));
    EXPECT_EQ(rows + 1, history.GetNumRows());
    EXPECT_GE(process.m_fn_fGetCyclistPeakBuildUp(11, 0), 118.2f);
    // A running peak is left alone; a rider without profile starts nothing.
    EXPECT_FALSE(RegSignal_StartCyclistFitPeak::Fire(11));
    EXPECT_FALSE(RegSignal_StartCyclistFitPeak::Fire(999999));
    EXPECT_EQ(rows + 1, history.GetNumRows());
}
