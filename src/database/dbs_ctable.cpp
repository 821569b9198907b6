#include "database/dbs_ctable.h"

#include "database/dbs_ctablehost.h"
#include "foundation/cassert.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"

#include <algorithm>
#include <ctime>

namespace
{
int32_t ClockSeed() { return static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr))); }
int32_t (*s_pfn_iShuffleSeed)() = &ClockSeed;
}

void DBS_CTable::SetShuffleSeedSource(int32_t (*source)()) { s_pfn_iShuffleSeed = source ? source : &ClockSeed; }

DBS_CTable::DBS_CTable(DBS_CTableHost* database) : m_poDatabase(database) {}

DBS_CTable::~DBS_CTable()
{
    // The subsets must no longer reach this table once it is gone.
    for (DBS_CTable* subset : m_dpoSubsets)
        if (subset)
            subset->DetachFromTable(true);
    m_dpoSubsets.clear();
    m_iNumSubsetsUsed = 0;
    m_iNumSubsetsAllocated = 0;
}

void DBS_CTable::ClearSort()
{
    m_vecSortedIndexToIndex.clear();
    m_vecIndexToSortedIndex.clear();
}

// ---- Rows added and deleted ----

void DBS_CTable::OnRowAdded()
{
    if (IsSorted())
    {
        m_vecSortedIndexToIndex.push_back(m_iNumRows - 1);
        m_vecIndexToSortedIndex.push_back(m_iNumRows - 1);
    }
    if (!m_vecCount.empty())
        m_vecCount.push_back(0);
    ForEachSubset([](DBS_CTable& subset) { subset.OnRowAdded(); });
}

void DBS_CTable::DeleteNow()
{
    const int32_t n = m_iNumRows;
    std::vector<int32_t> newIndex(static_cast<size_t>(std::max(n, 0)), -1);
    int32_t survivors = 0;
    for (int32_t i = 0; i < n; ++i)
        if (!IsRowToBeDeleted(i))
            newIndex[i] = survivors++;

    if (IsSorted())
    {
        std::vector<int32_t> order;
        order.reserve(static_cast<size_t>(survivors));
        for (int32_t row : m_vecSortedIndexToIndex)
            if (row >= 0 && row < n && newIndex[row] >= 0)
                order.push_back(newIndex[row]);
        m_vecSortedIndexToIndex = std::move(order);
        m_vecIndexToSortedIndex.assign(m_vecSortedIndexToIndex.size(), 0);
        for (size_t s = 0; s < m_vecSortedIndexToIndex.size(); ++s)
            if (static_cast<size_t>(m_vecSortedIndexToIndex[s]) < m_vecIndexToSortedIndex.size())
                m_vecIndexToSortedIndex[m_vecSortedIndexToIndex[s]] = static_cast<int32_t>(s);
    }

    if (!m_vecCount.empty())
    {
        std::vector<int32_t> counts;
        counts.reserve(static_cast<size_t>(survivors));
        for (int32_t i = 0; i < static_cast<int32_t>(m_vecCount.size()); ++i)
            if (i >= n || newIndex[i] >= 0)
                counts.push_back(m_vecCount[i]);
        m_vecCount = std::move(counts);
        m_iCountLength = std::min(m_iCountLength, survivors);
    }
}

void DBS_CTable::DeleteAllRows()
{
    const int32_t rows = GetNumRows();
    for (int32_t i = 0; i < rows; ++i)
        DeleteRow(i, EROW_Index);
    DeleteNow();
}

// ---- Sorting ----

void DBS_CTable::SortOrder(const SortCompare& compare, int32_t direction,
                           const std::function<bool(int32_t)>* selectedFirst)
{
    m_iSortDirection = direction;
    const int32_t n = std::max(m_iNumRows, 0);
    if (!IsSorted() || static_cast<int32_t>(m_vecSortedIndexToIndex.size()) != n)
    {
        m_vecIndexToSortedIndex.assign(static_cast<size_t>(n), 0);
        m_vecSortedIndexToIndex.resize(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i)
            m_vecSortedIndexToIndex[i] = i;
    }
    if (direction == SORT_SHUFFLE)
    {
        if (n > 0)
        {
            Random_CMersenneTwister generator(s_pfn_iShuffleSeed());
            for (int32_t j = 0; j < n; ++j)
            {
                const uint32_t k = generator.uiGetInt(static_cast<uint32_t>(n - 1));
                std::swap(m_vecSortedIndexToIndex[j], m_vecSortedIndexToIndex[k]);
            }
        }
    }
    else
    {
        auto end = m_vecSortedIndexToIndex.end();
        if (selectedFirst != nullptr)
            end = std::stable_partition(m_vecSortedIndexToIndex.begin(), m_vecSortedIndexToIndex.end(), *selectedFirst);
        if (compare)
            std::stable_sort(m_vecSortedIndexToIndex.begin(), end, compare);
    }
    m_vecIndexToSortedIndex.assign(static_cast<size_t>(n), 0);
    for (int32_t s = 0; s < n; ++s)
        m_vecIndexToSortedIndex[m_vecSortedIndexToIndex[s]] = s;
}

void DBS_CTable::Sort(const SortCompare& compare, int32_t direction) { SortOrder(compare, direction, nullptr); }

