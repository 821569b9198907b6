#pragma once
// A set of ids held as bits in 32-bit words: id i lives in word i / 32 at bit i mod 32 (bit 0 is
// the least significant). Users call Grow before touching an id beyond the current words, then
// set, clear and test bits in the words directly (or with the helpers below).
#include <cstdint>
#include <vector>

class BitSet
{
public:
    // ownerBlock: the owner's memory block (kept for the owner, not used by the set). Reports a
    // null owner and a highest id below 1; always holds at least one word.
    BitSet(const void* ownerBlock, int32_t highestId);
    ~BitSet();

    // Enlarges the words to id / 32 + 1 when that is more than the set holds, zeroing the new
    // words and making id the highest id; otherwise changes nothing. Ids above the signed 32-bit
    // range are reported and refused.
    void Grow(uint32_t id);

    uint32_t* Words() { return m_auiWords.data(); }
    const uint32_t* Words() const { return m_auiWords.data(); }
    uint32_t WordCount() const { return static_cast<uint32_t>(m_auiWords.size()); }
    int32_t GetHighestId() const { return m_iHighestId; }
    const void* GetOwnerBlock() const { return m_poOwnerBlock; }

    // Bit access for ids within the words (ids beyond them read as clear and are not set).
    void Set(uint32_t id, bool on);
    bool Test(uint32_t id) const;

private:
    const void* m_poOwnerBlock;
    int32_t m_iHighestId;
    std::vector<uint32_t> m_auiWords;
};
