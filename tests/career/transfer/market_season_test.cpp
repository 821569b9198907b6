// The transfer market on the generated season world, played by the career driver from the start
// of the season to 2 January of the next: the draft days come in order, every rider keeps exactly
// one active contract whose team is his, no rider is taken twice, AI teams sign within their
// sponsor's annual budget (twelve months of the monthly salaries) and every team of divisions
// 10..12 has at least the race minimum of riders under contract for the next season.
#include "manager/gm2_ccareerdriver.h"

#include "career/calendar/gm2_cgameprocess_event.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
struct SContractCheck
{
    int32_t iRidersWithTeam = 0;
    std::vector<std::string> asErrors;
};

// Every rider outside team 119 has exactly one active contract, his current one, whose team is
// his; a rider of team 119 at most one, with team 119.
SContractCheck CheckContracts(DBS_CDatabase* _poDb)
{
    SContractCheck check;
    std::map<int32_t, std::vector<int32_t>> active; // rider -> active contracts
    DBS_CAccessor keys(_poDb, DYN_contract_cyclist_IDcontract_cyclist);
    DBS_CAccessor riders(_poDb, DYN_contract_cyclist_fkIDcyclist);
    DBS_CAccessor flags(_poDb, DYN_contract_cyclist_value_b_active);
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
        if (flags.iGet(EROW_Index, row) != 0)
            active[riders.iGet(EROW_Index, row)].push_back(keys.iGet(EROW_Index, row));
    DBS_CAccessor cyclists(_poDb, DYN_cyclist_IDcyclist);
    DBS_CAccessor teams(_poDb, DYN_cyclist_fkIDteam);
    DBS_CAccessor current(_poDb, DYN_cyclist_fkIDcontract);
    DBS_CAccessor contractTeams(_poDb, DYN_contract_cyclist_fkIDteam);
    for (int32_t row = 0; row < cyclists.GetNumRows() && check.asErrors.size() < 5; ++row)
    {
        const int32_t cyclist = cyclists.iGet(EROW_Index, row);
        const int32_t team = teams.iGet(EROW_Index, row);
        const std::vector<int32_t>& mine = active[cyclist];
        if (team == DYN_team_LOOSER_TEAM)
        {
            if (mine.size() > 1 || (mine.size() == 1 && contractTeams.iGet(EROW_Key, mine.front()) != DYN_team_LOOSER_TEAM))
                check.asErrors.push_back("free rider " + std::to_string(cyclist) + " has an active contract with a team");
            continue;
        }
        ++check.iRidersWithTeam;
        if (mine.size() != 1)
            check.asErrors.push_back("rider " + std::to_string(cyclist) + " has " + std::to_string(mine.size()) + " active contracts");
        else if (mine.front() != current.iGet(EROW_Index, row) || contractTeams.iGet(EROW_Key, mine.front()) != team)
            check.asErrors.push_back("rider " + std::to_string(cyclist) + ": contract team differs from his team");
    }
    return check;
}

// Riders of a team under contract for the season after _iYear (a contract ending later).
std::map<int32_t, int32_t> NextSeasonSquads(DBS_CDatabase* _poDb, int32_t _iYear)
{
    std::map<int32_t, int32_t> squads;
    DBS_CAccessor teams(_poDb, DYN_contract_cyclist_fkIDteam);
    DBS_CAccessor ends(_poDb, DYN_contract_cyclist_iYearEnd);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        if (ends.iGet(EROW_Index, row) > _iYear)
            ++squads[teams.iGet(EROW_Index, row)];
    return squads;
}

// The riders a team needs to start any race of the world: the largest minimum of the race rules
// and of the UCI classes (the riders a team enters when a race has no rules of its own).
int32_t RaceMinimum(DBS_CDatabase* _poDb)
{
    int32_t value = 0;
    for (int32_t column : {STA_race_rules_value_i_min_cyclists, STA_UCI_class_value_i_num_riders})
    {
        DBS_CAccessor minimum(_poDb, column);
        for (int32_t row = 0; row < minimum.GetNumRows(); ++row)
            value = std::max(value, minimum.iGet(EROW_Index, row));
    }
    return value;
}

