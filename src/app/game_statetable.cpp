#include "app/game_statetable.h"

namespace
{
struct STransition
{
    int32_t m_iState;
    int32_t m_iAction;
    int32_t m_iNext;
};

// Every transition beyond the defaults (action 2 to 12, action 7 to 15 in states 1..111).
constexpr STransition s_aoTransitions[] = {
    {1, 18, 1},    {1, 33, 1},    {1, 40, 101},  {1, 41, 101},  {1, 54, 7},
    {2, 18, 1},    {2, 26, 5},    {2, 29, 2},    {2, 30, 3},    {2, 32, 10},   {2, 33, 1},   {2, 54, 7},
    {3, 31, 2},    {3, 54, 7},
    {5, 17, 9},    {5, 18, 1},    {5, 29, 2},    {5, 30, 3},    {5, 33, 1},    {5, 45, 100}, {5, 54, 7},
    {7, 11, 22},   {7, 26, 5},    {7, 29, 2},    {7, 30, 3},    {7, 33, 1},    {7, 34, 100},
    {8, 27, 2},
    {9, 26, 5},    {9, 27, 2},    {9, 32, 10},   {9, 33, 1},
    {10, 17, 9},   {10, 26, 5},   {10, 32, 10},  {10, 33, 1},   {10, 44, 50},
    {11, 28, 2},
    {15, 3, 17},   {15, 6, 21},   {15, 8, 40},   {15, 37, 21},  {15, 49, 19},  {15, 55, 21}, {15, 57, 18},
    {17, 10, 15},  {17, 20, 21},  {17, 21, 21},  {17, 22, 21},  {17, 24, 21},  {17, 25, 21}, {17, 40, 101},
    {17, 42, 21},
    {18, 11, 22},  {18, 47, 22},
    {19, 5, 31},   {19, 6, 31},   {19, 20, 30},  {19, 21, 30},  {19, 24, 30},  {19, 42, 30},
    {21, 10, 15},  {21, 14, 25},  {21, 15, 9},   {21, 16, 8},   {21, 28, 2},   {21, 32, 10}, {21, 35, 10},
    {21, 38, 1},   {21, 43, 27},  {21, 56, 5},
    {22, 10, 18},  {22, 18, 1},   {22, 33, 1},
    {25, 5, 26},   {25, 10, 15},  {25, 12, 9},   {25, 32, 10},
    {26, 5, 10},
    {27, 5, 102},  {27, 10, 15},  {27, 12, 103},
    {28, 12, 29},
    {29, 26, 100},
    {30, 14, 31},  {30, 43, 31},
    {31, 7, 19},   {31, 26, 4},   {31, 33, 1},   {31, 49, 19},
    {40, 12, 15},
    {50, 32, 10},
    {100, 18, 1},  {100, 33, 1},
    {101, 10, 17}, {101, 39, 21},
    {102, 5, 10},
    {103, 5, 102}, {103, 12, 28},
};
}  // namespace

Game_CStateTable::Game_CStateTable(bool _bNoLogo)
{
    // Every cell starts refused, row 0 and the column of action 0 included.
    for (auto& row : m_aaiNext)
        row.fill(GAME_STATE_REFUSED);
    for (int32_t state = 1; state < GAME_NUM_STATES; ++state)
    {
        m_aaiNext[state][GAME_ACTION_QUIT] = GAME_STATE_QUIT;
        m_aaiNext[state][GAME_ACTION_STOP_RACE] = GAME_STATE_MENU;
    }
    for (const STransition& transition : s_aoTransitions)
        m_aaiNext[transition.m_iState][transition.m_iAction] = transition.m_iNext;
    if (_bNoLogo)
        m_aaiNext[GAME_STATE_START][GAME_ACTION_START] = GAME_STATE_MENU;
    else
    {
        m_aaiNext[GAME_STATE_START][GAME_ACTION_START] = GAME_STATE_LOGO;
        m_aaiNext[GAME_STATE_LOGO][12] = GAME_STATE_MENU;
    }
}

int32_t Game_CStateTable::Next(int32_t _iState, int32_t _iAction) const
{
    if (_iState < 0 || _iState >= GAME_NUM_STATES || _iAction < 0 || _iAction >= GAME_NUM_ACTIONS)
        return GAME_STATE_REFUSED;
    return m_aaiNext[_iState][_iAction];
}
