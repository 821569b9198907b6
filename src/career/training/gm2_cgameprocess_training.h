#pragma once
// The training process ("Training"): experience points (XP) and levels of every rider, the
// characteristic gains or losses of a level change, the training target (the rider type a rider
// trains towards) and the yearly progression history of each rider.
//
// Turns (linked by the mode's connection routine): INIT, WEEK, YEAR; MONTH in the pro-cyclist
// mode (the pro cyclist's monthly XP). RegSignal_SetTrainerAndExercise (rider, coach) is heard
// from construction and forwarded to the trainer process.
//
// Tables: DYN_cyclist (value_f_xp, value_f_xp_rate, value_i_progression_ages, value_i_maturity,
// fkIDtype_rider_training, fkIDyear_progression, value_i_growth_grade, value_f_carac_average,
// gene_i_birthdate, fkIDinjury, fkIDstaff_trainer, fkIDteam), DYN_cyclist_progression (one row
// per rider and year), STA_type_rider (rows 1..7, gene_ilist_carac_importance), DYN_procyclist
// (the pro cyclist's XP), GAM_procyclist_data (keys 11..13, 22, 23), GAM_config_game_i_starting_year.
// A missing row or cell reads 0 and a write to it does nothing; a rider without characteristic
// manager keeps his characteristics and his training target.
//
// Draws: the shared generator for the set-up draws and the weekly work; a level change draws one
// 24-bit seed from it and takes its 13 gains from a private generator seeded with that seed, so
// the same seed always gives the same gains.
//
// History packing (progression and workplan cells): bits 0-7 the start value B, then six 4-bit
// period entries (weeks 8, 16, 24, 32, 40, 48). A workplan period change is kept within 0..15 so
// it never spills into the next period's entry.
#include "manager/gm2_gamelinks.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"
#include "services/debugactiongroup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GM2_CGameProcess_Fitness;
class GM2_CGameProcess_Trainer;
class Random_CGenerator;
class cCaracManager;

class GM2_CGameProcess_Training : public GM2_CGameProcess
{
public:
    static constexpr int32_t LEVEL_COUNT = 26;
    static constexpr int32_t CARAC_COUNT = 13;
    static constexpr int32_t PERIOD_COUNT = 6;
    // The XP needed to reach each level 1..26.
    static constexpr int32_t s_aiLevelXp[LEVEL_COUNT] = {0,    100,  200,  300,  400,  500,  700,  900,  1100,
                                                         1300, 1600, 1900, 2200, 2600, 3000, 3500, 4000, 4600,
                                                         5200, 5900, 6600, 7400, 8200, 9100, 10000, 11000};

    // The fitness and trainer processes may be null (no characteristic work, no coach modifier).
    GM2_CGameProcess_Training(GM2_CAbstractGameManager* _poManager, GM2_CGameProcess_Fitness* _poFitness,
                              GM2_CGameProcess_Trainer* _poTrainer);
    ~GM2_CGameProcess_Training() override;

    GM2_CAbstractGameManager::VoidConnection m_oOnInit;
    GM2_CAbstractGameManager::DateConnection m_oOnWeekTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnMonthTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnYearTurn;

    // ---- Turns ----------------------------------------------------------------------------------
    void OnInit();
    void OnWeekTurn(Timer_CTime* _poDate);
    void OnMonthTurn(Timer_CTime* _poDate);
    void OnYearTurn(Timer_CTime* _poDate);
    void OnSetCyclistTrainer(int32_t _iCyclistId, int32_t _iCoach);

    // ---- XP and levels --------------------------------------------------------------------------
    void m_fn_vAddXp(int32_t _iCyclistId, float _fXp);
    void m_fn_vAddProCyclistXp(int32_t _iXp);
    static int32_t m_fn_iGetLevelFromXp(float _fXp);
    static int32_t m_fn_iGetLevelXpThreshold(int32_t _iLevel);
    // The weekly slope of a rider (season phase 0 normal, 1 inter-season, 2 December), with the
    // coach modifier for the user's riders in the career mode.
    float m_fn_fGetWeeklySlope(int32_t _iCyclistId, int32_t _iPhase);

    // ---- Rider set-up ---------------------------------------------------------------------------
    void InitNewCyclists(const std::vector<int32_t>& _aiCyclists);
    void m_fn_vChooseTrainingTarget(int32_t _iCyclistId, bool _bInitial);
    void m_fn_vInitXp(int32_t _iCyclistId);
    void m_fn_vInitXpRate(int32_t _iCyclistId);
    void m_fn_vInitProgressionAges(int32_t _iCyclistId, bool _bPro);
    void m_fn_vInitMaturity(int32_t _iCyclistId);
    void m_fn_vAgeMaturity(int32_t _iCyclistId);
    int32_t m_fn_iDrawMaturityStyle(int32_t _iAge);
    // Candidate rider types of a target characteristic (type 1 for a characteristic without row).
    static std::vector<int32_t> m_fn_vecGetTargetTypes(int32_t _eCarac);

