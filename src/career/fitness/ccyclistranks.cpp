#include "career/fitness/ccyclistranks.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/file_folders.h"
#include "foundation/folder_provider.h"
#include "foundation/pathstring.h"

#include <algorithm>

CCyclistRankList::CCyclistRankList(int32_t _iCapacity, bool _bAscending)
    : m_aiIds(static_cast<size_t>(std::max(_iCapacity, 0)), 0), m_afValues(static_cast<size_t>(std::max(_iCapacity, 0)), 0.0f),
      m_iCapacity(std::max(_iCapacity, 0)), m_bAscending(_bAscending)
{
}

void CCyclistRankList::m_fn_vInsert(int32_t _iCyclistId, float _fValue)
{
    int32_t b = 0;
    while (b < m_iCount && (m_bAscending ? _fValue > m_afValues[static_cast<size_t>(b)] : _fValue < m_afValues[static_cast<size_t>(b)]))
        ++b;
    if (b >= m_iCapacity)
        return;
    for (int32_t i = std::min(m_iCount, m_iCapacity - 1); i > b; --i)
    {
        m_aiIds[static_cast<size_t>(i)] = m_aiIds[static_cast<size_t>(i - 1)];
        m_afValues[static_cast<size_t>(i)] = m_afValues[static_cast<size_t>(i - 1)];
    }
    m_aiIds[static_cast<size_t>(b)] = _iCyclistId;
    m_afValues[static_cast<size_t>(b)] = _fValue;
    if (m_iCount < m_iCapacity)
        ++m_iCount;
}

int32_t CCyclistRankList::m_fn_iGetCyclist(int32_t _iIndex) const
{
    return _iIndex >= 0 && _iIndex < m_iCount ? m_aiIds[static_cast<size_t>(_iIndex)] : 0;
}

float CCyclistRankList::m_fn_fGetValue(int32_t _iIndex) const
{
    return _iIndex >= 0 && _iIndex < m_iCount ? m_afValues[static_cast<size_t>(_iIndex)] : 0.0f;
}

int32_t CCyclistRanks::m_fn_iBuild(DBS_CDatabase* _poDatabase, const ScoreFunction& _fnScore, int32_t _iNumCriteria)
{
    m_aiIds.clear();
    m_aiRanks.clear();
    DBS_CAccessor riders(_poDatabase, DYN_cyclist);
    m_iNumRiders = _poDatabase ? riders.GetNumRows() : 0;
    TWK_ASSERT_AS(2, _iNumCriteria <= s_iMaxCriteria, "0", "Too many criteriums");
    m_iNumCriteria = std::clamp(_iNumCriteria, 0, s_iMaxCriteria);
    m_aiRanks.assign(static_cast<size_t>(m_iNumRiders * m_iNumCriteria), 0);
    for (int32_t row = 0; row < m_iNumRiders; ++row)
        m_aiIds.push_back(riders.GetRow(row, EROW_Index, EROW_Key));
    for (int32_t c = 0; c < m_iNumCriteria; ++c)
    {
        std::vector<std::pair<int32_t, float>> scores;
        for (int32_t j = 0; j < m_iNumRiders; ++j)
            scores.emplace_back(j, _fnScore(m_aiIds[static_cast<size_t>(j)], c));
        // Equal scores keep the row order (the best of them is the later row).
        std::stable_sort(scores.begin(), scores.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        int32_t rank = 0;
        for (auto it = scores.rbegin(); it != scores.rend(); ++it)
            m_aiRanks[static_cast<size_t>(it->first * m_iNumCriteria + c)] = rank++;
    }
    return m_iNumRiders;
}

int32_t CCyclistRanks::m_fn_iGetRank(int32_t _iRiderIndex, int32_t _iCriterion) const
{
    if (_iRiderIndex < 0 || _iRiderIndex >= m_iNumRiders || _iCriterion < 0 || _iCriterion >= m_iNumCriteria)
        return -1;
    return m_aiRanks[static_cast<size_t>(_iRiderIndex * m_iNumCriteria + _iCriterion)];
}

int32_t CCyclistRanks::m_fn_iGetCyclistAtRank(int32_t _iRank) const
{
    for (int32_t j = 0; j < m_iNumRiders && m_iNumCriteria > 0; ++j)
        if (m_aiRanks[static_cast<size_t>(j * m_iNumCriteria)] == _iRank)
            return m_aiIds[static_cast<size_t>(j)];
    return -1;
}

void CCyclistRanks::m_fn_vGetCriteriaByRank(int32_t _iRiderIndex, std::multimap<int32_t, int32_t>& _rmmapOut) const
{
    _rmmapOut.clear();
    for (int32_t c = 0; c < m_iNumCriteria; ++c)
    {
        const int32_t rank = m_fn_iGetRank(_iRiderIndex, c);
        if (rank >= 0)
            _rmmapOut.emplace(rank, c);
    }
}

namespace FitnessLogs
{
std::string GetLogPath(const std::string& _sFileName)
{
    const std::string folder = Folder_GetPath(FOLDER_LOG);
    // A rider's display name becomes part of a file name: separators never reach the path.
    std::string name = _sFileName;
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c == ':'; }, '_');
    name += ".ods";
    if (folder.empty() || !PathString_IsPlainFileName(name))
        return "";
    return folder + name;
}

void AppendFormattedLine(const std::string& _sFileName, const std::string& _sLine)
{
    const std::string path = GetLogPath(_sFileName);
    if (!path.empty())
        AppendTextToFile(path, _sLine + "\n");
}
} // namespace FitnessLogs
