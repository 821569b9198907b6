#include "career/results/gm2_cgameprocess_cyclistracestats.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/strings.h"
#include "manager/gm2_gamelinks.h"
#include "career/race/gm2_raceseams.h"
#include "race/irs2_cabstractrace.h"

#include <array>
#include <utility>

namespace
{
// The season counts a year turn sets back to 0, in the order they are cleared.
constexpr std::array<uint16_t, 6> SEASON_COLUMNS{
    DYN_cyclist_racestats_season_i_indispo,           DYN_cyclist_racestats_season_i_nbraces,
    DYN_cyclist_racestats_season_i_nbstages,          DYN_cyclist_racestats_season_i_nbraces_division10,
    DYN_cyclist_racestats_season_i_nbraces_division11, DYN_cyclist_racestats_season_i_nbraces_division20};

// Races counted by UCI division.
constexpr std::array<std::pair<int32_t, uint16_t>, 3> DIVISION_COLUMNS{{
    {10, DYN_cyclist_racestats_season_i_nbraces_division10},
    {11, DYN_cyclist_racestats_season_i_nbraces_division11},
    {20, DYN_cyclist_racestats_season_i_nbraces_division20},
}};

// Career starts of the named races.
constexpr std::array<std::pair<int32_t, uint16_t>, 8> NAMED_RACE_COLUMNS{{
    {25, DYN_cyclist_racestats_career_i_nb_gvx},
    {135, DYN_cyclist_racestats_career_i_nb_giro},
    {18, DYN_cyclist_racestats_career_i_nb_vuelta},
    {77, DYN_cyclist_racestats_career_i_nb_sanremo},
    {11, DYN_cyclist_racestats_career_i_nb_flandres},
    {4, DYN_cyclist_racestats_career_i_nb_roubaix},
    {87, DYN_cyclist_racestats_career_i_nb_liege},
    {172, DYN_cyclist_racestats_career_i_nb_lombardia},
}};

template <size_t N>
uint16_t ColumnOf(const std::array<std::pair<int32_t, uint16_t>, N>& _aTable, int32_t _iValue)
{
    for (const auto& [value, column] : _aTable)
        if (value == _iValue)
            return column;
    return 0;
}

void AddOne(DBS_CDatabase* _poDatabase, uint16_t _uColumn, int32_t _iCyclistID)
{
    DBS_CAccessor counts(_poDatabase, _uColumn);
    if (counts.IsKey(_iCyclistID))
        counts.iSet(EROW_Key, _iCyclistID, counts.iGet(EROW_Key, _iCyclistID) + 1);
}
}

GM2_CGameProcess_CyclistRaceStats::GM2_CGameProcess_CyclistRaceStats(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager), m_oOnNewSeasonDate(this, &GM2_CGameProcess_CyclistRaceStats::m_fn_vOnSeasonStart),
      m_oOnDayTurn(this, &GM2_CGameProcess_CyclistRaceStats::m_fn_vOnDayTurn),
      m_oOnStageEndRace(this, &GM2_CGameProcess_CyclistRaceStats::m_fn_vOnEndStage)
{
    m_oDebugGroup.AddAction("test", nullptr);
    m_oDebugRegistration.Register(GM2_GetDebugRoot(), "cyclistRaceStats", &m_oDebugGroup);
}

GM2_CGameProcess_CyclistRaceStats::~GM2_CGameProcess_CyclistRaceStats() = default;

void GM2_CGameProcess_CyclistRaceStats::m_fn_vOnSeasonStart(CDateYMD _oDate, int32_t _iYearTurn)
{
    GM2_RecordRun("CyclistRaceStats", "NewSeasonDate " + _oDate.ToString(false) + " " + std::to_string(_iYearTurn));
    DBS_CDatabase* db = m_poDatabase;
    DBS_CAccessor stats(db, DYN_cyclist_racestats);
    if (_iYearTurn == 0)
    {
        DBS_CAccessor riders(db, DYN_cyclist);
        for (int32_t row = 0; row < riders.GetNumRows(); ++row)
        {
            const int32_t key = riders.GetRow(row, EROW_Index, EROW_Key);
            if (!stats.IsKey(key))
                stats.AddRow(EROW_Key, key);
        }
        return;
    }
    for (int32_t row = 0; row < stats.GetNumRows(); ++row)
        for (uint16_t column : SEASON_COLUMNS)
            DBS_CAccessor(db, column).iSet(EROW_Index, row, 0);
}

