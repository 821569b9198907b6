#pragma once
// The fitness profile of the career and pro-cyclist modes: each week the rider trains at one of
// four programmes (daily charge 8, 12, 14 or 16; a race day counts 16); his preparation follows
// the average weekly charge of the last four weeks, his fatigue rises when the preparation climbs
// fast and falls in rest weeks, his freshness is spent in races and regained daily, and his
// forme = clamp(preparation - sickness malus - max(fatigue - 50, 0) * 0.4, 0, 100).
//
// Career weeks are blocks of 7 days from 1 January; the season proper starts on 2 January with
// the starting preparation drawn from the default week charge level. The week rows
// (DYN_cyclist_fitness_week, Monday-based weeks) get the day's bands of user-team riders.
//
// Tables: DYN_cyclist_fitness (see cfitnessprofile.h), DYN_cyclist_fitness_week (working
// subset of the fitness process), DYN_cyclist_fkIDteam, DYN_cyclist_fkIDrace,
// DYN_cyclist_satisfaction_value_i_race_days_count, DYN_cyclist_objective.
//
// Draws (shared generator): the starting preparation at the season start and the objective work
// cost of the weeks before an objective; nothing is drawn when the rider has no objective.
#include "career/fitness/cfitnessprofile.h"

#include <map>
#include <set>
#include <vector>

class cFitnessProfileCareer : public cFitnessProfile
{
public:
    cFitnessProfileCareer(DBS_CDatabase* _poDatabase, int32_t _iCyclistId, bool _bUserTeam,
                          cFitnessNewsCollector* _poNewsCollector);

    void m_fn_vSetFreshness(float _fValue) override;
    void m_fn_vReset(bool _bRefreshTeam) override;
    void m_fn_vUpdateDay(const Timer_CTime& _oDate, float _fRecovery, int32_t _iWorkingWeek) override;
    void m_fn_vUpdateWeekGraph(const Timer_CTime& _oDate) override;
    int32_t m_fn_iAddRaceDayCharge() override;
    bool m_fn_bIsCareer() const override { return true; }
    float m_fn_fGetRaceLoad() override;
    void m_fn_vSetRaceDay(bool _bRaceDay) override;
    void m_fn_vUpdateForme() override;

    // The weekly step on a week state (the profile's own, or a planner's copy).
    void m_fn_vUpdateWeekState(sFitnessWeekState& _rState) const;
    float m_fn_fGetObjectiveWorkCost(const Timer_CTime& _oDate);
    void m_fn_vStoreDayBands(const Timer_CTime& _oDate, int32_t _iWorkingWeek);
    // ---- Programme planning (cfitnessprofilecareer_plan.cpp) ---------------------------------
    // The daily charge of the week: user-team riders plan and store their season programme
    // (bReplan) or read the stored digit; the others are planned for the current week only.
    // The season walk ends at the first inter-season day of the year (RegSignal_GetIsInterSeason),
    // and at 31 December at the latest.
    int32_t m_fn_iGetDayCharge(bool _bReplan, const Timer_CTime& _oDate);
    int32_t m_fn_iResetFitnessValues(const Timer_CTime& _oDate);
    void m_fn_vSetWeekIntensity(int32_t _iWeek, int32_t _iValue);
    int32_t m_fn_iGetWeekIntensity(int32_t _iWeek) const;
    // One programme per week from the start (1 January, or the stored game date when an end is
    // given) to the end (_i64EndDate, or the season end when 0).
    void m_fn_vPlanProgramme(std::vector<int32_t>& _rvPlan, int64_t _i64EndDate, const Timer_CTime& _oDate);
    void m_fn_vBuildObjectiveDates(std::map<int64_t, int32_t>& _rmapTargets) const;
    int32_t ChooseProgramme(std::vector<sFitnessWeekState>& _rvStates, int32_t _iDays, float _fBefore, float _fAim) const;
    void m_fn_vBuildFitnessValues(DBS_CDatabase* _poDatabase, const Timer_CTime& _oDate);
    void m_fn_vStoreWeekValues(int32_t _iWeek);
    // The season end of the walk from 1 January of the date's year.
    static int64_t m_fn_iGetSeasonEnd(const Timer_CTime& _oDate);
    // UTC seconds of the first stage of the first of objectives 1..3 after the date; -1 when
    // none is.
    int64_t m_fn_iGetNextObjectiveDate(const Timer_CTime& _oDate) const;

