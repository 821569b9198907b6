// Sprint bonus rules: the words of the rules files, the built-in ladder rule, seconds held as
// milliseconds, the first entry of a kind winning, and malformed files and elements skipped
// with a report while the rest still counts.
#include "career/classification/gm2_cbonussprint.h"

#include "foundation/regsignal.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
class BonusSprintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        std::filesystem::create_directories(m_oDir.Path() + "/Xml/Classifications");
        GM2_CBonusSprint::s_fn_vSetDataFolder(m_oDir.Path());
    }
    void TearDown() override
    {
        GM2_CBonusSprint::s_fn_vSetDataFolder(".");
        twktest::ResetFoundationState();
    }
    void Write(const std::string& name, const std::string& text)
    {
        twktest::WriteFile(m_oDir.Path() + "/Xml/Classifications/" + name, text);
    }
    twktest::TempDir m_oDir;
};

TEST_F(BonusSprintTest, WordsOfTheRulesFiles)
{
    struct Case
    {
        const char* word;
        int32_t kind;
        int32_t type;
        int32_t source;
    };
    const Case cases[] = {
        {"mountain_hc", 1, 0, 0},       {"finish_classic", 8, 0, 0}, {"finish_flat", 9, 0, 0},
        {"finish_mountain_4", 21, 0, 0}, {"ladder_bonus", 17, 0, 0},  {"TIME", 0, 1, 0},
        {"LADDER", 0, 11, 0},           {"MONEY", 0, 6, 0},          {"RACE_FINAL", 0, 0, 4},
        {"SPRINT", 0, 0, 1},            {"time", 0, 0, 0},           {"", 0, 0, 0},
    };
    twktest::CapturedLog log;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(c.kind, GM2_CBonusSprint::s_fn_iSprintKindFromString(c.word));
        EXPECT_EQ(c.type, GM2_CBonusSprint::s_fn_iClassifTypeFromString(c.word));
        EXPECT_EQ(c.source, GM2_CBonusSprint::s_fn_iClassifSourceFromString(c.word));
    }
}

TEST_F(BonusSprintTest, RulesOfAFile)
{
    Write("rules.xml", R"(<root>
  <sprint_type type="sprint_bonif">
    <sprint_bonus source_in="SPRINT" type_in="TIME" source_out="STAGE" type_out="TIME">
      <rank bonus="-3"/><rank bonus="-2"/><rank/>
    </sprint_bonus>
    <sprint_bonus source_in="SPRINT" type_in="TIME" source_out="RACE" type_out="LADDER">
      <a bonus="9"/><b/><c/><d/><e/><f bonus="7"/>
    </sprint_bonus>
    <other/>
  </sprint_type>
  <sprint_type type="sprint_bonif">
    <sprint_bonus source_in="SPRINT" type_in="TIME" source_out="STAGE" type_out="POINTS"><r bonus="99"/></sprint_bonus>
  </sprint_type>
  <sprint_type type="ladder_bonus">
    <sprint_bonus source_in="SPRINT" type_in="TIME" source_out="STAGE" type_out="LADDER"><r bonus="99"/></sprint_bonus>
  </sprint_type>
  <sprint_type type="finish_flat">
    <sprint_bonus source_in="STAGE" type_in="TIME" source_out="STAGE" type_out="POINTS"><r bonus="50"/><r bonus="30"/></sprint_bonus>
  </sprint_type>
</root>)");
    GM2_CBonusSprint rules;
    twktest::CapturedLog log;
    rules.m_fn_vLoadFromXML("rules.xml");
    EXPECT_EQ(-1, rules.m_iRaceID);
    // Seconds to milliseconds; a missing bonus is 0.
    EXPECT_EQ((std::vector<int32_t>{-3000, -2000, 0}), rules.GetRules(6)[0].m_vecBonus);
    // Ladder: 5..1 whatever the file says, then the file's values.
    EXPECT_EQ((std::vector<int32_t>{5, 4, 3, 2, 1, 7}), rules.GetRules(6)[1].m_vecBonus);
    // The first entry of a kind wins; the built-in ladder rule stays.
    EXPECT_EQ(2u, rules.GetRules(6).size());
    ASSERT_EQ(1u, rules.GetRules(17).size());
    EXPECT_EQ((std::vector<int32_t>{10, 5, 3}), rules.GetRules(17)[0].m_vecBonus);
    EXPECT_TRUE(rules.m_fn_bIsValidSprintClassif(6, 1));
    EXPECT_FALSE(rules.m_fn_bIsValidSprintClassif(6, 3));
    EXPECT_EQ(-2000, rules.m_fn_iGetBonusValue(6, 1, 1));
    EXPECT_EQ(0, rules.m_fn_iGetBonusValue(6, 1, 3));
    EXPECT_EQ(0, rules.m_fn_iGetBonusValue(6, 1, -1));
    EXPECT_EQ(6, rules.m_fn_iGetMaxSprintBonus(6));
    EXPECT_EQ(0, rules.m_fn_iGetMaxSprintBonus(9));
    EXPECT_EQ(2, rules.m_fn_iGetBonusCount(1, 2, 3));
    EXPECT_EQ(30, rules.m_fn_iGetBonusValueInRace(1, 2, 3, 1));
    EXPECT_EQ(0, rules.m_fn_iGetBonusValueInRace(1, 2, 3, 2));
    EXPECT_TRUE(rules.m_fn_bHasBonus(9, 1, 2, 3));
    EXPECT_FALSE(rules.m_fn_bHasBonus(9, 1, 3, 3));
}

