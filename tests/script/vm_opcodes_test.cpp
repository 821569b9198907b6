#include "script/vm_opcodes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(VmOpcodes, FormatsMatchTheInstructionSet)
{
    const std::set<int> a = {2, 3, 4, 9, 10, 11, 16, 23, 24, 79};
    const std::set<int> b6 = {13, 15, 19, 71, 73};
    const std::set<int> b4 = {5, 6, 7, 14, 17, 18, 20, 21, 22, 72, 74, 75, 76, 77, 78};
    int counts[4] = {};
    for (int i = 0; i < VM_EOPCODE_Count; ++i)
    {
        const VM_SOpcodeInfo* info = VM_FindOpcode(static_cast<uint32_t>(i));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->m_uiNumber, i);
        const uint8_t expected = a.count(i) ? 8 : b6.count(i) ? 6 : b4.count(i) ? 4 : 0;
        EXPECT_EQ(info->m_uiOperandSize, expected) << info->m_szName;
        EXPECT_EQ(VM_GetOperandSize(i), expected);
        ++counts[info->m_eFormat];
    }
    EXPECT_EQ(counts[VM_EOPERANDS_A], 10);
    EXPECT_EQ(counts[VM_EOPERANDS_B6], 5);
    EXPECT_EQ(counts[VM_EOPERANDS_B4], 15);
    EXPECT_EQ(counts[VM_EOPERANDS_None], 58);
    EXPECT_EQ(VM_FindOpcode(88u), nullptr);
    EXPECT_EQ(VM_GetOperandSize(200), 0);
}

TEST(VmOpcodes, LookupByNameRoundTrips)
{
    std::set<std::string> names;
    for (int i = 0; i < VM_EOPCODE_Count; ++i)
    {
        const VM_SOpcodeInfo* info = VM_FindOpcode(static_cast<uint32_t>(i));
        EXPECT_EQ(VM_FindOpcode(std::string_view(info->m_szName)), info);
        names.insert(info->m_szName);
    }
    EXPECT_EQ(names.size(), 88u);
    struct Case { const char* name; int number; };
    for (Case c : {Case{"nop", 0}, Case{"callExternal", 15}, Case{"equalString", 43}, Case{"greaterFloat", 49},
                   Case{"lessEqualString", 59}, Case{"debugCheckAssignment", 79}, Case{"output", 87},
                   Case{"VM_EOPCODE_returnValue", 18}})
    {
        const VM_SOpcodeInfo* info = VM_FindOpcode(std::string_view(c.name));
        ASSERT_NE(info, nullptr) << c.name;
        EXPECT_EQ(info->m_uiNumber, c.number) << c.name;
    }
    EXPECT_EQ(VM_FindOpcode(std::string_view("Nop")), nullptr);
    EXPECT_EQ(VM_FindOpcode(std::string_view("")), nullptr);
    EXPECT_STREQ(VM_OperandFormatName(VM_FindOpcode(13u)->m_eFormat), "B6");
}
