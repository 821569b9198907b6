#pragma once
// A small chunk tree for the chunk-file tests: written with Chk_CSave, read back with Chk_CLoad,
// and parsed from raw bytes by an independent reader that knows only the format.
#include "foundation/chk_cload.h"
#include "foundation/chk_csave.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace chktest
{
// The image a memory writer holds after `body` (compressed with vCompress when asked).
inline std::vector<uint8_t> MemoryImage(Mem_CAllocator* allocator, bool compress,
                                        const std::function<void(Chk_CSave&)>& body)
{
    Chk_CSave save(allocator);
    EXPECT_EQ(0, save.vOpenFile("image", compress, true));
    body(save);
    if (compress)
        save.vCompress();
    const uint8_t* data = save.pGetMemory();
    std::vector<uint8_t> bytes(data, data + save.uiGetSize());
    save.vCloseFile();
    return bytes;
}

// Ids from LEAF_ID_BASE up hold raw bytes only; the others hold chunks only.
constexpr uint32_t LEAF_ID_BASE = 100;

struct Node
{
    uint32_t id = 0;
    std::optional<std::string> description;
    std::vector<uint8_t> payload;   // leaves
    std::vector<Node> children;     // inner chunks
    bool inArray = false;           // children written inside one array

    bool operator==(const Node&) const = default;
};

inline Node Leaf(uint32_t id, std::vector<uint8_t> payload, std::optional<std::string> description = std::nullopt)
{
    Node node;
    node.id = id;
    node.payload = std::move(payload);
    node.description = std::move(description);
    return node;
}

inline Node Inner(uint32_t id, std::vector<Node> children, std::optional<std::string> description = std::nullopt,
                  bool inArray = false)
{
    Node node;
    node.id = id;
    node.children = std::move(children);
    node.description = std::move(description);
    node.inArray = inArray;
    return node;
}

// Nested chunks, descriptions of every padding length, an array of chunks, an empty chunk and
// leaves of 0 to 8 bytes.
inline Node SampleTree()
{
    return Inner(1, {Leaf(100, {0x42}),
                     Inner(2, {Leaf(101, {1, 2, 3}), Leaf(102, {9, 8, 7, 6, 5, 4, 3, 2}, "x")}, "ab"),
                     Inner(3, {Leaf(103, {1}), Leaf(103, {1, 2}, "abc"), Leaf(103, {1, 2, 3, 4, 5})}, std::nullopt, true),
                     Inner(4, {}, ""),
                     Leaf(104, {}, "abcd")},
                 "root");
}

inline void WriteNode(Chk_CSave& save, const Node& node)
{
    save.vOpenChunk(node.id, node.description ? node.description->c_str() : nullptr);
    if (node.id >= LEAF_ID_BASE)
        save.vWrite(node.payload.data(), static_cast<uint32_t>(node.payload.size()));
    if (node.inArray)
        save.vOpenArray(static_cast<uint32_t>(node.children.size()));
    for (const Node& child : node.children)
        WriteNode(save, child);
    if (node.inArray)
        save.vCloseArray();
    save.vCloseChunk(node.id);
}

// Reads a node with the reader's idiom, knowing its shape only from `expected` (as every
// caller knows what its chunk ids hold).
inline Node ReadNode(Chk_CLoad& load, const Node& expected)
{
    Node node;
    load.vOpenChunk(expected.id);
    node.id = load.uiGetCurrentChunkID();
    if (const char* description = load.szGetCurrentChunkDesc())
        node.description = description;
    node.inArray = expected.inArray;
    if (expected.id >= LEAF_ID_BASE)
    {
        node.payload.resize(expected.payload.size());
        load.vRead(node.payload.data(), static_cast<uint32_t>(node.payload.size()));
    }
    else if (expected.inArray)
    {
        uint32_t count = 0;
        load.vOpenArray(count);
        for (uint32_t i = 0; i < count && i < expected.children.size(); ++i)
            node.children.push_back(ReadNode(load, expected.children[i]));
        load.vCloseArray();
    }
    else
    {
        size_t i = 0;
        while (!load.bEndOfChunks() && load.uiGetErrorCount() == 0 && i < expected.children.size())
            node.children.push_back(ReadNode(load, expected.children[i++]));
        EXPECT_TRUE(load.bEndOfChunks());
    }
    load.vCloseChunk(expected.id);
    return node;
}
}
