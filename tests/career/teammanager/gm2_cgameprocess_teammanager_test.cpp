// Squad evaluations and the Team Manager on the manager's fixture world (teams 1..4, riders
// team x 10 + 1..4), with rider-type scores handed in as the fitness process would.
#include "career/teammanager/gm2_cgameprocess_teammanager.h"
#include "manager/gm2_cgamemanager_career.h"
#include "manager/gm2_cgamemanager_multi.h"
#include "manager_test_support.h"

#include "career/calendar/gm2_cgameprocess_event.h"
#include "career/race/gm2_raceseams.h"
#include "database/dbs_cdatabasesubset.h"
#include "database/dbs_ctablesubset.h"
#include "foundation/timer_ctime.h"
#include "support/signal_answer.h"

#include "database/dbs_caccessor.h"
#include "foundation/random_cgenerator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace twkmanager;

namespace
{
GM2_CSquadEval Eval(const std::vector<float>& typeZeroScores)
{
    GM2_CSquadEval eval(nullptr, 1); // a short type table still gives eight lists
    int32_t id = 1;
    for (float score : typeZeroScores)
        eval.m_fn_vAddRider(id++, {{0, score}, {3, score / 2}});
    return eval;
}

TEST(SquadEvalTest, TeamValueAndTypeEvaluationAreWeightedMeansOfTheBest)
{
    struct SCase
    {
        std::vector<float> scores;
        float teamValue;
        float typeZero;
    };
    const SCase cases[] = {
        {{75}, 75, 75},
        {{70, 80}, (2 * 80 + 70) / 3.0f, (2 * 80 + 70) / 3.0f},
        {{70, 72, 74, 76, 78, 80}, (5 * 80 + 4 * 78 + 3 * 76 + 2 * 74 + 72) / 15.0f, (3 * 80 + 2 * 78 + 76) / 6.0f},
        {{}, 0, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.scores.size());
        GM2_CSquadEval eval = Eval(c.scores);
        EXPECT_EQ(eval.GetNumTypes(), 8);
        EXPECT_NEAR(eval.m_fn_fGetTeamValue(), c.teamValue, 1e-4);
        EXPECT_TRUE(eval.IsSorted());
        EXPECT_NEAR(eval.m_fn_fGetTypeEvaluation(0), c.typeZero, 1e-4);
        EXPECT_NEAR(eval.m_fn_fGetTypeEvaluation(3), c.typeZero / 2, 1e-4);
        EXPECT_EQ(eval.m_fn_fGetTypeEvaluation(5), 0.0f); // a type missing from the scores reads 0
        EXPECT_EQ(eval.m_fn_fGetTypeEvaluation(42), 0.0f);
    }
}

TEST(SquadEvalTest, PositionsAndClassThresholds)
{
    twktest::CapturedLog log;
    GM2_CSquadEval eval = Eval({70, 90, 80});
    eval.m_fn_vSort();
    EXPECT_EQ(eval.m_fn_iGetRiderAtPosition(1), 2);
    EXPECT_EQ(eval.m_fn_iGetRiderAtPosition(3), 1);
    EXPECT_EQ(eval.m_fn_iGetRiderAtPosition(4), 0);
    EXPECT_EQ(eval.m_fn_iGetRiderAtPosition(0), 0);
    EXPECT_TRUE(log.Contains(" Rider position not found"));
    const std::pair<float, int32_t> ratios[] = {{1.0f, 0}, {0.98f, 0}, {0.9799f, 1}, {0.96f, 1}, {0.9599f, 2}, {0.94f, 2}, {0.9f, 3}};
    for (const auto& [ratio, cls] : ratios)
        EXPECT_EQ(GM2_CSquadEval::ClassOfRatio(ratio), cls) << ratio;
}

class TeamManagerTest : public ManagerTest
{
protected:
    GM2_CGameProcess_TeamManager& Career()
    {
        m_poCareer = std::make_unique<GM2_CGameManager_Career>(m_poWorld.get());
        GM2_CGameProcess_TeamManager& tm = *m_poCareer->GetModeProcesses().m_poTeamManager;
        tm.SetRiderScoresSource([this] { return m_mapScores; });
        return tm;
    }
    std::unique_ptr<DBS_CDatabaseData> m_poWorld = MakeFixtureWorld();
    std::unique_ptr<GM2_CGameManager_Career> m_poCareer;
    GM2_CGameProcess_TeamManager::RiderScores m_mapScores = {
        {11, {{0, 80}, {2, 60}}}, {12, {{0, 70}, {2, 90}}}, {21, {{0, 75}}}, {999, {{0, 99}}}, // 999: no such rider
    };
};

TEST_F(TeamManagerTest, RebuildWritesTeamValuesAndAnswersQueries)
{
    Set(*m_poWorld, DYN_cyclist_fkIDteam, 22, 0); // a rider without team is in no squad
    m_mapScores[22] = {{0, 95}};
    GM2_CGameProcess_TeamManager& tm = Career();
    EXPECT_EQ(tm.GetName(), "Team Manager");
    EXPECT_EQ(RegSignal_GetTeamManagerProcess::Fire(), &tm);
    tm.m_fn_vRebuild();
    EXPECT_NEAR(DBS_CAccessor(m_poWorld.get(), DYN_team_value_f_squad_value).fGet(EROW_Key, 1), (2 * 80 + 70) / 3.0f, 1e-4);
    EXPECT_FLOAT_EQ(DBS_CAccessor(m_poWorld.get(), DYN_team_value_f_squad_value).fGet(EROW_Key, 2), 75.0f);
    EXPECT_EQ(tm.m_fn_iGetNumRiders(1), 2);
    EXPECT_EQ(tm.m_fn_iGetNumRiders(2), 1);
    EXPECT_EQ(tm.m_fn_iGetNumRiders(3), 0);
    EXPECT_EQ(tm.m_fn_iGetBestRider(1, 1, false), 11);
    EXPECT_NEAR(tm.m_fn_fGetTeamTypeEvaluation(1, 2, false), (2 * 90 + 60) / 3.0f, 1e-4);
    EXPECT_EQ(tm.m_fn_iGetBestRider(3, 1, false), 0);
    EXPECT_TRUE(m_oLog.Contains("Rider not found"));
    // Relative level: ahead of an equal score; 1 above the best; entries + 1 below all; 0 without a squad.
    EXPECT_EQ(tm.m_fn_iGetRelativeLevelInTeam(85, 1, 0), 1);
    EXPECT_EQ(tm.m_fn_iGetRelativeLevelInTeam(70, 1, 0), 2);
    EXPECT_EQ(tm.m_fn_iGetRelativeLevelInTeam(10, 1, 0), 3);
    EXPECT_EQ(tm.m_fn_iGetRelativeLevelInTeam(10, 3, 0), 0);

    // The year turn empties the squads; the month turn fills them again.
    Timer_CTime date(Timer_CTime::MakeDate(2028, 1, 1));
    tm.OnYearTurn(&date);
    EXPECT_EQ(tm.m_fn_iGetNumRiders(1), 0);
    tm.OnMonthTurn(&date);
    EXPECT_EQ(tm.m_fn_iGetNumRiders(1), 2);
}

TEST_F(TeamManagerTest, WithoutASourceTheFitnessProcessGivesTheScores)
{
    GM2_CGameProcess_TeamManager& tm = Career();
    tm.SetRiderScoresSource(nullptr);
    for (const auto& process : m_poCareer->GetProcesses())
        process->NotifyLoadGame();
    tm.m_fn_vRebuild();
    // Every rider of the fixture's teams 1..4 (four each) has a characteristic manager.
    for (int32_t team = 1; team <= 4; ++team)
        EXPECT_EQ(tm.m_fn_iGetNumRiders(team), 4) << team;
    EXPECT_FALSE(m_oLog.Contains("no rider-type scores"));
}

TEST_F(TeamManagerTest, TeamClassesArePackedTwoBitsPerType)
{
    m_mapScores = {{11, {{0, 100}, {1, 50}}}, {21, {{0, 97}, {1, 50}}}, {31, {{0, 95}, {1, 0}}}, {41, {{0, 90}}}};
    GM2_CGameProcess_TeamManager& tm = Career();
    tm.m_fn_vComputeTeamClasses();
    const int32_t expectedTypeZero[] = {0, 1, 2, 3};
    for (int32_t team = 1; team <= 4; ++team)
    {
        SCOPED_TRACE(team);
        EXPECT_EQ(tm.m_fn_iGetTeamClass(0, team), expectedTypeZero[team - 1]);
        EXPECT_EQ(tm.m_fn_iGetTeamClass(1, team), team <= 2 ? 0 : 3);
        EXPECT_EQ(tm.m_fn_iGetTeamClass(2, team), 0); // every score 0: all as good as the best
    }
    EXPECT_EQ(Get(*m_poWorld, DYN_team_fkIDcalendar1, 4), 3 + (3 << 2));

    // An unsorted record is not exported.
    GM2_CSquadEval unsorted(m_poWorld.get(), 8);
    unsorted.m_fn_vAddEntry(0, 1, 5.0f);
    unsorted.m_fn_vExportTeamClasses();
    EXPECT_TRUE(m_oLog.Contains("Trying to export a non sorted SquadEval, wtf"));
    EXPECT_EQ(Get(*m_poWorld, DYN_team_fkIDcalendar1, 4), 3 + (3 << 2));
}
}

