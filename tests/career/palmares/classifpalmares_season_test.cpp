// The season palmares and the season ranking news on the mini world: season entries at the init
// and the year turn, the off-season places and winners from the season rankings, contract
// entries, the monthly news (leaders' texts by the points ratio, November without news), the
// July news of the top riders and the off-season news of a team holding the first places.
#include "career/palmares/gm2_cgameprocess_classifpalmares.h"

#include "classif_fixture.h"
#include "world_test_support.h"

#include "career/classification/classification_rows.h"
#include "database/dbs_textformat.h"
#include "foundation/timer_ctime.h"
#include "support/test_support.h"

#include <map>

using namespace classiftest;
using namespace classif;

namespace
{
class ClassifPalmaresSeasonTest : public ClassifFixture
{
protected:
    void SetUp() override
    {
        ClassifFixture::SetUp();
        AnswerNews();
        RegSignal_GetUserTeamID::Connect(m_oUserSlot, this, &ClassifPalmaresSeasonTest::UserTeam);
        DBS_CAccessor teams(&m_oDatabase, DYN_cyclist_fkIDteam);
        for (int32_t row = 0; row < teams.GetNumRows(); ++row)
            if (teams.iGet(EROW_Index, row) > 0)
                m_mapTeams[teams.iGet(EROW_Index, row)].push_back(teams.GetRow(row, EROW_Index, EROW_Key));
        for (const auto& [team, members] : m_mapTeams)
            if (Division(team) == 10 && m_iUserTeam == 0)
                m_iUserTeam = team;
        m_poPalmares = std::make_unique<GM2_CGameProcess_ClassifPalmares>(m_poManager.get());
    }
    void TearDown() override
    {
        m_poPalmares.reset();
        ClassifFixture::TearDown();
    }
    int32_t UserTeam() { return m_iUserTeam; }
    int32_t Division(int32_t _iTeam) { return DBS_CAccessor(&m_oDatabase, DYN_team_fkIDdivision).iGet(EROW_Key, _iTeam); }
    // The teams of a division, in id order.
    std::vector<int32_t> TeamsOf(int32_t _iDivision)
    {
        std::vector<int32_t> teams;
        for (const auto& [team, members] : m_mapTeams)
            if (Division(team) == _iDivision)
                teams.push_back(team);
        return teams;
    }
    int32_t AddEntry(int32_t _iKind, int32_t _iEntity, int32_t _iPoints, int32_t _iRanking, int32_t _iRank,
                     int32_t _iPrevious = 0)
    {
        const int32_t key = DBS_CAccessor(&m_oDatabase, DYN_ranking).AddRow(EROW_Key, 0);
        DBS_CAccessor(&m_oDatabase, DYN_ranking_value_i_kind).iSet(EROW_Key, key, _iKind);
        DBS_CAccessor(&m_oDatabase, DYN_ranking_value_i_entity).iSet(EROW_Key, key, _iEntity);
        DBS_CAccessor(&m_oDatabase, DYN_ranking_value_i_points).iSet(EROW_Key, key, _iPoints);
        DBS_CAccessor(&m_oDatabase, DYN_ranking_value_i_rank).iSet(EROW_Key, key, _iRank);
        DBS_CAccessor(&m_oDatabase, DYN_ranking_value_i_previous_rank).iSet(EROW_Key, key, _iPrevious);
        DBS_CAccessor(&m_oDatabase, DYN_ranking_fkIDranking).iSet(EROW_Key, key, _iRanking);
        return key;
    }
    // Entries as (rider or 0, team owner's team or country, year, place, type, detail) of race 0.
    using SEntry = std::array<int32_t, 6>;
    std::vector<SEntry> SeasonEntries(int32_t _iType)
    {
        std::vector<SEntry> entries;
        DBS_CAccessor types(&m_oDatabase, DYN_palmares_fkIDpalmares_type);
        for (int32_t row = 0; row < types.GetNumRows(); ++row)
        {
            if (types.iGet(EROW_Index, row) != _iType || DBS_CAccessor(&m_oDatabase, DYN_palmares_fkIDrace).iGet(EROW_Index, row) != 0)
                continue;
            const int32_t owner = DBS_CAccessor(&m_oDatabase, DYN_palmares_fkIDpalmares_cyclist).iGet(EROW_Index, row);
            const int32_t teamOwner = DBS_CAccessor(&m_oDatabase, DYN_palmares_fkIDpalmares_team).iGet(EROW_Index, row);
            entries.push_back({owner > 0 ? DBS_CAccessor(&m_oDatabase, DYN_palmares_cyclist_fkIDcyclist).iGet(EROW_Key, owner) : 0,
                               _iType == 11 ? teamOwner : DBS_CAccessor(&m_oDatabase, DYN_palmares_team_fkIDteam).iGet(EROW_Key, teamOwner),
                               DBS_CAccessor(&m_oDatabase, DYN_palmares_value_i_year).iGet(EROW_Index, row),
                               DBS_CAccessor(&m_oDatabase, DYN_palmares_value_i_rank).iGet(EROW_Index, row), _iType,
                               DBS_CAccessor(&m_oDatabase, DYN_palmares_value_i_detail).iGet(EROW_Index, row)});
        }
        return entries;
    }
    // The news written since _iFirst: (object, body) and the tags of each.
    struct SNews
    {
        int32_t m_iObject, m_iBody;
        std::map<std::string, std::string> m_mapTags;
    };
    std::vector<SNews> NewsSince(int32_t _iFirst)
    {
        std::vector<SNews> news;
        DBS_CAccessor objects(&m_oDatabase, DYN_news_fkIDloc_object);
        DBS_CAccessor tagNews(&m_oDatabase, DYN_news_tag_fkIDnews);
        for (int32_t row = _iFirst; row < objects.GetNumRows(); ++row)
        {
            const int32_t key = objects.GetRow(row, EROW_Index, EROW_Key);
            SNews item{objects.iGet(EROW_Index, row), DBS_CAccessor(&m_oDatabase, DYN_news_fkIDloc_body).iGet(EROW_Index, row), {}};
            for (int32_t tag = 0; tag < tagNews.GetNumRows(); ++tag)
                if (tagNews.iGet(EROW_Index, tag) == key)
                    item.m_mapTags[DBS_CAccessor(&m_oDatabase, DYN_news_tag_gene_sz_tag).szGet(EROW_Index, tag)] =
                        DBS_CAccessor(&m_oDatabase, DYN_news_tag_gene_sz_value).szGet(EROW_Index, tag);
            news.push_back(item);
        }
        return news;
    }
    int32_t NewsCount() { return DBS_CAccessor(&m_oDatabase, DYN_news).GetNumRows(); }

