// Common services of the game manager, answered through registered signals.
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_ccommonservices.h"
#include "manager_test_support.h"

#include "career/calendar/gm2_cgameprocess_event.h"
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "database/ccaracmanager.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/random_cgenerator.h"
#include "manager/gametools.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using twkmanager::Set;

using CommonServicesTest = twkmanager::WorldTest;

TEST_F(CommonServicesTest, NumberTexts)
{
    const struct
    {
        int32_t amount;
        const char* text;
    } cases[] = {{0, "0"},           {999, "999"},           {1000, "1.000"}, {1234567, "1.234.567"},
                 {-5, "-5"},         {-1000001, "-1.000.001"}, {1005, "1.005"}, {2147483647, "2.147.483.647"},
                 {-2147483647 - 1, "-2.147.483.648"}};
    for (const auto& c : cases)
        EXPECT_EQ(std::string(c.text) + " \xE2\x82\xAC", RegSignal_GetNumberText::Fire(c.amount)) << c.amount;
}

TEST_F(CommonServicesTest, DateTextsAndMonthNames)
{
    twkmanager::LocTextListener texts(*m_poWorld);
    const int64_t date = Timer_CTime::MakeDate(2021, 3, 5);
    EXPECT_EQ("5/3/2021", RegSignal_GetDateText::Fire(date, 0));
    EXPECT_EQ("5 Month3", RegSignal_GetDateText::Fire(date, 1));
    EXPECT_EQ("5 Month3 2021", RegSignal_GetDateText::Fire(date, 2));
    EXPECT_EQ("Month12", RegSignal_GetMonthName::Fire(12));
    EXPECT_EQ("", RegSignal_GetMonthName::Fire(13));
    EXPECT_TRUE(m_oLog.Contains("Wrong Month 13 entered, returning NULL"));
    // Texts are values: a second answer does not change the first.
    const std::string first = RegSignal_GetNumberText::Fire(1);
    const std::string second = RegSignal_GetNumberText::Fire(2);
    EXPECT_EQ("1 \xE2\x82\xAC", first);
    EXPECT_NE(first, second);
}

TEST_F(CommonServicesTest, DateArithmetic)
{
    const struct
    {
        int32_t day, month, year;
        int32_t y, m, d;
    } cases[] = {{31, 2, 2021, 2021, 3, 3}, {31, 2, 2024, 2024, 3, 2}, {1, 13, 2021, 2022, 1, 1}, {21, 6, 2040, 2040, 6, 21}};
    for (const auto& c : cases)
        EXPECT_EQ(Timer_CTime::MakeDate(c.y, c.m, c.d), RegSignal_MakeDateTime::Fire(c.day, c.month, c.year))
            << c.day << "/" << c.month << "/" << c.year;
    EXPECT_EQ(2021, RegSignal_GetYearOfDate::Fire(20210305));
    EXPECT_EQ(20210305, RegSignal_BuildDate::Fire(2021, 3, 5));
}

TEST_F(CommonServicesTest, DateAgeChangesOnTheBirthday)
{
    // Rider 11 born 1996-01-01; the current date is 1 January 2027.
    EXPECT_EQ(31, RegSignal_GetCyclistAge::Fire(0, 11));
    Set(*m_poWorld, DYN_cyclist_gene_i_birthdate, 11, 19960102);
    EXPECT_EQ(30, RegSignal_GetCyclistAge::Fire(0, 11));
}

TEST_F(CommonServicesTest, RampFactorAndSprintTypes)
{
    EXPECT_FLOAT_EQ(0.0f, RegSignal_GetRampFactor::Fire(5.0f));
    EXPECT_NEAR(0.5f, RegSignal_GetRampFactor::Fire(12.5f), 1e-6f);
    EXPECT_FLOAT_EQ(1.0f, RegSignal_GetRampFactor::Fire(20.0f));
    EXPECT_FLOAT_EQ(1.0f, RegSignal_GetRampFactor::Fire(40.0f));
    twkmanager::SetText(*m_poWorld, STA_type_sprint_gene_sz_name, 3, "sprint_bonif");
    twkmanager::SetText(*m_poWorld, STA_type_sprint_gene_sz_name, 11, "finish_race");
    EXPECT_EQ(11, RegSignal_GetSprintTypeID::Fire("finish_race"));
    EXPECT_EQ(8, RegSignal_GetSprintTypeID::Fire("Finish_race"));
    EXPECT_TRUE(m_oLog.Contains("sprint Finish_race not found"));
}