namespace
{
// The fixture's sponsor 1 (team 1) lists region 200 (importance 3) and country 3 (importance 2);
// regions 200 and 201 are in country 2, region 210 in country 3.
class TeamRegionsTest : public TeamManagerTest
{
protected:
    void SponsorRow(int32_t key, int32_t sponsor, int32_t locality, int32_t importance, int32_t percent)
    {
        Set(*m_poWorld, DYN_sponsor_regions_fkIDsponsor, key, sponsor);
        Set(*m_poWorld, DYN_sponsor_regions_fkIDregion, key, locality);
        Set(*m_poWorld, DYN_sponsor_regions_value_i_importance, key, importance);
        Set(*m_poWorld, DYN_sponsor_regions_value_i_squad_percent, key, percent);
    }
};

TEST_F(TeamRegionsTest, RegionInterest)
{
    Set(*m_poWorld, DYN_sponsor_regions_value_i_squad_percent, 1, 40);
    Set(*m_poWorld, DYN_sponsor_regions_value_i_squad_percent, 2, 40);
    SponsorRow(3, 1, 200, 1, 90); // a weaker row for the same region is ignored
    GM2_CGameProcess_TeamManager& tm = Career();
    struct SCase
    {
        int32_t team, locality;
        float interest;
    };
    const SCase cases[] = {
        {1, 200, 3.4f}, // the region itself
        {1, 210, 2.4f}, // its country is listed
        {1, 201, 2.0f}, // another region of the same country as a listed one: importance - 1
        {2, 200, 0.0f}, // team 2 has no sponsor
    };
    for (const SCase& c : cases)
        EXPECT_FLOAT_EQ(RegSignal_GetRegionInterest::Fire(c.team, c.locality), c.interest) << c.team << " " << c.locality;
    EXPECT_EQ(tm.GetTeamRegions().at(1).at(200), 1);
    EXPECT_FLOAT_EQ(tm.m_fn_fGetRegionInterest(77, 200), 0.0f);
    EXPECT_TRUE(m_oLog.Contains("Team not found in MapTeamRegions, wtf??"));
}

TEST_F(TeamRegionsTest, SponsorRegionValues)
{
    SponsorRow(3, 5, 200, 1, 50);
    SponsorRow(4, 6, 3, 1, 30);
    SponsorRow(5, 7, 201, 1, 100);
    GM2_CGameProcess_TeamManager& tm = Career();
    EXPECT_EQ(tm.m_fn_iGetSponsorRegionValue(5, 200), 5000); // the region: 100 x percent
    EXPECT_EQ(tm.m_fn_iGetSponsorRegionValue(6, 210), 30);   // its country: the percent
    EXPECT_EQ(tm.m_fn_iGetSponsorRegionValue(7, 210), -1);   // elsewhere, wants the whole squad
    EXPECT_EQ(tm.m_fn_iGetSponsorRegionValue(5, 210), 0);
    EXPECT_EQ(tm.m_fn_iGetSponsorRegionValue(9, 200), 0);    // no rows
}

TEST_F(TeamRegionsTest, ProCyclistTeamChoice)
{
    GM2_CGameProcess_TeamManager& tm = Career();
    EXPECT_EQ(tm.m_fn_szGetProCyclistTeamChoice(200), "0-0-0"); // no team in divisions 11 and 12

    // Teams 1 and 2 in division 11, 3 and 4 in division 12, each with its own sponsor; sponsor of
    // team 3 wants half its squad from region 200.
    for (int32_t team = 1; team <= 4; ++team)
    {
        Set(*m_poWorld, DYN_team_fkIDdivision, team, team <= 2 ? 11 : 12);
        Set(*m_poWorld, DYN_team_fkIDsponsor, team, 10 + team);
        SponsorRow(10 + team, 10 + team, 900 + team, 1, 10);
    }
    SponsorRow(20, 13, 200, 1, 50);
    Random_SeedSharedGenerator(5);
    EXPECT_EQ(tm.m_fn_iChooseProCyclistTeam(200, 0, 0), 3);
    // The third choice comes from the division the first two used least.
    EXPECT_EQ(Get(*m_poWorld, DYN_team_fkIDdivision, tm.m_fn_iChooseProCyclistTeam(200, 1, 2)), 12);
    EXPECT_EQ(Get(*m_poWorld, DYN_team_fkIDdivision, tm.m_fn_iChooseProCyclistTeam(200, 3, 4)), 11);
    const std::string text = tm.m_fn_szGetProCyclistTeamChoice(200);
    EXPECT_EQ(text.substr(0, 2), "3-");
}
}

