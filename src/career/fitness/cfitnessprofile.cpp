#include "career/fitness/cfitnessprofile.h"

#include "career/fitness/ccyclistranks.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/math_tool.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"
#include "services/coptionsmanager.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float s_fX600Max = 65535.0f / 600.0f;

float Clamp(float _fValue, float _fMin, float _fMax)
{
    Math_fClamp(_fValue, _fMin, _fMax);
    return _fValue;
}
} // namespace

cFitnessProfile::cFitnessProfile(DBS_CDatabase* _poDatabase, int32_t _iCyclistId, bool _bUserTeam,
                                 cFitnessNewsCollector* _poNewsCollector)
    : m_poDatabase(_poDatabase), m_iCyclistId(_iCyclistId), m_bUserTeam(_bUserTeam ? 1 : 0),
      m_poNewsCollector(_poNewsCollector)
{
}

int32_t cFitnessProfile::m_fn_iEncodeX600(float _fValue)
{
    if (!(_fValue > 0.0f))
        return 0; // below 0 or not a number
    return static_cast<int32_t>(std::min(_fValue, s_fX600Max) * 600.0f);
}

float cFitnessProfile::m_fn_fDecodeX600(int32_t _iCell)
{
    return static_cast<float>(static_cast<uint16_t>(_iCell)) / 600.0f;
}

void cFitnessProfile::m_fn_vApplyStage(float _fEffort, float _fRecovery, float _fLength, bool _bTimeTrial,
                                       int32_t _iCobbleDifficulty, int32_t _iRelief, float _fClimb)
{
    float km = _fLength / 1000.0f;
    const float e = Clamp(_fEffort, 0.0f, 50.0f) + 4.0f * Math_fLinearStep(_fEffort, 50.0f, 55.0f) +
                    3.0f * Math_fLinearStep(_fEffort, 55.0f, 60.0f) + 6.0f * Math_fLinearStep(_fEffort, 60.0f, 75.0f) +
                    5.0f * Math_fLinearStep(_fEffort, 75.0f, 100.0f);
    float m = 1.0f;
    if (_iCobbleDifficulty >= 2)
    {
        switch (_iCobbleDifficulty)
        {
        case 2: m = 7.0f; break;
        case 3: m = 6.5f; break;
        case 4: m = 5.5f; break;
        default: TWK_CHECK(false, "Unkown EStageCobblestoneDifficulty"); break;
        }
    }
    else if (_bTimeTrial)
    {
        switch (_iRelief)
        {
        case 1: km = Clamp(km, 10.0f, 50.0f); m = 2.0f; break;
        case 2: km = Clamp(km, 7.5f, 37.5f); m = 1.7f; break;
        case 4: km = Clamp(km, 5.0f, 20.0f); m = 0.7f; break;
        default: TWK_CHECK(false, "Unkown CTStageData::EStageReliefType"); break;
        }
    }
    else
    {
        const float g = _fLength > 0.0f ? _fClimb / _fLength * 100.0f : 0.0f;
        switch (_iRelief)
        {
        case 1: m = 7.5f; break;
        case 2: m = Math_fLerp(Math_fLinearStep(g, 0.7f, 2.0f), 7.5f, 6.5f); break;
        case 4: m = Math_fLerp(Math_fLinearStep(g, 2.0f, 3.5f), 6.5f, 5.5f); break;
        default: TWK_CHECK(false, "Unkown CTStageData::EStageReliefType"); break;
        }
    }
    m_fFreshness -= km * 0.7f / m + e / 4.7f;
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fitness_value_i_freshness)
        .iSet(EROW_Key, m_iCyclistId, m_fn_iEncodeX600(m_fFreshness));
}

