// Race-fit formulas for season programmes.
#include "manager/cracefitformulas.h"
#include "database/ccaracmanager.h"
#include "manager_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{
using namespace twkmanager;

class RaceFitTest : public WorldTest
{
protected:
    // A race of a type of tour and value (races 100.. are free in the fixture).
    int32_t Race(int32_t typeOfTour, float value)
    {
        const int32_t race = m_iNextRace++;
        Set(*m_poWorld, STA_race_fkIDtype_tour, race, typeOfTour);
        SetFloat(*m_poWorld, STA_race_value_f_prestige, race, value);
        return race;
    }
    cCaracManager& Rider(uint32_t id, float score0, int32_t mainType, int32_t secondType = 0, float strength = 0)
    {
        auto& carac = m_mapRiders[id];
        carac = std::make_unique<cCaracManager>(m_poWorld.get(), static_cast<int32_t>(id));
        carac->m_fn_vSetRiderTypeScore(0, score0);
        carac->m_fn_vSetMainRiderType(mainType);
        carac->m_fn_vSetSecondaryRiderType(secondType, strength);
        return *carac;
    }
    float Fit(uint32_t rider, int32_t race, uint32_t role) { return m_oFormulas.m_fn_fGetRaceFit(m_poWorld.get(), rider, race, role); }

    std::map<uint32_t, std::unique_ptr<cCaracManager>> m_mapRiders;
    int32_t m_iCalls = 0;
    cRaceFitFormulas m_oFormulas{[this](uint32_t id) -> cCaracManager* {
        ++m_iCalls;
        const auto it = m_mapRiders.find(id);
        return it == m_mapRiders.end() ? nullptr : it->second.get();
    }};
    int32_t m_iNextRace = 100;
};

TEST_F(RaceFitTest, TableHas108Entries)
{
    EXPECT_EQ(108u, m_oFormulas.GetNumEntries());
    EXPECT_EQ(nullptr, m_oFormulas.GetDatabase());
    EXPECT_EQ(nullptr, m_oFormulas.GetFormula(0, 0));
    EXPECT_EQ(nullptr, m_oFormulas.GetFormula(19, 0));
    EXPECT_EQ(nullptr, m_oFormulas.GetFormula(1, 6));
    // Types of one group share the formula of a band.
    EXPECT_EQ(m_oFormulas.GetFormula(1, 3), m_oFormulas.GetFormula(18, 3));
    EXPECT_NE(m_oFormulas.GetFormula(1, 3), m_oFormulas.GetFormula(4, 3));
}

TEST_F(RaceFitTest, BandsRolesAndGroups)
{
    const struct
    {
        float value;
        int32_t band;
    } bands[] = {{100, 0}, {85, 0}, {84.99f, 1}, {60, 1}, {50, 2}, {35, 3}, {20, 4}, {19.99f, 5}, {0, 5}, {-3, 5}};
    for (const auto& b : bands)
        EXPECT_EQ(b.band, cRaceFitFormulas::GetRaceValueBand(b.value)) << b.value;
    EXPECT_EQ(0, cRaceFitFormulas::GetRoleColumn(3));
    EXPECT_EQ(1, cRaceFitFormulas::GetRoleColumn(2));
    EXPECT_EQ(3, cRaceFitFormulas::GetRoleColumn(4));
    EXPECT_EQ(2, cRaceFitFormulas::GetRoleColumn(1));
    EXPECT_EQ(2, cRaceFitFormulas::GetRoleColumn(0));
    const int32_t groups[19] = {-1, 0, 0, 0, 1, 1, 2, 1, 3, 4, 1, 5, 5, 3, 0, 6, 6, 6, 0};
    for (int32_t t = 0; t <= 18; ++t)
        EXPECT_EQ(groups[t], cRaceFitFormulas::GetTypeOfTourGroup(t)) << t;
}

