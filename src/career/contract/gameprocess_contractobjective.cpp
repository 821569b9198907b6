#include "career/contract/gameprocess_contractobjective.h"

#include "career/contract/gameprocess_contract.h"
#include "career/contract/processcontracttools.h"
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "database/ccaracmanager.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "manager/cyclisttools.h"

#include <algorithm>
#include <array>
#include <climits>

namespace
{
using Objective = GameProcess_ContractObjective::SObjective;
using ObjectiveList = GameProcess_ContractObjective::ObjectiveList;
constexpr int32_t KIND_RACE = STA_race;
constexpr int32_t KIND_CLASS = STA_UCI_class;
constexpr int32_t KIND_GENERIC = STA_contract_objective;
constexpr int32_t s_aiMainTypes[] = {1, 3, 4, 5, 6};

// The lists every other category copies: category 1 for categories 1..4, 5 for 5..12.
struct SListSource
{
    int32_t iType;
    int32_t iCategory;
    int32_t iKind;
    std::vector<int32_t> aiIds;
};
const std::vector<SListSource>& RaceSources()
{
    static const std::vector<SListSource> sources = {
        {1, 1, KIND_RACE, {25, 135, 18}},
        {1, 5, KIND_CLASS, {133, 139, 91, 12, 19, 74, 5}},
        {5, 1, KIND_RACE, {87, 243, 173, 172}},
        {5, 5, KIND_CLASS, {296, 106}},
    };
    return sources;
}
const std::vector<SListSource>& GenericSources()
{
    static const std::vector<SListSource> sources = {
        {1, 1, KIND_GENERIC, {1}}, {1, 5, KIND_GENERIC, {1, 2, 3}}, {5, 1, KIND_GENERIC, {4}}, {5, 5, KIND_GENERIC, {4}}};
    return sources;
}
constexpr int32_t s_aiObjectiveClasses[] = {1, 2, 3, 4};
constexpr int32_t s_iClassListCategory = 5;

// The evaluation tables: rows of (set, main type index, favourite slots, categories) with the
// levels of objective slots 0..3 for preference levels 1, 2, 3; every other entry is 0.
struct SEvaluationRow
{
    int32_t iSet;
    int32_t iTypeIndex;
    int32_t iFavouriteFrom, iFavouriteTo;
    int32_t iCategoryFrom, iCategoryTo;
    const char* szLevels; // "abc abc abc abc": slot 0..3, preference 1..3
};
constexpr SEvaluationRow s_aEvaluationRows[] = {
    // Race objectives, rider type 1.
    {0, 0, 0, 3, 1, 1, "222 000 000 000"},
    {0, 0, 0, 3, 2, 2, "222 100 100 000"},
    {0, 0, 0, 3, 3, 3, "222 210 210 000"},
    {0, 0, 0, 3, 4, 4, "222 222 222 000"},
    {0, 0, 0, 0, 5, 5, "222 222 210 100"},
    {0, 0, 0, 0, 6, 12, "222 222 222 210"},
    // Race objectives, rider type 5.
    {0, 3, 0, 0, 1, 12, "222 000 000 000"},
    {0, 3, 1, 4, 1, 1, "222 000 000 000"},
    {0, 3, 1, 4, 2, 2, "222 100 100 000"},
    {0, 3, 1, 4, 3, 3, "222 210 210 000"},
    {0, 3, 1, 3, 4, 4, "222 222 222 000"},
    {0, 3, 4, 4, 4, 4, "222 222 222 222"},
    // Generic objectives, rider type 1.
    {1, 0, 0, 0, 2, 2, "221 000 000 000"},
    {1, 0, 0, 0, 3, 4, "222 000 000 000"},
    {1, 0, 0, 0, 5, 5, "222 210 100 000"},
    {1, 0, 0, 0, 6, 12, "222 222 210 000"},
    {1, 0, 1, 1, 2, 2, "100 000 000 000"},
    {1, 0, 1, 1, 3, 3, "210 000 000 000"},
    {1, 0, 1, 3, 4, 4, "222 000 000 000"},
    {1, 0, 2, 3, 2, 3, "210 000 000 000"},
    // Generic objectives, rider type 5.
    {1, 3, 0, 0, 5, 12, "222 000 000 000"},
};

using Table = std::array<std::array<std::array<std::array<std::array<int8_t, GameProcess_ContractObjective::s_iPreferenceLevels>,
                                                          GameProcess_ContractObjective::s_iObjectiveSlots>,
                                               GameProcess_ContractObjective::s_iCategoryCount>,
                                    GameProcess_ContractObjective::s_iFavouriteSlots>,
                         GameProcess_ContractObjective::s_iMainTypeCount>;

// Type -> category -> list; id -> type -> category -> position.
using ListMap = std::map<int32_t, std::map<int32_t, ObjectiveList>>;
using IndexMap = std::map<int32_t, std::map<int32_t, std::map<int32_t, int32_t>>>;

struct SObjectiveTables
{
    std::map<int32_t, std::map<int32_t, std::vector<int32_t>>> mapObjectiveClasses;
    ListMap mapRaceObjectives;
    ListMap mapGenericObjectives;
    IndexMap mapObjectiveClassIndex;
    IndexMap mapRaceObjectiveIndex;
    IndexMap mapGenericObjectiveIndex;
    std::array<Table, 2> aTables{};
};
SObjectiveTables& Tables()
{
    static SObjectiveTables tables;
    return tables;
}

void FillEvaluationTables(std::array<Table, 2>& _rTables)
{
    _rTables = {};
    for (const SEvaluationRow& row : s_aEvaluationRows)
        for (int32_t favourite = row.iFavouriteFrom; favourite <= row.iFavouriteTo; ++favourite)
            for (int32_t category = row.iCategoryFrom; category <= row.iCategoryTo; ++category)
                for (int32_t slot = 0; slot < GameProcess_ContractObjective::s_iObjectiveSlots; ++slot)
                    for (int32_t p = 0; p < GameProcess_ContractObjective::s_iPreferenceLevels; ++p)
                        _rTables[row.iSet][row.iTypeIndex][favourite][category - 1][slot][p] =
                            static_cast<int8_t>(row.szLevels[slot * 4 + p] - '0');
}

void FillLists(ListMap& _rMap, const std::vector<SListSource>& _aSources)
{
    _rMap.clear();
    for (const SListSource& source : _aSources)
    {
        ObjectiveList& list = _rMap[source.iType][source.iCategory];
        for (int32_t id : source.aiIds)
            list.push_back({id, source.iKind});
    }
}

// The category whose lists a category copies.
int32_t SourceCategory(int32_t _iCategory)
{
    return _iCategory <= 4 ? 1 : 5;
}

void IndexLists(const ListMap& _rLists, IndexMap& _rIndex, const IndexMap* _poClassIndex, DBS_CDatabase* _poDatabase)
{
    _rIndex.clear();
    DBS_CAccessor classes(_poDatabase, STA_race_fkIDUCI_class);
    for (const auto& [type, categories] : _rLists)
        for (const auto& [category, list] : categories)
            for (size_t k = 0; k < list.size(); ++k)
            {
                const Objective& objective = list[k];
                int32_t position = static_cast<int32_t>(k);
                if (objective.iKind == KIND_CLASS && _poClassIndex != nullptr)
                {
                    const int32_t uciClass = classes.IsKey(objective.iId) ? classes.iGet(EROW_Key, objective.iId) : 0;
                    position = 0;
                    const auto byClass = _poClassIndex->find(uciClass);
                    if (byClass != _poClassIndex->end())
                        if (const auto byType = byClass->second.find(type); byType != byClass->second.end())
                            if (const auto at = byType->second.find(category); at != byType->second.end())
                                position = at->second;
                }
                _rIndex[objective.iId][type][category] = position;
            }
}
} // namespace

