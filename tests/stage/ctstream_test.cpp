// The stage stream: layout, numbering, references, and the checked load of hostile streams.
#include "stage/ctregisterstreamables.h"
#include "stage/ctstagedata.h"
#include "stage/ctstageinfo.h"
#include "stage/filestream.h"
#include "stage_bytes.h"

#include <gtest/gtest.h>

#include <cstring>

using stagetest::Bytes;

namespace
{
// A test streamable that owns up to two others and has one weak back reference. It poses as
// CTLandscapeTree in the class tree (a class this layer does not build) and is created only by
// the tests' own factory.
class Node : public CTStreamable
{
public:
    static const CTClassDescriptor* GetClassDescriptor() { return CTClassTree::Find("CTLandscapeTree"); }
    const CTClassDescriptor* GetType() const override { return GetClassDescriptor(); }
    static int s_iLive;
    Node() { ++s_iLive; }
    ~Node() override { --s_iLive; }

    bool RegisterInStream(CTStream& _oStream) override
    {
        if (!CTStreamable::RegisterInStream(_oStream))
            return false;
        for (auto& child : children)
            if (child)
                child->RegisterInStream(_oStream);
        return true;
    }
    void Save(CTStream& _oStream) override
    {
        CTStreamable::Save(_oStream);
        _oStream.WriteU32(value);
        for (auto& child : children)
            _oStream.WriteObjectReference(child.Get());
        _oStream.WriteObjectReference(back);
    }
    uint16_t Load(CTStream& _oStream) override
    {
        const uint16_t version = CTStreamable::Load(_oStream);
        _oStream.ReadU32(value);
        for (auto& child : children)
            _oStream.ReadObjectReference(child);
        _oStream.ReadObjectReference(back);
        return version;
    }
    void ReleaseReferences() override
    {
        for (auto& child : children)
            child = nullptr;
    }

    uint32_t value = 0;
    CTSmartPointer<Node> children[2];
    Node* back = nullptr;
};
int Node::s_iLive = 0;

CTStreamableFactory TestFactory()
{
    CTStreamableFactory factory;
    factory.RegisterClass("CTLandscapeTree", [] { return static_cast<CTStreamable*>(new Node()); });
    factory.RegisterClass("CTStageInfo", [] { return static_cast<CTStreamable*>(new CTStageInfo()); });
    factory.RegisterClass("CTRoad", nullptr); // known, not built
    return factory;
}

std::vector<uint8_t> SaveRoots(const std::vector<CTStreamable*>& _vRoots, int32_t _iSaveMode = 0)
{
    FileStream stream(_iSaveMode);
    for (CTStreamable* root : _vRoots)
        stream.m_vRoots.emplace_back(root);
    stream.Save();
    return stream.GetContents();
}

// Loads bytes with the test factory; on success gives the roots.
bool LoadWith(const std::vector<uint8_t>& _vBytes, std::vector<CTSmartPointer<CTStreamable>>& _vRoots,
              std::string* _psFailure = nullptr, bool _bCheck = false, uint32_t* _puFlags = nullptr)
{
    static CTStreamableFactory factory = TestFactory();
    FileStream stream;
    stream.SetFactory(&factory);
    const bool ok = stream.LoadBytes(_vBytes.data(), _vBytes.size(), false, _bCheck);
    if (_psFailure)
        *_psFailure = stream.GetFailure();
    if (_puFlags)
        *_puFlags = stream.GetErrorFlags();
    _vRoots = stream.m_vRoots;
    return ok;
}
}

TEST(CTStream, SavingNoRootsWritesSixteenBytes)
{
    EXPECT_EQ(SaveRoots({}, 7), Bytes().U32(115).U32(7).U32(0).U32(0).Data());
}

TEST(CTStream, LayoutNumbersObjectsInDepthFirstOrderOnce)
{
    CTSmartPointer<Node> a = new Node(), b = new Node(), c = new Node();
    a->value = 1;
    b->value = 2;
    c->value = 3;
    a->children[0] = b;
    a->children[1] = c;
    b->children[0] = c; // c reachable twice
    c->back = a.Get();
    CTSmartPointer<Node> outside = new Node();
    c->children[1] = nullptr;
    b->back = outside.Get(); // never registered: written as 0xFFFFFFFF
    const std::vector<uint8_t> bytes = SaveRoots({a.Get(), c.Get(), nullptr});
    Bytes expected;
    expected.Stream(115, {"CTLandscapeTree", "CTLandscapeTree", "CTLandscapeTree"}, {1, 3, 0});
    expected.Header().U32(1).U32(2).U32(3).U32(0);          // a: children b, c; no back
    expected.Header().U32(2).U32(3).U32(0).U32(0xFFFFFFFF); // b: child c, back outside the table
    expected.Header().U32(3).U32(0).U32(0).U32(1);          // c: back a
    EXPECT_EQ(bytes, expected.Data());

    std::vector<CTSmartPointer<CTStreamable>> roots;
    std::string failure;
    ASSERT_TRUE(LoadWith(bytes, roots, &failure)) << failure;
    ASSERT_EQ(roots.size(), 3u);
    auto* la = CTCastIfKindOf<Node>(roots[0].Get());
    auto* lc = CTCastIfKindOf<Node>(roots[1].Get());
    ASSERT_TRUE(la && lc);
    EXPECT_EQ(roots[2].Get(), nullptr);
    EXPECT_EQ(la->children[1].Get(), lc);
    EXPECT_EQ(la->children[0]->children[0].Get(), lc); // one object, two references
    EXPECT_EQ(lc->back, la);
    EXPECT_EQ(la->children[0]->back, nullptr); // outside reference leaves the target unchanged
    EXPECT_EQ(la->children[0]->value, 2u);
}

