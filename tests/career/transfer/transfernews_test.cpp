// The transfer news: subjects and derived bodies, blocking and variant types, tags, sending and
// the removal of a rider's news not shown yet; the senders of the market calendar, the budget
// evolutions and the token interest.
#include "career/transfer/transfernews.h"
#include "career/contract/career_world_fixture.h"

#include "career/calendar/gm2_cgameprocess_event.h"
#include "career/transfer/gm2_cgameprocess_transfer.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_cnews.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace
{
class TransferNewsTest : public twkcareer::CareerWorldTest
{
protected:
    void SetUp() override
    {
        CareerWorldTest::SetUp();
        m_poLocal = RegSignal_GetLocalDatabase::Fire();
        ASSERT_NE(m_poLocal, nullptr);
        m_poTransfers = m_poCareer->Manager().GetModeProcesses().m_poTransfers;
    }
    void AddText(int32_t _iId, const std::string& _sConstant, const std::string& _sText = "text")
    {
        DBS_CAccessor(m_poLocal, STA_LOC).AddRow(EROW_Key, _iId);
        DBS_CAccessor(m_poLocal, STA_LOC_gene_sz_constant).szSet(EROW_Key, _iId, _sConstant.c_str());
        DBS_CAccessor(m_poLocal, STA_LOC_gene_sz_text).szSet(EROW_Key, _iId, _sText.c_str());
    }
    int32_t News() { return DBS_CAccessor(m_poDb, DYN_news).GetNumRows(); }
    int32_t LastNews(int32_t _iColumn) { return DBS_CAccessor(m_poDb, _iColumn).iGet(EROW_Index, News() - 1); }
    int32_t SomeRider()
    {
        return DBS_CAccessor(m_poDb, DYN_cyclist_IDcyclist).iGet(EROW_Index, 0);
    }

    DBS_CDatabase* m_poLocal = nullptr;
    GM2_CGameProcess_Transfer* m_poTransfers = nullptr;
};
} // namespace

TEST_F(TransferNewsTest, BodiesAreTheSubjectsBaseNameAndItsNumberedVariants)
{
    struct SCase
    {
        const char* szName;
        std::vector<std::string> asConstants; // texts beside the subject "ZZTEST_OBJ"
        std::vector<int32_t> aiBodies;       // ids found, 70001.. in the order given
    };
    const SCase cases[] = {
        {"base and the numbers up to the first gap", {"ZZTEST", "ZZTEST1", "ZZTEST2", "ZZTEST4"}, {70001, 70002, 70003}},
        {"numbers without the base", {"ZZTEST1", "ZZTEST2"}, {70001, 70002}},
        {"nothing", {"ZZTESTX"}, {}},
    };
    int32_t subject = 69000;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        DBS_CAccessor(m_poLocal, STA_LOC).DeleteAllRows();
        AddText(++subject, "ZZTEST_OBJ");
        for (size_t i = 0; i < c.asConstants.size(); ++i)
            AddText(70001 + static_cast<int32_t>(i), c.asConstants[i]);
        std::vector<int32_t> bodies;
        TransferNews::s_fn_vFindNewsBodies(m_poLocal, subject, bodies);
        EXPECT_EQ(bodies, c.aiBodies);
    }
    // A constant of four characters or fewer has no base.
    AddText(69100, "ABCD");
    AddText(69101, "");
    std::vector<int32_t> bodies;
    TransferNews::s_fn_vFindNewsBodies(m_poLocal, 69100, bodies);
    EXPECT_TRUE(bodies.empty());
}

TEST_F(TransferNewsTest, SubjectsAndFixedBodiesOfTheTypes)
{
    struct SCase
    {
        int32_t iType;
        bool bVariant;
        int32_t iSubject, iFirstBody;
    };
    const SCase cases[] = {{0, false, 16772, 16865}, {1, false, 16772, 16866}, {7, false, 16821, 16822},
                           {8, true, 16821, 16823},  {4, true, 16847, 38004},  {4, false, 16849, 38005},
                           {3, false, 16773, 38002}, {23, false, 16882, 38022}};
    for (const SCase& c : cases)
    {
        int32_t subject = 0;
        std::vector<int32_t> bodies;
        TransferNews::s_fn_vGetNewsLocIds(m_poLocal, c.iType, c.bVariant, subject, bodies);
        EXPECT_EQ(subject, c.iSubject) << c.iType;
        ASSERT_FALSE(bodies.empty()) << c.iType;
        EXPECT_EQ(bodies.front(), c.iFirstBody) << c.iType;
    }
    twktest::CapturedLog log;
    int32_t subject = -7;
    std::vector<int32_t> bodies{1};
    TransferNews::s_fn_vGetNewsLocIds(m_poLocal, 24, false, subject, bodies);
    EXPECT_TRUE(log.Contains("Unknown news type"));
    EXPECT_TRUE(bodies.empty());
    EXPECT_EQ(subject, -7);
}

