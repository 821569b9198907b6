// The moral triggers of the game data on the mini world: construction from their rows, the
// choice of an impact, the give step and its factors, then the conditions of the season-turn and
// race kinds, each isolated by the rows a test writes.
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/moral/cmoraltrigger.h"
#include "career/moral/gm2_cgameprocess_moral.h"
#include "career/support/career_harness.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/random_cgenerator.h"
#include "manager_test_support.h"
#include "support/signal_answer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace twkmanager;
using twktest::SignalAnswer;

class MoralTriggerTest : public ManagerTest
{
protected:
    void SetUp() override
    {
        m_oCareer.NewCareer();
        m_poMoral = std::make_unique<GM2_CGameProcess_Moral>(&m_oCareer.Manager(), m_oCareer.Fitness(),
                                                             GM2_CGameProcess_Moral::TRIGGERS_NONE);
        // Three regular riders of one team and a rider of another team.
        DBS_CAccessor teams(Db(), DYN_cyclist_fkIDteam);
        for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        {
            const int32_t rider = teams.GetRow(row, EROW_Index, EROW_Key);
            const int32_t team = teams.iGet(EROW_Key, rider);
            if (team == DYN_team_LOOSER_TEAM || Get(*Db(), DYN_cyclist_fkIDcontract, rider) < 1)
                continue;
            if (m_aiRider.size() < 3 && (m_aiRider.empty() || team == teams.iGet(EROW_Key, m_aiRider[0])))
                m_aiRider.push_back(rider);
            else if (m_iOther == 0 && !m_aiRider.empty() && team != teams.iGet(EROW_Key, m_aiRider[0]))
                m_iOther = rider;
        }
        ASSERT_EQ(3u, m_aiRider.size());
        ASSERT_NE(0, m_iOther);
        Random_SeedSharedGenerator(17);
    }
    DBS_CDatabase* Db() { return &m_oCareer.Database(); }
    void SetCell(uint16_t column, int32_t key, int32_t value) { Set(*Db(), column, key, value); }
    // The trigger's rows become the given (impact, percent) pairs.
    void Rows(int32_t trigger, const std::vector<std::pair<int32_t, int32_t>>& pairs)
    {
        DBS_CAccessor owner(Db(), STA_trigger_impact_moral_fkIDtrigger_moral);
        for (int32_t row = 0; row < owner.GetNumRows(); ++row)
            if (owner.iGet(EROW_Index, row) == trigger)
                owner.iSet(EROW_Index, row, 0);
        for (const auto& [impact, percent] : pairs)
        {
            const int32_t key = DBS_CAccessor(Db(), STA_trigger_impact_moral).AddRow(EROW_Key, 0);
            SetCell(STA_trigger_impact_moral_fkIDtrigger_moral, key, trigger);
            SetCell(STA_trigger_impact_moral_fkIDimpact_moral, key, impact);
            SetCell(STA_trigger_impact_moral_value_i_percent, key, percent);
        }
    }
    // An impact always given once chosen (revelation percent 100), without limits.
    void Certain(int32_t impact, int32_t percent = 100)
    {
        SetCell(STA_impact_moral_value_i_revelation_percent, impact, percent);
        SetCell(STA_impact_moral_value_i_max_by_cyclist, impact, 9);
        SetCell(STA_impact_moral_value_i_max_by_team, impact, 30);
        SetList(*Db(), STA_impact_moral_value_ilist_conflict, impact, {});
        m_poMoral->m_fn_vLoadImpacts();
    }
    std::unique_ptr<CMoralTrigger> Make(int32_t id)
    {
        auto trigger = std::make_unique<CMoralTrigger>(id, m_poMoral.get());
        trigger->m_fn_vLinkImpacts(m_poMoral->m_mapMoralImpact);
        return trigger;
    }
    // The riders holding a record of the impact, in record order.
    std::vector<int32_t> Holders(int32_t impact)
    {
        std::vector<int32_t> riders;
        for (const auto& record : m_poMoral->m_vecMoralCyclist)
            if (record->iGetImpact() == impact)
                riders.push_back(record->m_iCyclist);
        return riders;
    }
    bool Holds(int32_t rider, int32_t impact)
    {
        const std::vector<int32_t> holders = Holders(impact);
        return std::find(holders.begin(), holders.end(), rider) != holders.end();
    }
    // Only the listed riders are regular riders of a team with a contract (the others are in the
    // team outside the career), so a kind's selection is known.
    void OnlyRiders(const std::vector<int32_t>& riders)
    {
        DBS_CAccessor teams(Db(), DYN_cyclist_fkIDteam);
        for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        {
            const int32_t rider = teams.GetRow(row, EROW_Index, EROW_Key);
            if (std::find(riders.begin(), riders.end(), rider) == riders.end())
                teams.iSet(EROW_Key, rider, DYN_team_LOOSER_TEAM);
        }
    }
    void Role(int32_t rider, int32_t role)
    {
        const int32_t contract = Get(*Db(), DYN_cyclist_fkIDcontract, rider);
        ASSERT_GT(contract, 0);
        SetCell(DYN_contract_cyclist_fkIDrole, contract, role);
    }
    void Division(int32_t rider, int32_t division)
    {
        SetCell(DYN_team_fkIDdivision, Get(*Db(), DYN_cyclist_fkIDteam, rider), division);
    }
    void Stats(int32_t rider, uint16_t column, int32_t value)
    {
        DBS_CAccessor stats(Db(), DYN_cyclist_racestats);
        if (!stats.IsKey(rider))
            stats.AddRow(EROW_Key, rider);
        SetCell(column, rider, value);
    }
    int32_t Result(int32_t rider, int32_t stage, int32_t stageRank, int32_t raceRank, bool final, int32_t team = 0)
    {
        const int32_t key = DBS_CAccessor(Db(), DYN_result_season).AddRow(EROW_Key, 0);
        SetCell(DYN_result_season_fkIDcyclist, key, rider);
        SetCell(DYN_result_season_fkIDteam, key, team);
        SetCell(DYN_result_season_fkIDstage, key, stage);
        SetCell(DYN_result_season_gene_i_rank_stage_time, key, stageRank);
        SetCell(DYN_result_season_gene_i_rank_race_time, key, raceRank);
        SetCell(DYN_result_season_gene_b_isFinalStage, key, final ? 1 : 0);
        return key;
    }
    void Fatigue(int32_t rider, float fatigue)
    {
        DBS_CAccessor fitness(Db(), DYN_cyclist_fitness);
        if (!fitness.IsKey(rider))
            fitness.AddRow(EROW_Key, rider);
        SetCell(DYN_cyclist_fitness_value_i_fatigue, rider, static_cast<int32_t>(fatigue * 600.0f));
    }

