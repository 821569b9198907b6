// The XML files of the generated world: default options, the language edition file, the rider-type
// characteristic files and the sprint bonus rules.
#include "world/worldgen_cgenerator.h"
#include "world/worldgen_characteristics.h"

#include "foundation/strings.h"

#include <algorithm>
#include <cmath>

namespace
{
// Probabilities (in hundredths, summing to 100) over the 8 intervals of a section, centred on
// one interval: a quarter each side, the rest in the centre.
std::vector<std::pair<int32_t, int32_t>> Spread(int32_t centre)
{
    std::vector<std::pair<int32_t, int32_t>> probas;
    const int32_t below = std::max(0, centre - 1);
    const int32_t above = std::min(7, centre + 1);
    if (below != centre)
        probas.push_back({below, 25});
    probas.push_back({centre, 50 + (below == centre ? 25 : 0) + (above == centre ? 25 : 0)});
    if (above != centre)
        probas.push_back({above, 25});
    return probas;
}

std::string Potentials(int32_t type, double levelWeight, double strengthWeight)
{
    std::string xml;
    for (int32_t level = 0; level <= 8; ++level)
    {
        xml += String_Printf("    <potential value=\"%d\">\n", level);
        for (const WorldGen_SCharacteristic& carac : g_aWorldGen_Characteristics)
        {
            const double strength = carac.m_adStrength[type - 1];
            const int32_t centre =
                std::clamp(static_cast<int32_t>(std::lround(level * levelWeight + strength * strengthWeight)), 0, 7);
            xml += String_Printf("      <carac name=\"%s\">\n", carac.m_szFileName);
            for (const auto& [interval, hundredths] : Spread(centre))
                xml += String_Printf("        <proba value=\"%d.%02d\" minmax=\"%d\" />\n", hundredths / 100,
                                     hundredths % 100, interval);
            xml += "      </carac>\n";
        }
        xml += "    </potential>\n";
    }
    return xml;
}

std::string TypeRiderFile(int32_t type)
{
    std::string xml = String_Printf("<typerider type=\"%d\">\n", type);
    // Base values of young riders: four age groups (18..21) of eight intervals each inside 50..80,
    // older riders starting a little higher.
    xml += "  <basecaracs>\n    <interval>\n";
    for (int32_t age = 18; age <= 21; ++age)
    {
        xml += String_Printf("      <age value=\"%d\">\n", age);
        for (int32_t k = 0; k < 8; ++k)
        {
            const int32_t low = 50 + 2 * (age - 18) + 3 * k;
            xml += String_Printf("        <minmax min=\"%d\" max=\"%d\" />\n", low, low + 3);
        }
        xml += "      </age>\n";
    }
    xml += "    </interval>\n";
    xml += Potentials(type, 0.45, 3.0);
    xml += "  </basecaracs>\n";
    // Ceilings of progression: one list of eight intervals up to 85.
    static const int32_t s_aiMaxima[8][2] = {{50, 54}, {55, 59}, {60, 64}, {65, 69},
                                             {70, 74}, {75, 78}, {79, 82}, {83, 85}};
    xml += "  <potentialmax>\n    <interval>\n      <age value=\"0\">\n";
    for (const auto& range : s_aiMaxima)
        xml += String_Printf("        <minmax min=\"%d\" max=\"%d\" />\n", range[0], range[1]);
    xml += "      </age>\n    </interval>\n";
    xml += Potentials(type, 0.55, 3.0);
    xml += "  </potentialmax>\n</typerider>\n";
    return xml;
}

// The sprint bonus rules every race falls back to.
struct SRule
{
    const char* sourceIn;
    const char* typeIn;
    const char* sourceOut;
    const char* typeOut;
    std::vector<int32_t> bonus;
};
struct SSprintType
{
    const char* word;
    std::vector<SRule> rules;
};

std::string BonusRules()
{
    const std::vector<int32_t> stagePoints = {50, 30, 20, 18, 16, 14, 12, 10, 8, 7, 6, 5, 4, 3, 2};
    const std::vector<int32_t> hillPoints = {30, 25, 22, 19, 17, 15, 13, 11, 9, 7, 6, 5, 4, 3, 2};
    const std::vector<int32_t> mountainStagePoints = {20, 17, 15, 13, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    // Time bonuses take seconds off a rider's time: negative.
    const std::vector<int32_t> finishTime = {-10, -6, -4};
    const std::vector<SSprintType> types = {
        {"mountain_hc", {{"SPRINT", "TIME", "STAGE", "MOUNTAIN", {20, 15, 12, 10, 8, 6, 4, 2}}}},
        {"mountain_1", {{"SPRINT", "TIME", "STAGE", "MOUNTAIN", {10, 8, 6, 4, 2, 1}}}},
        {"mountain_2", {{"SPRINT", "TIME", "STAGE", "MOUNTAIN", {5, 3, 2, 1}}}},
        {"mountain_3", {{"SPRINT", "TIME", "STAGE", "MOUNTAIN", {2, 1}}}},
        {"mountain_4", {{"SPRINT", "TIME", "STAGE", "MOUNTAIN", {1}}}},
        {"sprint_bonif",
         {{"SPRINT", "TIME", "STAGE", "TIME", {-3, -2, -1}},
          {"SPRINT", "TIME", "STAGE", "POINTS", {20, 17, 15, 13, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}}}},
        {"finish_classic", {{"STAGE", "TIME", "STAGE", "POINTS", stagePoints}}},
        {"finish_flat",
         {{"STAGE", "TIME", "STAGE", "TIME", finishTime}, {"STAGE", "TIME", "STAGE", "POINTS", stagePoints}}},
        {"finish_hill",
         {{"STAGE", "TIME", "STAGE", "TIME", finishTime}, {"STAGE", "TIME", "STAGE", "POINTS", hillPoints}}},
        {"finish_mountainstage",
         {{"STAGE", "TIME", "STAGE", "TIME", finishTime}, {"STAGE", "TIME", "STAGE", "POINTS", mountainStagePoints}}},
        {"finish_mountain_hc",
         {{"STAGE", "TIME", "STAGE", "TIME", finishTime},
          {"STAGE", "TIME", "STAGE", "MOUNTAIN", {40, 30, 24, 20, 16, 12, 8, 4}},
          {"STAGE", "TIME", "STAGE", "POINTS", mountainStagePoints}}},
        {"finish_mountain_1",
         {{"STAGE", "TIME", "STAGE", "TIME", finishTime},
          {"STAGE", "TIME", "STAGE", "MOUNTAIN", {20, 16, 12, 8, 4, 2}},
          {"STAGE", "TIME", "STAGE", "POINTS", mountainStagePoints}}},
        {"finish_mountain_2",
         {{"STAGE", "TIME", "STAGE", "TIME", finishTime},
          {"STAGE", "TIME", "STAGE", "MOUNTAIN", {10, 6, 4, 2}},
          {"STAGE", "TIME", "STAGE", "POINTS", hillPoints}}},
        {"finish_mountain_3",
         {{"STAGE", "TIME", "STAGE", "TIME", finishTime},
          {"STAGE", "TIME", "STAGE", "MOUNTAIN", {4, 2}},
          {"STAGE", "TIME", "STAGE", "POINTS", hillPoints}}},
        {"finish_mountain_4",
         {{"STAGE", "TIME", "STAGE", "TIME", finishTime},
          {"STAGE", "TIME", "STAGE", "MOUNTAIN", {2}},
          {"STAGE", "TIME", "STAGE", "POINTS", hillPoints}}},
        {"finish_itt", {{"STAGE", "TIME", "STAGE", "POINTS", mountainStagePoints}}},
        {"finish_ttt", {{"STAGE", "TIME", "STAGE", "POINTS", {15, 12, 10, 8, 6, 5, 4, 3, 2, 1}}}},
        {"finish_itt_mountain",
         {{"STAGE", "TIME", "STAGE", "POINTS", mountainStagePoints},
          {"STAGE", "TIME", "STAGE", "MOUNTAIN", {10, 6, 4, 2}}}},
    };
    std::string xml = "<classifications>\n";
    for (const SSprintType& type : types)
    {
        xml += String_Printf("  <sprint_type type=\"%s\">\n", type.word);
        for (const SRule& rule : type.rules)
        {
            xml += String_Printf("    <sprint_bonus source_in=\"%s\" type_in=\"%s\" source_out=\"%s\" type_out=\"%s\">\n",
                                 rule.sourceIn, rule.typeIn, rule.sourceOut, rule.typeOut);
            for (const int32_t bonus : rule.bonus)
                xml += String_Printf("      <rank bonus=\"%d\" />\n", bonus);
            xml += "    </sprint_bonus>\n";
        }
        xml += "  </sprint_type>\n";
    }
    return xml + "</classifications>\n";
}
}

std::map<std::string, std::string> WorldGen_CGenerator::XmlFiles() const
{
    std::map<std::string, std::string> files;

    // Default options: one element per option, the language by its name.
    std::string options = "<Options>\n";
    for (const WorldGen_SOption& option : m_rSources.m_vecOptions)
        options += option.m_sValue.empty()
                       ? String_Printf("  <%s />\n", option.m_sName.c_str())
                       : String_Printf("  <%s>%s</%s>\n", option.m_sName.c_str(), option.m_sValue.c_str(),
                                       option.m_sName.c_str());
    files["Xml/DefaultOptions.xml"] = options + "</Options>\n";

    // The languages of the edition: English only.
    files["Xml/Config2.dat"] = "<Config>\n  <language english=\"1\" />\n</Config>\n";

    for (int32_t type = 1; type <= 7; ++type)
        files["Xml/RiderCarac/TypeRider_" + RiderTypeNames()[static_cast<size_t>(type - 1)] + ".xml"] =
            TypeRiderFile(type);

    files["Xml/Classifications/defaut.xml"] = BonusRules();
    files.merge(WorldGen_SimuFiles());
    return files;
}