TEST_F(CommonServicesTest, UserIdsInASoloGame)
{
    Set(*m_poWorld, GAM_user_profile_fkIDteam, 2, 4);
    Set(*m_poWorld, GAM_user_profile_fkIDcyclist_controlled, 2, 31);
    EXPECT_EQ(4, RegSignal_GetUserTeamID::Fire()); // the larger of the two rows
    EXPECT_EQ(31, RegSignal_GetUserControlledCyclistID::Fire());
    EXPECT_TRUE(RegSignal_IsUserTeam::Fire(2));
    EXPECT_FALSE(RegSignal_IsUserTeam::Fire(3));
    EXPECT_TRUE(RegSignal_IsUserControlledCyclist::Fire(31));
    EXPECT_FALSE(RegSignal_IsUserControlledCyclist::Fire(32));
    Set(*m_poWorld, GAM_user_profile_fkIDteam, 3, 0);
    EXPECT_FALSE(RegSignal_IsUserTeam::Fire(0));
}

TEST_F(CommonServicesTest, UserIdsInAMultiplayerGame)
{
    struct Mode
    {
        int32_t Get() { return 6; }
        DBS_CDatabase* Local() { return m_poLocal; }
        DBS_CDatabase* m_poLocal = nullptr;
        RegSignal_GetGameMode::Connection m_oMode;
        RegSignal_GetLocalDatabase::Connection m_oLocal;
    } mode;
    RegSignal_GetGameMode::Connect(mode.m_oMode, &mode, &Mode::Get);
    auto local = twkmanager::MakeEmptyWorld();
    mode.m_poLocal = local.get();
    RegSignal_GetLocalDatabase::Connect(mode.m_oLocal, &mode, &Mode::Local);

    // No local player row and no user named "Korvane": -1.
    EXPECT_EQ(-1, RegSignal_GetUserTeamID::Fire());
    twkmanager::SetText(*m_poWorld, GAM_user_profile_gene_sz_name, 2, "Korvane");
    Set(*m_poWorld, GAM_user_profile_fkIDteam, 2, 3);
    EXPECT_EQ(3, RegSignal_GetUserTeamID::Fire());
    Set(*local, GAM_local_user_fkIDuser, 1, 1); // the local player is row 1
    EXPECT_EQ(2, RegSignal_GetUserTeamID::Fire());
    RegSignal_SetUserNationalTeamID::Fire(8);
    EXPECT_EQ(8, twkmanager::Get(*m_poWorld, GAM_user_profile_fkIDteam_national, 1));
}

TEST_F(CommonServicesTest, CriteriaAndLeaderScoresWeighTheCharacteristics)
{
    struct Caracs
    {
        float Value(int32_t carac, int32_t rider) { return static_cast<float>(50 + carac + rider); }
        int32_t Int(int32_t rider, int32_t carac) { return 50 + carac; }
        RegSignal_GetCyclistCaracValue::Connection m_oValue;
        RegSignal_GetCyclistCarac::Connection m_oInt;
    } caracs;
    RegSignal_GetCyclistCaracValue::Connect(caracs.m_oValue, &caracs, &Caracs::Value);
    RegSignal_GetCyclistCarac::Connect(caracs.m_oInt, &caracs, &Caracs::Int);
    const auto v = [](int32_t carac) { return static_cast<float>(50 + carac); };
    EXPECT_FLOAT_EQ(0.9f * v(ECarac_CLM) + 0.1f * v(ECarac_RES), CyclistCriterium_TimeTrial(0, 0));
    EXPECT_FLOAT_EQ(0.5f * v(ECarac_MO) + 0.2f * v(ECarac_HI) + 0.2f * v(ECarac_END) + 0.1f * v(ECarac_RES),
                    CyclistCriterium_Mountain(0, 0));
    EXPECT_FLOAT_EQ(0.25f * v(ECarac_PL) + 0.15f * v(ECarac_HI) + 0.25f * v(ECarac_SP) + 0.25f * v(ECarac_END) +
                        0.1f * v(ECarac_RES),
                    CyclistCriterium_Flat(0, 0));
    EXPECT_FALSE(m_oLog.Contains("bordel de sa race"));
    CyclistCriterium_Hill(0, 1);
    EXPECT_TRUE(m_oLog.Contains("bordel de sa race"));
    EXPECT_FLOAT_EQ(0.7f * v(ECarac_SP) + 0.1f * v(ECarac_END) + 0.1f * v(ECarac_REC) + 0.1f * v(ECarac_PL),
                    GetLeaderTypeScore(1, 4));
    EXPECT_FLOAT_EQ(0.0f, GetLeaderTypeScore(1, 5));
}

