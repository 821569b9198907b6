// The closing test of the season processes: the career driver plays two consecutive seasons on
// the generated season world with every season process live, a fixed seed and the TEST race
// results of the test race maker (the race core replaces them later), and the game keeps its
// invariants: no rider in two races at once; the balance is the opening balance plus the finance
// lines; every raced stage has its classification and season-result rows; every racing team has
// the race minimum of riders under contract for the next season; the second season's calendar,
// programmes and rosters are rebuilt; new riders arrive and riders retire; the log holds none of
// the fault reports of the driver's table; and one seed gives byte-identical databases.
//
// The same checks run again under another time zone (ctest label "tz", one run: the environment
// variable TWK_SEASONS_ONE_RUN skips the second run there).
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_ccareerdriver.h"
#include "driver_log_faults.h"
#include "manager_test_support.h"
#include "career/finance/gm2_cgameprocess_finance.h"
#include "career/rosterseason/roster_invariants.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/chk_cload.h"
#include "foundation/strings.h"
#include "manager/gametools.h"
#include "race/irs2_cabstractrace.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace twkmanager;

namespace
{
constexpr int32_t SEED = 2027;
constexpr int32_t RANK_UNRANKED = 0;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int32_t CountWhere(DBS_CDatabase* db, uint16_t column, int32_t value)
{
    DBS_CAccessor cells(db, column);
    int32_t count = 0;
    for (int32_t row = 0; row < cells.GetNumRows(); ++row)
        count += cells.iGet(EROW_Index, row) == value ? 1 : 0;
    return count;
}

std::set<int32_t> Keys(DBS_CDatabase* db, uint16_t table)
{
    DBS_CAccessor rows(db, table);
    std::set<int32_t> keys;
    for (int32_t row = 0; row < rows.GetNumRows(); ++row)
        keys.insert(rows.GetRow(row, EROW_Index, EROW_Key));
    return keys;
}

// What one season of the run left to check, gathered while it played.
struct SSeason
{
    int32_t m_iTeamRaceRows = 0;    // participation rows after the season's start
    int32_t m_iLeaderPrograms = 0;  // most leader-programme rows on a first of the month
    int32_t m_iFilledRosters = 0;   // most filled rosters on a first of the month
    int32_t m_iRacedStages = 0;
};

struct SRun
{
    GM2_SCareerDriverResult m_oResult;
    std::string m_sDatabase; // the saved server database, bytes
    std::vector<std::string> m_vFindings;
    std::map<int32_t, SSeason> m_mapSeasons; // by year
    std::set<int32_t> m_setFirstRiders;       // riders of the world at the first day
    std::set<int32_t> m_setLastRiders;        // and at the end
    int32_t m_iStageChecks = 0;               // raced stages whose rows were checked
    int32_t m_iContractChecks = 0;            // teams whose next season was checked
};

// The race minimum of every racing team of the season (a committed participation): the largest
// minimum of riders among its races.
std::map<int32_t, int32_t> TeamMinimums(DBS_CDatabase* db)
{
    DBS_CAccessor teams(db, DYN_team_race_fkIDteam);
    DBS_CAccessor races(db, DYN_team_race_fkIDrace);
    DBS_CAccessor states(db, DYN_team_race_fkIDinvitation_state);
    DBS_CAccessor participation(db, STA_invitation_state_value_i_participation);
    std::map<int32_t, int32_t> minimum; // team -> largest race minimum
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        if (participation.iGet(EROW_Key, states.iGet(EROW_Index, row)) == 1)
        {
            int32_t& needed = minimum[teams.iGet(EROW_Index, row)];
            needed = std::max(needed, Tools_iGetRaceCyclistByTeam(db, races.iGet(EROW_Index, row), 0));
        }
    minimum.erase(0);
    return minimum;
}

// On 1 January (the year turn and the inter-season played), each team of the season just ended
// has its race minimum of riders under contract for the new season.
void CheckSeasonContracts(DBS_CDatabase* db, int32_t year, const std::map<int32_t, int32_t>& minimum, SRun& run)
{
    DBS_CAccessor contractTeam(db, DYN_contract_cyclist_fkIDteam);
    DBS_CAccessor begins(db, DYN_contract_cyclist_iYearBegin);
    DBS_CAccessor ends(db, DYN_contract_cyclist_iYearEnd);
    DBS_CAccessor riders(db, DYN_contract_cyclist_fkIDcyclist);
    DBS_CAccessor cyclists(db, DYN_cyclist_IDcyclist);
    std::map<int32_t, std::set<int32_t>> next; // team -> riders under contract this season
    for (int32_t row = 0; row < contractTeam.GetNumRows(); ++row)
        if (begins.iGet(EROW_Index, row) <= year && ends.iGet(EROW_Index, row) >= year &&
            cyclists.IsKey(riders.iGet(EROW_Index, row)))
            next[contractTeam.iGet(EROW_Index, row)].insert(riders.iGet(EROW_Index, row));
    for (const auto& [team, needed] : minimum)
    {
        ++run.m_iContractChecks;
        const int32_t held = static_cast<int32_t>(next[team].size());
        if (held < needed)
            run.m_vFindings.push_back(String_Printf("%d-01-01: team %d (division %d) has %d riders under contract (race minimum %d)",
                                                    year, team, DBS_CAccessor(db, DYN_team_fkIDdivision).iGet(EROW_Key, team),
                                                    held, needed));
    }
}

// The stage's classification rows are ranked and its season results written.
void CheckStageRows(DBS_CDatabase* db, int32_t stage, const IRS2_CAbstractRace& race, SRun& run)
{
    if (race.GetCyclistIds().empty())
        return;
    ++run.m_iStageChecks;
    DBS_CAccessor stages(db, DYN_stage_classification_fkIDstage);
    DBS_CAccessor ranks(db, DYN_stage_classification_gene_i_rank);
    int32_t ranked = 0;
    for (int32_t row = 0; row < stages.GetNumRows(); ++row)
        ranked += stages.iGet(EROW_Index, row) == stage && ranks.iGet(EROW_Index, row) > 0 ? 1 : 0;
    if (ranked == 0)
        run.m_vFindings.push_back(String_Printf("stage %d: no ranked classification row", stage));
    DBS_CAccessor seasons(db, DYN_result_season_fkIDstage);
    DBS_CAccessor seasonRanks(db, DYN_result_season_gene_i_rank_stage_time);
    int32_t results = 0, placed = 0;
    for (int32_t row = 0; row < seasons.GetNumRows(); ++row)
        if (seasons.iGet(EROW_Index, row) == stage)
        {
            ++results;
            placed += seasonRanks.iGet(EROW_Index, row) != RANK_UNRANKED ? 1 : 0;
        }
    if (results == 0 || placed == 0)
        run.m_vFindings.push_back(
            String_Printf("stage %d: %d season-result rows, %d with a stage place", stage, results, placed));
}

// The opening balance line plus every finance line booked after it (the balance lines aside) is
// the game's balance; each monthly balance line is the running sum at its date.
void CheckBalance(DBS_CDatabase* db, SRun& run, int32_t& balanceLines)
{
    DBS_CAccessor kind(db, DYN_finance_gene_i_kind);
    DBS_CAccessor amount(db, DYN_finance_value_i_amount);
    int32_t opening = 0;
    while (opening < kind.GetNumRows() && kind.iGet(EROW_Index, opening) != GM2_CGameProcess_Finance::KIND_BALANCE)
        ++opening;
    if (opening >= kind.GetNumRows())
    {
        run.m_vFindings.push_back("no opening balance line");
        return;
    }
    int64_t running = amount.iGet(EROW_Index, opening);
    for (int32_t row = opening + 1; row < kind.GetNumRows(); ++row)
    {
        if (kind.iGet(EROW_Index, row) != GM2_CGameProcess_Finance::KIND_BALANCE)
        {
            running += amount.iGet(EROW_Index, row);
            continue;
        }
        ++balanceLines;
        // The balance is a float column: exact within +-16.7 M, beyond within its rounding.
        if (std::fabs(static_cast<double>(amount.iGet(EROW_Index, row) - running)) > std::fabs(static_cast<double>(running)) * 1e-6)
            run.m_vFindings.push_back(String_Printf("balance line %d holds %d, the lines sum to %lld", row,
                                                    amount.iGet(EROW_Index, row), static_cast<long long>(running)));
    }
    const float balance = DBS_CAccessor(db, GAM_career_data_value_f_value).fGet(EROW_Key, GAM_career_data_SOLDE);
    if (std::fabs(static_cast<double>(balance) - static_cast<double>(running)) > std::fabs(static_cast<double>(running)) * 1e-6)
        run.m_vFindings.push_back(String_Printf("the balance is %.0f, the opening balance and the lines sum to %lld",
                                                static_cast<double>(balance), static_cast<long long>(running)));
}

class TwoSeasonTest : public ManagerTest
{
protected:
    // Plays 1 January of the world's first year to 1 January two years later.
    SRun Play(const std::string& saveName)
    {
        SRun run;
#ifdef TWK_WORLD_SEASON_DIR
        GM2_SCareerDriverOptions options;
        options.m_sWorldFile = std::string(TWK_WORLD_SEASON_DIR) + "/Database/OfficialRelease.wdb";
        options.m_iSeed = SEED;
        options.m_eRaceResults = GM2_SCareerDriverOptions::ERaceResults::Test;
        options.m_sSavePath = m_oDir.File(saveName);
        // Stage date -> race -> its start list.
        std::map<int64_t, std::map<int32_t, std::vector<int32_t>>> starters;
        std::map<int32_t, int32_t> minimums; // team -> race minimum of the season that ends
        options.m_fnAfterStage = [&](GM2_CAbstractGameManager& m, int32_t stage, const IRS2_CAbstractRace* race) {
            DBS_CDatabase* db = m.m_poDatabase;
            if (race == nullptr)
                return;
            const int64_t date = Timer_CTime::FromCell(DBS_CAccessor(db, STA_stage_value_i_date).iGet(EROW_Key, stage));
            starters[date][race->GetRaceId()] = race->GetCyclistIds();
            ++run.m_mapSeasons[Timer_CTime(date).GetYear()].m_iRacedStages;
            CheckStageRows(db, stage, *race, run);
        };
        options.m_fnAfterDay = [&](GM2_CAbstractGameManager& m) {
            DBS_CDatabase* db = m.m_poDatabase;
            const Timer_CTime& now = m.GetGameTime();
            if (run.m_setFirstRiders.empty())
                run.m_setFirstRiders = Keys(db, DYN_cyclist);
            SSeason& season = run.m_mapSeasons[now.GetYear()];
            if (now.GetMonth() == 1 && now.GetDay() == 2)
                season.m_iTeamRaceRows = DBS_CAccessor(db, DYN_team_race).GetNumRows();
            if (now.GetDay() == 1)
            {
                season.m_iLeaderPrograms = std::max(season.m_iLeaderPrograms, DBS_CAccessor(db, DYN_leader_program).GetNumRows());
                season.m_iFilledRosters = std::max(season.m_iFilledRosters, twkrosters::CountFilledRosters(db));
            }
            if (now.GetMonth() == 12 && now.GetDay() == 31)
            {
                // The season's stored rosters, before the year turn starts the next calendar.
                for (const std::string& finding : twkrosters::CheckRosterSizesAndOverlaps(db, twkrosters::SRosterCheck{}))
                    run.m_vFindings.push_back(String_Printf("%d-12-31: ", now.GetYear()) + finding);
                minimums = TeamMinimums(db);
            }
            if (now.GetMonth() == 1 && now.GetDay() == 1 && !minimums.empty())
                CheckSeasonContracts(db, now.GetYear(), minimums, run);
        };
        // The world starts on 1 January of its starting year: two seasons end on 1 January two
        // years later (the year turn into the third season played).
        options.m_iDays = 731;
        run.m_oResult = GM2_RunCareerDriver(options);
        run.m_sDatabase = ReadFile(options.m_sSavePath);

        // No rider in two races on one day.
        for (const auto& [date, races] : starters)
        {
            std::map<int32_t, int32_t> raceOf;
            for (const auto& [raceId, riders] : races)
                for (const int32_t rider : riders)
                {
                    const auto [it, added] = raceOf.emplace(rider, raceId);
                    if (!added && it->second != raceId)
                        run.m_vFindings.push_back(String_Printf("%s: rider %d starts races %d and %d",
                                                                Timer_CTime(date).ToDateYMD().ToString(false).c_str(),
                                                                rider, it->second, raceId));
                }
        }
#endif
        return run;
    }
    twktest::TempDir m_oDir;
};

TEST_F(TwoSeasonTest, TwoSeasonsWithEveryProcessLiveKeepTheGamesInvariants)
{
#ifndef TWK_WORLD_SEASON_DIR
    GTEST_SKIP() << "the world generator is not part of this build";
#else
    const size_t logStart = WholeCapturedLog(m_oLog).size();
    SRun run = Play("two.wdb");
    const std::string log = WholeCapturedLog(m_oLog).substr(logStart);
    ASSERT_TRUE(run.m_oResult.m_bOk) << run.m_oResult.m_sError;
    EXPECT_EQ(run.m_oResult.m_iDaysPlayed, 731);
    ASSERT_FALSE(run.m_sDatabase.empty());
    // Every road stage ended with a test result; the run says the results are test results.
    EXPECT_GT(run.m_oResult.m_iStagesWithResults, 150);
    EXPECT_NE(log.find("race results: TEST results of the test race maker"), std::string::npos);
    EXPECT_EQ(run.m_iStageChecks, run.m_oResult.m_iStagesWithResults - 0) << "every raced stage had riders";

    DBS_CDatabaseData db;
    {
        const std::string path = m_oDir.File("two.wdb");
        Chk_CLoad load(nullptr);
        ASSERT_EQ(load.vOpenFile(path.c_str(), nullptr, nullptr, 0), 0);
        ASSERT_TRUE(db.Read(load, path.c_str()));
        load.vCloseFile();
    }
    int32_t balanceLines = 0;
    CheckBalance(&db, run, balanceLines);
    EXPECT_EQ(balanceLines, 24) << "one balance line a month";

    for (const std::string& finding : run.m_vFindings)
        ADD_FAILURE() << finding;
    EXPECT_GT(run.m_iContractChecks, 20) << "racing teams of both seasons";

    // Both seasons were built and raced: calendar (participation rows after the year's start),
    // leaders' programmes and filled rosters.
    ASSERT_GE(run.m_mapSeasons.size(), 2u);
    const int32_t first = run.m_mapSeasons.begin()->first;
    for (const int32_t year : {first, first + 1})
    {
        SCOPED_TRACE(year);
        const SSeason& season = run.m_mapSeasons[year];
        EXPECT_GT(season.m_iTeamRaceRows, 100) << "the season's calendar";
        EXPECT_GT(season.m_iLeaderPrograms, 0) << "the leaders' programmes";
        EXPECT_GT(season.m_iFilledRosters, 100) << "the season's rosters";
        EXPECT_GT(season.m_iRacedStages, 50) << "stages raced";
    }

    // New riders and retirements at the inter-season.
    run.m_setLastRiders = Keys(&db, DYN_cyclist);
    int32_t arrived = 0, left = 0;
    for (const int32_t rider : run.m_setLastRiders)
        arrived += run.m_setFirstRiders.count(rider) == 0 ? 1 : 0;
    for (const int32_t rider : run.m_setFirstRiders)
        left += run.m_setLastRiders.count(rider) == 0 ? 1 : 0;
    EXPECT_GT(arrived, 0) << "new riders";
    EXPECT_GT(left, 0) << "retirements";

    for (const char* fault : DRIVER_LOG_FAULTS)
        EXPECT_EQ(log.find(fault), std::string::npos) << fault;

    // The same seed plays the same game (skipped in the time-zone rerun, which checks the rest).
    if (std::getenv("TWK_SEASONS_ONE_RUN") == nullptr)
    {
        const SRun again = Play("again.wdb");
        ASSERT_TRUE(again.m_oResult.m_bOk) << again.m_oResult.m_sError;
        EXPECT_TRUE(again.m_sDatabase == run.m_sDatabase) << "two runs with one seed gave different databases";
    }
#endif
}
}
