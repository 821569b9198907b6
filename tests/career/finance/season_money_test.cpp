// A whole season (365 day turns) played by the career driver on the generated worlds with every
// built process live: money is conserved (each balance line equals the opening balance plus the
// lines booked since, and so does the final balance), two runs give identical databases, and the
// season's rosters keep their maximum with no rider in two overlapping races.
#include "manager/gm2_ccareerdriver.h"
#include "manager_test_support.h"
#include "career/rosterseason/roster_invariants.h"

#include "database/dbs_caccessor.h"
#include "foundation/chk_cload.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

using namespace twkmanager;

namespace
{
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The autosave of the latest date ("<name>-<year>-<month>-<day>.wdb") in the folder.
std::unique_ptr<DBS_CDatabaseData> LastAutosave(const std::string& folder)
{
    std::string best;
    int64_t bestDate = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        const std::string name = entry.path().filename().string();
        int year = 0, month = 0, day = 0;
        const size_t dash = name.find('-');
        if (dash == std::string::npos || std::sscanf(name.c_str() + dash + 1, "%d-%d-%d", &year, &month, &day) != 3)
            continue;
        const int64_t date = year * 10000 + month * 100 + day;
        if (date > bestDate)
        {
            bestDate = date;
            best = entry.path().string();
        }
    }
    if (best.empty())
        return nullptr;
    auto db = std::make_unique<DBS_CDatabaseData>();
    Chk_CLoad load(nullptr);
    if (load.vOpenFile(best.c_str(), nullptr, nullptr, 0) != 0)
        return nullptr;
    const bool ok = db->Read(load, best.c_str());
    load.vCloseFile();
    return ok ? std::move(db) : nullptr;
}

class SeasonMoneyTest : public ManagerTest, public ::testing::WithParamInterface<const char*>
{
protected:
    twktest::TempDir m_oDir;
};

TEST_P(SeasonMoneyTest, ASeasonOfDayTurnsConservesMoneyAndRepeatsExactly)
{
#ifndef TWK_WORLD_SEASON_DIR
    GTEST_SKIP() << "the world generator is not part of this build";
#else
    const std::string profile = GetParam();
    GM2_SCareerDriverOptions options;
    options.m_sWorldFile = (profile == "season" ? std::string(TWK_WORLD_SEASON_DIR) : std::string(TWK_WORLD_MINI_DIR)) +
                           "/Database/OfficialRelease.wdb";
    options.m_iDays = 365;
    std::string saved[2];
    for (int run = 0; run < 2; ++run)
    {
        options.m_sSavePath = m_oDir.File("season" + std::to_string(run) + ".wdb");
        // The first run keeps its weekly autosaves (the season's rosters are read from the last).
        options.m_sUserRoot = run == 0 ? m_oDir.File("root0") : std::string();
        const GM2_SCareerDriverResult result = GM2_RunCareerDriver(options);
        ASSERT_TRUE(result.m_bOk) << result.m_sError;
        ASSERT_EQ(result.m_iDaysPlayed, 365);
        saved[run] = ReadFile(options.m_sSavePath);
    }
    EXPECT_FALSE(saved[0].empty());
    EXPECT_TRUE(saved[0] == saved[1]) << "two runs gave different databases";

    DBS_CDatabaseData db;
    Chk_CLoad load(nullptr);
    ASSERT_EQ(load.vOpenFile(options.m_sSavePath.c_str(), nullptr, nullptr, 0), 0);
    ASSERT_TRUE(db.Read(load, options.m_sSavePath.c_str()));
    load.vCloseFile();

    DBS_CAccessor kind(&db, DYN_finance_gene_i_kind);
    DBS_CAccessor amount(&db, DYN_finance_value_i_amount);
    ASSERT_GT(kind.GetNumRows(), 0);
    // The game's start books the sponsor's first payment (the sponsors process runs first at
    // init), then the opening balance line, which records the world's balance plus that payment.
    int32_t opening = 0;
    int64_t beforeOpening = 0;
    for (; opening < kind.GetNumRows() && kind.iGet(EROW_Index, opening) != 3011; ++opening)
    {
        EXPECT_EQ(kind.iGet(EROW_Index, opening), 5484) << "only the sponsor's payment comes before the opening line";
        beforeOpening += amount.iGet(EROW_Index, opening);
    }
    ASSERT_LT(opening, kind.GetNumRows()) << "an opening balance line";
    EXPECT_GT(beforeOpening, 0) << "the sponsor's first payment";
    EXPECT_EQ(amount.iGet(EROW_Index, opening), 500000 + beforeOpening) << "the world's opening balance is 500000";
    int64_t running = amount.iGet(EROW_Index, opening);
    int32_t balanceLines = 0, salaryLines = 0;
    for (int32_t row = opening + 1; row < kind.GetNumRows(); ++row)
    {
        if (kind.iGet(EROW_Index, row) == 3011)
        {
            ++balanceLines;
            // The balance is a float column: exact within +-16.7 M, beyond that within float
            // rounding of the sum (a team whose wages outrun its sponsor goes far below zero).
            EXPECT_NEAR(static_cast<double>(amount.iGet(EROW_Index, row)), static_cast<double>(running),
                        std::fabs(static_cast<double>(running)) * 1e-6)
                << "balance line " << row;
        }
        else
            running += amount.iGet(EROW_Index, row);
        salaryLines += kind.iGet(EROW_Index, row) == 2918;
    }
    EXPECT_EQ(balanceLines, 12); // one per month turn
    EXPECT_GE(salaryLines, 12);
    const float balance = DBS_CAccessor(&db, GAM_career_data_value_f_value).fGet(EROW_Key, GAM_career_data_SOLDE);
    EXPECT_NEAR(static_cast<double>(balance), static_cast<double>(running), std::fabs(static_cast<double>(running)) * 1e-6);
    if (std::fabs(static_cast<double>(running)) < 16777216.0)
        EXPECT_EQ(static_cast<int64_t>(balance), running);

    // The season's rosters, as the last weekly autosave of the year holds them (the year turn
    // starts the next season's calendar): none above its race's maximum, no rider in two
    // overlapping races, and the races were ridden with riders.
    std::unique_ptr<DBS_CDatabaseData> autosave = LastAutosave(m_oDir.File("root0") + "/Saves");
    ASSERT_NE(autosave, nullptr);
    twkrosters::SRosterCheck check;
    for (const std::string& finding : twkrosters::CheckRosterSizesAndOverlaps(autosave.get(), check))
        ADD_FAILURE() << finding;
    EXPECT_GT(twkrosters::CountFilledRosters(autosave.get()), profile == "season" ? 100 : 5);
#endif
}

INSTANTIATE_TEST_SUITE_P(Profiles, SeasonMoneyTest, ::testing::Values("mini", "season"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
}