TEST_F(CommonServicesTest, ListMembershipAndUserName)
{
    twkmanager::SetList(*m_poWorld, DYN_cyclist_gene_ilist_fkIDrace, 11, {10, 20});
    EXPECT_TRUE(IsInCyclistIntList(11, 20, m_poWorld.get()));
    EXPECT_FALSE(IsInCyclistIntList(11, 30, m_poWorld.get()));
    EXPECT_FALSE(IsInCyclistIntList(99, 10, m_poWorld.get()));
    EXPECT_EQ("Korvane", GetCurrentUserName());
}

// ---- Answers of the fitness and event processes -----------------------------------------------

// What every answer that goes through a process gives when there is none to ask.
void ExpectNeutralAnswers(int32_t _iRider)
{
    EXPECT_FLOAT_EQ(0.0f, RegSignal_GetCyclistForme::Fire(_iRider));
    EXPECT_EQ(nullptr, RegSignal_GetCyclistCaracManagerForStage::Fire(_iRider, 1010));
    EXPECT_EQ(nullptr, RegSignal_GetCyclistFitnessProfile::Fire(_iRider));
    EXPECT_FLOAT_EQ(0.0f, RegSignal_GetCyclistRiderTypeScore::Fire(_iRider, ERiderType_Sprint));
    EXPECT_EQ(0, RegSignal_GetCyclistRiderType::Fire(_iRider));
    EXPECT_EQ(0, RegSignal_GetCyclistMainRiderType::Fire(_iRider));
    RegSignal_SetCyclistCarac::Fire(_iRider, ECarac_SP, 85);
}

TEST_F(CommonServicesTest, WithoutProcessesTheAnswersAreNeutralAndNothingIsAsked)
{
    // The fixture's manager has no process at all.
    ExpectNeutralAnswers(11);
    EXPECT_FALSE(RegSignal_IsInterSeason::Fire(Timer_CTime::MakeDate(2027, 10, 25)));
    EXPECT_FALSE(m_oLog.Contains("Cyclist not loaded"));
    EXPECT_FALSE(m_oLog.Contains("not initialized"));
}

class CommonServicesFitnessTest : public CommonServicesTest
{
protected:
    CommonServicesFitnessTest()
    {
        Random_SeedSharedGenerator(77);
        cCaracManager::ResetRiderTypeWeightsForTests();
        DBS_CAccessor(m_poWorld.get(), STA_type_rider).AddRow(EROW_Key, 4);
        DBS_CAccessor(m_poWorld.get(), STA_type_rider_value_f_weight_sprint).fSet(EROW_Key, 4, 1.0f);
        m_poFitness = m_poManager->m_fn_poAdd(std::make_unique<GM2_CGameProcess_Fitness>(m_poManager.get()));
        m_poManager->m_poProcessFitness = m_poFitness;
    }
    ~CommonServicesFitnessTest() override { cCaracManager::ResetRiderTypeWeightsForTests(); }

    GM2_CGameProcess_Fitness* m_poFitness = nullptr;
};

