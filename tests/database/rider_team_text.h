#pragma once
// The fictional riders and teams that the query tests and the database script library tests
// start from: the column ids and the parts of the database text they share. Each test adds its
// own rider rows, columns and tables around them.
#include <cstdint>

namespace querytest
{
constexpr int32_t RIDER = 0x01FF;
constexpr int32_t RIDER_name = 0x0101;
constexpr int32_t RIDER_age = 0x0102;
constexpr int32_t RIDER_fkIDteam = 0x0105;
constexpr int32_t RIDER_ilist_teams = 0x0106;
constexpr int32_t RIDER_flist_marks = 0x0107;
constexpr int32_t TEAM = 0x02FF;
constexpr int32_t TEAM_name = 0x0201;
constexpr int32_t TEAM_budget = 0x0202;
} // namespace querytest

// Columns 0 to 7 of the rider table (table 1), to follow its "table" line.
#define QUERYTEST_RIDER_COLUMNS            \
    "column \"ID\" 0 Int32\n"              \
    "column \"name\" 1 String\n"           \
    "column \"age\" 2 Int8\n"              \
    "column \"weight\" 3 Float\n"          \
    "column \"flags\" 4 Int32\n"           \
    "column \"fkIDteam\" 5 Int32\n"        \
    "column \"ilist_teams\" 6 ListInt\n"   \
    "column \"flist_marks\" 7 ListFloat\n"

// The team table (table 2) with its rows: keys 1, 2, 3, budgets 100, 300, 200.
#define QUERYTEST_TEAM_TABLE      \
    "table \"team\" 2 3\n"        \
    "column \"ID\" 0 Int32\n"     \
    "column \"name\" 1 String\n"  \
    "column \"budget\" 2 Int32\n" \
    "row 1 \"Alpha\" 100\n"       \
    "row 2 \"Bravo\" 300\n"       \
    "row 3 \"Charlie\" 200\n"
