// Fitness news: race news gathered per objective, rider news, and the planner page.
#include "career/fitness/cfitnessnewscollector.h"
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/timer_ctime.h"
#include "manager_test_support.h"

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
    int32_t Mode() { return 1; }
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