int32_t DBS_CTable::IndexFromSortedIndex(int32_t _iSortedIndex) const
{
    TWK_ASSERT(2, !m_vecSortedIndexToIndex.empty(), String_Format("table %s is not sorted", GetName()));
    TWK_ASSERT_AS(2, (int32_t)m_vecSortedIndexToIndex.size() == m_iNumRows,
                  "(i32x)m_vecSortedIndexToIndex.size() == m_iNumRows",
               String_Format("table %s m_vecSortedIndexToIndex.size() != m_iNumRows (%d != %d)", GetName(),
                             static_cast<int>(m_vecSortedIndexToIndex.size()), m_iNumRows));
    const bool inside = _iSortedIndex >= 0 && _iSortedIndex < (int32_t)m_vecSortedIndexToIndex.size();
    if (!inside && !m_vecSortedIndexToIndex.empty())
        TWK_ASSERT_AS(2, false, "_iSortedIndex >= 0 && _iSortedIndex < (i32x)m_vecSortedIndexToIndex.size()",
                      String_Format("sorted index out of range (%d / %d)", _iSortedIndex,
                                    static_cast<int>(m_vecSortedIndexToIndex.size())));
    const int32_t iIndex = inside ? m_vecSortedIndexToIndex[_iSortedIndex] : _iSortedIndex;
    if (!(iIndex >= 0 && iIndex < m_iNumRows))
    {
        TWK_ASSERT_AS(2, false, "iIndex >= 0 && iIndex < m_iNumRows",
                      String_Format("index out of range (%d / %d)", iIndex, m_iNumRows));
        return -1;
    }
    return iIndex;
}

int32_t DBS_CTable::SortedIndexFromIndex(int32_t _iIndex) const
{
    TWK_ASSERT(2, !m_vecIndexToSortedIndex.empty(), String_Format("table %s is not sorted", GetName()));
    TWK_ASSERT_AS(2, (int32_t)m_vecIndexToSortedIndex.size() == m_iNumRows,
                  "(i32x)m_vecIndexToSortedIndex.size() == m_iNumRows",
               String_Format("table %s m_vecIndexToSortedIndex.size() != m_iNumRows (%d != %d)", GetName(),
                             static_cast<int>(m_vecIndexToSortedIndex.size()), m_iNumRows));
    const bool inside = _iIndex >= 0 && _iIndex < (int32_t)m_vecIndexToSortedIndex.size();
    if (!inside && !m_vecIndexToSortedIndex.empty())
        TWK_ASSERT_AS(2, false, "_iIndex >= 0 && _iIndex < (i32x)m_vecIndexToSortedIndex.size()",
                      String_Format("index out of range (%d / %d)", _iIndex,
                                    static_cast<int>(m_vecIndexToSortedIndex.size())));
    // An unsorted table is in row order.
    const int32_t iSortedIndex = inside ? m_vecIndexToSortedIndex[_iIndex] : _iIndex;
    if (!(iSortedIndex >= 0 && iSortedIndex < m_iNumRows))
    {
        TWK_ASSERT_AS(2, false, "iSortedIndex >= 0 && iSortedIndex < m_iNumRows",
                      String_Format("db error: sorted index out of range (%d / %d)", iSortedIndex, m_iNumRows));
        return -1;
    }
    return iSortedIndex;
}

// ---- Count array ----

void DBS_CTable::InitCount()
{
    if (m_vecCount.empty())
        m_iCountLength = m_iNumRows;
    m_vecCount.assign(static_cast<size_t>(std::max(m_iNumRows, 0)), 0);
}

int32_t DBS_CTable::GetCount(int32_t iKey) const
{
    if (m_vecCount.empty())
    {
        TWK_ASSERT_AS(2, false, "!m_vecCount.empty()", "Count array not initialized !");
        return 0;
    }
    if (iKey <= 0)
    {
        TWK_ASSERT_AS(2, false, "iKey>0", String_Format("wrong row key %d", iKey));
        return 0;
    }
    const int32_t iIndex = IndexFromKey(iKey);
    if (iIndex < 0 || iIndex >= m_iNumRows || iIndex >= static_cast<int32_t>(m_vecCount.size()))
    {
        TWK_ASSERT_AS(2, false, "iIndex<m_iNumRows", String_Format("wrong row key %d", iKey));
        return 0;
    }
    return m_vecCount[iIndex];
}

int32_t DBS_CTable::IncrementCount(int32_t iKey)
{
    const int32_t iIndex = (m_vecCount.empty() || iKey <= 0) ? -1 : IndexFromKey(iKey);
    const int32_t value = GetCount(iKey);
    if (iIndex < 0 || iIndex >= m_iNumRows || iIndex >= static_cast<int32_t>(m_vecCount.size()))
        return value;
    m_vecCount[iIndex] = static_cast<int32_t>(static_cast<uint32_t>(value) + 1u);
    return m_vecCount[iIndex];
}

// ---- Subset registry ----

void DBS_CTable::RegisterSubset(DBS_CTable* subset)
{
    if (subset == nullptr)
        return;
    if (m_iNumSubsetsUsed >= m_iNumSubsetsAllocated)
    {
        m_iNumSubsetsAllocated += SUBSET_SLOTS_STEP;
        m_dpoSubsets.resize(static_cast<size_t>(m_iNumSubsetsAllocated), nullptr);
    }
    for (DBS_CTable*& slot : m_dpoSubsets)
        if (slot == nullptr)
        {
            slot = subset;
            ++m_iNumSubsetsUsed;
            return;
        }
}

void DBS_CTable::UnregisterSubset(DBS_CTable* subset)
{
    for (DBS_CTable*& slot : m_dpoSubsets)
        if (slot != nullptr && slot == subset)
        {
            slot = nullptr;
            --m_iNumSubsetsUsed;
            return;
        }
    TWK_ASSERT_AS(2, false, "bFound", "could not find child to delete");
}
