#include "career/results/gm2_cgameprocess_racepalmares.h"

#include "career/race/gm2_raceseams.h"
#include "career/results/results_tools.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "manager/gm2_cnews.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr int32_t NEWS_TYPE = 8;
constexpr int32_t OBJECT_RECORD = 9725;
constexpr int32_t OBJECT_GRAND_TOURS = 9760;
constexpr int32_t OBJECT_COMBINATION = 10590;
constexpr int32_t OBJECT_COMBINATION_FIRST = 10591;
constexpr int32_t TEXT_AND = 3111;

constexpr int32_t TYPE_FINAL_TIME = 1;
constexpr int32_t TYPE_FINAL_POINTS = 2;
constexpr int32_t TYPE_FINAL_MOUNTAIN = 3;
constexpr int32_t TYPE_STAGE = 5;
constexpr int32_t TYPE_SEASON = 6;

constexpr int32_t RACE_135 = 135, RACE_25 = 25, RACE_18 = 18;
constexpr std::array<int32_t, 3> GRAND_TOURS{RACE_135, RACE_25, RACE_18};
constexpr std::array<int32_t, 5> MONUMENTS{77, 11, 4, 87, 172};

bool IsGrandTour(int32_t _iRaceID)
{
    return std::find(GRAND_TOURS.begin(), GRAND_TOURS.end(), _iRaceID) != GRAND_TOURS.end();
}

// Bodies of the record news: new record, equalled record.
struct SRecordNews
{
    int32_t m_iKind;
    int32_t m_iNew;
    int32_t m_iEqualled;
};
constexpr std::array<SRecordNews, 6> RECORD_NEWS{{
    {2, 9584, 9565}, {3, 9547, 9548}, {4, 9549, 9536}, {5, 9471, 9466}, {7, 9463, 9456},
    {1, 9624, 9619}, // a race win on a race of several stages (the other race kinds below)
}};

// Combination news: body, first-time body and object (0: none), listed races.
struct SCombinationNews
{
    int32_t m_iKind;
    int32_t m_iBody;
    int32_t m_iFirstBody;
    std::vector<int32_t> m_aiRaces;
    std::vector<int32_t> m_aiFirstRaces;
};
const std::vector<SCombinationNews>& CombinationNews()
{
    static const std::vector<SCombinationNews> table{
        {8, 9458, 0, {173, 15, 87}, {}},
        {9, 10584, 0, {4, 13, 11}, {}},
        {10, 9570, 0, {135, 25, 18}, {}},
        {11, 10582, 0, {}, {}},
        {12, 10585, 10586, {135, 25, 18}, {135, 25, 18}},
        {13, 10580, 0, {135, 25}, {}},
        {14, 9622, 0, {135, 18}, {}},
        {15, 10580, 0, {25, 18}, {}},
        {16, 10583, 0, {135, 25}, {}},
        {17, 9568, 10587, {}, {}},
        {18, 10581, 0, {25}, {}},
        {19, 10581, 0, {135}, {}},
        {20, 10581, 0, {18}, {}},
        {21, 9462, 10588, {}, {18}},
        {22, 9470, 10589, {}, {}},
        {23, 9562, 0, {77, 11, 4, 87, 172}, {}},
        {24, 9468, 0, {}, {}},
    };
    return table;
}

struct SPalmaresEntry
{
    int32_t m_iCyclist;
    int32_t m_iTeam;
    int32_t m_iRace;
    int32_t m_iYear;
    int32_t m_iRank;
    int32_t m_iType;
    int32_t m_iDetail;
};

