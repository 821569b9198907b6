#pragma once
// One rider's condition on a 0..100 scale: preparation, fatigue, freshness and the forme that
// follows from them, a sickness malus driven by the injuries process, the fitness peak values,
// the trend word and the week state of the career model.
//
// cFitnessProfile is the shared base (persistence, stage cost, sickness, bands, trends);
// cFitnessProfileOneOff moves stage by stage in the single-race, track and multiplayer modes;
// cFitnessProfileCareer (cfitnessprofilecareer.h) runs the day and week model of the career
// and pro-cyclist modes.
//
// Tables: DYN_cyclist_fitness (one row per rider, key = rider id) and DYN_cyclist_fitpeak_value
// (the three peak kinds). The x600 columns hold value * 600 in 16 bits, read back unsigned, so
// they represent 0..109.225: a value outside that range (a freshness below 0 after a hard stage)
// is clamped into it before it is stored, never wrapped. Load without a row reports "Rider not
// found in the database !" and keeps the construction values; save adds the rows when missing.
#include "database/ccaracprofile.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class DBS_CDatabase;

class Timer_CTime;
class cFitnessNewsCollector;

// The week state (copied by value by the programme planner).
struct sFitnessWeekState
{
    float m_fPreparation = 0.0f;
    float m_fFatigue = -1.0f;
    float m_fPreparationAtWeekStart = 0.0f;
    int32_t m_iWeekCharge = 0;
    int32_t m_iRaceDaysInWeek = 0;
    std::vector<int32_t> m_aiLastWeeks; // weekly charge of the last 4 weeks, oldest first
};

class cFitnessProfile : public cCaracFormeSource
{
public:
    cFitnessProfile(DBS_CDatabase* _poDatabase, int32_t _iCyclistId, bool _bUserTeam,
                    cFitnessNewsCollector* _poNewsCollector);
    ~cFitnessProfile() override = default;

    virtual void m_fn_vSetFreshness(float _fValue) = 0;
    virtual void m_fn_vReset(bool _bRefreshTeam) = 0;
    virtual void m_fn_vUpdateDay(const Timer_CTime& _oDate, float _fRecovery, int32_t _iWorkingWeek) {}
    virtual void m_fn_vUpdatePeakDay(const Timer_CTime& _oDate, const std::set<int32_t>& _rsetCampRiders) {}
    virtual void m_fn_vUpdateWeekGraph(const Timer_CTime& _oDate) {}
    virtual int32_t m_fn_iAddRaceDayCharge() { return 0; }
    virtual bool m_fn_bIsCareer() const { return false; }
    virtual float m_fn_fGetPeakCoeff(int32_t _iKind) { return 0.0f; }
    virtual float m_fn_fGetPeakPhase() { return 0.0f; }
    // Stage cost: freshness -= km * 0.7 / m + E / 4.7 (not clamped here), stored.
    virtual void m_fn_vApplyStage(float _fEffort, float _fRecovery, float _fLength, bool _bTimeTrial,
                                  int32_t _iCobbleDifficulty, int32_t _iRelief, float _fClimb);
    virtual float m_fn_fGetRaceLoad() = 0;
    virtual void m_fn_vSetRaceDay(bool _bRaceDay) {}
    virtual void m_fn_vTrainingCampDay() {}
    virtual void m_fn_vUpdateForme() = 0;

    void m_fn_vLoad();
    void m_fn_vSave();
    // The rider's fitness log ("Fitness_<display name>" in the log folder, the name made a plain
    // file name), written only while the switch is on; nothing in the game turns it on.
    void m_fn_vWriteLog(const std::string& _sLine);
    void m_fn_vSetLogSwitch(bool _bOn);
    bool m_fn_bGetLogSwitch() const { return m_bLog; }
    static constexpr const char* s_szLogHeader = "REC\tGreenConso\tFreshness\tRecupToday\tNPT\tNPTMalus\tNF\tCoeffNF\tFIT End\t";

    void m_fn_vStartSickness(int32_t _iPhase, int32_t _iLevel, float _fDays, int32_t _iPhysicianTalent);
    void m_fn_vUpdateSickness(int32_t _iPhase, int32_t _iLevel, float _fDaysLeft, int32_t _iPhysicianTalent);
    void m_fn_vEndSickness();