    RegSignal_GetUserTeamID::Connection m_oUserSlot;
    std::map<int32_t, std::vector<int32_t>> m_mapTeams;
    int32_t m_iUserTeam = 0;
    std::unique_ptr<GM2_CGameProcess_ClassifPalmares> m_poPalmares;
};

TEST_F(ClassifPalmaresSeasonTest, EverySeasonBeginsWithOneEntryPerRider)
{
    const int32_t riders = DBS_CAccessor(&m_oDatabase, DYN_cyclist).GetNumRows();
    const size_t before6 = SeasonEntries(6).size(), before7 = SeasonEntries(7).size();
    m_poPalmares->m_fn_vOnInit();
    Timer_CTime lastDay(Timer_CTime::MakeDate(m_iYear, 12, 31));
    m_poPalmares->m_fn_vOnYearTurn(&lastDay);
    std::map<int32_t, int32_t> perYear;
    for (int32_t type : {6, 7})
        for (const SEntry& entry : SeasonEntries(type))
        {
            if (entry[2] < m_iYear)
                continue;
            ++perYear[entry[2]];
            // Type 6 for riders of first-division teams, 7 for the others; place and points 0.
            const int32_t team = DBS_CAccessor(&m_oDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, entry[0]);
            EXPECT_EQ(Division(team) == 10 ? 6 : 7, type) << "rider " << entry[0];
            EXPECT_EQ(0, entry[3]);
            EXPECT_EQ(0, entry[5]);
        }
    // The init for the current season, the year turn (still on 31 December) for the next.
    EXPECT_EQ((std::map<int32_t, int32_t>{{m_iYear, riders}, {m_iYear + 1, riders}}), perYear);
    EXPECT_EQ(before6 + before7 + 2 * static_cast<size_t>(riders), SeasonEntries(6).size() + SeasonEntries(7).size());
}

TEST_F(ClassifPalmaresSeasonTest, TheOffSeasonStoresRankingPlacesAndWinners)
{
    m_poPalmares->m_fn_vOnInit();
    const std::vector<int32_t> main = TeamsOf(10);
    const std::vector<int32_t> other = TeamsOf(11);
    ASSERT_GE(main.size(), 2u);
    ASSERT_GE(other.size(), 1u);
    const int32_t mainRider = m_mapTeams[main[0]][0];
    const int32_t otherRider = m_mapTeams[other[0]][0];
    AddEntry(ENTRY_RIDER, mainRider, 120, RANKING_UCI_MAIN, 1);
    AddEntry(ENTRY_RIDER, otherRider, 40, RANKING_UCI_OTHER, 3);
    AddEntry(ENTRY_RIDER, otherRider, 70, RANKING_UCI_MAIN, 2); // not a first-division rider: no place
    AddEntry(ENTRY_TEAM, main[1], 300, RANKING_UCI_MAIN, 1);
    AddEntry(ENTRY_TEAM, other[0], 90, RANKING_UCI_OTHER, 2);
    AddEntry(ENTRY_RIDER, otherRider, 4, RANKING_VICTORIES, 1);
    AddEntry(ENTRY_TEAM, main[0], 9, RANKING_VICTORIES, 1);
    AddEntry(ENTRY_COUNTRY, 3, 11, RANKING_VICTORIES, 1);
    const size_t teamEntries6 = SeasonEntries(6).size();
    m_poPalmares->m_fn_vOnInterSeason();

    const auto find = [&](int32_t type, int32_t rider, int32_t team) -> SEntry {
        for (const SEntry& entry : SeasonEntries(type))
            if (entry[0] == rider && entry[2] == m_iYear && (team == 0 || entry[1] == team))
                return entry;
        return {};
    };
    EXPECT_EQ((SEntry{mainRider, main[0], m_iYear, 1, 6, 120}), find(6, mainRider, 0));
    EXPECT_EQ((SEntry{otherRider, other[0], m_iYear, 3, 7, 40}), find(7, otherRider, 0));
    EXPECT_EQ((SEntry{0, main[1], m_iYear, 1, 6, 300}), find(6, 0, main[1]));
    EXPECT_EQ((SEntry{0, other[0], m_iYear, 2, 7, 90}), find(7, 0, other[0]));
    EXPECT_EQ(teamEntries6 + 1, SeasonEntries(6).size()); // the rider's entry was updated, one team entry added
    EXPECT_EQ((SEntry{otherRider, other[0], m_iYear, 1, 9, 4}), find(9, otherRider, 0));
    EXPECT_EQ((SEntry{0, main[0], m_iYear, 1, 10, 9}), find(10, 0, main[0]));
    EXPECT_EQ((SEntry{0, 3, m_iYear, 1, 11, 11}), find(11, 0, 3));
}

TEST_F(ClassifPalmaresSeasonTest, ContractEntriesKeepValueOver500AsDetail)
{
    const int32_t rider = m_mapTeams.begin()->second.at(0);
    struct Case
    {
        int32_t value, detail;
    };
    for (const Case& c : {Case{1999, 3}, Case{-1999, -3}, Case{500, 1}})
    {
        twktest::CapturedLog log;
        const int32_t key = GM2_CGameProcess_ClassifPalmares::s_fn_vAddPalmares(&m_oDatabase, rider, c.value, m_iYear, 0, 13);
        EXPECT_EQ(c.detail, DBS_CAccessor(&m_oDatabase, DYN_palmares_value_i_detail).iGet(EROW_Key, key));
        EXPECT_EQ(c.value, DBS_CAccessor(&m_oDatabase, DYN_palmares_value_i_rank).iGet(EROW_Key, key));
        EXPECT_TRUE(log.Contains("DIRTY FIX: fix me as soon as possible !"));
    }
}

// Rankings for the monthly pass: riders and teams of rankings 1 and 4, each having gained places
// since the last pass; the first two riders of ranking 1 with the given points.
class ClassifPalmaresMonthlyNewsTest : public ClassifPalmaresSeasonTest
{
protected:
    void FillRankings(int32_t _iLeaderPoints, int32_t _iSecondPoints)
    {
        const std::vector<int32_t> teams = TeamsOf(10);
        std::vector<int32_t> riders;
        for (int32_t team : teams)
            for (int32_t rider : m_mapTeams[team])
                riders.push_back(rider);
        ASSERT_GE(riders.size(), 6u);
        for (int32_t ranking : {RANKING_UCI_MAIN, RANKING_SUPERPRESTIGE})
        {
            for (int32_t i = 0; i < 6; ++i)
            {
                const int32_t points = i == 0 ? _iLeaderPoints : i == 1 ? _iSecondPoints : 50 - i;
                AddEntry(ENTRY_RIDER, riders[static_cast<size_t>(i)], points, ranking, i + 1, i + 10);
            }
            for (size_t t = 0; t < teams.size(); ++t)
                AddEntry(ENTRY_TEAM, teams[t], 100 - static_cast<int32_t>(t), ranking, static_cast<int32_t>(t) + 1,
                         static_cast<int32_t>(t) + 5);
        }
    }
};

TEST_F(ClassifPalmaresMonthlyNewsTest, TheLeadersNewsTellsTheGapByThePointsRatio)
{
    // Three teams in each ranking are needed; the mini world's first division has two, so a
    // second-division team joins ranking 1 and 4 as a team entry.
    struct Case
    {
        int32_t leader, second, body;
        const char* gap;
    };
    const Case cases[] = {
        {200, 196, 10599, "4"}, {200, 100, 10592, "100"}, {200, 160, 10595, "200"}, {150, 150, 10594, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.leader << " / " << c.second);
        m_poProcess->m_fn_vOnYearTurn(nullptr); // empties the rankings
        FillRankings(c.leader, c.second);
        const int32_t extra = TeamsOf(11).at(0);
        AddEntry(ENTRY_TEAM, extra, 10, RANKING_UCI_MAIN, 9, 12);
        AddEntry(ENTRY_TEAM, extra, 10, RANKING_SUPERPRESTIGE, 9, 12);
        const int32_t first = NewsCount();
        twktest::CapturedLog log;
        m_poPalmares->m_fn_vSendMonthlyRankingNews(Timer_CTime(Timer_CTime::MakeDate(m_iYear, 3, 1)));
        const std::vector<SNews> news = NewsSince(first);
        const auto leaders = std::find_if(news.begin(), news.end(), [](const SNews& n) { return n.m_iObject == 10593; });
        ASSERT_NE(news.end(), leaders) << log.Text();
        EXPECT_EQ(c.body, leaders->m_iBody);
        // The tied leaders' text names no gap (its tags are the texts' own).
        if (c.gap != nullptr)
            EXPECT_EQ(c.gap, leaders->m_mapTags.at("NBPOINTS1"));
        else
            EXPECT_EQ(0u, leaders->m_mapTags.count("NBPOINTS1"));
        // The user's team news: its best rider and the text without a progressing rider of its
        // own beyond the three best progressions.
        EXPECT_EQ(1, std::count_if(news.begin(), news.end(), [](const SNews& n) { return n.m_iObject == 10603; }));
        EXPECT_FALSE(log.Contains("not a key of LOC")) << log.Text();
        EXPECT_FALSE(log.Contains("Impossible de trouver")) << log.Text();
        // The pass keeps the ranks for the next one.
        for (const SRankingRow& row : ReadRankingRows(&m_oDatabase, [](const SRankingRow&) { return true; }))
            EXPECT_EQ(row.m_iRank, row.m_iPrevious);
    }
}

TEST_F(ClassifPalmaresMonthlyNewsTest, NovemberAndDecemberPassWithoutNewsOrChange)
{
    FillRankings(200, 100);
    for (int32_t month : {11, 12})
    {
        const int32_t first = NewsCount();
        Timer_CTime date(Timer_CTime::MakeDate(m_iYear, month, 1));
        m_poPalmares->m_fn_vOnMonthTurn(&date);
        EXPECT_EQ(first, NewsCount());
        for (const SRankingRow& row : ReadRankingRows(&m_oDatabase, [](const SRankingRow&) { return true; }))
            EXPECT_NE(row.m_iRank, row.m_iPrevious);
    }
}

TEST_F(ClassifPalmaresMonthlyNewsTest, JulyNamesTheTopRidersFarDownTheRanking)
{
    // The ten best-rated riders: ranked 60th, 30th, none, then one within the first 25 ends it.
    DBS_CAccessor ratings(&m_oDatabase, DYN_cyclist_value_f_rating);
    std::vector<int32_t> top;
    for (int32_t row = 0; row < 5; ++row)
    {
        const int32_t rider = ratings.GetRow(row, EROW_Index, EROW_Key);
        ratings.fSet(EROW_Index, row, 99.0f - static_cast<float>(row));
        top.push_back(rider);
    }
    for (int32_t row = 5; row < ratings.GetNumRows(); ++row)
        ratings.fSet(EROW_Index, row, 50.0f);
    AddEntry(ENTRY_RIDER, top[0], 1, RANKING_UCI_MAIN, 60);
    AddEntry(ENTRY_RIDER, top[1], 1, RANKING_UCI_MAIN, 30);
    AddEntry(ENTRY_RIDER, top[3], 1, RANKING_UCI_MAIN, 12);
    AddEntry(ENTRY_RIDER, top[4], 1, RANKING_UCI_MAIN, 70);
    const int32_t first = NewsCount();
    m_poPalmares->m_fn_vSendTopRidersNews();
    const std::vector<SNews> news = NewsSince(first);
    ASSERT_EQ(3u, news.size());
    EXPECT_EQ(9857, news[0].m_iObject);
    EXPECT_EQ(9859, news[0].m_iBody);
    EXPECT_EQ("60", news[0].m_mapTags.at("RANK"));
    EXPECT_EQ(9861, news[1].m_iBody);
    EXPECT_EQ("30", news[1].m_mapTags.at("RANK"));
    EXPECT_EQ(9738, news[2].m_iBody);
    EXPECT_EQ(DBS_CAccessor(&m_oDatabase, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, top[2]),
              news[2].m_mapTags.at("CYCLISTNAME"));
}

TEST_F(ClassifPalmaresMonthlyNewsTest, TheOffSeasonTellsOfATeamHoldingTheFirstPlaces)
{
    const std::vector<int32_t> teams = TeamsOf(10);
    const int32_t a1 = m_mapTeams[teams[0]][0], a2 = m_mapTeams[teams[0]][1], b1 = m_mapTeams[teams[1]][0];
    AddEntry(ENTRY_RIDER, a1, 300, RANKING_UCI_MAIN, 1);
    AddEntry(ENTRY_RIDER, a2, 200, RANKING_UCI_MAIN, 2);
    AddEntry(ENTRY_RIDER, b1, 100, RANKING_UCI_MAIN, 3);
    const int32_t first = NewsCount();
    m_poPalmares->m_fn_vSendSeasonRankingNews(RANKING_UCI_MAIN);
    const std::vector<SNews> news = NewsSince(first);
    ASSERT_EQ(1u, news.size());
    EXPECT_EQ(9924, news[0].m_iObject);
    EXPECT_EQ(9926, news[0].m_iBody);
    // "First Last(Country), First Last(Country)".
    const auto name = [&](int32_t rider) {
        const int32_t country = CountryOfCyclist(&m_oDatabase, rider);
        const int32_t text = DBS_CAccessor(&m_oDatabase, STA_country_fkIDloc_name).iGet(EROW_Key, country);
        return std::string(DBS_CAccessor(&m_oDatabase, DYN_cyclist_gene_sz_firstname).szGet(EROW_Key, rider)) + " " +
               DBS_CAccessor(&m_oDatabase, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, rider) + "(" +
               DBS_CAccessor(&m_oLocal, STA_LOC_gene_sz_text).szGet(EROW_Key, text) + ")";
    };
    EXPECT_EQ(name(a1) + ", " + name(a2), news[0].m_mapTags.at("CYCLISTSLIST"));
    EXPECT_EQ(DBS_CAccessor(&m_oDatabase, DYN_team_gene_sz_name).szGet(EROW_Key, teams[0]), news[0].m_mapTags.at("TEAMNAME"));
}
} // namespace