// Every DYN_palmares entry that passes the filter, in table order.
template <typename Filter>
std::vector<SPalmaresEntry> Entries(DBS_CDatabase* _poDatabase, Filter&& _fnFilter)
{
    DBS_CAccessor riders(_poDatabase, DYN_palmares_fkIDpalmares_cyclist);
    DBS_CAccessor teams(_poDatabase, DYN_palmares_fkIDpalmares_team);
    DBS_CAccessor races(_poDatabase, DYN_palmares_fkIDrace);
    DBS_CAccessor years(_poDatabase, DYN_palmares_value_i_year);
    DBS_CAccessor ranks(_poDatabase, DYN_palmares_value_i_rank);
    DBS_CAccessor types(_poDatabase, DYN_palmares_fkIDpalmares_type);
    DBS_CAccessor details(_poDatabase, DYN_palmares_value_i_detail);
    std::vector<SPalmaresEntry> entries;
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
    {
        const SPalmaresEntry entry{riders.iGet(EROW_Index, row), teams.iGet(EROW_Index, row), races.iGet(EROW_Index, row),
                                   years.iGet(EROW_Index, row),  ranks.iGet(EROW_Index, row), types.iGet(EROW_Index, row),
                                   details.iGet(EROW_Index, row)};
        if (_fnFilter(entry))
            entries.push_back(entry);
    }
    return entries;
}

// The first entry of the highest detail (a stable order among equal details).
const SPalmaresEntry* Best(const std::vector<SPalmaresEntry>& _aEntries)
{
    const SPalmaresEntry* best = nullptr;
    for (const SPalmaresEntry& entry : _aEntries)
        if (best == nullptr || entry.m_iDetail > best->m_iDetail)
            best = &entry;
    return best;
}

struct SRecordRow
{
    int32_t m_iKey;
    int32_t m_iKind;
    int32_t m_iHolder;
    int32_t m_iYear;
    int32_t m_iCount;
    int32_t m_iRace;
};

std::vector<SRecordRow> Records(DBS_CDatabase* _poDatabase)
{
    DBS_CAccessor kinds(_poDatabase, STA_records_fkIDrecord_type);
    std::vector<SRecordRow> rows;
    for (int32_t row = 0; row < kinds.GetNumRows(); ++row)
        rows.push_back({kinds.GetRow(row, EROW_Index, EROW_Key), kinds.iGet(EROW_Index, row),
                        DBS_CAccessor(_poDatabase, STA_records_fkIDpalmares_cyclist).iGet(EROW_Index, row),
                        DBS_CAccessor(_poDatabase, STA_records_value_i_year).iGet(EROW_Index, row),
                        DBS_CAccessor(_poDatabase, STA_records_value_i_count).iGet(EROW_Index, row),
                        DBS_CAccessor(_poDatabase, STA_records_fkIDrace).iGet(EROW_Index, row)});
    return rows;
}

std::string LocText(int32_t _iId)
{
    const char* text = RegSignal_GetLocText::Fire(_iId);
    return text != nullptr ? text : "";
}
}

GM2_CGameProcess_RacePalmares::GM2_CGameProcess_RacePalmares(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager), m_oConnRacePalmaresEndStage(this, &GM2_CGameProcess_RacePalmares::m_fn_vOnEndStage)
{
    m_sName = "Race Palmares";
    CriticalSectionGuard guard(RegSignal_RacePalmaresEndStage::GetLock());
    RegSignal_RacePalmaresEndStage::Connect(m_oConnRacePalmaresEndStage);
}

GM2_CGameProcess_RacePalmares::~GM2_CGameProcess_RacePalmares()
{
    CriticalSectionGuard guard(RegSignal_RacePalmaresEndStage::GetLock());
    RegSignal_RacePalmaresEndStage::Disconnect(m_oConnRacePalmaresEndStage);
}

// ---- Queries ------------------------------------------------------------------------------------

int32_t GM2_CGameProcess_RacePalmares::s_fn_iGetRaceWinner(int32_t _iRaceID, int32_t _iYear, int32_t _iPalmaresType)
{
    return s_fn_iGetRaceWinner(RegSignal_GetGameDatabase::Fire(), _iRaceID, _iYear, _iPalmaresType);
}

