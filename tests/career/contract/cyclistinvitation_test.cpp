// The rider invitation process on the mini world: the days a race is examined, the chances and
// fees by rating, the fee negotiation's answers, the invitation news and the booked fee.
#include "career/contract/gm2_cgameprocess_cyclistinvitation.h"
#include "career/contract/career_world_fixture.h"

#include "career/contract/gameprocess_contract.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/regsignal.h"
#include "foundation/timer_ctime.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
using Invitation = GM2_CGameProcess_CyclistInvitation;

TEST(CyclistInvitationRules, DaysAheadChancesAndFees)
{
    EXPECT_EQ(Invitation::GetDaysAhead(1), 15);
    EXPECT_EQ(Invitation::GetDaysAhead(2), 20);
    for (int32_t month = 3; month <= 12; ++month)
        EXPECT_EQ(Invitation::GetDaysAhead(month), 30) << month;
    struct SCase
    {
        float fRating, fCompatriot, fOther, fFee;
    };
    const SCase cases[] = {
        {60.0f, 0.0f, 0.0f, 2000.0f},   {68.0f, 0.0f, 0.0f, 2000.0f},      {70.0f, 7.5f, 2.5f, 2750.0f},
        {72.0f, 15.0f, 5.0f, 3500.0f},  {74.0f, 27.5f, 10.0f, 4250.0f},    {76.0f, 40.0f, 15.0f, 5000.0f},
        {78.0f, 57.5f, 22.5f, 6666.67f}, {80.0f, 75.0f, 30.0f, 8333.33f}, {81.0f, 75.0f, 30.0f, 12500.0f},
        {85.0f, 75.0f, 30.0f, 15000.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.fRating);
        EXPECT_NEAR(Invitation::GetInvitationChance(c.fRating, true), c.fCompatriot, 1e-3f);
        EXPECT_NEAR(Invitation::GetInvitationChance(c.fRating, false), c.fOther, 1e-3f);
        EXPECT_NEAR(Invitation::GetFairFee(c.fRating), c.fFee, 0.01f);
    }
}

class CyclistInvitationTest : public twkcareer::CareerWorldTest
{
protected:
    void SetUp() override
    {
        CareerWorldTest::SetUp();
        m_poProcess = m_poCareer->Manager().GetModeProcesses().m_poCyclistInvitation;
        ASSERT_NE(m_poProcess, nullptr);
        m_iYear = RegSignal_GetCurrentYear::Fire();
        DBS_CAccessor keys(m_poDb, DYN_cyclist_IDcyclist);
        for (int32_t row = 0; row < keys.GetNumRows(); ++row)
            if (Get(DYN_cyclist_fkIDteam, keys.iGet(EROW_Index, row)) == m_poCareer->UserTeam())
                m_aiUserRiders.push_back(keys.iGet(EROW_Index, row));
        ASSERT_GE(m_aiUserRiders.size(), 4u);
    }
    int32_t CountryOf(int32_t _iCyclistId)
    {
        return GameProcess_Contract::s_fn_iGetCountryOfRegion(m_poDb, Get(DYN_cyclist_fkIDregion, _iCyclistId));
    }
    float Rating(int32_t _iCyclistId) { return DBS_CAccessor(m_poDb, DYN_cyclist_value_f_evaluation).fGet(EROW_Key, _iCyclistId); }
    void SetRating(int32_t _iCyclistId, float _fRating)
    {
        DBS_CAccessor(m_poDb, DYN_cyclist_value_f_evaluation).fSet(EROW_Key, _iCyclistId, _fRating);
    }
    // The race invites with certainty and counts the user's team among its teams (or not).
    void PrepareRace(int32_t _iRaceId, bool _bUserTeamIn)
    {
        DBS_CAccessor(m_poDb, STA_race_gene_f_invitation_probability).fSet(EROW_Key, _iRaceId, 1.0f);
        DBS_CAccessor teams(m_poDb, STA_race_gene_ilist_fkIDteam);
        std::vector<int32_t> list;
        for (int32_t i = 0; i < teams.GetListSize(EROW_Key, _iRaceId); ++i)
            if (teams.iListGet(EROW_Key, _iRaceId, i) != m_poCareer->UserTeam())
                list.push_back(teams.iListGet(EROW_Key, _iRaceId, i));
        if (_bUserTeamIn)
            list.push_back(m_poCareer->UserTeam());
        teams.SetListSize(EROW_Key, _iRaceId, static_cast<int32_t>(list.size()));
        for (size_t i = 0; i < list.size(); ++i)
            teams.iListSet(EROW_Key, _iRaceId, static_cast<int32_t>(i), list[i]);
    }
    // The day a race is examined: 30 days before its first stage (the races used start from March).
    int64_t ExaminationDay(int32_t _iRaceId)
    {
        const int32_t stage = Get(STA_race_fkIDfirst_stage, _iRaceId);
        const Timer_CTime first(Timer_CTime::FromCell(Get(STA_stage_gene_i_date, stage)));
        EXPECT_GE(first.GetMonth(), 3);
        return first.GetTime() - 30 * s_i64Day;
    }
    static constexpr int64_t s_i64Day = 86400;
    // Runs the day turn of a date n times; the riders named by the new invitation news.
    std::vector<int32_t> Invite(int64_t _i64Day, int32_t _iTimes)
    {
        std::vector<int32_t> invited;
        DBS_CAccessor objects(m_poDb, DYN_news_fkIDloc_object);
        DBS_CAccessor newsKeys(m_poDb, DYN_news);
        for (int32_t i = 0; i < _iTimes; ++i)
        {
            const int32_t before = objects.GetNumRows();
            Timer_CTime day(_i64Day);
            m_poProcess->m_fn_vDayTurn(&day);
            for (int32_t row = before; row < objects.GetNumRows(); ++row)
                if (objects.iGet(EROW_Index, row) == 10222)
                    invited.push_back(TagOf(newsKeys.GetRow(row, EROW_Index, EROW_Key), "CYCLIST"));
        }
        return invited;
    }
    int32_t TagOf(int32_t _iNewsId, const std::string& _sTag)
    {
        DBS_CAccessor news(m_poDb, DYN_news_tag_fkIDnews);
        DBS_CAccessor names(m_poDb, DYN_news_tag_gene_sz_tag);
        DBS_CAccessor values(m_poDb, DYN_news_tag_gene_sz_value);
        for (int32_t row = 0; row < news.GetNumRows(); ++row)
            if (news.iGet(EROW_Index, row) == _iNewsId && _sTag == names.szGet(EROW_Index, row))
                return std::stoi(values.szGet(EROW_Index, row));
        return 0;
    }