void cFitnessProfile::m_fn_vLoad()
{
    DBS_CAccessor table(m_poDatabase, DYN_cyclist_fitness);
    if (!m_poDatabase || !table.IsKey(m_iCyclistId))
    {
        TWK_CHECK(false, "Rider not found in the database !");
        return;
    }
    auto i = [this](int32_t column) { return DBS_CAccessor(m_poDatabase, column).iGet(EROW_Key, m_iCyclistId); };
    auto f = [this](int32_t column) { return DBS_CAccessor(m_poDatabase, column).fGet(EROW_Key, m_iCyclistId); };
    m_fSicknessMalus = m_fn_fDecodeX600(i(DYN_cyclist_fitness_value_i_sickness_malus));
    m_iSicknessDays = static_cast<int32_t>(m_fn_fDecodeX600(i(DYN_cyclist_fitness_value_i_sickness_days)));
    m_oWeek.m_fFatigue = m_fn_fDecodeX600(i(DYN_cyclist_fitness_value_i_fatigue));
    m_fFreshness = m_fn_fDecodeX600(i(DYN_cyclist_fitness_value_i_freshness));
    m_uiRaceDays = static_cast<uint32_t>(i(DYN_cyclist_fitness_value_i_race_days));
    m_uiTrends = static_cast<uint32_t>(i(DYN_cyclist_fitness_value_i_trends));
    m_fPeak = f(DYN_cyclist_fitness_value_f_peak);
    m_fPeakTraining = DBS_CAccessor(m_poDatabase, DYN_cyclist_fitpeak_value_value_f_training).fGet(EROW_Key, m_iCyclistId);
    m_fPeakRacing = DBS_CAccessor(m_poDatabase, DYN_cyclist_fitpeak_value_value_f_racing).fGet(EROW_Key, m_iCyclistId);
    m_fPeakCamps = DBS_CAccessor(m_poDatabase, DYN_cyclist_fitpeak_value_value_f_camps).fGet(EROW_Key, m_iCyclistId);
    m_oWeek.m_fPreparation = f(DYN_cyclist_fitness_value_f_preparation);
    m_oWeek.m_iWeekCharge = i(DYN_cyclist_fitness_value_i_week_charge);
    m_oWeek.m_iRaceDaysInWeek = i(DYN_cyclist_fitness_value_i_race_days_in_week);
    m_iDayCharge = i(DYN_cyclist_fitness_value_i_day_charge);
    const uint32_t packed = static_cast<uint32_t>(i(DYN_cyclist_fitness_value_i_last_weeks));
    m_oWeek.m_aiLastWeeks.clear();
    for (int32_t shift = 24; shift >= 0; shift -= 8)
        m_oWeek.m_aiLastWeeks.push_back(static_cast<int32_t>((packed >> shift) & 0xFFu));
    m_fn_vUpdateForme();
}

void cFitnessProfile::m_fn_vSave()
{
    if (!m_poDatabase)
        return;
    DBS_CAccessor table(m_poDatabase, DYN_cyclist_fitness);
    if (!table.IsKey(m_iCyclistId))
        table.AddRow(EROW_Key, m_iCyclistId);
    DBS_CAccessor peaks(m_poDatabase, DYN_cyclist_fitpeak_value);
    if (!peaks.IsKey(m_iCyclistId))
        peaks.AddRow(EROW_Key, m_iCyclistId);
    auto si = [this](int32_t column, int32_t value) { DBS_CAccessor(m_poDatabase, column).iSet(EROW_Key, m_iCyclistId, value); };
    auto sf = [this](int32_t column, float value) { DBS_CAccessor(m_poDatabase, column).fSet(EROW_Key, m_iCyclistId, value); };
    si(DYN_cyclist_fitness_value_i_forme, m_fn_iEncodeX600(m_fForme));
    si(DYN_cyclist_fitness_value_i_sickness_malus, m_fn_iEncodeX600(m_fSicknessMalus));
    si(DYN_cyclist_fitness_value_i_sickness_days, m_fn_iEncodeX600(static_cast<float>(m_iSicknessDays)));
    si(DYN_cyclist_fitness_value_i_fatigue, m_fn_iEncodeX600(m_oWeek.m_fFatigue));
    si(DYN_cyclist_fitness_value_i_freshness, m_fn_iEncodeX600(m_fFreshness));
    si(DYN_cyclist_fitness_value_i_race_days, static_cast<int32_t>(m_uiRaceDays));
    si(DYN_cyclist_fitness_value_i_trends, static_cast<int32_t>(m_uiTrends));
    sf(DYN_cyclist_fitness_value_f_peak, m_fPeak);
    sf(DYN_cyclist_fitpeak_value_value_f_training, m_fPeakTraining);
    sf(DYN_cyclist_fitpeak_value_value_f_racing, m_fPeakRacing);
    sf(DYN_cyclist_fitpeak_value_value_f_camps, m_fPeakCamps);
    sf(DYN_cyclist_fitness_value_f_preparation, m_oWeek.m_fPreparation);
    si(DYN_cyclist_fitness_value_i_week_charge, m_oWeek.m_iWeekCharge);
    si(DYN_cyclist_fitness_value_i_race_days_in_week, m_oWeek.m_iRaceDaysInWeek);
    si(DYN_cyclist_fitness_value_i_day_charge, m_iDayCharge);
    uint32_t packed = 0;
    for (int32_t entry : m_oWeek.m_aiLastWeeks)
        packed = packed * 256u + static_cast<uint32_t>(entry);
    si(DYN_cyclist_fitness_value_i_last_weeks, static_cast<int32_t>(packed));
}

