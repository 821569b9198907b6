#include "vm_test_builder.h"

using namespace vmtest;

class VmMemory : public VmTest
{
};

TEST_F(VmMemory, PushThatFillsTheLastSlotReportsAndNothingIsWrittenBeyond)
{
    twktest::CapturedLog log;
    VM_CMemory m(nullptr, VM_STACK_SIZE_DEBUG, false);
    for (uint32_t i = 0; i + 1 < VM_STACK_SIZE_DEBUG; ++i)
        m.m_fn_vPush(IntArg(static_cast<int32_t>(i)));
    EXPECT_EQ(CountReports(log, "Hungry Heh ?"), 0);
    m.m_fn_vPush(IntArg(-1));
    EXPECT_EQ(m.m_uiSP, VM_STACK_SIZE_DEBUG);
    EXPECT_EQ(CountReports(log, "Hungry Heh ? (stack size=12288)"), 1);
    m.m_fn_vPush(IntArg(-2));  // refused
    EXPECT_EQ(m.m_uiSP, VM_STACK_SIZE_DEBUG);
    EXPECT_EQ(m.m_fn_poGetStackSlot(VM_STACK_SIZE_DEBUG - 1)->Get_i32Value(), -1);
    EXPECT_EQ(m.m_fn_poGetStackSlot(VM_STACK_SIZE_DEBUG), nullptr);
}

TEST_F(VmMemory, PopClearsTheSlotAndAnEmptyPopOnlyReports)
{
    twktest::CapturedLog log;
    VM_CMemory m(nullptr, 16, false);
    m.m_fn_vPush(StrArg("held"));
    Net_CArgument* slot = m.m_fn_poGetStackSlot(0);
    m.m_fn_vPop();
    EXPECT_EQ(slot->GetType(), eNoType);
    EXPECT_EQ(slot->arg.m_u64Value, 0u);
    m.m_fn_vPop();
    EXPECT_EQ(m.m_uiSP, 0u);
    EXPECT_EQ(CountReports(log, "Wow! How did you do that? (stack size=16)"), 1);
    Net_CArgument into = IntArg(3);
    m.m_fn_vPopInto(into);
    EXPECT_EQ(into.Get_i32Value(), 3);
    m.m_fn_vPush(StrArg("moved"));
    m.m_fn_vPopInto(into);
    EXPECT_STREQ(into.GetString(), "moved");
    EXPECT_EQ(slot->GetType(), eNoType);
}

TEST_F(VmMemory, MakeReferenceAndWritesThroughReferences)
{
    VM_CMemory m(nullptr, 256, false);
    m.m_uiStackIndex = 100;
    Net_CArgument local;
    local.SetPointer(2, VM_EPOINTER_Local);
    Net_CArgument reference = m.m_fn_vMakeReference(local, 3);
    EXPECT_EQ(reference.GetKind(), static_cast<uint32_t>(VM_EPOINTER_Stack));
    EXPECT_EQ(reference.GetPointer(), 105u);
    EXPECT_TRUE(reference.IsReference());
    Net_CArgument heap;
    heap.SetPointer(4, VM_EPOINTER_Heap);
    Net_CArgument heapReference = m.m_fn_vMakeReference(heap, 3);
    EXPECT_EQ(heapReference.GetPointer(), 4u);  // no offset for heap addresses
    EXPECT_TRUE(heapReference.IsReference());
    Net_CArgument plain = IntArg(8);
    EXPECT_FALSE(m.m_fn_vMakeReference(plain, 1).IsReference());

    // Slot 0 refers to slot 105: writing slot 0 writes slot 105.
    m.m_uiStackIndex = 0;
    m.m_uiSP = 110;
    *m.m_fn_poGetStackSlot(0) = reference;
    m.m_fn_vSetValue(0, VM_EPOINTER_Local, IntArg(77));
    EXPECT_EQ(m.m_fn_poGetStackSlot(105)->Get_i32Value(), 77);
    EXPECT_TRUE(m.m_fn_poGetStackSlot(0)->IsReference());
    EXPECT_EQ(m.m_fn_poGetValue(0, VM_EPOINTER_Local)->Get_i32Value(), 77);
    m.m_uiSP = 0;
    for (uint32_t i = 0; i < 110; ++i)
        m.m_fn_poGetStackSlot(i)->Clear();
}

