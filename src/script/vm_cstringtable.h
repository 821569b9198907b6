#pragma once
// The texts of a compiled script program: string literals, class names and the names the debug
// instructions record. String i is the NUL-terminated text at offset i of one text block.
// Stored as chunk 4 of the program file: sub-chunk 17 the text block (byte array), sub-chunk 18
// the offsets (u32 array).
#include <cstdint>
#include <string>
#include <vector>

class Chk_CLoad;
class Chk_CSave;
class VM_CChunkWalker;
class VM_CParser;

constexpr uint32_t VM_CHUNK_StringTable = 4;
constexpr uint32_t VM_CHUNK_StringBlock = 17;
constexpr uint32_t VM_CHUNK_StringOffsets = 18;

class VM_CStringTable
{
public:
    explicit VM_CStringTable(VM_CParser* owner = nullptr) : m_poOwner(owner) {}

    // Reads the sub-chunks of the open chunk 4. The table comes from an untrusted file: every
    // offset must lie inside the text block with a NUL after it, otherwise the table is left
    // empty and m_fn_bIsValid is false.
    void m_fn_vLoad(Chk_CLoad& load);
    // The same within a program walk; false (table empty) when the chunk cannot be read or the
    // table is not valid.
    bool m_fn_bLoad(VM_CChunkWalker& walker);
    // Writes the two sub-chunks into the open chunk 4.
    void m_fn_vSave(Chk_CSave& save) const;

    // The text of an index; the empty string (after a report) for an index outside the table.
    const char* m_fn_szGetString(int32_t index) const;
    int32_t m_fn_iGetNumString() const { return static_cast<int32_t>(m_auiOffsets.size()); }
    void Clear();

    bool m_fn_bIsValid() const { return m_bValid; }
    VM_CParser* m_fn_poGetOwner() const { return m_poOwner; }

    // Building (the assembler): appends a text (cut at its first NUL) and gives its index.
    int32_t m_fn_iAppendString(const std::string& text);
    // Replaces the whole table; false (table unchanged) when an offset does not designate a
    // terminated text inside the block.
    bool m_fn_bSet(std::vector<char> block, std::vector<uint32_t> offsets);
    const std::vector<char>& m_fn_roGetBlock() const { return m_acBlock; }
    const std::vector<uint32_t>& m_fn_roGetOffsets() const { return m_auiOffsets; }

private:
    VM_CParser* m_poOwner;
    std::vector<char> m_acBlock;
    std::vector<uint32_t> m_auiOffsets;
    bool m_bValid = true;
};