    twkcareer::CareerHarness m_oCareer{5};
    std::unique_ptr<GM2_CGameProcess_Moral> m_poMoral;
    std::vector<int32_t> m_aiRider;
    int32_t m_iOther = 0;
    CDateYMD m_oToday{2027, CMonth(6), 10};
    SignalAnswer<RegSignal_GetCurrentDateYMD> m_oDate{[this] { return m_oToday; }};
    SignalAnswer<RegSignal_GetCurrentStageID> m_oStage{[] { return 0; }};
};
} // namespace

// ---- Construction, choice and give step ----------------------------------------------------------

TEST_F(MoralTriggerTest, ConstructionSortsThePairsAndChoosesTheWayOfChoice)
{
    struct Case
    {
        std::vector<std::pair<int32_t, int32_t>> pairs;
        bool byCondition;
        bool reported;
    } cases[] = {
        {{{9, 60}, {7, 40}}, false, false},
        {{{7, -1}, {9, -1}}, true, false},
        {{{7, 50}, {9, 40}}, true, true}, // 90: reported, chosen by condition
        {{}, true, true},                 // no row: total 0
    };
    const std::string report = "total of all percentages of moral impacts do not make 100";
    auto reports = [&] {
        const std::string text = m_oLog.Text();
        size_t count = 0;
        for (size_t at = text.find(report); at != std::string::npos; at = text.find(report, at + 1))
            ++count;
        return count;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pairs.size());
        const size_t before = reports();
        Rows(2, c.pairs);
        CMoralTrigger trigger(2, m_poMoral.get());
        EXPECT_EQ(c.byCondition, trigger.m_bByCondition);
        EXPECT_EQ(c.reported ? before + 1 : before, reports());
        EXPECT_TRUE(std::is_sorted(trigger.m_vecImpactPercent.begin(), trigger.m_vecImpactPercent.end(),
                                   [](const auto& a, const auto& b) { return a.second < b.second; }));
        EXPECT_EQ(c.pairs.size(), trigger.m_vecImpactPercent.size());
    }
    CMoralTrigger missing(99, m_poMoral.get());
    EXPECT_EQ(0, missing.m_iID);
    EXPECT_TRUE(m_oLog.Contains("DB_STA_trigger_moral id 99 not found"));
    EXPECT_EQ(0, missing.m_fn_oPickImpact(0).m_iImpact);
}

