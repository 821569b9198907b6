// Stage data: every version branch of the record, round trips, the configuration filters and
// the game's queries.
#include "stage/ctregisterstreamables.h"
#include "stage/ctstageconfiguration.h"
#include "stage/ctstagedata.h"
#include "stage/filestream.h"
#include "stage/stagedatafile.h"
#include "stage_bytes.h"

#include <gtest/gtest.h>

#include <cmath>

using stagetest::Bytes;

namespace
{
// The record of one stage-data object as a stream of the given version holds it, written from
// the format description step by step (independently of the field list).
Bytes StageDataStream(uint32_t _uVersion)
{
    const uint32_t v = _uVersion;
    Bytes b;
    b.Stream(v, {"CTStageData"}, {1});
    b.Header(5);
    b.I32(2).I32(11).F32(120000.0f).F32(0.25f).I32(13).F32(14.5f).F32(101.0f).U32(0xE0E0E0E0); // step 2
    if (v >= 73)
        b.Str("Etape").I32(42).I32(7).I32(8);
    b.F32(3.0f).F32(4.0f).F32(2.0f).F32(6.0f).F32(5.0f); // fStat3, 4, 2, 6, 5
    b.U32(3).F32(0.1f).F32(10.0f).F32(0.2f).F32(20.0f).F32(0.3f).F32(40.0f); // profile
    b.U32(4);                                                                // sprints
    b.F32(0.0f).I32(1).I32(0).Str("Start");
    b.F32(100.0f).I32(5).I32(14).Str("Sprint");
    b.F32(200.0f).I32(8).I32(0).Str("Ladder");
    b.F32(1200.0f).I32(4).I32(2).Str("Summit");
    b.U32(2); // cobblestones
    for (int i = 0; i < 2; ++i)
    {
        if (v >= 102)
            b.Str(i == 0 ? "Trouee" : "Carrefour").I32(i == 0 ? 4 : 2);
        b.F32(300.0f + 100 * i).F32(350.0f + 100 * i);
    }
    b.U32(1).U32(1).U32(2).U32(3).U32(4); // records16
    b.U32(2);                             // spline descriptions
    if (v >= 101)
        b.I32(3);
    b.Str("Trouee").F32(300.0f).F32(350.0f).F32(2.0f).F32(7.0f).F32(4.0f);
    if (v >= 101)
        b.I32(9); // out of range: list 0
    b.Str("Col").F32(900.0f).F32(1200.0f).F32(6.0f).F32(1.0f).F32(9.0f);
    if (v >= 62)
        b.U32(2).U32(77).F32(1.5f).U32(78).F32(2.5f);
    if (v >= 65)
        b.F32(65.1f).F32(65.2f).F32(65.3f).F32(65.4f).F32(65.8f).F32(65.7f).F32(65.6f).F32(65.5f); // I J K L P O N M
    if (v >= 81)
        b.F32(81.1f).F32(81.2f).F32(81.3f).F32(81.4f).F32(333.0f).U32(0x81818181).F32(-250.0f);
    if (v >= 84)
    {
        b.U32(1).U16(1).U16(2).U16(3).U16(4).U16(5).U16(6).U16(7).U16(8).U8(9).U8(10);
        b.U32(2);
        b.U16(11).U16(12).U8(3).Raw({'C', 'o', 'l'}).Zeros(98);
        b.U16(13).U16(14).U8(10).Raw({'L'}).Zeros(100);
        b.F32(512.0f);
    }
    if (v >= 100)
        b.U32(1).Str("named").U32(99);
    if (v >= 103)
        b.U32(1).U32(1).U32(2).U32(3).U32(4).U32(5);
    return b;
}

CTSmartPointer<CTStageData> LoadStageData(const std::vector<uint8_t>& _vBytes, std::string* _psFailure = nullptr)
{
    CTRegisterStreamables::SFLB_CTRegisterStreamables_Register();
    FileStream stream;
    if (!stream.LoadBytes(_vBytes.data(), _vBytes.size(), false, false))
    {
        if (_psFailure)
            *_psFailure = stream.GetFailure();
        return nullptr;
    }
    return CTCastIfKindOf<CTStageData>(stream.GetFirstRoot());
}
}

