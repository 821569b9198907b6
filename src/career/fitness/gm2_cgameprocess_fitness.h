#pragma once
// The fitness process ("Process Fitness"): for every rider of the game database one fitness
// profile (career kind in the career and pro-cyclist modes, one-off otherwise) and one
// characteristic manager. It builds them when a game starts or is loaded and rebuilds them at
// every year turn, drives the profiles on the day, week, year and stage signals, keeps the week
// rows of the user's riders, ranks every rider in every rider type and answers the questions
// about a rider's characteristics, types and condition (its accessors and the registered
// signals GetCyclistCarac, GetCyclistCaracFloat, GetCyclistCaracValue,
// GetCyclistRankForRiderType, GetCyclistBestRiderTypes and StartCyclistFitPeak).
//
// Turns (connected by the mode's connection routine): INIT BEFORE TEAM SELECTED, INIT, DAY,
// WEEK, YEAR, PRESTAGE and the one-argument end of stage.
//
// Tables: DYN_cyclist (rows, fkIDteam, fkIDrace), DYN_cyclist_fitness(_week, _programme),
// STA_stage_fkIDrace, GAM_config_gene_i_date; see the profile and manager headers.
//
// Accessors about a rider without an entry report and answer their fallback (0, null, the
// list (1, 1)); a characteristic outside 0..12 reports "Unknown carac wtf" and answers 0.
#include "database/ccaracmanager.h"
#include "career/fitness/cfitnessprofile.h"
#include "foundation/regsignal.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"
#include "manager/gm2_gamelinks.h"
#include "manager/gm2_signals.h"
#include "services/debugactiongroup.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class cFitnessNewsCollector;
class cFitnessProfileCareer;

class GM2_CGameProcess_Fitness : public GM2_CGameProcess
{
public:
    explicit GM2_CGameProcess_Fitness(GM2_CAbstractGameManager* _poManager);
    ~GM2_CGameProcess_Fitness() override;

    void NotifyLoadGame() override;
    void NotifySaveDbServer() override { m_fn_vSaveProfiles(); }
    // A rider who left the game loses his profile and characteristic manager.
    void NotifyCyclistRemoved(int32_t _iCyclistId) override
    {
        m_mapFitnessProfiles.erase(_iCyclistId);
        m_mapCaracManager.erase(_iCyclistId);
    }
    void m_fn_vSaveProfiles();

    // ---- Listeners (linked by the mode's connection routine) ----------------------------------
    GM2_CAbstractGameManager::VoidConnection m_oOnInitBeforeTeamSelected;
    GM2_CAbstractGameManager::VoidConnection m_oOnInit;
    GM2_CAbstractGameManager::DateConnection m_oOnDayTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnWeekTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnYearTurn;
    GM2_CAbstractGameManager::IdConnection m_oOnPreStage;
    GM2_CAbstractGameManager::StageEndConnection m_oOnStageEnd;

    // ---- Turn handlers ----------------------------------------------------------------------
    void m_fn_vInitBeforeTeamSelected();
    void m_fn_vOnInit() { m_fn_vPreSeason(0); }
    void m_fn_vInit();
    void m_fn_vRebuild();
    void m_fn_vPreSeason(int64_t _i64Date);
    void m_fn_vDayTurn(Timer_CTime* _poDate);
    void m_fn_vWeekTurn(Timer_CTime* _poDate);
    void m_fn_vYearTurn(Timer_CTime* _poDate);
    void m_fn_vPreStage(int32_t _iStageId);
    int32_t m_fn_iRaceStage(int32_t _iStageId);
    void m_fn_vUpdateWeekRows(const Timer_CTime& _oDate, bool _bSecondCall = false);
    void m_fn_vAddCyclist(int32_t _iCyclistId);
    void m_fn_vAddCyclists(const std::vector<int32_t>& _aiCyclists);