TEST_F(MoralTriggerTest, DrawByPercentAndChoiceByCondition)
{
    Certain(7, 33);
    Certain(9, 44);
    Rows(2, {{7, 40}, {9, 60}});
    auto drawn = Make(2);
    int32_t sevens = 0;
    for (int32_t i = 0; i < 2000; ++i)
    {
        const CMoralTrigger::SPick pick = drawn->m_fn_oPickImpact(0);
        ASSERT_TRUE(pick.m_iImpact == 7 || pick.m_iImpact == 9);
        EXPECT_EQ(pick.m_iImpact == 7 ? 33 : 44, pick.m_iPercent);
        sevens += pick.m_iImpact == 7 ? 1 : 0;
    }
    EXPECT_NEAR(800, sevens, 80);

    // By condition: the smallest id whose start test accepts the value (4: 31..45, 5: 46..60,
    // 6: above 60).
    Rows(4, {{6, -1}, {5, -1}, {4, -1}});
    auto byCondition = Make(4);
    const struct
    {
        int32_t value, impact;
    } values[] = {{30, 0}, {31, 4}, {45, 4}, {46, 5}, {61, 6}};
    for (const auto& v : values)
        EXPECT_EQ(v.impact, byCondition->m_fn_oPickImpact(v.value).m_iImpact) << v.value;

    // A pair whose impact is not loaded is reported at the link and chooses nothing.
    Rows(3, {{7, 50}, {200, 50}});
    auto unloaded = Make(3);
    EXPECT_TRUE(m_oLog.Contains("impact moral 200 are not loaded"));
    int32_t nothing = 0;
    for (int32_t i = 0; i < 400; ++i)
        nothing += unloaded->m_fn_oPickImpact(0).m_iImpact == 0 ? 1 : 0;
    EXPECT_GT(nothing, 100);
    EXPECT_LT(nothing, 300);
}

