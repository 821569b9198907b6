#include "career/teammanager/gm2_csquadeval.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"

#include <algorithm>

GM2_CSquadEval::GM2_CSquadEval(DBS_CDatabase* _poDatabase, int32_t _iNumTypes)
    : m_poDatabase(_poDatabase), m_vecSquadEval(static_cast<size_t>(std::max(_iNumTypes, NUM_FILLED_TYPES)))
{
}

void GM2_CSquadEval::m_fn_vAddRider(int32_t _iRider, const std::map<int32_t, float>& _mapTypeScores)
{
    for (int32_t type = 0; type < NUM_FILLED_TYPES; ++type)
    {
        const auto it = _mapTypeScores.find(type);
        m_vecSquadEval[static_cast<size_t>(type)].push_back({_iRider, it == _mapTypeScores.end() ? 0.0f : it->second});
    }
    m_bSorted = 0;
}

void GM2_CSquadEval::m_fn_vAddEntry(int32_t _iType, int32_t _iId, float _fScore)
{
    if (_iType < 0 || _iType >= GetNumTypes())
        return;
    m_vecSquadEval[static_cast<size_t>(_iType)].push_back({_iId, _fScore});
    m_bSorted = 0;
}

void GM2_CSquadEval::m_fn_vSort()
{
    // Stable, so that equal scores keep the order in which they were added (ascending ids).
    for (std::vector<SEntry>& list : m_vecSquadEval)
        std::stable_sort(list.begin(), list.end(), [](const SEntry& a, const SEntry& b) { return a.m_fScore > b.m_fScore; });
    m_bSorted = 1;
}

float GM2_CSquadEval::WeightedBest(const std::vector<SEntry>& _vList, int32_t _iMax)
{
    const int32_t n = std::min<int32_t>(_iMax, static_cast<int32_t>(_vList.size()));
    if (n <= 0)
        return 0.0f;
    float sum = 0.0f;
    for (int32_t i = 0; i < n; ++i)
        sum += static_cast<float>(n - i) * _vList[static_cast<size_t>(i)].m_fScore;
    return sum / static_cast<float>(n * (n + 1) / 2);
}

float GM2_CSquadEval::m_fn_fGetTypeEvaluation(int32_t _iType) const
{
    if (_iType < 0 || _iType >= GetNumTypes())
        return 0.0f;
    return WeightedBest(m_vecSquadEval[static_cast<size_t>(_iType)], 3);
}

float GM2_CSquadEval::m_fn_fGetTeamValue()
{
    if (!m_bSorted)
        m_fn_vSort();
    return WeightedBest(m_vecSquadEval[0], 5);
}

int32_t GM2_CSquadEval::m_fn_iGetRiderAtPosition(int32_t _iPosition) const
{
    const bool inside = _iPosition >= 1 && _iPosition <= static_cast<int32_t>(m_vecSquadEval[0].size());
    TWK_ASSERT_AS(1, inside, "_iPosition >= 1 && _iPosition <= (i32x)m_vecSquadEval[0].size()", " Rider position not found");
    return inside ? m_vecSquadEval[0][static_cast<size_t>(_iPosition - 1)].m_iId : 0;
}

int32_t GM2_CSquadEval::ClassOfRatio(float _fRatio)
{
    return _fRatio >= 0.98f ? 0 : _fRatio >= 0.96f ? 1 : _fRatio >= 0.94f ? 2 : 3;
}

void GM2_CSquadEval::m_fn_vExportTeamClasses()
{
    if (!m_bSorted)
    {
        TWK_ASSERT_AS(1, false, "m_bSorted", "Trying to export a non sorted SquadEval, wtf");
        return;
    }
    DBS_CAccessor classes(m_poDatabase, DYN_team_fkIDcalendar1);
    classes.iSetAllRows(0);
    // Types 0..7 fill the 16 bits; a further list would shift past them and is left out.
    for (int32_t type = 0; type < NUM_FILLED_TYPES; ++type)
    {
        const std::vector<SEntry>& list = m_vecSquadEval[static_cast<size_t>(type)];
        if (list.empty())
            continue;
        const float best = list.front().m_fScore;
        for (const SEntry& entry : list)
        {
            // A best score of 0 (or below) makes every team of the type as good as the best.
            const int32_t cls = best > 0.0f ? ClassOfRatio(entry.m_fScore / best) : 0;
            classes.iAdd(EROW_Key, entry.m_iId, cls << (2 * type));
        }
    }
}
