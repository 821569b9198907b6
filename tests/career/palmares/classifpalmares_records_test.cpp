// The user's records kept by the palmares process on the mini world: the pro cyclist's
// achievement flags and best level from his stage and race rows, his escape flags from the race's
// pro-cyclist record, and the career records of the user's wins; and the whole end of a stage
// race in a career raising the counters.
#include "career/palmares/gm2_cgameprocess_classifpalmares.h"

#include "classif_fixture.h"

#include "manager/gm2_tablerows.h"
#include "manager/procyclisttriggers.h"
#include "race/irs2_cabstractrace.h"

#include <map>
#include <vector>

using namespace classiftest;

namespace
{
// Triggers that keep the values and record the calls.
class CTriggers final : public ProCyclistTriggers
{
public:
    int32_t GetValue(int32_t _iTrigger) const override
    {
        const auto it = m_mapValues.find(_iTrigger);
        return it != m_mapValues.end() ? it->second : -1;
    }
    void SetRaceFlags(uint32_t _uAll, uint32_t _uNew, int32_t _iRace) override
    {
        m_mapValues[VALUE_FLAGS] = static_cast<int32_t>(_uAll);
        m_vCalls.push_back({_uAll, _uNew, _iRace});
    }
    void SetBestLevel(int32_t _iLevel) override
    {
        m_mapValues[VALUE_BEST_LEVEL] = _iLevel;
        m_vLevels.push_back(_iLevel);
    }
    struct SCall
    {
        uint32_t m_uAll, m_uNew;
        int32_t m_iRace;
    };
    std::map<int32_t, int32_t> m_mapValues;
    std::vector<SCall> m_vCalls;
    std::vector<int32_t> m_vLevels;
};

// A pro-cyclist manager holding the triggers.
class CProManager final : public GM2_CAbstractGameManager
{
public:
    explicit CProManager(DBS_CDatabase* _poDatabase)
        : GM2_CAbstractGameManager(_poDatabase, GAMEMODE_PROCYCLIST, nullptr)
    {
    }
    ProCyclistTriggers* m_fn_poGetProCyclistTriggers() override { return &m_oTriggers; }
    CTriggers m_oTriggers;
};

constexpr uint32_t Bits(std::initializer_list<int32_t> _aiBits)
{
    uint32_t value = 0;
    for (const int32_t bit : _aiBits)
        value |= 1u << bit;
    return value;
}

class ClassifPalmaresRecordsTest : public ClassifFixture
{
protected:
    void SetUp() override
    {
        ClassifFixture::SetUp();
        m_poPro = std::make_unique<CProManager>(&m_oDatabase);
        m_poPro->m_fn_vSelectStartDate(1, 1, m_iYear);
        m_iUser = DBS_CAccessor(&m_oDatabase, DYN_cyclist).GetRow(0, EROW_Index, EROW_Key);
        if (!DBS_CAccessor(&m_oDatabase, GAM_user_profile).IsKey(1))
            DBS_CAccessor(&m_oDatabase, GAM_user_profile).AddRow(EROW_Key, 1);
        DBS_CAccessor(&m_oDatabase, GAM_user_profile_fkIDcyclist).iSet(EROW_Key, 1, m_iUser);
        DBS_CAccessor(&m_oDatabase, GAM_user_profile_fkIDteam).iSet(EROW_Key, 1, Team(m_iUser));
    }
    void TearDown() override
    {
        m_poPro.reset();
        ClassifFixture::TearDown();
    }
    void ClearRows()
    {
        GM2_DeleteTableRowsWhere(&m_oDatabase, DYN_classification_stage, [](int32_t) { return true; });
        GM2_DeleteTableRowsWhere(&m_oDatabase, DYN_classification_race, [](int32_t) { return true; });
    }
    void AddRow(bool _bStage, int32_t _iOwner, int32_t _iRank, int32_t _iType, int32_t _iState = 1)
    {
        const uint16_t table = _bStage ? DYN_classification_stage : DYN_classification_race;
        const int32_t key = DBS_CAccessor(&m_oDatabase, table).AddRow(EROW_Key);
        const auto set = [&](uint16_t column, int32_t value) { DBS_CAccessor(&m_oDatabase, column).iSet(EROW_Key, key, value); };
        set(_bStage ? DYN_stage_classification_fkIDstage : DYN_race_classification_fkIDrace, _iOwner);
        set(_bStage ? DYN_stage_classification_fkIDcyclist : DYN_race_classification_fkIDcyclist, m_iUser);
        set(_bStage ? DYN_stage_classification_fkIDclassification_type : DYN_race_classification_fkIDclassification_type, _iType);
        set(_bStage ? DYN_stage_classification_gene_i_rank : DYN_race_classification_gene_i_rank, _iRank);
        set(_bStage ? DYN_classification_stage_fkIDclassification_state : DYN_race_classification_fkIDclassification_state,
            _iState);
    }
    void SetClass(int32_t _iRace, int32_t _iClass, int32_t _iLevel)
    {
        DBS_CAccessor(&m_oDatabase, STA_race_fkIDUCI_class).iSet(EROW_Key, _iRace, _iClass);
        DBS_CAccessor(&m_oDatabase, STA_UCI_class_value_i_procyclist_level).iSet(EROW_Key, _iClass, _iLevel);
    }
    // A race of the world that is none of the races with their own major-win bits.
    int32_t OtherRace()
    {
        DBS_CAccessor races(&m_oDatabase, STA_race);
        for (int32_t row = 0; row < races.GetNumRows(); ++row)
        {
            const int32_t race = races.GetRow(row, EROW_Index, EROW_Key);
            if (race != 18 && race != 25 && race != 135 && race != 175 && race != 248)
                return race;
        }
        return 0;
    }
    float Record(int32_t _iRow) { return DBS_CAccessor(&m_oDatabase, GAM_career_data_value_f_value).fGet(EROW_Key, _iRow); }

