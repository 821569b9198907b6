#include "manager/cdatedevent.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace
{
CDateYMD D(int32_t year, int32_t month, int32_t day)
{
    return CDateYMD(year, CMonth(month), day);
}

class DatedEventTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        CDatedEvent::s_iReferenceYear = 0;
    }
    void TearDown() override { CDatedEvent::s_iReferenceYear = 0; }
};

TEST_F(DatedEventTest, YearZeroDatesTakeTheReferenceYear)
{
    CDatedEvent::s_iReferenceYear = 2021;
    const CDatedEvent yearly(EDATEDEVENT_MarketOpening, 2, CDateYMD::FromInt(801));
    EXPECT_EQ(D(2021, 8, 1), yearly.GetStart());
    EXPECT_EQ(D(2021, 8, 1), yearly.GetEnd());
    const CDatedEvent dated(EDATEDEVENT_MarketOpening, 2, CDateYMD::FromInt(20190801));
    EXPECT_EQ(D(2019, 8, 1), dated.GetStart());
}

TEST_F(DatedEventTest, RepetitionsFromPeriods)
{
    CDatedEvent event(EDATEDEVENT_ContractCareer, 1,
                      std::vector<CDatedEvent::Period>{{D(2021, 1, 1), D(2021, 1, 10)},
                                                       {D(2021, 5, 1), D(2021, 5, 10)},
                                                       {D(2021, 9, 1), D(2021, 9, 10)}});
    auto records = event.TakeRepetitions();
    ASSERT_EQ(3u, records.size());
    EXPECT_EQ(0, event.GetIndex());
    EXPECT_EQ(D(2021, 1, 1), event.GetStart());
    EXPECT_EQ(records[2].get(), event.GetLastRepetition());
    EXPECT_EQ(records[0].get(), event.GetFirstRepetition());
    EXPECT_EQ(records[2].get(), records[1]->GetNextRepetition());
    EXPECT_EQ(nullptr, records[2]->GetNextRepetition());
    EXPECT_EQ(2, records[2]->GetIndex());

    testing::internal::CaptureStdout();
    EXPECT_EQ(records[2].get(), event.GetRepetition(5));
    EXPECT_EQ(records[0].get(), event.GetRepetition(-1));
    EXPECT_EQ(records[1].get(), event.GetRepetition(1));
    EXPECT_EQ("error: rep too higher, max is 2\nerror: rep under 0\n", testing::internal::GetCapturedStdout());
}

TEST_F(DatedEventTest, ASingleRecordIsItsOwnRepetition)
{
    CDatedEvent event(EDATEDEVENT_InterSeason, 2, D(2021, 11, 1));
    EXPECT_EQ(&event, event.GetFirstRepetition());
    EXPECT_EQ(&event, event.GetLastRepetition());
    EXPECT_EQ(&event, event.GetRepetition(0));
    EXPECT_EQ(nullptr, event.GetNextRepetition());
}

TEST_F(DatedEventTest, AnEmptyListOfPeriodsGivesADefaultRecord)
{
    twktest::CapturedLog log;
    CDatedEvent event(EDATEDEVENT_InterSeason, 2, std::vector<CDatedEvent::Period>{});
    EXPECT_TRUE(log.Contains("CDatedEvent: no period given"));
    EXPECT_EQ(CDateYMD(), event.GetStart());
    EXPECT_TRUE(event.GetRepetitions().empty());
    EXPECT_EQ(&event, event.GetFirstRepetition());
}

TEST_F(DatedEventTest, NamesAndText)
{
    const struct
    {
        int32_t kind;
        const char* name;
    } kinds[] = {{1, "PreContractCareer"}, {8, "MarketOpening"}, {12, "InterSeason"}, {14, "Roster_Assistant_Mail"},
                 {15, "15"}, {0, "0"}};
    for (const auto& k : kinds)
        EXPECT_EQ(k.name, GetEventTypeName(k.kind)) << k.kind;
    EXPECT_EQ("All", CDatedEvent::GetModeName(1));
    EXPECT_EQ("ProCyclist", CDatedEvent::GetModeName(3));
    EXPECT_EQ("0", CDatedEvent::GetModeName(0));
    const CDatedEvent market(EDATEDEVENT_MarketOpening, 2, D(2020, 6, 1), D(2020, 6, 30));
    EXPECT_EQ("MarketOpening;Career;2020/06/01 Mon;2020/06/30 Tue;0|0", market.ToString());
}
}