TEST(MarketSeasonTest, TheMarketRunsFromAugustToJanuaryOnTheSeasonWorld)
{
#ifndef TWK_WORLD_SEASON_DIR
    GTEST_SKIP() << "the world generator is not part of this build";
#else
    twktest::CapturedLog log;
    GM2_SCareerDriverOptions options;
    options.m_sWorldFile = std::string(TWK_WORLD_SEASON_DIR) + "/Database/OfficialRelease.wdb";
    options.m_iDays = 366; // 1 January to 2 January of the next year

    std::vector<int32_t> draftDays, transfersAfterDraft;
    std::set<int32_t> invariantFailures;
    std::vector<std::string> errors;
    int32_t marketYear = 0, userTeam = 0, raceMinimum = 0;
    std::map<int32_t, int32_t> squadsAfterDraft;
    std::map<int32_t, int32_t> divisions;
    std::map<int32_t, std::pair<int64_t, int64_t>> wagesAndBudgets; // AI team -> (next-season wages, budget)
    std::map<int32_t, int64_t> wagesAtOpening;                      // team -> wages of this season
    int32_t wishesAtOpening = 0, renewalsWished = 0, newsOfTheMarket = 0;
    std::map<int32_t, int32_t> timesTaken;

    options.m_fnAfterDay = [&](GM2_CAbstractGameManager& m) {
        DBS_CDatabase* db = m.m_poDatabase;
        const CDateYMD today = m.m_fn_oGetCurrentDateYMD();
        const int32_t date = today.ToInt();
        if (marketYear == 0 && date % 10000 < 801)
            return;
        if (marketYear == 0)
        {
            marketYear = date / 10000;
            userTeam = RegSignal_GetUserTeamID::Fire();
            raceMinimum = RaceMinimum(db);
            wishesAtOpening = DBS_CAccessor(db, DYN_transfer_team_wish_fkIDteam).GetNumRows();
            DBS_CAccessor renewal(db, DYN_transfer_available_cyclist_gene_b_wished_renewal);
            for (int32_t row = 0; row < renewal.GetNumRows(); ++row)
                renewalsWished += renewal.iGet(EROW_Index, row) == 1;
            DBS_CAccessor contractTeams(db, DYN_contract_cyclist_fkIDteam);
            DBS_CAccessor salaries(db, DYN_contract_cyclist_iSalary);
            DBS_CAccessor active(db, DYN_contract_cyclist_value_b_active);
            for (int32_t row = 0; row < contractTeams.GetNumRows(); ++row)
                if (active.iGet(EROW_Index, row) != 0)
                    wagesAtOpening[contractTeams.iGet(EROW_Index, row)] += salaries.iGet(EROW_Index, row);
        }
        const SContractCheck check = CheckContracts(db);
        if (!check.asErrors.empty() && invariantFailures.insert(date).second && errors.size() < 10)
            errors.push_back(std::to_string(date) + ": " + check.asErrors.front());

        for (GM2_CEvent* event : GetEventsAtDate(today))
            if (event->GetKind() == EDATEDEVENT_TransferDraft)
            {
                draftDays.push_back(event->GetIndex());
                DBS_CAccessor transfers(db, DYN_transfer_fkIDcyclist);
                transfersAfterDraft.push_back(transfers.GetNumRows());
                // Every wished renewal of the rounds played is signed.
                DBS_CAccessor renewal(db, DYN_transfer_available_cyclist_gene_b_wished_renewal);
                DBS_CAccessor drafts(db, DYN_transfer_available_cyclist_gene_i_draft_category);
                for (int32_t row = 0; row < renewal.GetNumRows(); ++row)
                    if (renewal.iGet(EROW_Index, row) == 1 && drafts.iGet(EROW_Index, row) <= event->GetIndex())
                        errors.push_back(std::to_string(date) + ": a wished renewal of the round is still on the market");
                if (event->GetIndex() == 8)
                {
                    // The opening, budget, star-rider and summary mails of the market.
                    DBS_CAccessor subjects(db, DYN_news_fkIDloc_object);
                    for (int32_t row = 0; row < subjects.GetNumRows(); ++row)
                    {
                        const int32_t subject = subjects.iGet(EROW_Index, row);
                        newsOfTheMarket += subject == 16772 || subject == 16773 || (subject >= 16868 && subject <= 16882) ||
                                           subject == 16892 || subject == 16893 || subject == 16840;
                    }
                    timesTaken.clear();
                    for (int32_t row = 0; row < transfers.GetNumRows(); ++row)
                        ++timesTaken[transfers.iGet(EROW_Index, row)];
                    squadsAfterDraft = NextSeasonSquads(db, date / 10000);
                    DBS_CAccessor teams(db, DYN_team_IDteam);
                    DBS_CAccessor teamDivisions(db, DYN_team_fkIDdivision);
                    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
                        divisions[teams.iGet(EROW_Index, row)] = teamDivisions.iGet(EROW_Index, row);
                    DBS_CAccessor contractTeams(db, DYN_contract_cyclist_fkIDteam);
                    DBS_CAccessor ends(db, DYN_contract_cyclist_iYearEnd);
                    DBS_CAccessor salaries(db, DYN_contract_cyclist_iSalary);
                    for (int32_t row = 0; row < contractTeams.GetNumRows(); ++row)
                        if (ends.iGet(EROW_Index, row) > date / 10000)
                            wagesAndBudgets[contractTeams.iGet(EROW_Index, row)].first += salaries.iGet(EROW_Index, row);
                    DBS_CAccessor sponsors(db, DYN_team_fkIDsponsor);
                    DBS_CAccessor budgets(db, DYN_sponsor_value_i_budget);
                    for (auto& [team, entry] : wagesAndBudgets)
                        entry.second = budgets.iGet(EROW_Key, sponsors.iGet(EROW_Key, team));
                }
            }
    };
    const GM2_SCareerDriverResult result = GM2_RunCareerDriver(options);
    ASSERT_TRUE(result.m_bOk) << result.m_sError;
    ASSERT_EQ(result.m_iDaysPlayed, 366);

    EXPECT_GT(wishesAtOpening, 0) << "the AI teams made no wish at the market opening";
    EXPECT_GT(renewalsWished, 0) << "the AI teams wished no renewal";
    EXPECT_GT(newsOfTheMarket, 0) << "the market sent no news";
    EXPECT_EQ(draftDays, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8})) << "the draft rounds in order, once each";
    ASSERT_EQ(transfersAfterDraft.size(), 9u);
    EXPECT_GT(transfersAfterDraft.front(), 0);
    EXPECT_TRUE(std::is_sorted(transfersAfterDraft.begin(), transfersAfterDraft.end()));
    for (const auto& [cyclist, times] : timesTaken)
        EXPECT_EQ(times, 1) << "rider " << cyclist << " moved twice";
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(invariantFailures.empty());

    ASSERT_GT(raceMinimum, 0);
    for (const auto& [team, division] : divisions)
    {
        if (division < 10 || division > 12)
            continue;
        EXPECT_GE(squadsAfterDraft[team], raceMinimum) << "team " << team << " after the draft";
        if (team == userTeam)
            continue;
        // The salaries are monthly, the sponsor's budget annual.
        const auto& [wages, budget] = wagesAndBudgets[team];
        EXPECT_LE(wagesAtOpening[team] * 12, budget) << "the world's budget of team " << team << " covers its wages";
        EXPECT_LE(wages * 12, budget) << "team " << team << " signs beyond its budget";
    }
    // Next-season contracts took effect at the inter-season: the squads on 2 January.
    // None of the market's news lacks its texts.
    for (int32_t key : {18150, 18151, 18152, 18170, 18173, 18174, 18175, 7040, 4102})
        EXPECT_FALSE(log.Contains(String_Printf("Key %d is not a key of LOC", key))) << key;
    // The market's own reports: its news are complete and sent, its lookups find their rows.
    for (const char* report : {"for news TRANSFER_", "for news BUDGET_", "for news PROCYCLIST_", "news TRANSFER_", "news BUDGET_",
                               "No body found", "No news set", "No news to send", "already a news loaded", "Unknown news type",
                               "not a key in DYN_cyclist", "in table STA_region", "in STA_region.fkIDcountry"})
        EXPECT_FALSE(log.Contains(report)) << report << "\n" << [&] {
            const std::string text = log.Text();
            const size_t at = text.find(report);
            return at == std::string::npos ? std::string() : text.substr(at > 200 ? at - 200 : 0, 400);
        }();
    EXPECT_FALSE(log.Contains("TeamRegions not found"));
    EXPECT_FALSE(log.Contains("Renewal cyclist wish is not available"));
#endif
}
} // namespace