TEST(CTStageData, EveryVersionBranchLoads)
{
    for (uint32_t version : {72u, 73u, 81u, 84u, 100u, 101u, 102u, 103u})
    {
        SCOPED_TRACE(version);
        std::string failure;
        CTSmartPointer<CTStageData> data = LoadStageData(StageDataStream(version).Data(), &failure);
        ASSERT_TRUE(data) << failure;
        EXPECT_EQ(data->iLoadedVersion, static_cast<int32_t>(version));
        EXPECT_EQ(data->iReliefType, 2);
        EXPECT_EQ(data->fLength, 120000.0f);
        EXPECT_EQ(data->uValueE, 0xE0E0E0E0u);
        // From 73: name, country and two values; before: construction values.
        EXPECT_EQ(data->strName, version >= 73 ? "Etape" : "");
        EXPECT_EQ(data->iCountryId, version >= 73 ? 42 : 0);
        EXPECT_EQ(data->iValueF, version >= 73 ? 7 : -1);
        EXPECT_EQ(data->iValueG, version >= 73 ? 8 : -1);
        // Statistics 3, 4, 2, 6, 5 are stored in that order.
        for (int32_t stat = 0; stat <= 7; ++stat)
            EXPECT_EQ(data->GetStat(stat), stat == 1 ? 101.0f : stat >= 2 && stat <= 6 ? static_cast<float>(stat) : 0.0f) << stat;
        ASSERT_EQ(data->vProfile.size(), 3u);
        EXPECT_EQ(data->vProfile[2].fAltitude, 40.0f);
        ASSERT_EQ(data->vSprints.size(), 4u);
        EXPECT_EQ(data->vSprints[3].strName, "Summit");
        // From 102 the sectors carry name and difficulty; before: "Cobblestones", 3.
        ASSERT_EQ(data->vCobblestones.size(), 2u);
        EXPECT_EQ(data->vCobblestones[0].strName, version >= 102 ? "Trouee" : "Cobblestones");
        EXPECT_EQ(data->vCobblestones[0].iDifficulty, version >= 102 ? 4 : 3);
        EXPECT_EQ(data->vCobblestones[1].fEnd, 450.0f);
        ASSERT_EQ(data->vRecords16.size(), 1u);
        EXPECT_EQ(data->vRecords16[0].auValues[3], 4u);
        // From 101 the summaries carry their type; an unknown type goes to list 0 as type 0.
        ASSERT_EQ(data->vSplineDescriptions.size(), 2u);
        EXPECT_EQ(data->vSplineDescriptions[1].iType, version >= 101 ? 9 : 0);
        EXPECT_EQ(data->vSplineDescriptionsByType[3].size(), version >= 101 ? 1u : 0u);
        EXPECT_EQ(data->vSplineDescriptionsByType[0].size(), version >= 101 ? 1u : 2u);
        EXPECT_EQ(data->vSplineDescriptionsByType[0].back().iType, 0);
        ASSERT_EQ(data->vProfileValues.size(), 2u);
        EXPECT_EQ(data->vProfileValues[1].uFirst, 78u);
        EXPECT_EQ(data->fValueP, 65.8f);
        EXPECT_EQ(data->fValueM, 65.5f);
        EXPECT_EQ(data->fHeightDifference, version >= 81 ? 333.0f : 0.0f);
        EXPECT_EQ(data->uValueH, version >= 81 ? 0x81818181u : 0u);
        EXPECT_EQ(data->fRouteMapOffset, version >= 81 ? -250.0f : 0.0f);
        EXPECT_EQ(data->vMapPoints.size(), version >= 84 ? 1u : 0u);
        EXPECT_EQ(data->vMapMarkers.size(), version >= 84 ? 2u : 0u);
        EXPECT_EQ(data->fMapExtent, version >= 84 ? 512.0f : 0.0f);
        if (version >= 84)
        {
            EXPECT_EQ(data->vMapPoints[0].auValues[7], 8u);
            EXPECT_EQ(data->vMapPoints[0].auBytes[1], 10u);
            EXPECT_EQ(data->vMapMarkers[1].uKind, 10u);
            EXPECT_EQ(data->vMapMarkers[1].aName[0], 'L');
        }
        EXPECT_EQ(data->vNamedValues.size(), version >= 100 ? 1u : 0u);
        EXPECT_EQ(data->vRecords20.size(), version >= 103 ? 1u : 0u);
    }
}