int32_t GM2_CGameProcess_RacePalmares::s_fn_iGetRaceWinner(DBS_CDatabase* _poDatabase, int32_t _iRaceID, int32_t _iYear,
                                                          int32_t _iPalmaresType)
{
    if (_poDatabase == nullptr)
        return -1;
    const std::vector<SPalmaresEntry> entries = Entries(_poDatabase, [&](const SPalmaresEntry& e) {
        return e.m_iRace == _iRaceID && e.m_iYear == _iYear && e.m_iType == _iPalmaresType && e.m_iRank == 1;
    });
    const SPalmaresEntry* best = Best(entries);
    return best != nullptr ? best->m_iCyclist : -1;
}

int32_t GM2_CGameProcess_RacePalmares::s_fn_iGetYearWinner(bool _bTeam, int32_t _iYear)
{
    return s_fn_iGetYearWinner(RegSignal_GetGameDatabase::Fire(), _bTeam, _iYear);
}

int32_t GM2_CGameProcess_RacePalmares::s_fn_iGetYearWinner(DBS_CDatabase* _poDatabase, bool _bTeam, int32_t _iYear)
{
    if (_poDatabase == nullptr)
        return -1;
    const std::vector<SPalmaresEntry> entries = Entries(_poDatabase, [&](const SPalmaresEntry& e) {
        return e.m_iType == TYPE_SEASON && e.m_iRank == 1 && e.m_iYear == _iYear && (_bTeam ? e.m_iTeam > 0 : e.m_iTeam == 0);
    });
    const SPalmaresEntry* best = Best(entries);
    if (best == nullptr)
        return -1;
    return _bTeam ? best->m_iTeam : best->m_iCyclist;
}

int32_t GM2_CGameProcess_RacePalmares::m_fn_iFindRecord(int32_t _iKind, int32_t _iPalmaresCyclist, int32_t _iYear)
{
    for (const SRecordRow& row : Records(m_poDatabase))
        if (row.m_iKind == _iKind && (_iPalmaresCyclist <= 0 || row.m_iHolder == _iPalmaresCyclist) &&
            (_iYear <= 0 || row.m_iYear == _iYear))
            return row.m_iKey;
    return -1;
}

void GM2_CGameProcess_RacePalmares::m_fn_vAddRecord(int32_t _iKind, int32_t _iPalmaresCyclist, int32_t _iYear,
                                                   int32_t _iCount, int32_t _iRaceID)
{
    DBS_CDatabase* db = m_poDatabase;
    const int32_t key = DBS_CAccessor(db, STA_records).AddRow(EROW_Key, 0);
    DBS_CAccessor(db, STA_records_fkIDrecord_type).iSet(EROW_Key, key, _iKind);
    DBS_CAccessor(db, STA_records_fkIDpalmares_cyclist).iSet(EROW_Key, key, _iPalmaresCyclist);
    DBS_CAccessor(db, STA_records_value_i_year).iSet(EROW_Key, key, _iYear);
    DBS_CAccessor(db, STA_records_value_i_count).iSet(EROW_Key, key, _iCount);
    DBS_CAccessor(db, STA_records_fkIDrace).iSet(EROW_Key, key, _iRaceID);
}

void GM2_CGameProcess_RacePalmares::m_fn_vRemoveRecord(int32_t _iKind, int32_t _iPalmaresCyclist, int32_t _iYear)
{
    const int32_t key = m_fn_iFindRecord(_iKind, _iPalmaresCyclist, _iYear);
    if (key != -1)
        DBS_CAccessor(m_poDatabase, STA_records).DeleteRow(key, EROW_Key);
}

bool GM2_CGameProcess_RacePalmares::m_fn_bHasWonRace(int32_t _iPalmaresCyclist, int32_t _iRaceID)
{
    return !Entries(m_poDatabase, [&](const SPalmaresEntry& e) {
                return e.m_iCyclist == _iPalmaresCyclist && e.m_iRace == _iRaceID && e.m_iType == TYPE_FINAL_TIME &&
                       e.m_iRank == 1;
            }).empty();
}

