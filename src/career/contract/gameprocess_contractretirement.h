#pragma once
// Retirements: once a season the contracts process decides which declining riders retire at the
// end of it (their retiring flag, DYN_cyclist_value_b_retiring; a notable one announced by a
// news dated 20..150 days later), and at the next year turn removes the retiring riders and the
// rows that belong to them.
//
// Deciding (year Y): a rider retires when he is not the user's own rider, his current contract
// ends in Y at the latest, the training process places him in the declining phase of his career
// for Y, a shared-generator draw g in [0, 1] is at most p(age) (0.1 up to 30, rising to 0.9 at
// 38), and his best rank in the main rider types is 25 or worse (from 25 to 49 only when
// g <= p / 2). A rider the fitness process does not hold is reported ("Wrong rider") and stays.
//
// Removing (the year turn, before the new decisions): each flagged rider whose current contract
// does not run past the year that ends loses his DYN_cyclist, DYN_cyclist_racestats,
// DYN_cyclist_objective, DYN_cyclist_fitness and DYN_cyclist_satisfaction rows and his
// DYN_cyclist_progression rows (deleted in batches of at most 100 riders); his
// DYN_palmares_cyclist rows stay with fkIDcyclist 0; then every DYN_scout_report row that names
// no rider goes, and every process of the manager is told (NotifyCyclistRemoved). A flagged
// rider whose contract still runs is reported and stays flagged.
//
// The announcement (only for a rider of a user's team or of a level above 6): news type 6 from
// the house news, body 9507, 9512 or 9522, object 9524 or 9525, tags CYCLIST, CYCLISTNAME,
// CYCLISTFIRSTNAME, VALUE1 (his age; not with 9522) and INTERSEASONDAY (the inter-season's date;
// not with 9507, left out without an inter-season event).
#include <cstdint>
#include <vector>

class DBS_CDatabase;
class GM2_CAbstractGameManager;
class GM2_CGameProcess_Fitness;
class GM2_CGameProcess_Training;

class GameProcess_ContractRetirement
{
public:
    static constexpr int32_t s_iProgressionBatch = 100;

    // The fitness and training processes may be null: then nobody counts as held or declining.
    GameProcess_ContractRetirement(DBS_CDatabase* _poDatabase, GM2_CGameProcess_Fitness* _poFitness,
                                   GM2_CGameProcess_Training* _poTraining);

    // The manager (may be null) hears of every removed rider: each of its processes gets
    // NotifyCyclistRemoved.
    void SetProcesses(GM2_CAbstractGameManager* _poManager, GM2_CGameProcess_Fitness* _poFitness,
                      GM2_CGameProcess_Training* _poTraining)
    {
        m_poManager = _poManager;
        m_poFitness = _poFitness;
        m_poTraining = _poTraining;
    }

    // Sets the flag of the riders retiring at the end of the season of year Y; news unless quiet.
    void DecideRetirements(int32_t _iYear, bool _bQuiet);
    void SendRetirementNews(int32_t _iCyclistId);
    void RemoveRetiredCyclists();

    // Whether a rider of that best rank retires with probability p and the draw g.
    static bool RetiresWithRank(int32_t _iBestRank, float _fProbability, float _fDraw);
    // The number of progression batches run by the last removal (tests).
    int32_t GetLastProgressionBatches() const { return m_iLastProgressionBatches; }

private:
    bool IsDeclining(int32_t _iCyclistId, int32_t _iYear);
    void DeleteProgressionRows(const std::vector<int32_t>& _aiCyclists);

    DBS_CDatabase* m_poDatabase;
    GM2_CAbstractGameManager* m_poManager = nullptr;
    GM2_CGameProcess_Fitness* m_poFitness;
    GM2_CGameProcess_Training* m_poTraining;
    int32_t m_iLastProgressionBatches = 0;
};