void cFitnessProfile::m_fn_vWriteLog(const std::string& _sLine)
{
    if (!m_bLog)
        return;
    const std::string name = DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_displayname).szGet(EROW_Key, m_iCyclistId);
    FitnessLogs::AppendFormattedLine("Fitness_" + name, _sLine);
}

void cFitnessProfile::m_fn_vSetLogSwitch(bool _bOn)
{
    const bool wasOn = m_bLog;
    m_bLog = _bOn;
    if (_bOn && !wasOn)
        m_fn_vWriteLog(s_szLogHeader);
}

void cFitnessProfile::m_fn_vStartSickness(int32_t _iPhase, int32_t _iLevel, float _fDays, int32_t _iPhysicianTalent)
{
    m_iSicknessDays = static_cast<int32_t>(_fDays);
    if (_iPhase == 1)
        m_fn_vWriteLog("starts sickness");
    m_fn_vUpdateSickness(_iPhase, _iLevel, _fDays, _iPhysicianTalent);
}

void cFitnessProfile::m_fn_vUpdateSickness(int32_t _iPhase, int32_t _iLevel, float _fDaysLeft, int32_t _iPhysicianTalent)
{
    const float base = static_cast<float>(_iLevel * _iLevel);
    switch (_iPhase)
    {
    case 1:
        m_fSicknessMalus = base;
        break;
    case 2:
        m_fSicknessMalus = 2.0f * base;
        break;
    case 3:
    {
        const float divisor = std::pow(1.8f, static_cast<float>(m_iSicknessDays) - _fDaysLeft + 1.0f);
        TWK_CHECK(divisor != 0.0f, "denominator == 0");
        m_fSicknessMalus = divisor != 0.0f ? base / divisor : base;
        break;
    }
    default:
        TWK_CHECK(false, "unknown sickness phase");
        break;
    }
    m_fSicknessMalus = (100.0f - 3.0f * static_cast<float>(_iPhysicianTalent)) / 100.0f * m_fSicknessMalus;
    m_fn_vWriteLog(String_Printf("UpdateSickness | sickness phase %i, level %i, numdaysleft %.2f, physicianTalent %i -> "
                                 "fitness malus %f",
                                 _iPhase, _iLevel, static_cast<double>(_fDaysLeft), _iPhysicianTalent,
                                 static_cast<double>(m_fSicknessMalus)));
}

void cFitnessProfile::m_fn_vEndSickness()
{
    m_fSicknessMalus = 0.0f;
    m_iSicknessDays = 0;
    m_fn_vWriteLog("EndSickness");
}

int32_t cFitnessProfile::m_fn_iGetFormeBand() const
{
    const float f = m_fForme;
    return f < 26 ? 6 : f < 51 ? 5 : f < 71 ? 4 : f < 81 ? 3 : f < 89 ? 2 : f < 96 ? 1 : 0;
}

int32_t cFitnessProfile::m_fn_iGetFatigueBand() const
{
    const float f = m_oWeek.m_fFatigue;
    return f < 51 ? 4 : f < 71 ? 3 : f < 101 ? 2 : f < 151 ? 1 : 0;
}

namespace
{
int32_t QuarterBand(float _fValue)
{
    return _fValue <= 25 ? 4 : _fValue <= 50 ? 3 : _fValue <= 75 ? 2 : _fValue <= 90 ? 1 : 0;
}
} // namespace

