// The quick simulation's parameter libraries: all 37 files, each defining every function the
// simulation looks up in it, loading and evaluating without a report and within bounds.
#include "world_test_support.h"

#include "database/ccaracmanager.h"
#include "database/xmlfunction.h"
#include "database/xmlfunctionlib.h"
#include "foundation/xmlparse.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace
{
// The functions the simulation looks up, by library.
const std::map<std::string, std::vector<std::string>> s_mapFunctions = {
    {"Main",
     {"AverageSpeed", "PreClassification", "Classification_Stage", "PreClassification_SmallGroups_GapLessThan10",
      "PreClassification_SmallGroups_GapMoreThan10", "Classification_Sprint_GapLessThan10",
      "Classification_Sprint_GapMoreThan10", "BaroudeurIA", "BreakAwayStartInPercent", "BreakAwayEndInPercent",
      "Classification_FlatCheckpoint", "Classification_MountainCheckpoint"}},
    {"BreakAway",
     {"NumCyclists", "BreakAwaySplitProbability", "OtherCyclists", "GoodCyclists", "TeamateValue",
      "ProbaBase_Classic", "ProbaBase_LessThan10Stages", "ProbaBase_MoreThan10Stages", "TeamateWork_Classic",
      "TeamateWork_LessThan10Stages", "TeamateWork_MoreThan10Stages", "ProbaBaseToKeepLeaderShirt_LessThan10Stages",
      "ProbaBaseToKeepLeaderShirt_MoreThan10Stages", "TeamateWorkToKeepLeaderShirt_LessThan10Stages",
      "TeamateWorkToKeepLeaderShirt_MoreThan10Stages", "MaxTimeFromWhichLeaderShirtCantBeTaken",
      "DifferenceWithPelotonInSeconds_Group1_Classic", "DifferenceWithPelotonInSeconds_Group1_Race",
      "DifferenceWithPelotonInSeconds_Group2", "DifferenceWithPelotonInSeconds_Group3",
      "DifferenceWithPelotonInSeconds_LeaderShirtTaken_Group1", "DifferenceWithPelotonInSeconds_LeaderShirtTaken_Group2",
      "DifferenceWithPelotonInSeconds_LeaderShirtTaken_Group3", "ModifSprint"}},
    {"Punchers",
     {"Leaders", "Baroudeurs", "Baroudeurs_CharacGapLessThan10", "Leaders_CharacGapLessThan10",
      "PuncherForce_GapLessThan10", "PuncherSuccessProba_GapLessThan10", "Baroudeurs_CharacGapMoreThan10",
      "Leaders_CharacGapMoreThan10", "PuncherForce_GapMoreThan10", "PuncherSuccessProba_GapMoreThan10",
      "NumCyclists", "DifferenceWithPelotonInSeconds"}},
    {"Peloton",
     {"ModifOnClassificationStage", "ModifOnPreClassification", "FractionInGrupetto", "TimeDiffGrupettoInSec",
      "FractionInFirstGroup", "NumGroups", "MinScoreDifferenceToCreateNewSmallGroup", "TimeDiffInterGroupSelector",
      "TimeDiffInterGroupInSec1", "TimeDiffInterGroupInSec2", "TimeDiffInterGroupInSec3",
      "TimeDiffGroupGroupSelector", "TimeDiffGroupGroupInSec1", "TimeDiffGroupGroupInSec2",
      "TimeDiffGroupGroupInSec3", "ModifSprintMassif", "ModifSprintIndiv", "PoissonPilote"}},
    {"Events", {"NumEvents", "EventType", "IsCyclistInjured"}},
};

// The file names the simulation builds: K_Main[S] (S for the cobbled kinds only), K_BreakAway,
// K_Punchers, K_Peloton[S] (no S for Mountain), K_Events.
std::set<std::string> ExpectedFiles()
{
    std::set<std::string> files;
    for (const std::string kind : {"Flat", "Hill", "Mountain", "Cobble_Flat", "Cobble_Hill"})
        for (const std::string suffix : {"", "_SmallTour", "_GrandTour"})
        {
            const bool cobbled = kind.rfind("Cobble", 0) == 0;
            files.insert("Xml/Simu/" + kind + "_Main" + (cobbled ? suffix : "") + ".xml");
            files.insert("Xml/Simu/" + kind + "_Peloton" + (kind == "Mountain" ? "" : suffix) + ".xml");
            files.insert("Xml/Simu/" + kind + "_BreakAway.xml");
            files.insert("Xml/Simu/" + kind + "_Punchers.xml");
            files.insert("Xml/Simu/" + kind + "_Events.xml");
        }
    return files;
}

// Bounds of a value by the function's use.
std::pair<float, float> Bounds(const std::string& library, const std::string& name)
{
    if (name == "AverageSpeed")
        return {36.0f, 48.0f};
    if (library == "BreakAway" && name == "NumCyclists")
        return {2.0f, 12.0f};
    if (name.find("Proba") != std::string::npos || name.find("Fraction") != std::string::npos ||
        name.find("TeamateWork") != std::string::npos)
        return {0.0f, 1.0f};
    if (name.find("Percent") != std::string::npos)
        return {0.0f, 100.0f};
    if (name.find("Selector") != std::string::npos)
        return {1.0f, 4.0f};
    if (library == "Events")
        return {0.0f, 3.0f};
    return {0.0f, 1200.0f}; // scores on the characteristics' scale (<= 85 + draws), gaps in seconds
}

TEST(WorldSimuTest, EveryLibraryDefinesItsFunctionsWithinBounds)
{
    twktest::ResetFoundationState();
    const std::map<std::string, std::string> files = WorldGen_SimuFiles();
    std::set<std::string> names;
    for (const auto& entry : files)
        names.insert(entry.first);
    EXPECT_EQ(ExpectedFiles(), names);
    EXPECT_EQ(37u, files.size());

    twktest::CapturedLog log;
    for (const auto& [path, text] : files)
    {
        SCOPED_TRACE(path);
        std::string key;
        for (const auto& entry : s_mapFunctions)
            if (path.find("_" + entry.first) != std::string::npos)
                key = entry.first;
        ASSERT_FALSE(key.empty());
        TiXmlDocument document;
        ASSERT_TRUE(XmlParse_LoadText(document, text)) << document.ErrorDesc();
        XmlFunctionLib lib;
        lib.Load(document.RootElement());
        // A rider with every race characteristic at the top of the world's scale.
        for (int32_t carac = 0; carac < 13; ++carac)
            lib.GetCaracManager()->m_fn_vSetRaceCarac(carac, 85.0f);
        for (const std::string& name : s_mapFunctions.at(key))
        {
            XmlFunction* function = lib.GetFunction(name);
            ASSERT_NE(nullptr, function) << name;
            const auto [low, high] = Bounds(key, name);
            for (int draw = 0; draw < 20; ++draw)
            {
                const float value = function->Compute();
                EXPECT_TRUE(std::isfinite(value)) << name;
                EXPECT_GE(value, low) << name;
                EXPECT_LE(value, high) << name;
            }
        }
    }
    EXPECT_EQ(std::string::npos, log.Text().find("ASSERT")) << log.Text();
}
}