    std::unique_ptr<CProManager> m_poPro;
    int32_t m_iUser = 0;
};

// The flags and the level from the user's stage place and race places, by race class (category
// 0 for classes 1 to 8, the "+g" bits one higher otherwise) and the class's level d.
TEST_F(ClassifPalmaresRecordsTest, FlagsAndLevelFromTheStageAndRacePlaces)
{
    struct SPlace
    {
        int32_t m_iRank, m_iType;
    };
    struct SCase
    {
        const char* m_szName;
        int32_t m_iClass, m_iLevel;
        bool m_bStageRace, m_bLast;
        int32_t m_iStageRank;          // 0: no stage row
        std::vector<SPlace> m_vRace;   // the race rows
        uint32_t m_uFlags;
        int32_t m_iBestLevel;          // -1: not set
    };
    const SCase cases[] = {
        {"stage win, category 0", 1, 0, true, false, 1, {{2, 1}}, Bits({8, 14, 16, 18}), -1},
        {"stage win, other category", 10, 0, true, false, 1, {{2, 1}}, Bits({9, 15, 17, 19}), -1},
        {"stage win in class 3 sets level d + 1", 3, 4, true, false, 1, {{3, 1}}, Bits({8, 14, 16, 18}), 5},
        {"final win of a top-class stage race", 1, 1, true, true, 11, {{1, 1}}, Bits({0, 2, 8, 14, 16, 18, 20, 26, 28}), 2},
        {"final win of a top-class one-stage race", 6, 0, false, true, 0, {{1, 1}}, Bits({1, 8, 14, 16, 18, 28}), 1},
        {"ranked only, stage race", 3, 0, true, true, 11, {{12, 1}}, Bits({26, 28}), -1},
        {"ranked only, one-stage race", 3, 0, false, true, 11, {{12, 1}}, Bits({28}), -1},
        {"leader of a classification after a stage", 1, 0, true, false, 4, {{1, 3}, {2, 1}}, Bits({6, 16, 18}), -1},
        {"points win and fifth overall in class 2", 2, 2, true, true, 0, {{5, 1}, {1, 3}},
         Bits({4, 16, 18, 20, 26, 28}), 3},
        {"a rank code counts as ranked only", 3, 0, true, true, 250, {{250, 1}}, Bits({26, 28}), -1},
    };
    GM2_CGameProcess_ClassifPalmares palmares(m_poPro.get());
    const std::vector<int32_t> stages = Stages(18);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.m_szName);
        ClearRows();
        m_poPro->m_oTriggers = CTriggers();
        SetClass(18, c.m_iClass, c.m_iLevel);
        if (c.m_iStageRank > 0)
            AddRow(true, stages[0], c.m_iStageRank, classif::TYPE_TIME);
        for (const SPlace& place : c.m_vRace)
            AddRow(false, 18, place.m_iRank, place.m_iType);
        palmares.m_fn_vUpdateProCyclistFlags(stages[0], c.m_bStageRace, c.m_bLast);
        EXPECT_EQ(static_cast<uint32_t>(palmares.m_fn_iGetProCyclistFlags()), c.m_uFlags);
        ASSERT_EQ(m_poPro->m_oTriggers.m_vCalls.size(), 1u);
        EXPECT_EQ(m_poPro->m_oTriggers.m_vCalls[0].m_iRace, 18);
        EXPECT_EQ(m_poPro->m_oTriggers.m_vLevels, c.m_iBestLevel < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.m_iBestLevel});
    }
}