GameProcess_ContractObjective::GameProcess_ContractObjective(GameProcess_Contract* _poContract, GM2_CGameProcess_Fitness* _poFitness)
    : m_poContract(_poContract), m_poFitness(_poFitness)
{
}

void GameProcess_ContractObjective::InitObjectives(DBS_CDatabase* _poDatabase)
{
    SObjectiveTables& t = Tables();
    t.mapObjectiveClasses.clear();
    for (int32_t type : {1, 5})
        t.mapObjectiveClasses[type][s_iClassListCategory].assign(std::begin(s_aiObjectiveClasses), std::end(s_aiObjectiveClasses));
    FillLists(t.mapRaceObjectives, RaceSources());
    FillLists(t.mapGenericObjectives, GenericSources());
    for (int32_t type : s_aiMainTypes)
        for (int32_t category = 1; category <= s_iCategoryCount; ++category)
        {
            if (category == 1 || category == 5)
            {
                // Created empty for the types without lists.
                t.mapObjectiveClasses[type][category];
                t.mapRaceObjectives[type][category];
                t.mapGenericObjectives[type][category];
                continue;
            }
            const int32_t source = SourceCategory(category);
            t.mapObjectiveClasses[type][category] = t.mapObjectiveClasses[type][source];
            t.mapRaceObjectives[type][category] = t.mapRaceObjectives[type][source];
            t.mapGenericObjectives[type][category] = t.mapGenericObjectives[type][source];
        }
    t.mapObjectiveClassIndex.clear();
    for (const auto& [type, categories] : t.mapObjectiveClasses)
        for (const auto& [category, classes] : categories)
            for (size_t k = 0; k < classes.size(); ++k)
                t.mapObjectiveClassIndex[classes[k]][type][category] = static_cast<int32_t>(k);
    IndexLists(t.mapRaceObjectives, t.mapRaceObjectiveIndex, &t.mapObjectiveClassIndex, _poDatabase);
    IndexLists(t.mapGenericObjectives, t.mapGenericObjectiveIndex, nullptr, _poDatabase);
    FillEvaluationTables(t.aTables);
}