void GM2_CGameProcess_CyclistRaceStats::m_fn_vOnDayTurn(Timer_CTime* _poDate)
{
    if (_poDate != nullptr)
        GM2_RecordRun("CyclistRaceStats", GM2_TurnText("DayTurn", _poDate));
    DBS_CDatabase* db = m_poDatabase;
    DBS_CAccessor injuries(db, DYN_cyclist_fkIDinjury);
    DBS_CAccessor recovery(db, DYN_injury_value_b_recovery);
    for (int32_t row = 0; row < injuries.GetNumRows(); ++row)
    {
        const int32_t injury = injuries.iGet(EROW_Index, row);
        if (injury == 0)
            continue;
        // A missing injury row reads 0: the day counts as unavailable.
        if (recovery.IsKey(injury) && recovery.iGet(EROW_Key, injury) != 0)
            continue;
        AddOne(db, DYN_cyclist_racestats_season_i_indispo, injuries.GetRow(row, EROW_Index, EROW_Key));
    }
}

void GM2_CGameProcess_CyclistRaceStats::m_fn_vOnEndStage(int32_t _iStageID, void* _poRace)
{
    GM2_RecordRun("CyclistRaceStats", "StageEndRace " + std::to_string(_iStageID));
    if (_poRace != nullptr)
        m_fn_vCountStage(_iStageID, *static_cast<const IRS2_CAbstractRace*>(_poRace));
}

void GM2_CGameProcess_CyclistRaceStats::m_fn_vCountStage(int32_t _iStageID, const IRS2_CAbstractRace& _oRace)
{
    DBS_CDatabase* db = m_poDatabase;
    const int32_t race = DBS_CAccessor(db, STA_stage_fkIDrace).iGet(EROW_Key, _iStageID);
    const int32_t uciClass = DBS_CAccessor(db, STA_race_fkIDUCI_class).iGet(EROW_Key, race);
    const uint16_t divisionColumn =
        ColumnOf(DIVISION_COLUMNS, DBS_CAccessor(db, STA_UCI_class_fkIDdivision).iGet(EROW_Key, uciClass));
    const uint16_t namedColumn = ColumnOf(NAMED_RACE_COLUMNS, _oRace.GetRaceId());
    const bool firstStage = DBS_CAccessor(db, STA_race_fkIDfirst_stage).iGet(EROW_Key, race) == _iStageID ||
                            DBS_CAccessor(db, STA_stage_gene_i_stage_number).iGet(EROW_Key, _iStageID) == 1;
    DBS_CAccessor lastStage(db, DYN_cyclist_racestats_fkIDlaststage);
    for (int32_t rider : _oRace.GetCyclistIds())
    {
        if (rider == 0 || !lastStage.IsKey(rider))
            continue;
        lastStage.iSet(EROW_Key, rider, _iStageID);
        AddOne(db, DYN_cyclist_racestats_season_i_nbstages, rider);
        if (!firstStage)
            continue;
        AddOne(db, DYN_cyclist_racestats_season_i_nbraces, rider);
        if (divisionColumn != 0)
            AddOne(db, divisionColumn, rider);
        if (namedColumn != 0)
            AddOne(db, namedColumn, rider);
    }
}

std::string GM2_CGameProcess_CyclistRaceStats::CyclistRaceStatsDebugGroup::Execute(const std::string& _sCommand)
{
    std::string word = _sCommand;
    std::string rest;
    SplitFirstWord(word, rest);
    return word == "test" ? "test" : "invalide commande";
}