TEST(CTStageData, SaveThenLoadGivesTheSameRecord)
{
    CTSmartPointer<CTStageData> data = LoadStageData(StageDataStream(103).Data());
    ASSERT_TRUE(data);
    FileStream stream;
    stream.m_vRoots.emplace_back(data.Get());
    stream.Save();
    const std::vector<uint8_t> saved = stream.GetContents();
    // Saved at 115 with header version 0 (reset after the load): the same bytes as the 103
    // record apart from the stream version and the record version.
    std::vector<uint8_t> expected = StageDataStream(103).Data();
    expected[0] = 115;
    const size_t header = 4 + 4 + 4 + 4 + 11 + 4 + 4;
    expected[header] = 0;
    EXPECT_EQ(saved, expected);
    CTSmartPointer<CTStageData> again = LoadStageData(saved);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->vNamedValues[0].strName, "named");
    EXPECT_EQ(again->vRecords20[0].auValues[4], 5u);
}

TEST(CTStageData, OldVersionSavesInTheCurrentForm)
{
    CTSmartPointer<CTStageData> data = LoadStageData(StageDataStream(72).Data());
    ASSERT_TRUE(data);
    FileStream stream;
    stream.m_vRoots.emplace_back(data.Get());
    stream.Save();
    const std::vector<uint8_t> saved = stream.GetContents();
    CTSmartPointer<CTStageData> again = LoadStageData(saved);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->iValueF, -1);
    EXPECT_EQ(again->vCobblestones[0].strName, "Cobblestones");
    EXPECT_EQ(again->vCobblestones[0].iDifficulty, 3);
    EXPECT_EQ(again->vSplineDescriptions[1].iType, 0);
}

TEST(CTStageData, EveryCutOfAStageDataStreamIsRefused)
{
    const std::vector<uint8_t> bytes = StageDataStream(103).Data();
    for (size_t length = 0; length < bytes.size(); length += 3)
    {
        SCOPED_TRACE(length);
        EXPECT_FALSE(LoadStageData(std::vector<uint8_t>(bytes.begin(), bytes.begin() + length)));
    }
}

TEST(CTStageData, ConfigurationDropsSprintsAndMarkers)
{
    struct Case
    {
        bool bIntermediate;
        bool bLadder;
        std::vector<std::string> vSprints;
        size_t uMarkers;
    };
    const Case cases[] = {
        {true, true, {"Start", "Sprint", "Ladder", "Summit"}, 2},
        {false, true, {"Start", "Ladder", "Summit"}, 1},
        {true, false, {"Start", "Sprint", "Summit"}, 1},
        {false, false, {"Start", "Summit"}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bIntermediate * 2 + c.bLadder);
        CTStageConfiguration config;
        config.m_oItems.IntermediateSprints = c.bIntermediate;
        config.m_oItems.LadderSprints = c.bLadder;
        CTStageConfiguration::SetCurrent(&config);
        CTSmartPointer<CTStageData> data = LoadStageData(StageDataStream(103).Data());
        CTStageConfiguration::SetCurrent(nullptr);
        ASSERT_TRUE(data);
        std::vector<std::string> names;
        for (const auto& sprint : data->vSprints)
            names.push_back(sprint.strName);
        EXPECT_EQ(names, c.vSprints);
        EXPECT_EQ(data->vMapMarkers.size(), c.uMarkers);
        std::string key;
        EXPECT_EQ(data->GetSprintClassificationName(key, static_cast<uint32_t>(names.size() - 1)), "finish_mountain_1");
    }
}

