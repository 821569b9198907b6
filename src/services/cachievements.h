#pragma once
// Game events turned into storefront achievements and statistics. Game code and scripts forward
// a named event with one integer ("ProcessStageResults" with a stage id, "SendBreakAwayUpdate"
// with a distance, ...); the event's handler reads the game state (the server database through
// RegSignal_GetManagerDatabase, the client database through RegSignal_GetClientDatabase, the
// game processes through cAchievementsGame) and unlocks what the event earns. Each achievement is
// sent at most once per run (the completed set), even when the storefront refused it.
//
// The console group "setachievement" takes an achievement name, or "reset". Script functions:
// "Ach_FromScript" (name) and "Ach_ForwardAchievement" (event, value). Main thread only.
#include "scriptlib/scriptlib_binding.h"
#include "services/debugactiongroup.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

class DBS_CDatabase;
class VM_CMemory;

// What the achievements ask of the game processes and the stage data; the base knows nothing
// (0, no record, no ladder), so the handlers that need it earn nothing.
class cAchievementsGame
{
public:
    virtual ~cAchievementsGame() = default;
    // The rider-type score (type 0) of a rider, from the fitness process.
    virtual int32_t GetRiderScore(int32_t) { return 0; }
    // The season-target satisfaction of a rider (0..1), from the programme-maker process.
    virtual float GetSeasonTargetSatisfaction(int32_t) { return 1.0f; }
    // The rider's integer day feeling; false when the day-feelings process has no record.
    virtual bool GetDayFeeling(int32_t, int32_t&) { return false; }
    // The stage type (1 road, 2 individual time trial, 3 team time trial) and relief (1, 2, 4).
    virtual int32_t GetStageType(int32_t) { return 0; }
    virtual int32_t GetStageRelief(int32_t) { return 0; }
    // The skills of a skill-tree branch listed by the skill tree (their ids).
    virtual std::vector<int32_t> GetBranchSkills(int32_t) { return {}; }
    // A current lobby tournament whose ladder flag is set.
    virtual bool IsLadderTournament() { return false; }
};

class cAchievements final : public DebugActionGroup
{
public:
    using Handler = void (cAchievements::*)(int32_t);

    explicit cAchievements(cAchievementsGame* _poGame = nullptr);
    // Binds "Ach_FromScript" and "Ach_ForwardAchievement" with this object; returns the number bound.
    int32_t RegisterScriptFunctions(VM_CMemory& _oMemory);

    bool UnlockAchievement(const std::string& _sName);
    void ForwardAchievement(const std::string& _sEvent, int32_t _iValue);
    std::string Execute(const std::string& _sCommand) override;

    const std::set<std::string>& GetCompleted() const { return m_setCompleted; }
    int32_t GetBreakawayDistance() const { return m_iBreakaway; }

private:
    void OnUseSkill(int32_t);
    void OnBuySkill(int32_t);
    void OnLevelUpdate(int32_t);
    void OnChangeTeam(int32_t);
    void OnDreamTeam(int32_t);
    void OnCareerObjectives(int32_t);
    void OnTrophy(int32_t);
    void OnObjectiveCatch(int32_t);
    void OnEnergyGel(int32_t);
    void OnFirstCyclist(int32_t);
    void OnBreakaway(int32_t);
    void OnStageResults(int32_t);
    void CheckStageWin(int32_t _iStage);
    void CheckRaceClassifications(int32_t _iRace, bool _bLast);
    void CheckProCyclistRaceWin(int32_t _iRace);
    bool IsUserRider(int32_t _iRider) const;
    bool IsUserNationalRider(int32_t _iRider) const;
    int32_t GetRaceLeader(int32_t _iRace) const;

    cAchievementsGame m_oNoGame;
    cAchievementsGame* m_poGame;
    std::set<std::string> m_setCompleted;
    std::map<std::string, Handler> m_mapHandlers;
    int32_t m_iBreakaway = 0;
    int32_t m_iEnergyGels = 1;
};