TEST(CTStream, WeakCycleLoadsOwningCycleIsRefused)
{
    {
        // a owns b, b refers back to a weakly: loads with both resolved.
        const std::vector<uint8_t> bytes = Bytes()
                                               .Stream(115, {"CTLandscapeTree", "CTLandscapeTree"}, {1})
                                               .Header().U32(0).U32(2).U32(0).U32(0)
                                               .Header().U32(0).U32(0).U32(0).U32(1)
                                               .Data();
        std::vector<CTSmartPointer<CTStreamable>> roots;
        ASSERT_TRUE(LoadWith(bytes, roots));
        auto* a = CTCastIfKindOf<Node>(roots[0].Get());
        EXPECT_EQ(a->children[0]->back, a);
    }
    const int before = Node::s_iLive;
    {
        // a owns b and b owns a: refused, and nothing of the graph survives.
        const std::vector<uint8_t> bytes = Bytes()
                                               .Stream(115, {"CTLandscapeTree", "CTLandscapeTree"}, {1})
                                               .Header().U32(0).U32(2).U32(0).U32(0)
                                               .Header().U32(0).U32(1).U32(0).U32(0)
                                               .Data();
        std::vector<CTSmartPointer<CTStreamable>> roots;
        std::string failure;
        EXPECT_FALSE(LoadWith(bytes, roots, &failure));
        EXPECT_TRUE(roots.empty());
        EXPECT_NE(failure.find("cycle"), std::string::npos) << failure;
    }
    EXPECT_EQ(Node::s_iLive, before);
}

TEST(CTStream, HostileStreamsFailCleanly)
{
    struct Case
    {
        const char* szName;
        Bytes oBytes;
        const char* szFailure; // part of the reason
    };
    auto node = [](uint32_t child) { return Bytes().Header().U32(0).U32(child).U32(0).U32(0).Data(); };
    const Case cases[] = {
        {"unknown class", Bytes().Stream(115, {"CTNoSuchClass"}, {1}).Raw(node(0)), "unknown class \"CTNoSuchClass\""},
        {"class not built", Bytes().Stream(115, {"CTRoad"}, {1}).Raw(node(0)), "class \"CTRoad\" cannot be created"},
        {"object count past the end", Bytes().U32(115).U32(0).U32(0x10000000), "count 268435456"},
        {"class name past the end", Bytes().U32(115).U32(0).U32(1).U32(5000).Zeros(8), "string of 5000 bytes"},
        {"root count past the end", Bytes().U32(115).U32(0).U32(0).U32(3), "count 3"},
        {"root outside the table", Bytes().Stream(115, {"CTLandscapeTree"}, {2}).Raw(node(0)), "outside the table"},
        {"dangling reference", Bytes().Stream(115, {"CTLandscapeTree"}, {1}).Raw(node(7)), "reference to object 7"},
        {"reference of the wrong class", Bytes().Stream(115, {"CTLandscapeTree", "CTStageInfo"}, {1}).Raw(node(2)).Header().Str("").Str("").I32(0).I32(0),
         "of class CTStageInfo where a CTLandscapeTree is expected"},
        {"self ownership", Bytes().Stream(115, {"CTLandscapeTree"}, {1}).Raw(node(1)), "cycle"},
        {"record cut short", Bytes().Stream(115, {"CTLandscapeTree"}, {1}).Header().U32(0), "past the end"},
        {"empty stream", Bytes(), "past the end"},
    };
    const int before = Node::s_iLive;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        std::vector<CTSmartPointer<CTStreamable>> roots;
        std::string failure;
        uint32_t flags = 0;
        EXPECT_FALSE(LoadWith(c.oBytes.Data(), roots, &failure, false, &flags));
        EXPECT_TRUE(roots.empty());
        EXPECT_NE(failure.find(c.szFailure), std::string::npos) << failure;
        EXPECT_NE(flags & CTStream::ERROR_LOAD, 0u);
    }
    EXPECT_EQ(Node::s_iLive, before);
}

