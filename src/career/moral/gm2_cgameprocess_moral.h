#pragma once
// The moral process (career only): the riders' moral impact records (DYN_cyclist_impact_moral),
// their definitions (STA_impact_moral) and the triggers that give them. Records are loaded on
// construction, counted down on the day turn (revealed, ended), all deleted on INIT and on the
// year turn. A rider's moral is the sum of his enabled and revealed records; each record is
// -100..100, the sum is not clamped. InsertImpactMoral is the one way an impact reaches a rider:
// limits per team and per rider, priority conflicts, then the new record is stored.
//
// Turn slots (connected by the career manager): INIT -> OnInit, YEAR -> OnYearTurn,
// DAY -> OnDayTurn.
#include "career/moral/cmoralcyclistrecord.h"
#include "career/moral/cmoraltrigger.h"
#include "manager/gm2_cgameprocess.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class Timer_CTime;

class GM2_CGameProcess_Moral : public GM2_CGameProcess
{
public:
    explicit GM2_CGameProcess_Moral(GM2_CAbstractGameManager* _poManager);
    ~GM2_CGameProcess_Moral() override;

    // Triggers are kept by id (an id already present keeps its first trigger); the impacts are
    // then reloaded so each definition finds its trigger.
    void m_fn_vAddTrigger(std::unique_ptr<CMoralTriggerEntry> _poTrigger);
    void m_fn_vLoadImpacts();
    void m_fn_vLoadCyclistImpacts();
    CMoralTriggerEntry* m_fn_poFindTriggerOfImpact(int32_t _iImpact);

    void OnInit() { m_fn_vRemoveAllCyclistImpacts(); }
    void OnYearTurn() { m_fn_vRemoveAllCyclistImpacts(); }
    void OnDayTurn(const CDateYMD& _oDate);

    void m_fn_vAddCyclistImpact(const CMoralCyclistRecord& _oRecord);
    void m_fn_vRemoveCyclistImpact(int32_t _iKey);
    void m_fn_vRemoveAllCyclistImpacts();

    bool m_fn_bCheckLimits(int32_t _iCyclist, int32_t _iImpact);
    void InsertImpactMoral(int32_t _iCyclist, int32_t _iImpact);
    void m_fn_vDisableTeamImpact(int32_t _iImpact, int32_t _iTeam);
    // The news of a revealed (start) or ended record (posted by the moral news).
    void m_fn_vSendImpactNews(const CMoralCyclistRecord& _oRecord, const CDateYMD& _oDate, bool _bStart);

    int32_t iGetCyclistMoral(int32_t _iCyclist) const;
    int32_t eGetCurrentCyclistMoralThreshold(int32_t _iCyclist) const;
    int32_t iGetImpactMoralRemainingTimeThreshold(int32_t _iImpact) const;

    std::map<int32_t, std::unique_ptr<CMoralTriggerEntry>> m_mapMoralTrigger;
    std::map<int32_t, std::shared_ptr<CMoralImpact>> m_mapMoralImpact;
    std::vector<std::unique_ptr<CMoralCyclistRecord>> m_vecMoralCyclist;
    bool m_bRevelationTest = false;
    uint32_t m_iImpactMoralBeforRace = 0;

private:
    std::shared_ptr<CMoralImpact> Impact(int32_t _iImpact) const;
    int32_t Team(int32_t _iCyclist) const;
};