TEST(CTStageData, StageTypeFromTheLastFinish)
{
    struct Case
    {
        std::vector<std::pair<int32_t, int32_t>> vSprints; // type, category
        int iExpected;
    };
    const Case cases[] = {
        {{{1, 0}, {3, 9}}, 1},
        {{{2, 0}, {3, 16}}, 2},
        {{{2, 0}, {3, 13}}, 2},
        {{{2, 0}, {3, 12}}, 3},
        {{{1, 0}, {4, 12}}, 3},
        {{{3, 12}, {4, 1}}, 1},   // the last finish counts
        {{{3, 16}, {6, 12}}, 2},  // a later non-finish record does not
        {{{1, 0}, {5, 14}}, 1},   // no finish: a road stage
        {{}, 1},
    };
    for (const Case& c : cases)
    {
        CTStageData data;
        for (const auto& [type, category] : c.vSprints)
            data.vSprints.push_back({0.0f, type, category, ""});
        EXPECT_EQ(data.GetStageType(), c.iExpected);
    }
    CTStageData itt;
    itt.vSprints.push_back({0.0f, 3, 13, ""});
    std::string key;
    EXPECT_EQ(itt.GetStageType(), 2);
    EXPECT_EQ(itt.GetSprintClassificationName(key, 0), "finish_itt_mountain");
    EXPECT_EQ(itt.GetSprintClassificationName(key, 1), "");
    EXPECT_FALSE(CTStageData().HasFinish());
    EXPECT_TRUE(itt.HasFinish());
}

TEST(CTStageData, ClassificationNamesOfEveryTypeAndCategory)
{
    std::map<std::pair<int, int>, std::string> expected = {
        {{3, 7}, "finish_classic"}, {{3, 8}, "finish_hillstage"}, {{3, 9}, "finish_flatstage"},
        {{3, 10}, "finish_mountainstage"}, {{3, 11}, "finish_race"}, {{3, 12}, "finish_ttt"},
        {{3, 13}, "finish_itt_mountain"}, {{3, 16}, "finish_itt"}, {{4, 1}, "finish_mountain_hc"},
        {{4, 2}, "finish_mountain_1"}, {{4, 3}, "finish_mountain_2"}, {{4, 4}, "finish_mountain_3"},
        {{4, 5}, "finish_mountain_4"}, {{5, 14}, "sprint_bonif"}, {{5, 16}, "timetrial_split"},
        {{6, 1}, "mountain_hc"}, {{6, 2}, "mountain_1"}, {{6, 3}, "mountain_2"}, {{6, 4}, "mountain_3"},
        {{6, 5}, "mountain_4"},
    };
    for (int category = -1; category <= 17; ++category)
    {
        expected[{8, category}] = "ladder_bonus";
        expected[{9, category}] = "Monument";
        expected[{10, category}] = "Downhill";
        expected[{11, category}] = "Wind";
    }
    for (int type = -1; type <= 13; ++type)
        for (int category = -1; category <= 17; ++category)
        {
            auto it = expected.find({type, category});
            EXPECT_STREQ(CTStageData::GetClassificationName(type, category), it == expected.end() ? "" : it->second.c_str())
                << type << "/" << category;
        }
}