    // ---- Ranks --------------------------------------------------------------------------------
    void m_fn_vRebuildRanks();
    void m_fn_vRankRiderType(int32_t _eType);
    // The ranks export (log "Ranks"): a header, then one line per rider in id order, appended
    // in blocks of 32 riders. Answers "Exported to logs => Ranks".
    std::string m_fn_sExportRanks();
    // Registers the "ranks" action in a debug action group (removed again with the process, so
    // the group must outlive it); the console reaches the export through it. The constructor
    // registers it in the game's debug root (GM2_GetDebugRoot) when there is one.
    void m_fn_vRegisterDebugActions(DebugActionGroup* _poRoot);

    // ---- Accessors ----------------------------------------------------------------------------
    cCaracManager* m_fn_poGetCaracManager(int32_t _iCyclistId);
    cFitnessProfile* m_fn_poGetFitnessProfile(int32_t _iCyclistId);
    int32_t m_fn_iGetCyclistCarac(int32_t _iCyclistId, int32_t _eCarac);
    int32_t m_fn_iGetCyclistCaracPotential(int32_t _iCyclistId, int32_t _eCarac);
    void m_fn_vSetCyclistCarac(int32_t _iCyclistId, int32_t _eCarac, int32_t _iValue);
    void m_fn_vSetCyclistCaracPotential(int32_t _iCyclistId, int32_t _eCarac, int32_t _iValue);
    float m_fn_fGetCyclistAdjustedCarac(int32_t _iCyclistId, int32_t _eCarac);
    int32_t m_fn_iGetCyclistRaceCaracDelta(int32_t _eCarac, int32_t _iCyclistId);
    cCaracManager* m_fn_poComputeRaceCaracs(int32_t _iCyclistId, int32_t _iStageId);
    void m_fn_vComputeCyclistRiderTypes(int32_t _iCyclistId);
    float m_fn_fGetCyclistAverage(int32_t _iCyclistId);
    float m_fn_fGetCyclistRiderTypeScore(int32_t _iCyclistId, int32_t _eType);
    int32_t m_fn_iGetCyclistRiderType(int32_t _iCyclistId, bool _bBestMain);
    int32_t m_fn_iGetCyclistSecondaryRiderType(int32_t _iCyclistId);
    int32_t m_fn_iGetCyclistBestRank(int32_t _iCyclistId);
    std::vector<std::pair<int32_t, int32_t>> m_fn_vecGetBestRiderTypesWithCategories(int32_t _iCyclistId, bool _bMainTypesOnly);
    float m_fn_fGetCyclistForme(int32_t _iCyclistId);
    float m_fn_fGetCyclistFatigue(int32_t _iCyclistId);
    float m_fn_fGetCyclistFreshness(int32_t _iCyclistId);
    float m_fn_fGetCyclistPeakBuildUp(int32_t _iCyclistId, int32_t _iKind);
    int32_t m_fn_iGetCyclistTrendFlags(int32_t _iCyclistId);
    float m_fn_fGetCyclistRaceLoad(int32_t _iCyclistId);
    void m_fn_vSetCyclistRaceDay(int32_t _iCyclistId, bool _bRaceDay);
    void m_fn_vApplyCyclistStage(int32_t _iCyclistId, float _fEffort, float _fLength, bool _bTimeTrial,
                                 int32_t _iCobbleDifficulty, int32_t _iRelief, float _fClimb);
    static int32_t m_fn_iGetDailyCharge(int32_t _iLevel);
    // Career profiles only ("No fitnessProfile for rider %d" otherwise).
    int32_t m_fn_iGetCyclistWeekIntensity(int32_t _iCyclistId, int32_t _iWeek);
    void m_fn_vSetCyclistWeekIntensity(int32_t _iCyclistId, int32_t _iWeek, int32_t _iValue);
    void m_fn_vBuildCyclistFitnessValues(DBS_CDatabase* _poDatabase, int32_t _iCyclistId, int64_t _i64Date);
    void m_fn_vReplanCyclistProgramme(int32_t _iCyclistId);
    // The one-off profile's stage graph of a race; empty without one.
    std::vector<float> m_fn_pfBuildCyclistTourGraph(int32_t _iCyclistId, int32_t _iRaceId);
    // The scratch manager of a new pro cyclist (rider 0), made on first use and reused.
    cCaracManager* m_fn_poBuildNewProCaracs(int32_t _iRiderType, int32_t _iModifierSet, int32_t _iAge, int32_t _iDrawKind);
    cCaracManager* m_fn_poGetNewProCaracManager() const { return m_poNewProCaracManager.get(); }
    void m_fn_vReleaseNewProProfile() { m_poNewProCaracManager.reset(); }
    // The pro-cyclist skill tree starts a rider's peak at once (today's date; begins tomorrow),
    // also answering RegSignal_StartCyclistFitPeak. False without a career profile or while a
    // peak runs.
    bool m_fn_bStartCyclistFitPeak(int32_t _iCyclistId);
    cFitnessNewsCollector* m_fn_poGetNewsCollector() const { return m_poNewsCollector.get(); }
    // The news pages: the pre-season page (at INIT and every year turn) and the planner page
    // (2 January).
    void m_fn_vSendPreSeasonNews(const Timer_CTime& _oDate);
    void m_fn_vSendPlannerNews();
    // The trend word folded into its 6-bit mask.
    static int32_t m_fn_iFoldTrendWord(uint32_t _uiTrends);