TEST_F(MoralTriggerTest, TheGiveStepDrawsAgainstThePercentTimesTheFactor)
{
    Certain(7, 30);
    Rows(2, {{7, 100}});
    auto trigger = Make(2);
    const int32_t rider = m_aiRider[0];
    const struct
    {
        float factor;
        bool revelationTest;
        int32_t low, high; // given out of 400
    } cases[] = {{1.0f, false, 80, 160}, {0.0f, false, 0, 0}, {3.4f, false, 400, 400}, {0.0f, true, 400, 400}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.factor << " " << c.revelationTest);
        m_poMoral->m_bRevelationTest = c.revelationTest;
        int32_t given = 0;
        for (int32_t i = 0; i < 400; ++i)
        {
            trigger->m_fn_vGive(rider, trigger->m_fn_oPickImpact(0), c.factor);
            given += m_poMoral->m_vecMoralCyclist.empty() ? 0 : 1;
            m_poMoral->m_fn_vRemoveAllCyclistImpacts();
        }
        EXPECT_GE(given, c.low);
        EXPECT_LE(given, c.high);
    }
    // A rider outside the career is never given anything, nor is anybody given "no impact".
    SetCell(DYN_cyclist_fkIDteam, m_iOther, DYN_team_LOOSER_TEAM);
    trigger->m_fn_vGive(m_iOther, trigger->m_fn_oPickImpact(0), 1.0f);
    trigger->m_fn_vGive(rider, CMoralTrigger::SPick{}, 1.0f);
    EXPECT_TRUE(m_poMoral->m_vecMoralCyclist.empty());
}

TEST_F(MoralTriggerTest, MoralAndRoleFactors)
{
    Rows(2, {{7, 100}});
    auto trigger = Make(2);
    const int32_t rider = m_aiRider[0];
    Certain(7);
    const struct
    {
        int32_t moral;
        float factor;
    } morals[] = {{-100, 2.0f}, {0, 1.25f}, {60, 0.8f}, {100, 0.5f}};
    for (const auto& m : morals)
    {
        m_poMoral->m_fn_vRemoveAllCyclistImpacts();
        if (m.moral != 0)
            m_poMoral->m_fn_vAddCyclistImpact(CMoralCyclistRecord::WithMoral(rider, m_poMoral->m_mapMoralImpact[7], m.moral, Db()));
        EXPECT_FLOAT_EQ(m.factor, trigger->fGetMoralFactor(rider, 2.0f, 0.5f)) << m.moral;
    }
    static constexpr float s_afRole[7] = {0.5f, 0.6f, 1.0f, 1.1f, 3.0f, 5.0f, 7.0f};
    for (int32_t role = 0; role <= 7; ++role)
    {
        Role(rider, role);
        EXPECT_FLOAT_EQ(role <= 6 ? s_afRole[role] : 1.0f, trigger->fGetContractRoleFactor(rider, s_afRole)) << role;
    }
}

// ---- Season-turn kinds -------------------------------------------------------------------------

TEST_F(MoralTriggerTest, FatigueTriggersKeepTheirBands)
{
    OnlyRiders(m_aiRider);
    Certain(2);
    Certain(3);
    Rows(2, {{2, 100}});
    Rows(3, {{3, 100}});
    auto moderate = Make(2);
    auto high = Make(3);
    m_poMoral->m_bRevelationTest = true;
    Fatigue(m_aiRider[0], 80.0f);
    Fatigue(m_aiRider[1], 60.0f);
    Fatigue(m_aiRider[2], 81.0f);
    EXPECT_TRUE(moderate->m_fn_bEvaluate(20270610, 0));
    EXPECT_TRUE(high->m_fn_bEvaluate(20270610, 0));
    EXPECT_EQ(std::vector<int32_t>{m_aiRider[0]}, Holders(2));
    EXPECT_EQ(std::vector<int32_t>{m_aiRider[2]}, Holders(3));
    // With a rider: the answer for him only, nothing given.
    EXPECT_FALSE(moderate->m_fn_bEvaluate(20270610, m_aiRider[1]));
    EXPECT_TRUE(high->m_fn_bEvaluate(20270610, m_aiRider[2]));
    EXPECT_EQ(1u, Holders(3).size());
}