TEST_F(TransferNewsTest, ANewsIsLoadedTaggedAndSentOnce)
{
    TransferNews news(m_poDb);
    const int32_t rider = SomeRider();
    const int32_t before = News();
    twktest::CapturedLog log;
    // The market opening of the career is blocking; the pro cyclist's is not.
    news.m_fn_vLoadNews(0, GM2_CNews::ESENDER_HouseNews, 0);
    news.m_fn_vSetTag(TransferNews::PageSearch, 0);
    news.m_fn_vSetTag(TransferNews::NextYear, 12345);
    EXPECT_GT(news.m_fn_vSendNews(), 0);
    EXPECT_EQ(News(), before + 1);
    EXPECT_EQ(LastNews(DYN_news_gene_i_flags), 4);
    news.m_fn_vLoadNews(1, GM2_CNews::ESENDER_HouseNews, 0);
    news.m_fn_vSetTag(TransferNews::NextYear, 0);
    news.m_fn_vSendNews();
    EXPECT_EQ(News(), before + 2);
    EXPECT_NE(LastNews(DYN_news_gene_i_flags), 4);
    // A rider's news always carries the CYCLIST tag.
    news.m_fn_vLoadNews(12, GM2_CNews::ESENDER_Cyclist, rider);
    news.m_fn_vSetTag(TransferNews::Cyclist, rider);
    news.m_fn_vSetTag(TransferNews::NewTeam, m_poCareer->UserTeam());
    const int32_t id = news.m_fn_vSendNews();
    ASSERT_GT(id, 0);
    bool cyclistTag = false;
    DBS_CAccessor tagNews(m_poDb, DYN_news_tag_fkIDnews);
    for (int32_t row = 0; row < tagNews.GetNumRows(); ++row)
        cyclistTag = cyclistTag || (tagNews.iGet(EROW_Index, row) == id &&
                                    std::string(DBS_CAccessor(m_poDb, DYN_news_tag_gene_sz_tag).szGet(EROW_Index, row)) == "CYCLIST" &&
                                    std::string(DBS_CAccessor(m_poDb, DYN_news_tag_gene_sz_value).szGet(EROW_Index, row)) ==
                                        String_Printf("%d", rider));
    EXPECT_TRUE(cyclistTag);
    EXPECT_FALSE(log.Contains("never been set"));
    // Misuse is reported and writes nothing.
    news.m_fn_vSetTag(TransferNews::List, 0, "x");
    EXPECT_TRUE(log.Contains("No news set ??"));
    news.m_fn_vSendNews();
    EXPECT_TRUE(log.Contains("No news to send ??"));
    news.m_fn_vLoadNews(12, GM2_CNews::ESENDER_Cyclist, rider);
    news.m_fn_vSetTag(TransferNews::Cyclist, 987654);
    EXPECT_TRUE(log.Contains("987654 is not a key in DYN_cyclist"));
    news.m_fn_vLoadNews(1, GM2_CNews::ESENDER_HouseNews, 0);
    EXPECT_TRUE(log.Contains("There is already a news loaded !!"));
    news.m_fn_vSetTag(TransferNews::NextYear, 0);
    news.m_fn_vSendNews();
    EXPECT_EQ(News(), before + 4);
}

TEST_F(TransferNewsTest, RemovingARidersNewsKeepsTheOnesAlreadyShown)
{
    TransferNews news(m_poDb);
    const int32_t rider = SomeRider();
    const int64_t now = RegSignal_GetCurrentDate::Fire();
    const int32_t before = News();
    // Two reminders (types 7 and 8) in the future, one interest news (type 5) in the future, and
    // one reminder dated tomorrow then moved back to today.
    for (int32_t type : {7, 8, 5, 7})
    {
        news.m_fn_vLoadNews(type, GM2_CNews::ESENDER_Cyclist, rider);
        news.m_fn_vSetTag(TransferNews::Cyclist, rider);
        news.m_fn_vSetTag(TransferNews::Contract, rider);
        news.m_fn_vSetTag(TransferNews::NewTeam, m_poCareer->UserTeam());
        news.m_fn_vSendNews(now + 5 * 86400);
    }
    ASSERT_EQ(News(), before + 4);
    DBS_CAccessor(m_poDb, DYN_news_gene_i_date).iSet(EROW_Index, before + 3, Timer_CTime::ToCell(now));
    m_poTransfers->RemoveCareerOngoingNegoHurryUpInterestNews(rider);
    EXPECT_EQ(News(), before + 2) << "the interest news and the reminder already shown stay";
    m_poTransfers->RemoveAIInterestedCyclistNews(rider);
    EXPECT_EQ(News(), before + 1);
}