    bool m_fn_bRanksDirty() const { return m_bRanksDirty != 0; }
    const std::map<int32_t, std::unique_ptr<cFitnessProfile>>& GetProfiles() const { return m_mapFitnessProfiles; }
    const std::map<int32_t, std::unique_ptr<cCaracManager>>& GetCaracManagers() const { return m_mapCaracManager; }

private:
    void m_fn_vBuildRider(int32_t _iCyclistId, bool _bUserTeam, bool _bLoad);
    bool m_fn_bIsCareerMode() const;
    cCaracManager* m_fn_poFindManager(int32_t _iCyclistId, const char* _szReport);
    cFitnessProfile* m_fn_poFindProfile(int32_t _iCyclistId, const char* _szReport);
    cFitnessProfileCareer* m_fn_poFindCareerProfile(int32_t _iCyclistId);
    static bool m_fn_bCheckCarac(int32_t _eCarac);

    // Registered-signal answers.
    int32_t OnGetCyclistCarac(int32_t _iCyclistId, int32_t _eCarac) { return m_fn_iGetCyclistCarac(_iCyclistId, _eCarac); }
    float OnGetCyclistCaracFloat(int32_t _iCyclistId, int32_t _eCarac);
    float OnGetCyclistCaracValue(int32_t _eCarac, int32_t _iCyclistId);
    std::optional<int32_t> OnGetCyclistRankForRiderType(int32_t _iCyclistId, int32_t _eType);
    std::vector<int32_t> OnGetCyclistBestRiderTypes(int32_t _iCyclistId, bool _bMainTypesOnly);

    class CRanksAction final : public DebugActionGroup
    {
    public:
        explicit CRanksAction(GM2_CGameProcess_Fitness* _poProcess) : m_poProcess(_poProcess) {}
        std::string Execute(const std::string&) override { return m_poProcess->m_fn_sExportRanks(); }

    private:
        GM2_CGameProcess_Fitness* m_poProcess;
    };
    CRanksAction m_oDebugActions{this};
    GM2_CDebugRegistration m_oDebugRegistration;

    std::map<int32_t, std::unique_ptr<cFitnessProfile>> m_mapFitnessProfiles;
    std::map<int32_t, std::unique_ptr<cCaracManager>> m_mapCaracManager;
    std::unique_ptr<cCaracManager> m_poNewProCaracManager;
    std::unique_ptr<cFitnessNewsCollector> m_poNewsCollector;
    int32_t m_bRanksDirty = 0;

    RegSignal_GetCyclistCarac::Connection m_oGetCyclistCarac;
    RegSignal_GetCyclistCaracFloat::Connection m_oGetCyclistCaracFloat;
    RegSignal_GetCyclistCaracValue::Connection m_oGetCyclistCaracValue;
    RegSignal_GetCyclistRankForRiderType::Connection m_oGetCyclistRankForRiderType;
    RegSignal_GetCyclistBestRiderTypes::Connection m_oGetCyclistBestRiderTypes;
    RegSignal_StartCyclistFitPeak::Connection m_oStartCyclistFitPeak;
};