bool GM2_CGameProcess_RacePalmares::m_fn_bHasWonStage(int32_t _iPalmaresCyclist, int32_t _iRaceID, int32_t _iYear)
{
    return !Entries(m_poDatabase, [&](const SPalmaresEntry& e) {
                return e.m_iCyclist == _iPalmaresCyclist && e.m_iRace == _iRaceID && e.m_iType == TYPE_STAGE &&
                       e.m_iRank == 1 && e.m_iDetail != 0 && (_iYear <= 0 || e.m_iYear == _iYear);
            }).empty();
}

// ---- End of a stage -----------------------------------------------------------------------------

void GM2_CGameProcess_RacePalmares::m_fn_vOnEndStage(int32_t _iStageID, int32_t _iRaceID)
{
    DBS_CDatabase* db = m_poDatabase;
    const std::vector<SRecordRow> records = Records(db);
    if (std::none_of(records.begin(), records.end(), [&](const SRecordRow& row) { return row.m_iRace == _iRaceID; }))
        return;
    m_iRaceInProcess = _iRaceID;
    if (DBS_CAccessor(db, STA_race_gene_i_number_stages).iGet(EROW_Key, _iRaceID) < 2)
    {
        ProcessRecord(_iRaceID, true, TYPE_FINAL_TIME);
        m_fn_vProcessCombinations(_iRaceID, true, TYPE_FINAL_TIME);
        return;
    }
    ProcessRecord(_iRaceID, false, TYPE_STAGE);
    m_fn_vProcessCombinations(_iRaceID, false, TYPE_STAGE);
    if (DBS_CAccessor(db, STA_race_fkIDlast_stage).iGet(EROW_Key, _iRaceID) != _iStageID)
        return;
    for (int32_t type : {TYPE_FINAL_TIME, TYPE_FINAL_POINTS, TYPE_FINAL_MOUNTAIN})
        ProcessRecord(_iRaceID, true, type);
    for (int32_t type : {TYPE_FINAL_TIME, TYPE_FINAL_POINTS, TYPE_FINAL_MOUNTAIN})
        m_fn_vProcessCombinations(_iRaceID, true, type);
}

void GM2_CGameProcess_RacePalmares::FireRecord(int32_t _iPalmaresCyclist, int32_t _iKind)
{
    m_oRecordSignal.Emit(results::CyclistOfPalmares(m_poDatabase, _iPalmaresCyclist), _iKind, m_iRaceInProcess);
    m_oSignalPalmares.Emit();
}

void GM2_CGameProcess_RacePalmares::ProcessRecord(int32_t _iRaceID, bool _bFinal, int32_t _iPalmaresType)
{
    m_iRaceInProcess = _iRaceID;
    const bool grandTour = IsGrandTour(_iRaceID);
    int32_t kind = 0;
    if (grandTour)
    {
        if (!_bFinal)
            kind = 4;
        else if (_iPalmaresType >= TYPE_FINAL_TIME && _iPalmaresType <= TYPE_FINAL_MOUNTAIN)
            kind = _iPalmaresType;
        else
        {
            TWK_ASSERT(1, false, "Combination not coded");
            return;
        }
    }
    else if (_bFinal && _iPalmaresType == TYPE_FINAL_TIME)
        kind = 1;
    else
        return;

    const int32_t year = RegSignal_GetCurrentYear::Fire();
    const int32_t winner = s_fn_iGetRaceWinner(m_poDatabase, _iRaceID, year, _iPalmaresType);
    if (winner == -1)
    {
        TWK_ASSERT_AS(1, false, "iPalmaresCyclistId != -1", "Winner for Record and Perf process not found");
        return;
    }
    std::vector<SRecordRow> rows = Records(m_poDatabase);
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const SRecordRow& r) { return r.m_iRace != _iRaceID || r.m_iKind != kind || r.m_iCount == 0; }),
               rows.end());
    std::stable_sort(rows.begin(), rows.end(), [](const SRecordRow& a, const SRecordRow& b) { return a.m_iCount > b.m_iCount; });
    const int32_t best = rows.empty() ? 0 : rows.front().m_iCount;
    const auto own = std::find_if(rows.begin(), rows.end(), [&](const SRecordRow& r) { return r.m_iHolder == winner; });
    if (own == rows.end())
    {
        m_fn_vAddRecord(kind, winner, year, 1, _iRaceID);
        if (best <= 1)
        {
            m_fn_vSendRecordNews(best == 0, kind, _iRaceID, winner, 1);
            FireRecord(winner, kind);
        }
    }
    else
    {
        const int32_t count = own->m_iCount + 1;
        DBS_CAccessor(m_poDatabase, STA_records_value_i_count).iSet(EROW_Key, own->m_iKey, count);
        DBS_CAccessor(m_poDatabase, STA_records_value_i_year).iSet(EROW_Key, own->m_iKey, year);
        if (count >= best)
        {
            m_fn_vSendRecordNews(count > best, kind, _iRaceID, winner, count);
            FireRecord(winner, kind);
        }
    }
    if (kind == 1 && grandTour)
    {
        ProcessGrandTours(_iRaceID, winner, year);
        ProcessEditionStageWins(_iRaceID, year);
    }
}

