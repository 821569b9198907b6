// The Random Init process on the generated mini world: the rider-type generator read from small
// files of our own, the career-start passes, the packed levels and the weather preferences.
#include "career/youngriders/gm2_cgameprocess_cyclistrandominit.h"
#include "career/support/career_harness.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/random_cgenerator.h"
#include "foundation/xmlparse.h"
#include "youngriders_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
using twkcareer::CareerHarness;

// Serves files from a map while it exists.
class FileServer
{
public:
    FileServer()
    {
        m_fnPrevious = GM2_CGameProcess_CyclistRandomInit::s_fn_SetFileReader([this](TiXmlDocument& document, const std::string& path) {
            ++m_mapReads[path];
            const auto file = m_mapFiles.find(path);
            return file != m_mapFiles.end() && XmlParse_LoadText(document, file->second);
        });
    }
    ~FileServer() { GM2_CGameProcess_CyclistRandomInit::s_fn_SetFileReader(m_fnPrevious); }
    std::map<std::string, std::string> m_mapFiles;
    std::map<std::string, int32_t> m_mapReads;

private:
    GM2_CGameProcess_CyclistRandomInit::FileReader m_fnPrevious;
};

// A file of one level (2) whose "plain" characteristic holds the given probability elements.
std::string OneCaracFile(const std::string& _sProbas, const std::string& _sExtraCarac = "")
{
    return "<typerider>\n<basecaracs>\n<interval><age value=\"18\"><minmax min=\"50\" max=\"52\"/>"
           "<minmax min=\"53\" max=\"55\"/><!-- a comment --><minmax min=\"56\" max=\"58\"/><other/></age></interval>\n"
           "<potential value=\"2\"><carac name=\"plain\">" +
           _sProbas + "</carac>" + _sExtraCarac + "</potential>\n</basecaracs>\n</typerider>\n";
}

class RandomInitTest : public ::testing::Test
{
protected:
    RandomInitTest() : m_oCareer(7)
    {
        m_poRandomInit = m_oCareer.Manager().GetModeProcesses().m_poRandomInit;
        m_sTypeFile = std::string("Xml/RiderCarac/TypeRider_") +
                      DBS_CAccessor(&m_oCareer.Database(), STA_type_rider_gene_sz_name).szGet(EROW_Key, 1) + ".xml";
    }
    std::vector<int32_t> Slots(const std::string& _sProbas, CharacIntervals* _pIntervals = nullptr)
    {
        m_oFiles.m_mapFiles[m_sTypeFile] = OneCaracFile(_sProbas);
        m_poRandomInit->m_fn_vReleaseCharacsGenerator();
        CharacIntervals intervals;
        CharacDistributions distributions;
        m_poRandomInit->m_fn_vRetrieveCharacsGenerator(2, 1, &intervals, &distributions, "basecaracs");
        if (_pIntervals != nullptr)
            *_pIntervals = intervals;
        return distributions.count(0) ? distributions[0] : std::vector<int32_t>{};
    }

    twkyoung::ReportLog m_oAsserts;
    CareerHarness m_oCareer;
    FileServer m_oFiles; // after the harness: its reader wins while the test runs
    GM2_CGameProcess_CyclistRandomInit* m_poRandomInit = nullptr;
    std::string m_sTypeFile;
};

TEST_F(RandomInitTest, TheProcessIsLiveInTheCareerAndAnswersItsSignals)
{
    ASSERT_NE(m_poRandomInit, nullptr);
    EXPECT_EQ(m_poRandomInit->GetName(), "Random Init");
    m_oFiles.m_mapFiles[m_sTypeFile] = OneCaracFile("<proba value=\"1.0\" minmax=\"1\"/>");
    CharacIntervals intervals;
    CharacDistributions distributions;
    RegSignal_RetrieveCharacsGenerator::Fire(2, 1, &intervals, &distributions, "basecaracs");
    EXPECT_EQ(m_poRandomInit->GetCachedRiderType(), 1);
    RegSignal_ReleaseCharacsGenerator::Fire();
    EXPECT_EQ(m_poRandomInit->GetCachedRiderType(), 0);
}

