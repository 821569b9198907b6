#include "script/vm_cstringtable.h"

#include "foundation/chk_cload.h"
#include "script_test_support.h"

namespace
{
class StringTableTest : public ::testing::Test
{
protected:
    void SetUp() override { twktest::ResetFoundationState(); }
    void TearDown() override { twktest::ResetFoundationState(); }

    // Loads chunk 4 holding the given text block and offsets.
    static bool Load(VM_CStringTable& table, const std::vector<char>& block, const std::vector<uint32_t>& offsets)
    {
        const std::vector<uint8_t> image = scripttest::ChunkImage([&](Chk_CSave& s) {
            s.vOpenChunk(VM_CHUNK_StringTable, nullptr);
            s.vOpenChunk(99, "skipped");
            scripttest::Word(s, 5);
            s.vCloseChunk(99);
            VM_WriteWordArrayChunk(s, VM_CHUNK_StringOffsets, offsets); // offsets first: any order is read
            VM_WriteByteArrayChunk(s, VM_CHUNK_StringBlock, block.data(), static_cast<uint32_t>(block.size()));
            s.vCloseChunk(VM_CHUNK_StringTable);
        });
        static Mem_CAllocator allocator("string table tests");
        Chk_CLoad load(&allocator);
        EXPECT_EQ(0, load.vOpenFile("strings", nullptr, image.data(), static_cast<int32_t>(image.size())));
        load.vOpenChunk(VM_CHUNK_StringTable);
        table.m_fn_vLoad(load);
        load.vCloseChunk(VM_CHUNK_StringTable);
        EXPECT_EQ(0u, load.uiGetErrorCount());
        load.vCloseFile();
        return table.m_fn_bIsValid();
    }
};

std::vector<char> Block(const std::string& bytes)
{
    return std::vector<char>(bytes.begin(), bytes.end());
}
}

TEST_F(StringTableTest, OffsetsIntoOneBlockIncludingSharedSuffixes)
{
    VM_CStringTable table;
    ASSERT_TRUE(Load(table, Block(std::string("alpha\0betagamma\0", 16)), {0, 6, 10, 15}));
    EXPECT_EQ(4, table.m_fn_iGetNumString());
    EXPECT_STREQ("alpha", table.m_fn_szGetString(0));
    EXPECT_STREQ("betagamma", table.m_fn_szGetString(1));
    EXPECT_STREQ("gamma", table.m_fn_szGetString(2));
    EXPECT_STREQ("", table.m_fn_szGetString(3));
}

TEST_F(StringTableTest, IndexOutsideTheTableIsReportedAndEmpty)
{
    twktest::CapturedLog log;
    VM_CStringTable table;
    ASSERT_TRUE(Load(table, Block(std::string("a\0", 2)), {0}));
    EXPECT_STREQ("", table.m_fn_szGetString(1));
    EXPECT_STREQ("", table.m_fn_szGetString(-1));
    EXPECT_EQ(1, scripttest::CountLines(log, "ASSERT ! string 1 out of range 1 (_iIndex < m_iNumStrings)"));
    EXPECT_EQ(1, scripttest::CountLines(log, "ASSERT ! string -1 out of range 1"));
}

TEST_F(StringTableTest, TextsOf1024CharactersAreReportedAndStillReturned)
{
    twktest::CapturedLog log;
    VM_CStringTable table;
    const std::string shorter(1023, 'x'), longer(1024, 'y');
    EXPECT_EQ(0, table.m_fn_iAppendString(shorter));
    EXPECT_EQ(1, table.m_fn_iAppendString(longer));
    EXPECT_EQ(shorter, table.m_fn_szGetString(0));
    EXPECT_EQ(0, scripttest::CountLines(log, "string too long?"));
    EXPECT_EQ(longer, table.m_fn_szGetString(1));
    EXPECT_EQ(1, scripttest::CountLines(log, "ASSERT ! string too long? (strlen(szString) < 1024)"));
}

TEST_F(StringTableTest, CorruptTablesAreRefusedAndLeftEmpty)
{
    struct Case
    {
        const char* name;
        std::string block;
        std::vector<uint32_t> offsets;
    };
    const std::vector<Case> cases = {
        {"offset beyond the block", std::string("ab\0", 3), {0, 3}},
        {"huge offset", std::string("ab\0", 3), {0xFFFFFFFFu}},
        {"text without its NUL", std::string("ab\0cd", 5), {0, 3}},
        {"offsets without a block", std::string(), {0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        twktest::CapturedLog log;
        VM_CStringTable table;
        EXPECT_FALSE(Load(table, Block(c.block), c.offsets));
        EXPECT_EQ(0, table.m_fn_iGetNumString());
        EXPECT_TRUE(log.Contains("Corrupt script program: a string offset lies outside the text block"));
    }
}

TEST_F(StringTableTest, AppendedTextsSaveAndLoadBack)
{
    VM_CStringTable built;
    built.m_fn_iAppendString("one");
    built.m_fn_iAppendString(std::string("two\0hidden", 10)); // cut at the NUL
    VM_CStringTable loaded;
    ASSERT_TRUE(Load(loaded, built.m_fn_roGetBlock(), built.m_fn_roGetOffsets()));
    EXPECT_STREQ("one", loaded.m_fn_szGetString(0));
    EXPECT_STREQ("two", loaded.m_fn_szGetString(1));
}
