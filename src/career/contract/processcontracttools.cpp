#include "career/contract/processcontracttools.h"

#include "app/gametools.h"
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/popularity/gm2_cgameprocess_popularity.h"
#include "database/ccaracmanager.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/math_tool.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <climits>

namespace ProcessContractTools
{
namespace
{
// Base wage by overall rank: from this rank on, the wage runs from the first amount down to the
// second at the next row's rank.
struct SWageRow
{
    int32_t iFromRank;
    int32_t iToRank;
    float fFrom;
    float fTo;
};
constexpr SWageRow s_aWageRows[] = {
    {500, 750, 5000.0f, 2500.0f},     {250, 500, 15000.0f, 5000.0f},   {100, 250, 25000.0f, 15000.0f},
    {50, 100, 45000.0f, 25000.0f},    {25, 50, 70000.0f, 45000.0f},    {10, 25, 100000.0f, 70000.0f},
    {1, 10, 120000.0f, 100000.0f},
};
constexpr int32_t s_iWorstWageRank = 750;
constexpr float s_fWorstWage = 2500.0f;

// Share of the contracts of 1, 2 and 3 seasons per age group.
constexpr float s_aafLengthWeights[s_iAgeGroupCount][s_iLengthCount] = {
    {0.0f, 0.9f, 0.1f}, {0.1f, 0.8f, 0.1f}, {0.2f, 0.7f, 0.1f}, {0.35f, 0.6f, 0.05f}, {0.5f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f},
};
constexpr int32_t s_aiAgeGroupLimits[s_iAgeGroupCount - 1] = {21, 25, 30, 34, 37};
constexpr int32_t s_iDevelopmentDivision = 20;

struct SLengthTables
{
    bool bBuilt = false;
    LengthTable aNewContract{};
    LengthTable aYearsLeft{};
};
SLengthTables& Tables()
{
    static SLengthTables tables;
    return tables;
}

void BuildTables()
{
    SLengthTables& tables = Tables();
    if (tables.bBuilt)
        return;
    for (int32_t group = 0; group < s_iAgeGroupCount; ++group)
    {
        const float* w = s_aafLengthWeights[group];
        const float sum = w[0] + w[1] / 2.0f + w[2] / 3.0f;
        tables.aNewContract[group] = {w[0] / sum, (w[1] / 2.0f) / sum, (w[2] / 3.0f) / sum};
        tables.aYearsLeft[group] = {sum, w[1] / 2.0f + w[2] / 3.0f, w[2] / 3.0f};
    }
    tables.bBuilt = true;
}
} // namespace

float GetBaseWageFromRank(int32_t _iRank)
{
    if (_iRank <= 0)
    {
        TWK_ASSERT_AS(2, false, "_iRank > 0", "No rank, what ??");
        _iRank = INT_MAX;
    }
    if (_iRank >= s_iWorstWageRank)
        return s_fWorstWage;
    for (const SWageRow& row : s_aWageRows)
        if (_iRank >= row.iFromRank)
            return Math_fLerp(Math_fLinearStepInt(_iRank, row.iFromRank, row.iToRank), row.fFrom, row.fTo);
    return s_aWageRows[std::size(s_aWageRows) - 1].fFrom;
}

int32_t ComputeWageDemand(int32_t _iRankOverall, int32_t _iRankBestType, int32_t _iBestType, float _fPopularity)
{
    const float base = GetBaseWageFromRank(_iRankOverall);
    float q = (_fPopularity - 45.0f) / 55.0f;
    Math_fClamp(q, 0.0f, 1.0f);
    const float popularityFactor = 1.0f + q * q;
    const float typeFactor = _iBestType == ERiderType_Tour ? 1.05f : 1.0f;
    float rankFactor = 1.0f;
    if (_iRankOverall < _iRankBestType)
        rankFactor = Math_fLerp(Math_fLinearStepInt(_iRankOverall, 50, 150), 0.8f, 1.0f);
    const float demand = popularityFactor * base * typeFactor * rankFactor;
    return Math_iTruncateToInt(GameTools::RoundWage(demand));
}

int32_t GetWageDemand(const cCaracManager& _oManager)
{
    const int32_t best = _oManager.m_fn_iGetBestRiderType();
    const float popularity = RegSignal_GetPopularity::Fire(_oManager.m_fn_iGetRiderId(), 0);
    return ComputeWageDemand(_oManager.m_fn_iGetRiderTypeRank(ERiderType_Average), _oManager.m_fn_iGetRiderTypeRank(best), best,
                             popularity);
}

const cCaracManager* FindCaracManager(const GM2_CGameProcess_Fitness* _poFitness, int32_t _iCyclistId)
{
    if (_poFitness == nullptr)
        return nullptr;
    const auto& managers = _poFitness->GetCaracManagers();
    const auto found = managers.find(_iCyclistId);
    return found == managers.end() ? nullptr : found->second.get();
}

int32_t GetCyclistWageDemand(GM2_CGameProcess_Fitness* _poFitness, int32_t _iCyclistId)
{
    const cCaracManager* manager = FindCaracManager(_poFitness, _iCyclistId);
    return manager == nullptr ? 0 : GetWageDemand(*manager);
}

int32_t GetAgeGroup(int32_t _iAge)
{
    int32_t group = 0;
    while (group < s_iAgeGroupCount - 1 && _iAge > s_aiAgeGroupLimits[group])
        ++group;
    return group;
}

const LengthTable& GetNewContractTable()
{
    BuildTables();
    return Tables().aNewContract;
}

const LengthTable& GetYearsLeftTable()
{
    BuildTables();
    return Tables().aYearsLeft;
}

void ResetContractLengthTables()
{
    Tables() = SLengthTables{};
}

int32_t DrawContractLength(float _fDraw, int32_t _iAge, int32_t _iDivision, bool _bRetiring, bool _bYearsLeft)
{
    if (_bRetiring)
        return 1;
    BuildTables();
    if (_iDivision == s_iDevelopmentDivision)
    {
        if (_iAge > 21)
            return 1;
        return s_fn_fGetRandom01() < 0.5f ? 1 : 2;
    }
    const auto& row = (_bYearsLeft ? Tables().aYearsLeft : Tables().aNewContract)[GetAgeGroup(_iAge)];
    int32_t passed = 0;
    float x = _fDraw;
    while (passed < s_iLengthCount && x > row[passed])
        x -= row[passed++];
    return passed + 1;
}

int32_t GetCyclistContractLengthWish(DBS_CDatabase* _poDatabase, int32_t _iCyclistId)
{
    const float rating = DBS_CAccessor(_poDatabase, DYN_cyclist_value_f_evaluation).fGet(EROW_Key, _iCyclistId);
    const float x = static_cast<float>(Math_iTruncateToInt(rating * 1899.651f) % 1000) / 1000.0f;
    const bool retiring = DBS_CAccessor(_poDatabase, DYN_cyclist_value_b_retiring).iGet(EROW_Key, _iCyclistId) != 0;
    if (retiring)
        TWK_ASSERT_AS(2, false, "!bRetiring",
                      String_Printf("player negotiates with the cyclist %d who will retire at the end of this year !", _iCyclistId));
    const int32_t division = DBS_CAccessor(_poDatabase, DYN_team_fkIDdivision).iGet(EROW_Key, RegSignal_GetUserTeamID::Fire());
    return DrawContractLength(x, RegSignal_GetCyclistAge::Fire(0, _iCyclistId), division, retiring, false);
}

float GetRetirementProbability(int32_t _iAge, int32_t _iStatus)
{
    if (_iStatus != 2)
        return 0.0f;
    return Math_fLerp(Math_fLinearStepInt(_iAge, 30, 38), 0.1f, 0.9f);
}
} // namespace ProcessContractTools
