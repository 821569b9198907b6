// The classification and the palmares live in a career on the mini world: the career manager's
// own processes (created by its factory, linked by its routine) classify a three-stage race
// driven as the career driver drives a stage (prepare, pre-stage, end of stage through the
// manager) with hand-made results from the race-result interface's test race. Checked after
// every stage: the stage ranking, the general classification and its leader, the season
// rankings; after the last: the final palmares, the titles untouched, and the season ranking
// news of the next month turn.
#include "career/support/career_harness.h"

#include "career/classification/classification_rows.h"
#include "career/classification/gm2_cbonussprint.h"
#include "career/classification/gm2_cgameprocess_classification.h"
#include "career/palmares/gm2_cgameprocess_classifpalmares.h"
#include "career/race/gm2_raceseams.h"
#include "career/roster/gm2_croster.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "race/irs2_cabstractrace.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace classif;

namespace
{
constexpr int32_t RACE = 18; // three stages, UCI class 1, 10 May
constexpr int32_t KIND_FINISH_FLAT = 9;
constexpr int32_t MINUTE = 60000;

class ClassificationCareerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        RegSignal_ResetAll();
        m_poLog = std::make_unique<twktest::CapturedLog>();
        GM2_CBonusSprint::s_fn_vSetDataFolder(TWK_WORLD_MINI_DIR);
        m_poCareer = std::make_unique<twkcareer::CareerHarness>(7);
        m_poCareer->NewCareer();
    }
    void TearDown() override
    {
        m_poCareer.reset();
        m_poLog.reset();
        GM2_CBonusSprint::s_fn_vSetDataFolder(".");
        RegSignal_ResetAll();
        twktest::ResetFoundationState();
        Random_ResetSharedGenerator();
    }
    DBS_CDatabase* Db() { return &m_poCareer->Database(); }
    GM2_CGameManager_Career& Manager() { return m_poCareer->Manager(); }
    GM2_CGameProcess_Classification& Classification() { return *Manager().GetModeProcesses().m_poClassification; }

    // Day turns until the given stage's day; the stages before it end without a race, as the
    // career driver ends them.
    void PlayToStage(int32_t _iStageID)
    {
        for (int day = 0; day < 400; ++day)
        {
            if (!Manager().m_fn_bIsStageDateReached())
                m_poCareer->PlayDays(1);
            else if (Manager().m_fn_iGetCurrentStageId() == _iStageID)
                return;
            else
            {
                Manager().m_fn_vPrepareStage(0);
                Manager().m_fn_vPreStage();
                Manager().m_fn_iEndStageFlow(nullptr);
            }
        }
        FAIL() << "stage " << _iStageID << " never came";
    }
    // The rosters of the race's committed teams (the season rosters are not built yet): up to six
    // riders of each team that can be rostered; the number of teams given rosters.
    int32_t SetRosters()
    {
        DBS_CAccessor teamOfRow(Db(), DYN_team_race_fkIDteam);
        DBS_CAccessor teamOf(Db(), DYN_cyclist_fkIDteam);
        DBS_CAccessor rosterable(Db(), DYN_cyclist_fkIDcyclist_state, STA_cyclist_state_value_b_rosterable);
        // Four teams take part: the race's invited teams first, then teams of the two divisions.
        std::vector<int32_t> rows = GM2_GetParticipationRows(Db(), RACE, false);
        DBS_CAccessor divisions(Db(), DYN_team_fkIDdivision);
        for (int32_t t = 0; t < divisions.GetNumRows() && rows.size() < 4; ++t)
        {
            const int32_t team = divisions.GetRow(t, EROW_Index, EROW_Key);
            const int32_t division = divisions.iGet(EROW_Index, t);
            const bool listed = std::any_of(rows.begin(), rows.end(), [&](int32_t row) { return teamOfRow.iGet(EROW_Index, row) == team; });
            if ((division == 10 || division == 11) && !listed)
            {
                const int32_t key = DBS_CAccessor(Db(), DYN_team_race).AddRow(EROW_Key, 0);
                teamOfRow.iSet(EROW_Key, key, team);
                DBS_CAccessor(Db(), DYN_team_race_fkIDrace).iSet(EROW_Key, key, RACE);
                rows.push_back(DBS_CAccessor(Db(), DYN_team_race).GetRow(key, EROW_Key, EROW_Index));
            }
        }
        rows.resize(std::min<size_t>(rows.size(), 4));
        int32_t teams = 0;
        for (int32_t row : rows)
        {
            DBS_CAccessor(Db(), DYN_team_race_fkIDinvitation_state).iSet(EROW_Index, row, 1);
            const int32_t team = teamOfRow.iGet(EROW_Index, row);
            GM2_CRoster roster;
            for (int32_t r = 0; r < teamOf.GetNumRows() && roster.m_fn_iGetNumCyclists() < 6; ++r)
            {
                const int32_t rider = teamOf.GetRow(r, EROW_Index, EROW_Key);
                if (teamOf.iGet(EROW_Index, r) == team && rosterable.iGet(EROW_Key, rider) != 0)
                    roster.m_fn_vAddCyclist(rider);
            }
            GM2_SetRaceRoster(RACE, team, roster);
            teams += roster.m_fn_iGetNumCyclists() > 0 ? 1 : 0;
        }
        return teams;
    }
    // Prepares the current stage and runs its pre-stage; the riders the classification loaded.
    std::vector<int32_t> PrepareAndPreStage()
    {
        Manager().m_fn_vPrepareStage(0);
        Manager().m_fn_vPreStage();
        std::vector<int32_t> riders;
        for (const ClassifCyclistLine& line : Classification().m_aCyclistLines)
            riders.push_back(line.m_iCyclistID);
        return riders;
    }
    // Ends the current stage through the manager with a finish in the given order: the winner
    // after four hours, the second _iGap later, every next one a minute after the one before.
    void EndStage(const std::vector<int32_t>& _vOrder, int32_t _iGap)
    {
        IRS2_CTestRace race;
        race.m_iStageId = Manager().m_fn_iGetCurrentStageId();
        race.m_iRaceId = RACE;
        race.m_iStageGap = 0;
        std::vector<int32_t> times;
        for (size_t i = 0; i < _vOrder.size(); ++i)
            times.push_back(4 * 3600000 + (i > 0 ? _iGap + static_cast<int32_t>(i - 1) * MINUTE : 0));
        race.AddSprint(KIND_FINISH_FLAT, _vOrder, times);
        Manager().m_fn_iEndStageFlow(&race);
    }
    // The rider with a rank in the rows of a stage (or the race) and type; 0 when none.
    int32_t AtRank(bool _bStage, int32_t _iOwner, int32_t _iType, int32_t _iRank)
    {
        for (const SClassifRow& row : SelectRows(Db(), _bStage, _iOwner, _iType))
            if (row.m_iCyclist != 0 && row.m_iRank == _iRank)
                return row.m_iCyclist;
        return 0;
    }
    // Palmares entries of a rider: (type, place) pairs of one race (0: season entries).
    std::multiset<std::pair<int32_t, int32_t>> Palmares(int32_t _iCyclistID, int32_t _iRaceID)
    {
        std::multiset<std::pair<int32_t, int32_t>> entries;
        DBS_CAccessor owners(Db(), DYN_palmares_fkIDpalmares_cyclist);
        for (int32_t row = 0; row < owners.GetNumRows(); ++row)
            if (DBS_CAccessor(Db(), DYN_palmares_cyclist_fkIDcyclist).iGet(EROW_Key, owners.iGet(EROW_Index, row)) ==
                    _iCyclistID &&
                DBS_CAccessor(Db(), DYN_palmares_fkIDrace).iGet(EROW_Index, row) == _iRaceID)
                entries.emplace(DBS_CAccessor(Db(), DYN_palmares_fkIDpalmares_type).iGet(EROW_Index, row),
                                DBS_CAccessor(Db(), DYN_palmares_value_i_rank).iGet(EROW_Index, row));
        return entries;
    }
    int32_t RankingPoints(int32_t _iRanking, int32_t _iEntryKind, int32_t _iEntity)
    {
        for (const SRankingRow& row : SelectRanking(Db(), _iRanking, _iEntryKind))
            if (row.m_iEntity == _iEntity)
                return row.m_iPoints;
        return -1;
    }
    int32_t CountNews(int32_t _iObject)
    {
        DBS_CAccessor objects(Db(), DYN_news_fkIDloc_object);
        int32_t count = 0;
        for (int32_t row = 0; row < objects.GetNumRows(); ++row)
            count += objects.iGet(EROW_Index, row) == _iObject ? 1 : 0;
        return count;
    }

    // The reports of the classification and the palmares in the log.
    std::vector<std::string> OwnReports() const
    {
        std::vector<std::string> reports;
        for (const std::string& line : m_poLog->Lines())
            if (line.find("ASSERT") != std::string::npos &&
                (line.find("classification") != std::string::npos || line.find("palmares") != std::string::npos))
                reports.push_back(line);
        return reports;
    }

    std::unique_ptr<twktest::CapturedLog> m_poLog;
    std::unique_ptr<twkcareer::CareerHarness> m_poCareer;
};