TEST_F(RandomInitTest, ProbabilitiesFillTheHundredSlots)
{
    struct SCase
    {
        const char* probas;
        std::vector<std::pair<int32_t, int32_t>> runs; // (slot count, interval)
        const char* report;                          // "" none
    };
    const std::vector<SCase> cases = {
        {"<proba value=\"0.3\" minmax=\"0\"/><proba value=\"0.3\" minmax=\"1\"/><proba value=\"0.3\" minmax=\"2\"/>",
         {{30, 0}, {30, 1}, {40, 2}}, "sum of proba < 100"},
        {"<proba value=\"0.6\" minmax=\"1\"/><proba value=\"0.6\" minmax=\"2\"/>", {{60, 1}, {40, 2}}, "sum of proba > 100"},
        {"<proba value=\"0.004\" minmax=\"2\"/><proba value=\"1.0\" minmax=\"1\"/>", {{100, 1}}, ""},
        {"", {{100, 0}}, "sum of proba < 100"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.probas);
        m_oAsserts.Clear();
        const std::vector<int32_t> slots = Slots(c.probas);
        ASSERT_EQ(slots.size(), 100u);
        size_t at = 0;
        for (const auto& [count, interval] : c.runs)
            for (int32_t i = 0; i < count; ++i, ++at)
                EXPECT_EQ(slots[at], interval) << "slot " << at;
        if (*c.report != 0)
            EXPECT_TRUE(m_oAsserts.Contains(c.report));
        else
            EXPECT_EQ(m_oAsserts.Count(), 0u) << m_oAsserts.Text();
    }
}

TEST_F(RandomInitTest, IntervalsAreEveryElementAfterTheFirstMinmaxAndTheFirstDefinitionWins)
{
    CharacIntervals intervals;
    Slots("<proba value=\"1.0\" minmax=\"1\"/>", &intervals);
    // The element <other/> counts as an interval (0, 0); the comment is skipped.
    EXPECT_EQ(intervals, (CharacIntervals{{50, 52}, {53, 55}, {56, 58}, {0, 0}}));

    m_oFiles.m_mapFiles[m_sTypeFile] = OneCaracFile("<proba value=\"1.0\" minmax=\"1\"/>",
                                                    "<carac name=\"plain\"><proba value=\"1.0\" minmax=\"2\"/></carac>");
    m_poRandomInit->m_fn_vReleaseCharacsGenerator();
    CharacDistributions distributions;
    m_poRandomInit->m_fn_vRetrieveCharacsGenerator(2, 1, &intervals, &distributions, "basecaracs");
    ASSERT_EQ(distributions.count(0), 1u);
    EXPECT_EQ(distributions[0][99], 1);
}

TEST_F(RandomInitTest, BadRequestsReportAndChangeNothing)
{
    m_oFiles.m_mapFiles[m_sTypeFile] = OneCaracFile("<proba value=\"1.0\" minmax=\"1\"/>");
    struct SCase
    {
        int32_t level;
        int32_t type;
        const char* section;
        const char* report;
    };
    const std::vector<SCase> cases = {
        {9, 1, "basecaracs", "Bad potential"},
        {-1, 1, "basecaracs", "Bad potential"},
        {2, 999, "basecaracs", "Bad type rider"},
        {2, 1, "nosuchsection", "Unknown section name"},
        {5, 1, "basecaracs", "Potential not found 5"},
        {2, 1, "potentialmax", "Potential not found 2"}, // no such section: an empty list
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.report);
        m_oAsserts.Clear();
        CharacIntervals intervals{{1, 2}};
        CharacDistributions distributions{{3, std::vector<int32_t>(100, 0)}};
        m_poRandomInit->m_fn_vRetrieveCharacsGenerator(c.level, c.type, &intervals, &distributions, c.section);
        EXPECT_TRUE(m_oAsserts.Contains(c.report)) << m_oAsserts.Text();
        EXPECT_EQ(distributions.size(), 1u);
        EXPECT_EQ(distributions.count(3), 1u);
    }
}

TEST_F(RandomInitTest, AFileIsParsedOncePerRiderTypeInARow)
{
    m_oFiles.m_mapFiles[m_sTypeFile] = OneCaracFile("<proba value=\"1.0\" minmax=\"1\"/>");
    m_poRandomInit->m_fn_vReleaseCharacsGenerator();
    CharacIntervals intervals;
    CharacDistributions distributions;
    m_poRandomInit->m_fn_vRetrieveCharacsGenerator(2, 1, &intervals, &distributions, "basecaracs");
    m_poRandomInit->m_fn_vRetrieveCharacsGenerator(5, 1, &intervals, &distributions, "basecaracs");
    m_poRandomInit->m_fn_vRetrieveCharacsGenerator(2, 1, &intervals, &distributions, "potentialmax");
    EXPECT_EQ(m_oFiles.m_mapReads[m_sTypeFile], 1);
    m_poRandomInit->m_fn_vReleaseCharacsGenerator();
    m_poRandomInit->m_fn_vRetrieveCharacsGenerator(2, 1, &intervals, &distributions, "basecaracs");
    EXPECT_EQ(m_oFiles.m_mapReads[m_sTypeFile], 2);

    // A file that does not parse: every request for that type reports until another type or a release.
    m_oFiles.m_mapFiles[m_sTypeFile] = "<typerider><basecaracs>";
    m_poRandomInit->m_fn_vReleaseCharacsGenerator();
    m_oAsserts.Clear();
    m_poRandomInit->m_fn_vRetrieveCharacsGenerator(2, 1, &intervals, &distributions, "basecaracs");
    m_poRandomInit->m_fn_vRetrieveCharacsGenerator(2, 1, &intervals, &distributions, "basecaracs");
    EXPECT_EQ(m_oFiles.m_mapReads[m_sTypeFile], 3);
    EXPECT_GE(m_oAsserts.CountContaining("Failed to load file type rider 1"), 2u);
}

