#include "career/contract/gameprocess_contractrole.h"

#include "career/contract/gameprocess_contract.h"
#include "career/contract/processcontracttools.h"
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "database/ccaracmanager.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "manager/cyclisttools.h"

#include <array>
#include <climits>

namespace
{
constexpr int32_t s_iCategoryCount = 12;
constexpr int32_t s_iDivisionColumns = 3;
constexpr int32_t s_iPreferenceLevels = 3;

// Per category 1..12 and division column 0..2: the levels of roles 0..6 for preference levels
// 1/2/3.
using RoleRow = std::array<const char*, s_iDivisionColumns>;
constexpr RoleRow s_aMainTypeRows[s_iCategoryCount] = {
    {"2020000/2010000/2000000", "2000000/2000000/2000000", "2000000/2000000/2000000"},
    {"2020200/2020100/2020000", "2000000/2000000/2000000", "2000000/2000000/2000000"},
    {"2020210/2020200/2020100", "2010000/2000000/2000000", "2000000/2000000/2000000"},
    {"2020220/2020210/2020100", "2020000/2010000/2000000", "2010000/2000000/2000000"},
    {"2020221/2020221/2020210", "2020100/2020000/2010000", "2020000/2010000/2000000"},
    {"2020222/2020222/2020221", "2020210/2020100/2020000", "2020100/2020000/2010000"},
    {"2020222/2020222/2020222", "2020220/2020210/2020100", "2020210/2020100/2020000"},
    {"2020222/2020222/2020222", "2020221/2020220/2020210", "2020220/2020210/2020100"},
    {"2020222/2020222/2020222", "2020222/2020221/2020220", "2020221/2020220/2020210"},
    {"2020222/2020222/2020222", "2020222/2020222/2020221", "2020222/2020221/2020220"},
    {"2020222/2020222/2020222", "2020222/2020222/2020222", "2020222/2020222/2020221"},
    {"2020222/2020222/2020222", "2020222/2020222/2020222", "2020222/2020222/2020222"},
};
constexpr RoleRow s_aType4Rows[s_iCategoryCount] = {
    {"0201000/0200000/0200000", "0200000/0200000/0200000", "0200000/0200000/0200000"},
    {"0202000/0201000/0200000", "0200000/0200000/0200000", "0200000/0200000/0200000"},
    {"0202100/0202000/0201000", "0201000/0200000/0200000", "0200000/0200000/0200000"},
    {"0202210/0202100/0202000", "0202000/0201000/0200000", "0201000/0200000/0200000"},
    {"0202220/0202210/0202100", "0202100/0202000/0201000", "0202000/0201000/0200000"},
    {"0202222/0202221/0202210", "0202222/0202221/0202210", "0202100/0202000/0201000"},
    {"2222222/2222222/2222222", "2222220/2222210/2222100", "2222210/2222100/2222000"},
    {"2222222/2222222/2222222", "2222221/2222220/2222210", "2222220/2222210/2222100"},
    {"2222222/2222222/2222222", "2222222/2222221/2222220", "2222221/2222220/2222210"},
    {"2222222/2222222/2222222", "2222222/2222222/2222221", "2222222/2222221/2222220"},
    {"2222222/2222222/2222222", "2222222/2222222/2222222", "2222222/2222222/2222221"},
    {"2222222/2222222/2222222", "2222222/2222222/2222222", "2222222/2222222/2222222"},
};

// Each cell: three groups of seven digits separated by one slash.
constexpr bool IsWellFormed(const RoleRow (&_aRows)[s_iCategoryCount])
{
    for (const RoleRow& row : _aRows)
        for (const char* cell : row)
            for (int32_t i = 0; i < 23; ++i)
            {
                const char c = cell[i];
                if ((i % 8 == 7) ? c != '/' : (c < '0' || c > '2'))
                    return false;
            }
    return true;
}
static_assert(IsWellFormed(s_aMainTypeRows) && IsWellFormed(s_aType4Rows), "role table cell: 7 levels 0..2 per preference");

int32_t ReadLevel(const RoleRow (&_aRows)[s_iCategoryCount], int32_t _iCategory, int32_t _iColumn, int32_t _iPreference, int32_t _iRole)
{
    if (_iCategory < 1 || _iCategory > s_iCategoryCount || _iColumn < 0 || _iColumn >= s_iDivisionColumns || _iPreference < 1 ||
        _iPreference > s_iPreferenceLevels || _iRole < 0 || _iRole >= GameProcess_ContractRole::s_iRoleCount)
        return 0;
    return _aRows[_iCategory - 1][_iColumn][(_iPreference - 1) * 8 + _iRole] - '0';
}

constexpr int32_t s_iSprintType = ERiderType_Sprint;
} // namespace

GameProcess_ContractRole::GameProcess_ContractRole(GameProcess_Contract* _poContract, GM2_CGameProcess_Fitness* _poFitness)
    : m_poContract(_poContract), m_poFitness(_poFitness)
{
}

int32_t GameProcess_ContractRole::GetMainTypeLevel(int32_t _iCategory, int32_t _iDivisionColumn, int32_t _iPreference, int32_t _iRole)
{
    return ReadLevel(s_aMainTypeRows, _iCategory, _iDivisionColumn, _iPreference, _iRole);
}

int32_t GameProcess_ContractRole::GetType4Level(int32_t _iCategory, int32_t _iDivisionColumn, int32_t _iPreference, int32_t _iRole)
{
    return ReadLevel(s_aType4Rows, _iCategory, _iDivisionColumn, _iPreference, _iRole);
}

