#include "database/ccaracprofile.h"

#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/math_tool.h"
#include "foundation/strings.h"

#include <cmath>

const sCaracInfo s_aCaracInfo[ECarac_Count] = {
    {ECarac_PL, "PLA", DYN_cyclist_carac_i_flat, DYN_cyclist_carac_i_flat_potential, STA_type_rider_value_f_weight_flat, 1},
    {ECarac_MO, "MON", DYN_cyclist_carac_i_mountain, DYN_cyclist_carac_i_mountain_potential, STA_type_rider_value_f_weight_mountain, 1},
    {ECarac_HI, "VAL", DYN_cyclist_carac_i_hill, DYN_cyclist_carac_i_hill_potential, STA_type_rider_value_f_weight_hill, 1},
    {ECarac_CLM, "TT", DYN_cyclist_carac_i_timetrial, DYN_cyclist_carac_i_timetrial_potential, STA_type_rider_value_f_weight_timetrial, 1},
    {ECarac_PRL, "PRL", DYN_cyclist_carac_i_prologue, DYN_cyclist_carac_i_prologue_potential, STA_type_rider_value_f_weight_prologue, 1},
    {ECarac_PAV, "COB", DYN_cyclist_carac_i_cobble, DYN_cyclist_carac_i_cobble_potential, STA_type_rider_value_f_weight_cobble, 1},
    {ECarac_SP, "SPR", DYN_cyclist_carac_i_sprint, DYN_cyclist_carac_i_sprint_potential, STA_type_rider_value_f_weight_sprint, 1},
    {ECarac_ACC, "ACC", DYN_cyclist_carac_i_acceleration, DYN_cyclist_carac_i_acceleration_potential, STA_type_rider_value_f_weight_acceleration, 1},
    {ECarac_DES, "DES", DYN_cyclist_carac_i_downhill, DYN_cyclist_carac_i_downhill_potential, 0, 3},
    {ECarac_BAR, "BAR", DYN_cyclist_carac_i_breakaway, DYN_cyclist_carac_i_breakaway_potential, STA_type_rider_value_f_weight_breakaway, 2},
    {ECarac_END, "END", DYN_cyclist_carac_i_endurance, DYN_cyclist_carac_i_endurance_potential, STA_type_rider_value_f_weight_endurance, 0},
    {ECarac_RES, "RES", DYN_cyclist_carac_i_resistance, DYN_cyclist_carac_i_resistance_potential, STA_type_rider_value_f_weight_resistance, 0},
    {ECarac_REC, "REC", DYN_cyclist_carac_i_recovery, DYN_cyclist_carac_i_recovery_potential, STA_type_rider_value_f_weight_recovery, 0},
};



int32_t m_fn_iClampCarac(int32_t _iValue)
{
    return _iValue >= 86 ? 85 : (_iValue <= 50 ? 50 : _iValue);
}

int32_t m_fn_iClampPotential(int32_t _iPotential)
{
    return _iPotential <= 0 ? _iPotential : m_fn_iClampCarac(_iPotential);
}

void sCaracValue::m_fn_vSetValue(int32_t _iValue)
{
    m_iValue = m_fn_iClampCarac(_iValue);
}

void sCaracValue::m_fn_vSetPotential(int32_t _iPotential)
{
    m_iPotential = m_fn_iClampPotential(_iPotential);
}

cCaracProfile::cCaracProfile(int32_t _iCyclistId) : m_iCyclistId(_iCyclistId)
{
}

float cCaracProfile::m_fn_fGetFormCarac(int32_t _eCarac) const
{
    const auto found = m_mapCaracs.find(_eCarac);
    TWK_ASSERT_AS(2, found != m_mapCaracs.end(), "iter != m_mapCaracs.end()", "Unknown Carac");
    if (found == m_mapCaracs.end())
        return 0.0f;
    // The shared record is held for the computation.
    const std::shared_ptr<sCaracValue> record = found->second;
    const float forme = m_poFitnessProfile ? m_poFitnessProfile->m_fn_fGetForme() : 0.0f;
    float factor = 1.0f;
    switch (_eCarac)
    {
    case ECarac_DES:
    case ECarac_BAR:
        factor = 1.0f;
        break;
    case ECarac_END:
    case ECarac_RES:
    case ECarac_REC:
        factor = forme < 90.0f ? Math_fLerp(Math_fLinearStep(forme, 0.0f, 90.0f), 0.82f, 1.0f)
                               : Math_fLerp(Math_fLinearStep(forme, 90.0f, 100.0f), 1.0f, 1.03f);
        break;
    default:
        factor = forme < 90.0f ? Math_fLerp(Math_fLinearStep(forme, 0.0f, 90.0f), 0.88f, 1.0f)
                               : Math_fLerp(Math_fLinearStep(forme, 90.0f, 100.0f), 1.0f, 1.02f);
        break;
    }
    return static_cast<float>(record->m_iValue) * factor;
}

float cCaracProfile::m_fn_fGetBaseCarac(int32_t _eCarac) const
{
    const auto found = m_mapCaracs.find(_eCarac);
    return found == m_mapCaracs.end() ? 0.0f : static_cast<float>(found->second->m_iValue);
}

float cCaracProfile::m_fn_fGetCarac(ECaracReader _eReader, int32_t _eCarac) const
{
    switch (_eReader)
    {
    case ECaracReader_Form:
        return m_fn_fGetFormCarac(_eCarac);
    case ECaracReader_Race:
        return m_fn_fGetRaceCarac(_eCarac);
    case ECaracReader_Base:
        break;
    }
    return m_fn_fGetBaseCarac(_eCarac);
}