TEST(CTStageData, AltitudeAtDistance)
{
    CTStageData data;
    EXPECT_EQ(data.GetAltitudeAtDistance(50.0f), 0.0f); // empty profile
    data.vProfile = {{0, 100.0f}};
    EXPECT_EQ(data.GetAltitudeAtDistance(-30.0f), 100.0f);
    EXPECT_EQ(data.GetAltitudeAtDistance(500.0f), 100.0f);
    data.vProfile = {{0, 100.0f}, {0, 110.0f}, {0, 90.0f}};
    const std::pair<float, float> rows[] = {
        {10.0f, 100.0f},  // sample 0 exactly
        {20.0f, 105.0f},  // the mean of samples 0 and 1
        {30.0f, 110.0f},  // sample 1
        {40.0f, 100.0f},  // between 1 and 2
        {50.0f, 90.0f},   // the last centre
        {5000.0f, 90.0f}, // past it: the last sample
        {0.0f, 95.0f},    // before 10: along the first two samples
        {-10.0f, 90.0f},
    };
    for (const auto& [distance, altitude] : rows)
        EXPECT_FLOAT_EQ(data.GetAltitudeAtDistance(distance), altitude) << distance;
    EXPECT_TRUE(std::isnan(data.GetAltitudeAtDistance(NAN)));
}

TEST(CTStageData, ProfileValueIsTheLargerNeighbour)
{
    CTStageData data;
    EXPECT_EQ(data.GetProfileValueAtDistance(30.0f), 0.0f);
    data.vProfileValues = {{0, {}, 1.0f}, {0, {}, 3.0f}, {0, {}, 2.0f}};
    const std::pair<float, float> rows[] = {{10.0f, 3.0f}, {35.0f, 3.0f}, {50.0f, 2.0f}, {1e9f, 2.0f}, {-1e9f, 3.0f}};
    for (const auto& [distance, value] : rows)
        EXPECT_EQ(data.GetProfileValueAtDistance(distance), value) << distance;
}

TEST(CTStageData, CobblestoneDifficulty)
{
    const std::pair<float, int> levels[] = {{0.0f, 0},  {0.0001f, 1}, {0.039f, 1}, {0.04f, 2},
                                            {0.119f, 2}, {0.12f, 3},   {0.4f, 4},   {-1.0f, 1}};
    for (const auto& [score, level] : levels)
        EXPECT_EQ(CTStageData::GetCobblestoneLevel(score), level) << score;

    CTStageData data;
    data.fLength = 10000.0f; // route length 1000
    data.vCobblestones = {{"A", 5, 0, 0}, {"B", 4, 0, 0}};
    // One type-3 summary: only the first pair scores.
    data.vSplineDescriptions = {{3, "A", 900.0f, 1000.0f, 2.0f, 0, 0}, {0, "Col", 0, 0, 0, 0, 0}};
    data.SplitSplineDescriptions();
    float score = 0.0f;
    int level = -1;
    data.ComputeCobblestoneDifficulty(score, level);
    // length 100 -> 1.0; k 5 -> 5 x 0.5; slope (3 x 2 + 10) / 10 = 1.6; h = 1 -> place 1.0
    EXPECT_FLOAT_EQ(score, 1.0f * 5.0f * 0.5f * 1.6f * 1.0f / 100.0f);
    EXPECT_EQ(score, 0.04f);
    EXPECT_EQ(level, 2);

    data.vSplineDescriptions.push_back({3, "B", 100.0f, 200.0f, 50.0f, 0, 0}); // slope capped at 4; h 0.2 -> 0.3
    data.SplitSplineDescriptions();
    data.ComputeCobblestoneDifficulty(score, level);
    EXPECT_FLOAT_EQ(score, 0.04f + 1.0f * 4.0f * 0.4f * 4.0f * 0.3f / 100.0f);
    EXPECT_EQ(level, 2);

    data.fLength = 0.0f; // no length: no division by zero, nothing scores
    data.ComputeCobblestoneDifficulty(score, level);
    EXPECT_EQ(score, 0.0f);
    EXPECT_EQ(level, 0);
}