TEST_F(VmMemory, AddressesOutsideTheMemoryAreRefused)
{
    twktest::CapturedLog log;
    VM_CMemory m(nullptr, 8, false);
    std::vector<Net_CArgument> heap(3);
    m.m_fn_vSetHeap(std::move(heap));
    struct Case { uint32_t address; uint32_t kind; bool valid; };
    for (Case c : {Case{2, VM_EPOINTER_Heap, true}, Case{3, VM_EPOINTER_Heap, false}, Case{7, VM_EPOINTER_Stack, true},
                   Case{8, VM_EPOINTER_Stack, false}, Case{0xFFFFFFFFu, VM_EPOINTER_Local, false},
                   Case{static_cast<uint32_t>(-1), VM_EPOINTER_Top, false}, Case{5, VM_EPOINTER_Code, false},
                   Case{5, 9, false}})
    {
        EXPECT_EQ(m.m_fn_poGetValue(c.address, c.kind) != nullptr, c.valid) << c.address << " kind " << c.kind;
        m.m_fn_vSetValue(c.address, c.kind, IntArg(1));
    }
    EXPECT_EQ(CountReports(log, "Can't get code pointer values (3)..."), 1);
    EXPECT_EQ(CountReports(log, "Can't set code pointer values (9)..."), 1);
    EXPECT_EQ(m.m_fn_poGetValue(2, VM_EPOINTER_Heap)->Get_i32Value(), 1);
    // A pointer given as a member is followed only inside the memory.
    Net_CArgument address;
    address.SetPointer(1, VM_EPOINTER_Heap);
    EXPECT_NE(m.m_fn_poGetMember(&address, 1), nullptr);
    EXPECT_EQ(m.m_fn_poGetMember(&address, 2), nullptr);
    EXPECT_EQ(m.m_fn_poGetMember(&address, -2), nullptr);
    Net_CArgument value = IntArg(4);
    EXPECT_EQ(m.m_fn_poGetMember(&value, 9), &value);
}

TEST_F(VmMemory, HeapImageKeepsOnlyConstantsAndTheCurrentMemoryIsTracked)
{
    twktest::CapturedLog log;
    VM_CMemory first(nullptr, 8, false);
    EXPECT_EQ(VM_CMemory::m_fn_poGetCurrent(), &first);
    std::vector<Net_CArgument> heap(2);
    heap[0].SetString("keep");
    heap[1].arg.m_eType = blobt;  // a block pointer made of file bytes
    heap[1].arg.m_u64Value = 0x1234;
    first.m_fn_vSetHeap(std::move(heap));
    EXPECT_STREQ(first.m_fn_poGetValue(0, VM_EPOINTER_Heap)->GetString(), "keep");
    EXPECT_EQ(first.m_fn_poGetValue(1, VM_EPOINTER_Heap)->GetType(), eNoType);
    EXPECT_EQ(CountReports(log, "heap slot 1 has tag 7"), 1);
    {
        auto second = std::make_unique<VM_CMemory>(nullptr, 8, false);
        EXPECT_EQ(VM_CMemory::m_fn_poGetCurrent(), second.get());
        VM_CMemory third(nullptr, 8, false);
        second.reset();  // not current: the current pointer stays
        EXPECT_EQ(VM_CMemory::m_fn_poGetCurrent(), &third);
    }
    EXPECT_EQ(VM_CMemory::m_fn_poGetCurrent(), nullptr);
}

TEST_F(VmMemory, BlocksAreTrackedAndFreedWithTheMemory)
{
    VM_CMemory m(nullptr, 8, false);
    Net_CArgument* block = m.m_fn_poNewBlock(3);
    ASSERT_NE(block, nullptr);
    block[1].SetString("inside");
    EXPECT_EQ(m.m_fn_uiCellsFrom(block), 3u);
    EXPECT_EQ(m.m_fn_uiCellsFrom(block + 2), 1u);
    EXPECT_EQ(m.m_fn_uiCellsFrom(block + 3), 0u);
    EXPECT_EQ(m.m_fn_uiCellsFrom(reinterpret_cast<const char*>(block) + 4), 0u);
    EXPECT_FALSE(m.m_fn_bDeleteBlock(block + 1));
    EXPECT_EQ(m.m_fn_poNewBlock(0), nullptr);
    EXPECT_EQ(m.m_fn_poNewBlock(VM_MAX_ARRAY_SIZE + 1), nullptr);
    EXPECT_NE(m.m_fn_poNewBlock(2), nullptr);  // left for the destructor
    EXPECT_TRUE(m.m_fn_bDeleteBlock(block));
    EXPECT_EQ(m.m_fn_uiGetNumBlocks(), 1u);
}
