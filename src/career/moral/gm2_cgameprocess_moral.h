#pragma once
// The moral process (career only): the riders' moral impact records (DYN_cyclist_impact_moral),
// their definitions (STA_impact_moral) and the triggers that give them. Records are loaded on
// construction, counted down on the day turn (revealed, ended), all deleted on INIT and on the
// year turn. A rider's moral is the sum of his enabled and revealed records; each record is
// -100..100, the sum is not clamped. InsertImpactMoral is the one way an impact reaches a rider:
// limits per team and per rider, priority conflicts, then the new record is stored.
//
// Construction loads, in this order, the triggers of STA_trigger_moral (ids 1..25, each its
// kind; another id is reported "STA_trigger_moral id %d unknown" and skipped), the impact
// definitions (each linked to its trigger, then every trigger linked to the loaded impacts) and
// the riders' records; the console group "moral" joins the game's debug root.
//
// Slots (connected by the career manager): INIT -> m_oOnInit, YEAR -> m_oOnYearTurn,
// MONTH -> m_oOnMonthTurn, WEEK -> m_oOnWeekTurn, DAY -> m_oOnDayTurn, PRESTAGE ->
// m_oOnPreStage, PRESTAGE of a race's first stage -> m_oOnPreStageRace, end of stage with the
// in-race server -> m_oOnStageEndRace. Triggers fired: WEEK 2, 3 (1 May..31 October), 4 (1 March..
// 30 September), 15 (from 15 January), 16, 17 (from 1 February); MONTH 20..25; first stage of a
// race 5..14; end of stage 18, 19. A fired trigger id that is not loaded is reported and skipped.
// News of revealed and ended impacts go to the player's riders only (news type 5).
#include "career/moral/cmoralcyclistrecord.h"
#include "career/moral/cmoraltrigger.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"
#include "manager/gm2_gamelinks.h"
#include "services/debugactiongroup.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class GM2_CGameProcess_Fitness;
class GM2_CGameProcess_Moral;
class Timer_CTime;

// Answered by the career's moral process (the other modes have none: nothing answers, null).
TWK_REGSIGNAL(GetMoralProcess, GM2_CGameProcess_Moral*)

class GM2_CGameProcess_Moral : public GM2_CGameProcess
{
public:
    // Where the triggers come from: the game data, or none (tests add their own).
    enum ETriggers
    {
        TRIGGERS_FROM_DATA,
        TRIGGERS_NONE,
    };
    // The fitness process (trigger 15 reads the riders' types) may be null.
    explicit GM2_CGameProcess_Moral(GM2_CAbstractGameManager* _poManager, GM2_CGameProcess_Fitness* _poFitness = nullptr,
                                    ETriggers _eTriggers = TRIGGERS_FROM_DATA);
    ~GM2_CGameProcess_Moral() override;

    void m_fn_vLoadTriggers();
    // Triggers are kept by id (an id already present keeps its first trigger); the impacts are
    // then reloaded so each definition finds its trigger.
    void m_fn_vAddTrigger(std::unique_ptr<CMoralTriggerEntry> _poTrigger);
    GM2_CGameProcess_Fitness* m_fn_poGetFitness() const { return m_poFitness; }
    void m_fn_vLoadImpacts();
    void m_fn_vLoadCyclistImpacts();
    CMoralTriggerEntry* m_fn_poFindTriggerOfImpact(int32_t _iImpact);

    GM2_CAbstractGameManager::VoidConnection m_oOnInit;
    GM2_CAbstractGameManager::DateConnection m_oOnYearTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnMonthTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnWeekTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnDayTurn;
    GM2_CAbstractGameManager::IdConnection m_oOnPreStage;
    GM2_CAbstractGameManager::IdConnection m_oOnPreStageRace;
    GM2_CAbstractGameManager::StageEndRaceConnection m_oOnStageEndRace;

    // Every handler records its run in the manager's run journal (slot "Moral").
    void OnInit();
    void OnYearTurn(Timer_CTime* _poDate);
    void OnMonthTurn(Timer_CTime* _poDate);
    void OnWeekTurn(Timer_CTime* _poDate);
    void OnDayTurn(Timer_CTime* _poDate);
    void OnPreStage(int32_t _iStage);
    void OnPreStageRace(int32_t _iRace);
    // _pvServer: the in-race server of the stage (its riders); without one the riders in the
    // race (DYN_cyclist_fkIDrace of the stage's race) are taken.
    void OnEndStage(int32_t _iStage, void* _pvServer);
    // The riders of the race the stage belongs to (the end-of-stage pass considers only them).
    bool m_fn_bIsRaceRider(int32_t _iCyclist, int32_t _iRace) const;
    // The calendar date of a handler's date; 1 January of year 0 when it is no valid date.
    static CDateYMD s_fn_oDateOf(const Timer_CTime* _poDate);

