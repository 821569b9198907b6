// Rider characteristics, the characteristic manager and rider types, on scratch managers and on
// the manager tests' fixture world.
#include "database/ccaracinittables.h"
#include "database/ccaracmanager.h"
#include "career/fitness/ridertypecategories.h"
#include "career/fitness/cfitnessprofile.h"
#include "foundation/random_cgenerator.h"
#include "manager_test_support.h"

#include <gtest/gtest.h>

namespace
{
class CaracTest : public twkmanager::ManagerTest
{
protected:
    CaracTest() { cCaracManager::ResetRiderTypeWeightsForTests(); }
    ~CaracTest() override { cCaracManager::ResetRiderTypeWeightsForTests(); }
};

// A one-off profile whose forme is set through its preparation.
struct FormeProfile : cFitnessProfileOneOff
{
    explicit FormeProfile(float forme) : cFitnessProfileOneOff(nullptr, 0, false, 3)
    {
        m_fSicknessMalus = 0.0f;
        m_oWeek.m_fFatigue = 0.0f;
        m_oWeek.m_fPreparation = forme;
        m_fn_vUpdateForme();
        m_fForme = forme; // -1 stays -1
    }
};

void SetAll(cCaracManager& manager, int32_t value)
{
    for (int32_t c = 0; c < ECarac_Count; ++c)
        manager.m_fn_vSetCaracValue(c, value);
}
} // namespace

TEST_F(CaracTest, ClampsOfValuesAndPotentials)
{
    struct Case { int32_t in; int32_t value; int32_t potential; };
    for (const Case& c : std::initializer_list<Case>{{90, 85, 85}, {86, 85, 85}, {85, 85, 85}, {70, 70, 70},
                                                     {50, 50, 50}, {0, 50, 0}, {40, 50, 50}, {-3, 50, -3}})
    {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(c.value, m_fn_iClampCarac(c.in));
        EXPECT_EQ(c.potential, m_fn_iClampPotential(c.in));
    }
}

TEST_F(CaracTest, FormeFactorByGroup)
{
    struct Case { float forme; int32_t carac; float expected; };
    const Case cases[] = {
        {-1.0f, ECarac_PL, 70 * 0.88f}, {0.0f, ECarac_PL, 70 * 0.88f},   {90.0f, ECarac_PL, 70.0f},
        {100.0f, ECarac_PL, 70 * 1.02f}, {0.0f, ECarac_END, 70 * 0.82f}, {100.0f, ECarac_REC, 70 * 1.03f},
        {45.0f, ECarac_RES, 70 * 0.91f}, {0.0f, ECarac_DES, 70.0f},      {100.0f, ECarac_BAR, 70.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.forme << " " << c.carac);
        FormeProfile profile(c.forme);
        cCaracManager manager(nullptr, 0);
        manager.m_fn_vSetFitnessProfile(&profile);
        SetAll(manager, 70);
        EXPECT_NEAR(c.expected, manager.m_fn_fGetFormCarac(c.carac), 1e-3);
    }
}

TEST_F(CaracTest, TimeTrialBlendAndClimb)
{
    cCaracManager manager(nullptr, 0);
    manager.m_fn_vSetCaracValue(ECarac_CLM, 80);
    manager.m_fn_vSetCaracValue(ECarac_PRL, 60);
    manager.m_fn_vSetCaracValue(ECarac_HI, 60);
    manager.m_fn_vSetCaracValue(ECarac_MO, 80);
    struct Case { int32_t kind; int32_t relief; float length; float expected; };
    for (const Case& c : std::initializer_list<Case>{{2, 1, 3000, 60}, {2, 1, 5000, 60}, {2, 1, 12500, 70},
                                                     {2, 1, 20000, 80}, {2, 1, 40000, 80}, {2, 2, 5000, 80},
                                                     {2, 4, 5000, 80}, {3, 1, 5000, 80}, {1, 1, 5000, 80}})
    {
        SCOPED_TRACE(c.length);
        EXPECT_FLOAT_EQ(c.expected, manager.m_fn_fGetTimeTrialCarac(ECaracReader_Base, c.kind, c.relief, c.length));
    }
    EXPECT_FLOAT_EQ(60.0f, manager.m_fn_fGetClimbCarac(ECaracReader_Base, 0.0f));
    EXPECT_FLOAT_EQ(70.0f, manager.m_fn_fGetClimbCarac(ECaracReader_Base, 0.5f));
    EXPECT_FLOAT_EQ(80.0f, manager.m_fn_fGetClimbCarac(ECaracReader_Base, 1.0f));
}