int32_t GameProcess_ContractObjective::GetObjectiveRiderType(int32_t _iRiderType)
{
    return _iRiderType == 5 ? 5 : 1;
}

namespace
{
ObjectiveList FindList(const ListMap& _rMap, int32_t _iType, int32_t _iCategory)
{
    const auto byType = _rMap.find(_iType);
    if (byType == _rMap.end())
        return {};
    const auto at = byType->second.find(_iCategory);
    return at == byType->second.end() ? ObjectiveList{} : at->second;
}
} // namespace

GameProcess_ContractObjective::ObjectiveList GameProcess_ContractObjective::GetRaceObjectiveList(int32_t _iType, int32_t _iCategory)
{
    return FindList(Tables().mapRaceObjectives, _iType, _iCategory);
}

GameProcess_ContractObjective::ObjectiveList GameProcess_ContractObjective::GetGenericObjectiveList(int32_t _iType, int32_t _iCategory)
{
    return FindList(Tables().mapGenericObjectives, _iType, _iCategory);
}

int32_t GameProcess_ContractObjective::GetObjectiveSlot(int32_t _iObjectiveId, int32_t _iSet, int32_t _iType, int32_t _iCategory)
{
    IndexMap& index = _iSet == s_iGenericSet ? Tables().mapGenericObjectiveIndex : Tables().mapRaceObjectiveIndex;
    return index[_iObjectiveId][_iType][_iCategory];
}

int32_t GameProcess_ContractObjective::GetTableLevel(int32_t _iSet, int32_t _iTypeIndex, int32_t _iFavouriteSlot, int32_t _iCategory,
                                                     int32_t _iSlot, int32_t _iPreference)
{
    if (_iSet < 0 || _iSet > 1 || _iTypeIndex < 0 || _iTypeIndex >= s_iMainTypeCount || _iFavouriteSlot < 0 ||
        _iFavouriteSlot >= s_iFavouriteSlots || _iCategory < 1 || _iCategory > s_iCategoryCount || _iSlot < 0 ||
        _iSlot >= s_iObjectiveSlots || _iPreference < 1 || _iPreference > s_iPreferenceLevels)
        return 0;
    return Tables().aTables[_iSet][_iTypeIndex][_iFavouriteSlot][_iCategory - 1][_iSlot][_iPreference - 1];
}

std::vector<std::pair<int32_t, int32_t>> GameProcess_ContractObjective::GetObjectivePairs(int32_t _iCyclistId)
{
    std::vector<std::pair<int32_t, int32_t>> pairs =
        m_poFitness != nullptr ? m_poFitness->m_fn_vecGetBestRiderTypesWithCategories(_iCyclistId, true)
                               : std::vector<std::pair<int32_t, int32_t>>{{1, 1}};
    const cCaracManager* manager = ProcessContractTools::FindCaracManager(m_poFitness, _iCyclistId);
    for (auto& [type, category] : pairs)
    {
        type = GetObjectiveRiderType(type);
        const int32_t rank = manager != nullptr ? manager->m_fn_iGetRiderTypeRank(type) : INT_MAX;
        category = CyclistTools::GetCyclistCategoryFromRank(rank, type);
    }
    return pairs;
}

