// Sprint vocabulary: names and numbers, groups, lane counts, and the sprint description table.
#include "stage/ctsprinttype.h"
#include "stage/ctsprinttypetable.h"
#include "stage/ctstageconfiguration.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

TEST(CTSprintType, NamesAndNumbers)
{
    const std::pair<const char*, int> types[] = {
        {"Start", 1}, {"Start_TimeTrial", 2}, {"Finish_Flat", 3}, {"Finish_Mountain", 4}, {"Sprint_Flat", 5},
        {"Sprint_Mountain", 6}, {"Flag", 7}, {"Sprint_Ladder", 8}, {"Monument", 9}, {"Downhill", 10},
        {"Wind", 11}, {"Sprint_MountainBonus", 12}, {"start", 0}, {"", 0}, {"Start ", 0}};
    for (const auto& [name, number] : types)
        EXPECT_EQ(CTGetSprintType(name), number) << name;
    const std::pair<const char*, int> categories[] = {
        {"None", 0}, {"MountainHC", 1}, {"Mountain1", 2}, {"Mountain2", 3}, {"Mountain3", 4}, {"Mountain4", 5},
        {"Unknown", 6}, {"Classic", 7}, {"Hill", 8}, {"Flat", 9}, {"Mountain", 10}, {"Race", 11},
        {"TeamTimeTrial", 12}, {"Mountain_TimeTrial", 13}, {"Normal", 14}, {"TimeTrial", 16}, {"flat", 6}, {"", 6}};
    for (const auto& [name, number] : categories)
        EXPECT_EQ(CTGetSprintCategory(name), number) << name;
    for (const CTSprintNameRow& row : g_aCTSprintTypeNames)
        EXPECT_STREQ(CTGetSprintTypeName(row.iNumber), row.szName);
    EXPECT_STREQ(CTGetSprintCategoryName(15), "");
    EXPECT_FALSE(CTIsValidSprintCategory(15));
    EXPECT_TRUE(CTIsValidSprintCategory(16));
    EXPECT_FALSE(CTIsValidSprintType(0));
    EXPECT_FALSE(CTIsValidSprintType(13));
}

TEST(CTSprintType, GroupsMarkersAndFilters)
{
    for (int type = 0; type <= 13; ++type)
    {
        EXPECT_EQ(CTIsStartSprintType(type), type == 1 || type == 2) << type;
        EXPECT_EQ(CTIsFinishSprintType(type), type == 3 || type == 4) << type;
        EXPECT_EQ(CTIsIntermediateSprintType(type), type == 5 || type == 6 || type == 12) << type;
        EXPECT_EQ(CTIsLadderSprintType(type), type == 8) << type;
        EXPECT_TRUE(CTIsSprintTypeShown(type));
    }
    for (const char* name : {"MonumentBegin", "MonumentEnd", "DownhillBegin", "DownhillEnd", "WindBegin", "WindEnd", "BeginClimb"})
        EXPECT_TRUE(CTIsSprintMarkerName(name)) << name;
    EXPECT_FALSE(CTIsSprintMarkerName("beginclimb"));
    CTStageConfiguration config;
    config.m_oItems.IntermediateSprints = false;
    CTStageConfiguration::SetCurrent(&config);
    for (int type = 0; type <= 13; ++type)
        EXPECT_EQ(CTIsSprintTypeShown(type), !(type == 5 || type == 6 || type == 12)) << type;
    CTStageConfiguration::SetCurrent(nullptr);
}

TEST(CTSprintType, LaneCounts)
{
    const std::pair<float, uint32_t> rows[] = {{7.0f, 2},  {7.5f, 3}, {10.0f, 4}, {12.0f, 4}, {6.5f, 2}, {0.0f, 0},
                                               {0.01f, 0}, {2.5f, 1}, {3.0f, 1},  {100.0f, 4}, {-3.0f, 0}};
    for (const auto& [width, lanes] : rows)
        EXPECT_EQ(CTGetSprintLaneCount(width), lanes) << width;
}

TEST(CTSprintTypeInfo, LaneNameChoice)
{
    CTSprintTypeInfo info;
    info.strDummy = "Base";
    EXPECT_EQ(info.GetDummyName(3), "Base");
    info.vLaneDummies = {{"Two", 2}, {"Four", 4}};
    const std::pair<uint32_t, const char*> rows[] = {{3, "Four"}, {1, "Two"}, {4, "Four"}, {2, "Two"}, {5, "Four"}, {0, "Two"}};
    for (const auto& [lanes, name] : rows)
        EXPECT_EQ(info.GetDummyName(lanes), name) << lanes;
    info.vLaneLines = {{"L1", 1}, {"L3", 3}};
    EXPECT_EQ(info.GetLineName(2), "L3");
    EXPECT_TRUE(info.HasLine());
    CTSprintTypeInfo plain;
    plain.strLine = "";
    EXPECT_EQ(plain.GetLineName(2), "");
    EXPECT_FALSE(plain.HasLine());
}

