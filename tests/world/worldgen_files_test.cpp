// The XML files of the generated world read as their readers expect, and the generator's sources
// report their faults line by line.
#include "world_test_support.h"

#include "database/databasecheck.h"
#include "database/dbs_constants.h"
#include "database/dbs_ctable.h"
#include "foundation/xmlparse.h"
#include "world/text_ids.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <set>

using worldtest::Shared;

namespace
{
const std::string& FileOf(const std::string& path)
{
    static std::map<std::string, std::string> s_mapFiles = Shared("mini").generator->XmlFiles();
    return s_mapFiles[path];
}

std::vector<const TiXmlElement*> Children(const TiXmlElement* parent, const char* name = nullptr)
{
    std::vector<const TiXmlElement*> children;
    for (const TiXmlElement* child = parent ? parent->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement())
        if (!name || child->ValueStr() == name)
            children.push_back(child);
    return children;
}

int IntAttribute(const TiXmlElement* element, const char* name)
{
    int value = 0;
    element->QueryIntAttribute(name, &value);
    return value;
}

TEST(WorldFilesTest, DefaultOptionsNameEveryOptionOnce)
{
    TiXmlDocument document;
    ASSERT_TRUE(XmlParse_LoadText(document, FileOf("Xml/DefaultOptions.xml"))) << document.ErrorDesc();
    std::map<std::string, std::string> options;
    for (const TiXmlElement* option : Children(document.RootElement()))
        EXPECT_TRUE(options.emplace(option->ValueStr(), option->GetText() ? option->GetText() : "").second);
    EXPECT_EQ(72u, options.size());
    EXPECT_EQ("English", options["Option_Language"]);
    EXPECT_EQ("2", options["Option_RaceDifficulty"]);
    EXPECT_EQ("0", options["Option_Career_RandomInit"]);
    EXPECT_EQ("1.000000", options["Option_Career_PrizeCoeff"]);
    EXPECT_EQ("", options["Option_HardwareInfo"]);
}

TEST(WorldFilesTest, EditionEnablesTheLanguageOfTheLocalDatabase)
{
    TiXmlDocument document;
    ASSERT_TRUE(XmlParse_LoadText(document, FileOf("Xml/Config2.dat")));
    const TiXmlElement* language = document.RootElement()->FirstChildElement("language");
    ASSERT_NE(nullptr, language);
    ASSERT_NE(nullptr, language->Attribute("english"));
    DatabaseCheck_CColumn column(Shared("mini").local.get(), STA_language_gene_sz_localisation);
    EXPECT_EQ(std::string("gene_sz_") + language->FirstAttribute()->Name(),
              column.szGet(EROW_Key, WorldGen_CGenerator::LANGUAGE_ENGLISH));
}

// Probability slots as the characteristic generator counts them: integer part of v x 100 + 0.5.
int Slots(const TiXmlElement* proba)
{
    double value = 0.0;
    proba->QueryDoubleAttribute("value", &value);
    return static_cast<int>(value * 100.0 + 0.5);
}

TEST(WorldFilesTest, EveryRiderTypeHasAFileWithFullDistributions)
{
    DatabaseCheck_CColumn typeName(Shared("mini").database.get(), STA_type_rider_gene_sz_name);
    ASSERT_EQ(7, typeName.GetNumRows());
    const std::set<std::string> caracs = {"plain",  "mountain",     "hill",     "timetrial", "prologue",
                                          "cobble", "sprint",       "acceleration", "downhill", "baroudeur",
                                          "endurance", "resistance", "recuperation"};
    for (int32_t type = 1; type <= 7; ++type)
    {
        const std::string path = "Xml/RiderCarac/TypeRider_" + typeName.szGet(EROW_Key, type) + ".xml";
        SCOPED_TRACE(path);
        TiXmlDocument document;
        ASSERT_TRUE(XmlParse_LoadText(document, FileOf(path))) << document.ErrorDesc();
        for (const char* section : {"basecaracs", "potentialmax"})
        {
            SCOPED_TRACE(section);
            const TiXmlElement* element = document.RootElement()->FirstChildElement(section);
            ASSERT_NE(nullptr, element);
            // Intervals: base values four age groups of eight, maxima one list of eight.
            const std::vector<const TiXmlElement*> ages = Children(element->FirstChildElement("interval"));
            ASSERT_EQ(section == std::string("basecaracs") ? 4u : 1u, ages.size());
            for (const TiXmlElement* age : ages)
            {
                const std::vector<const TiXmlElement*> intervals = Children(age);
                ASSERT_EQ(8u, intervals.size());
                for (const TiXmlElement* interval : intervals)
                {
                    EXPECT_LE(IntAttribute(interval, "min"), IntAttribute(interval, "max"));
                    EXPECT_LE(IntAttribute(interval, "max"), 85);
                }
            }
            const std::vector<const TiXmlElement*> levels = Children(element, "potential");
            ASSERT_EQ(9u, levels.size());
            for (size_t level = 0; level < levels.size(); ++level)
            {
                EXPECT_EQ(static_cast<int>(level), IntAttribute(levels[level], "value"));
                std::set<std::string> seen;
                for (const TiXmlElement* carac : Children(levels[level], "carac"))
                {
                    const std::string name = carac->Attribute("name");
                    EXPECT_TRUE(caracs.count(name)) << name;
                    EXPECT_TRUE(seen.insert(name).second) << name;
                    int sum = 0;
                    for (const TiXmlElement* proba : Children(carac, "proba"))
                    {
                        sum += Slots(proba);
                        EXPECT_GE(IntAttribute(proba, "minmax"), 0);
                        EXPECT_LE(IntAttribute(proba, "minmax"), 7);
                    }
                    EXPECT_EQ(100, sum) << name << " level " << level;
                }
                EXPECT_EQ(caracs, seen);
            }
        }
    }
}

TEST(WorldFilesTest, BonusRulesUseOnlyKnownWordsAndNoLadderEntry)
{
    TiXmlDocument document;
    ASSERT_TRUE(XmlParse_LoadText(document, FileOf("Xml/Classifications/defaut.xml")));
    // The words of the sprint kinds 1..21 (the ladder kind 17 is built in).
    const std::set<std::string> kinds = {
        "mountain_hc",       "mountain_1",        "mountain_2",        "mountain_3",        "mountain_4",
        "sprint_bonif",      "timetrial_split",   "finish_classic",    "finish_flat",       "finish_hill",
        "finish_mountainstage", "finish_mountain_hc", "finish_mountain_1", "finish_mountain_2", "finish_mountain_3",
        "finish_race",       "finish_itt",        "finish_ttt",        "finish_itt_mountain", "finish_mountain_4"};
    const std::set<std::string> sources = {"SPRINT", "STAGE", "RACE", "RACE_FINAL"};
    const std::set<std::string> types = {"TIME", "MOUNTAIN", "POINTS", "YOUNG", "TEAM", "MONEY", "LADDER"};
    std::set<std::string> seen;
    for (const TiXmlElement* sprintType : Children(document.RootElement(), "sprint_type"))
    {
        const std::string kind = sprintType->Attribute("type");
        SCOPED_TRACE(kind);
        EXPECT_TRUE(kinds.count(kind));
        EXPECT_NE("ladder_bonus", kind);
        EXPECT_TRUE(seen.insert(kind).second);
        for (const TiXmlElement* rule : Children(sprintType, "sprint_bonus"))
        {
            EXPECT_TRUE(sources.count(rule->Attribute("source_in")));
            EXPECT_TRUE(sources.count(rule->Attribute("source_out")));
            EXPECT_NE(std::string("SPRINT"), rule->Attribute("source_out"));
            EXPECT_TRUE(types.count(rule->Attribute("type_in")));
            EXPECT_TRUE(types.count(rule->Attribute("type_out")));
            EXPECT_FALSE(Children(rule).empty());
        }
    }
    // Every finish kind of a road stage, a time trial and a team time trial has rules.
    for (const char* finish : {"finish_flat", "finish_itt", "finish_ttt"})
        EXPECT_TRUE(seen.count(finish)) << finish;
}

// ---- Sources --------------------------------------------------------------------------------------

struct SourceCase
{
    const char* name;
    const char* text;
    const char* error; // the one message expected
};

class ProfileSourceTest : public ::testing::TestWithParam<SourceCase>
{
};

const char* const s_szGoodProfile = "profile t\nseed 1\nstart_year 2027\ncountries 3\n";

TEST_P(ProfileSourceTest, ReportsTheFaultyLine)
{
    WorldGen_SProfile profile;
    std::vector<std::string> errors;
    EXPECT_FALSE(WorldGen_ParseProfile(std::string(s_szGoodProfile) + GetParam().text, "p.txt", profile, errors));
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ(GetParam().error, errors[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ProfileSourceTest,
    ::testing::Values(
        SourceCase{"UnknownSetting", "teams 4\n", "p.txt:5: unknown setting 'teams'"},
        SourceCase{"NotANumber", "free_sponsors many\n", "p.txt:5: not a number: many"},
        SourceCase{"CountryKeyIsARegion", "countries 200\n", "p.txt:5: a country key lies in 1..199: 200"},
        SourceCase{"RaceWithoutTerrain", "race 4 1 11 1 4 5\n",
                   "p.txt:5: a race needs a terrain: flat, hill, mountain, cobble or mixed"},
        SourceCase{"RaceKeyOfAStage", "race 1004 1 11 1 4 5 flat\n", "p.txt:5: a race key lies in 1..999"},
        SourceCase{"RaceTwice", "race 4 1 11 1 4 5 flat\nrace 4 1 11 1 4 6 flat\n", "p.txt:6: race key used twice"},
        SourceCase{"NotADate", "race 4 1 11 1 13 5 flat\n", "p.txt:5: not a date"},
        SourceCase{"TooManyStages", "race 4 1 1 128 4 5 flat\n", "p.txt:5: a race has 1..127 stages"}),
    [](const ::testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });

TEST(WorldSourcesTest, TextListExpandsBlocksAndRefusesRepeatedIds)
{
    std::vector<WorldGen_STextId> texts;
    std::vector<std::string> errors;
    EXPECT_TRUE(WorldGen_ParseTexts("82 PROGRESS_DAY_TURN Preparing the day\n381-383 MONTH\n", "t.txt", texts, errors));
    ASSERT_EQ(4u, texts.size());
    EXPECT_EQ("Preparing the day", texts[0].m_sText);
    EXPECT_EQ("MONTH_382", texts[2].m_sConstant);
    EXPECT_EQ("Month 382", texts[2].m_sText);

    texts.clear();
    EXPECT_FALSE(WorldGen_ParseTexts("10 A\n8-12 B\nx C\n", "t.txt", texts, errors));
    EXPECT_EQ((std::vector<std::string>{"t.txt:2: id 10 listed twice", "t.txt:3: not an id: x"}), errors);
}

TEST(WorldSourcesTest, TheCommittedSourcesLoad)
{
    for (const char* profile : {"season", "mini"})
    {
        WorldGen_SSources sources;
        std::vector<std::string> errors;
        EXPECT_TRUE(WorldGen_LoadSources(TWK_WORLD_SOURCES, profile, sources, errors)) << profile;
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(profile, sources.m_stProfile.m_sName);
    }
    WorldGen_SSources sources;
    std::vector<std::string> errors;
    EXPECT_FALSE(WorldGen_LoadSources(TWK_WORLD_SOURCES, "absent", sources, errors));
    ASSERT_EQ(1u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("profiles/absent.txt: cannot read the file"));
}
}

namespace
{
TEST(WorldSourcesTest, GeneratedTextIdsAreTheListsIds)
{
    // The generated constants name the ids of the list, blocks included.
    EXPECT_EQ(82, TXT_PROGRESS_DAY_TURN);
    EXPECT_EQ(381, TXT_MONTH_JANUARY);
    EXPECT_EQ(1262, TXT_RACE_EVENT_1262);
    const WorldGen_SSources sources = worldtest::LoadSources("mini");
    const std::string header = WorldGen_TextIdsHeader(sources.m_vecTexts);
    for (const WorldGen_STextId& text : sources.m_vecTexts)
        EXPECT_NE(std::string::npos,
                  header.find("TXT_" + text.m_sConstant + " = " + std::to_string(text.m_iId) + ";"))
            << text.m_sConstant;
}
}

namespace
{
TEST(WorldSourcesTest, ARaceRunningPastTheYearIsRefused)
{
    WorldGen_SSources sources = worldtest::LoadSources("mini");
    WorldGen_SRace race;
    race.m_iKey = 90;
    race.m_iClass = 2;
    race.m_iTourType = 4;
    race.m_iStages = 5;
    race.m_iMonth = 12;
    race.m_iDay = 29;
    race.m_sTerrain = "flat";
    sources.m_stProfile.m_vecRaces.push_back(race);
    WorldGen_CGenerator generator(sources);
    try
    {
        generator.Generate();
        ADD_FAILURE() << "no fault";
    }
    catch (const std::runtime_error& fault)
    {
        EXPECT_STREQ("worldgen: race 90 runs past the end of the year", fault.what());
    }
}
}