int32_t GameProcess_ContractRole::GetDivisionColumn(int32_t _iDivision)
{
    return _iDivision == 10 ? 0 : _iDivision == 12 ? 2 : 1;
}

// Both tables count when the two categories are equal, or one apart for a rider of rank 10 or
// better in his secondary type; otherwise the type-4 table for a sprinter, the main table for
// everyone else.
int32_t GameProcess_ContractRole::CombineLevels(int32_t _iMainLevel, int32_t _iType4Level, int32_t _iCatMain, int32_t _iCat4,
                                                int32_t _iRankSecondary, int32_t _iMainType)
{
    const int32_t gap = _iCat4 > _iCatMain ? _iCat4 - _iCatMain : _iCatMain - _iCat4;
    if (gap == 0 || (gap == 1 && _iRankSecondary <= 10))
        return _iMainLevel > _iType4Level ? _iMainLevel : _iType4Level;
    return _iMainType == s_iSprintType ? _iType4Level : _iMainLevel;
}

float GameProcess_ContractRole::LevelToFloat(int32_t _iLevel)
{
    return _iLevel == 2 ? 1.0f : _iLevel == 1 ? 0.5f : 0.0f;
}

float GameProcess_ContractRole::GetRoleEvaluation(int32_t _iCyclistId, int32_t _iRole, int32_t _iTeamId)
{
    if (_iRole < 0 || _iRole >= s_iRoleCount)
    {
        TWK_ASSERT_AS(2, false, "_iRole >= 0 && _iRole < 7", String_Printf("GetRoleEvaluation: Invalid role %d", _iRole));
        return 0.0f;
    }
    const cCaracManager* manager = ProcessContractTools::FindCaracManager(m_poFitness, _iCyclistId);
    int32_t main = 0;
    if (manager != nullptr)
        main = manager->m_fn_iGetBestRiderType();
    else
        TWK_ASSERT_AS(2, false, "poCaracManager", "Cyclist not loaded, error");
    int32_t secondary = 0;
    if (manager != nullptr)
    {
        float strength = 0.0f;
        secondary = manager->m_fn_iGetSecondaryRiderType(strength);
    }
    const int32_t rankSecondary = manager != nullptr ? manager->m_fn_iGetRiderTypeRank(secondary) : INT_MAX;
    const int32_t rank4 = manager != nullptr ? manager->m_fn_iGetRiderTypeRank(s_iSprintType) : INT_MAX;
    const int32_t catMain = CyclistTools::GetCyclistCategory(_iCyclistId, main == s_iSprintType ? secondary : main);
    const int32_t cat4 = CyclistTools::GetCyclistCategoryFromRank(rank4, s_iSprintType);
    const int32_t division = DBS_CAccessor(m_poContract->GetDatabase(), DYN_team_fkIDdivision).iGet(EROW_Key, _iTeamId);
    const int32_t column = GetDivisionColumn(division);
    const int32_t preference = m_poContract->GetContractPreference(_iCyclistId, 2);
    const int32_t level = CombineLevels(GetMainTypeLevel(catMain, column, preference, _iRole),
                                        GetType4Level(cat4, column, preference, _iRole), catMain, cat4, rankSecondary, main);
    return LevelToFloat(level);
}

int32_t GameProcess_ContractRole::GetRoleFromThresholdWarning(int32_t _iCyclistId)
{
    if (_iCyclistId <= 0)
    {
        TWK_ASSERT_AS(2, false, "_iCyclistId > 0", "GetRoleFromThresholdWarning: Invalid cyclist");
        return s_iNoRole;
    }
    const int32_t team = DBS_CAccessor(m_poContract->GetDatabase(), DYN_cyclist_fkIDteam).iGet(EROW_Key, _iCyclistId);
    int32_t chosen = -1;
    for (int32_t role = 0; role < s_iRoleCount; ++role)
        if (GetRoleEvaluation(_iCyclistId, role, team) >= 1.0f)
            chosen = role;
    if (chosen < 0)
    {
        TWK_ASSERT_AS(2, false, "!vecRoles.empty()",
                      String_Printf("GameProcess_Contract::GetRoleFromThresholdWarning: all contract role evaluations are below the "
                                    "warning threshold for _iCyclistId=%d ",
                                    _iCyclistId));
        return s_iNoRole;
    }
    return chosen;
}

void GameProcess_ContractRole::InitRole(int32_t _iContractId, int32_t _iCyclistId)
{
    DBS_CDatabase* database = m_poContract->GetDatabase();
    if (_iCyclistId <= 0)
        _iCyclistId = DBS_CAccessor(database, DYN_contract_cyclist_fkIDcyclist).iGet(EROW_Key, _iContractId);
    if (_iContractId <= 0 || _iCyclistId <= 0)
        TWK_ASSERT_AS(2, false, "_iContractId > 0 && _iCyclistId > 0",
                      String_Printf("InitRole: Invalid _iContractId=%d or _iCyclistId=%d", _iContractId, _iCyclistId));
    DBS_CAccessor roles(database, DYN_contract_cyclist_gene_i_role);
    if (_iContractId > 0 && roles.IsKey(_iContractId))
        roles.iSet(EROW_Key, _iContractId, GetRoleFromThresholdWarning(_iCyclistId));
}

void GameProcess_ContractRole::InitMissingRoles()
{
    DBS_CAccessor keys(m_poContract->GetDatabase(), DYN_contract_cyclist_IDcontract_cyclist);
    DBS_CAccessor roles(m_poContract->GetDatabase(), DYN_contract_cyclist_gene_i_role);
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
        if (roles.iGet(EROW_Index, row) < 0)
            InitRole(keys.iGet(EROW_Index, row), -1);
}