TEST_F(TransferNewsTest, TheMarketCalendarNews)
{
    UpdateEvent(1, RegSignal_GetCurrentYear::Fire());
    twktest::CapturedLog log;
    const int32_t before = News();
    m_poTransfers->m_fn_vSendMarketNearlyEndNews();
    ASSERT_EQ(News(), before + 1);
    EXPECT_EQ(LastNews(DYN_news_fkIDloc_object), 16845);
    // The user's riders whose contract ends this season, not retiring: one news, variant by count.
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    int32_t ending = 0;
    DBS_CAccessor teams(m_poDb, DYN_cyclist_fkIDteam);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        const int32_t cyclist = DBS_CAccessor(m_poDb, DYN_cyclist_IDcyclist).iGet(EROW_Index, row);
        if (teams.iGet(EROW_Index, row) != m_poCareer->UserTeam())
            continue;
        const int32_t contract = Get(DYN_cyclist_fkIDcontract, cyclist);
        Set(DYN_cyclist_value_b_retiring, cyclist, 0);
        Set(DYN_contract_cyclist_iYearEnd, contract, ending < 2 ? year : year + 1);
        ++ending;
    }
    ASSERT_GE(ending, 2);
    m_poTransfers->m_fn_vSendExpiringContractsNews();
    ASSERT_EQ(News(), before + 2);
    EXPECT_EQ(LastNews(DYN_news_fkIDloc_object), 16847) << "two riders: the plural subject";
    m_poTransfers->m_fn_vMarketOpening();
    EXPECT_GE(News(), before + 3);
    EXPECT_FALSE(log.Contains("never been set"));
    EXPECT_FALSE(log.Contains("not a key of LOC"));
}

TEST_F(TransferNewsTest, BudgetEvolutionNewsByKindAndDivision)
{
    UpdateEvent(1, RegSignal_GetCurrentYear::Fire());
    struct SCase
    {
        int32_t iKind, iDivision, iSubject; // 0: no news
    };
    const SCase cases[] = {{0, 10, 16868}, {0, 11, 16870}, {0, 12, 16870}, {1, 10, 16872}, {1, 12, 16874},
                           {6, 10, 16876}, {6, 11, 16876}, {6, 12, 16878}, {5, 11, 16880}, {5, 12, 16882},
                           {2, 10, 0},     {3, 11, 0},     {4, 12, 0}};
    const int32_t team = m_poCareer->UserTeam();
    for (const SCase& c : cases)
    {
        const int32_t before = News();
        m_poTransfers->SendBudgetEvolutionNews(team, c.iDivision, c.iKind);
        if (c.iSubject == 0)
        {
            EXPECT_EQ(News(), before) << c.iKind;
            continue;
        }
        ASSERT_EQ(News(), before + 1) << c.iKind << " " << c.iDivision;
        EXPECT_EQ(LastNews(DYN_news_fkIDloc_object), c.iSubject);
        // Dated inside the division's window, before its draft day.
        const Timer_CTime date(Timer_CTime::FromCell(LastNews(DYN_news_gene_i_date)));
        EXPECT_TRUE(date.GetMonth() == 8 || date.GetMonth() == 9) << date.GetMonth();
    }
    twktest::CapturedLog log;
    const int32_t before = News();
    m_poTransfers->SendBudgetEvolutionNews(team, 20, 0);
    EXPECT_TRUE(log.Contains("We should not have budget evolution for team not in GS"));
    EXPECT_EQ(News(), before);
}

TEST(TransferTokenTest, InterestPerTokenCount)
{
    const std::pair<int32_t, int32_t> cases[] = {{0, 2}, {1, 5}, {2, 9}, {3, 12}, {4, 14}};
    for (const auto& [tokens, interest] : cases)
        EXPECT_EQ(GM2_CGameProcess_Transfer::ProcyclistPreContractInterestForToken(tokens), interest);
    for (int32_t bad : {5, -1})
    {
        twktest::CapturedLog log;
        EXPECT_EQ(GM2_CGameProcess_Transfer::ProcyclistPreContractInterestForToken(bad), 0);
        EXPECT_TRUE(log.Contains("ProcyclistPreContractInterestForToken: incorrect token number"));
    }
}