// Flags only accumulate: raised flags are not new again, nothing new makes no call; rows of
// another state or rider count for nothing; the level never goes down.
TEST_F(ClassifPalmaresRecordsTest, FlagsAccumulateAndTheLevelOnlyGrows)
{
    GM2_CGameProcess_ClassifPalmares palmares(m_poPro.get());
    const int32_t stage = Stages(18)[0];
    SetClass(18, 1, 1);
    CTriggers& triggers = m_poPro->m_oTriggers;
    triggers.m_mapValues[ProCyclistTriggers::VALUE_FLAGS] = static_cast<int32_t>(Bits({14, 3}));
    triggers.m_mapValues[ProCyclistTriggers::VALUE_BEST_LEVEL] = 5;
    ClearRows();
    AddRow(true, stage, 2, classif::TYPE_TIME);
    AddRow(false, 18, 1, classif::TYPE_TIME);
    AddRow(false, 18, 1, classif::TYPE_POINTS, 2); // another state: not read
    palmares.m_fn_vUpdateProCyclistFlags(stage, true, true);
    ASSERT_EQ(triggers.m_vCalls.size(), 1u);
    const uint32_t raised = Bits({0, 2, 8, 14, 16, 18, 20, 26, 28});
    EXPECT_EQ(triggers.m_vCalls[0].m_uAll, raised | Bits({3}));
    EXPECT_EQ(triggers.m_vCalls[0].m_uNew, raised & ~Bits({14}));
    EXPECT_TRUE(triggers.m_vLevels.empty()); // level 2 is below 5
    palmares.m_fn_vUpdateProCyclistFlags(stage, true, true);
    EXPECT_EQ(triggers.m_vCalls.size(), 1u);
}

TEST_F(ClassifPalmaresRecordsTest, EscapeFlagsFromTheRacesProCyclistRecord)
{
    GM2_CGameProcess_ClassifPalmares palmares(m_poPro.get());
    const int32_t stage = Stages(18)[0];
    const struct
    {
        int32_t m_iClass;
        float m_fMetres;
        uint32_t m_uFlags;
    } cases[] = {
        {1, 14990.0f, Bits({12, 22, 24})}, // 149.9 counts as 149
        {1, 15000.0f, Bits({10, 12, 22, 24})},
        {10, 15000.0f, Bits({11, 13, 23, 25})},
        {1, 2500.0f, Bits({24})},
        {1, 2499.0f, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_fMetres);
        m_poPro->m_oTriggers = CTriggers();
        SetClass(18, c.m_iClass, 0);
        IRS2_CTestRace race;
        race.m_bHasProCyclistRecord = true;
        race.m_oProCyclistRecord.m_fEscapeDistance = c.m_fMetres;
        palmares.m_fn_vOnProCyclistEndStage(stage, &race);
        EXPECT_EQ(static_cast<uint32_t>(palmares.m_fn_iGetProCyclistFlags()), c.m_uFlags);
        EXPECT_EQ(m_poPro->m_oTriggers.m_vCalls.size(), c.m_uFlags != 0 ? 1u : 0u);
    }
    // Without a record, or without a race, nothing happens.
    m_poPro->m_oTriggers = CTriggers();
    IRS2_CTestRace none;
    palmares.m_fn_vOnProCyclistEndStage(stage, &none);
    palmares.m_fn_vOnProCyclistEndStage(stage, nullptr);
    EXPECT_TRUE(m_poPro->m_oTriggers.m_vCalls.empty());
}

