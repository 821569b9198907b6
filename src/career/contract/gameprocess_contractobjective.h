#pragma once
// Contract objectives: the races a rider is to aim at (set 0: race objectives, and class
// objectives that stand for the UCI class of their race) and generic objectives (set 1, keys of
// STA_contract_objective), by his best rider types reduced to 1 or 5 and his category in them;
// and how satisfied he is with one of them (0.0, 0.5 or 1.0) by his category, his favourite
// races and criterion 2 of his contract preference preset.
//
// The objective lists and the evaluation tables are constants, built into process-wide maps by
// InitObjectives (each map cleared first, so every call gives the same maps). Reads STA_race
// (keys, gene_sz_race_name, fkIDUCI_class), STA_contract_objective (keys, gene_sz_name),
// DYN_cyclist_gene_ilist_fkIDfavorite_race and the fitness process's ranks. An objective id
// that is no key of its table is named "UNKNOWN_Objective" and rated 1.0; so is a position
// outside the rider's list (reported). A rider without characteristic manager counts as the
// single pair (1, 1) with the worst rank.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class DBS_CDatabase;
class GameProcess_Contract;
class GM2_CGameProcess_Fitness;

class GameProcess_ContractObjective
{
public:
    static constexpr int32_t s_iRaceSet = 0;
    static constexpr int32_t s_iGenericSet = 1;
    static constexpr int32_t s_iMainTypeCount = 5;
    static constexpr int32_t s_iFavouriteSlots = 5;
    static constexpr int32_t s_iCategoryCount = 12;
    static constexpr int32_t s_iObjectiveSlots = 4;
    static constexpr int32_t s_iPreferenceLevels = 3;

    // An objective: its id and the table id of its kind (STA_race, STA_UCI_class or
    // STA_contract_objective).
    struct SObjective
    {
        int32_t iId = 0;
        int32_t iKind = 0;
        bool operator==(const SObjective&) const = default;
    };
    using ObjectiveList = std::vector<SObjective>;

    GameProcess_ContractObjective(GameProcess_Contract* _poContract, GM2_CGameProcess_Fitness* _poFitness);

    // Builds every map from the constant lists (the class of a class objective read from the
    // database; 0 when its race is missing).
    static void InitObjectives(DBS_CDatabase* _poDatabase);
    // Types 1 and 5 stay, every other type counts as 1.
    static int32_t GetObjectiveRiderType(int32_t _iRiderType);
    // The lists of an objective rider type and category (empty when there is none).
    static ObjectiveList GetRaceObjectiveList(int32_t _iType, int32_t _iCategory);
    static ObjectiveList GetGenericObjectiveList(int32_t _iType, int32_t _iCategory);
    static int32_t GetObjectiveSlot(int32_t _iObjectiveId, int32_t _iSet, int32_t _iType, int32_t _iCategory);
    // The level 0..2 of the constant tables (0 outside them).
    static int32_t GetTableLevel(int32_t _iSet, int32_t _iTypeIndex, int32_t _iFavouriteSlot, int32_t _iCategory, int32_t _iSlot,
                                 int32_t _iPreference);

    ObjectiveList GetCyclistObjectives(int32_t _iCyclistId, int32_t _iSet);
    std::vector<std::string> GetCyclistObjectiveNames(int32_t _iCyclistId, int32_t _iSet);
    float GetObjectiveEvaluation(int32_t _iCyclistId, int32_t _iIndex, int32_t _iSet);
    int32_t GetObjectiveEvaluationForRiderType(int32_t _iCyclistId, int32_t _iObjectiveId, int32_t _iSet, int32_t _iType);
    bool IsObjectiveKey(int32_t _iObjectiveId, int32_t _iSet) const;

    void SetFitness(GM2_CGameProcess_Fitness* _poFitness) { m_poFitness = _poFitness; }

private:
    // The rider's (objective rider type, category) pairs from his best main rider types.
    std::vector<std::pair<int32_t, int32_t>> GetObjectivePairs(int32_t _iCyclistId);

    GameProcess_Contract* m_poContract;
    GM2_CGameProcess_Fitness* m_poFitness;
};