    Invitation* m_poProcess = nullptr;
    int32_t m_iYear = 0;
    std::vector<int32_t> m_aiUserRiders;
};

TEST_F(CyclistInvitationTest, ABestCompatriotIsInvitedOnTheExaminationDayOnly)
{
    const int32_t race = 18; // a stage race in May
    PrepareRace(race, true);
    const int32_t star = m_aiUserRiders[0];
    const int32_t country = CountryOf(star);
    Set(STA_race_fkIDcountry, race, country);
    for (int32_t rider : m_aiUserRiders)
        SetRating(rider, CountryOf(rider) == country ? 70.0f : 84.0f);
    SetRating(star, 85.0f);
    const int64_t examined = ExaminationDay(race);

    twktest::CapturedLog log;
    const std::vector<int32_t> invited = Invite(examined, 12);
    ASSERT_FALSE(invited.empty());
    for (int32_t rider : invited)
        EXPECT_EQ(rider, star);
    // A day early or late, nothing.
    for (int32_t shift : {-1, 1})
        EXPECT_TRUE(Invite(examined + shift * s_i64Day, 8).empty()) << shift;
    EXPECT_FALSE(log.Contains("not a key of LOC"));
    EXPECT_FALSE(log.Contains("No body found"));
}

TEST_F(CyclistInvitationTest, WithoutACompatriotOneOfTheThreeBestIsInvited)
{
    const int32_t race = 41;
    PrepareRace(race, true);
    std::set<int32_t> countries;
    for (int32_t rider : m_aiUserRiders)
        countries.insert(CountryOf(rider));
    int32_t foreign = 1;
    while (countries.count(foreign) != 0)
        ++foreign;
    Set(STA_race_fkIDcountry, race, foreign);
    for (size_t i = 0; i < m_aiUserRiders.size(); ++i)
        SetRating(m_aiUserRiders[i], i < 3 ? 84.0f - static_cast<float>(i) : 60.0f);
    const int64_t examined = ExaminationDay(race);
    const std::vector<int32_t> invited = Invite(examined, 30);
    ASSERT_FALSE(invited.empty());
    for (int32_t rider : invited)
        EXPECT_TRUE(rider == m_aiUserRiders[0] || rider == m_aiUserRiders[1] || rider == m_aiUserRiders[2]) << rider;
    // Riders of 68 or less are never invited to a foreign race.
    for (int32_t rider : m_aiUserRiders)
        SetRating(rider, 68.0f);
    EXPECT_TRUE(Invite(examined, 20).empty());
}

