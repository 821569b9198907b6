#include "foundation/chk_csave.h"

#include "chk_test_tree.h"
#include "foundation/mem_callocator.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <functional>

namespace
{
using Bytes = std::vector<uint8_t>;

class ChunkWriterTest : public ::testing::Test
{
protected:
    void SetUp() override { twktest::ResetFoundationState(); }

    // The image of a memory writer after `body` (compressed with vCompress when asked).
    Bytes Image(bool compress, const std::function<void(Chk_CSave&)>& body)
    {
        return chktest::MemoryImage(&m_oAllocator, compress, body);
    }

    Mem_CAllocator m_oAllocator{"chunk writer tests"};
};

Bytes Word(uint32_t value)
{
    return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(ChunkWriterTest, GoldenImages)
{
    const Bytes aa = Word(0xAAAAAAAA), bb = Word(0xBBBBBBBB), cc = Word(0xCCCCCCCC), zero = Word(0);
    struct Case
    {
        const char* name;
        std::function<void(Chk_CSave&)> body;
        Bytes expected;
    };
    const Case cases[] = {
        {"empty chunk", [](Chk_CSave& s) { s.vOpenChunk(0x12345678, nullptr); s.vCloseChunk(0x12345678); },
         Cat({aa, Word(28), Word(0x12345678), zero, zero, bb, cc})},
        {"3-byte payload padded to 32",
         [](Chk_CSave& s) { const uint8_t v[3] = {1, 2, 3}; s.vOpenChunk(7, nullptr); s.vWrite(v, 3); s.vCloseChunk(7); },
         Cat({aa, Word(32), Word(7), zero, zero, bb, {1, 2, 3, 0}, cc})},
        {"description ab makes a 32-byte header", [](Chk_CSave& s) { s.vOpenChunk(5, "ab"); s.vCloseChunk(5); },
         Cat({aa, Word(36), Word(5), zero, Word(1), Word(3), {'a', 'b', 0, 0}, bb, cc})},
        {"child after a 1-byte value pads from its own start",
         [](Chk_CSave& s) {
             const uint8_t v = 0x42;
             s.vOpenChunk(1, nullptr);
             s.vWrite(&v, 1);
             s.vOpenChunk(2, nullptr);
             s.vCloseChunk(2);
             s.vCloseChunk(1);
         },
         Cat({aa, Word(60), Word(1), zero, zero, bb, {0x42}, aa, Word(28), Word(2), zero, zero, bb, cc, {0, 0, 0}, cc})},
        {"array of two words",
         [](Chk_CSave& s) {
             const uint32_t v[2] = {0x01020304, 0x05060708};
             s.vOpenChunk(9, nullptr);
             s.vOpenArray(2);
             s.vWrite(v, 8);
             s.vCloseArray();
             s.vCloseChunk(9);
         },
         Cat({aa, Word(48), Word(9), zero, zero, bb, Word(0xDDDDDDDD), Word(2), Word(0x01020304), Word(0x05060708),
              Word(0xEEEEEEEE), cc})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, Image(false, c.body));
    }
}

TEST_F(ChunkWriterTest, CompressedImageHoldsTheSizesAndADefaultLevelZlibStream)
{
    const chktest::Node tree = chktest::SampleTree();
    const Bytes plain = Image(false, [&](Chk_CSave& s) { chktest::WriteNode(s, tree); });
    const Bytes packed = Image(true, [&](Chk_CSave& s) { chktest::WriteNode(s, tree); });

    ASSERT_GT(packed.size(), 14u);
    EXPECT_EQ(Word(0xFFFFFFFF), Bytes(packed.begin(), packed.begin() + 4));
    EXPECT_EQ(Word(uint32_t(plain.size())), Bytes(packed.begin() + 4, packed.begin() + 8));
    EXPECT_EQ(Word(uint32_t(packed.size() - 12)), Bytes(packed.begin() + 8, packed.begin() + 12));
    EXPECT_EQ(0x78, packed[12]); // RFC 1950 header of the default level
    EXPECT_EQ(0x9C, packed[13]);

    Bytes inflated(plain.size() + 16);
    uLongf length = inflated.size();
    ASSERT_EQ(Z_OK, uncompress(inflated.data(), &length, packed.data() + 12, packed.size() - 12));
    inflated.resize(length);
    EXPECT_EQ(plain, inflated);

    // The same as zlib's one-shot compression at the default level.
    Bytes reference(compressBound(plain.size()));
    uLongf referenceLength = reference.size();
    ASSERT_EQ(Z_OK, compress2(reference.data(), &referenceLength, plain.data(), plain.size(), Z_DEFAULT_COMPRESSION));
    reference.resize(referenceLength);
    EXPECT_EQ(reference, Bytes(packed.begin() + 12, packed.end()));
}

TEST_F(ChunkWriterTest, SizeOfAMemoryImage)
{
    Chk_CSave save(&m_oAllocator);
    ASSERT_EQ(0, save.vOpenFile("plain", false, true));
    save.vOpenChunk(1, nullptr);
    save.vWrite("abcde", 5);
    save.vCloseChunk(1);
    EXPECT_EQ(36u, save.uiGetSize()); // end marker and padding included
    save.vCloseFile();

    ASSERT_EQ(0, save.vOpenFile("packed", true, true)); // the writer is reusable
    save.vOpenChunk(1, nullptr);
    save.vCloseChunk(1);
    save.vCompress();
    const uint32_t size = save.uiGetSize();
    const uint8_t* data = save.pGetMemory();
    EXPECT_EQ(size, 12 + Chk_LoadWord(data + 8));
    EXPECT_EQ(28u, Chk_LoadWord(data + 4));
    save.vCompress(); // once only
    EXPECT_EQ(size, save.uiGetSize());
    save.vCloseFile();
    EXPECT_FALSE(save.bHasWriteError());
}

TEST_F(ChunkWriterTest, DiskTargetMatchesTheMemoryImage)
{
    twktest::TempDir dir;
    const chktest::Node tree = chktest::SampleTree();
    for (bool compress : {false, true})
    {
        Chk_CSave save(&m_oAllocator);
        const std::string path = dir.File(compress ? "packed.bin" : "plain.bin");
        ASSERT_EQ(0, save.vOpenFile(path.c_str(), compress, false));
        chktest::WriteNode(save, tree);
        save.vCloseFile();
        const std::string disk = twktest::ReadFile(path);
        const Bytes memory = Image(compress, [&](Chk_CSave& s) { chktest::WriteNode(s, tree); });
        EXPECT_EQ(memory, Bytes(disk.begin(), disk.end())) << path;
    }
    EXPECT_EQ(2u, std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()))
        << "no scratch file beside the targets";
}

TEST_F(ChunkWriterTest, MisuseIsReportedAndLeavesTheImageSound)
{
    twktest::CapturedLog log;
    const Bytes image = Image(false, [](Chk_CSave& s) {
        s.vWrite("x", 1); // no chunk yet: nothing written
        s.vOpenChunk(3, nullptr);
        s.vCloseChunk(4); // closed all the same
        s.vCloseChunk(0);
    });
    EXPECT_TRUE(log.Contains("No Chunk in Chk_CSave::vWrite"));
    EXPECT_TRUE(log.Contains("incoherent open 3/close 4 chunk"));
    EXPECT_TRUE(log.Contains("No Chunk to close in Chk_CSave::vCloseChunk"));
    EXPECT_EQ(28u, image.size());

    twktest::TempDir dir;
    const std::string path = dir.File("disk.bin");
    Chk_CSave save(&m_oAllocator);
    EXPECT_NE(0, save.vOpenFile(nullptr, false, true));
    EXPECT_TRUE(log.Contains("Chk_CSave::vOpenFile: No filename!"));
    EXPECT_NE(0, save.vOpenFile(dir.File("missing/x.bin").c_str(), false, false));
    EXPECT_FALSE(save.bIsOpen());
    ASSERT_EQ(0, save.vOpenFile(path.c_str(), false, false));
    EXPECT_EQ(nullptr, save.pGetMemory());
    EXPECT_TRUE(log.Contains("file " + path + " should be in memory"));
    EXPECT_NE(0, save.vOpenFile("again", false, true));
    EXPECT_TRUE(log.Contains("Chk_CSave::vOpenFile: File already opened!"));
    save.vOpenChunk(1, nullptr);
    save.vCloseFile();
    EXPECT_TRUE(log.Contains("Chunk not closed beforehands"));
}

TEST_F(ChunkWriterTest, AFailedWriteIsNotTakenForSuccess)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    twktest::CapturedLog log;
    Chk_CSave save(&m_oAllocator);
    ASSERT_EQ(0, save.vOpenFile("/dev/full", false, false));
    save.vOpenChunk(1, "payload");
    const std::vector<uint8_t> bytes(100000, 7);
    save.vWrite(bytes.data(), uint32_t(bytes.size()));
    save.vCloseChunk(1);
    save.vCloseFile();
    EXPECT_TRUE(save.bHasWriteError());
}

