#pragma once
// Helpers of the database tests: databases built from their text description, memory images of
// chunk files, an independent walker of database file bytes, and a raw writer of database files
// whose every count, size and id the test chooses (for damaged and hostile files).
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_cdatabasesubset.h"
#include "database/dbs_ctablesubset.h"
#include "database/dbs_ctabledata.h"
#include "database/dbs_textformat.h"
#include "foundation/chk_cload.h"
#include "foundation/chk_csave.h"
#include "foundation/chk_test_tree.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dbtest
{
using Bytes = std::vector<uint8_t>;

// Fresh assertion and log state around every test, with the log captured.
class LoggedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        m_oCapture.emplace();
    }
    void TearDown() override
    {
        m_oCapture.reset();
        twktest::ResetFoundationState();
    }
    bool Logged(const std::string& text) const { return m_oCapture->Contains(text); }
    std::optional<twktest::CapturedLog> m_oCapture;
};

inline std::unique_ptr<DBS_CDatabaseData> Build(const std::string& text)
{
    auto database = std::make_unique<DBS_CDatabaseData>();
    std::string error;
    EXPECT_TRUE(DBS_BuildFromText(text, *database, error)) << error;
    return database;
}

// The image a memory chunk writer holds after `body`.
inline Bytes MemoryImage(const std::function<void(Chk_CSave&)>& body, bool compress = false)
{
    return chktest::MemoryImage(nullptr, compress, body);
}

inline Bytes Image(DBS_CDatabase& database, bool compress = false)
{
    return MemoryImage([&](Chk_CSave& save) { database.Write(save); }, compress);
}

// Reads an image into the database (fresh or refresh); the result of Read.
inline bool ReadImage(DBS_CDatabaseData& database, const Bytes& bytes)
{
    Chk_CLoad load(nullptr);
    if (load.vOpenFile("image.wdb", nullptr, bytes.data(), static_cast<int32_t>(bytes.size())) != 0)
        return false;
    const bool ok = database.Read(load, "image.wdb");
    load.vCloseFile();
    return ok;
}

inline uint32_t Word(const Bytes& bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

// One chunk as found in the bytes, knowing only the container format.
struct Chunk
{
    uint32_t id = 0;
    std::optional<std::string> description;
    Bytes payload;              // leaf chunks
    std::vector<Chunk> children; // containers
};

// Parses the chunk at `at`; containers (ids in `containers`) are walked, their arrays included.
inline Chunk ParseChunk(const Bytes& bytes, size_t at, const std::vector<uint32_t>& containers)
{
    Chunk chunk;
    EXPECT_EQ(0xAAAAAAAAu, Word(bytes, at));
    const uint32_t size = Word(bytes, at + 4);
    chunk.id = Word(bytes, at + 8);
    size_t position = at + 20;
    if (Word(bytes, at + 16))
    {
        const uint32_t length = Word(bytes, at + 20);
        chunk.description = std::string(reinterpret_cast<const char*>(&bytes[at + 24]));
        position = at + 24 + length;
    }
    position += (4 - (position - at) % 4) % 4;
    EXPECT_EQ(0xBBBBBBBBu, Word(bytes, position));
    position += 4;
    const size_t end = at + size - 4;
    EXPECT_EQ(0xCCCCCCCCu, Word(bytes, end));
    bool container = false;
    for (uint32_t id : containers)
        container = container || id == chunk.id;
    if (!container)
    {
        chunk.payload.assign(bytes.begin() + position, bytes.begin() + end);
        return chunk;
    }
    while (position < end)
    {
        const uint32_t word = Word(bytes, position);
        if (word == 0xDDDDDDDDu)
            position += 8;
        else if (word == 0xEEEEEEEEu)
            position += 4;
        else if (word == 0xAAAAAAAAu)
        {
            chunk.children.push_back(ParseChunk(bytes, position, containers));
            position += Word(bytes, position + 4);
        }
        else
            break; // padding
    }
    return chunk;
}

// A database file as its chunk tree.
inline Chunk ParseDatabase(const Bytes& bytes)
{
    return ParseChunk(bytes, 0, {0, 1, 16, 18, 32});
}

inline const Chunk* Child(const Chunk& chunk, uint32_t id, int nth = 0)
{
    for (const Chunk& child : chunk.children)
        if (child.id == id && nth-- == 0)
            return &child;
    return nullptr;
}

// Chunk 32 of a column of the first table.
inline const Chunk* ColumnChunk(const Chunk& root, const std::string& column)
{
    const Chunk* table = Child(*Child(root, 1), 16);
    for (const Chunk& child : Child(*table, 18)->children)
        if (child.description == column)
            return &child;
    return nullptr;
}

inline Bytes Words(std::initializer_list<uint32_t> words)
{
    Bytes bytes;
    for (uint32_t word : words)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(word >> shift));
    return bytes;
}

