#include "foundation/chk_cload.h"

#include "chk_test_tree.h"
#include "foundation/folder_provider.h"
#include "foundation/mem_callocator.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <functional>

namespace
{
using Bytes = std::vector<uint8_t>;

class ChunkReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        Folder_SetScratchFolder(m_oScratch.Path());
    }
    void TearDown() override { Folder_SetScratchFolder(""); }

    Bytes Image(bool compress, const std::function<void(Chk_CSave&)>& body)
    {
        Chk_CSave save(&m_oAllocator);
        EXPECT_EQ(0, save.vOpenFile("image", compress, true));
        body(save);
        if (compress)
            save.vCompress();
        const uint8_t* data = save.pGetMemory();
        Bytes bytes(data, data + save.uiGetSize());
        save.vCloseFile();
        return bytes;
    }

    size_t ScratchFileCount() const
    {
        return size_t(std::distance(std::filesystem::directory_iterator(m_oScratch.Path()),
                                    std::filesystem::directory_iterator()));
    }

    // root(1) { 10: word A; 99 "unknown" { 98 { array of two 97 }, 5 raw bytes }; 11: word B }
    Bytes Siblings(bool compress = false)
    {
        return Image(compress, [](Chk_CSave& s) {
            const uint32_t a = 0x11111111, b = 0x22222222;
            s.vOpenChunk(1, nullptr);
            s.vOpenChunk(10, nullptr);
            s.vWrite(&a, 4);
            s.vCloseChunk(10);
            s.vOpenChunk(99, "unknown");
            s.vOpenChunk(98, nullptr);
            s.vOpenArray(2);
            for (int i = 0; i < 2; ++i)
            {
                s.vOpenChunk(97, nullptr);
                s.vWrite(&a, 3);
                s.vCloseChunk(97);
            }
            s.vCloseArray();
            s.vCloseChunk(98);
            s.vWrite("12345", 5);
            s.vCloseChunk(99);
            s.vOpenChunk(11, nullptr);
            s.vWrite(&b, 4);
            s.vCloseChunk(11);
            s.vCloseChunk(1);
        });
    }
    static constexpr size_t CHUNK10_AT = 24;
    static constexpr size_t CHUNK10_END_AT = CHUNK10_AT + 28;

    // Walks the root's children with the idiom, reading `bytesOf10` bytes of chunk 10.
    struct Walk
    {
        std::vector<uint32_t> values;
        uint32_t errors = 0;
    };
    Walk WalkSiblings(Chk_CLoad& load, uint32_t bytesOf10 = 4)
    {
        Walk walk;
        load.vOpenChunk(1);
        while (!load.bEndOfChunks() && load.uiGetErrorCount() == 0)
        {
            load.vOpenChunk(0);
            uint8_t buffer[16] = {};
            switch (load.uiGetCurrentChunkID())
            {
            case 10:
                load.vRead(buffer, bytesOf10);
                walk.values.push_back(Chk_LoadWord(buffer));
                break;
            case 11:
                load.vRead(buffer, 4);
                walk.values.push_back(Chk_LoadWord(buffer));
                break;
            default:
                break; // unknown: left by closing it
            }
            load.vCloseChunk(0);
        }
        if (load.uiGetErrorCount() == 0)
            load.vCloseChunk(1);
        walk.errors = load.uiGetErrorCount();
        return walk;
    }

    Mem_CAllocator m_oAllocator{"chunk reader tests"};
    twktest::TempDir m_oDir;
    twktest::TempDir m_oScratch;
};

// A compressed file holding `plain`, made with zlib's one-shot compression.
Bytes Compressed(const Bytes& plain, uint32_t declaredSize = UINT32_MAX)
{
    uLongf length = compressBound(plain.size());
    Bytes image(12 + length);
    EXPECT_EQ(Z_OK, compress2(image.data() + 12, &length, plain.data(), plain.size(), Z_DEFAULT_COMPRESSION));
    image.resize(12 + length);
    Chk_StoreWord(image.data(), Chk_Compressed);
    Chk_StoreWord(image.data() + 4, declaredSize == UINT32_MAX ? uint32_t(plain.size()) : declaredSize);
    Chk_StoreWord(image.data() + 8, uint32_t(length));
    return image;
}