float cCaracProfile::m_fn_fGetTimeTrialCarac(ECaracReader _eReader, int32_t _iStageKind, int32_t _iRelief, float _fLength) const
{
    const float tt = m_fn_fGetCarac(_eReader, ECarac_CLM);
    const float prl = m_fn_fGetCarac(_eReader, ECarac_PRL);
    if (_iStageKind == 2 && _iRelief == 1)
        return Math_fLerp(1.0f - Math_fLinearStep(_fLength, 5000.0f, 20000.0f), tt, prl);
    return tt;
}

float cCaracProfile::m_fn_fGetClimbCarac(ECaracReader _eReader, float _fFactor) const
{
    return Math_fLerp(_fFactor, m_fn_fGetCarac(_eReader, ECarac_HI), m_fn_fGetCarac(_eReader, ECarac_MO));
}

int32_t cCaracProfile::m_fn_iGetCaracValue(int32_t _eCarac) const
{
    const auto found = m_mapCaracs.find(_eCarac);
    return found == m_mapCaracs.end() ? 0 : found->second->m_iValue;
}

int32_t cCaracProfile::m_fn_iGetCaracPotential(int32_t _eCarac) const
{
    const auto found = m_mapCaracs.find(_eCarac);
    return found == m_mapCaracs.end() ? 0 : found->second->m_iPotential;
}

int32_t cCaracProfile::m_fn_iGetRaceCaracDelta(int32_t _eCarac)
{
    const float race = m_mapRaceCaracs[_eCarac];
    return Math_iTruncateToInt(race - static_cast<float>(m_fn_iGetCaracValue(_eCarac)));
}

void cCaracProfile::ComputeRaceCaracsProfile(int32_t _iStageId)
{
    TWK_ASSERT_AS(2, !m_mapCaracBonuses.empty(), "!m_mapCaracBonuses.empty()",
                  String_Printf("cCaracProfile::ComputeRaceCaracsProfile: Carac Bonuses is empty, why? _iStageId=%d "
                                "m_iCyclistId=%d",
                                _iStageId, m_iCyclistId));
    m_mapRaceCaracs.clear();
    for (const auto& [carac, record] : m_mapCaracs)
        m_mapRaceCaracs[carac] = m_fn_fGetFormCarac(carac) + m_mapCaracBonuses[carac];
}

void cCaracProfile::m_fn_vSetEquipmentBonuses(bool _bFullEffect, float _fRoad, float _fClimbing, float _fCobble)
{
    m_fn_vClearEquipmentBonuses();
    m_fn_vAddEquipmentBonuses(_bFullEffect, _fRoad, _fClimbing, _fCobble);
}

void cCaracProfile::m_fn_vAddEquipmentBonuses(bool _bFullEffect, float _fRoad, float _fClimbing, float _fCobble)
{
    const auto gain = [_bFullEffect](float x) {
        const float g = x < 0.2f ? Math_fLerp(Math_fLinearStep(x, 0.0f, 0.2f), -1.0f, 0.0f)
                                 : Math_fLerp(Math_fLinearStep(x, 0.2f, 1.1f), 0.0f, 2.0f);
        return _bFullEffect ? g : g * 0.5f;
    };
    const float road = gain(_fRoad);
    const float climbing = gain(_fClimbing);
    for (int32_t carac : {ECarac_PL, ECarac_SP, ECarac_PRL, ECarac_CLM})
        m_mapCaracBonuses[carac] += road;
    m_mapCaracBonuses[ECarac_MO] += climbing;
    m_mapCaracBonuses[ECarac_HI] += climbing;
    m_mapCaracBonuses[ECarac_PAV] += gain(_fCobble);
}

void cCaracProfile::m_fn_vAddRaceCaracBonus(int32_t _eCarac, float _fBonus)
{
    const auto found = m_mapRaceCaracs.find(_eCarac);
    TWK_ASSERT_AS(2, found != m_mapRaceCaracs.end(), "iter != m_mapRaceCaracs.end()", "Carac not found !");
    if (found == m_mapRaceCaracs.end())
        return;
    const float race = found->second;
    float x = _fBonus;
    if (x > 0.0f)
        x = Math_fLerp(Math_fLinearStep(race, 75.0f, 90.0f), x, 0.1f * x);
    else if (!(x < 0.0f))
        x = 0.0f; // zero or not a number
    switch (_eCarac)
    {
    case ECarac_PRL:
    case ECarac_END:
    case ECarac_RES:
        x *= 2.0f;
        break;
    case ECarac_SP:
    case ECarac_ACC:
        x *= 0.5f;
        break;
    default:
        break;
    }
    found->second = race + x;
}

void cCaracProfile::m_fn_vScaleRaceCarac(int32_t _eCarac, float _fFactor)
{
    const auto found = m_mapRaceCaracs.find(_eCarac);
    TWK_ASSERT_AS(2, found != m_mapRaceCaracs.end(), "iter != m_mapRaceCaracs.end()", "Carac not found !");
    if (found != m_mapRaceCaracs.end())
        found->second *= _fFactor;
}

void cCaracProfile::m_fn_vApplyFreshnessToRaceCaracs()
{
    if (!m_poFitnessProfile)
        return;
    const float factor = m_fn_fFreshnessFactor(m_poFitnessProfile->m_fn_fGetFreshnessRaw() / 100.0f);
    for (auto& [carac, value] : m_mapRaceCaracs)
        value *= factor;
}

int32_t cCaracProfile::m_fn_iGetCaracGroup(int32_t _eCarac)
{
    return _eCarac >= 0 && _eCarac < ECarac_Count ? s_aCaracInfo[_eCarac].m_iGroup : 1;
}

float cCaracProfile::m_fn_fGetCaracBonus(int32_t _eCarac) const
{
    const auto found = m_mapCaracBonuses.find(_eCarac);
    return found == m_mapCaracBonuses.end() ? 0.0f : found->second;
}
