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

int32_t LeaderObjectiveMakerType1::MakeObjectives(const cCaracManager& _oCarac)
{
    LoadObjectives(_oCarac);
    if (RankTest())
    {
        SetBetterOf();
        SetBest(1, 3);
        SetBest(1, 3);
    }
    else
    {
        SetBest(0, 3);
        SetBest(0, 3);
        SetBest(1, 3);
    }
    return m_oState.m_iRowKey;
}

int32_t LeaderObjectiveMakerType2::MakeObjectives(const cCaracManager& _oCarac)
{
    LoadObjectives(_oCarac);
    if (RankTest())
    {
        SetBetterOf();
        SetBest(1, 3);
        SetBest(3, 3);
    }
    else
    {
        SetBest(0, 3);
        SetBest(0, 3);
        SetBest(1, 3);
    }
    return m_oState.m_iRowKey;
}

int32_t LeaderObjectiveMakerType3::MakeObjectives(const cCaracManager& _oCarac)
{
    LoadObjectives(_oCarac);
    SetBest(RankTest() ? 1 : 0, 3);
    SetBest(1, 3);
    SetBest(3, 3);
    return m_oState.m_iRowKey;
}

int32_t LeaderObjectiveMakerType4::MakeObjectives(const cCaracManager& _oCarac)
{
    LoadObjectives(_oCarac);
    SetBest(RankTest() ? 1 : 0, 4);
    SetBest(1, 4);
    SetBest(3, 4);
    return m_oState.m_iRowKey;
}

int32_t LeaderObjectiveMakerType5::MakeObjectives(const cCaracManager& _oCarac)
{
    LoadObjectives(_oCarac);
    SetBest(3, 3);
    SetBetterOf();
    SetBest(3, 3);
    return m_oState.m_iRowKey;
}

int32_t LeaderObjectiveMakerType6::MakeObjectives(const cCaracManager& _oCarac)
{
    LoadObjectives(_oCarac);
    SetBest(2, 3);
    SetBest(3, 3);
    SetBetterOf();
    return m_oState.m_iRowKey;
}