    void m_fn_vAddCyclistImpact(const CMoralCyclistRecord& _oRecord);
    void m_fn_vRemoveCyclistImpact(int32_t _iKey);
    void m_fn_vRemoveAllCyclistImpacts();

    bool m_fn_bCheckLimits(int32_t _iCyclist, int32_t _iImpact);
    // While a trigger gives its impacts (one walk), the limit checks find the impact rows of an
    // impact through an index of the rows' keys by impact, made on the first check of the walk
    // and kept up to date with the rows the process adds; outside a walk they scan the table.
    // Walks do not nest: an inner one uses the outer one's index.
    class LimitsWalk
    {
    public:
        explicit LimitsWalk(GM2_CGameProcess_Moral& _rMoral);
        ~LimitsWalk();
        LimitsWalk(const LimitsWalk&) = delete;
        LimitsWalk& operator=(const LimitsWalk&) = delete;

    private:
        GM2_CGameProcess_Moral& m_rMoral;
        bool m_bOwner;
    };
    void InsertImpactMoral(int32_t _iCyclist, int32_t _iImpact);
    void m_fn_vDisableTeamImpact(int32_t _iImpact, int32_t _iTeam);
    // The news of a revealed (start) or ended record (posted by the moral news).
    void m_fn_vSendImpactNews(const CMoralCyclistRecord& _oRecord, const Timer_CTime& _oDate, bool _bStart);
    // Fires trigger _iTrigger with (value, rider 0); a trigger not loaded is reported.
    void m_fn_vFireTrigger(int32_t _iTrigger, int32_t _iValue);

    int32_t iGetCyclistMoral(int32_t _iCyclist) const;
    int32_t eGetCurrentCyclistMoralThreshold(int32_t _iCyclist) const;
    int32_t iGetImpactMoralRemainingTimeThreshold(int32_t _iImpact) const;
    int32_t iGetTeamMoralByRole(int32_t _iTeam, int32_t _iRace, int32_t _iRole, int32_t& _iCount) const;
    float fGetTeamMotivationValue(int32_t _iTeam, int32_t _iRace) const;
    static int32_t s_fn_eGetTeamMotivationThreshold(float _fValue);

    // ---- Console ("moral" group) ---------------------------------------------------------------
    // One command line ("getIM 12", "addMoral 12 -40", ...) and its reply.
    std::string m_fn_sExecuteConsole(const std::string& _sCommand);
    // The "export" lines: a header, then one line per record (the console answers "ok").
    std::vector<std::string> m_fn_vecExportLines() const;

    std::map<int32_t, std::unique_ptr<CMoralTriggerEntry>> m_mapMoralTrigger;
    std::map<int32_t, std::shared_ptr<CMoralImpact>> m_mapMoralImpact;
    std::vector<std::unique_ptr<CMoralCyclistRecord>> m_vecMoralCyclist;
    bool m_bRevelationTest = false;
    uint32_t m_iImpactMoralBeforRace = 0;

private:
    struct SLimitsIndex;
    // Keys of the impact rows (DYN_cyclist_impact_moral) of the impact, read once per walk.
    SLimitsIndex& LimitsIndex();
    std::shared_ptr<CMoralImpact> Impact(int32_t _iImpact) const;
    int32_t Team(int32_t _iCyclist) const;
    CMoralCyclistRecord* FindRecord(int32_t _iKey);
    GM2_CGameProcess_Moral* OnGetMoralProcess() { return this; }

    class CConsole final : public DebugActionGroup
    {
    public:
        explicit CConsole(GM2_CGameProcess_Moral* _poProcess);
        std::string Execute(const std::string& _sCommand) override { return m_poProcess->m_fn_sExecuteConsole(_sCommand); }

    private:
        GM2_CGameProcess_Moral* m_poProcess;
    };

    GM2_CGameProcess_Fitness* m_poFitness;
    CConsole m_oConsole{this};
    GM2_CDebugRegistration m_oConsoleRegistration;
    RegSignal_GetMoralProcess::Connection m_oGetMoralProcess;
    bool m_bLimitsWalk = false;
    std::unique_ptr<SLimitsIndex> m_poLimitsIndex;
};
