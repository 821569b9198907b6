#pragma once
// Riders ranked by a score: CCyclistRankList keeps at most `capacity` riders sorted by a value
// (highest first, or lowest first when ascending), a new entry going before equal values;
// CCyclistRanks ranks the riders of a database (DYN_cyclist rows, in row order) under up to 10
// criteria, rank 0 the best.
#include <cstdint>
#include <functional>
#include <string>
#include <map>
#include <utility>
#include <vector>

class DBS_CDatabase;

class CCyclistRankList
{
public:
    CCyclistRankList(int32_t _iCapacity, bool _bAscending);

    void m_fn_vInsert(int32_t _iCyclistId, float _fValue);
    int32_t m_fn_iGetCount() const { return m_iCount; }
    int32_t m_fn_iGetCyclist(int32_t _iIndex) const;
    float m_fn_fGetValue(int32_t _iIndex) const;

private:
    std::vector<int32_t> m_aiIds;
    std::vector<float> m_afValues;
    int32_t m_iCount = 0;
    int32_t m_iCapacity;
    bool m_bAscending;
};

class CCyclistRanks
{
public:
    static constexpr int32_t s_iMaxCriteria = 10;
    using ScoreFunction = std::function<float(int32_t _iCyclistId, int32_t _iCriterion)>;

    // Ranks the DYN_cyclist rows of the database (a subset ranks a selection); more than 10
    // criteria are reported ("Too many criteriums") and cut to 10. Answers the number of riders.
    int32_t m_fn_iBuild(DBS_CDatabase* _poDatabase, const ScoreFunction& _fnScore, int32_t _iNumCriteria);
    // The first rider (in row order) of that rank under criterion 0; -1 when none.
    int32_t m_fn_iGetCyclistAtRank(int32_t _iRank) const;
    // (rank, (criterion, rider index)) for every criterion of the rider at that index.
    void m_fn_vGetCriteriaByRank(int32_t _iRiderIndex, std::multimap<int32_t, int32_t>& _rmmapOut) const;
    int32_t m_fn_iGetRank(int32_t _iRiderIndex, int32_t _iCriterion) const;
    const std::vector<int32_t>& GetIds() const { return m_aiIds; }

private:
    std::vector<int32_t> m_aiIds;
    std::vector<int32_t> m_aiRanks;
    int32_t m_iNumRiders = 0;
    int32_t m_iNumCriteria = 0;
};

namespace FitnessLogs
{
// Appends the formatted line (and a line feed) to "<log folder><file name>.ods"; nothing when
// there is no log folder or the name is not a plain file name. The ranks export and the plan log
// write through it.
void AppendFormattedLine(const std::string& _sFileName, const std::string& _sLine);
// The path of a log of that name ("" when it cannot be made).
std::string GetLogPath(const std::string& _sFileName);
} // namespace FitnessLogs
