#pragma once
// Contract roles: every contract row carries the rider's role in his team, 0..6. A rider rates
// each role 0.0, 0.5 or 1.0 by his category in his best main rider type and in rider type 4
// (the sprint), the division of the rated team (10, 12, other) and his contract preference
// (criterion 2 of his preset); a new contract gets the highest-numbered role he rates 1.0, or
// role 6 when none reaches it (reported).
//
// Tables: DYN_contract_cyclist (fkIDcyclist, gene_i_role: negative = not set; written here),
// DYN_cyclist_fkIDteam, DYN_team_fkIDdivision; the ranks of the fitness process's
// characteristic managers. A rider without characteristic manager is reported ("Cyclist not
// loaded, error") and rated with rider type 0 and the worst ranks.
#include <cstdint>

class GameProcess_Contract;
class GM2_CGameProcess_Fitness;

class GameProcess_ContractRole
{
public:
    static constexpr int32_t s_iRoleCount = 7;
    static constexpr int32_t s_iNoRole = 6;

    // The fitness process may be null (every rider then counts as not loaded).
    GameProcess_ContractRole(GameProcess_Contract* _poContract, GM2_CGameProcess_Fitness* _poFitness);

    // 0.0, 0.5 or 1.0; a role outside 0..6 is reported and rated 0.0.
    float GetRoleEvaluation(int32_t _iCyclistId, int32_t _iRole, int32_t _iTeamId);
    int32_t GetRoleFromThresholdWarning(int32_t _iCyclistId);
    void InitRole(int32_t _iContractId, int32_t _iCyclistId);
    void InitMissingRoles();

    // The level 0..2 of the two constant tables; category 1..12, division column 0..2,
    // preference level 1..3, role 0..6 (anything outside reads 0).
    static int32_t GetMainTypeLevel(int32_t _iCategory, int32_t _iDivisionColumn, int32_t _iPreference, int32_t _iRole);
    static int32_t GetType4Level(int32_t _iCategory, int32_t _iDivisionColumn, int32_t _iPreference, int32_t _iRole);
    // Division 10 gives column 0, 12 column 2, anything else column 1.
    static int32_t GetDivisionColumn(int32_t _iDivision);
    // The level of a role from the two table levels and the categories (see the .cpp).
    static int32_t CombineLevels(int32_t _iMainLevel, int32_t _iType4Level, int32_t _iCatMain, int32_t _iCat4, int32_t _iRankSecondary,
                                 int32_t _iMainType);
    // Level 1 gives 0.5, 2 gives 1.0, anything else 0.0.
    static float LevelToFloat(int32_t _iLevel);

    void SetFitness(GM2_CGameProcess_Fitness* _poFitness) { m_poFitness = _poFitness; }

private:
    GameProcess_Contract* m_poContract;
    GM2_CGameProcess_Fitness* m_poFitness;
};
