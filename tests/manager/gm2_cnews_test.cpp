// News items: tags, senders, validation and the rows a send writes.
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cnews.h"
#include "manager_test_support.h"

#include "database/dbs_caccessor.h"

#include <gtest/gtest.h>

namespace
{
using twkmanager::Get;
using twkmanager::GetText;
using twkmanager::RowCount;
using Tag = GM2_CNews::STag;

constexpr int32_t BODY = 5000;
constexpr int32_t OBJECT = 5001;

class NewsTest : public twkmanager::WorldTest
{
protected:
    NewsTest()
    {
        DBS_CDatabase& db = *m_poWorld;
        for (int32_t type = 1; type <= 3; ++type)
            twkmanager::AddRow(db, STA_news_type, type);
        twkmanager::SetText(db, STA_LOC_gene_sz_constant, BODY, "NEWS_VICTORY_BODY");
        twkmanager::SetText(db, STA_LOC_gene_sz_text, BODY, "Your $RIDER_NAME has won #RACE");
        twkmanager::SetText(db, STA_LOC_gene_sz_constant, OBJECT, "NEWS_VICTORY_OBJECT");
        twkmanager::SetText(db, STA_LOC_gene_sz_text, OBJECT, "For #TEAM");
        twkmanager::SetText(db, STA_LOC_gene_sz_text, 16852, "staff");
        RegSignal_GetGameMode::Connect(m_oModeSlot, this, &NewsTest::Mode);
        RegSignal_GetLocalDatabase::Connect(m_oLocalSlot, this, &NewsTest::Local);
    }
    int32_t Mode() { return m_iMode; }
    DBS_CDatabase* Local() { return m_poWorld.get(); }
    std::unique_ptr<GM2_CNews> Make(int32_t body = BODY, int32_t object = OBJECT, int32_t type = 1)
    {
        return std::make_unique<GM2_CNews>(object, body, type);
    }
    // The tag rows of a news as "name=value/kind", in row order.
    std::vector<std::string> TagRows(int32_t news)
    {
        std::vector<std::string> rows;
        DBS_CAccessor ids(m_poWorld.get(), DYN_news_tag_fkIDnews);
        for (int32_t row = 0; row < ids.GetNumRows(); ++row)
        {
            if (ids.iGet(EROW_Index, row) != news)
                continue;
            const int32_t key = ids.GetRow(row, EROW_Index, EROW_Key);
            rows.push_back(GetText(*m_poWorld, DYN_news_tag_gene_sz_tag, key) + "=" +
                           GetText(*m_poWorld, DYN_news_tag_gene_sz_value, key) + "/" +
                           std::to_string(Get(*m_poWorld, DYN_news_tag_gene_i_kind, key)));
        }
        return rows;
    }

