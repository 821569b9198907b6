// Leader types on the mini world with 120 riders added (so ranks beyond 100 exist): each case
// places one rider at chosen ranks of the five criteria and checks the type he is given.
#include "career/leaders/gm2_cgameprocess_findleadertypes.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_constants.h"
#include "database/dbs_textformat.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "manager/gm2_signals.h"
#include "support/test_support.h"
#include "world_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
class FindLeaderTypesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        Random_SeedSharedGenerator(3);
        std::string error;
        ASSERT_TRUE(DBS_BuildFromText(worldtest::Shared("mini").generator->WorldText(), m_oDatabase, error)) << error;
        DBS_CAccessor riders(&m_oDatabase, DYN_cyclist);
        for (int32_t extra = 0; extra < 120; ++extra)
            riders.AddRow(EROW_Key, 5000 + extra); // no team, no region
        for (int32_t row = 0; row < riders.GetNumRows(); ++row)
            m_vRiders.push_back(riders.GetRow(row, EROW_Index, EROW_Key));
        DBS_CAccessor(&m_oDatabase, DYN_cyclist_fkIDtype_leader).iSetAllRows(0);
        m_poManager = std::make_unique<GM2_CAbstractGameManager>(&m_oDatabase, GM2_CAbstractGameManager::GAMEMODE_CAREER, nullptr);
        m_poProcess = std::make_unique<GM2_CGameProcess_FindLeaderTypes>(m_poManager.get());
        m_poProcess->SetCriterionScore([this](int32_t _iRider, int32_t _iCriterion) { return Score(_iRider, _iCriterion); });
        // A team of each division and a region of each country the rules name.
        for (const int32_t division : {10, 11})
        {
            DBS_CAccessor teams(&m_oDatabase, DYN_team_fkIDdivision);
            for (int32_t row = 0; row < teams.GetNumRows(); ++row)
                if (teams.iGet(EROW_Index, row) == division)
                    m_mapTeamOfDivision[division] = teams.GetRow(row, EROW_Index, EROW_Key);
        }
        DBS_CAccessor regions(&m_oDatabase, STA_region);
        for (const int32_t country : {2, 3, 4, 5, 8, 29, 19})
        {
            const int32_t region = 900 + country;
            regions.AddRow(EROW_Key, region);
            Set(STA_region_fkIDcountry, region, country);
        }
    }
    void TearDown() override
    {
        m_poProcess.reset();
        m_poManager.reset();
        RegSignal_ResetAll();
        twktest::ResetFoundationState();
    }

    // Every other rider scores 1000 - his position in criterion c; the rider under test scores
    // just above the rider of his wanted rank, so exactly that many riders are ahead of him.
    float Score(int32_t _iRider, int32_t _iCriterion) const
    {
        if (_iRider == m_iTested)
            return 1000.0f - static_cast<float>(m_aiRanks[static_cast<size_t>(_iCriterion)]) + 0.5f;
        int32_t position = 0;
        for (const int32_t rider : m_vRiders)
        {
            if (rider == _iRider)
                break;
            if (rider != m_iTested)
                ++position;
        }
        return 1000.0f - static_cast<float>(position);
    }
    void Set(int32_t _iColumn, int32_t _iKey, int32_t _iValue) { DBS_CAccessor(&m_oDatabase, _iColumn).iSet(EROW_Key, _iKey, _iValue); }
    void SetRider(int32_t _iRider, int32_t _iTeam, float _fRating, int32_t _iCountry)
    {
        Set(DYN_cyclist_fkIDteam, _iRider, _iTeam);
        DBS_CAccessor(&m_oDatabase, DYN_cyclist_value_f_rating).fSet(EROW_Key, _iRider, _fRating);
        Set(DYN_cyclist_fkIDregion, _iRider, _iCountry == 0 ? 0 : 900 + _iCountry);
    }
    int32_t Type(int32_t _iRider) { return DBS_CAccessor(&m_oDatabase, DYN_cyclist_fkIDtype_leader).iGet(EROW_Key, _iRider); }

    DBS_CDatabaseData m_oDatabase;
    std::unique_ptr<GM2_CAbstractGameManager> m_poManager;
    std::unique_ptr<GM2_CGameProcess_FindLeaderTypes> m_poProcess;
    std::vector<int32_t> m_vRiders;
    std::map<int32_t, int32_t> m_mapTeamOfDivision;
    int32_t m_iTested = 0;
    std::array<int32_t, 5> m_aiRanks{};
};

