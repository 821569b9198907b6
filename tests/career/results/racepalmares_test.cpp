// Race Palmares on the mini world: records from a stage race run through the classification and
// the palmares process, combinations from palmares entries written by hand, the winner queries
// and the list of record holders.
#include "career/results/gm2_cgameprocess_racepalmares.h"
#include "results_fixture.h"

#include "career/race/gm2_raceseams.h"
#include "career/results/results_tools.h"
#include "manager/gm2_cnews.h"
#include "support/test_support.h"

namespace
{
using resultstest::ResultsFixture;
using resultstest::SNews;

class CAchievementsRecorder final : public GM2_IAchievements
{
public:
    bool UnlockAchievement(const std::string& _sName) override
    {
        m_asUnlocked.push_back(_sName);
        return false;
    }
    std::vector<std::string> m_asUnlocked;
};

struct SRecord
{
    int32_t m_iKind;
    int32_t m_iHolder;
    int32_t m_iYear;
    int32_t m_iCount;
    int32_t m_iRace;
    bool operator==(const SRecord&) const = default;
};
std::ostream& operator<<(std::ostream& _oStream, const SRecord& _oRecord)
{
    return _oStream << "{kind " << _oRecord.m_iKind << " holder " << _oRecord.m_iHolder << " year " << _oRecord.m_iYear
                    << " count " << _oRecord.m_iCount << " race " << _oRecord.m_iRace << "}";
}

class RacePalmaresTest : public ResultsFixture
{
protected:
    void SetUp() override
    {
        ResultsFixture::SetUp();
        m_poPrevious = GM2_SetAchievements(&m_oAchievements);
        m_poRecords = std::make_unique<GM2_CGameProcess_RacePalmares>(m_poManager.get());
        m_oConn.Bind(this, &RacePalmaresTest::OnRecord);
        Connect(m_oConn, m_poRecords->m_oRecordSignal);
        // The world's static records: none on the mini world.
        DBS_CAccessor(&m_oDatabase, STA_records).DeleteAllRows();
    }
    // A palmares without the world's past winners.
    void ClearPalmares()
    {
        DBS_CAccessor(&m_oDatabase, DYN_palmares).DeleteAllRows();
    }
    void TearDown() override
    {
        m_poRecords.reset();
        GM2_SetAchievements(m_poPrevious);
        ResultsFixture::TearDown();
    }
    void OnRecord(int32_t _iCyclist, int32_t _iKind, int32_t _iRace) { m_aSignals.push_back({_iCyclist, _iKind, _iRace}); }

    void AddRecord(int32_t _iKind, int32_t _iHolder, int32_t _iCount, int32_t _iRace)
    {
        m_poRecords->m_fn_vAddRecord(_iKind, _iHolder, m_iYear - 5, _iCount, _iRace);
    }
    std::vector<SRecord> Records()
    {
        std::vector<SRecord> rows;
        DBS_CAccessor kinds(&m_oDatabase, STA_records_fkIDrecord_type);
        for (int32_t row = 0; row < kinds.GetNumRows(); ++row)
            rows.push_back({kinds.iGet(EROW_Index, row),
                            DBS_CAccessor(&m_oDatabase, STA_records_fkIDpalmares_cyclist).iGet(EROW_Index, row),
                            DBS_CAccessor(&m_oDatabase, STA_records_value_i_year).iGet(EROW_Index, row),
                            DBS_CAccessor(&m_oDatabase, STA_records_value_i_count).iGet(EROW_Index, row),
                            DBS_CAccessor(&m_oDatabase, STA_records_fkIDrace).iGet(EROW_Index, row)});
        return rows;
    }
    std::vector<int32_t> Bodies()
    {
        std::vector<int32_t> bodies;
        for (const SNews& news : News())
            bodies.push_back(news.m_iBody);
        return bodies;
    }
    int32_t Palmares(int32_t _iCyclist) { return results::PalmaresCyclistOf(&m_oDatabase, _iCyclist); }
    // A palmares entry (rider, race, year, place 1, type, detail) as the palmares process writes them.
    void Win(int32_t _iCyclist, int32_t _iRace, int32_t _iYear, int32_t _iType, int32_t _iDetail = 0)
    {
        const int32_t key = GM2_CGameProcess_ClassifPalmares::s_fn_vAddPalmares(&m_oDatabase, _iCyclist, 1, _iYear, 0, _iType);
        DBS_CAccessor(&m_oDatabase, DYN_palmares_fkIDrace).iSet(EROW_Key, key, _iRace);
        DBS_CAccessor(&m_oDatabase, DYN_palmares_value_i_detail).iSet(EROW_Key, key, _iDetail);
    }
    std::string Name(int32_t _iCyclist)
    {
        return DBS_CAccessor(&m_oDatabase, DYN_palmares_cyclist_gene_sz_name).szGet(EROW_Key, Palmares(_iCyclist));
    }

