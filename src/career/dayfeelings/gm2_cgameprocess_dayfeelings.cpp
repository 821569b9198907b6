#include "career/dayfeelings/gm2_cgameprocess_dayfeelings.h"

#include "career/fitness/cfitnessprofile.h"
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/moral/gm2_cgameprocess_moral.h"
#include "career/race/gm2_raceseams.h"
#include "database/databaseutility.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/cdateymd.h"
#include "foundation/regsignal.h"
#include "manager/gm2_signals.h"


namespace
{
constexpr int32_t CARAC_RECOVERY = 12;
}

GM2_CGameProcess_DayFeelings::GM2_CGameProcess_DayFeelings(GM2_CAbstractGameManager* _poManager,
                                                           GM2_CGameProcess_Fitness* _poFitness,
                                                           GM2_CGameProcess_Moral* _poMoral)
    : GM2_CGameProcess(_poManager), m_oOnPrepareStage(this, &GM2_CGameProcess_DayFeelings::OnPrepareStage),
      m_poFitness(_poFitness), m_poMoral(_poMoral), m_oGenerator(s_fn_poGetRandomGenerator()->iGetSeed())
{
}

void GM2_CGameProcess_DayFeelings::m_fn_vSeed(int32_t _iSeed)
{
    m_iSeed = _iSeed;
    m_bFixedSeed = true;
    m_oGenerator.vSeed(_iSeed);
    m_oNormal.Reset();
}

int32_t GM2_CGameProcess_DayFeelings::s_fn_iStageSeed(int32_t _iBaseSeed, int32_t _iStage, int32_t _iDate)
{
    // A plain integer mix: stages and dates near each other give unrelated seeds.
    uint32_t h = static_cast<uint32_t>(_iBaseSeed);
    for (uint32_t part : {static_cast<uint32_t>(_iStage), static_cast<uint32_t>(_iDate)})
    {
        h ^= part + 0x9E3779B9u + (h << 6) + (h >> 2);
        h *= 0x85EBCA6Bu;
        h ^= h >> 13;
    }
    return static_cast<int32_t>(h);
}

void GM2_CGameProcess_DayFeelings::m_fn_vSetWeather(int32_t _iTemperature, int32_t _iWeatherKind)
{
    m_iTemperature = _iTemperature;
    m_iWeatherKind = _iWeatherKind;
}

void GM2_CGameProcess_DayFeelings::OnPrepareStage(int32_t _iStage)
{
    GM2_RecordRun("DayFeelings", "PrepareStage " + std::to_string(_iStage));
    m_fn_vPrepareStage(_iStage);
}

void GM2_CGameProcess_DayFeelings::m_fn_vPrepareStage(int32_t _iStage)
{
    if (!m_bEnabled)
        return;
    const int32_t race = DBS_CAccessor(GetDatabase(), STA_stage_fkIDrace).iGet(EROW_Key, _iStage);
    m_mapRecords.clear();
    // The private draws of a stage follow from the game's seed (or the tests' fixed one), the
    // stage and the day: one seed replays a career's day feelings, whatever ran before.
    const int32_t base = m_bFixedSeed ? m_iSeed : s_fn_poGetRandomGenerator()->iGetSeed();
    m_oGenerator.vSeed(s_fn_iStageSeed(base, _iStage, RegSignal_GetCurrentDateYMD::Fire().ToInt()));
    m_oNormal.Reset();
    DBS_CAccessor riders(GetDatabase(), DYN_cyclist_IDcyclist);
    DBS_CAccessor races(GetDatabase(), DYN_cyclist_fkIDrace);
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
        if (race != 0 && races.iGet(EROW_Index, row) == race)
            m_fn_vComputeDayFeeling(riders.iGet(EROW_Index, row), race, _iStage, m_iTemperature, m_iWeatherKind);
}