// A rider-type name from the database that is no plain file name reads no file outside the folder.
TEST_F(RandomInitTest, ATypeNameThatLeavesTheFolderLoadsNothing)
{
    DBS_CAccessor(&m_oCareer.Database(), STA_type_rider_gene_sz_name).szSet(EROW_Key, 1, "../../Secret");
    m_oFiles.m_mapFiles["Xml/RiderCarac/TypeRider_../../Secret.xml"] = OneCaracFile("<proba value=\"1.0\" minmax=\"1\"/>");
    m_poRandomInit->m_fn_vReleaseCharacsGenerator();
    CharacIntervals intervals;
    CharacDistributions distributions;
    m_poRandomInit->m_fn_vRetrieveCharacsGenerator(2, 1, &intervals, &distributions, "basecaracs");
    EXPECT_TRUE(m_oFiles.m_mapReads.empty());
    EXPECT_TRUE(distributions.empty());
    EXPECT_TRUE(m_oAsserts.Contains("Failed to load file type rider 1"));
}

TEST(RandomInitRulesTest, ShuffleSteps)
{
    const std::vector<std::pair<float, int32_t>> cases = {{0.995f, 2}, {0.005f, -2}, {0.95f, 1}, {0.05f, -1}, {0.5f, 0},
                                                          {0.9f, 0},   {0.1f, 0},    {0.99f, 1}, {0.01f, -1}};
    for (const auto& [u, step] : cases)
        EXPECT_EQ(GM2_CGameProcess_CyclistRandomInit::s_fn_iShuffleStep(u), step) << u;
}

TEST(RandomInitRulesTest, MaximumFromTheYearsToThePeak)
{
    struct SCase
    {
        int32_t drawn, current, years;
        float q;
        int32_t expected;
    };
    const std::vector<SCase> cases = {
        {70, 60, -1, 0.99f, 60}, // past the peak: the current value
        {55, 60, 0, 0.5f, 60},   {55, 60, 1, 0.8f, 61},   {55, 60, 3, 0.49f, 60}, {55, 60, 3, 0.9f, 62},
        {55, 60, 4, 0.97f, 63},  {55, 60, 6, 0.3f, 61},   {55, 60, 8, 0.85f, 63}, {55, 60, 12, 0.05f, 60},
        {55, 60, 12, 0.4f, 62},  {80, 60, 12, 0.9f, 80}, // the drawn value is larger
    };
    for (const SCase& c : cases)
        EXPECT_EQ(GM2_CGameProcess_CyclistRandomInit::s_fn_iMaxFromPeak(c.drawn, c.current, c.years, c.q), c.expected)
            << c.years << " " << c.q;
}

TEST(RandomInitRulesTest, PackedLevels)
{
    const auto scaled = GM2_CGameProcess_CyclistRandomInit::s_fn_vecScaleLevels({12, 3, 0, 6, 9});
    EXPECT_EQ(scaled, (std::vector<int32_t>{3, 0, 0, 1, 2}));
    EXPECT_EQ(GM2_CGameProcess_CyclistRandomInit::s_fn_iPackLevels(scaled), 579);
    EXPECT_EQ(GM2_CGameProcess_CyclistRandomInit::s_fn_iPackLevels({0, 0, 0, 0, 0}), 4095);
    EXPECT_EQ(GM2_CGameProcess_CyclistRandomInit::s_fn_vecUnpackLevels(4095), (std::vector<int32_t>{3, 3, 3, 3, 3}));
    EXPECT_EQ(GM2_CGameProcess_CyclistRandomInit::s_fn_vecUnpackLevels(579), scaled);
}