    CAchievementsRecorder m_oAchievements;
    GM2_IAchievements* m_poPrevious = nullptr;
    std::unique_ptr<GM2_CGameProcess_RacePalmares> m_poRecords;
    GM2_CGameProcess_RacePalmares::RecordSignal::Connection m_oConn;
    std::vector<std::array<int32_t, 3>> m_aSignals;
};

TEST_F(RacePalmaresTest, ARaceWithoutRecordsIsNotFollowed)
{
    const std::vector<int32_t> r = EnterRiders(18, 2, 3);
    RunRace(18, {r, r, r});
    EXPECT_TRUE(Records().empty());
    EXPECT_TRUE(News().empty());
    EXPECT_TRUE(m_aSignals.empty());
}

// A three-stage grand tour (race 18) whose only static record is an old race-win record of two
// wins: stage-win records at every stage, then at the end the race win (below the record), the
// grand tours, the stage wins of the edition and the points classification.
TEST_F(RacePalmaresTest, AGrandTourKeepsItsRecordsStageByStage)
{
    ClearPalmares();
    const std::vector<int32_t> r = EnterRiders(18, 2, 3);
    const int32_t oldHolder = 1; // a palmares rider of the world's past winners
    ASSERT_NE(DBS_CAccessor(&m_oDatabase, DYN_palmares_cyclist_fkIDcyclist).iGet(EROW_Key, oldHolder), 0);
    AddRecord(1, oldHolder, 2, 18);
    const std::vector<int32_t> stages = Stages(18);
    const int32_t a = r[0], b = r[1];
    std::vector<int32_t> second = r;
    std::swap(second[0], second[1]);
    twktest::CapturedLog log;

    // Stage 1: a wins (by minutes, he keeps the lead): the first stage-win record.
    RunStage(stages[0], true, r, {14400000, 14580000, 14581000, 14582000, 14583000, 14584000});
    EXPECT_EQ(Bodies(), (std::vector<int32_t>{9549}));
    // Stage 2: b wins: he equals a, who is named as the other holder.
    RunStage(stages[1], false, second);
    ASSERT_EQ(News().size(), 2u);
    EXPECT_EQ(News()[1].m_iBody, 9536);
    EXPECT_EQ(News()[1].m_mapTags.at("CYCLISTSLIST"), Name(a));
    EXPECT_EQ(News()[1].m_mapTags.at("RANK"), "1");
    // Stage 3: a wins again and holds the record alone; then the end of the race.
    RunStage(stages[2], false, r);
    const std::vector<int32_t> bodies = Bodies();
    ASSERT_EQ(bodies.size(), 7u);
    EXPECT_EQ(std::vector<int32_t>(bodies.begin() + 2, bodies.end()),
              (std::vector<int32_t>{9549, 9463, 9471, 9471, 9584}));
    EXPECT_EQ(News()[2].m_mapTags.at("RANK"), "2");
    EXPECT_EQ(News()[3].m_iObject, 9760);
    // No mountain sprint, no mountain winner.
    EXPECT_TRUE(log.Contains("Winner for Record and Perf process not found"));

    const int32_t y = m_iYear;
    const int32_t pa = Palmares(a), pb = Palmares(b);
    const int32_t points = GM2_CGameProcess_RacePalmares::s_fn_iGetRaceWinner(&m_oDatabase, 18, y, 2);
    EXPECT_EQ(Records(), (std::vector<SRecord>{{1, oldHolder, y - 5, 2, 18},
                                               {4, pa, y, 2, 18},
                                               {4, pb, y, 1, 18},
                                               {1, pa, y, 1, 18},
                                               {7, pa, y, 1, 0},
                                               {5, pa, y, 2, 18},
                                               {5, pb, y, 1, 18},
                                               {2, points, y, 1, 18}}));
    // One signal per news, with the rider, the kind and the race.
    ASSERT_EQ(m_aSignals.size(), 7u);
    EXPECT_EQ(m_aSignals[0], (std::array<int32_t, 3>{a, 4, 18}));
    EXPECT_EQ(m_aSignals[3], (std::array<int32_t, 3>{a, 7, 18}));
}

TEST_F(RacePalmaresTest, WinnerQueries)
{
    const std::vector<int32_t> r = EnterRiders(18, 1, 3);
    const int32_t y = m_iYear;
    Win(r[0], 18, y, 5, 2);
    Win(r[1], 18, y, 5, 3);
    Win(r[2], 18, y, 5, 0);
    Win(r[2], 18, y - 1, 5, 9);
    EXPECT_EQ(GM2_CGameProcess_RacePalmares::s_fn_iGetRaceWinner(&m_oDatabase, 18, y, 5), Palmares(r[1]));
    EXPECT_EQ(GM2_CGameProcess_RacePalmares::s_fn_iGetRaceWinner(&m_oDatabase, 18, y, 1), -1);
    EXPECT_EQ(GM2_CGameProcess_RacePalmares::s_fn_iGetRaceWinner(&m_oDatabase, 41, y, 5), -1);
    // Season entries: rider entries carry their team's owner, so they count with the team flag.
    Win(r[0], 0, y, 6, 300);
    const int32_t teamEntry = DBS_CAccessor(&m_oDatabase, DYN_palmares).AddRow(EROW_Key, 0);
    DBS_CAccessor(&m_oDatabase, DYN_palmares_fkIDpalmares_team).iSet(EROW_Key, teamEntry, 7);
    DBS_CAccessor(&m_oDatabase, DYN_palmares_value_i_year).iSet(EROW_Key, teamEntry, y);
    DBS_CAccessor(&m_oDatabase, DYN_palmares_value_i_rank).iSet(EROW_Key, teamEntry, 1);
    DBS_CAccessor(&m_oDatabase, DYN_palmares_fkIDpalmares_type).iSet(EROW_Key, teamEntry, 6);
    DBS_CAccessor(&m_oDatabase, DYN_palmares_value_i_detail).iSet(EROW_Key, teamEntry, 900);
    const int32_t riderEntry = DBS_CAccessor(&m_oDatabase, DYN_palmares).AddRow(EROW_Key, 0);
    DBS_CAccessor(&m_oDatabase, DYN_palmares_fkIDpalmares_cyclist).iSet(EROW_Key, riderEntry, Palmares(r[1]));
    DBS_CAccessor(&m_oDatabase, DYN_palmares_value_i_year).iSet(EROW_Key, riderEntry, y);
    DBS_CAccessor(&m_oDatabase, DYN_palmares_value_i_rank).iSet(EROW_Key, riderEntry, 1);
    DBS_CAccessor(&m_oDatabase, DYN_palmares_fkIDpalmares_type).iSet(EROW_Key, riderEntry, 6);
    DBS_CAccessor(&m_oDatabase, DYN_palmares_value_i_detail).iSet(EROW_Key, riderEntry, 100);
    EXPECT_EQ(GM2_CGameProcess_RacePalmares::s_fn_iGetYearWinner(&m_oDatabase, true, y), 7);
    EXPECT_EQ(GM2_CGameProcess_RacePalmares::s_fn_iGetYearWinner(&m_oDatabase, false, y), Palmares(r[1]));
    EXPECT_EQ(GM2_CGameProcess_RacePalmares::s_fn_iGetYearWinner(&m_oDatabase, false, y + 1), -1);
}

TEST_F(RacePalmaresTest, RecordHoldersAreListedWithTheWordAndBeforeTheLast)
{
    const std::vector<int32_t> r = EnterRiders(18, 1, 4);
    for (int32_t rider : r)
        Win(rider, 18, m_iYear, 1);
    struct SCase
    {
        size_t m_uOthers;
        std::string m_sList;
    } const cases[] = {{0, ""}, {1, Name(r[1])}, {2, Name(r[1]) + " and " + Name(r[2])},
                       {3, Name(r[1]) + ", " + Name(r[2]) + " and " + Name(r[3])}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.m_uOthers);
        DBS_CAccessor(&m_oDatabase, STA_records).DeleteAllRows();
        for (size_t i = 0; i <= c.m_uOthers; ++i)
            AddRecord(1, Palmares(r[i]), 3, 18);
        AddRecord(1, Palmares(r[3]), 2, 18); // another count: not listed
        GM2_CNews news(9725, 9619, 8);
        m_poRecords->m_fn_vSetRecordHoldersTag(news, 1, 18, 3, Palmares(r[0]));
        EXPECT_EQ(news.GetTags().at("CYCLISTSLIST").m_sValue, c.m_sList);
        news.m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
    }
}