// Kind 7: how many of the three stage races a rider has won; a first win of one of them raises it.
void GM2_CGameProcess_RacePalmares::ProcessGrandTours(int32_t _iRaceID, int32_t _iWinner, int32_t _iYear)
{
    const std::vector<SPalmaresEntry> wins = Entries(m_poDatabase, [&](const SPalmaresEntry& e) {
        return e.m_iCyclist == _iWinner && e.m_iRace == _iRaceID && e.m_iType == TYPE_FINAL_TIME && e.m_iRank == 1;
    });
    if (wins.size() != 1)
        return; // he had won this race before: nothing new across the three
    int32_t best = 0;
    int32_t ownKey = -1;
    int32_t ownCount = 0;
    for (const SRecordRow& row : Records(m_poDatabase))
        if (row.m_iKind == 7 && row.m_iCount != 0)
        {
            best = std::max(best, row.m_iCount);
            if (row.m_iHolder == _iWinner && ownKey == -1)
            {
                ownKey = row.m_iKey;
                ownCount = row.m_iCount;
            }
        }
    const int32_t count = ownCount + 1;
    if (ownKey == -1)
        m_fn_vAddRecord(7, _iWinner, _iYear, count, 0);
    else
    {
        DBS_CAccessor(m_poDatabase, STA_records_value_i_count).iSet(EROW_Key, ownKey, count);
        DBS_CAccessor(m_poDatabase, STA_records_value_i_year).iSet(EROW_Key, ownKey, _iYear);
    }
    if (count >= best)
    {
        m_fn_vSendRecordNews(count > best, 7, 0, _iWinner, count);
        FireRecord(_iWinner, 7);
    }
}

// Kind 5: the most stage wins in one edition.
void GM2_CGameProcess_RacePalmares::ProcessEditionStageWins(int32_t _iRaceID, int32_t _iYear)
{
    int32_t best = 0;
    for (const SRecordRow& row : Records(m_poDatabase))
        if (row.m_iRace == _iRaceID && row.m_iKind == 5 && row.m_iCount != 0)
            best = std::max(best, row.m_iCount);
    const std::vector<SPalmaresEntry> wins = Entries(m_poDatabase, [&](const SPalmaresEntry& e) {
        return e.m_iRace == _iRaceID && e.m_iType == TYPE_STAGE && e.m_iRank == 1 && e.m_iYear == _iYear;
    });
    if (wins.empty())
    {
        TWK_ASSERT(1, false, "Impossible to find the race winners, ProcessRecord aborted");
        return;
    }
    std::map<int32_t, int32_t> counts;
    for (const SPalmaresEntry& entry : wins)
        ++counts[entry.m_iCyclist];
    std::vector<std::pair<int32_t, int32_t>> riders(counts.begin(), counts.end());
    // Most wins first; equal counts by palmares rider, so a replay gives the same news.
    std::stable_sort(riders.begin(), riders.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [rider, count] : riders)
    {
        if (count < best)
            break;
        m_fn_vAddRecord(5, rider, _iYear, count, _iRaceID);
        m_fn_vSendRecordNews(count > best, 5, _iRaceID, rider, count);
        FireRecord(rider, 5);
    }
}