// A career start on the mini world: every rider gets packed levels, favourite races and maxima in
// 50..85, and the generator's cache is released; the passes report nothing.
TEST(RandomInitCareerTest, ACareerStartCompletesEveryRider)
{
    twkyoung::ReportLog asserts;
    CareerHarness career(11);
    career.NewCareer();
    DBS_CDatabase* db = &career.Database();
    DBS_CAccessor keys(db, DYN_cyclist_IDcyclist);
    DBS_CAccessor packed(db, DYN_cyclist_value_i_packed_levels);
    DBS_CAccessor favourites(db, DYN_cyclist_gene_ilist_fkIDfavorite_race);
    DBS_CAccessor types(db, DYN_cyclist_fkIDtype_rider);
    ASSERT_GT(keys.GetNumRows(), 0);
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        SCOPED_TRACE(keys.iGet(EROW_Index, row));
        EXPECT_GT(packed.iGet(EROW_Index, row), 0);
        if (types.iGet(EROW_Index, row) != 0)
        {
            EXPECT_GT(favourites.GetListSize(EROW_Index, row), 0);
        }
        for (const GM2_SYoungCarac& carac : g_aGM2_YoungCaracs)
        {
            const int32_t maximum = DBS_CAccessor(db, carac.m_iMaxColumn).iGet(EROW_Index, row);
            EXPECT_GE(maximum, 50);
            EXPECT_LE(maximum, 85);
        }
    }
    EXPECT_EQ(career.Manager().GetModeProcesses().m_poRandomInit->GetCachedRiderType(), 0);
    EXPECT_EQ(asserts.CountOurs(), 0u) << asserts.Text();
}

// The weather preferences: regions whose classes are certain or impossible.
TEST(RandomInitWeatherTest, TheRegionsChancesDecideTheTemperatureClass)
{
    CareerHarness career(3);
    DBS_CDatabase* db = &career.Database();
    auto* randomInit = career.Manager().GetModeProcesses().m_poRandomInit;
    const int32_t region = DBS_CAccessor(db, STA_region).GetRow(0, EROW_Index, EROW_Key);
    const int32_t rider = DBS_CAccessor(db, DYN_cyclist).GetRow(0, EROW_Index, EROW_Key);
    const int32_t probaColumns[6] = {STA_region_value_f_temperature_6_proba, STA_region_value_f_temperature_5_proba,
                                     STA_region_value_f_temperature_4_proba, STA_region_value_f_temperature_3_proba,
                                     STA_region_value_f_temperature_2_proba, STA_region_value_f_temperature_1_proba};
    DBS_CAccessor favourite(db, DYN_cyclist_gene_ilist_favorite_temperature);
    DBS_CAccessor hatedWeather(db, DYN_cyclist_gene_ilist_hated_weather);
    DBS_CAccessor hatedTemperature(db, DYN_cyclist_gene_ilist_hated_temperature);
    const std::vector<DBS_CAccessor*> lists = {&favourite, &hatedWeather, &hatedTemperature};
    const auto clear = [&]() {
        for (int32_t column : {DYN_cyclist_gene_ilist_favorite_temperature, DYN_cyclist_gene_ilist_hated_temperature,
                               DYN_cyclist_gene_ilist_favorite_weather, DYN_cyclist_gene_ilist_hated_weather})
            DBS_CAccessor(db, column).SetListSize(EROW_Key, rider, 0);
    };
    for (const bool hottest : {true, false})
    {
        SCOPED_TRACE(hottest);
        for (int32_t k = 0; k < 6; ++k)
            DBS_CAccessor(db, probaColumns[k]).fSet(EROW_Key, region, hottest && k == 0 ? 1.0f : 0.0f);
        int32_t withPreferences = 0;
        for (int32_t draw = 0; draw < 300; ++draw)
        {
            clear();
            randomInit->m_fn_vInitWeatherPreferences(rider, region);
            const int32_t size = favourite.GetListSize(EROW_Key, rider);
            if (hottest && size > 0)
            {
                ++withPreferences;
                ASSERT_EQ(size, 2);
                EXPECT_EQ(favourite.iListGet(EROW_Key, rider, 0), 6);
                EXPECT_EQ(favourite.iListGet(EROW_Key, rider, 1), 7);
                EXPECT_GT(hatedTemperature.GetListSize(EROW_Key, rider), 0); // class 6 always hates something
            }
            if (!hottest)
            {
                EXPECT_EQ(size, 0);
                EXPECT_EQ(hatedTemperature.GetListSize(EROW_Key, rider), 0);
                withPreferences += hatedWeather.GetListSize(EROW_Key, rider) > 0;
            }
        }
        // About four riders in ten get preferences (fewer show them without a class).
        if (hottest)
        {
            EXPECT_GT(withPreferences, 80);
            EXPECT_LT(withPreferences, 160);
        }
        else
            EXPECT_GT(withPreferences, 0);
    }
}
} // namespace