inline Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A database file written chunk by chunk with the values the test chooses.
struct RawColumn
{
    std::string name;
    uint32_t id = 0;
    uint32_t type = 0;
    Bytes fixed;
    std::optional<Bytes> variable; // whole payload of chunk 35, byte count included
};

struct RawTable
{
    std::string name;
    uint32_t id = 1;
    uint32_t rows = 0;
    uint32_t originalColumns = 1;
    std::vector<RawColumn> columns;
    std::optional<uint32_t> arrayCount; // column array count when it should lie
};

struct RawFile
{
    uint32_t numOriginalTables = 1;
    std::vector<RawTable> tables;
    std::optional<uint32_t> tableArrayCount;
    std::string rootDescription = "korvane database";
};

inline void RawWord(Chk_CSave& save, uint32_t id, uint32_t value, const char* description = nullptr)
{
    const Bytes bytes = Words({value});
    save.vOpenChunk(id, description);
    save.vWrite(bytes.data(), 4);
    save.vCloseChunk(id);
}

inline Bytes WriteRaw(const RawFile& file)
{
    return MemoryImage([&](Chk_CSave& save) {
        save.vOpenChunk(0, file.rootDescription.c_str());
        RawWord(save, 2, file.numOriginalTables);
        save.vOpenChunk(1, nullptr);
        save.vOpenArray(file.tableArrayCount.value_or(uint32_t(file.tables.size())));
        for (const RawTable& table : file.tables)
        {
            save.vOpenChunk(16, table.name.c_str());
            RawWord(save, 21, table.id);
            RawWord(save, 17, table.rows);
            RawWord(save, 22, table.originalColumns);
            save.vOpenChunk(18, nullptr);
            save.vOpenArray(table.arrayCount.value_or(uint32_t(table.columns.size())));
            for (const RawColumn& column : table.columns)
            {
                save.vOpenChunk(32, column.name.c_str());
                RawWord(save, 36, column.id);
                RawWord(save, 33, column.type, column.name.c_str());
                save.vOpenChunk(34, nullptr);
                save.vWrite(column.fixed.data(), uint32_t(column.fixed.size()));
                save.vCloseChunk(34);
                if (column.variable)
                {
                    save.vOpenChunk(35, nullptr);
                    save.vWrite(column.variable->data(), uint32_t(column.variable->size()));
                    save.vCloseChunk(35);
                }
                save.vCloseChunk(32);
            }
            save.vCloseArray();
            save.vCloseChunk(18);
            save.vCloseChunk(16);
        }
        save.vCloseArray();
        save.vCloseChunk(1);
        save.vCloseChunk(0);
    });
}

// Table "T" (id 1 of 1) with the key column "ID" holding keys 1..rows, then `extra`.
inline RawFile KeyedFile(uint32_t rows, std::vector<RawColumn> extra = {})
{
    RawFile file;
    RawTable table;
    table.name = "T";
    table.rows = rows;
    table.originalColumns = uint32_t(extra.size()) + 1;
    RawColumn key{"ID", 0, EDATATYPE_Int32, {}, std::nullopt};
    for (uint32_t key_ = 1; key_ <= rows; ++key_)
    {
        const Bytes word = Words({key_});
        key.fixed.insert(key.fixed.end(), word.begin(), word.end());
    }
    table.columns.push_back(key);
    for (RawColumn& column : extra)
        table.columns.push_back(std::move(column));
    file.tables.push_back(std::move(table));
    return file;
}
}