TEST(CTStream, EveryCutOfAGoodStreamFailsWithoutLeaks)
{
    CTSmartPointer<Node> a = new Node(), b = new Node();
    a->children[0] = b;
    b->back = a.Get();
    const std::vector<uint8_t> bytes = SaveRoots({a.Get()});
    const int before = Node::s_iLive;
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        SCOPED_TRACE(length);
        std::vector<CTSmartPointer<CTStreamable>> roots;
        EXPECT_FALSE(LoadWith(std::vector<uint8_t>(bytes.begin(), bytes.begin() + length), roots));
    }
    EXPECT_EQ(Node::s_iLive, before);
}

TEST(CTStream, VersionCheckAndOldHeader)
{
    const std::vector<uint8_t> old = Bytes()
                                         .Stream(102, {"CTLandscapeTree"}, {1})
                                         .U16(0x5678).U16(0x1234).U32(9).U32(0).U32(0).U32(0)
                                         .Data();
    std::vector<CTSmartPointer<CTStreamable>> roots;
    uint32_t flags = 0;
    EXPECT_FALSE(LoadWith(old, roots, nullptr, true, &flags));
    EXPECT_NE(flags & CTStream::ERROR_LOAD, 0u);

    static CTStreamableFactory factory = TestFactory();
    FileStream stream;
    stream.SetFactory(&factory);
    ASSERT_TRUE(stream.OpenBytes(old.data(), old.size(), false, false));
    ASSERT_TRUE(stream.Load(false));
    EXPECT_EQ(stream.GetVersion(), 102u);
    auto* node = CTCastIfKindOf<Node>(stream.GetFirstRoot());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->value, 9u);
    node->m_uRecordOffset = 4 * 4 + 4 + 15 + 4; // the record: old pair reads as version 0
    EXPECT_EQ(node->CTStreamable::Load(stream), 0u);
}

TEST(CTStream, ExpectedTagAndChunks)
{
    FileStream stream;
    stream.WriteU32(0xFFFFFFFE);
    stream.SeekRead(0);
    EXPECT_FALSE(stream.ReadExpectedTag(0xFFFFFFFF));
    EXPECT_EQ(stream.TellRead(), 0u);
    EXPECT_TRUE(stream.ReadExpectedTag(0xFFFFFFFE));
    EXPECT_EQ(stream.TellRead(), 4u);
    EXPECT_FALSE(stream.ReadExpectedTag(0)); // at the end: no tag, no failure
    EXPECT_FALSE(stream.HasFailed());

    struct Chunk : CTStreamChunk
    {
        int missing = 0;
        uint32_t body = 0;
        void OnChunkMissing() override { ++missing; }
        void WriteBody(CTStream& _oStream) override { _oStream.WriteU32(body); }
    } chunk;
    chunk.ReadChunk(stream);
    EXPECT_EQ(chunk.missing, 1);
    chunk.body = 5;
    chunk.WriteChunk(stream);
    EXPECT_EQ(chunk.m_uOffset, 4u);
    chunk.body = 6;
    chunk.WriteChunk(stream); // rewritten in place
    EXPECT_EQ(stream.GetSize(), 12u);
    chunk.ReadChunk(stream);
    EXPECT_EQ(chunk.missing, 1);
    uint32_t value = 0;
    stream.ReadU32(value);
    EXPECT_EQ(value, 6u);
}

TEST(CTStream, ProgressIsReportedOnlyWhenChecking)
{
    static std::vector<uint32_t> texts;
    texts.clear();
    CTStageProgressCallback = [](uint32_t, uint32_t, float, float, uint32_t _uText) {
        EXPECT_TRUE(CTIsInProgressCallback);
        texts.push_back(_uText);
    };
    CTSmartPointer<Node> a = new Node();
    const std::vector<uint8_t> bytes = SaveRoots({a.Get()});
    std::vector<CTSmartPointer<CTStreamable>> roots;
    ASSERT_TRUE(LoadWith(bytes, roots, nullptr, false));
    EXPECT_TRUE(texts.empty());
    ASSERT_TRUE(LoadWith(bytes, roots, nullptr, true));
    EXPECT_EQ(texts, (std::vector<uint32_t>{12028, 12029, 12030}));
    CTStageProgressCallback = nullptr;
    EXPECT_FALSE(CTIsInProgressCallback);
}

TEST(CTStream, WeakReferenceToAnUnownedObjectIsRefused)
{
    // Root a refers weakly to b, which nothing owns: b would be freed under the pointer.
    const std::vector<uint8_t> bytes = Bytes()
                                           .Stream(115, {"CTLandscapeTree", "CTLandscapeTree"}, {1})
                                           .Header().U32(0).U32(0).U32(0).U32(2)
                                           .Header().U32(0).U32(0).U32(0).U32(0)
                                           .Data();
    const int before = Node::s_iLive;
    std::vector<CTSmartPointer<CTStreamable>> roots;
    std::string failure;
    EXPECT_FALSE(LoadWith(bytes, roots, &failure));
    EXPECT_NE(failure.find("which no root or owner keeps"), std::string::npos) << failure;
    EXPECT_EQ(Node::s_iLive, before);
}