TEST_F(MoralTriggerTest, TimeWithoutRacingCountsFromTheLastStageOrFromNewYear)
{
    OnlyRiders({m_aiRider[0], m_aiRider[1]});
    Certain(4);
    Certain(5);
    Certain(6);
    Rows(4, {{4, -1}, {5, -1}, {6, -1}});
    auto trigger = Make(4);
    m_poMoral->m_bRevelationTest = true;
    Fatigue(m_aiRider[0], 10.0f);
    Fatigue(m_aiRider[1], 10.0f);
    // Rider 0 never raced: 4 June is 154 days after 1 January (impact 6, above 60). Rider 1 last
    // raced on a stage of 20 April: 45 days (impact 4, 31..45).
    const int32_t stage = DBS_CAccessor(Db(), STA_stage).GetRow(0, EROW_Index, EROW_Key);
    SetCell(STA_stage_gene_i_month, stage, 4);
    SetCell(STA_stage_gene_i_day, stage, 20);
    Stats(m_aiRider[1], DYN_cyclist_racestats_fkIDlaststage, stage);
    EXPECT_TRUE(trigger->m_fn_bEvaluate(20270604, 0));
    EXPECT_TRUE(Holds(m_aiRider[0], 6));
    EXPECT_TRUE(Holds(m_aiRider[1], 4));
    // A fatigue of 50 or more, or an injury the rider may race with, leaves him out.
    m_poMoral->m_fn_vRemoveAllCyclistImpacts();
    Fatigue(m_aiRider[0], 50.0f);
    const int32_t injury = DBS_CAccessor(Db(), DYN_injury).AddRow(EROW_Key, 0);
    SetCell(DYN_injury_value_b_can_race, injury, 1);
    SetCell(DYN_cyclist_fkIDinjury, m_aiRider[1], injury);
    EXPECT_FALSE(trigger->m_fn_bEvaluate(20270604, 0));
    EXPECT_TRUE(m_poMoral->m_vecMoralCyclist.empty());
}

TEST_F(MoralTriggerTest, RecentRacingWithoutAWinGivesByRaceDays)
{
    OnlyRiders(m_aiRider);
    Certain(23);
    Rows(16, {{23, 100}});
    auto trigger = Make(16);
    const int32_t stage = DBS_CAccessor(Db(), STA_stage).GetRow(0, EROW_Index, EROW_Key);
    SetCell(STA_stage_gene_i_month, stage, 6);
    SetCell(STA_stage_gene_i_day, stage, 1);
    const int32_t days[] = {9, 10, 25};
    for (size_t i = 0; i < 3; ++i)
    {
        Stats(m_aiRider[i], DYN_cyclist_racestats_fkIDlaststage, stage);
        Stats(m_aiRider[i], DYN_cyclist_racestats_season_i_nbraces, 2);
        Stats(m_aiRider[i], DYN_cyclist_racestats_season_i_nbstages, days[i]);
        Role(m_aiRider[i], 0); // factor 5: F = 0, 5 and 10
    }
    // The third rider has won a stage.
    Result(m_aiRider[2], stage, 1, 3, false);
    EXPECT_TRUE(trigger->m_fn_bEvaluate(20270610, 0));
    EXPECT_FALSE(Holds(m_aiRider[0], 23)); // 9 race days: chosen, never given
    EXPECT_TRUE(Holds(m_aiRider[1], 23));
    EXPECT_FALSE(Holds(m_aiRider[2], 23));
    EXPECT_TRUE(trigger->m_fn_bEvaluate(20270610, m_aiRider[0]));
    EXPECT_FALSE(trigger->m_fn_bEvaluate(20270610, m_aiRider[2]));
    // More than 30 days after the last race: nobody.
    EXPECT_FALSE(trigger->m_fn_bEvaluate(20270715, m_aiRider[1]));
}