TEST(CTSprintTypeTable, ReadsTheDescriptionFile)
{
    const char* text = R"(<Root>
  <StatFinishOffest>150</StatFinishOffest>
  <Categories>
    <Sprint_Flat><C>Normal</C><C>TimeTrial</C><C/><!-- note --></Sprint_Flat>
  </Categories>
  <Sprints>
    <!-- a comment counts as a description -->
    <S><Name>Inter</Name><Type>Sprint_Flat</Type><Dummy>Banner</Dummy><Dummy2Lane>B2</Dummy2Lane>
       <Dummy4Lane>B4</Dummy4Lane><Dummy3Lane>Undefined</Dummy3Lane><Hidden>1</Hidden><Movable>true</Movable>
       <LineOffset>0.5</LineOffset><CLMFlatLength>2</CLMFlatLength>
       <Flags><F><Name>Flag1km</Name><Position>25</Position><ScaledPosition>1</ScaledPosition></F>
              <F><Name>Flag</Name><Position>-10</Position></F></Flags></S>
    <S><Name>Inter</Name><Type>Sprint_Flat</Type><Dummy>Later</Dummy></S>
    <S><Name>Arrival</Name><Type>Finish_Flat</Type></S>
  </Sprints>
</Root>)";
    CTSprintTypeTable table;
    ASSERT_TRUE(table.LoadXmlText(text));
    EXPECT_EQ(table.GetFinishClearance(), 150.0f);
    EXPECT_EQ(table.GetDescriptions().size(), 3u); // "", "Inter", "Arrival"
    const CTSprintTypeInfo comment = table.Find("");
    EXPECT_EQ(comment.strDummy, "Undefined");
    EXPECT_EQ(comment.eType, CTSprintType_None);
    const CTSprintTypeInfo later = table.Find("Inter");
    EXPECT_EQ(later.strDummy, "Later"); // the later description wins
    EXPECT_EQ(later.vCategories, (std::vector<CTSprintCategory>{CTSprintCategory_Normal, CTSprintCategory_TimeTrial,
                                                                 CTSprintCategory_Unknown, CTSprintCategory_Unknown}));
    EXPECT_TRUE(table.Find("Arrival").IsFinish());
    EXPECT_TRUE(table.Find("Arrival").vCategories.empty());
    EXPECT_EQ(table.Find("none").eType, CTSprintType_None);

    CTSprintTypeTable first;
    ASSERT_TRUE(first.LoadXmlText(std::string(text).replace(std::string(text).find("<S><Name>Inter</Name><Type>Sprint_Flat</Type><Dummy>Later"), 0, "")
                                      .substr(0, std::string(text).find("<S><Name>Inter</Name><Type>Sprint_Flat</Type><Dummy>Later")) +
                                  "</Sprints></Root>"));
    const CTSprintTypeInfo inter = first.Find("Inter");
    EXPECT_EQ(inter.GetDummyName(3), "B4");
    EXPECT_EQ(inter.GetDummyName(1), "B2");
    EXPECT_FALSE(inter.bHidden); // only "true" counts
    EXPECT_TRUE(inter.bMovable);
    EXPECT_EQ(inter.fLineOffset, 0.5f);
    EXPECT_EQ(inter.fClimbFlatLength, 2.0f);
    EXPECT_EQ(inter.fClimbStartHeight, 1.203f);
    ASSERT_EQ(inter.vFlags.size(), 2u);
    EXPECT_FLOAT_EQ(inter.vFlags[0].fPosition, 2.5f);
    EXPECT_EQ(inter.vFlags[1].fPosition, -10.0f);
}

TEST(CTSprintTypeTable, MissingFileLeavesAnEmptyTable)
{
    twktest::TempDir dir;
    CTSprintTypeTable table(dir.Path() + "/");
    EXPECT_TRUE(table.GetDescriptions().empty());
    EXPECT_EQ(table.GetFinishClearance(), 200.0f);
    twktest::WriteFile(dir.File("bad.xml"), "<Root><Sprints>");
    EXPECT_FALSE(table.LoadXML(dir.File("bad.xml")));
}
