#include "career/calendar/uci_rules.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"

namespace
{
// One row per category that is not the default: the classes it holds.
struct SCategoryRow
{
    int32_t iCategory;
    std::set<int32_t> oClasses;
};
const SCategoryRow s_aCategories[] = {
    {0, {1, 2, 3, 4, 6, 7, 8}},
    {5, {20, 21}},
    {3, {22, 23}},
    {2, {31, 32}},
};
constexpr int32_t DEFAULT_CATEGORY = 1;

bool IsIn(int32_t _iValue, std::initializer_list<int32_t> _aValues)
{
    for (int32_t value : _aValues)
        if (value == _iValue)
            return true;
    return false;
}
}

int32_t GetRaceCategoryFromUCIClass(int32_t _iUCIClass)
{
    for (const SCategoryRow& row : s_aCategories)
        if (row.oClasses.count(_iUCIClass) != 0)
            return row.iCategory;
    return DEFAULT_CATEGORY;
}

std::set<int32_t> GetUCIClassesOfRaceCategory(DBS_CDatabase* _poDatabase, int32_t _iCategory)
{
    std::set<int32_t> classes;
    DBS_CAccessor keys(_poDatabase, STA_UCI_class_IDUCI_class);
    const int32_t rows = keys.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
    {
        const int32_t key = keys.GetRow(row, EROW_Index, EROW_Key);
        if (GetRaceCategoryFromUCIClass(key) == _iCategory)
            classes.insert(key);
    }
    return classes;
}

int32_t GetRaceCategory(DBS_CDatabase* _poDatabase, int32_t _iRaceId)
{
    DBS_CAccessor uciClass(_poDatabase, STA_race_fkIDUCI_class);
    const int32_t value = uciClass.IsKey(_iRaceId) ? uciClass.iGet(EROW_Key, _iRaceId) : 0;
    return GetRaceCategoryFromUCIClass(value);
}

bool IsKnownUCIClass(int32_t _iUCIClass)
{
    return IsIn(_iUCIClass, {1, 2, 3, 4, 6, 7, 8, 10, 11, 12, 13, 16, 17, 18, 19, 20, 21, 22, 23, 26, 31, 32});
}

int32_t GetParticipationRule(int32_t _iDivision, int32_t _iUCIClass, bool _bRestricted)
{
    const int32_t d = _iDivision;
    if (!IsIn(d, {10, 11, 12, 20}))
        return EPARTICIPATION_NotAllowed;
    if (IsIn(_iUCIClass, {1, 2, 3, 6, 7}))
        return d == 10 ? EPARTICIPATION_Automatic : (d == 11 ? EPARTICIPATION_Wildcard : EPARTICIPATION_NotAllowed);
    if (IsIn(_iUCIClass, {4, 8}))
        return (d == 10 || d == 11) ? EPARTICIPATION_Open : EPARTICIPATION_NotAllowed;
    if (IsIn(_iUCIClass, {10, 16}))
    {
        if (d == 10 || d == 11)
            return EPARTICIPATION_Open;
        if (d == 12)
            return _bRestricted ? EPARTICIPATION_HomeOnly : EPARTICIPATION_Open;
        return EPARTICIPATION_NotAllowed;
    }
    if (IsIn(_iUCIClass, {11, 17}))
        return EPARTICIPATION_Open;
    if (IsIn(_iUCIClass, {12, 18}))
        return d == 11 ? EPARTICIPATION_HomeOnly : (d == 10 ? EPARTICIPATION_NotAllowed : EPARTICIPATION_Open);
    if (IsIn(_iUCIClass, {13, 19}))
        return (d == 12 || d == 20) ? EPARTICIPATION_YoungOnly : EPARTICIPATION_NotAllowed;
    if (IsIn(_iUCIClass, {20, 21, 26, 31, 32}))
        return EPARTICIPATION_NationalSelections;
    if (IsIn(_iUCIClass, {22, 23}))
        return EPARTICIPATION_NationalChampionship;
    TWK_ASSERT_AS(2, false, "0", "Unexpected UCI Class wtf");
    return EPARTICIPATION_NotAllowed;
}