TEST_F(MoralTriggerTest, TeamsWithoutAWinFromTheSecondMonth)
{
    OnlyRiders({m_aiRider[0], m_aiRider[1], m_iOther});
    Certain(25);
    Rows(17, {{25, 100}});
    auto trigger = Make(17);
    const int32_t stage = DBS_CAccessor(Db(), STA_stage).GetRow(0, EROW_Index, EROW_Key);
    Result(m_iOther, stage, 1, 1, false); // the other team has a win
    // January: chosen for the winless team, nothing given (factor 0).
    EXPECT_TRUE(trigger->m_fn_bEvaluate(20270120, 0));
    EXPECT_TRUE(m_poMoral->m_vecMoralCyclist.empty());
    EXPECT_TRUE(trigger->m_fn_bEvaluate(20270610, 0));
    EXPECT_TRUE(Holds(m_aiRider[0], 25));
    EXPECT_TRUE(Holds(m_aiRider[1], 25));
    EXPECT_FALSE(Holds(m_iOther, 25));
    // With a rider: his team only, nothing given.
    const size_t records = m_poMoral->m_vecMoralCyclist.size();
    EXPECT_FALSE(trigger->m_fn_bEvaluate(20270610, m_iOther));
    EXPECT_TRUE(trigger->m_fn_bEvaluate(20270610, m_aiRider[0]));
    EXPECT_EQ(records, m_poMoral->m_vecMoralCyclist.size());
}

TEST_F(MoralTriggerTest, MonthlyRaceDaysSelectByAvailability)
{
    OnlyRiders(m_aiRider);
    for (int32_t rider : m_aiRider)
        Division(rider, 10);
    Certain(8);
    Rows(20, {{8, 100}});
    auto trigger = Make(20);
    Stats(m_aiRider[0], DYN_cyclist_racestats_season_i_indispo, 0);
    Stats(m_aiRider[1], DYN_cyclist_racestats_season_i_indispo, 1);
    Stats(m_aiRider[2], DYN_cyclist_racestats_season_i_indispo, 2);
    EXPECT_TRUE(trigger->m_fn_bEvaluate(20270101, 0)); // 0 days: L = 0, nobody
    EXPECT_TRUE(m_poMoral->m_vecMoralCyclist.empty());
    EXPECT_TRUE(trigger->m_fn_bEvaluate(20270111, 0)); // 10 days: L = 2
    EXPECT_EQ((std::vector<int32_t>{m_aiRider[0], m_aiRider[1]}), Holders(8));
    EXPECT_TRUE(trigger->m_fn_bEvaluate(20270111, 12345)); // with a rider: true at once
}

// ---- Race kinds ----------------------------------------------------------------------------------

TEST_F(MoralTriggerTest, RaceListTriggers)
{
    OnlyRiders(m_aiRider);
    Certain(7);
    Certain(8);
    Rows(5, {{7, 100}});
    Rows(6, {{8, 100}});
    auto entered = Make(5);
    auto leftOut = Make(6);
    m_poMoral->m_bRevelationTest = true;
    const int32_t race = DBS_CAccessor(Db(), STA_race).GetRow(0, EROW_Index, EROW_Key);
    for (int32_t rider : m_aiRider)
        SetList(*Db(), DYN_cyclist_value_ilist_races, rider, {race});
    SetCell(DYN_cyclist_fkIDrace, m_aiRider[0], race);
    EXPECT_TRUE(entered->m_fn_bEvaluate(race, 0));
    EXPECT_EQ(std::vector<int32_t>{m_aiRider[0]}, Holders(7));
    // Left out: only when his team takes part in the race.
    EXPECT_FALSE(leftOut->m_fn_bEvaluate(race, 0));
    const int32_t team = Get(*Db(), DYN_cyclist_fkIDteam, m_aiRider[1]);
    const int32_t entry = DBS_CAccessor(Db(), DYN_team_race).AddRow(EROW_Key, 0);
    const int32_t status = DBS_CAccessor(Db(), STA_team_race_status).AddRow(EROW_Key, 0);
    SetCell(STA_team_race_status_value_b_participating, status, 1);
    SetCell(DYN_team_race_fkIDteam, entry, team);
    SetCell(DYN_team_race_fkIDrace, entry, race);
    SetCell(DYN_team_race_fkIDrace_status, entry, status);
    EXPECT_TRUE(leftOut->m_fn_bEvaluate(race, 0));
    EXPECT_EQ((std::vector<int32_t>{m_aiRider[1], m_aiRider[2]}), Holders(8));
}