TEST_F(CaracTest, RaceValuesBonusesAndInRaceAdjustments)
{
    FormeProfile profile(90.0f);
    cCaracManager manager(nullptr, 0);
    manager.m_fn_vSetFitnessProfile(&profile);
    SetAll(manager, 70);
    manager.ComputeRaceCaracsProfile(7); // no equipment pass: reported, zero bonuses inserted
    EXPECT_TRUE(m_oLog.Contains("Carac Bonuses is empty"));
    for (int32_t c = 0; c < ECarac_Count; ++c)
        EXPECT_FLOAT_EQ(70.0f, manager.m_fn_fGetRaceCarac(c));

    manager.m_fn_vSetEquipmentBonuses(false, 0.2f, 0.0f, 1.1f);
    EXPECT_FLOAT_EQ(0.0f, manager.m_fn_fGetCaracBonus(ECarac_PL));
    EXPECT_FLOAT_EQ(-0.5f, manager.m_fn_fGetCaracBonus(ECarac_MO));
    EXPECT_FLOAT_EQ(1.0f, manager.m_fn_fGetCaracBonus(ECarac_PAV));
    EXPECT_FLOAT_EQ(0.0f, manager.m_fn_fGetCaracBonus(ECarac_END)); // no entry

    manager.m_fn_vSetRaceCarac(ECarac_SP, 70.0f);
    manager.m_fn_vAddRaceCaracBonus(ECarac_SP, 4.0f);
    EXPECT_FLOAT_EQ(72.0f, manager.m_fn_fGetRaceCarac(ECarac_SP));
    manager.m_fn_vSetRaceCarac(ECarac_SP, 90.0f);
    manager.m_fn_vAddRaceCaracBonus(ECarac_SP, 4.0f);
    EXPECT_FLOAT_EQ(90.2f, manager.m_fn_fGetRaceCarac(ECarac_SP));
    manager.m_fn_vSetRaceCarac(ECarac_RES, 90.0f);
    manager.m_fn_vAddRaceCaracBonus(ECarac_RES, -4.0f);
    EXPECT_FLOAT_EQ(82.0f, manager.m_fn_fGetRaceCarac(ECarac_RES));
    manager.m_fn_vSetRaceCarac(ECarac_PL, 71.9f);
    EXPECT_EQ(1, manager.m_fn_iGetRaceCaracDelta(ECarac_PL));
}

TEST_F(CaracTest, ConstantInitTablesAreBuiltOnce)
{
    using namespace CaracInitTables;
    EXPECT_EQ(60, GetValue(ETable_BaseValues, 1, ECarac_PL));
    EXPECT_EQ(62, GetValue(ETable_BaseValues, 1, ECarac_REC));
    EXPECT_EQ(85, GetValue(ETable_BasePotentials, 7, ECarac_PL));
    EXPECT_EQ(2, GetValue(ETable_ValueModifiers, 7, ECarac_BAR));
    EXPECT_EQ(0, GetValue(ETable_PotentialModifiers, 5, ECarac_MO));
    EXPECT_EQ(nullptr, GetRow(ETable_BaseValues, 0));
    EXPECT_EQ(nullptr, GetRow(ETable_BaseValues, 8));
    EXPECT_EQ(0, GetValue(ETable_BaseValues, 8, ECarac_PL));
}

TEST_F(CaracTest, PotentialNoiseBands)
{
    struct Case { int32_t kind; float h; int32_t expected; };
    for (const Case& c : std::initializer_list<Case>{{0, 0.0f, 0},   {0, 0.39f, 0},  {0, 0.4f, -1}, {0, 0.79f, -1},
                                                     {0, 0.8f, -2},  {0, 1.0f, 2},   {7, 0.49f, 0}, {7, 0.5f, -1},
                                                     {7, 0.85f, -2}, {8, 0.6f, -1},  {8, 0.83f, 1}, {8, 0.95f, -2},
                                                     {8, 0.999f, 2}})
    {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.h);
        EXPECT_EQ(c.expected, cCaracManager::m_fn_iPotentialNoiseForDraw(c.kind, c.h));
    }
}