    int32_t m_iMode = 1;
    RegSignal_GetGameMode::Connection m_oModeSlot;
    RegSignal_GetLocalDatabase::Connection m_oLocalSlot;
};

TEST_F(NewsTest, TagsOfTheTexts)
{
    const struct
    {
        const char* text;
        std::map<std::string, Tag> tags;
    } cases[] = {
        {"Your $RIDER_NAME has won #RACE", {{"RIDER_NAME", {0, ""}}, {"RACE", {2, ""}}}},
        {"$Rider", {{"R", {0, ""}}}},
        {"$A$B", {{"A", {0, ""}}, {"B", {0, ""}}}},
        {"cost $ 5 #X%1", {{"", {0, ""}}, {"X%1", {2, ""}}}},
        {"no tag at all", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        twkmanager::SetText(*m_poWorld, STA_LOC_gene_sz_text, BODY, c.text);
        twkmanager::SetText(*m_poWorld, STA_LOC_gene_sz_text, OBJECT, "");
        auto news = Make();
        EXPECT_EQ(c.tags, news->GetTags());
        news->m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
        news->m_fn_bSend();
    }
    // A tag in both texts keeps the subject's kind.
    twkmanager::SetText(*m_poWorld, STA_LOC_gene_sz_text, OBJECT, "$RIDER_NAME wins");
    auto news = Make();
    EXPECT_EQ(1, news->GetTags().at("RIDER_NAME").m_iKind);
    news->m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
    news->m_fn_bSend();
}

TEST_F(NewsTest, ASendWritesTheNewsAndItsTags)
{
    auto news = Make();
    news->m_fn_vSetSender(GM2_CNews::ESENDER_Team, 1);
    EXPECT_EQ("manager1@team1.example", news->GetSender());
    news->m_fn_vSetTag("RIDER_NAME", "Rider11", false);
    news->m_fn_vSetTag("RACE", "Tour of the Vales", false);
    news->m_fn_vSetTagInt("TEAM", 1, false);
    news->m_fn_vSetTag("EXTRA", "x", false); // not in the texts: nothing
    news->m_fn_vSetTag("ADDED", "y", true);
    news->m_fn_vAddFlag(GM2_CNews::FLAG_BIT_OK);
    const int32_t id = news->m_fn_bSend();
    ASSERT_GT(id, 0);
    EXPECT_EQ(0, news->m_fn_bSend()); // only once
    EXPECT_EQ(OBJECT, Get(*m_poWorld, DYN_news_fkIDloc_object, id));
    EXPECT_EQ(BODY, Get(*m_poWorld, DYN_news_fkIDloc_body, id));
    EXPECT_EQ(1, Get(*m_poWorld, DYN_news_fkIDnews_type, id));
    EXPECT_EQ("manager1@team1.example", GetText(*m_poWorld, DYN_news_gene_sz_sender, id));
    EXPECT_EQ(Timer_CTime::ToCell(Timer_CTime::MakeDate(2027, 1, 2)), Get(*m_poWorld, DYN_news_gene_i_date, id));
    EXPECT_EQ(6, Get(*m_poWorld, DYN_news_gene_i_flags, id));
    EXPECT_EQ(1, Get(*m_poWorld, DYN_news_gene_b_ok_answer, id));
    EXPECT_EQ((std::vector<std::string>{"INTERNO=4696/4", "INTEROK=4698/4", "ADDED=y/4", "RACE=Tour of the Vales/2",
                                        "RIDER_NAME=Rider11/0", "TEAM=1/3"}),
              TagRows(id));
    EXPECT_FALSE(m_oLog.Contains("never been set"));
    news.reset();
    EXPECT_FALSE(m_oLog.Contains("never been sent"));
}

TEST_F(NewsTest, UnsetTagsAreWrittenEmptyAfterAReport)
{
    auto news = Make();
    news->m_fn_vSetSender(GM2_CNews::ESENDER_Race, 10);
    EXPECT_EQ("race10@races.example", news->GetSender());
    const int32_t id = news->m_fn_bSend();
    EXPECT_EQ((std::vector<std::string>{"INTERNO=4696/4", "RACE=/2", "RIDER_NAME=/0", "TEAM=/3"}), TagRows(id));
    EXPECT_TRUE(m_oLog.Contains("TAG RACE for news NEWS_VICTORY_BODY has never been set"));
}

TEST_F(NewsTest, ANewsIsDatedTomorrowAndOutdatesAfterTwoDays)
{
    auto today = Make();
    auto kept = Make();
    today->m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
    kept->m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
    EXPECT_GT(today->m_fn_bSend(), 0);
    m_poManager->SelectCurrentDate(3, 1, 2027);
    EXPECT_EQ(0, kept->m_fn_bSend());
    EXPECT_FALSE(kept->IsSent());
    EXPECT_TRUE(m_oLog.Contains("The news's date is outdated"));
    kept.reset();
    EXPECT_TRUE(m_oLog.Contains("news NEWS_VICTORY_BODY has been created but never been sent"));
    EXPECT_EQ(1, RowCount(*m_poWorld, DYN_news));
}

TEST_F(NewsTest, AudienceAgainstTheGameMode)
{
    const struct
    {
        int32_t mode, audience;
        bool written;
    } cases[] = {{1, 2, true}, {2, 2, false}, {2, 1, true}, {1, 1, false}, {3, 0, true}, {3, 2, false}, {6, 0, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " audience " << c.audience);
        twktest::CapturedLog log;
        m_iMode = c.mode;
        const int32_t before = RowCount(*m_poWorld, DYN_news);
        auto news = Make();
        news->m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
        news->m_fn_vSetAudience(c.audience);
        EXPECT_EQ(c.written, news->m_fn_bSend() > 0);
        EXPECT_EQ(before + (c.written ? 1 : 0), RowCount(*m_poWorld, DYN_news));
        news.reset();
        EXPECT_FALSE(log.Contains("never been sent"));
    }
}

TEST_F(NewsTest, Senders)
{
    twkmanager::Set(*m_poWorld, DYN_cyclist_fkIDteam, 91, 77); // a team without row
    twkmanager::SetText(*m_poWorld, DYN_cyclist_gene_sz_lastname, 91, "Loner");
    twkmanager::SetText(*m_poWorld, DYN_cyclist_gene_sz_firstname, 91, "Lee");
    const struct
    {
        int32_t kind, row;
        std::string sender;
        const char* report;
    } cases[] = {
        {GM2_CNews::ESENDER_Cyclist, 11, "Rider11.First11@team1.example", nullptr},
        {GM2_CNews::ESENDER_Cyclist, 91, std::string("Loner.Lee@") + GM2_CNews::DEFAULT_MAIL_DOMAIN, nullptr},
        {GM2_CNews::ESENDER_Cyclist, 99, "", "Rider 99 does not exist !"},
        {GM2_CNews::ESENDER_Team, 9, "", "Team 9 does not exist !"},
        {GM2_CNews::ESENDER_Race, 99, "", "Race 99 does not exist !"},
        {GM2_CNews::ESENDER_GoverningBody, 0, GM2_CNews::GOVERNING_BODY_ADDRESS, nullptr},
        {GM2_CNews::ESENDER_LocalisedTeam, 2, "staff@team2.example", nullptr},
        {GM2_CNews::ESENDER_LocalisedTeamService, 2, "team2.example", nullptr},
        {42, 0, GM2_CNews::HOUSE_NEWS_ADDRESS, "C'est quoi ce type de sender"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.row);
        twktest::CapturedLog log;
        auto news = Make();
        news->m_fn_vSetSender(c.kind, c.row);
        EXPECT_EQ(c.sender, news->GetSender());
        if (c.report)
            EXPECT_TRUE(log.Contains(c.report));
        const int32_t id = news->m_fn_bSend();
        EXPECT_EQ(!c.sender.empty(), id > 0);
        if (c.sender.empty())
        {
            EXPECT_TRUE(log.Contains("No news sender ??"));
            news->m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
            news->m_fn_bSend();
        }
    }
}

TEST_F(NewsTest, InvalidTypesAndTextsAndButtons)
{
    auto news = Make(BODY, OBJECT, 9);
    news->m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
    EXPECT_FALSE(news->m_fn_bIsValid());
    EXPECT_EQ(0, news->m_fn_bSend());
    EXPECT_TRUE(m_oLog.Contains("News's type 9 is not a key of STA_news_type"));
    news->m_fn_vSetButton(2, 7);
    EXPECT_TRUE(m_oLog.Contains("Unknown button"));
    news.reset();

    auto missing = Make(4999, OBJECT, 1);
    EXPECT_TRUE(m_oLog.Contains("News's body Key 4999 is not a key of LOC"));
    EXPECT_TRUE(missing->GetTags().empty());
    missing->m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
    missing->m_fn_vSetButton(1, 1234);
    missing->m_fn_vSetFlag(GM2_CNews::FLAG_BIT_OK);
    const int32_t id = missing->m_fn_bSend();
    EXPECT_EQ((std::vector<std::string>{"INTERNO=4696/4", "INTEROK=1234/4"}), TagRows(id));
}

TEST_F(NewsTest, DeletingANewsRemovesItsTagsThenItsRow)
{
    auto first = Make();
    first->m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
    const int32_t a = first->m_fn_bSend();
    auto second = Make();
    second->m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
    const int32_t b = second->m_fn_bSend();
    const int32_t tags = RowCount(*m_poWorld, DYN_news_tag);
    GM2_CNews::s_fn_vDeleteNews(a, m_poWorld.get());
    EXPECT_EQ(1, RowCount(*m_poWorld, DYN_news));
    EXPECT_TRUE(TagRows(a).empty());
    EXPECT_EQ(tags / 2, RowCount(*m_poWorld, DYN_news_tag));
    EXPECT_EQ(4u, TagRows(b).size());
    // A news without tag rows: only the row goes.
    const int32_t bare = DBS_CAccessor(m_poWorld.get(), DYN_news).AddRow(EROW_Key, 0);
    GM2_CNews::s_fn_vDeleteNews(bare, m_poWorld.get());
    EXPECT_EQ(1, RowCount(*m_poWorld, DYN_news));
    EXPECT_EQ(tags / 2, RowCount(*m_poWorld, DYN_news_tag));
}
}