    // ---- Fitness peaks (cfitnessprofilecareer_peak.cpp) ----------------------------------------
    // A rider builds up towards a peak while one of his objectives is within 56 days; at 100 the
    // peak starts (value N + k / 10: it lasts N - 100 day turns, the last k of them its final
    // phase), then counts down and ends. History rows in DYN_cyclist_fitpeak_history
    // (YYYYMMDD dates). Draws: the peak length (two integer draws) and the season head start.
    void m_fn_vUpdatePeakDay(const Timer_CTime& _oDate, const std::set<int32_t>& _rsetCampRiders) override;
    float m_fn_fGetPeakCoeff(int32_t _iKind) override;
    float m_fn_fGetPeakPhase() override;
    void m_fn_vStartObjectiveBuildUp(float _fFactor, const Timer_CTime& _oDate);
    // The objective race (first .. 3) whose first stage lies after today and within 56 days; 0.
    int32_t m_fn_iFindNearObjective(const Timer_CTime& _oDate, int32_t _iFirst) const;
    // The first objective looked at in the date's month: 1 (January-April), 2 (May-July), 3.
    static int32_t m_fn_iGetStartingObjective(const Timer_CTime& _oDate);
    void m_fn_vAddPeakBuildUp(const Timer_CTime& _oDate, float _fValue, int32_t _iKind, bool _bDayPassed);
    void m_fn_vStartFitPeak(const Timer_CTime& _oDate);
    void m_fn_vEndFitPeak(const Timer_CTime& _oDate);
    float m_fn_fGetDailyPeakGain();
    float m_fn_fGetFatigueFactor() const;
    float m_fn_fGetHealthFactor() const;
    float m_fn_fGetPeakCap() const;
    int32_t m_fn_iGetPeakFormeBand() const;
    // Peak length N range and history end offsets; _iSkillLevel < 0 for every rider but the
    // user's own pro cyclist.
    static void m_fn_vGetPeakLength(int32_t _iSkillLevel, int32_t& _riMinN, int32_t& _riMaxN, int32_t& _riEndMin,
                                    int32_t& _riEndMax);
    void m_fn_vSetPeak(float _fPeak) { m_fPeak = _fPeak; }
    // The plan log of a rider ("Fitness<display name>" in the log folder): two lines per planned
    // week while the rider is in the set; nothing in the game adds riders to it.
    void m_fn_vSetPlanLogged(int32_t _iCyclistId, bool _bOn);

    // Starting preparation range and head-start factor of a default week charge level 0..3
    // (false for another level: 60..70 and 0).
    static bool m_fn_bGetStartLevel(int32_t _iLevel, int32_t& _riMin, int32_t& _riMax, float& _rfHeadStart);
    static int32_t m_fn_iGetDailyCharge(int32_t _iLevel);

    void m_fn_vSetUserTeamBoost(bool _bBoost) { m_bUserTeamBoost = _bBoost; }
    bool m_fn_bGetUserTeamBoost() const { return m_bUserTeamBoost; }
    void m_fn_vSetWeekState(const sFitnessWeekState& _oState) { m_oWeek = _oState; }
    // Test and planner access to the two inputs that only the reset and the load set.
    void m_fn_vSetFreshnessRaw(float _fValue) { m_fFreshness = _fValue; }
    void m_fn_vSetSicknessMalus(float _fValue) { m_fSicknessMalus = _fValue; }

private:
    // The first build-up of a user-team rider joins the objective's group of the news collector.
    void m_fn_vCollectBuildUpStart(const Timer_CTime& _oDate, float _fValue);
    void m_fn_vSendPeakEndNews(const Timer_CTime& _oDate);
    // The user's own pro cyclist's start (18001 with 18002..18004 by his peak skill) or end
    // (18005 / 18006) news.
    void m_fn_vSendProCyclistPeakNews(bool _bStart);
    // Build-up part of a race day or of the race-day flag (no cap).
    void m_fn_vAddUncappedBuildUp(const Timer_CTime& _oDate, float _fValue, float& _rfKind);

    std::set<int32_t> m_setLoggedRiders;
    bool m_bUserTeamBoost = false;
};