TEST_F(CaracTest, BuildFromTypeModifierAndAge)
{
    Random_SeedSharedGenerator(5);
    cCaracManager manager(nullptr, 0);
    manager.m_fn_vBuildCaracsFromTR_AGE(1, 1, 19, 0);
    // Flat: A = 60 (b = 10/18), P = 0 -> 60; Mountain: A = 67, P = 1 -> floor((12 - 11 * 17/18) * 0.5 + 0.5) = 1.
    EXPECT_EQ(60, manager.m_fn_iGetCaracValue(ECarac_PL));
    EXPECT_EQ(68, manager.m_fn_iGetCaracValue(ECarac_MO));
    // TimeTrial: A = 67, P = 2 -> floor(1.6111 + 0.5) = 2.
    EXPECT_EQ(69, manager.m_fn_iGetCaracValue(ECarac_CLM));
    for (int32_t c = 0; c < ECarac_Count; ++c)
    {
        const int32_t p = manager.m_fn_iGetCaracPotential(c);
        EXPECT_GE(p, 50);
        EXPECT_LE(p, 85);
    }
    EXPECT_EQ(1, manager.m_fn_iGetModifierSet());
    // An unknown type and set read as empty rows: every value clamps to 50.
    cCaracManager empty(nullptr, 0);
    empty.m_fn_vBuildCaracsFromTR_AGE(9, 9, 19, 0);
    EXPECT_EQ(50, empty.m_fn_iGetCaracValue(ECarac_SP));
}

TEST_F(CaracTest, AverageOfTheBestCharacteristics)
{
    struct Case { int32_t prologue; float expected; };
    for (const Case& c : std::initializer_list<Case>{{85, 71.0f}, {70, 70.0f}, {50, 70.0f}})
    {
        SCOPED_TRACE(c.prologue);
        cCaracManager manager(nullptr, 0);
        SetAll(manager, 70);
        manager.m_fn_vSetCaracValue(ECarac_PRL, c.prologue);
        manager.m_fn_vComputeAverage();
        EXPECT_FLOAT_EQ(c.expected, manager.m_fn_fGetRiderTypeScore(0));
    }
}

TEST_F(CaracTest, BestMainAndSecondaryTypes)
{
    // Weights: Sprint counts for Sprint, Flat for Tour, Mountain for Mountain.
    cCaracManager::m_fn_vSetRiderTypeWeight(ECarac_SP, ERiderType_Sprint, 1.0f);
    cCaracManager::m_fn_vSetRiderTypeWeight(ECarac_PL, ERiderType_Tour, 1.0f);
    cCaracManager::m_fn_vSetRiderTypeWeight(ECarac_MO, ERiderType_Mountain, 2.0f);
    cCaracManager::m_fn_vSetRiderTypeWeight(ECarac_CLM, ERiderType_TimeTrial, 1.0f);
    cCaracManager manager(nullptr, 0);
    SetAll(manager, 60);
    manager.m_fn_vSetCaracValue(ECarac_SP, 80);
    manager.m_fn_vSetCaracValue(ECarac_PL, 80);
    manager.m_fn_vSetCaracValue(ECarac_CLM, 72);
    EXPECT_EQ(ERiderType_Mountain, manager.m_fn_iComputeRiderTypeScores()); // 120 beats 80
    EXPECT_EQ(ERiderType_Tour, manager.m_fn_iGetBestRiderType());            // Sprint ties Tour: Tour
    float strength = -1.0f;
    // Main type 0 (scratch manager): the secondary is the first greatest of 1, 3..6.
    EXPECT_EQ(ERiderType_Tour, manager.m_fn_iGetSecondaryRiderType(strength));
}

TEST_F(CaracTest, ProgressionScoreAtPotentialIsFourWeightedDraws)
{
    Random_SeedSharedGenerator(11);
    cCaracManager manager(nullptr, 0);
    for (int32_t c = 0; c < ECarac_Count; ++c)
    {
        manager.m_fn_vSetCaracValue(c, 70);
        manager.m_fn_vSetCaracPotential(c, 70);
    }
    std::vector<std::pair<int32_t, float>> scores;
    const float score = manager.m_fn_fGetProgressionScore(scores);
    EXPECT_EQ(10u, scores.size());
    EXPECT_GE(score, 0.0f);
    EXPECT_LE(score, 10.0f);
}