TEST_F(MoralTriggerTest, RaceTestsAndAnswersWithARider)
{
    const int32_t race = DBS_CAccessor(Db(), STA_race).GetRow(0, EROW_Index, EROW_Key);
    auto make = [&](int32_t id) {
        Rows(id, {{7, 100}});
        return Make(id);
    };
    Certain(7);
    auto home8 = make(8), home9 = make(9), home10 = make(10), veterans = make(12), high = make(13), low = make(14);
    // A rider id: 8 answers false, 9 true; 12 false for any race but 18.
    EXPECT_FALSE(home8->m_fn_bEvaluate(race, m_aiRider[0]));
    EXPECT_TRUE(home9->m_fn_bEvaluate(race, m_aiRider[0]));
    EXPECT_EQ(race == 18, veterans->m_fn_bEvaluate(race, m_aiRider[0]));
    // A national tour of UCI class 2 fails trigger 10; class 6 passes 9 and fails 8.
    SetCell(STA_race_gene_b_national_tour, race, 1);
    SetCell(STA_race_fkIDUCI_class, race, 2);
    EXPECT_FALSE(home10->m_fn_bEvaluate(race, 0));
    EXPECT_TRUE(home8->m_fn_bEvaluate(race, 0));
    SetCell(STA_race_fkIDUCI_class, race, 6);
    EXPECT_TRUE(home9->m_fn_bEvaluate(race, 0));
    EXPECT_FALSE(home8->m_fn_bEvaluate(race, 0));
    // Levels: 13 needs above 3, 14 needs 2 or below.
    const struct
    {
        int32_t level;
        bool high, low;
    } levels[] = {{3, false, false}, {4, true, false}, {2, false, true}, {0, false, true}};
    for (const auto& l : levels)
    {
        SetCell(STA_race_value_i_level, race, l.level);
        EXPECT_EQ(l.high, high->m_fn_bEvaluate(race, 0)) << l.level;
        EXPECT_EQ(l.low, low->m_fn_bEvaluate(race, 0)) << l.level;
    }
    // A value that is no race: UCI class, level and flags read 0.
    EXPECT_FALSE(home8->m_fn_bEvaluate(999999, 0));
    EXPECT_FALSE(high->m_fn_bEvaluate(999999, 0));
}

TEST_F(MoralTriggerTest, LevelFactorOfAHighLevelRace)
{
    // Level 5, a division 12 rider of role 6: F = 2.0 x 3 x 2 = 12, so a revelation percent of
    // 9 always gives the impact; a division 10 rider of role 0 has F = 2 and gets it rarely.
    OnlyRiders({m_aiRider[0], m_iOther});
    const int32_t race = DBS_CAccessor(Db(), STA_race).GetRow(0, EROW_Index, EROW_Key);
    SetCell(STA_race_value_i_level, race, 5);
    for (int32_t rider : {m_aiRider[0], m_iOther})
        SetCell(DYN_cyclist_fkIDrace, rider, race);
    Division(m_aiRider[0], 12);
    Role(m_aiRider[0], 6);
    Division(m_iOther, 10);
    Role(m_iOther, 0);
    Certain(19, 9);
    Rows(13, {{19, 100}});
    auto trigger = Make(13);
    int32_t given = 0, otherGiven = 0;
    for (int32_t i = 0; i < 100; ++i)
    {
        m_poMoral->m_fn_vRemoveAllCyclistImpacts();
        trigger->m_fn_bEvaluate(race, 0);
        given += Holds(m_aiRider[0], 19) ? 1 : 0;
        otherGiven += Holds(m_iOther, 19) ? 1 : 0;
    }
    EXPECT_EQ(100, given);
    EXPECT_LT(otherGiven, 40);
}

