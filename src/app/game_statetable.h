#pragma once
// The game state machine's table: next state per (state, action). States 0..111 and actions
// 0..57 are plain numbers that the compiled script program names; 13 means "refused", 11 is the
// start state and 12 quits. The transitions are one declared list (game_statetable.cpp); every
// state 1..111 also accepts action 2 (to 12) and action 7 (to 15) unless the list says otherwise.
// Row 0 and the column of action 0 accept nothing, and neither does a state or action outside
// the table.
#include <array>
#include <cstdint>

constexpr int32_t GAME_NUM_STATES = 112;
constexpr int32_t GAME_NUM_ACTIONS = 58;
constexpr int32_t GAME_STATE_REFUSED = 13;
constexpr int32_t GAME_STATE_START = 11;
constexpr int32_t GAME_STATE_QUIT = 12;
constexpr int32_t GAME_STATE_MENU = 15;
constexpr int32_t GAME_STATE_LOGO = 14;

constexpr int32_t GAME_ACTION_START = 1;
constexpr int32_t GAME_ACTION_QUIT = 2;
constexpr int32_t GAME_ACTION_STOP_RACE = 7;
constexpr int32_t GAME_ACTION_STOP_RACE_OTHER = 41;
constexpr int32_t GAME_ACTION_CAREER_START = 27;

class Game_CStateTable
{
public:
    // The table with or without the logo ("-nologo" sends state 11 straight to 15).
    explicit Game_CStateTable(bool _bNoLogo);

    // The next state, or 13 for a refused action (also for any state or action outside the table).
    int32_t Next(int32_t _iState, int32_t _iAction) const;

private:
    std::array<std::array<int32_t, GAME_NUM_ACTIONS>, GAME_NUM_STATES> m_aaiNext;
};
