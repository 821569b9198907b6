#include "manager/leaderobjectivemaker.h"

#include "database/ccaracmanager.h"
#include "database/databaseutility.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"

namespace CyclistTools
{
int32_t GetRacePeriod(DBS_CDatabase* _poDatabase, int32_t _iRaceKey)
{
    const int32_t firstStage = DBS_CAccessor(_poDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, _iRaceKey);
    const int32_t month = DBS_CAccessor(_poDatabase, STA_stage_gene_i_month).iGet(EROW_Key, firstStage);
    return month <= 4 ? 0 : month <= 7 ? 1 : 2;
}
}

void LeaderObjectiveMaker::LoadObjectives(const cCaracManager& _oCarac)
{
    m_oState = LeaderObjectiveState();
    m_oState.m_poCarac = &_oCarac;
    const int32_t rider = _oCarac.m_fn_iGetRiderId();
    DBS_CAccessor objectives(m_poDatabase, DYN_cyclist_objective);
    if (!objectives.IsKey(rider))
    {
        m_oState.m_iRowKey = objectives.AddRow(EROW_Key, rider);
        return;
    }
    m_oState.m_iRowKey = rider;
    for (int32_t period = 0; period < 3; ++period)
    {
        const int32_t race = DatabaseUtility::GetObjectivePeriodValue(m_poDatabase, rider, period);
        if (race > 0)
            m_oState.m_vecPeriodRace[static_cast<size_t>(period)] = race;
    }
}

LeaderObjectiveMaker::SBest LeaderObjectiveMaker::FindBestRace(int32_t _iKind) const
{
    SBest best;
    if (m_poRaces == nullptr || m_oState.m_poCarac == nullptr)
        return best;
    for (const auto& [period, kinds] : *m_poRaces)
    {
        if (period < 0 || period > 2 || m_oState.m_vecPeriodRace[static_cast<size_t>(period)] != 0)
            continue;
        const auto kind = kinds.find(_iKind);
        if (kind == kinds.end())
            continue;
        for (const auto& [group, races] : kind->second)
            for (const CRaceScoring* race : races)
            {
                const float score = race->GetRiderScore(*m_oState.m_poCarac, 2);
                if (score > best.m_fScore)
                    best = SBest{race->GetRaceId(), score};
            }
    }
    return best;
}

void LeaderObjectiveMaker::SetObjective(int32_t _iRace, int32_t _iCode)
{
    if (_iRace <= 0)
        return;
    const int32_t period = CyclistTools::GetRacePeriod(m_poDatabase, _iRace);
    if (m_oState.m_iRowKey > 0)
    {
        DatabaseUtility::SetObjectivePeriodFirst(m_poDatabase, m_oState.m_iRowKey, period, _iRace);
        DatabaseUtility::SetObjectivePeriodSecond(m_poDatabase, m_oState.m_iRowKey, period, _iCode);
    }
    m_oState.m_vecPeriodRace[static_cast<size_t>(period)] = _iRace;
}

void LeaderObjectiveMaker::SetBetterOf()
{
    const SBest kind1 = FindBestRace(1);
    const SBest kind0 = FindBestRace(0);
    if (kind0.m_fScore > kind1.m_fScore)
        SetObjective(kind0.m_iRace, 2);
    else
        SetObjective(kind1.m_iRace, 3);
}

bool LeaderObjectiveMaker::RankTest() const
{
    return m_oState.m_poCarac->m_fn_iGetRiderTypeRank(1) > 50 && m_oState.m_poCarac->m_fn_iGetRiderTypeRank(4) > 30;
}

namespace
{
// The three steps of a maker: a race kind and role code, or the better-of step.
constexpr int32_t BETTER_OF = -1;
struct SStep
{
    int32_t m_iKind;
    int32_t m_iCode;
};
using SPlan = SStep[3];
constexpr SPlan s_aPlans[6][2] = {
    // when the rank test holds                    when it fails (or no test)
    {{{BETTER_OF, 0}, {1, 3}, {1, 3}}, {{0, 3}, {0, 3}, {1, 3}}},     // type 1
    {{{BETTER_OF, 0}, {1, 3}, {3, 3}}, {{0, 3}, {0, 3}, {1, 3}}},     // type 2
    {{{1, 3}, {1, 3}, {3, 3}}, {{0, 3}, {1, 3}, {3, 3}}},             // type 3
    {{{1, 4}, {1, 4}, {3, 4}}, {{0, 4}, {1, 4}, {3, 4}}},             // type 4
    {{{3, 3}, {BETTER_OF, 0}, {3, 3}}, {{3, 3}, {BETTER_OF, 0}, {3, 3}}}, // type 5: no test
    {{{2, 3}, {3, 3}, {BETTER_OF, 0}}, {{2, 3}, {3, 3}, {BETTER_OF, 0}}}, // type 6: no test
};
}

int32_t LeaderObjectiveMaker::RunPlan(const cCaracManager& _oCarac)
{
    LoadObjectives(_oCarac);
    const bool tested = m_iRiderType <= 4;
    const SPlan& plan = s_aPlans[m_iRiderType - 1][(tested && RankTest()) ? 0 : 1];
    for (const SStep& step : plan)
    {
        if (step.m_iKind == BETTER_OF)
            SetBetterOf();
        else
            SetBest(step.m_iKind, step.m_iCode);
    }
    return m_oState.m_iRowKey;
}
