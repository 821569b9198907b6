#include "platform/hardware_facts.h"

#include <gtest/gtest.h>

namespace
{
TEST(HardwareFacts, CpuInfoFirstValuesWin)
{
    struct Row
    {
        const char* text;
        const char* name;
        uint32_t mhz;
    };
    const Row rows[] = {
        {"processor\t: 0\nmodel name\t: Fictional CPU 9000\ncpu MHz\t\t: 2399.6\nmodel name : second\n", "Fictional CPU 9000", 2400},
        {"model name:   spaced  \r\n", "spaced", 0},
        {"cpu MHz : -5\n", "", 0},
        {"garbage without colons\n", "", 0},
    };
    for (const Row& row : rows)
    {
        std::string name;
        uint32_t mhz = 0;
        Platform_ParseCpuInfo(row.text, name, mhz);
        EXPECT_EQ(row.name, name) << row.text;
        EXPECT_EQ(row.mhz, mhz) << row.text;
    }
}

TEST(HardwareFacts, ThisMachine)
{
    const Platform_SHardwareFacts facts = Platform_ReadHardwareFacts();
    EXPECT_EQ("Linux", facts.m_sOSName);
    EXPECT_FALSE(facts.m_sOSVersion.empty());
    EXPECT_GE(facts.m_uiProcessorCount, 1u);
    EXPECT_GT(facts.m_uiMemoryMB, 0u);
}
}  // namespace