int32_t cFitnessProfile::m_fn_iGetRaceLoadBand()
{
    return QuarterBand(m_fn_fGetRaceLoad() * 100.0f);
}

int32_t cFitnessProfile::m_fn_iGetFreshnessBand() const
{
    return QuarterBand(m_fFreshness);
}

void cFitnessProfile::m_fn_vInitTrends()
{
    const int32_t bands[3] = {m_fn_iGetFormeBand(), m_fn_iGetFatigueBand(), m_fn_iGetRaceLoadBand()};
    m_uiTrends = 0;
    for (int32_t g = 0; g < 3; ++g)
        m_uiTrends |= static_cast<uint32_t>((bands[g] & 7) << 4) << (8 * g);
}

void cFitnessProfile::m_fn_vUpdateTrends()
{
    const int32_t bands[3] = {m_fn_iGetFormeBand(), m_fn_iGetFatigueBand(), m_fn_iGetRaceLoadBand()};
    for (int32_t g = 0; g < 3; ++g)
    {
        uint32_t group = (m_uiTrends >> (8 * g)) & 0xFFu;
        const int32_t stored = static_cast<int32_t>((group >> 4) & 7u);
        uint32_t days = group & 7u;
        const int32_t b = bands[g];
        if (b != stored)
            group = 1u | (b < stored ? 8u : 0u) | (static_cast<uint32_t>(b & 7) << 4);
        else if (days != 0)
        {
            days = days >= 7 ? 0 : days + 1;
            group = (group & ~7u) | days;
        }
        m_uiTrends = (m_uiTrends & ~(0xFFu << (8 * g))) | (group << (8 * g));
    }
}

int32_t cFitnessProfile::s_fn_iFoldTrends(uint32_t _uiTrends)
{
    int32_t mask = 0;
    for (int32_t g = 0; g < 3; ++g)
    {
        const uint32_t group = (_uiTrends >> (8 * g)) & 0xFFu;
        if ((group & 7u) != 0)
            mask |= ((group & 8u) ? 2 : 1) << (2 * g);
    }
    return mask;
}

float cFitnessProfile::m_fn_fGetPeakValue(int32_t _iKind) const
{
    switch (_iKind)
    {
    case 1: return m_fPeakTraining;
    case 2: return m_fPeakRacing;
    case 3: return m_fPeakCamps;
    default: return m_fPeak;
    }
}

void cFitnessProfile::m_fn_vSetDefaultWeekCharge(int32_t _iLevel)
{
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fitness_value_i_default_week_charge).iSet(EROW_Key, m_iCyclistId, _iLevel);
}

int32_t cFitnessProfile::m_fn_iGetDefaultWeekCharge() const
{
    return DBS_CAccessor(m_poDatabase, DYN_cyclist_fitness_value_i_default_week_charge).iGet(EROW_Key, m_iCyclistId);
}

void cFitnessProfile::m_fn_vSetRaceDaysInWeek(int32_t _iDays)
{
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fitness_value_i_race_days_in_week).iSet(EROW_Key, m_iCyclistId, _iDays);
}

int32_t cFitnessProfile::m_fn_iGetRaceDaysInWeek() const
{
    return DBS_CAccessor(m_poDatabase, DYN_cyclist_fitness_value_i_race_days_in_week).iGet(EROW_Key, m_iCyclistId);
}

// ---- One-off profile -------------------------------------------------------------------------

cFitnessProfileOneOff::cFitnessProfileOneOff(DBS_CDatabase* _poDatabase, int32_t _iCyclistId, bool _bUserTeam,
                                             int32_t _iGameMode)
    : cFitnessProfile(_poDatabase, _iCyclistId, _bUserTeam, nullptr), m_iGameMode(_iGameMode)
{
    m_fFatigueCoefficient = 2.75f;
    m_oWeek.m_fPreparation = 100.0f;
}

void cFitnessProfileOneOff::m_fn_vSetFreshness(float _fValue)
{
    m_fFreshness = Clamp(_fValue, 0.0f, 100.0f);
}