bool GM2_CGameProcess_DayFeelings::ListHolds(uint16_t _uiColumn, int32_t _iCyclist, int32_t _iValue, bool _bRanges)
{
    DBS_CAccessor list(GetDatabase(), _uiColumn);
    const int32_t size = list.GetListSize(EROW_Key, _iCyclist);
    for (int32_t i = 0; i < size; ++i)
    {
        const int32_t item = list.iListGet(EROW_Key, _iCyclist, i);
        if (!_bRanges && item == _iValue)
            return true;
        if (_bRanges && DBS_CAccessor(GetDatabase(), STA_temperature_range_value_i_min).iGet(EROW_Key, item) <= _iValue &&
            _iValue < DBS_CAccessor(GetDatabase(), STA_temperature_range_value_i_max).iGet(EROW_Key, item))
            return true;
    }
    return false;
}

float GM2_CGameProcess_DayFeelings::m_fn_fGetTemperatureFeeling(int32_t _iCyclist, int32_t _iTemperature)
{
    return DayFeeling::TemperatureFeeling(_iTemperature, ListHolds(DYN_cyclist_gene_ilist_liked_temperatures, _iCyclist, _iTemperature, true),
                                          ListHolds(DYN_cyclist_gene_ilist_disliked_temperatures, _iCyclist, _iTemperature, true));
}

float GM2_CGameProcess_DayFeelings::m_fn_fGetWeatherFeeling(int32_t _iCyclist, int32_t _iWeatherKind)
{
    return DayFeeling::WeatherFeeling(_iWeatherKind, ListHolds(DYN_cyclist_gene_ilist_liked_weathers, _iCyclist, _iWeatherKind, false),
                                      ListHolds(DYN_cyclist_gene_ilist_disliked_weathers, _iCyclist, _iWeatherKind, false));
}

float GM2_CGameProcess_DayFeelings::m_fn_fGetReconnaissanceFeeling(int32_t _iCyclist, int32_t _iStage)
{
    DBS_CAccessor riders(GetDatabase(), DYN_training_stage_reconnaissance_fkIDcyclist);
    DBS_CAccessor stages(GetDatabase(), DYN_training_stage_reconnaissance_fkIDstage);
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
        if (riders.iGet(EROW_Index, row) == _iCyclist && stages.iGet(EROW_Index, row) == _iStage)
            return 1.0f;
    return 0.0f;
}

void GM2_CGameProcess_DayFeelings::m_fn_vComputeDayFeeling(int32_t _iCyclist, int32_t _iRace, int32_t _iStage,
                                                          int32_t _iTemperature, int32_t _iWeatherKind)
{
    DayFeelingRecord& record = m_mapRecords[_iCyclist];
    record = DayFeelingRecord();
    auto& f = record.m_afFactor;
    if (m_poMoral && GetManager()->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_CAREER &&
        DBS_CAccessor(GetDatabase(), DYN_cyclist_fkIDrace).iGet(EROW_Key, _iCyclist) == _iRace && _iRace != 0)
    {
        const int32_t team = DBS_CAccessor(GetDatabase(), DYN_cyclist_fkIDteam).iGet(EROW_Key, _iCyclist);
        f[0] = DayFeeling::GetMoralClass(
            DayFeeling::TeamMoralFeeling(m_poMoral->fGetTeamMotivationValue(team, _iRace), m_poMoral->iGetCyclistMoral(_iCyclist)));
    }
    f[1] = m_fn_fGetTemperatureFeeling(_iCyclist, _iTemperature);
    f[2] = m_fn_fGetWeatherFeeling(_iCyclist, _iWeatherKind);
    cFitnessProfile* profile = m_poFitness ? m_poFitness->m_fn_poGetFitnessProfile(_iCyclist) : nullptr;
    if (m_poFitness)
        f[3] = DayFeeling::GetRecoveryFeeling(m_poFitness->m_fn_iGetCyclistCarac(_iCyclist, CARAC_RECOVERY),
                                              DBS_CAccessor(GetDatabase(), STA_stage_gene_i_stage_number).iGet(EROW_Key, _iStage));
    if (profile)
        f[4] = DayFeeling::GetFatigueFeeling(profile->m_fn_fGetFatigue());
    f[5] = m_fn_fGetReconnaissanceFeeling(_iCyclist, _iStage);
    if (profile)
        f[6] = profile->m_fn_fGetPeakPhase();
    else
        TWK_ASSERT_AS(2, false, "falsex", "Cyclist not loaded, error");
    f[7] = m_fn_fGetSeasonTargetFeeling(_iCyclist, _iRace);
    float rational = 0.0f;
    for (int32_t i = 0; i < 8; ++i)
        rational += f[i];
    f[8] = rational;
    f[9] = m_oNormal.Draw(m_oGenerator);
    record.m_iValue = DayFeeling::FinalValue(f[8], f[9]);
}