TEST_F(FindLeaderTypesTest, TheRanksDivisionRatingAndCountryChooseTheType)
{
    struct SCase
    {
        const char* szWhat;
        int32_t iDivision; // 0: no team
        float fRating;
        std::array<int32_t, 5> aiRanks;
        int32_t iCountry;
        std::set<int32_t> setTypes;
    };
    const SCase cases[] = {
        {"best criterion qualifies: hill", 10, 70.0f, {50, 5, 60, 70, 80}, 0, {21}},
        {"rank 0..6 in mountain: 16", 10, 70.0f, {6, 50, 60, 70, 80}, 0, {16}},
        {"equal ranks: the lower criterion first", 10, 70.0f, {3, 3, 60, 70, 80}, 0, {16}},
        {"second criterion of the order qualifies", 10, 70.0f, {50, 45, 20, 70, 80}, 0, {14}},
        {"cobbles", 10, 70.0f, {50, 45, 60, 24, 80}, 0, {22}},
        {"sprint", 10, 70.0f, {50, 45, 60, 70, 29}, 0, {23}},
        {"exactly at every quota: nothing qualifies, best is cobbles", 10, 70.0f, {40, 30, 40, 25, 30}, 0, {26}},
        {"nothing qualifies, best is sprint", 10, 70.0f, {45, 50, 60, 70, 31}, 0, {25}},
        {"nothing qualifies, best is hill-and-time-trial: drawn", 10, 70.0f, {45, 50, 41, 70, 61}, 0, {25, 26}},
        {"rating 75 elsewhere qualifies like division 10", 11, 75.0f, {50, 45, 60, 70, 29}, 0, {23}},
        {"rating 75 elsewhere, nothing qualifies: sprint rank below 100", 11, 75.0f, {45, 50, 60, 70, 31}, 0, {28}},
        {"rating below 75 elsewhere: only the sprint rank", 11, 74.9f, {0, 50, 60, 70, 99}, 0, {28}},
        {"no team, rating below 75, sprint rank 100: country decides", 0, 60.0f, {0, 0, 0, 0, 100}, 19, {33}},
        {"country 2 national leader", 11, 69.0f, {0, 0, 0, 0, 120}, 2, {30}},
        {"country 3 national leader", 11, 67.5f, {0, 0, 0, 0, 120}, 3, {29}},
        {"country 8 national leader", 11, 69.0f, {0, 0, 0, 0, 120}, 8, {31}},
        {"country 29 national leader", 11, 69.0f, {0, 0, 0, 0, 120}, 29, {31}},
        {"country 4 national cobble leader", 11, 69.0f, {0, 0, 0, 0, 120}, 4, {32}},
        {"country 2, rating not above 68", 11, 68.0f, {0, 0, 0, 0, 120}, 2, {33}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        DBS_CAccessor(&m_oDatabase, DYN_cyclist_fkIDtype_leader).iSetAllRows(0);
        m_iTested = m_vRiders[3];
        m_aiRanks = c.aiRanks;
        SetRider(m_iTested, c.iDivision == 0 ? 0 : m_mapTeamOfDivision.at(c.iDivision), c.fRating, c.iCountry);
        Set(DYN_cyclist_charac_i_mountain, m_iTested, 69);
        Set(DYN_cyclist_charac_i_cobble, m_iTested, 69);
        m_poProcess->m_fn_vFindLeaderTypes(false);
        EXPECT_EQ(1u, c.setTypes.count(Type(m_iTested))) << Type(m_iTested);
    }
}

TEST_F(FindLeaderTypesTest, ARiderWithATypeKeepsItUnlessTheInterSeasonRetypesEveryone)
{
    m_iTested = m_vRiders[2];
    m_aiRanks = {50, 5, 60, 70, 80};
    SetRider(m_iTested, m_mapTeamOfDivision.at(10), 70.0f, 0);
    Set(DYN_cyclist_fkIDtype_leader, m_iTested, 22);
    m_poProcess->m_fn_vFindLeaderTypes(false);
    EXPECT_EQ(22, Type(m_iTested));
    for (const int32_t rider : m_vRiders)
        EXPECT_NE(0, Type(rider)) << rider;
    m_poProcess->m_fn_vFindLeaderTypes(true);
    EXPECT_EQ(21, Type(m_iTested));
}

TEST_F(FindLeaderTypesTest, ClimbersAreChosenByAgeRaceListAndCountry)
{
    struct SCase
    {
        int32_t iAge;
        std::vector<int32_t> vRaces;
        int32_t iCountry;
        std::set<int32_t> setTypes;
    };
    const SCase cases[] = {
        {30, {135}, 19, {15}},         {30, {18}, 19, {17}},       {30, {25}, 19, {16}},
        {30, {135, 25}, 19, {15, 16}}, {30, {135, 18}, 19, {15, 17}}, {30, {25, 18}, 19, {16, 17}},
        {30, {135, 25, 18}, 19, {15, 16, 17}}, {30, {}, 2, {15}}, {30, {}, 8, {17}}, {30, {}, 19, {15, 16, 17}},
        {25, {135}, 2, {15}},          {25, {18}, 8, {17}},        {25, {25}, 19, {15, 17}},
    };
    RegSignal_GetCurrentYear::Connection year;
    struct SYear
    {
        int32_t Get() { return 2027; }
    } clock;
    RegSignal_GetCurrentYear::Connect(year, &clock, &SYear::Get);
    const int32_t rider = m_vRiders[5];
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "age " << c.iAge << " country " << c.iCountry << " races " << c.vRaces.size());
        Set(DYN_cyclist_gene_i_birthdate, rider, (2027 - c.iAge) * 10000 + 101);
        Set(DYN_cyclist_fkIDregion, rider, 900 + c.iCountry);
        DBS_CAccessor list(&m_oDatabase, DYN_cyclist_gene_ilist_fkIDrace);
        list.SetListSize(EROW_Key, rider, static_cast<int32_t>(c.vRaces.size()));
        for (size_t i = 0; i < c.vRaces.size(); ++i)
            list.iListSet(EROW_Key, rider, static_cast<int32_t>(i), c.vRaces[i]);
        for (int32_t draw = 0; draw < 8; ++draw)
            EXPECT_EQ(1u, c.setTypes.count(m_poProcess->m_fn_iChooseClimberType(rider, 7 + draw)));
        EXPECT_EQ(16, m_poProcess->m_fn_iChooseClimberType(rider, 6));
    }
}
} // namespace