TEST_F(RaceFitTest, WorkedExample)
{
    // Type of tour 9 (group E), value 55 (band 2, B = 72); main type 5, score 75, role 1: L3 row R2
    // gives 0.4; secondary type 1 (L1 row R2, 0.9) with strength 0.5 gives 0.45.
    Rider(7, 75, 5, 1, 0.5f);
    EXPECT_FLOAT_EQ(0.45f, Fit(7, Race(9, 55), 1));
    EXPECT_EQ(m_poWorld.get(), m_oFormulas.GetDatabase());
    // Strength 0 leaves g; a large product is capped at 1.
    Rider(8, 75, 5, 1, 0.0f);
    EXPECT_FLOAT_EQ(0.4f, Fit(8, Race(9, 55), 1));
    Rider(9, 75, 5, 1, 3.0f);
    EXPECT_FLOAT_EQ(1.0f, Fit(9, Race(9, 55), 1));
}

TEST_F(RaceFitTest, RowsByScoreAgainstBase)
{
    // Group D, band 1 (B = 73), main type 3 (L3), role 1: scores 72, 73, 75, 77, 79.
    const int32_t race = Race(8, 70);
    const struct
    {
        float score, weight;
    } cases[] = {{72, 1}, {73, 0.6f}, {74.9f, 0.6f}, {75, 0.4f}, {77, 0.2f}, {79, 0}, {120, 0}};
    for (const auto& c : cases)
    {
        Rider(1, c.score, 3);
        EXPECT_FLOAT_EQ(c.weight, Fit(1, race, 1)) << c.score;
    }
}

TEST_F(RaceFitTest, RoleColumns)
{
    // Role 3 is 1 for everyone but type 4 at high scores; in group F even type 4 gets 1.
    const int32_t groupA = Race(1, 90), groupF = Race(11, 90);
    for (int32_t type = 1; type <= 7; ++type)
    {
        Rider(1, 99, type);
        EXPECT_FLOAT_EQ(type == 4 ? 0.5f : 1.0f, Fit(1, groupA, 3)) << type;
        EXPECT_FLOAT_EQ(1.0f, Fit(1, groupF, 3)) << type;
    }
    // Role 4: 1 for main type 4 outside group F, whatever the score.
    for (float score : {10.0f, 74.0f, 99.0f})
    {
        Rider(2, score, 4);
        EXPECT_FLOAT_EQ(1.0f, Fit(2, groupA, 4)) << score;
        EXPECT_FLOAT_EQ(0.0f, Fit(2, groupF, 4)) << score;
    }
    // Another rider gets min(1, s) when his secondary type is 4, else 0.
    Rider(3, 80, 1, 4, 0.7f);
    EXPECT_FLOAT_EQ(0.7f, Fit(3, groupA, 4));
    EXPECT_FLOAT_EQ(0.0f, Fit(3, groupF, 4));
    Rider(4, 80, 1, 5, 0.7f);
    EXPECT_FLOAT_EQ(0.0f, Fit(4, groupA, 4));
}

TEST_F(RaceFitTest, MissingRaceFormulaOrRiderGiveZeroWithoutAFormula)
{
    Rider(1, 99, 1, 4, 1.0f);
    m_iCalls = 0;
    EXPECT_FLOAT_EQ(0.0f, Fit(1, 0, 4)); // race 0: nothing read
    EXPECT_EQ(0, m_iCalls);
    EXPECT_FLOAT_EQ(0.0f, Fit(1, Race(0, 90), 3));  // type of tour 0: no entry
    EXPECT_FLOAT_EQ(0.0f, Fit(1, Race(25, 90), 3)); // type of tour outside 1..18
    EXPECT_FLOAT_EQ(0.0f, Fit(1, 999, 3));          // missing race row reads type 0
    EXPECT_FLOAT_EQ(0.0f, Fit(55, Race(1, 90), 3)); // rider without characteristic manager
    cRaceFitFormulas noFitness{nullptr};
    EXPECT_FLOAT_EQ(0.0f, noFitness.m_fn_fGetRaceFit(m_poWorld.get(), 1, Race(1, 90), 3));
}
}