// The three grand tours in one year: the two-race combination at the second, the grand slam at
// the third with the two-race row of the year removed and the achievement unlocked.
TEST_F(RacePalmaresTest, TheThreeGrandToursInOneYear)
{
    ClearPalmares();
    const std::vector<int32_t> r = EnterRiders(18, 1, 2);
    const int32_t w = r[0];
    const int32_t y = m_iYear;
    AddRecord(1, Palmares(r[1]) > 0 ? Palmares(r[1]) : 1, 0, 135); // the races are followed
    Win(w, 135, y, 1);
    m_poRecords->m_fn_vProcessCombinations(135, true, 1);
    EXPECT_TRUE(Bodies().empty());
    Win(w, 25, y, 1);
    m_poRecords->m_fn_vProcessCombinations(25, true, 1);
    EXPECT_EQ(Bodies(), (std::vector<int32_t>{10580}));
    EXPECT_NE(m_poRecords->m_fn_iFindRecord(13, Palmares(w), y), -1);
    Win(w, 18, y, 1);
    m_poRecords->m_fn_vProcessCombinations(18, true, 1);
    // The grand slam for the first time, then the three tours won (kind 11).
    EXPECT_EQ(Bodies(), (std::vector<int32_t>{10580, 10586, 10582}));
    EXPECT_EQ(News()[1].m_iObject, 10591);
    EXPECT_EQ(News()[1].m_mapTags.at("RACENAME3"), DBS_CAccessor(&m_oDatabase, STA_race_gene_sz_race_name).szGet(EROW_Key, 18));
    EXPECT_EQ(m_poRecords->m_fn_iFindRecord(13, Palmares(w), y), -1);
    EXPECT_NE(m_poRecords->m_fn_iFindRecord(12, Palmares(w), y), -1);
    EXPECT_EQ(m_oAchievements.m_asUnlocked, std::vector<std::string>{"CAR_GDCHELEM"});
    // Kind 11 only once per rider.
    m_poRecords->m_fn_vProcessCombinations(18, true, 1);
    EXPECT_EQ(Bodies().back(), 10585); // the grand slam again, no longer the first
}