TEST_F(ClassificationCareerTest, AThreeStageRaceIsClassifiedAfterEveryStageAndLeavesItsPalmares)
{
    const GM2_CModeProcesses& p = Manager().GetModeProcesses();
    ASSERT_NE(nullptr, p.m_poClassification);
    ASSERT_NE(nullptr, p.m_poClassifPalmares);
    EXPECT_EQ(std::string::npos, GM2_ListStandIns(Manager()).find("Classif"));
    // The init wrote one season entry per rider (type 6 or 7) for this season.
    DBS_CAccessor riders(Db(), DYN_cyclist_fkIDteam);
    const int32_t firstRider = riders.GetRow(0, EROW_Index, EROW_Key);
    EXPECT_EQ(1u, Palmares(firstRider, 0).size());

    // Stages of the race until its last: stage 1 won by A, stage 2 by B five minutes ahead (B
    // takes the lead), stage 3 by A again one minute ahead (B keeps the lead).
    std::vector<int32_t> entrants;
    int32_t a = 0, b = 0;
    const std::vector<int32_t> stages = {RACE + 1000, RACE + 2000, RACE + 3000};
    for (size_t s = 0; s < stages.size(); ++s)
    {
        SCOPED_TRACE(testing::Message() << "stage " << s + 1);
        PlayToStage(stages[s]);
        ASSERT_EQ(stages[s], Manager().m_fn_iGetCurrentStageId());
        if (s == 0)
            ASSERT_EQ(4, SetRosters());
        const std::vector<int32_t> loaded = PrepareAndPreStage();
        ASSERT_GE(loaded.size(), 6u);
        if (s == 0)
        {
            entrants = loaded;
            a = entrants[0];
            b = entrants[1];
            // The statistics rows the rider statistics keep (the victories count there).
            for (int32_t rider : entrants)
                DBS_CAccessor(Db(), DYN_cyclist_racestats).AddRow(EROW_Key, rider);
        }
        ASSERT_EQ(entrants.size(), loaded.size());
        std::vector<int32_t> order = entrants;
        if (s == 1)
            std::swap(order[0], order[1]); // B first, A second
        // The gap of the stage winner over the second: five minutes on stage 2, one otherwise.
        EndStage(order, s == 1 ? 5 * MINUTE : MINUTE);

        // The stage ranking: the finishing order.
        EXPECT_EQ(order[0], AtRank(true, stages[s], TYPE_TIME, 1));
        EXPECT_EQ(order[1], AtRank(true, stages[s], TYPE_TIME, 2));
        EXPECT_EQ(order.back(), AtRank(true, stages[s], TYPE_TIME, static_cast<int32_t>(order.size())));
        // The general classification after the stage.
        EXPECT_EQ(s == 0 ? a : b, AtRank(false, RACE, TYPE_TIME, 1));
        EXPECT_EQ(s == 0 ? b : a, AtRank(false, RACE, TYPE_TIME, 2));
        // The state of the stage is freed; the classification's journal title stays.
        EXPECT_EQ(0, Classification().m_iStageID);
        EXPECT_EQ(-1, Classification().m_fn_iGetDataFromClassificationRank(0, TYPE_TIME, 1, 0));
    }
    EXPECT_EQ(b, DBS_CAccessor(Db(), STA_race_fkIDLastRaceLeader).iGet(EROW_Key, RACE));

    // Palmares: stage places (type 5, the first ten in a class-1 race), A's day as leader after
    // stage 1 and B's after stage 2 (place 0), none after the last; the final places (type 1).
    const auto aEntries = Palmares(a, RACE);
    const auto bEntries = Palmares(b, RACE);
    EXPECT_EQ(1u, aEntries.count({5, 0}));
    EXPECT_EQ(1u, bEntries.count({5, 0}));
    EXPECT_EQ(2u, aEntries.count({5, 1}));
    EXPECT_EQ(1u, bEntries.count({5, 1}));
    EXPECT_EQ(1u, bEntries.count({1, 1}));
    EXPECT_EQ(1u, aEntries.count({1, 2}));

    // Season rankings: UCI points of the class-1 race in ranking 1 (category 0), victories.
    const int32_t bonus = [&] {
        DBS_CAccessor classes(Db(), STA_bonus_UCI_fkIDUCI_class);
        for (int32_t row = 0; row < classes.GetNumRows(); ++row)
            if (classes.iGet(EROW_Index, row) == 1)
                return classes.GetRow(row, EROW_Index, EROW_Key);
        return 0;
    }();
    DBS_CAccessor stageList(Db(), STA_bonus_UCI_gene_ilist_stage);
    DBS_CAccessor finalList(Db(), STA_bonus_UCI_gene_ilist_final);
    const int32_t leader = DBS_CAccessor(Db(), STA_bonus_UCI_value_i_leader).iGet(EROW_Key, bonus);
    // A: two stage wins, one second place, leader after stage 1, second overall.
    EXPECT_EQ(2 * stageList.iListGet(EROW_Key, bonus, 0) + stageList.iListGet(EROW_Key, bonus, 1) + leader +
                  finalList.iListGet(EROW_Key, bonus, 1),
              RankingPoints(RANKING_UCI_MAIN, ENTRY_RIDER, a));
    EXPECT_EQ(2 * stageList.iListGet(EROW_Key, bonus, 1) + stageList.iListGet(EROW_Key, bonus, 0) + leader +
                  finalList.iListGet(EROW_Key, bonus, 0),
              RankingPoints(RANKING_UCI_MAIN, ENTRY_RIDER, b));
    EXPECT_EQ(2, RankingPoints(RANKING_VICTORIES, ENTRY_RIDER, a));
    EXPECT_EQ(2, RankingPoints(RANKING_VICTORIES, ENTRY_RIDER, b)); // a stage and the race
    EXPECT_EQ(2, DBS_CAccessor(Db(), DYN_cyclist_racestats_career_i_nb_victories).iGet(EROW_Key, b));
    // Ranks of ranking 1: A and B first and second or the other way round, by points.
    for (const SRankingRow& row : SelectRanking(Db(), RANKING_UCI_MAIN, ENTRY_RIDER))
        if (row.m_iEntity == a || row.m_iEntity == b)
            EXPECT_LE(row.m_iRank, 2);
    // The team of the race winner has its team entry.
    EXPECT_GT(RankingPoints(RANKING_UCI_MAIN, ENTRY_TEAM, DBS_CAccessor(Db(), DYN_cyclist_fkIDteam).iGet(EROW_Key, b)), 0);
    // No championship: no title.
    EXPECT_EQ(0, DBS_CAccessor(Db(), DYN_cyclist_value_i_champion_flags).iGet(EROW_Key, b));

    // The next month turn (1 June) sends the monthly ranking news of the player's team when one
    // of its riders is in its ranking.
    const int32_t userTeam = m_poCareer->UserTeam();
    const bool userScored = std::any_of(entrants.begin(), entrants.end(), [&](int32_t rider) {
        return DBS_CAccessor(Db(), DYN_cyclist_fkIDteam).iGet(EROW_Key, rider) == userTeam &&
               RankingPoints(RANKING_UCI_MAIN, ENTRY_RIDER, rider) >= 0;
    });
    const int32_t before = CountNews(10603);
    while (Manager().GetGameTime().GetMonth() == 5)
        m_poCareer->PlayDays(1);
    EXPECT_EQ(before + (userScored ? 1 : 0), CountNews(10603));
    // The pass kept the ranks as the previous ranks for the next one.
    for (const SRankingRow& row : SelectRanking(Db(), RANKING_UCI_MAIN, ENTRY_RIDER))
        EXPECT_EQ(row.m_iRank, row.m_iPrevious);
    EXPECT_TRUE(userScored) << "the player's team rode the race";
    EXPECT_EQ(std::vector<std::string>{}, OwnReports());
    EXPECT_GT(m_poLog->Lines().size(), 100u) << "the log was captured";
}
} // namespace