// ---- Combinations -------------------------------------------------------------------------------

void GM2_CGameProcess_RacePalmares::m_fn_vAwardCombination(int32_t _iKind, int32_t _iPalmaresCyclist, int32_t _iMissingRaceID)
{
    const bool first = m_fn_iFindRecord(_iKind, 0, 0) == -1;
    m_fn_vAddRecord(_iKind, _iPalmaresCyclist, RegSignal_GetCurrentYear::Fire(), 0, 0);
    m_fn_vSendCombinationNews(first, _iKind, _iPalmaresCyclist, _iMissingRaceID);
    FireRecord(_iPalmaresCyclist, _iKind);
}

void GM2_CGameProcess_RacePalmares::m_fn_vProcessCombinations(int32_t _iRaceID, bool _bFinal, int32_t _iPalmaresType)
{
    m_iRaceInProcess = _iRaceID;
    DBS_CDatabase* db = m_poDatabase;
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    const auto winner = [&](int32_t race, int32_t type) { return s_fn_iGetRaceWinner(db, race, year, type); };
    const auto same = [](std::initializer_list<int32_t> riders) {
        const int32_t first = *riders.begin();
        return first != -1 && std::all_of(riders.begin(), riders.end(), [&](int32_t r) { return r == first; });
    };
    const auto holds = [&](int32_t kind, int32_t rider) { return m_fn_iFindRecord(kind, rider, 0) != -1; };
    const int32_t T = _iPalmaresType;

    // Two trios of one-day races won in one year.
    if (_iRaceID == 173 || _iRaceID == 15 || _iRaceID == 87)
    {
        const int32_t w = winner(87, T);
        if (same({w, winner(15, T), winner(173, T)}))
            m_fn_vAwardCombination(8, w);
    }
    if (_iRaceID == 4 || _iRaceID == 11 || _iRaceID == 13)
    {
        const int32_t w = winner(11, T);
        if (same({w, winner(13, T), winner(4, T)}))
            m_fn_vAwardCombination(9, w);
    }
    // The three stage races.
    if (IsGrandTour(_iRaceID))
    {
        if (!_bFinal)
        {
            if (T == TYPE_STAGE)
            {
                const int32_t w = winner(_iRaceID, TYPE_STAGE);
                if (w != -1 && !holds(10, w) && m_fn_bHasWonStage(w, RACE_25, year) &&
                    m_fn_bHasWonStage(w, RACE_135, year) && m_fn_bHasWonStage(w, RACE_18, year))
                    m_fn_vAwardCombination(10, w);
            }
        }
        else if (T == TYPE_FINAL_TIME)
        {
            const int32_t g135 = winner(RACE_135, T), g25 = winner(RACE_25, T), g18 = winner(RACE_18, T);
            if (same({g135, g25}) && g25 != g18 && (_iRaceID == RACE_25 || _iRaceID == RACE_135))
                m_fn_vAwardCombination(13, g25);
            else if (same({g135, g25, g18}))
            {
                for (int32_t kind : {13, 15, 14})
                    m_fn_vRemoveRecord(kind, g25, year);
                DBS_CAccessor(db, STA_records).DeleteNow();
                if (GM2_IAchievements* achievements = GM2_GetAchievements())
                    achievements->UnlockAchievement("CAR_GDCHELEM");
                m_fn_vAwardCombination(12, g25);
            }
            else if (same({g25, g18}) && (_iRaceID == RACE_25 || _iRaceID == RACE_18))
                m_fn_vAwardCombination(15, g25);
            else if (same({g135, g18}) && (_iRaceID == RACE_135 || _iRaceID == RACE_18))
                m_fn_vAwardCombination(14, g135);

            const int32_t w = winner(_iRaceID, TYPE_FINAL_TIME);
            if (w != -1 && !holds(11, w) && m_fn_bHasWonRace(w, RACE_25) && m_fn_bHasWonRace(w, RACE_135) &&
                m_fn_bHasWonRace(w, RACE_18))
                m_fn_vAwardCombination(11, w);
            if (same({w, winner(_iRaceID, TYPE_FINAL_POINTS), winner(_iRaceID, TYPE_FINAL_MOUNTAIN)}))
                m_fn_vAwardCombination(_iRaceID == RACE_25 ? 18 : _iRaceID == RACE_18 ? 20 : 19, w);
        }
        else if (T == TYPE_FINAL_POINTS || T == TYPE_FINAL_MOUNTAIN)
        {
            const int32_t w = winner(RACE_135, T);
            if (same({w, winner(RACE_25, T), winner(RACE_18, T)}))
                m_fn_vAwardCombination(T == TYPE_FINAL_POINTS ? 21 : 22, w);
        }
    }
    // The world championship with two stage races, and with the other championship.
    if (_iRaceID == 175)
    {
        const int32_t w = winner(175, T);
        if (same({w, winner(RACE_25, T), winner(RACE_135, T)}))
            m_fn_vAwardCombination(16, w);
        if (same({w, winner(248, T)}))
            m_fn_vAwardCombination(17, w);
    }
    // The five one-day races.
    if (std::find(MONUMENTS.begin(), MONUMENTS.end(), _iRaceID) != MONUMENTS.end())
    {
        const int32_t w = winner(_iRaceID, T);
        if (w == -1)
            return;
        int32_t won = 0;
        int32_t missing = -1;
        for (int32_t race : MONUMENTS)
        {
            if (m_fn_bHasWonRace(w, race))
                ++won;
            else
                missing = race;
        }
        if (won == 4 && !holds(24, w))
            m_fn_vAwardCombination(24, w, missing);
        else if (won == 5)
        {
            const int32_t key = m_fn_iFindRecord(24, w, 0);
            if (key != -1)
            {
                DBS_CAccessor(db, STA_records).DeleteRow(key, EROW_Key);
                DBS_CAccessor(db, STA_records).DeleteNow();
            }
            if (GM2_IAchievements* achievements = GM2_GetAchievements())
                achievements->UnlockAchievement("CAR_PANTHEON");
            if (!holds(23, w))
                m_fn_vAwardCombination(23, w);
        }
    }
}