    // ---- Level-change gains ---------------------------------------------------------------------
    void m_fn_vApplyLevelChange(int32_t _iCyclistId, int32_t _iUp);
    int32_t m_fn_iComputeLevelChangeGain(int32_t _eCarac, int32_t _iCyclistId, int32_t _iUp, int32_t _iType,
                                         Random_CGenerator& _rGenerator);
    int32_t m_fn_iGetTableGain(int32_t _eCarac, int32_t _iCyclistId, int32_t _iUp, int32_t _iType);
    int32_t m_fn_iTestLevelChangeGains(int32_t _iCyclistId, int32_t _iUp, int32_t _iSeed);
    int32_t m_fn_iFillLevelChangeGains(int32_t _iCyclistId, int32_t _iUp, int32_t _iType, int32_t _iSeed);
    // With _pvGains the 13 gains are only written there (a preview); otherwise they are applied
    // (table mode to the potentials, else to the current values). Answers the OR of the gains.
    int32_t m_fn_iApplyGains(int32_t _iCyclistId, int32_t _iUp, int32_t _iType, int32_t _iSeed, int32_t _iTableMode,
                             std::vector<int32_t>* _pvGains);
    // Gain table entry (type 1..7, characteristic 0..12); 0 outside.
    static int32_t m_fn_iGetGainTableEntry(int32_t _iType, int32_t _eCarac);

    // ---- Progression history --------------------------------------------------------------------
    int32_t m_fn_iGetProgressionMode(int32_t _iCyclistId, int32_t _iYear);
    void m_fn_vCreateYearProgression(int32_t _iCyclistId, int32_t _iYear, int32_t _iStartYear);
    void m_fn_vStorePeriodProgression(int32_t _iPeriod);
    void StoreProgression(int32_t _iRow, int32_t _iPeriod, int32_t _iColumn, float _fValue);
    void StoreWorkplan(int32_t _iRow, int32_t _iPeriod, float _fValue);
    static float GetProgressionSum(int32_t _iPacked, int32_t _iPeriods, int32_t _iMode);
    static float GetWorkplanSum(int32_t _iPacked, int32_t _iPeriods);
    // The column of rider type 1..7; 0 (no column) otherwise, after a report.
    static int32_t GetProgressionColumn(int32_t _iType);
    // The score a history keeps: type 0 the overall score (the average characteristic when the
    // manager keeps none), types 1..7 the rider-type score over the sum of the type's weights,
    // so every history is on the characteristic scale whatever the weights of the data add up to.
    float m_fn_fGetHistoryScore(int32_t _iCyclistId, int32_t _iType) const;
    // The seven numbers of "GetWorkplanValue" / "GetProgressionValue": "%f$%f$...$%f".
    std::string GetWorkplanValue(int32_t _iRow);
    std::string GetProgressionValue(int32_t _iRow, int32_t _iColumn);

    // ---- Debug action "xp" ----------------------------------------------------------------------
    // Registers "xp" in the game's action group (removed again with the process).
    void m_fn_vRegisterDebugActions(DebugActionGroup* _poRoot);
    std::string Execute(const std::string& _sCommand);

private:
    bool m_fn_bIsCareerMode() const;
    bool m_fn_bIsProCyclistMode() const;
    int32_t m_fn_iGetStartingYear() const;
    int32_t m_fn_iGetAge(int32_t _iCyclistId) const;
    cCaracManager* m_fn_poGetCaracManager(int32_t _iCyclistId) const;
    std::vector<int32_t> m_fn_vecGetRiders() const;
    std::vector<int32_t> m_fn_vecGetRiderTypes() const;
    int32_t m_fn_iGetImportance(int32_t _iType, int32_t _eCarac) const;
    void OnTrainerSignal(int32_t _iCyclistId, int32_t _iCoach) { OnSetCyclistTrainer(_iCyclistId, _iCoach); }

    class CXpActions final : public DebugActionGroup
    {
    public:
        explicit CXpActions(GM2_CGameProcess_Training* _poProcess);
        std::string Execute(const std::string& _sCommand) override { return m_poProcess->Execute(_sCommand); }

    private:
        GM2_CGameProcess_Training* m_poProcess;
    };

    GM2_CGameProcess_Fitness* m_poFitness; // not owned
    GM2_CGameProcess_Trainer* m_poTrainer; // not owned
    CXpActions m_oXpActions;
    GM2_CDebugRegistration m_oDebugRegistration; // after the group: removed before it goes
    RegSignal_SetTrainerAndExercise::Connection m_oSetTrainer;
};
