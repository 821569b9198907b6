#include "foundation/bitset.h"

#include "foundation/cassert.h"
#include "foundation/math_tool.h"

#include <cstdint>
#include <limits>

namespace
{
size_t WordsFor(int64_t highestId) { return highestId > 0 ? static_cast<size_t>(highestId / 32 + 1) : 1; }
}

BitSet::BitSet(const void* ownerBlock, int32_t highestId) : m_poOwnerBlock(ownerBlock), m_iHighestId(highestId)
{
    TWK_ASSERT_AS(2, ownerBlock != nullptr, "_poMemblock", "Bad parameters");
    TWK_ASSERT_AS(2, highestId > 0, "_iNumIndex>0", "Bad parameters");
    m_auiWords.assign(WordsFor(highestId), 0u);
}

BitSet::~BitSet() = default;

void BitSet::Grow(uint32_t id)
{
    if (id > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
    {
        TWK_ASSERT_AS(2, false, "_uiIndex<=INT_MAX", "Bad parameters");
        return;
    }
    const size_t needed = static_cast<size_t>(id / 32 + 1);
    if (needed > m_auiWords.size())
    {
        m_auiWords.resize(needed, 0u);
        m_iHighestId = static_cast<int32_t>(id);
    }
}

void BitSet::Set(uint32_t id, bool on)
{
    if (id / 32 < m_auiWords.size())
        Math_SetBit(&m_auiWords[id / 32], id, on);
}

bool BitSet::Test(uint32_t id) const { return id / 32 < m_auiWords.size() && Math_bTestBit(m_auiWords[id / 32], id); }
