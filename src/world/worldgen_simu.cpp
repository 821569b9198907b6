// The parameter libraries of the quick simulation ("Xml/Simu/"): five formula libraries per stage
// kind (Main, BreakAway, Punchers, Peloton, Events), the Main libraries of the cobbled kinds and
// the Peloton libraries of every kind but Mountain once per stage-count suffix (none, _SmallTour,
// _GrandTour): 37 files from one template. Every function the simulation looks up is defined,
// and every value stays in the bounds its use expects: speeds 36-47 km/h, breakaways of 2-12
// riders, probabilities in 0..1, gaps in seconds, scores on the characteristics' scale.
#include "world/worldgen_cgenerator.h"

#include "foundation/strings.h"

#include <utility>
#include <vector>

namespace
{
using Weights = std::vector<std::pair<const char*, int>>; // characteristic code, weight

// Formula pieces.
std::string Constant(double value)
{
    // "multiply" over no operand is 1, times the coefficient.
    return String_Printf("<function coeff=\"%g\"><operator type=\"multiply\"/></function>", value);
}

std::string Random(double low, double high)
{
    return String_Printf("<random min=\"%g\" max=\"%g\"/>", low, high);
}

std::string RandomInt(int low, int high)
{
    return String_Printf("<random_int min=\"%d\" max=\"%d\"/>", low, high);
}

std::string Ponderate(const Weights& weights, double coeff = 1.0)
{
    std::string xml = String_Printf("<function coeff=\"%g\"><operator type=\"ponderate\">", coeff);
    for (const auto& weight : weights)
        xml += String_Printf("<weight value=\"%d\"/>", weight.second);
    xml += "</operator>";
    for (const auto& weight : weights)
        xml += String_Printf("<inrace_charac name=\"%s\"/>", weight.first);
    return xml + "</function>";
}

// A named function: the sum of its parts.
std::string Function(const char* name, const std::string& body)
{
    return String_Printf("  <function name=\"%s\"><operator type=\"add\"/>%s</function>\n", name, body.c_str());
}

// The stage kinds and what shapes their races.
struct SKind
{
    const char* word;
    Weights score;          // stage score
    Weights sprint;         // final sprint inside a group
    double speedLow, speedHigh;
    int breakawayMax;
    double grupetto;        // fraction of the peloton in the grupetto
    double firstGroup;      // fraction in the first peloton group
    int groupsLow, groupsHigh;
};
const SKind s_aKinds[] = {
    {"Flat", {{"PL", 3}, {"SP", 2}, {"ACC", 2}, {"END", 1}, {"RES", 1}}, {{"SP", 4}, {"ACC", 3}, {"PL", 1}}, 43, 47, 6,
     0.02, 0.85, 1, 2},
    {"Hill", {{"ACC", 2}, {"MO", 1}, {"PL", 1}, {"RES", 2}, {"BAR", 1}}, {{"ACC", 3}, {"SP", 2}, {"MO", 1}}, 40, 44, 8,
     0.1, 0.5, 2, 4},
    {"Mountain", {{"MO", 4}, {"RES", 2}, {"END", 2}}, {{"MO", 3}, {"ACC", 1}, {"RES", 1}}, 36, 40, 12, 0.3, 0.15, 4, 8},
    {"Cobble_Flat", {{"PAV", 4}, {"PL", 2}, {"RES", 1}, {"SP", 1}}, {{"PAV", 2}, {"SP", 2}, {"ACC", 2}}, 41, 45, 8,
     0.1, 0.4, 3, 6},
    {"Cobble_Hill", {{"PAV", 3}, {"ACC", 2}, {"RES", 2}, {"MO", 1}}, {{"PAV", 2}, {"ACC", 2}, {"SP", 1}}, 40, 44, 8,
     0.15, 0.3, 3, 6},
};

const char* const s_aszSuffixes[] = {"", "_SmallTour", "_GrandTour"};

std::string Library(const char* name, const std::string& functions)
{
    return String_Printf("<function_lib name=\"%s\">\n", name) + functions + "</function_lib>\n";
}

std::string MainLibrary(const SKind& kind)
{
    const std::string score = Ponderate(kind.score) + Random(0, 4);
    const std::string sprint = Ponderate(kind.sprint) + Random(0, 4);
    const std::string smallGroups = Ponderate({{"BAR", 2}, {"ACC", 1}, {"SP", 1}, {"RES", 1}}) + Random(0, 4);
    std::string xml;
    xml += Function("AverageSpeed", Random(kind.speedLow, kind.speedHigh));
    xml += Function("PreClassification", score);
    xml += Function("Classification_Stage", score);
    xml += Function("PreClassification_SmallGroups_GapLessThan10", smallGroups);
    xml += Function("PreClassification_SmallGroups_GapMoreThan10", smallGroups);
    xml += Function("Classification_Sprint_GapLessThan10", sprint);
    xml += Function("Classification_Sprint_GapMoreThan10", sprint);
    xml += Function("BaroudeurIA", Ponderate({{"BAR", 3}, {"END", 1}, {"RES", 1}}) + Random(0, 10));
    xml += Function("BreakAwayStartInPercent", Random(5, 20));
    xml += Function("BreakAwayEndInPercent", Random(80, 95));
    xml += Function("Classification_FlatCheckpoint", Ponderate({{"SP", 2}, {"ACC", 2}, {"BAR", 1}}) + Random(0, 4));
    xml += Function("Classification_MountainCheckpoint", Ponderate({{"MO", 3}, {"BAR", 1}}) + Random(0, 4));
    return Library("Main", xml);
}

std::string BreakAwayLibrary(const SKind& kind)
{
    const std::string candidates = Ponderate({{"BAR", 2}, {"END", 1}}) + Random(0, 10);
    std::string xml;
    xml += Function("NumCyclists", RandomInt(2, kind.breakawayMax));
    xml += Function("BreakAwaySplitProbability", Constant(0.2));
    xml += Function("OtherCyclists", candidates);
    xml += Function("GoodCyclists", Ponderate({{"BAR", 2}, {"PL", 1}, {"MO", 1}}) + Random(0, 10));
    xml += Function("TeamateValue", Ponderate({{"PL", 1}, {"END", 1}, {"RES", 1}}));
    xml += Function("ProbaBase_Classic", Constant(0.7));
    xml += Function("ProbaBase_LessThan10Stages", Constant(0.65));
    xml += Function("ProbaBase_MoreThan10Stages", Constant(0.6));
    xml += Function("TeamateWork_Classic", Constant(0.03));
    xml += Function("TeamateWork_LessThan10Stages", Constant(0.03));
    xml += Function("TeamateWork_MoreThan10Stages", Constant(0.02));
    xml += Function("ProbaBaseToKeepLeaderShirt_LessThan10Stages", Constant(0.75));
    xml += Function("ProbaBaseToKeepLeaderShirt_MoreThan10Stages", Constant(0.8));
    xml += Function("TeamateWorkToKeepLeaderShirt_LessThan10Stages", Constant(0.02));
    xml += Function("TeamateWorkToKeepLeaderShirt_MoreThan10Stages", Constant(0.02));
    xml += Function("MaxTimeFromWhichLeaderShirtCantBeTaken", Constant(600));
    xml += Function("DifferenceWithPelotonInSeconds_Group1_Classic", Random(20, 180));
    xml += Function("DifferenceWithPelotonInSeconds_Group1_Race", Random(30, 300));
    xml += Function("DifferenceWithPelotonInSeconds_Group2", Random(10, 120));
    xml += Function("DifferenceWithPelotonInSeconds_Group3", Random(5, 60));
    xml += Function("DifferenceWithPelotonInSeconds_LeaderShirtTaken_Group1", Random(60, 400));
    xml += Function("DifferenceWithPelotonInSeconds_LeaderShirtTaken_Group2", Random(30, 200));
    xml += Function("DifferenceWithPelotonInSeconds_LeaderShirtTaken_Group3", Random(10, 100));
    xml += Function("ModifSprint", Constant(1.0));
    return Library("BreakAway", xml);
}

std::string PunchersLibrary(const SKind&)
{
    const std::string attackers = Ponderate({{"ACC", 2}, {"BAR", 1}, {"MO", 1}}) + Random(0, 10);
    const std::string charac = Ponderate({{"ACC", 2}, {"MO", 1}, {"RES", 1}});
    std::string xml;
    xml += Function("Leaders", attackers);
    xml += Function("Baroudeurs", attackers);
    for (const char* gap : {"GapLessThan10", "GapMoreThan10"})
    {
        xml += Function(String_Printf("Baroudeurs_Charac%s", gap).c_str(), charac);
        xml += Function(String_Printf("Leaders_Charac%s", gap).c_str(), charac);
        xml += Function(String_Printf("PuncherForce_%s", gap).c_str(), Ponderate({{"ACC", 2}, {"MO", 1}}));
        xml += Function(String_Printf("PuncherSuccessProba_%s", gap).c_str(), Constant(0.3));
    }
    xml += Function("NumCyclists", RandomInt(1, 5));
    xml += Function("DifferenceWithPelotonInSeconds", Random(5, 40));
    return Library("Punchers", xml);
}

std::string PelotonLibrary(const SKind& kind, const char* suffix)
{
    // Longer tours keep their pelotons a little more together.
    const double spread = std::string(suffix) == "_GrandTour" ? 0.8 : 1.0;
    std::string xml;
    xml += Function("ModifOnClassificationStage", Constant(1.0));
    xml += Function("ModifOnPreClassification", Constant(1.0));
    xml += Function("FractionInGrupetto", Constant(kind.grupetto));
    xml += Function("TimeDiffGrupettoInSec", Random(120 * spread, 900 * spread));
    xml += Function("FractionInFirstGroup", Constant(kind.firstGroup));
    xml += Function("NumGroups", Random(kind.groupsLow, kind.groupsHigh));
    xml += Function("MinScoreDifferenceToCreateNewSmallGroup", Constant(2.0));
    xml += Function("TimeDiffInterGroupSelector", Random(1, 3.99));
    xml += Function("TimeDiffInterGroupInSec1", Random(0, 5));
    xml += Function("TimeDiffInterGroupInSec2", Random(5, 20));
    xml += Function("TimeDiffInterGroupInSec3", Random(20, 60 * spread));
    xml += Function("TimeDiffGroupGroupSelector", Random(1, 3.99));
    xml += Function("TimeDiffGroupGroupInSec1", Random(10, 30));
    xml += Function("TimeDiffGroupGroupInSec2", Random(30, 90));
    xml += Function("TimeDiffGroupGroupInSec3", Random(90, 240 * spread));
    xml += Function("ModifSprintMassif", Constant(1.0));
    xml += Function("ModifSprintIndiv", Constant(1.0));
    xml += Function("PoissonPilote", Ponderate({{"SP", 1}, {"ACC", 1}, {"PL", 1}}, 0.05));
    return Library("Peloton", xml);
}

std::string EventsLibrary(const SKind& kind)
{
    const bool cobbles = std::string(kind.word).rfind("Cobble", 0) == 0;
    std::string xml;
    xml += Function("NumEvents", RandomInt(0, cobbles ? 3 : 2));
    // 1 a puncture, 2 a fall.
    xml += Function("EventType", String_Printf("<random_proba><proba value=\"%g\" output=\"1\"/>"
                                               "<proba value=\"%g\" output=\"2\"/></random_proba>",
                                               cobbles ? 0.6 : 0.7, cobbles ? 0.4 : 0.3));
    xml += Function("IsCyclistInjured", "<random_proba><proba value=\"0.9\" output=\"0\"/>"
                                        "<proba value=\"0.1\" output=\"1\"/></random_proba>");
    return Library("Events", xml);
}
}

std::map<std::string, std::string> WorldGen_SimuFiles()
{
    std::map<std::string, std::string> files;
    for (const SKind& kind : s_aKinds)
    {
        const std::string base = std::string("Xml/Simu/") + kind.word;
        const bool mountain = std::string(kind.word) == "Mountain";
        const bool cobbled = std::string(kind.word).rfind("Cobble", 0) == 0;
        for (const char* suffix : s_aszSuffixes)
        {
            if (mountain && *suffix)
                continue;
            if (cobbled || !*suffix)
                files[base + "_Main" + (cobbled ? suffix : "") + ".xml"] = MainLibrary(kind);
            files[base + "_Peloton" + suffix + ".xml"] = PelotonLibrary(kind, suffix);
        }
        files[base + "_BreakAway.xml"] = BreakAwayLibrary(kind);
        files[base + "_Punchers.xml"] = PunchersLibrary(kind);
        files[base + "_Events.xml"] = EventsLibrary(kind);
    }
    return files;
}