chktest::Node LargeTree()
{
    std::vector<uint8_t> big(3u << 20);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t((i * 2654435761u) >> 13 ^ (i >> 10));
    std::vector<chktest::Node> items;
    for (uint32_t i = 0; i < 200; ++i)
        items.push_back(chktest::Leaf(100 + i % 7, std::vector<uint8_t>(i % 13, uint8_t(i))));
    return chktest::Inner(1, {chktest::Leaf(150, std::move(big), "big"), chktest::Inner(2, std::move(items), "items", true)});
}

TEST_F(ChunkReaderTest, RoundTripsCompressedAndNotOnDiskAndInMemory)
{
    const chktest::Node trees[] = {chktest::SampleTree(), LargeTree()};
    for (const chktest::Node& tree : trees)
        for (bool compress : {false, true})
            for (bool memory : {false, true})
            {
                SCOPED_TRACE(testing::Message() << "tree " << &tree - trees << " compress " << compress << " memory " << memory);
                Bytes image;
                const std::string name = "tree.bin";
                if (memory)
                {
                    image = Image(compress, [&](Chk_CSave& s) { chktest::WriteNode(s, tree); });
                }
                else
                {
                    Chk_CSave save(&m_oAllocator);
                    ASSERT_EQ(0, save.vOpenFile(m_oDir.File(name).c_str(), compress, false));
                    chktest::WriteNode(save, tree);
                    save.vCloseFile();
                }
                Chk_CLoad load(&m_oAllocator);
                ASSERT_EQ(0, memory ? load.vOpenFile(name.c_str(), nullptr, image.data(), int32_t(image.size()))
                                    : load.vOpenFile(name.c_str(), m_oDir.Path().c_str(), nullptr, 0));
                EXPECT_EQ(compress, load.bIsCompressed());
                EXPECT_EQ(0u, ScratchFileCount()) << "the inflated image has no name in the scratch folder";
                EXPECT_TRUE(tree == chktest::ReadNode(load, tree));
                EXPECT_EQ(0u, load.uiGetErrorCount());
                EXPECT_TRUE(load.bEndOfChunks());
                load.vCloseFile();
                EXPECT_FALSE(load.bIsOpen());
            }
}

TEST_F(ChunkReaderTest, WalkingSiblings)
{
    struct Case
    {
        const char* name;
        std::function<void(Bytes&)> damage;
        uint32_t bytesOf10;
        std::vector<uint32_t> values;
        uint32_t errors;
    };
    const Case cases[] = {
        {"unknown id skipped whatever it holds", [](Bytes&) {}, 4, {0x11111111, 0x22222222}, 0},
        {"under-read then close", [](Bytes&) {}, 1, {0x11, 0x22222222}, 0},
        {"over-read then close", [](Bytes&) {}, 8, {0x11111111, 0x22222222}, 0},
        {"wrong separator goes on", [](Bytes& b) { b[CHUNK10_AT + 20] = 0; }, 4, {0x11111111, 0x22222222}, 0},
        {"bad end marker counts an error and stops the walk", [](Bytes& b) { b[CHUNK10_END_AT] = 0; }, 4, {0x11111111}, 1},
    };
    for (bool compress : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.name << (compress ? " (compressed)" : ""));
            Bytes image = Siblings();
            c.damage(image);
            if (compress)
                image = Compressed(image);
            Chk_CLoad load(&m_oAllocator);
            ASSERT_EQ(0, load.vOpenFile("siblings", nullptr, image.data(), int32_t(image.size())));
            const Walk walk = WalkSiblings(load, c.bytesOf10);
            EXPECT_EQ(c.values, walk.values);
            EXPECT_EQ(c.errors, walk.errors);
            load.vCloseFile();
        }
}
}