TEST_F(BonusSprintTest, MalformedInputIsSkippedWithAReport)
{
    Write("defaut.xml", R"(<r><sprint_type type="finish_flat"><sprint_bonus source_in="STAGE" type_in="TIME" source_out="STAGE" type_out="POINTS"><x bonus="1"/></sprint_bonus></sprint_type></r>)");
    Write("broken.xml", "<r><sprint_type type=\"finish_flat\">");
    Write("holes.xml", R"(<r>
  <sprint_type><sprint_bonus source_in="STAGE" type_in="TIME" source_out="STAGE" type_out="POINTS"><x bonus="5"/></sprint_bonus></sprint_type>
  <sprint_type type="finish_hill">
    <sprint_bonus type_in="TIME" source_out="STAGE" type_out="POINTS"><x bonus="5"/></sprint_bonus>
    <sprint_bonus source_in="STAGE" type_in="TIME" source_out="STAGE" type_out="POINTS"><x bonus="8"/></sprint_bonus>
  </sprint_type>
</r>)");
    struct Case
    {
        const char* file;
        const char* report;
        int32_t kind;      // a kind the loaded rules hold
        int32_t value;     // its first POINTS value
    };
    const Case cases[] = {
        {"broken.xml", "Failed to load classification xml file: broken.xml", 9, 1},  // falls back to defaut.xml
        {"absent.xml", "Failed to load classification xml file: absent.xml", 9, 1},
        {"../defaut.xml", "not a plain file name", 9, 1},
        {"holes.xml", "has no type", 10, 8},
        {"holes.xml", "lacks one of source_in", 10, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        twktest::CapturedLog log;
        GM2_CBonusSprint rules;
        rules.m_fn_vLoadFromXML(c.file);
        EXPECT_TRUE(log.Contains(c.report)) << log.Text();
        EXPECT_EQ(c.value, rules.m_fn_iGetBonusValue(c.kind, 3, 0));
        EXPECT_EQ(1u, rules.GetRules(17).size());
    }
}

TEST_F(BonusSprintTest, WithoutAnyFileOnlyTheLadderRuleRemains)
{
    twktest::CapturedLog log;
    GM2_CBonusSprint rules;
    rules.m_fn_vLoadFromXML("absent.xml");
    EXPECT_TRUE(log.Contains("defaut.xml could not be loaded.")) << log.Text();
    EXPECT_EQ(1u, rules.m_oMapRaceBonus.size());
}
}