// An independent reader: parses a chunk image from the bytes, checking every rule of the
// format, and gives back the tree (leaf payloads with their padding).
class RawParser
{
public:
    explicit RawParser(const Bytes& bytes) : m_oBytes(bytes) {}

    uint32_t WordAt(size_t at) const
    {
        if (at + 4 > m_oBytes.size())
        {
            ADD_FAILURE() << "word past the image at " << at;
            return 0;
        }
        return uint32_t(m_oBytes[at]) | uint32_t(m_oBytes[at + 1]) << 8 | uint32_t(m_oBytes[at + 2]) << 16 |
               uint32_t(m_oBytes[at + 3]) << 24;
    }

    chktest::Node Parse(size_t start, size_t limit, uint32_t& size) const
    {
        chktest::Node node;
        EXPECT_EQ(0xAAAAAAAAu, WordAt(start));
        size = WordAt(start + 4);
        EXPECT_EQ(0u, size % 4);
        EXPECT_LE(start + size, limit);
        node.id = WordAt(start + 8);
        EXPECT_EQ(0u, WordAt(start + 12)) << "version";
        const uint32_t hasDescription = WordAt(start + 16);
        EXPECT_LE(hasDescription, 1u);
        size_t at = start + 20;
        if (hasDescription)
        {
            const uint32_t length = WordAt(at);
            at += 4;
            EXPECT_GE(length, 1u);
            node.description = std::string(m_oBytes.begin() + at, m_oBytes.begin() + at + length - 1);
            EXPECT_EQ(0, m_oBytes[at + length - 1]);
            at += length;
        }
        for (; (at - start) % 4 != 0; ++at)
            EXPECT_EQ(0, m_oBytes[at]) << "header padding";
        EXPECT_EQ(0xBBBBBBBBu, WordAt(at));
        at += 4;
        const size_t end = start + size - 4;
        EXPECT_EQ(0xCCCCCCCCu, WordAt(end));
        if (node.id >= chktest::LEAF_ID_BASE)
        {
            node.payload.assign(m_oBytes.begin() + at, m_oBytes.begin() + end);
            return node;
        }
        uint32_t arrayCount = 0;
        size_t arrayFirst = 0;
        while (at < end)
        {
            const uint32_t word = end - at >= 4 ? WordAt(at) : 0;
            if (word == 0xAAAAAAAAu)
            {
                uint32_t childSize = 0;
                node.children.push_back(Parse(at, end, childSize));
                at += childSize;
            }
            else if (word == 0xDDDDDDDDu)
            {
                node.inArray = true;
                arrayCount = WordAt(at + 4);
                arrayFirst = node.children.size();
                at += 8;
            }
            else if (word == 0xEEEEEEEEu)
            {
                EXPECT_EQ(arrayCount, node.children.size() - arrayFirst);
                at += 4;
            }
            else
            {
                EXPECT_LT(end - at, 4u) << "unexpected bytes in chunk " << node.id;
                for (; at < end; ++at)
                    EXPECT_EQ(0, m_oBytes[at]) << "payload padding";
            }
        }
        return node;
    }

private:
    const Bytes& m_oBytes;
};

// Leaves as they lie in the image: the payload and zeros up to a multiple of 4 (headers are
// multiples of 4 themselves).
chktest::Node Padded(chktest::Node node)
{
    node.payload.resize(node.payload.size() + Chk_PaddingFor(uint32_t(node.payload.size())), 0);
    for (chktest::Node& child : node.children)
        child = Padded(child);
    return node;
}

TEST_F(ChunkWriterTest, IndependentReaderFindsTheWrittenTree)
{
    const chktest::Node tree = chktest::SampleTree();
    const Bytes image = Image(false, [&](Chk_CSave& s) { chktest::WriteNode(s, tree); });
    RawParser parser(image);
    uint32_t rootSize = 0;
    const chktest::Node parsed = parser.Parse(0, image.size(), rootSize);
    EXPECT_EQ(image.size(), rootSize);
    EXPECT_TRUE(Padded(tree) == parsed);
}
}