    int32_t m_fn_iGetFormeBand() const;
    int32_t m_fn_iGetFatigueBand() const;
    int32_t m_fn_iGetRaceLoadBand();
    int32_t m_fn_iGetFreshnessBand() const;
    void m_fn_vInitTrends();
    void m_fn_vUpdateTrends();
    int32_t m_fn_iGetTrends() const { return s_fn_iFoldTrends(m_uiTrends); }
    // A trend word folded into its 6-bit mask (1/2 forme, 4/8 fatigue, 16/32 racing load).
    static int32_t s_fn_iFoldTrends(uint32_t _uiTrends);

    float m_fn_fGetFreshness() const { return m_fFreshness / 100.0f; }
    float m_fn_fGetFreshnessRaw() const override { return m_fFreshness; }
    float m_fn_fGetForme() const override { return m_fForme; }
    float m_fn_fGetFatigue() const { return m_oWeek.m_fFatigue; }
    float m_fn_fGetPreparation() const { return m_oWeek.m_fPreparation; }
    float m_fn_fGetSicknessMalus() const { return m_fSicknessMalus; }
    float m_fn_fGetPeakValue(int32_t _iKind) const;
    uint32_t m_fn_uiGetTrendWord() const { return m_uiTrends; }
    uint32_t m_fn_uiGetRaceDays() const { return m_uiRaceDays; }
    int32_t m_fn_iGetCurrentDayCharge() const { return m_iDayCharge; }
    const sFitnessWeekState& GetWeekState() const { return m_oWeek; }
    int32_t m_fn_iGetCyclistId() const { return m_iCyclistId; }
    bool m_fn_bIsUserTeam() const { return m_bUserTeam != 0; }
    void m_fn_vSetUserTeam(bool _bUserTeam) { m_bUserTeam = _bUserTeam ? 1 : 0; }

    void m_fn_vSetDefaultWeekCharge(int32_t _iLevel);
    int32_t m_fn_iGetDefaultWeekCharge() const;
    void m_fn_vSetRaceDaysInWeek(int32_t _iDays);
    int32_t m_fn_iGetRaceDaysInWeek() const;

    // The x600 encoding: the value clamped into the representable range, times 600, truncated.
    static int32_t m_fn_iEncodeX600(float _fValue);
    static float m_fn_fDecodeX600(int32_t _iCell);

protected:
    DBS_CDatabase* m_poDatabase; // not owned
    int32_t m_iCyclistId;
    int32_t m_bUserTeam;
    float m_fSicknessMalus = -1.0f;
    int32_t m_iSicknessDays = -1;
    float m_fForme = -1.0f;
    float m_fFatigueCoefficient = 0.4f;
    uint32_t m_uiRaceDays = 0;
    uint32_t m_uiTrends = 0;
    float m_fFreshness = 100.0f;
    bool m_bLog = false;
    float m_fPeak = 0.0f;
    float m_fPeakRacing = 0.0f;
    float m_fPeakCamps = 0.0f;
    float m_fPeakTraining = 0.0f;
    cFitnessNewsCollector* m_poNewsCollector; // not owned
    sFitnessWeekState m_oWeek;
    int32_t m_iDayCharge = 0;
};

class cFitnessProfileOneOff : public cFitnessProfile
{
public:
    cFitnessProfileOneOff(DBS_CDatabase* _poDatabase, int32_t _iCyclistId, bool _bUserTeam, int32_t _iGameMode);

    void m_fn_vSetFreshness(float _fValue) override;
    void m_fn_vReset(bool _bRefreshTeam) override;
    void m_fn_vApplyStage(float _fEffort, float _fRecovery, float _fLength, bool _bTimeTrial,
                          int32_t _iCobbleDifficulty, int32_t _iRelief, float _fClimb) override;
    float m_fn_fGetRaceLoad() override { return 1.0f; }
    void m_fn_vUpdateForme() override;
    // 3n floats (freshness, forme, effort per stage; -1 for a stage not ridden).
    std::vector<float> m_fn_pfBuildTourGraph(int32_t _iRaceId) const;

private:
    int32_t m_iGameMode;
};