TEST_F(MoralTriggerTest, StageWinnersAndGoodResults)
{
    OnlyRiders(m_aiRider);
    Certain(26);
    Certain(27);
    Certain(28);
    Rows(18, {{26, -1}, {27, -1}});
    Rows(19, {{28, 100}});
    auto winners = Make(18);
    auto good = Make(19);
    // The last stage of a race of UCI class 3: the stage winner and the overall winner each get
    // impact 27 (class not 1, 2 or 6); a team row gets nothing.
    const int32_t stage = DBS_CAccessor(Db(), STA_stage).GetRow(0, EROW_Index, EROW_Key);
    const int32_t race = Get(*Db(), STA_stage_fkIDrace, stage);
    SetCell(STA_race_fkIDlast_stage, race, stage);
    SetCell(STA_race_fkIDUCI_class, race, 3);
    Result(m_aiRider[0], stage, 1, 4, true);
    Result(m_aiRider[1], stage, 5, 1, true);
    Result(m_aiRider[2], stage, 2, 2, true);
    Result(0, stage, 1, 1, true, Get(*Db(), DYN_cyclist_fkIDteam, m_aiRider[0]));
    EXPECT_TRUE(winners->m_fn_bEvaluate(stage, 0));
    EXPECT_EQ((std::vector<int32_t>{m_aiRider[0], m_aiRider[1]}), Holders(27));
    EXPECT_TRUE(Holders(26).empty());
    // Class 1: impact 26.
    m_poMoral->m_fn_vRemoveAllCyclistImpacts();
    SetCell(STA_race_fkIDUCI_class, race, 1);
    winners->m_fn_bEvaluate(stage, 0);
    EXPECT_EQ((std::vector<int32_t>{m_aiRider[0], m_aiRider[1]}), Holders(26));
    // Good results: rider rows whose result is good for them; the team row gets nothing.
    m_poMoral->m_fn_vRemoveAllCyclistImpacts();
    EXPECT_TRUE(good->m_fn_bEvaluate(stage, 0));
    for (int32_t rider : Holders(28))
        EXPECT_NE(0, rider);
}

// ---- The process: triggers from the game data --------------------------------------------------

TEST_F(MoralTriggerTest, TheProcessLoadsTheGameDataTriggersAndTheirImpacts)
{
    const size_t logged = m_oLog.Text().size(); // the fixture's process without triggers reported
    GM2_CGameProcess_Moral moral(&m_oCareer.Manager(), m_oCareer.Fitness());
    const std::string text = m_oLog.Text().substr(logged);
    ASSERT_EQ(25u, moral.m_mapMoralTrigger.size());
    for (int32_t id = 1; id <= 25; ++id)
    {
        SCOPED_TRACE(id);
        auto* trigger = dynamic_cast<CMoralTrigger*>(moral.m_mapMoralTrigger.at(id).get());
        ASSERT_NE(nullptr, trigger);
        EXPECT_EQ(id, trigger->m_iID);
        EXPECT_EQ((id >= 5 && id <= 14) || id == 18 || id == 19, trigger->m_bRace);
        EXPECT_EQ(trigger->m_vecImpactPercent.size(), trigger->m_mapImpact.size());
        for (const auto& [impact, percent] : trigger->m_vecImpactPercent)
            EXPECT_EQ(trigger, moral.m_mapMoralImpact.at(impact)->m_poTrigger);
    }
    EXPECT_EQ(std::string::npos, text.find("do not make 100"));
    EXPECT_EQ(std::string::npos, text.find("trigger moral not found"));
    EXPECT_EQ(std::string::npos, text.find("ASSERT"));
    // An unknown id in the rows is reported and skipped.
    DBS_CAccessor(Db(), STA_trigger_moral).AddRow(EROW_Key, 26);
    moral.m_fn_vLoadTriggers();
    EXPECT_TRUE(m_oLog.Contains("STA_trigger_moral id 26 unknown"));
    EXPECT_EQ(25u, moral.m_mapMoralTrigger.size());
}