TEST_F(CyclistInvitationTest, ARaceWithoutTheUsersTeamNeverInvites)
{
    const int32_t race = 18;
    PrepareRace(race, false);
    Set(STA_race_fkIDcountry, race, CountryOf(m_aiUserRiders[0]));
    SetRating(m_aiUserRiders[0], 85.0f);
    EXPECT_TRUE(Invite(ExaminationDay(race), 20).empty());
}

TEST_F(CyclistInvitationTest, FeeNegotiation)
{
    for (int32_t i = 0; i < 50; ++i)
    {
        const float counter = m_poProcess->m_fn_fGetCounterProposal(1000.0f);
        EXPECT_GE(counter, 600.0f);
        EXPECT_LE(counter, 800.0f);
        EXPECT_EQ(static_cast<int32_t>(counter) % 50, 0);
    }
    const int32_t rider = m_aiUserRiders[0];
    SetRating(rider, 76.0f); // fair fee 5000
    EXPECT_EQ(RegSignal_ValidateInvitationNegociation::Fire(rider, 7501.0f), Invitation::s_iAnswerTooHigh);
    EXPECT_EQ(RegSignal_GetInvitationCounterProposal::Fire(100.0f) <= 80.0f, true);
    std::map<int32_t, int32_t> answers;
    for (int32_t i = 0; i < 50; ++i)
        ++answers[m_poProcess->m_fn_iValidateNegociation(rider, 5000.0f)];
    EXPECT_EQ(answers[Invitation::s_iAnswerAccepted], 50);
    answers.clear();
    for (int32_t i = 0; i < 200; ++i)
        ++answers[m_poProcess->m_fn_iValidateNegociation(rider, 6250.0f)]; // q = 0.5
    EXPECT_GT(answers[Invitation::s_iAnswerAccepted], 50);
    EXPECT_GT(answers[Invitation::s_iAnswerRefused], 50);
}

TEST_F(CyclistInvitationTest, TheFeeIsBookedAfterTheLastStageWhenTheRiderRodeTheRace)
{
    const int32_t race = 18;
    const int32_t rider = m_aiUserRiders[1];
    const int32_t invitation = DBS_CAccessor(m_poDb, DYN_cyclist_invitation).AddRow(EROW_Key);
    Set(DYN_cyclist_invitation_fkIDcyclist, invitation, rider);
    Set(DYN_cyclist_invitation_fkIDrace, invitation, race);
    Set(DYN_cyclist_invitation_value_i_fee, invitation, 4000);
    const int32_t first = Get(STA_race_fkIDfirst_stage, race);
    const int32_t last = Get(STA_race_fkIDlast_stage, race);
    ASSERT_NE(first, last);
    const auto fees = [&] {
        std::vector<int32_t> amounts;
        DBS_CAccessor kinds(m_poDb, DYN_finance_gene_i_kind);
        for (int32_t row = 0; row < kinds.GetNumRows(); ++row)
            if (kinds.iGet(EROW_Index, row) == Invitation::s_iFinanceKindFee)
                amounts.push_back(DBS_CAccessor(m_poDb, DYN_finance_value_i_amount).iGet(EROW_Index, row));
        return amounts;
    };
    struct SCase
    {
        const char* szWhat;
        int32_t iRaceOfRider, iStage;
        size_t uFees;
    };
    const SCase cases[] = {
        {"the rider rides another race", 41, last, 0},
        {"not the last stage", race, first, 0},
        {"the last stage of his race", race, last, 1},
    };
    twktest::CapturedLog log;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        Set(DYN_cyclist_fkIDrace, rider, c.iRaceOfRider);
        m_poProcess->m_fn_vStageResults(c.iStage, nullptr);
        EXPECT_EQ(fees().size(), c.uFees);
    }
    EXPECT_EQ(fees(), std::vector<int32_t>{4000});
    EXPECT_TRUE(DBS_CAccessor(m_poDb, DYN_cyclist_invitation).IsKey(invitation));
    EXPECT_FALSE(log.Contains("not a key of LOC"));
}
} // namespace