namespace
{
// Teams 1..4 of the fixture (all in division 10 there) spread over the three divisions.
class DivisionsTest : public TeamManagerTest
{
protected:
    void Contract(int32_t key, int32_t rider, int32_t team, int32_t yearEnd, float rating)
    {
        Set(*m_poWorld, DYN_contract_cyclist_fkIDcyclist, key, rider);
        Set(*m_poWorld, DYN_contract_cyclist_fkIDteam, key, team);
        Set(*m_poWorld, DYN_contract_cyclist_iYearEnd, key, yearEnd);
        SetFloat(*m_poWorld, DYN_cyclist_value_f_rating, rider, rating);
    }
    float Next(int32_t team) { return DBS_CAccessor(m_poWorld.get(), DYN_team_value_f_next_season_value).fGet(EROW_Key, team); }
};

TEST_F(DivisionsTest, NextSeasonValuesAndTheProjectedDivisions)
{
    EXPECT_NEAR(GM2_CGameProcess_TeamManager::TopFiveValue({80, 70}), 680.0f / 15, 1e-4);
    EXPECT_NEAR(GM2_CGameProcess_TeamManager::TopFiveValue({60, 80, 70}), 860.0f / 15, 1e-4);
    EXPECT_NEAR(GM2_CGameProcess_TeamManager::TopFiveValue({80, 80, 80, 80, 80, 99}), (5 * 99 + 4 * 80 + 3 * 80 + 2 * 80 + 80) / 15.0f,
                1e-3);
    Set(*m_poWorld, DYN_team_fkIDdivision, 1, 10);
    Set(*m_poWorld, DYN_team_fkIDdivision, 2, 11);
    Set(*m_poWorld, DYN_team_fkIDdivision, 3, 12);
    Set(*m_poWorld, DYN_team_fkIDdivision, 4, 12);
    Contract(1, 31, 3, 2029, 80); // team 3: the best value next season
    Contract(2, 32, 3, 2028, 70);
    Contract(3, 33, 3, 2028, 60);
    Contract(4, 11, 1, 2027, 85); // ends this season: counts nothing
    Contract(5, 21, 2, 2028, 50);
    GM2_CGameProcess_TeamManager& tm = Career();
    EXPECT_EQ(tm.m_fn_iUpdateNextSeason(), 2); // the user's team 2 is second
    EXPECT_NEAR(Next(3), 860.0f / 15, 1e-4);
    EXPECT_FLOAT_EQ(Next(1), 0.0f);
    // Each division keeps its size (one, one, two): 3 first, then 2, then 1 and 4 at 0 in table order.
    const int32_t projected[] = {12, 11, 10, 12};
    for (int32_t team = 1; team <= 4; ++team)
        EXPECT_EQ(Get(*m_poWorld, DYN_team_fkIDdivision_next, team), projected[team - 1]) << team;
    EXPECT_EQ(Get(*m_poWorld, DYN_team_fkIDdivision, 3), 12); // the projection only

    // The inter-season makes it real and keeps last season's division.
    tm.OnInterSeason();
    for (int32_t team = 1; team <= 4; ++team)
        EXPECT_EQ(Get(*m_poWorld, DYN_team_fkIDdivision, team), projected[team - 1]) << team;
    EXPECT_EQ(Get(*m_poWorld, DYN_team_fkIDdivision_last, 3), 12);
    EXPECT_EQ(Get(*m_poWorld, DYN_team_fkIDdivision_last, 1), 10);
}

TEST_F(DivisionsTest, RankedLowerDivisionTeams)
{
    Set(*m_poWorld, DYN_team_fkIDdivision, 1, 10);
    Set(*m_poWorld, DYN_team_fkIDdivision, 2, 11);
    Set(*m_poWorld, DYN_team_fkIDdivision, 3, 12);
    Set(*m_poWorld, DYN_team_fkIDdivision, 4, 12);
    const int32_t rows[][4] = {{3, 4, 3, 90}, {3, 4, 2, 40}, {3, 4, 3, 10}, {3, 5, 4, 99}, {2, 4, 4, 99}};
    int32_t key = 1;
    for (const auto& r : rows)
    {
        Set(*m_poWorld, DYN_ranking_value_i_kind, key, r[0]);
        Set(*m_poWorld, DYN_ranking_fkIDranking, key, r[1]);
        Set(*m_poWorld, DYN_ranking_value_i_entity, key, r[2]);
        Set(*m_poWorld, DYN_ranking_value_i_points, key, r[3]);
        ++key;
    }
    GM2_CGameProcess_TeamManager& tm = Career();
    std::vector<std::pair<int32_t, float>> ranked;
    EXPECT_EQ(tm.m_fn_iGetRankedLowerDivisionTeams(ranked, 0, 0), 1);
    EXPECT_EQ(ranked, (std::vector<std::pair<int32_t, float>>{{3, 90.0f}, {2, 40.0f}, {4, 0.0f}}));
    EXPECT_EQ(tm.m_fn_iGetRankedLowerDivisionTeams(ranked, 2, 0), 0);
    EXPECT_EQ(ranked.size(), 2u);
}

TEST_F(DivisionsTest, TheScriptsTeamValueWeighsTheSubsetsFirstFiveRowsAsTheyStand)
{
    SetFloat(*m_poWorld, DYN_cyclist_value_f_rating, 11, 80);
    SetFloat(*m_poWorld, DYN_cyclist_value_f_rating, 12, 70);
    DBS_CDatabaseSubset subset(nullptr, m_poWorld.get());
    subset.SelectTable(DYN_cyclist);
    subset.SelectColumn(DYN_cyclist_value_f_rating);
    DBS_CAccessor riders(m_poWorld.get(), DYN_cyclist_IDcyclist);
    for (int32_t rider : {11, 12})
        subset.GetSelectedTable(0)->SelectRow(riders.GetRow(rider, EROW_Key, EROW_Index));
    DBS_CAccessor rating(&subset, DYN_cyclist_value_f_rating);
    rating.Sort(-1);
    EXPECT_NEAR(GM2_CGameProcess_TeamManager::ComputeTopFiveValue(&subset), (400.0f + 280.0f) / 15, 1e-4);
    rating.Sort(1); // the subset's own order counts: 70 first
    EXPECT_NEAR(GM2_CGameProcess_TeamManager::ComputeTopFiveValue(&subset), (350.0f + 320.0f) / 15, 1e-4);
    EXPECT_FLOAT_EQ(GM2_CGameProcess_TeamManager::ComputeTopFiveValue(nullptr), 0.0f);
}

class CRecordedAchievements final : public GM2_IAchievements
{
public:
    bool UnlockAchievement(const std::string& _sName) override
    {
        m_asNames.push_back(_sName);
        return false;
    }
    std::vector<std::string> m_asNames;
};

TEST_F(DivisionsTest, APromotionFromTheLowerDivisionsToTheFirstUnlocksItsAchievement)
{
    const struct
    {
        int32_t userDivision;
        bool unlocked;
    } cases[] = {{12, true}, {11, true}, {10, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.userDivision);
        Set(*m_poWorld, DYN_team_fkIDdivision, 1, c.userDivision == 10 ? 11 : 10);
        Set(*m_poWorld, DYN_team_fkIDdivision, 2, c.userDivision); // the user's team, the best next season
        Set(*m_poWorld, DYN_team_fkIDdivision, 3, 12);
        Set(*m_poWorld, DYN_team_fkIDdivision, 4, c.userDivision == 12 ? 11 : 12);
        Contract(1, 21, 2, 2030, 90);
        CRecordedAchievements achievements;
        GM2_IAchievements* previous = GM2_SetAchievements(&achievements);
        GM2_CGameProcess_TeamManager& tm = Career();
        tm.OnInterSeason();
        GM2_SetAchievements(previous);
        EXPECT_EQ(Get(*m_poWorld, DYN_team_fkIDdivision, 2), 10);
        EXPECT_EQ(achievements.m_asNames, c.unlocked ? std::vector<std::string>{"CAR_PROMOTION"} : std::vector<std::string>{});
    }
}

TEST_F(DivisionsTest, TheMarketOpeningDayPreviewsTheInterSeasonWithTheFirstSeasonsAnswer)
{
    AddRow(*m_poWorld, STA_news_type, 8);
    twktest::SignalAnswer<RegSignal_GetGameMode> mode{[]() { return 1; }}; // news are addressed to a mode
    const struct
    {
        int32_t startYear;
        int32_t day;
        int32_t news, flags;
    } cases[] = {{2027, 1, 1, 4}, {2026, 1, 1, 2}, {2027, 2, 0, 0}}; // 2: a news item's own flags
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.startYear * 100 + c.day);
        SetConfig(*m_poWorld, GAM_config_game_i_starting_year, c.startYear);
        SetConfig(*m_poWorld, GAM_config_gene_i_date, Timer_CTime::ToCell(Timer_CTime::MakeDate(2027, 7, 31)));
        GM2_CGameProcess_TeamManager& tm = Career();
        m_poCareer->m_fn_vSelectStartDate(31, 7, 2027);
        ResetEventList(); // the list of this career's events
        AddEvent(GM2_CEvent(EDATEDEVENT_MarketOpening, 2, CDateYMD(2027, 8, 1)));
        AddEvent(GM2_CEvent(EDATEDEVENT_InterSeason, 2, CDateYMD(2027, 12, 31)));
        DBS_CAccessor news(m_poWorld.get(), DYN_news_fkIDloc_object);
        news.DeleteAllRows();
        Timer_CTime date(Timer_CTime::MakeDate(2027, 8, c.day));
        tm.OnDayTurn(&date);
        int32_t previews = 0, flags = 0;
        for (int32_t row = 0; row < news.GetNumRows(); ++row)
            if (news.iGet(EROW_Index, row) == 16917)
            {
                ++previews;
                flags = DBS_CAccessor(m_poWorld.get(), DYN_news_gene_i_flags).iGet(EROW_Index, row);
            }
        EXPECT_EQ(previews, c.news);
        EXPECT_EQ(flags, c.flags);
    }
    ResetEventList();
}
}