GameProcess_ContractObjective::ObjectiveList GameProcess_ContractObjective::GetCyclistObjectives(int32_t _iCyclistId, int32_t _iSet)
{
    ObjectiveList result;
    for (const auto& [type, category] : GetObjectivePairs(_iCyclistId))
        for (const Objective& objective : _iSet == s_iGenericSet ? GetGenericObjectiveList(type, category) : GetRaceObjectiveList(type, category))
            if (std::find(result.begin(), result.end(), objective) == result.end())
                result.push_back(objective);
    return result;
}

bool GameProcess_ContractObjective::IsObjectiveKey(int32_t _iObjectiveId, int32_t _iSet) const
{
    return DBS_CAccessor(m_poContract->GetDatabase(), _iSet == s_iGenericSet ? STA_contract_objective : STA_race).IsKey(_iObjectiveId);
}

std::vector<std::string> GameProcess_ContractObjective::GetCyclistObjectiveNames(int32_t _iCyclistId, int32_t _iSet)
{
    std::vector<std::string> names;
    DBS_CAccessor column(m_poContract->GetDatabase(),
                         _iSet == s_iGenericSet ? STA_contract_objective_gene_sz_name : STA_race_gene_sz_race_name);
    for (const Objective& objective : GetCyclistObjectives(_iCyclistId, _iSet))
        names.emplace_back(IsObjectiveKey(objective.iId, _iSet) ? column.szGet(EROW_Key, objective.iId) : "UNKNOWN_Objective");
    return names;
}

float GameProcess_ContractObjective::GetObjectiveEvaluation(int32_t _iCyclistId, int32_t _iIndex, int32_t _iSet)
{
    const ObjectiveList objectives = GetCyclistObjectives(_iCyclistId, _iSet);
    if (_iIndex < 0 || _iIndex >= static_cast<int32_t>(objectives.size()))
    {
        // No objective at that position: nothing the rider could be unhappy with.
        TWK_ASSERT_AS(2, false, "_iIndex >= 0 && _iIndex < vecObjectives.size()",
                      String_Printf("GetObjectiveEvaluation: Invalid index %d of %d objectives", _iIndex,
                                    static_cast<int32_t>(objectives.size())));
        return 1.0f;
    }
    const int32_t id = objectives[static_cast<size_t>(_iIndex)].iId;
    if (!IsObjectiveKey(id, _iSet))
        return 1.0f;
    int32_t level = 0;
    for (const auto& [type, category] : GetObjectivePairs(_iCyclistId))
        level = std::max(level, GetObjectiveEvaluationForRiderType(_iCyclistId, id, _iSet, type));
    switch (level)
    {
    case 0: return 0.0f;
    case 1: return 0.5f;
    case 2: return 1.0f;
    default:
        TWK_ASSERT_AS(2, false, "eContractEvaluation", String_Printf("GetObjectiveEvaluation: Invalid eContractEvaluation=%d", level));
        return 1.0f;
    }
}

int32_t GameProcess_ContractObjective::GetObjectiveEvaluationForRiderType(int32_t _iCyclistId, int32_t _iObjectiveId, int32_t _iSet,
                                                                          int32_t _iType)
{
    IndexMap& index = _iSet == s_iGenericSet ? Tables().mapGenericObjectiveIndex : Tables().mapRaceObjectiveIndex;
    const auto byId = index.find(_iObjectiveId);
    if (byId == index.end() || byId->second.find(_iType) == byId->second.end())
        return 0;
    const int32_t typeIndex = CyclistTools::GetMainRiderTypeIndex(_iType);
    const int32_t category = CyclistTools::GetCyclistCategory(_iCyclistId, _iType);
    const int32_t slot = byId->second[_iType][category];
    const int32_t preference = m_poContract->GetContractPreference(_iCyclistId, 2);
    const int32_t set = _iSet == s_iGenericSet ? 1 : 0;
    if (category >= 5)
        return GetTableLevel(set, typeIndex, 0, category, slot, preference);
    const ObjectiveList races = GetRaceObjectiveList(_iType, category);
    DBS_CAccessor favourites(m_poContract->GetDatabase(), DYN_cyclist_gene_ilist_fkIDfavorite_race);
    int32_t level = 0;
    bool anyFavourite = false;
    for (int32_t i = static_cast<int32_t>(races.size()) - 1; i >= 0; --i)
        if (favourites.iListFind(EROW_Key, _iCyclistId, races[static_cast<size_t>(i)].iId) >= 0)
        {
            anyFavourite = true;
            level = std::max(level, GetTableLevel(set, typeIndex, i + 1, category, slot, preference));
        }
    return anyFavourite ? level : GetTableLevel(set, typeIndex, 0, category, slot, preference);
}