TEST_F(ClassifPalmaresRecordsTest, MajorWinBits)
{
    const struct
    {
        int32_t m_iRace, m_iType, m_iBit;
    } cases[] = {
        {25, 1, 0}, {25, 3, 1}, {25, 2, 2}, {25, 4, 3}, {135, 1, 4}, {135, 3, 5}, {135, 2, 6}, {135, 4, 7},
        {18, 1, 8}, {18, 3, 9},  {18, 2, 10}, {18, 4, 11}, {175, 1, 12}, {248, 1, 13}, {175, 2, -1}, {18, 5, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GM2_CGameProcess_ClassifPalmares::m_fn_iGetCareerRecordBit(&m_oDatabase, c.m_iRace, c.m_iType), c.m_iBit)
            << c.m_iRace << " " << c.m_iType;
    const int32_t other = OtherRace();
    ASSERT_NE(other, 0);
    const std::pair<int32_t, int32_t> classes[] = {{22, 14}, {23, 15}, {6, -1}};
    for (const auto& [uciClass, bit] : classes)
    {
        SetClass(other, uciClass, 0);
        EXPECT_EQ(GM2_CGameProcess_ClassifPalmares::m_fn_iGetCareerRecordBit(&m_oDatabase, other, 1), bit) << uciClass;
        EXPECT_EQ(GM2_CGameProcess_ClassifPalmares::m_fn_iGetCareerRecordBit(&m_oDatabase, other, 2), -1) << uciClass;
    }
}

// The career records count the wins of the user's riders only (his own rider in a pro-cyclist
// game, his team's riders in a career).
TEST_F(ClassifPalmaresRecordsTest, CareerRecordsCountTheUsersWins)
{
    const int32_t other = OtherRace();
    ASSERT_NE(other, 0);
    SetClass(other, 6, 0);
    SetClass(18, 1, 0);
    int32_t teammate = 0, stranger = 0;
    DBS_CAccessor teams(&m_oDatabase, DYN_cyclist_fkIDteam);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        const int32_t rider = teams.GetRow(row, EROW_Index, EROW_Key);
        if (rider == m_iUser)
            continue;
        if (teammate == 0 && teams.iGet(EROW_Index, row) == Team(m_iUser))
            teammate = rider;
        if (stranger == 0 && teams.iGet(EROW_Index, row) != Team(m_iUser))
            stranger = rider;
    }
    ASSERT_NE(teammate, 0);
    struct SCase
    {
        bool m_bPro;
        int32_t m_iRider, m_iRace, m_iType;
        float m_afDelta[4]; // rows 10, 11, 12 added; row 9 after
    };
    const SCase cases[] = {
        {true, m_iUser, 18, 5, {1, 0, 0, 0}},
        {true, m_iUser, 18, 1, {1, 0, 0, 256}},
        {true, m_iUser, 18, 2, {0, 0, 0, 256 + 1024}},
        {true, m_iUser, other, 1, {1, 1, 1, 256 + 1024}},
        {true, teammate, 18, 1, {0, 0, 0, 256 + 1024}},     // not the pro cyclist himself
        {false, teammate, other, 1, {1, 1, 1, 256 + 1024}}, // a career: the user's team
        {false, stranger, 18, 4, {0, 0, 0, 256 + 1024}},
    };
    GM2_CGameProcess_ClassifPalmares pro(m_poPro.get());
    GM2_CGameProcess_ClassifPalmares career(m_poManager.get());
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.m_bPro << " " << c.m_iRider << " " << c.m_iRace << " " << c.m_iType);
        const float before[] = {Record(10), Record(11), Record(12)};
        (c.m_bPro ? pro : career).m_fn_vUpdateCareerRecords(c.m_iRider, c.m_iRace, c.m_iType);
        EXPECT_EQ(Record(10) - before[0], c.m_afDelta[0]);
        EXPECT_EQ(Record(11) - before[1], c.m_afDelta[1]);
        EXPECT_EQ(Record(12) - before[2], c.m_afDelta[2]);
        EXPECT_EQ(Record(9), c.m_afDelta[3]);
    }
}

// A stage race of the career with the user's team winning every stage and the race: the
// palmares process counts four wins and the major-win bit of race 18.
TEST_F(ClassifPalmaresRecordsTest, ACareerStageRaceCountsTheUsersWins)
{
    m_poPro.reset();
    GM2_CGameProcess_ClassifPalmares palmares(m_poManager.get());
    const std::vector<int32_t> r = EnterRiders(18, 2, 4);
    DBS_CAccessor(&m_oDatabase, GAM_user_profile_fkIDteam).iSet(EROW_Key, 1, Team(r[0]));
    const std::vector<int32_t> stages = Stages(18);
    ASSERT_EQ(stages.size(), 3u);
    for (size_t s = 0; s < stages.size(); ++s)
    {
        PreStage(stages[s], s == 0);
        IRS2_CTestRace race;
        std::vector<int32_t> ids;
        std::vector<int32_t> times;
        for (size_t i = 0; i < r.size(); ++i)
        {
            ids.push_back(r[(i + s) % r.size()]);
            times.push_back(3600000 + static_cast<int32_t>(i) * 60000);
        }
        race.AddSprint(8, ids, times);
        EndStage(race);
    }
    // Stage winners r0, r1, r2 and the general winner r2, all of the user's team.
    EXPECT_EQ(Record(10), 4.0f);
    EXPECT_EQ(Record(11), 0.0f);
    EXPECT_EQ(static_cast<uint32_t>(Record(9)) & (1u << 8), 1u << 8);
}
} // namespace
