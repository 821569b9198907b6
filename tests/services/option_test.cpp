// Option values and the catalogue: conversions, bounds, short names, listeners, every row.
#include "services/coption.h"
#include "services/coptionsmanager.h"
#include "services/optioncatalogue.h"

#include "services_fixtures.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
TEST(OptionValue, IntegerTextsConvertLikeAStreamExtraction)
{
    struct Case
    {
        const char* text;
        int32_t value;
    };
    const Case cases[] = {
        {"42", 42}, {"  17", 17}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"-3", -3},
        {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}, {"00", 0}, {"+5", 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        cIntOption option(nullptr, "Option_Test", "", "");
        option.SetValueFromString(c.text);
        EXPECT_EQ(i32t, option.GetValue().GetType());
        EXPECT_EQ(c.value, option.GetValue().Get_i32Value());
    }
}

TEST(OptionValue, FloatTextsConvertAndRenderWithSixDecimals)
{
    struct Case
    {
        const char* text;
        const char* rendered;
    };
    const Case cases[] = {
        {"0.5", "0.500000"}, {"1", "1.000000"}, {" -2.25x", "-2.250000"}, {"nan", "0.000000"},
        {"inf", "0.000000"}, {"x1", "0.000000"}, {"1e3", "1000.000000"}, {".5", "0.500000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        cFloatOption option(nullptr, "Option_Test", "", "");
        option.SetValueFromString(c.text);
        EXPECT_EQ(c.rendered, option.GetValueAsString());
    }
    EXPECT_EQ(std::numeric_limits<float>::max(), Option_TextToFloat("1e300"));
}

TEST(OptionValue, BoundsInEitherOrderValidate)
{
    twktest::CapturedLog log;
    cIntOption textures(nullptr, "Option_Graph_Textures", "3", "0");
    const struct
    {
        int32_t value;
        bool valid;
    } cases[] = {{0, true}, {1, true}, {3, true}, {4, false}, {-1, false}};
    for (const auto& c : cases)
    {
        textures.SetValueFromInt(c.value);
        EXPECT_EQ(c.valid, textures.Validate()) << c.value;
    }
    EXPECT_EQ(3, textures.GetMinimum().Get_i32Value());
    EXPECT_EQ(0, textures.GetMaximum().Get_i32Value());
    EXPECT_TRUE(log.Contains("cIntOption::Validate Option_Graph_Textures failed"));

    cIntOption open(nullptr, "Option_Open", "", "");
    for (int32_t v : {INT32_MIN, 0, INT32_MAX})
    {
        open.SetValueFromInt(v);
        EXPECT_TRUE(open.Validate());
    }
    cFloatOption openFloat(nullptr, "Option_OpenFloat", "", "");
    openFloat.SetValueFromString("3.4e38");
    EXPECT_TRUE(openFloat.Validate());
}

TEST(OptionValue, RenderingAndShortNames)
{
    twktest::CapturedLog log;
    cIntOption never(nullptr, "Option_Never", "", "");
    EXPECT_EQ("", never.GetValueAsString());
    EXPECT_TRUE(log.Contains("The value has no type, returning null"));
    never.SetValueFromInt(-3);
    EXPECT_EQ("-3", never.GetValueAsString());

    const struct
    {
        const char* name;
        const char* shortName;
    } names[] = {{"Option_Graph_Shadow", "SHADOW"}, {"Option_Sound_FX", "SOUND_FX"}, {"Option_HW_FullScreen", "HW_FULLSCREEN"},
                 {"Option_Lng", "LNG"}, {"Option_Graph_MLAA", "MLAA"}, {"Volume", "VOLUME"}};
    for (const auto& n : names)
        EXPECT_EQ(n.shortName, cIntOption(nullptr, n.name, "", "").GetShortName()) << n.name;
}

TEST(OptionValue, ListenersRunInKeyOrderOnceEvenForTheSameValue)
{
    cIntOption option(nullptr, "Option_Test", "", "");
    std::vector<std::string> calls;
    option.AddListener(5, [&](cOptionsManager*, std::string v) { calls.push_back("5:" + v); });
    option.AddListener(-1, [&](cOptionsManager*, std::string v) { calls.push_back("-1:" + v); });
    option.AddListener(5, [&](cOptionsManager*, std::string v) { calls.push_back("second:" + v); });
    EXPECT_EQ(0, option.GetChangedFlag());
    option.SetValueFromString("7");
    option.SetValueFromString("7");
    EXPECT_EQ(1, option.GetChangedFlag());
    EXPECT_EQ((std::vector<std::string>{"-1:7", "5:7", "-1:7", "5:7"}), calls);
}

TEST(OptionValue, ModifiedComparesWithTheSnapshot)
{
    cFloatOption f(nullptr, "Option_F", "", "");
    f.SetValueFromString("0.5");
    f.TakeSnapshot();
    EXPECT_FALSE(f.IsModified());
    f.SetValueFromString("0.25");
    EXPECT_TRUE(f.IsModified());
    f.RestoreSnapshot();
    EXPECT_FALSE(f.IsModified());
    cStringOption s(nullptr, "Option_S", "", "");
    s.SetValueFromString("a");
    s.TakeSnapshot();
    s.SetValueFromString("b");
    EXPECT_TRUE(s.IsModified());
}

// ---- The catalogue -----------------------------------------------------------------------------

class Catalogue : public ::testing::Test
{
protected:
    void SetUp() override { twktest::ResetFoundationState(); }
    twktest::OptionsWorld world;
};

TEST_F(Catalogue, BuildsEveryOptionWithItsKindAndSlots)
{
    cOptionsManager& m = world.Manager();
    m.CreateOptions();
    EXPECT_EQ(72u, m.GetNumOptions());
    EXPECT_EQ(9u, m.GetNumLevelSlots());
    EXPECT_EQ(17u, m.GetNumSwitchSlots());
    EXPECT_EQ(56, m.GetIdByName("Option_Language"));
    EXPECT_EQ(83, m.GetIdByName("Option_Lng"));
    for (int32_t id : {0, 66})
        EXPECT_NE(nullptr, dynamic_cast<cStringOption*>(m.GetOption(id))) << id;
    for (int32_t id : {62, 65, 67, 68, 77, 78, 79, 80, 81, 82, 85, 86, 87})
        EXPECT_NE(nullptr, dynamic_cast<cFloatOption*>(m.GetOption(id))) << id;
    for (const cOptionRow& r : OptionCatalogue_GetRows())
        if (r.eKind == eOptionKind::Int)
            EXPECT_NE(nullptr, dynamic_cast<cIntOption*>(m.GetOption(r.iId))) << r.szName;
}

// Every row: its default lies within its bounds, it survives a save and a read, and a value
// beyond either bound is clamped to that bound.
TEST_F(Catalogue, EveryRowDefaultsInRangeRoundTripsAndClamps)
{
    cOptionsManager& m = world.Started();
    for (const cOptionRow& r : OptionCatalogue_GetRows())
        EXPECT_TRUE(m.GetOption(r.iId)->Validate()) << r.szName;
    // Round trip: a value per row, saved, read by a fresh manager.
    for (const cOptionRow& r : OptionCatalogue_GetRows())
        if (r.eKind == eOptionKind::Text)
            m.SetValue(r.iId, std::string("text of ") + r.szName);
        else if (r.eKind == eOptionKind::Float)
            m.SetValue(r.iId, r.szMax[0] ? r.szMax : "0.125");
        else if (r.iId != OPTION_Language && r.iId != OPTION_Lng)
            m.SetValue(r.iId, r.szMax[0] ? r.szMax : (r.szMin[0] ? r.szMin : "-7"));
    ASSERT_TRUE(m.SaveOptions());
    std::map<int32_t, std::string> saved;
    for (const cOptionRow& r : OptionCatalogue_GetRows())
        saved[r.iId] = m.GetOption(r.iId)->GetValueAsString();
    world.Restart();
    cOptionsManager& again = world.Manager();
    again.CreateOptions();
    EXPECT_EQ(1, again.LoadUserOptions());
    for (const cOptionRow& r : OptionCatalogue_GetRows())
        EXPECT_EQ(saved[r.iId], again.GetOption(r.iId)->GetValueAsString()) << r.szName;
    // Both ends clamp.
    twktest::CapturedLog log;
    for (const cOptionRow& r : OptionCatalogue_GetRows())
    {
        SCOPED_TRACE(r.szName);
        cOption* o = again.GetOption(r.iId);
        if (r.eKind == eOptionKind::Int && (r.szMin[0] || r.szMax[0]))
        {
            const int32_t lo = std::min(again.GetIntLimit(r.iId, false), again.GetIntLimit(r.iId, true));
            const int32_t hi = std::max(again.GetIntLimit(r.iId, false), again.GetIntLimit(r.iId, true));
            if (lo > INT32_MIN)
            {
                o->SetValueFromInt(lo - 1);
                EXPECT_FALSE(o->Validate());
                EXPECT_TRUE(o->Clamp());
                EXPECT_EQ(lo, again.GetIntValue(r.iId));
            }
            if (hi < INT32_MAX)
            {
                o->SetValueFromInt(hi + 1);
                EXPECT_TRUE(o->Clamp());
                EXPECT_EQ(hi, again.GetIntValue(r.iId));
            }
        }
        else if (r.eKind == eOptionKind::Float && r.szMin[0] && r.szMax[0])
        {
            o->SetValueFromString("-1000");
            EXPECT_TRUE(o->Clamp());
            EXPECT_EQ(again.GetFloatLimit(r.iId, false), again.GetFloatValue(r.iId));
            o->SetValueFromString("1000");
            EXPECT_TRUE(o->Clamp());
            EXPECT_EQ(again.GetFloatLimit(r.iId, true), again.GetFloatValue(r.iId));
        }
    }
}

TEST_F(Catalogue, OpenEndedBoundsAcceptFromTheirMinimumUp)
{
    cOptionsManager& m = world.Started();
    const struct
    {
        int32_t id;
        int32_t value;
        bool valid;
    } cases[] = {{69, 0, true}, {69, 127, true}, {69, 128, false}, {64, 1000000, true}, {64, -1, false},
                 {71, 5, true}, {71, -1, false}, {38, 3, true}, {38, 4, false}};
    twktest::CapturedLog log;
    for (const auto& c : cases)
    {
        m.SetIntValue(c.id, c.value);
        EXPECT_EQ(c.valid, m.GetOption(c.id)->Validate()) << c.id << " " << c.value;
    }
}
}  // namespace