TEST_F(CommonServicesFitnessTest, ANotInitialisedProcessIsNotAsked)
{
    ExpectNeutralAnswers(11);
    EXPECT_TRUE(m_oLog.Contains("not initialized"));
    EXPECT_FALSE(m_oLog.Contains("Cyclist not loaded"));
}

TEST_F(CommonServicesFitnessTest, AnswersAreTheFitnessProcesssOwn)
{
    m_poFitness->m_fn_vInit();
    for (const int32_t rider : {11, 24})
    {
        SCOPED_TRACE(rider);
        cCaracManager* manager = m_poFitness->m_fn_poGetCaracManager(rider);
        ASSERT_NE(nullptr, manager);
        EXPECT_FLOAT_EQ(m_poFitness->m_fn_fGetCyclistForme(rider), RegSignal_GetCyclistForme::Fire(rider));
        EXPECT_EQ(m_poFitness->m_fn_poGetFitnessProfile(rider), RegSignal_GetCyclistFitnessProfile::Fire(rider));
        EXPECT_NE(nullptr, RegSignal_GetCyclistFitnessProfile::Fire(rider));
        EXPECT_EQ(manager, RegSignal_GetCyclistCaracManagerForStage::Fire(rider, 1010));
        EXPECT_EQ(manager->m_fn_iGetMainRiderType(), RegSignal_GetCyclistRiderType::Fire(rider));
        EXPECT_EQ(manager->m_fn_iGetMainRiderType(), RegSignal_GetCyclistMainRiderType::Fire(rider));
        EXPECT_FLOAT_EQ(manager->m_fn_fGetRiderTypeScore(ERiderType_Sprint),
                        RegSignal_GetCyclistRiderTypeScore::Fire(rider, ERiderType_Sprint));
        EXPECT_FLOAT_EQ(0.0f, RegSignal_GetCyclistRiderTypeScore::Fire(rider, 42)); // a type never scored
    }
    EXPECT_FALSE(m_oLog.Contains("Cyclist not loaded"));
}

TEST_F(CommonServicesFitnessTest, SettingACharacteristicRecomputesTheRidersTypes)
{
    m_poFitness->m_fn_vInit();
    const float before = RegSignal_GetCyclistRiderTypeScore::Fire(11, ERiderType_Sprint);
    ASSERT_LT(RegSignal_GetCyclistCarac::Fire(11, ECarac_SP), 80);
    RegSignal_SetCyclistCarac::Fire(11, ECarac_SP, 80);
    EXPECT_EQ(80, RegSignal_GetCyclistCarac::Fire(11, ECarac_SP));
    EXPECT_GT(RegSignal_GetCyclistRiderTypeScore::Fire(11, ERiderType_Sprint), before);
}

TEST_F(CommonServicesFitnessTest, ARiderTheProcessDoesNotHoldGetsTheNeutralAnswers)
{
    m_poFitness->m_fn_vInit();
    ExpectNeutralAnswers(9999);
    EXPECT_TRUE(m_oLog.Contains("Cyclist not loaded, error"));
    EXPECT_TRUE(m_oLog.Contains("No fitnessProfile for rider 9999"));
}

TEST_F(CommonServicesTest, InterSeasonIsAskedOfTheEventList)
{
    ResetEventList();
    AddEvent(GM2_CEvent(EDATEDEVENT_InterSeason, 0, CDateYMD(2027, CMonth(10), 25), CDateYMD(2027, CMonth(10), 31)));
    // Without an event process in the manager the list is not consulted.
    EXPECT_FALSE(RegSignal_IsInterSeason::Fire(Timer_CTime::MakeDate(2027, 10, 25)));
    m_poManager->m_fn_poAdd(std::make_unique<GM2_CGameProcess_Event>(m_poManager.get()));
    const struct
    {
        int32_t month, day;
        bool inter;
    } cases[] = {{10, 24, false}, {10, 25, true}, {10, 28, true}, {10, 31, true}, {11, 1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.inter, RegSignal_IsInterSeason::Fire(Timer_CTime::MakeDate(2027, c.month, c.day)))
            << c.month << "/" << c.day;
    ResetEventList();
}
}
