#pragma once
// Small answers of the game object about races and riders: how many riders a team lines up in a
// race, how far the head of the race is from the finish or the start, and a rider's height and
// weight, drawn once and then kept in his row of the client database (DYN_cyclist 0x0B16,
// 0x0B17). The game object's listeners (RegSignal_GetLadderTeamSize, RegSignal_GetDistanceLeft)
// and its rider queries call these with what they hold.
//
// Team size: a ladder game answers its road team size from the lobby's server configuration
// ("TWKLadderTeamSizeRoad", when positive) or 1 off the road; otherwise the race's rules row
// (STA_race_rules 0x7C03 / 0x7C04) or its UCI class (0x4D05 / 0x4D06); a road size above 8
// answers 9.
//
// Height: drawn from the rider kind's range with the shared generator, both ends included.
// Weight: (height - 100) x ((plain - mountain - 12) / 100 + 1), truncated.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

// What the team size asks of the online lobby client; empty members: no ladder game.
struct Game_SLadderLobby
{
    std::function<bool()> m_fnIsLadderGame;
    // A value of the lobby's server configuration, nothing when the key is absent.
    std::function<std::optional<std::string>(const std::string&)> m_fnGetServerConfig;
};

// Where the race stands: the head of the race and the route's ends (null race: no server).
class Game_IRaceDistances
{
public:
    virtual ~Game_IRaceDistances() = default;
    // False when the race has no group (or its first group no rider).
    virtual bool HasLeadingRider() const = 0;
    virtual float GetLeadingRiderDistance() const = 0;
    virtual float GetFinishDistance() const = 0;
    virtual float GetStartDistance() const = 0;
};

// The rider's plain and mountain characteristics from the fitness process; nothing without a
// game manager with that process (the client database's columns are read then).
using Game_FnGetFitnessCaracs = std::function<std::optional<std::pair<float, float>>(int32_t _iCyclistKey)>;

int32_t Game_Dadider_GetLadderTeamSize(int32_t _iRaceId, bool _bRoad, const Game_SLadderLobby& _oLobby);
int32_t Game_Dadider_GetDistanceLeft(bool _bToFinish, const Game_IRaceDistances* _poRace);
int32_t Game_Dadider_GetCyclistHeight(int32_t _iCyclistKey);
int32_t Game_Dadider_GetCyclistWeight(int32_t _iCyclistKey, const Game_FnGetFitnessCaracs& _fnFitness = nullptr);

// The height range of a rider kind, both ends included.
std::pair<int32_t, int32_t> Game_GetHeightRange(int32_t _iRiderKind);