// ---- News ---------------------------------------------------------------------------------------

void GM2_CGameProcess_RacePalmares::m_fn_vSetRecordHoldersTag(GM2_CNews& _oNews, int32_t _iKind, int32_t _iRaceID,
                                                             int32_t _iCount, int32_t _iPalmaresCyclist)
{
    std::vector<std::string> names;
    for (const SRecordRow& row : Records(m_poDatabase))
        if (row.m_iKind == _iKind && (_iRaceID <= 0 || row.m_iRace == _iRaceID) && row.m_iCount == _iCount &&
            row.m_iHolder != _iPalmaresCyclist)
            names.push_back(DBS_CAccessor(m_poDatabase, DYN_palmares_cyclist_gene_sz_name).szGet(EROW_Key, row.m_iHolder));
    std::string list;
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (i > 0)
            list += i + 1 == names.size() ? String_Printf(" %s ", LocText(TEXT_AND).c_str()) : std::string(", ");
        list += names[i];
    }
    _oNews.m_fn_vSetTag("CYCLISTSLIST", list, false);
}

void GM2_CGameProcess_RacePalmares::m_fn_vSendRecordNews(bool _bNew, int32_t _iKind, int32_t _iRaceID,
                                                        int32_t _iPalmaresCyclist, int32_t _iCount)
{
    DBS_CDatabase* db = m_poDatabase;
    int32_t body = 0;
    if (_iKind == 1)
    {
        const int32_t uciClass = DBS_CAccessor(db, STA_race_fkIDUCI_class).iGet(EROW_Key, _iRaceID);
        if (uciClass == 20)
            body = _bNew ? 9773 : 9724;
        else if (uciClass == 21)
            body = _bNew ? 9718 : 9719;
        else if (DBS_CAccessor(db, STA_race_gene_i_number_stages).iGet(EROW_Key, _iRaceID) == 1)
            body = _bNew ? 9720 : 9623;
    }
    if (body == 0)
        for (const SRecordNews& row : RECORD_NEWS)
            if (row.m_iKind == _iKind)
                body = _bNew ? row.m_iNew : row.m_iEqualled;
    if (body == 0)
    {
        TWK_ASSERT(1, false, "wrong combo, there is no news for that record !");
        return;
    }
    const int32_t rider = results::CyclistOfPalmares(db, _iPalmaresCyclist);
    GM2_CNews news(_iKind == 7 ? OBJECT_GRAND_TOURS : OBJECT_RECORD, body, NEWS_TYPE);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
    results::CNewsTags(db, news).Rider(0, rider, false);
    news.m_fn_vSetTagInt("RACE", _iRaceID, false);
    news.m_fn_vSetTag("RACENAME", DBS_CAccessor(db, STA_race_gene_sz_race_name).szGet(EROW_Key, _iRaceID), false);
    news.m_fn_vSetTagInt("RANK", _iCount, false);
    if (!_bNew)
        m_fn_vSetRecordHoldersTag(news, _iKind, _iKind == 7 ? 0 : _iRaceID, _iCount, _iPalmaresCyclist);
    news.m_fn_bSend();
}