void cFitnessProfileOneOff::m_fn_vReset(bool)
{
    const bool random = m_iGameMode != 6 && cOptionsManager::GetInstance()->GetIntValue(61) != 0;
    m_oWeek.m_fPreparation = random ? s_fn_poGetRandomGenerator()->fGetFloat(80.0f, 100.0f) : 100.0f;
    m_fSicknessMalus = 0.0f;
    m_iSicknessDays = 0;
    m_oWeek.m_fFatigue = 0.0f;
    m_fFreshness = 100.0f;
    m_uiRaceDays = 0;
    m_uiTrends = 0;
    m_fn_vUpdateForme();
    m_fn_vWriteLog(String_Printf("\t\t\t\t\t\t\t\t%f\t%f", static_cast<double>(m_fForme), static_cast<double>(m_fFreshness)));
}

void cFitnessProfileOneOff::m_fn_vApplyStage(float _fEffort, float _fRecovery, float _fLength, bool _bTimeTrial,
                                             int32_t _iCobbleDifficulty, int32_t _iRelief, float _fClimb)
{
    cFitnessProfile::m_fn_vApplyStage(_fEffort, _fRecovery, _fLength, _bTimeTrial, _iCobbleDifficulty, _iRelief, _fClimb);
    const float r = Math_fLinearStep(_fRecovery, 50.0f, 85.0f);
    m_fFreshness = Clamp(m_fFreshness + 25.0f * Math_fLerp(r, 0.9f, 1.0f), 0.0f, 100.0f);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fitness_value_i_freshness)
        .iSet(EROW_Key, m_iCyclistId, m_fn_iEncodeX600(m_fFreshness));
    const float o = Math_fLerp(r, 1.0f, 1.2f);
    m_oWeek.m_fFatigue =
        Clamp(_fEffort * _fEffort * 0.0004f - _fEffort * 0.005f + 0.5f + m_oWeek.m_fFatigue - o, 0.0f, 100.0f);
    m_fn_vUpdateForme();
    DBS_CAccessor graph(m_poDatabase, DYN_cyclist_fitness_gene_ilist_graph);
    const int32_t size = graph.GetListSize(EROW_Key, m_iCyclistId);
    graph.SetListSize(EROW_Key, m_iCyclistId, size + 1);
    const int32_t element = (static_cast<int32_t>(m_fFreshness) & 0xFF) * 65536 + (static_cast<int32_t>(m_fForme) & 0xFF) * 256 +
                            (Math_iTruncateToInt(_fEffort) & 0xFF);
    graph.iListSet(EROW_Key, m_iCyclistId, size, element);
    m_fn_vWriteLog(String_Printf("%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f", static_cast<double>(_fRecovery),
                                 static_cast<double>(_fEffort), static_cast<double>(m_fFreshness), static_cast<double>(o),
                                 static_cast<double>(m_fSicknessMalus), static_cast<double>(m_oWeek.m_fFatigue),
                                 static_cast<double>(m_oWeek.m_fFatigue * m_fFatigueCoefficient),
                                 static_cast<double>(m_fForme)));
}

void cFitnessProfileOneOff::m_fn_vUpdateForme()
{
    m_fForme = Clamp(m_oWeek.m_fPreparation - m_fSicknessMalus - m_oWeek.m_fFatigue * m_fFatigueCoefficient, 0.0f, 100.0f);
}

std::vector<float> cFitnessProfileOneOff::m_fn_pfBuildTourGraph(int32_t _iRaceId) const
{
    const int32_t n = std::max(0, DBS_CAccessor(m_poDatabase, STA_race_gene_i_number_stages).iGet(EROW_Key, _iRaceId));
    std::vector<float> graph(static_cast<size_t>(3 * n), -1.0f);
    DBS_CAccessor list(m_poDatabase, DYN_cyclist_fitness_gene_ilist_graph);
    const int32_t size = list.GetListSize(EROW_Key, m_iCyclistId);
    for (int32_t i = 0; i < n && i < size; ++i)
    {
        const uint32_t e = static_cast<uint32_t>(list.iListGet(EROW_Key, m_iCyclistId, i));
        graph[static_cast<size_t>(i)] = static_cast<float>((e >> 16) & 0xFFu);
        graph[static_cast<size_t>(n + i)] = static_cast<float>((e >> 8) & 0xFFu);
        graph[static_cast<size_t>(2 * n + i)] = static_cast<float>(e & 0xFFu);
    }
    return graph;
}