float GM2_CGameProcess_DayFeelings::m_fn_fGetSeasonTargetFeeling(int32_t _iCyclist, int32_t _iRace)
{
    const int32_t mode = GetManager() ? GetManager()->GetGameMode() : 0;
    if (mode != GM2_CAbstractGameManager::GAMEMODE_CAREER && mode != GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST)
        return 0.0f;
    const int32_t period = DatabaseUtility::GetRaceSeasonPeriod(GetDatabase(), _iRace);
    if (_iRace == 0 || DatabaseUtility::GetObjectivePeriodValue(GetDatabase(), _iCyclist, period) != _iRace ||
        DatabaseUtility::GetObjectivePeriodSecond(GetDatabase(), _iCyclist, period) <= 0)
        return 0.0f;
    // The rider's opinion of his season target, from the programme maker when one answers.
    const std::optional<int32_t> opinion = RegSignal_ComputeRiderOpinionFromSeasonTarget::Fire(true, _iCyclist, _iRace);
    return opinion ? DayFeeling::GetSeasonTargetFeeling(*opinion) : 0.0f;
}

void GM2_CGameProcess_DayFeelings::m_fn_vComputeForCurrentStage(int32_t _iCyclist)
{
    const int32_t stage = DBS_CAccessor(GetDatabase(), GAM_config_fkIDstage).iGet(EROW_Index, 0);
    const int32_t race = DBS_CAccessor(GetDatabase(), STA_stage_fkIDrace).iGet(EROW_Key, stage);
    m_fn_vComputeDayFeeling(_iCyclist, race, stage, m_iTemperature, m_iWeatherKind);
}

bool GM2_CGameProcess_DayFeelings::m_fn_vGetDayFeeling(int32_t _iCyclist, DayFeelingRecord& _oRecord)
{
    if (!m_bEnabled)
        return false;
    if (m_mapRecords.find(_iCyclist) == m_mapRecords.end())
        m_fn_vComputeForCurrentStage(_iCyclist);
    _oRecord = m_mapRecords[_iCyclist];
    return true;
}

int32_t GM2_CGameProcess_DayFeelings::m_fn_iGetDayFeelingValue(int32_t _iCyclist)
{
    DayFeelingRecord record;
    return m_fn_vGetDayFeeling(_iCyclist, record) ? record.m_iValue : 0;
}

float GM2_CGameProcess_DayFeelings::m_fn_fGetRationalDayFeeling(int32_t _iCyclist)
{
    DayFeelingRecord record;
    return m_fn_vGetDayFeeling(_iCyclist, record) ? record.m_afFactor[8] : 0.0f;
}

float GM2_CGameProcess_DayFeelings::m_fn_fGetDayFeelingSubType(int32_t _iCyclist, int32_t _iIndex)
{
    DayFeelingRecord record;
    if (_iIndex < 0 || _iIndex > 9 || !m_fn_vGetDayFeeling(_iCyclist, record))
        return 0.0f;
    return record.m_afFactor[static_cast<size_t>(_iIndex)];
}