void GM2_CGameProcess_RacePalmares::m_fn_vSendCombinationNews(bool _bFirst, int32_t _iKind, int32_t _iPalmaresCyclist,
                                                             int32_t _iMissingRaceID)
{
    DBS_CDatabase* db = m_poDatabase;
    const auto& table = CombinationNews();
    const auto row = std::find_if(table.begin(), table.end(), [&](const SCombinationNews& r) { return r.m_iKind == _iKind; });
    if (row == table.end())
    {
        TWK_ASSERT(1, false, "wrong combo, there is no news for that record !");
        return;
    }
    const bool firstText = _bFirst && row->m_iFirstBody != 0;
    std::vector<int32_t> races = firstText ? row->m_aiFirstRaces : row->m_aiRaces;
    if (_iKind == 24)
    {
        for (int32_t race : MONUMENTS)
            if (race != _iMissingRaceID && m_fn_bHasWonRace(_iPalmaresCyclist, race))
                races.push_back(race);
        races.push_back(_iMissingRaceID);
    }
    GM2_CNews news(firstText ? OBJECT_COMBINATION_FIRST : OBJECT_COMBINATION, firstText ? row->m_iFirstBody : row->m_iBody,
                   NEWS_TYPE);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
    results::CNewsTags(db, news).Rider(0, results::CyclistOfPalmares(db, _iPalmaresCyclist), false);
    for (size_t i = 0; i < races.size(); ++i)
    {
        news.m_fn_vSetTagInt("RACE" + std::to_string(i + 1), races[i], false);
        news.m_fn_vSetTag("RACENAME" + std::to_string(i + 1),
                          DBS_CAccessor(db, STA_race_gene_sz_race_name).szGet(EROW_Key, races[i]), false);
    }
    if (!_bFirst)
        m_fn_vSetRecordHoldersTag(news, _iKind, 0, 0, _iPalmaresCyclist);
    news.m_fn_bSend();
}
