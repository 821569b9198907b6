// Game tools: roster scores, race-type scores, salaries and help pages.
#include "manager/gametools.h"
#include "database/ccaracmanager.h"
#include "foundation/random_cgenerator.h"
#include "manager_test_support.h"
#include "platform/open_url.h"
#include "support/signal_answer.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using namespace twkmanager;
using twktest::SignalAnswer;

TEST(GameTools, SalaryRoundingAndIds)
{
    const struct
    {
        float amount, rounded;
    } cases[] = {{49999.9f, 49500}, {50000, 50000}, {50999, 50000}, {499, 0}, {500, 500}, {1234567, 1234000}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.rounded, Tools_fRoundSalary(c.amount)) << c.amount;
    EXPECT_FALSE(Tools_bIsIdInRange(0));
    EXPECT_TRUE(Tools_bIsIdInRange(1));
    EXPECT_TRUE(Tools_bIsIdInRange(999));
    EXPECT_FALSE(Tools_bIsIdInRange(1000));
    EXPECT_FALSE(Tools_bIsIdInRange(0xFFFFFFFFu));
}

TEST(GameTools, RaceGroups)
{
    const char groups[] = "?AABAACDDABCCDBDDCB";
    for (int32_t t = 1; t <= 18; ++t)
        EXPECT_EQ(groups[t], Tools_GetRaceGroup(t)) << t;
    EXPECT_EQ(0, Tools_GetRaceGroup(0));
    EXPECT_EQ(0, Tools_GetRaceGroup(19));
}

class GameToolsTest : public WorldTest
{
protected:
    void SetUp() override
    {
        // Races 101 (type 1, group A), 103 (type 3, group B), 106 (type 6, group C), 107 (type 7,
        // group D) and 100 (type 0); all in country 2.
        for (int32_t type : {0, 1, 3, 6, 7})
        {
            Set(*m_poWorld, STA_race_fkIDtype_tour, 100 + type, type);
            Set(*m_poWorld, STA_race_fkIDcountry, 100 + type, 2);
        }
    }
    std::map<int32_t, int32_t> m_mapCaracs{{ECarac_PL, 60}, {ECarac_SP, 80}, {ECarac_MO, 40}, {ECarac_HI, 50}, {ECarac_PAV, 30}};
    int32_t m_iMainType = 1;
    SignalAnswer<RegSignal_GetClientDatabase> m_oClient{[this] { return static_cast<DBS_CDatabase*>(m_poWorld.get()); }};
    SignalAnswer<RegSignal_GetCyclistCarac> m_oCarac{[this](int32_t, int32_t c) { return m_mapCaracs[c]; }};
    SignalAnswer<RegSignal_GetCyclistMainRiderType> m_oType{[this](int32_t) { return m_iMainType; }};
};

TEST_F(GameToolsTest, CharacteristicScoreByGroup)
{
    EXPECT_FLOAT_EQ((40 + 50 + 80 + 60) * 0.25f, Tools_fGetTourCaracScore(11, 101));
    EXPECT_FLOAT_EQ((40 + 50) * 0.5f, Tools_fGetTourCaracScore(11, 103));
    EXPECT_FLOAT_EQ((60 + 60) / 3.0f, Tools_fGetTourCaracScore(11, 106));
    EXPECT_FLOAT_EQ((80 + 180) * 0.25f, Tools_fGetTourCaracScore(11, 107));
    EXPECT_FALSE(m_oLog.Contains("Type Tour inconnu"));
    EXPECT_FLOAT_EQ(0.0f, Tools_fGetTourCaracScore(11, 100));
    EXPECT_TRUE(m_oLog.Contains("Type Tour inconnu, wtf ??"));
}

TEST_F(GameToolsTest, HomeRaceBonus)
{
    int32_t compared = 0;
    SignalAnswer<RegSignal_CompareRegions> compare([&](int32_t, int32_t) { return compared; });
    Set(*m_poWorld, DYN_team_fkIDcountry, 1, 2); // rider 11's team is of the race's country
    Set(*m_poWorld, DYN_team_fkIDcountry, 2, 3);
    const struct
    {
        int32_t rider, r, bonus;
    } cases[] = {{11, 3, 5}, {11, 2, 3}, {11, 1, 0}, {21, 3, 10}, {21, 2, 8}, {21, 1, 0}, {21, 0, 0}};
    for (const auto& c : cases)
    {
        compared = c.r;
        EXPECT_EQ(c.bonus, Tools_iGetHomeRaceBonus(c.rider, 101)) << c.rider << " r " << c.r;
    }
}

TEST_F(GameToolsTest, RaceLoadAndRiderTypeBonuses)
{
    const float load[] = {2.0f, 1.0f, 0.5f, 0.0f, -1.0f, -2.0f, -4.0f, 0.0f};
    for (int32_t level = 0; level <= 7; ++level)
    {
        Set(*m_poWorld, DYN_cyclist_value_i_race_load_class, 11, level);
        EXPECT_FLOAT_EQ(load[level], Tools_fGetRaceLoadBonus(11)) << level;
    }
    const struct
    {
        int32_t type, race;
        float bonus;
    } cases[] = {{1, 107, -2}, {1, 101, 0}, {1, 103, 2}, {1, 106, -5}, {6, 106, 5}, {7, 107, 5}, {4, 103, -5},
                 {8, 103, 2},   // type 8 uses row 1, after a report
                 {5, 100, 0}};  // type of tour 0 counts as group D
    for (const auto& c : cases)
    {
        m_iMainType = c.type;
        Random_SeedSharedGenerator(9);
        EXPECT_FLOAT_EQ(c.bonus, Tools_fGetRiderTypeBonus(11, c.race)) << c.type << " " << c.race;
        // One draw each call, also with equal bounds.
        Random_CMersenneTwister copy(9);
        copy.uiGet();
        EXPECT_EQ(copy.uiGet(), s_fn_poGetRandomGenerator()->uiGet());
    }
    EXPECT_TRUE(m_oLog.Contains("Type rider pas pris en compte"));
}