// The five one-day races: the fourth gives kind 24 with the missing race last, the fifth
// replaces it by kind 23 and unlocks the achievement.
TEST_F(RacePalmaresTest, TheFiveClassics)
{
    ClearPalmares();
    const std::vector<int32_t> r = EnterRiders(18, 1, 1);
    const int32_t w = r[0];
    const int32_t y = m_iYear;
    const int32_t years[] = {y - 3, y - 2, y - 1, y};
    const int32_t races[] = {11, 77, 4, 87};
    for (size_t i = 0; i < 4; ++i)
        Win(w, races[i], years[i], 1);
    m_poRecords->m_fn_vProcessCombinations(87, true, 1);
    ASSERT_EQ(Bodies(), (std::vector<int32_t>{9468}));
    const SNews news = News()[0];
    const char* const names[] = {"RACE1", "RACE2", "RACE3", "RACE4", "RACE5"};
    const int32_t expected[] = {77, 11, 4, 87, 172};
    for (size_t i = 0; i < 5; ++i)
    {
        if (news.m_mapTags.count(names[i]))
        {
            EXPECT_EQ(news.m_mapTags.at(names[i]), std::to_string(expected[i]));
        }
    }
    EXPECT_EQ(news.m_mapTags.at("RACENAME5"), DBS_CAccessor(&m_oDatabase, STA_race_gene_sz_race_name).szGet(EROW_Key, 172));
    // Kind 24 only once.
    m_poRecords->m_fn_vProcessCombinations(87, true, 1);
    EXPECT_EQ(Bodies().size(), 1u);
    Win(w, 172, y, 1);
    m_poRecords->m_fn_vProcessCombinations(172, true, 1);
    EXPECT_EQ(Bodies(), (std::vector<int32_t>{9468, 9562}));
    EXPECT_EQ(m_poRecords->m_fn_iFindRecord(24, Palmares(w), 0), -1);
    EXPECT_NE(m_poRecords->m_fn_iFindRecord(23, Palmares(w), 0), -1);
    EXPECT_EQ(m_oAchievements.m_asUnlocked, std::vector<std::string>{"CAR_PANTHEON"});
}

TEST_F(RacePalmaresTest, AFinalOfAnotherTypeOnAGrandTourIsRefused)
{
    twktest::CapturedLog log;
    AddRecord(1, 1, 1, 18);
    m_poRecords->ProcessRecord(18, true, 4);
    EXPECT_TRUE(log.Contains("Combination not coded"));
    EXPECT_EQ(Records().size(), 1u);
}
}
