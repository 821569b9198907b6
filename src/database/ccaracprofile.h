#pragma once
// One rider's thirteen characteristics (base value 50..85 and potential), his race values for
// the stage being raced and the equipment bonuses added to them.
//
// The table of characteristics (s_aCaracInfo) is the one description of a characteristic: its
// export label, its DYN_cyclist value and potential columns, its STA_type_rider weight column
// (none for Downhill) and its group; everything else walks it.
//
// Readers. A characteristic is read three ways, each with its own report for a missing entry:
// the forme-adjusted base value (ECaracReader_Form, "Unknown Carac"), the race value
// (ECaracReader_Race, "Carac not found !") and the plain base value (ECaracReader_Base, no
// report). The time-trial and climb blends work over any of the three readers.
//
// Race values (m_mapRaceCaracs, held by the cCaracSet base that the formula libraries read) are
// valid from ComputeRaceCaracsProfile for one stage until the next call; in-race adjustments
// change them in place and they never reach the database.
//
// The forme comes from the rider's fitness profile (m_poFitnessProfile, not owned; the fitness
// code's profile implements cCaracFormeSource): a profile without one (the scratch profile of a
// new pro cyclist) is read only through base values, potentials and scores; the forme reader
// then uses forme 0.
#include "database/ccaracset.h"

#include <cstdint>
#include <map>
#include <memory>

// What the characteristics read of a rider's condition (0..100).
class cCaracFormeSource
{
public:
    virtual ~cCaracFormeSource() = default;
    virtual float m_fn_fGetForme() const = 0;
    virtual float m_fn_fGetFreshnessRaw() const = 0;
};

// One characteristic of a rider. The value is always within 50..85 once set; the potential is
// 0 or less (none) or within 50..85.
struct sCaracValue
{
    int32_t m_iValue = 0;
    int32_t m_iPotential = 0;
    int32_t m_iValueColumn = 0;
    int32_t m_iPotentialColumn = 0;

    void m_fn_vSetValue(int32_t _iValue);
    void m_fn_vSetPotential(int32_t _iPotential);
};

// The 50..85 clamp of characteristic values.
int32_t m_fn_iClampCarac(int32_t _iValue);
// The potential rule: 0 or less unchanged, otherwise the 50..85 clamp.
int32_t m_fn_iClampPotential(int32_t _iPotential);

struct sCaracInfo
{
    int32_t m_eCarac;
    const char* m_szLabel;     // column title of the ranks export
    int32_t m_iValueColumn;    // DYN_cyclist
    int32_t m_iPotentialColumn;
    int32_t m_iWeightColumn;   // STA_type_rider; 0: never enters a rider-type score
    int32_t m_iGroup;          // m_fn_iGetCaracGroup
};
// Indexed by ECarac (0..12).
extern const sCaracInfo s_aCaracInfo[ECarac_Count];

enum ECaracReader : int32_t
{
    ECaracReader_Form = 0,
    ECaracReader_Race = 1,
    ECaracReader_Base = 2,
};

class cCaracProfile : public cCaracSet
{
public:
    explicit cCaracProfile(int32_t _iCyclistId);
    ~cCaracProfile() override = default;

    // ---- Readers ----------------------------------------------------------------------------
    float m_fn_fGetFormCarac(int32_t _eCarac) const;
    float m_fn_fGetBaseCarac(int32_t _eCarac) const;
    float m_fn_fGetCarac(ECaracReader _eReader, int32_t _eCarac) const;
    // Individual time trial (kind 2) on a flat stage (relief 1): the Prologue value up to
    // 5000 m, the TimeTrial value from 20000 m, linear between; otherwise the TimeTrial value.
    float m_fn_fGetTimeTrialCarac(ECaracReader _eReader, int32_t _iStageKind, int32_t _iRelief, float _fLength) const;
    // lerp(Hill, Mountain, factor).
    float m_fn_fGetClimbCarac(ECaracReader _eReader, float _fFactor) const;

    // ---- Values -----------------------------------------------------------------------------
    int32_t m_fn_iGetCaracValue(int32_t _eCarac) const;
    int32_t m_fn_iGetCaracPotential(int32_t _eCarac) const;
    float m_fn_fGetAdjustedCarac(int32_t _eCarac) const { return m_fn_fGetFormCarac(_eCarac); }
    float m_fn_fGetRaceCaracValue(int32_t _eCarac) const { return m_fn_fGetRaceCarac(_eCarac); }
    // Race value minus base value, truncated; a missing race value is inserted as 0.
    int32_t m_fn_iGetRaceCaracDelta(int32_t _eCarac);

    // ---- Race values ------------------------------------------------------------------------
    // Race value = forme-adjusted value + equipment bonus, for every characteristic. Reports an
    // empty bonus map (no equipment pass) and inserts zero bonuses.
    void ComputeRaceCaracsProfile(int32_t _iStageId);
    void m_fn_vSetEquipmentBonuses(bool _bFullEffect, float _fRoad, float _fClimbing, float _fCobble);
    // The same bonuses added to those already set (one call per item a rider races with).
    void m_fn_vClearEquipmentBonuses() { m_mapCaracBonuses.clear(); }
    void m_fn_vAddEquipmentBonuses(bool _bFullEffect, float _fRoad, float _fClimbing, float _fCobble);
    void m_fn_vAddRaceCaracBonus(int32_t _eCarac, float _fBonus);
    void m_fn_vScaleRaceCarac(int32_t _eCarac, float _fFactor);
    void m_fn_vApplyFreshnessToRaceCaracs();
    static float m_fn_fFreshnessFactor(float _fX) { return 0.9f + 0.1f * _fX; }
    static int32_t m_fn_iGetCaracGroup(int32_t _eCarac);

    float m_fn_fGetCaracBonus(int32_t _eCarac) const;
    int32_t m_fn_iGetCyclistId() const { return m_iCyclistId; }
    cCaracFormeSource* m_fn_poGetFitnessProfile() const { return m_poFitnessProfile; }
    void m_fn_vSetFitnessProfile(cCaracFormeSource* _poProfile) { m_poFitnessProfile = _poProfile; }
    bool m_fn_bHasCarac(int32_t _eCarac) const { return m_mapCaracs.count(_eCarac) != 0; }

protected:
    std::map<int32_t, std::shared_ptr<sCaracValue>> m_mapCaracs;
    std::map<int32_t, float> m_mapCaracBonuses;
    int32_t m_iCyclistId;
    cCaracFormeSource* m_poFitnessProfile = nullptr;
};
