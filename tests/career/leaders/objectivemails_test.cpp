// The objective mails of the day in the career on the mini world: which days look for races, and
// one mail per leader of the player's team whose target starts 56 days later.
#include "career/leaders/process_programmaker.h"

#include "career/support/career_harness.h"
#include "database/databaseutility.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/regsignal.h"
#include "foundation/timer_ctime.h"
#include "manager/leaderobjectivemaker.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace
{
constexpr int32_t Y = 2027;

int32_t Get(DBS_CDatabase* _poDatabase, int32_t _iColumn, int32_t _iKey)
{
    return DBS_CAccessor(_poDatabase, _iColumn).iGet(EROW_Key, _iKey);
}
int64_t FirstStageTime(DBS_CDatabase* _poDatabase, int32_t _iRace)
{
    return static_cast<uint32_t>(Get(_poDatabase, STA_stage_value_i_date, Get(_poDatabase, STA_race_fkIDfirst_stage, _iRace)));
}

TEST(ObjectiveMailsTest, RacesAreLookedForFromTheEleventhDayOfTheYear)
{
    twktest::ResetFoundationState();
    {
        twkcareer::CareerHarness career(5);
        DBS_CDatabase* db = &career.Database();
        Process_ProgramMaker* maker = career.Manager().GetModeProcesses().m_poProgramMaker;
        ASSERT_NE(nullptr, maker);
        // Race 4 moved to 20 February: 40 days after 11 January, 56 days after 25 December.
        const int32_t stage = Get(db, STA_race_fkIDfirst_stage, 4);
        DBS_CAccessor(db, STA_stage_value_i_date).iSet(EROW_Key, stage, static_cast<int32_t>(Timer_CTime(CDateYMD(Y, CMonth(2), 20)).GetTime()));
        struct SCase
        {
            CDateYMD oDate;
            std::set<int32_t> setRaces;
        };
        const SCase cases[] = {
            {CDateYMD(Y, CMonth(1), 1), {}},
            {CDateYMD(Y, CMonth(1), 10), {}},  // day 10: not yet
            {CDateYMD(Y, CMonth(1), 11), {4}}, // day 11: every race of the next 56 days
            {CDateYMD(Y, CMonth(1), 12), {}},  // then only the races exactly 56 days later
            {CDateYMD(Y - 1, CMonth(12), 26), {4}},
        };
        for (const SCase& c : cases)
            EXPECT_EQ(c.setRaces, maker->CollectRacesStartingSoon(Timer_CTime(c.oDate))) << c.oDate.ToString(false);
        // Race 18: 56 days before its first stage, not a day later.
        Timer_CTime before18(FirstStageTime(db, 18));
        before18.AddDays(-56);
        EXPECT_EQ((std::set<int32_t>{18}), maker->CollectRacesStartingSoon(before18));
        before18.AddDays(1);
        EXPECT_TRUE(maker->CollectRacesStartingSoon(before18).empty());
    }
    RegSignal_ResetAll();
    twktest::ResetFoundationState();
}

TEST(ObjectiveMailsTest, EachLeaderOfThePlayersTeamGetsOneMailFiftySixDaysBeforeHisTarget)
{
    twktest::ResetFoundationState();
    {
        twkcareer::CareerHarness career(23);
        DBS_CDatabase* db = &career.Database();
        career.NewCareer();
        // The player's leaders and their period-2 targets (May to July).
        std::map<int32_t, int32_t> targets; // leader -> race
        DBS_CAccessor objectives(db, DYN_cyclist_objective);
        for (int32_t row = 0; row < objectives.GetNumRows(); ++row)
        {
            const int32_t rider = objectives.GetRow(row, EROW_Index, EROW_Key);
            if (Get(db, DYN_cyclist_fkIDteam, rider) == career.UserTeam() && DatabaseUtility::GetObjectivePeriodSecond(db, rider, 1) > 0)
                targets[rider] = DatabaseUtility::GetObjectivePeriodFirst(db, rider, 1);
        }
        ASSERT_FALSE(targets.empty());
        const int32_t race = targets.begin()->second;
        int32_t expected = 0;
        for (const auto& [leader, target] : targets)
            expected += FirstStageTime(db, target) / 86400 == FirstStageTime(db, race) / 86400 ? 1 : 0;

        // Play to the day before the mails of that race: the current date is 57 days before it.
        Timer_CTime mailDay(FirstStageTime(db, race));
        mailDay.AddDays(-56);
        const int32_t days = static_cast<int32_t>(mailDay.GetTime() / 86400 - Timer_CTime(CDateYMD(Y, CMonth(1), 1)).GetTime() / 86400);
        career.PlayDays(days - 1);
        const auto countMails = [&] {
            int32_t mails = 0;
            DBS_CAccessor objects(db, DYN_news_fkIDloc_object);
            for (int32_t row = 0; row < objects.GetNumRows(); ++row)
                mails += objects.iGet(EROW_Index, row) == 16352 ? 1 : 0;
            return mails;
        };
        const int32_t before = countMails();
        twktest::CapturedLog log;
        career.PlayDays(1);
        EXPECT_EQ(before + expected, countMails());
        EXPECT_EQ(static_cast<size_t>(expected), twktest::CountOf(log.Text(), "SEND A MAIL FOR"));
        EXPECT_FALSE(log.Contains("not a key of LOC"));
        EXPECT_FALSE(log.Contains("never sent"));
        // The race's name is in the mail's tags.
        const std::string raceName = DBS_CAccessor(db, STA_race_gene_sz_name).szGet(EROW_Key, race);
        bool named = false;
        DBS_CAccessor tags(db, DYN_news_tag_gene_sz_tag);
        for (int32_t row = 0; row < tags.GetNumRows(); ++row)
            if (std::string(tags.szGet(EROW_Index, row)) == "RACENAME" &&
                std::string(DBS_CAccessor(db, DYN_news_tag_gene_sz_value).szGet(EROW_Index, row)) == raceName)
                named = true;
        EXPECT_TRUE(named);
    }
    RegSignal_ResetAll();
    twktest::ResetFoundationState();
}
} // namespace
