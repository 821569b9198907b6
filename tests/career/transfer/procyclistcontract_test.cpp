// The pro cyclist's contract period with a stand-in pro cyclist on the mini world: the offer
// table (window, calendar points, starting interest, tokens, console group), the teams' offers
// (dates, chances, at least three, expiry, the own team's last offer), their news, and a whole
// period from 1 April to 10 October driven through the month and day turns.
#include "procyclist_standin.h"

#include "career/race/gm2_raceseams.h"
#include "foundation/regsignal.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace
{
using ProCyclistContractTest = twkcareer::ProCyclistStandInTest;

TEST(ProCyclistCalendarPointsTest, BestAndLastTeamOfTheWindowAndALinearShareBetween)
{
    struct SCase
    {
        int32_t iLevel;
        float fPlace;
        int32_t iPoints;
    };
    const SCase cases[] = {{1, 0.0f, 15},  {1, 1.0f, 15},   {2, 1.0f, 30},   {8, 0.5f, 59},   {20, 0.25f, 135},
                           {24, 0.0f, 87}, {24, 1.0f, 520}, {37, 1.0f, 1040}, {40, 1.0f, 1040}, {0, 0.0f, 15}};
    for (const SCase& c : cases)
        EXPECT_EQ(GM2_CGameProcess_Transfer::s_fn_iCalendarPoints(c.iLevel, c.fPlace), c.iPoints) << c.iLevel << " " << c.fPlace;
}

// The base of a team's starting interest from its sponsor's regions (the draw 0..20 and the
// window offset 1..19 come on top; the current team gets half).
TEST_F(ProCyclistContractTest, TheStartingInterestFollowsTheSponsorsRegions)
{
    const int32_t team = OtherTeams().front();
    const int32_t sponsor = Get(DYN_team_fkIDsponsor, team);
    struct SRegion
    {
        int32_t iRegion, iImportance, iPercent;
    };
    struct SCase
    {
        const char* szName;
        std::vector<SRegion> aRows;
        int32_t iPlayerRegion, iBase;
    };
    const SCase cases[] = {
        {"exclusive main region", {{250, 3, 100}}, 250, 50},
        {"shared main region", {{250, 3, 60}, {251, 1, 40}}, 250, 30},
        {"shared main country", {{30, 3, 60}}, 30, 25},
        {"a second region", {{250, 3, 60}, {251, 2, 40}}, 251, 20},
        {"highest importance first", {{251, 1, 10}, {250, 3, 60}}, 251, 10},
        {"importance 0 does not count", {{250, 0, 100}}, 250, 0},
        {"no row of the player's region", {{250, 3, 100}}, 260, 0},
        {"no rows", {}, 250, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        DBS_CAccessor sponsors(m_poDb, DYN_sponsor_regions_fkIDsponsor);
        for (int32_t row = sponsors.GetNumRows() - 1; row >= 0; --row)
            if (sponsors.iGet(EROW_Index, row) == sponsor)
                DBS_CAccessor(m_poDb, DYN_sponsor_regions).DeleteRow(row, EROW_Index);
        DBS_CAccessor(m_poDb, DYN_sponsor_regions).DeleteNow();
        for (const SRegion& region : c.aRows)
        {
            const int32_t key = DBS_CAccessor(m_poDb, DYN_sponsor_regions).AddRow(EROW_Key, 0);
            Set(DYN_sponsor_regions_fkIDsponsor, key, sponsor);
            Set(DYN_sponsor_regions_fkIDregion, key, region.iRegion);
            Set(DYN_sponsor_regions_value_i_importance, key, region.iImportance);
            Set(DYN_sponsor_regions_value_i_percent, key, region.iPercent);
        }
        for (int32_t offset : {0, 1, 19, 20, -3})
            for (uint32_t seed = 1; seed <= 30; ++seed)
            {
                Crt_Srand(seed);
                const int32_t value = m_poTransfers->GetProCyclistTeamRegionInterest(team, c.iPlayerRegion, offset, false);
                const int32_t window = offset >= 1 && offset <= 19 ? offset : 0;
                EXPECT_GE(value - c.iBase - window, 0) << offset;
                EXPECT_LE(value - c.iBase - window, 20) << offset;
                Crt_Srand(seed);
                EXPECT_EQ(m_poTransfers->GetProCyclistTeamRegionInterest(team, c.iPlayerRegion, offset, true), value / 2);
            }
    }
}

// From level 24 the window starts with the best team: the first 18 teams (level 24, skill 0) by
// division then strength, the best offering A and the last B calendar points.
TEST_F(ProCyclistContractTest, TheTableHoldsTheWindowByDivisionThenStrengthAndTheOwnTeam)
{
    SetLevel(24, 0);
    m_poTransfers->BuildProCyclistContractOffers();
    const std::vector<int32_t> offers = Offers();
    const int32_t teams = static_cast<int32_t>(OtherTeams().size()) + 1;
    const int32_t last = std::min(teams, 18);
    ASSERT_GE(static_cast<int32_t>(offers.size()), last);
    ASSERT_LE(static_cast<int32_t>(offers.size()), last + 1);
    int32_t previousDivision = 0, own = 0;
    float previousStrength = 0.0f;
    for (size_t i = 0; i < offers.size(); ++i)
    {
        const int32_t key = offers[i];
        const int32_t team = Get(DYN_procyclist_contract_offer_fkIDteam, key);
        const int32_t rank = Get(DYN_procyclist_contract_offer_value_i_globale_rank, key);
        SCOPED_TRACE(rank);
        EXPECT_EQ(Get(DYN_procyclist_contract_offer_value_i_state, key), -1);
        EXPECT_EQ(Get(DYN_procyclist_contract_offer_value_i_conn_token, key), team == m_iTeam ? -1 : 0);
        const int32_t interest = Get(DYN_procyclist_contract_offer_value_i_interest, key);
        EXPECT_GE(interest, 0);
        EXPECT_LE(interest, 89);
        own += team == m_iTeam;
        if (rank > last)
        {
            // Only the own team lies below the window, at the last team's points.
            EXPECT_EQ(team, m_iTeam);
            EXPECT_EQ(Get(DYN_procyclist_contract_offer_value_i_calendar_points, key), 520);
            continue;
        }
        EXPECT_EQ(rank, static_cast<int32_t>(i) + 1);
        const int32_t division = Get(DYN_team_fkIDdivision, team);
        const float strength = ProCyclistTools::GetProCyclistContractTeamScore(team);
        EXPECT_GE(division, previousDivision);
        if (division == previousDivision)
            EXPECT_LE(strength, previousStrength);
        previousDivision = division;
        previousStrength = strength;
        const int32_t points = Get(DYN_procyclist_contract_offer_value_i_calendar_points, key);
        if (rank == 1)
            EXPECT_EQ(points, 87);
        if (rank == last)
            EXPECT_EQ(points, 520);
    }
    EXPECT_EQ(own, 1);
}

TEST_F(ProCyclistContractTest, AWindowBeyondTheTeamsLeavesOnlyTheOwnTeamAndReports)
{
    SetLevel(1, 0); // window from rank 39
    twktest::CapturedLog log;
    m_poTransfers->BuildProCyclistContractOffers();
    const std::vector<int32_t> offers = Offers();
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(Get(DYN_procyclist_contract_offer_fkIDteam, offers[0]), m_iTeam);
    EXPECT_EQ(Get(DYN_procyclist_contract_offer_value_i_calendar_points, offers[0]), 15);
    EXPECT_TRUE(log.Contains("Bad parameters."));
}

TEST_F(ProCyclistContractTest, TokensBecomeInterestOnceAMonthAndAreRefilled)
{
    struct SCase
    {
        int32_t iInterest, iTokens, iInterestAfter, iTokensAfter;
    };
    const SCase cases[] = {{10, 0, 12, 0}, {10, 1, 15, 0}, {10, 2, 19, 0}, {10, 3, 22, 0},  {10, 4, 24, 0},
                           {120, 4, 100, 0}, {127, 0, 100, 0}, {30, -1, 30, -1}, {30, 7, 30, 0}};
    std::vector<int32_t> keys;
    for (const SCase& c : cases)
    {
        keys.push_back(AddOffer(OtherTeams().front(), c.iInterest, -1));
        Set(DYN_procyclist_contract_offer_value_i_conn_token, keys.back(), c.iTokens);
    }
    SetLevel(24, 2);
    twktest::CapturedLog log;
    m_poTransfers->ApplyProCyclistContractTokens();
    for (size_t i = 0; i < keys.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(Get(DYN_procyclist_contract_offer_value_i_interest, keys[i]), cases[i].iInterestAfter);
        EXPECT_EQ(Get(DYN_procyclist_contract_offer_value_i_conn_token, keys[i]), cases[i].iTokensAfter);
    }
    EXPECT_TRUE(log.Contains("ProcyclistPreContractInterestForToken: incorrect token number"));
    EXPECT_EQ(ProCyclistTools::GetSkillUseValue(ProCyclistTools::s_iContractSkill), 3);
    // Spending a token marks the row and takes one from the player.
    m_poTransfers->ProcyclistPreContractTokenUse(keys[0]);
    EXPECT_EQ(Get(DYN_procyclist_contract_offer_value_i_conn_token, keys[0]), 1);
    EXPECT_EQ(ProCyclistTools::GetSkillUseValue(ProCyclistTools::s_iContractSkill), 2);
}

TEST_F(ProCyclistContractTest, TheConsoleGroupSetsTokensAndStatesByRank)
{
    const int32_t team = OtherTeams().front();
    for (int32_t rank = 1; rank <= 3; ++rank)
        Set(DYN_procyclist_contract_offer_value_i_globale_rank, AddOffer(team, 10, -1), rank);
    const int32_t twin = AddOffer(team, 10, -1);
    Set(DYN_procyclist_contract_offer_value_i_globale_rank, twin, 5);
    Set(DYN_procyclist_contract_offer_value_i_globale_rank, AddOffer(team, 10, -1), 5);
    const std::string states = "Uncorect value to set :\n-1 NotProposed\n0 Proposed\n1 Refused\n2 Expired\n3 accepted";
    const std::string wrongRank = "Wrong team rank (DYN_procyclist_contract_offer_value_i_globale_rank) !";
    struct SCase
    {
        const char* szCommand;
        std::string sReply;
    };
    const SCase cases[] = {
        {"contractProCyclist_setState 3 7", states},
        {"contractProCyclist_setState 3 -2", states},
        {"contractProCyclist_setConnToken 3 200", "Uncorect value to set [-128;127]"},
        {"contractProCyclist_setConnToken 9 1", wrongRank},
        {"contractProCyclist_setConnToken 5 1", wrongRank},
        {"contractProCyclist_setConnToken", "Wrong transfert operation !"},
        {"contractProCyclist_setConnToken 2", "Wrong transfert operation !"},
        {"contractProCyclist_setState x", "Wrong transfert operation !"},
        {"somethingElse 1 2", "Wrong transfert operation !"},
        {"contractProCyclist_setConnToken 2 -128", "Value set"},
        {"contractProCyclist_setState 3 2", "Value set"},
        {"contractProCyclist_setState 1", "Value set"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(m_poTransfers->Execute(c.szCommand), c.sReply) << c.szCommand;
    const std::vector<int32_t> offers = Offers();
    EXPECT_EQ(Get(DYN_procyclist_contract_offer_value_i_conn_token, offers[1]), -128);
    EXPECT_EQ(Get(DYN_procyclist_contract_offer_value_i_state, offers[2]), 2);
    EXPECT_EQ(Get(DYN_procyclist_contract_offer_value_i_state, offers[0]), 0) << "a missing value reads 0";
    EXPECT_EQ(Get(DYN_procyclist_contract_offer_value_i_conn_token, twin), 0);
    // The group answers through the console's dispatch too, and lists its actions.
    EXPECT_EQ(m_poTransfers->Dispatch("contractProCyclist_setState 3 1"), "Value set");
    EXPECT_NE(m_poTransfers->GetHelp().find("contractProCyclist_print"), std::string::npos);
    EXPECT_NE(m_poTransfers->m_fn_szPrintProCyclistContractOffers().find("\t"), std::string::npos);
}

// The offer date of each band, over many draws: the interest decides the month and the days.
TEST_F(ProCyclistContractTest, TheInterestDecidesTheOfferDateAndItsChance)
{
    struct SCase
    {
        int32_t iInterest;
        CDateYMD oFirst, oLast;
        bool bAlways;
    };
    const SCase cases[] = {{127, Date(8, 1), Date(8, 10), true},   {100, Date(8, 1), Date(8, 10), true},
                           {95, Date(8, 4), Date(8, 13), false},   {51, Date(8, 25), Date(9, 2), false},
                           {50, Date(9, 1), Date(9, 10), false},   {40, Date(9, 5), Date(9, 14), false},
                           {-20, Date(9, 5), Date(9, 14), false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.iInterest);
        int32_t offers = 0;
        for (uint32_t seed = 1; seed <= 200; ++seed)
        {
            Crt_Srand(seed);
            CDateYMD date = Date(7, 31);
            offers += m_poTransfers->GetProCyclistTeamDateContract(c.iInterest, date);
            EXPECT_GE(date, c.oFirst);
            EXPECT_LE(date, c.oLast);
        }
        if (c.bAlways)
            EXPECT_EQ(offers, 200);
        else
        {
            EXPECT_GT(offers, 0);
            EXPECT_LT(offers, 200);
        }
    }
    // Without the event no team offers and the date stays.
    ResetEventList();
    twktest::CapturedLog log;
    CDateYMD date = Date(7, 31);
    EXPECT_FALSE(m_poTransfers->GetProCyclistTeamDateContract(127, date));
    EXPECT_EQ(date, Date(7, 31));
    EXPECT_TRUE(log.Contains("GetProCyclistTeamDateContract: event ContractProCyclist not found"));
}

TEST_F(ProCyclistContractTest, AtLeastThreeOffersTheMostInterestedFirst)
{
    const std::vector<int32_t> teams = OtherTeams();
    struct SCase
    {
        const char* szName;
        std::vector<int32_t> aiInterests;
        std::vector<bool> abProposed; // by row
        bool bReport;
    };
    const SCase cases[] = {
        {"two rows: both proposed, and a report", {10, 20}, {true, true}, true},
        {"the highest interests fill up to three", {-50, 30, -40, 20, 10}, {false, true, false, true, true}, false},
        {"interest 100 always offers", {100, 100, 100, 100}, {true, true, true, true}, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        DBS_CAccessor(m_poDb, DYN_procyclist_contract_offer).DeleteAllRows();
        std::vector<int32_t> keys;
        for (size_t i = 0; i < c.aiInterests.size(); ++i)
            keys.push_back(AddOffer(teams[i % teams.size()], c.aiInterests[i], -1));
        Crt_Srand(3);
        twktest::CapturedLog log;
        m_poTransfers->ProposeProCyclistContracts();
        int32_t proposed = 0;
        for (size_t i = 0; i < keys.size(); ++i)
        {
            const int32_t state = Get(DYN_procyclist_contract_offer_value_i_state, keys[i]);
            proposed += state == 0;
            if (c.abProposed[i])
                EXPECT_EQ(state, 0) << i;
            const CDateYMD offer = CDateYMD::FromInt(Get(DYN_procyclist_contract_offer_value_i_date_offer, keys[i]));
            const int32_t days = CDateYMD::DiffInDay(offer, CDateYMD::FromInt(Get(DYN_procyclist_contract_offer_value_i_date_limit, keys[i])), false);
            EXPECT_GE(days, 6) << i;
            EXPECT_LE(days, 10) << i;
            EXPECT_GE(offer, Date(8, 1)) << i;
        }
        EXPECT_GE(proposed, std::min<int32_t>(3, static_cast<int32_t>(keys.size())));
        EXPECT_EQ(log.Contains("number of pro cyclist contract is to low 2"), c.bReport);
    }
}

TEST_F(ProCyclistContractTest, OffersExpireTheDayAfterTheirDeadline)
{
    const int32_t open = AddOffer(OtherTeams()[0], 50, 0, Date(8, 5).ToInt(), Date(8, 12).ToInt());
    const int32_t refused = AddOffer(OtherTeams()[0], 50, 1, Date(8, 5).ToInt(), Date(8, 6).ToInt());
    m_poTransfers->ExpireProCyclistContractOffers(Date(8, 12));
    EXPECT_EQ(Get(DYN_procyclist_contract_offer_value_i_state, open), 0);
    m_poTransfers->ExpireProCyclistContractOffers(Date(8, 13));
    EXPECT_EQ(Get(DYN_procyclist_contract_offer_value_i_state, open), 2);
    EXPECT_EQ(Get(DYN_procyclist_contract_offer_value_i_state, refused), 1);
}

TEST_F(ProCyclistContractTest, TheOwnTeamMakesItsLastOfferUnlessOneWasAccepted)
{
    const int32_t own = AddOffer(m_iTeam, 40, 1, Date(8, 3).ToInt(), Date(8, 9).ToInt());
    const int32_t other = AddOffer(OtherTeams()[0], 40, 2);
    m_poTransfers->ProposeProCyclistCurrentTeamContract(Date(10, 10));
    EXPECT_EQ(Get(DYN_procyclist_contract_offer_value_i_state, own), 0);
    EXPECT_EQ(Get(DYN_procyclist_contract_offer_value_i_date_offer, own), Date(10, 10).ToInt());
    EXPECT_EQ(Get(DYN_procyclist_contract_offer_value_i_date_limit, own), Date(10, 10).ToInt());
    EXPECT_EQ(NewsWith(1581), 1);
    DBS_CAccessor flags(m_poDb, DYN_news_gene_i_flags);
    EXPECT_EQ(flags.iGet(EROW_Index, flags.GetNumRows() - 1), 4) << "a blocking news";

    Set(DYN_procyclist_contract_offer_value_i_state, own, 1);
    Set(DYN_procyclist_contract_offer_value_i_state, other, 3);
    m_poTransfers->ProposeProCyclistCurrentTeamContract(Date(10, 10));
    EXPECT_EQ(Get(DYN_procyclist_contract_offer_value_i_state, own), 1);
    EXPECT_EQ(NewsWith(1581), 1);
}

TEST_F(ProCyclistContractTest, OfferDeadlineAndNoContractNews)
{
    const std::vector<int32_t> teams = OtherTeams();
    ASSERT_GE(teams.size(), 2u);
    AddOffer(teams[0], 50, 0, Date(8, 10).ToInt(), Date(8, 16).ToInt());
    const int32_t second = AddOffer(teams[1], 50, 0, Date(8, 10).ToInt(), Date(8, 20).ToInt());
    AddOffer(teams[0], 50, -1, Date(8, 10).ToInt(), Date(8, 18).ToInt()); // not proposed: no news
    m_poTransfers->SendProCyclistContractOfferNews(Date(8, 10));
    EXPECT_EQ(NewsWith(18098), 2);
    // The later row's news first.
    DBS_CAccessor newsRows(m_poDb, DYN_news);
    std::map<std::string, std::string> tags = twkcareer::NewsTags(m_poDb, newsRows.GetRow(newsRows.GetNumRows() - 2, EROW_Index, EROW_Key));
    EXPECT_EQ(tags["TEAMNAME"], DBS_CAccessor(m_poDb, DYN_team_gene_sz_name).szGet(EROW_Key, teams[1]));
    EXPECT_EQ(tags["NEXTYEAR"], std::to_string(m_iYear + 1));
    EXPECT_EQ(tags.count("MONEY"), 1u);

    m_poTransfers->SendProCyclistContractDeadlineNews(Date(8, 16));
    EXPECT_EQ(NewsWith(18100), 1);

    // No refused or expired offer: never a no-contract news.
    for (int32_t day = 1; day <= 31; ++day)
        m_poTransfers->SendProCyclistNoContractNews(Date(8, day));
    EXPECT_EQ(NewsWith(18096), 0);
    // Two unanswered offers, deadlines 16 and 20 August: the news comes on the latest + 7 only.
    m_poTransfers->ExpireProCyclistContractOffers(Date(8, 17));
    m_poTransfers->SendProCyclistNoContractNews(Date(8, 23));
    EXPECT_EQ(NewsWith(18096), 1) << "16 + 7, the second offer still open";
    m_poTransfers->ExpireProCyclistContractOffers(Date(8, 21));
    m_poTransfers->SendProCyclistNoContractNews(Date(8, 23));
    m_poTransfers->SendProCyclistNoContractNews(Date(8, 27));
    EXPECT_EQ(NewsWith(18096), 2);
    // After an acceptance it is no longer sent.
    Set(DYN_procyclist_contract_offer_value_i_state, second, 3);
    m_poTransfers->SendProCyclistNoContractNews(Date(8, 27));
    EXPECT_EQ(NewsWith(18096), 2);
}

// A whole contract period through the process's month and day turns, as the pro-cyclist manager
// connects them: tokens, offers, news, expiry, the own team's last offer; then an accepted offer
// and the inter-season move the pro cyclist to his new team.
TEST_F(ProCyclistContractTest, AWholePeriodFromAprilToOctober)
{
    twkcareer::RecordingAchievements recorder;
    SetLevel(24, 1);
    twktest::CapturedLog log;
    int32_t offerNews = 0, proposedSeen = 0;
    for (CDateYMD day = Date(3, 31); day <= Date(10, 11); day.AddDay(1))
    {
        Timer_CTime date(day);
        if (day.GetDay() == 1)
            m_poTransfers->m_fn_vMonthTurn(&date);
        m_poTransfers->m_fn_vDayTurn(&date);
        if (day == Date(4, 1))
        {
            EXPECT_FALSE(Offers().empty());
            EXPECT_EQ(ProCyclistTools::GetSkillUseValue(ProCyclistTools::s_iContractSkill), 2) << "skill level 1 + 1 tokens";
            EXPECT_EQ(NewsWith(18081), 1);
            // The player spends his tokens on the first team.
            m_poTransfers->ProcyclistPreContractTokenUse(Offers()[0]);
            m_poTransfers->ProcyclistPreContractTokenUse(Offers()[0]);
        }
        if (day == Date(8, 1))
        {
            for (int32_t key : Offers())
                proposedSeen += Get(DYN_procyclist_contract_offer_value_i_state, key) == 0;
        }
    }
    offerNews = NewsWith(18098);
    EXPECT_GE(proposedSeen, 3);
    EXPECT_GE(offerNews, 1);
    EXPECT_EQ(NewsWith(1581), 1) << "the own team's last offer on 10 October";
    for (int32_t key : Offers())
    {
        const int32_t state = Get(DYN_procyclist_contract_offer_value_i_state, key);
        if (Get(DYN_procyclist_contract_offer_fkIDteam, key) == m_iTeam)
            EXPECT_EQ(state, 0) << "offered on the last day, it stays open after the period";
        else
            EXPECT_TRUE(state == -1 || state == 2) << state;
    }
    EXPECT_FALSE(log.Contains("not a key of LOC")) << log.Text();
    EXPECT_FALSE(log.Contains("has never been set")) << log.Text();

    // The player accepts another team's offer; the inter-season makes it his team.
    int32_t chosen = 0;
    for (int32_t key : Offers())
        if (Get(DYN_procyclist_contract_offer_fkIDteam, key) != m_iTeam)
            chosen = key;
    ASSERT_NE(chosen, 0);
    const int32_t newTeam = Get(DYN_procyclist_contract_offer_fkIDteam, chosen);
    m_poContract->ValidateProcyclistContract(chosen);
    EXPECT_EQ(GM2_CGameProcess_Transfer::GetProCyclistContractEventState(Date(11, 1)), 4);
    const int32_t palmares = DBS_CAccessor(m_poDb, DYN_palmares).GetNumRows();
    m_poContract->InterSeason();
    EXPECT_EQ(Get(DYN_cyclist_fkIDteam, m_iRider), newTeam);
    EXPECT_EQ(RegSignal_GetUserTeamID::Fire(), newTeam);
    EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_palmares).GetNumRows(), palmares + 1) << "the contract line of next season";
    const std::vector<std::pair<std::string, int32_t>> expected = {{"ProCyclistChangeTeam", newTeam}, {"CheckDreamTeamTrigger", 0}};
    EXPECT_EQ(recorder.m_aEvents, expected);
}
} // namespace

namespace
{
// Before a pro cyclist is chosen nobody is courted: the opening builds no table.
TEST_F(ProCyclistContractTest, WithoutAProCyclistTheOpeningBuildsNothing)
{
    DBS_CAccessor(m_poDb, GAM_user_profile_fkIDcyclist).iSet(EROW_Index, 0, 0);
    twktest::CapturedLog log;
    Timer_CTime date(Date(4, 1));
    m_poTransfers->m_fn_vMonthTurn(&date);
    EXPECT_TRUE(Offers().empty());
    EXPECT_EQ(NewsWith(18081), 0);
    EXPECT_FALSE(log.Contains("ASSERT")) << log.Text();
    // With him, the same turn opens the period.
    DBS_CAccessor(m_poDb, GAM_user_profile_fkIDcyclist).iSet(EROW_Index, 0, m_iRider);
    m_poTransfers->m_fn_vMonthTurn(&date);
    EXPECT_FALSE(Offers().empty());
}
} // namespace

namespace
{
// The player's team outside divisions 10..12 still gets its row, after every team of the lower
// division numbers, at the last team's calendar points.
TEST_F(ProCyclistContractTest, TheOwnTeamOutsideTheDivisionsComesLast)
{
    Set(DYN_team_fkIDdivision, m_iTeam, 20);
    SetLevel(24, 0);
    m_poTransfers->BuildProCyclistContractOffers();
    int32_t own = 0, highest = 0;
    for (int32_t key : Offers())
    {
        highest = std::max(highest, Get(DYN_procyclist_contract_offer_value_i_globale_rank, key));
        if (Get(DYN_procyclist_contract_offer_fkIDteam, key) == m_iTeam)
            own = key;
    }
    ASSERT_NE(own, 0);
    EXPECT_EQ(Get(DYN_procyclist_contract_offer_value_i_globale_rank, own), static_cast<int32_t>(OtherTeams().size()) + 1);
    EXPECT_EQ(Get(DYN_procyclist_contract_offer_value_i_globale_rank, own), highest);
    EXPECT_EQ(Get(DYN_procyclist_contract_offer_value_i_calendar_points, own), 520);
    EXPECT_EQ(Get(DYN_procyclist_contract_offer_value_i_conn_token, own), -1);
}
} // namespace
