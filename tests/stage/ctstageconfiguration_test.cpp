// Stage configuration: defaults, the XML reader's rules, the current pointer and the sprint filters.
#include "stage/ctsprinttype.h"
#include "stage/ctstageconfiguration.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <map>

namespace
{
std::string Config(const std::string& _sBody)
{
    return "<StageConfiguration>" + _sBody + "</StageConfiguration>";
}
}

TEST(CTStageConfiguration, DefaultsFromTheTables)
{
    CTStageConfigurationItems items;
    CTStageConfiguration::GetDefaults(items);
    EXPECT_EQ(items.strName, "Custom");
    EXPECT_EQ(items.uID, 0u);
    const std::vector<std::string> off = {"MotionBlur", "DepthOfField", "MLAA", "CursorHardware", "Shafts"};
    for (const CTStageConfigurationSwitch& row : g_aCTStageConfigurationSwitches)
        EXPECT_EQ(items.*row.pMember, std::find(off.begin(), off.end(), row.szName) == off.end()) << row.szName;
    const std::map<std::string, std::pair<uint32_t, uint32_t>> levels = {
        {"Shadow", {3, 3}}, {"Vegetation", {3, 3}}, {"Audience", {4, 4}}, {"Road", {1, 1}}, {"City", {4, 4}},
        {"Landscape", {3, 3}}, {"Isolated", {2, 2}}, {"ImageFiltering", {0, 3}}, {"ColorFiltering", {0, 5}}};
    for (const CTStageConfigurationLevel& row : g_aCTStageConfigurationLevels)
    {
        EXPECT_EQ(items.*row.pMember, levels.at(row.szName).first) << row.szName;
        EXPECT_EQ(row.uMaximum, levels.at(row.szName).second) << row.szName;
    }
}

TEST(CTStageConfiguration, ReaderRules)
{
    struct Case
    {
        const char* szBody;
        std::function<bool(const CTStageConfigurationItems&)> fnCheck;
    };
    const Case cases[] = {
        {"<Fog>1</Fog>", [](const auto& i) { return !i.Fog; }},
        {"<Fog>True</Fog>", [](const auto& i) { return !i.Fog; }},
        {"<MLAA> true  </MLAA>", [](const auto& i) { return i.MLAA; }},
        {"<Audience>9</Audience>", [](const auto& i) { return i.Audience == 4; }},
        {"", [](const auto& i) { return i.Audience == 4 && i.Fog; }},
        {"<Shadow>-1</Shadow>", [](const auto& i) { return i.Shadow == 3; }},
        {"<ColorFiltering>2</ColorFiltering>", [](const auto& i) { return i.ColorFiltering == 2; }},
        {"<ID>17</ID><Name>Low quality</Name>", [](const auto& i) { return i.uID == 17 && i.strName == "Low"; }},
        {"<Unknown>5</Unknown><Sky>false</Sky>", [](const auto& i) { return !i.Sky; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szBody);
        CTStageConfigurationItems items;
        items.Cloud = false; // the reader starts from the defaults, never the previous contents
        ASSERT_TRUE(CTStageConfiguration::ReadXmlText(Config(c.szBody), items));
        EXPECT_TRUE(items.Cloud);
        EXPECT_TRUE(c.fnCheck(items));
    }
    CTStageConfigurationItems untouched;
    untouched.Fog = false;
    EXPECT_FALSE(CTStageConfiguration::ReadXmlText("<Other/>", untouched));
    EXPECT_FALSE(CTStageConfiguration::ReadXmlText("<StageConfiguration><Fog>", untouched));
    EXPECT_FALSE(untouched.Fog);
}

TEST(CTStageConfiguration, FileConstructionMakesItCurrent)
{
    twktest::TempDir dir;
    twktest::WriteFile(dir.File("config.xml"), Config("<Fog>false</Fog><LadderSprints>false</LadderSprints>"));
    CTStageConfiguration other;
    other.m_oItems.Fog = false;
    {
        CTStageConfiguration config(dir.File("config.xml"));
        EXPECT_EQ(CTStageConfiguration::GetCurrent(), &config);
        EXPECT_FALSE(config.m_oItems.Fog);
        EXPECT_FALSE(CTIsSprintTypeShown(CTSprintType_SprintLadder));
        EXPECT_TRUE(CTIsSprintTypeShown(CTSprintType_SprintFlat));
        // Reading into another object leaves the reading configuration unchanged.
        CTStageConfiguration::ReadXmlText(Config(""), other.m_oItems);
        EXPECT_FALSE(config.m_oItems.Fog);
        EXPECT_TRUE(other.m_oItems.Fog);
        config.LoadFile(dir.File("missing.xml"));
        EXPECT_TRUE(config.m_oItems.Fog); // reset to the defaults, the file absent
    }
    EXPECT_EQ(CTStageConfiguration::GetCurrent(), nullptr);
    EXPECT_TRUE(CTIsSprintTypeShown(CTSprintType_SprintLadder));
    CTStageConfiguration empty("");
    EXPECT_EQ(empty.m_oItems, CTStageConfigurationItems());
    CTStageConfiguration::SetCurrent(nullptr);
}
