#pragma once
// The small fictional world the manager tests run on, built from the schema manifest through
// the database server: every table and column of the manifest, and a handful of rows.
//
//   GAM_config (key 1)  starting year 2027, first launch 1, date 1 January 2027, no stage yet
//   countries 2, 3      regions 200, 201 (country 2) and 210 (country 3)
//   UCI classes         1 (22 teams of 9), 22 (national championship), 30 (never played)
//   teams 1..4          division 10, four riders each (ids team x 10 + 1..4); team 119 "-"
//   races               10: class 1, three stages 3, 4, 5 May (1010, 2010, 3010)
//                       20: class 1, one stage 10 February, leap-year offset +1 (1020)
//                       30: class 1, one stage 10 March, leap-year offset -1 (1030)
//                       40: class 30, one stage 1 June (1040), not in a career
//   sponsors            1 (team 1) with region 200 of importance 3 and country 3 of importance 2
//   players             one row, team 2
//   local tables        profile 1 "Guest" (0x3C04 -> 0x4005), LOC texts 381..392 "Month<n>"
//
// Later the world generator's "mini" profile replaces it; keep it small.
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_constants.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include "foundation/regsignal.h"
#include "manager/gm2_cabstractgamemanager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace twkmanager
{
// Process-wide state back to the start (assertions, log, registered signals) before anything
// of a test is built.
struct StateReset
{
    StateReset();
};

// Base of the manager tests: reset state, then a captured log.
class ManagerTest : public ::testing::Test
{
protected:
    StateReset m_oReset;
    twktest::CapturedLog m_oLog;
};

std::unique_ptr<DBS_CDatabaseData> MakeFixtureWorld();

// A manager test on the fixture world with a career manager (no process).
class WorldTest : public ManagerTest
{
protected:
    std::unique_ptr<DBS_CDatabaseData> m_poWorld = MakeFixtureWorld();
    std::unique_ptr<GM2_CAbstractGameManager> m_poManager =
        std::make_unique<GM2_CAbstractGameManager>(m_poWorld.get(), GM2_CAbstractGameManager::GAMEMODE_CAREER, nullptr);
};

inline constexpr int32_t FIXTURE_YEAR = 2027;

std::unique_ptr<DBS_CDatabaseData> MakeFixtureWorld();
// Every manifest table with no row.
std::unique_ptr<DBS_CDatabaseData> MakeEmptyWorld();

// Answers RegSignal_GetLocText with the given texts while it exists.
class LocTextListener
{
public:
    explicit LocTextListener(std::function<std::string(int32_t)> _fnText);
    // The fixture's text table (STA_LOC_gene_sz_text) of a database.
    explicit LocTextListener(DBS_CDatabase& _oDatabase);

private:
    const char* Text(int32_t _iId);
    std::function<std::string(int32_t)> m_fnText;
    std::string m_sLast;
    RegSignal_GetLocText::Connection m_oSlot;
};

// Cells by key (a missing row is added first).
void Set(DBS_CDatabase& db, uint16_t column, int32_t key, int32_t value);
void SetFloat(DBS_CDatabase& db, uint16_t column, int32_t key, float value);
void SetText(DBS_CDatabase& db, uint16_t column, int32_t key, const std::string& value);
void SetList(DBS_CDatabase& db, uint16_t column, int32_t key, const std::vector<int32_t>& values);
int32_t Get(DBS_CDatabase& db, uint16_t column, int32_t key);
std::string GetText(DBS_CDatabase& db, uint16_t column, int32_t key);
std::vector<int32_t> GetList(DBS_CDatabase& db, uint16_t column, int32_t key);
void AddRow(DBS_CDatabase& db, uint16_t table, int32_t key);
void DeleteRow(DBS_CDatabase& db, uint16_t table, int32_t key);
int32_t RowCount(DBS_CDatabase& db, uint16_t table);

// The one GAM_config row.
void SetConfig(DBS_CDatabase& db, uint16_t column, int32_t value);
int32_t GetConfig(DBS_CDatabase& db, uint16_t column);

// A stage row of a race on a day (selected, numbered).
void AddStage(DBS_CDatabase& db, int32_t stage, int32_t race, int32_t day, int32_t month, int32_t number);
}