TEST_F(GameToolsTest, RegistrationScoreReportsFrom150)
{
    SignalAnswer<RegSignal_CompareRegions> compare([](int32_t, int32_t) { return 1; });
    m_iMainType = 3; // bonus 0 in groups A and B
    Set(*m_poWorld, DYN_cyclist_value_i_race_load_class, 11, 3);
    m_mapCaracs = {{ECarac_MO, 150}, {ECarac_HI, 150}, {ECarac_SP, 150}, {ECarac_PL, 149}}; // group A: 149.75
    EXPECT_FLOAT_EQ(149.75f, Tools_fGetRosterRegistrationScore(11, 101));
    EXPECT_FALSE(m_oLog.Contains("too high"));
    m_mapCaracs = {{ECarac_MO, 150}, {ECarac_HI, 150}}; // group B: 150
    EXPECT_FLOAT_EQ(150.0f, Tools_fGetRosterRegistrationScore(11, 103));
    EXPECT_TRUE(m_oLog.Contains("Cyclist score 11, for his registration to the roster, is too high"));
}

TEST_F(GameToolsTest, RaceTypeScore)
{
    Set(*m_poWorld, DYN_cyclist_charac_i_mountain, 11, 70);
    Set(*m_poWorld, DYN_cyclist_charac_i_hill, 11, 60);
    Set(*m_poWorld, DYN_cyclist_charac_i_recuperation, 11, 50);
    Set(*m_poWorld, DYN_cyclist_charac_i_timetrial, 11, 40);
    Set(*m_poWorld, DYN_cyclist_charac_i_cobble, 11, 30);
    Set(*m_poWorld, DYN_cyclist_charac_i_sprint, 11, 20);
    Set(*m_poWorld, DYN_cyclist_charac_i_plain, 11, 10);
    Set(*m_poWorld, DYN_cyclist_charac_i_prologue, 11, 5);
    SetFloat(*m_poWorld, STA_type_tour_value_f_mountain, 3, 0.5f);
    SetFloat(*m_poWorld, STA_type_tour_value_f_sprint, 3, 0.25f);
    SetFloat(*m_poWorld, STA_type_tour_value_f_grand_tour, 3, 1.0f); // the prologue weight
    EXPECT_FLOAT_EQ(35 + 5 + 5, Tools_fGetRaceTypeScore(11, 103));
    EXPECT_FLOAT_EQ(70 + 60 + 50 + 40 + 30 + 20 + 10, Tools_fGetRaceTypeScore(11, 100)); // no prologue
    EXPECT_TRUE(m_oLog.Contains("La course est un tour mais fkIDtype_tour est nul."));
}

struct SpawnRecorder
{
    static std::vector<std::string>& Urls()
    {
        static std::vector<std::string> s_urls;
        return s_urls;
    }
    static bool Spawn(const std::vector<std::string>& argv)
    {
        Urls().push_back(argv.back());
        return true;
    }
};

TEST(GameToolsHelp, SplitAndLookUp)
{
    EXPECT_EQ((std::list<std::string>{"c", "b", "a"}), Tools_SplitPagePath("a/b/c"));
    EXPECT_EQ((std::list<std::string>{"c", "a"}), Tools_SplitPagePath("/a//c/"));
    EXPECT_TRUE(Tools_SplitPagePath("").empty());

    SpawnRecorder::Urls().clear();
    const Platform_FnSpawn previous = Platform_SetSpawner(&SpawnRecorder::Spawn);
    auto& pages = Tools_GetHelpPages();
    pages.clear();
    EXPECT_FALSE(Tools_OpenHelpPage("menu/team/roster")); // nothing, not even "default"
    pages = {{"menu/team/roster", "https://help.example/roster"}, {"team", "https://help.example/team"},
             {"menu", "http://help.example/menu"}, {"default", "https://help.example/"}, {"bad", "file:///etc/passwd"}};
    const struct
    {
        const char* path;
        const char* url;
    } cases[] = {{"menu/team/roster", "https://help.example/roster"}, {"menu/team/x", "https://help.example/team"},
                 {"menu/y/x", "http://help.example/menu"},          {"z/y/x", "https://help.example/"}};
    for (const auto& c : cases)
    {
        EXPECT_TRUE(Tools_OpenHelpPage(c.path)) << c.path;
        EXPECT_EQ(c.url, SpawnRecorder::Urls().back()) << c.path;
    }
    const size_t opened = SpawnRecorder::Urls().size();
    EXPECT_FALSE(Tools_OpenHelpPage("bad")); // only web addresses are opened
    EXPECT_EQ(opened, SpawnRecorder::Urls().size());
    pages.clear();
    Platform_SetSpawner(previous);
}
}
