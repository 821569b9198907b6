#include "platform/hardware_info.h"

#include <gtest/gtest.h>

namespace
{
TEST(HardwareInfo, CpuSpeedFirstValueRounded)
{
    const std::pair<const char*, uint32_t> rows[] = {
        {"processor\t: 0\nmodel name\t: Fictional CPU 9000\ncpu MHz\t\t: 2399.6\ncpu MHz : 100\n", 2400},
        {"cpu MHz : -5\n", 0},
        {"cpu MHz :\n", 0},
        {"garbage without colons\n", 0},
    };
    for (const auto& [text, mhz] : rows)
        EXPECT_EQ(mhz, Platform_ParseCpuMHz(text)) << text;
}

TEST(HardwareInfo, ThisMachine)
{
    const Platform_HardwareFacts facts = Platform_GetHardwareFacts();
    EXPECT_EQ("Linux", facts.sSystemName);
    EXPECT_EQ(0u, facts.sSystemFullName.find("Linux " + facts.sSystemVersion + " "));
    EXPECT_GE(facts.uiProcessorCount, 1u);
    EXPECT_GT(facts.uiMemoryMB, 0u);
}
}  // namespace
