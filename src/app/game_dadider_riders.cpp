#include "app/game_dadider_riders.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/log.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "manager/gametools.h"

#include <cstdlib>

namespace
{
DBS_CDatabase* Client()
{
    return RegSignal_GetClientDatabase::Fire();
}

int32_t ReadInt(int32_t _iColumn, int32_t _iKey)
{
    return DBS_CAccessor(Client(), _iColumn).iGet(EROW_Key, _iKey);
}

struct SHeightRange
{
    int32_t m_iKind, m_iLower, m_iUpper;
};
constexpr SHeightRange s_aoHeights[] = {{2, 160, 177}, {3, 180, 192}, {6, 180, 192}, {4, 170, 192}, {5, 165, 185}, {7, 176, 192}};
constexpr SHeightRange s_oOtherHeight = {0, 172, 185};
}

std::pair<int32_t, int32_t> Game_GetHeightRange(int32_t _iRiderKind)
{
    for (const SHeightRange& range : s_aoHeights)
        if (range.m_iKind == _iRiderKind)
            return {range.m_iLower, range.m_iUpper};
    return {s_oOtherHeight.m_iLower, s_oOtherHeight.m_iUpper};
}

int32_t Game_Dadider_GetLadderTeamSize(int32_t _iRaceId, bool _bRoad, const Game_SLadderLobby& _oLobby)
{
    if (_oLobby.m_fnIsLadderGame && _oLobby.m_fnIsLadderGame())
    {
        if (!_bRoad)
            return 1;
        const std::optional<std::string> value =
            _oLobby.m_fnGetServerConfig ? _oLobby.m_fnGetServerConfig("TWKLadderTeamSizeRoad") : std::nullopt;
        const int32_t size = value ? static_cast<int32_t>(std::strtol(value->c_str(), nullptr, 10)) : 0;
        if (size > 0)
            return size;
    }
    return Tools_iGetRaceCyclistByTeam(Client(), _iRaceId, _bRoad ? 1 : 0);
}

int32_t Game_Dadider_GetDistanceLeft(bool _bToFinish, const Game_IRaceDistances* _poRace)
{
    if (_poRace == nullptr || !_poRace->HasLeadingRider())
        return 0;
    const float d = _poRace->GetLeadingRiderDistance() * 10.0f / 1000.0f;
    const float left = _bToFinish ? _poRace->GetFinishDistance() * 10.0f / 1000.0f - d
                                  : d - _poRace->GetStartDistance() * 10.0f / 1000.0f;
    const int32_t answer = static_cast<int32_t>(left);
    Log::WriteLine(String_Printf("Distance left %d", answer));
    return answer;
}

int32_t Game_Dadider_GetCyclistHeight(int32_t _iCyclistKey)
{
    const int32_t stored = ReadInt(DYN_cyclist_value_i_height, _iCyclistKey);
    if (stored > 0)
        return stored;
    const auto [lower, upper] = Game_GetHeightRange(ReadInt(DYN_cyclist_fkIDtype_rider, _iCyclistKey));
    const int32_t height = static_cast<int32_t>(
        s_fn_poGetRandomGenerator()->uiGetRange(static_cast<uint32_t>(lower), static_cast<uint32_t>(upper)));
    DBS_CAccessor(Client(), DYN_cyclist_value_i_height).iSet(EROW_Key, _iCyclistKey, height);
    return height;
}

int32_t Game_Dadider_GetCyclistWeight(int32_t _iCyclistKey, const Game_FnGetFitnessCaracs& _fnFitness)
{
    const int32_t stored = ReadInt(DYN_cyclist_value_i_weight, _iCyclistKey);
    if (stored > 0)
        return stored;
    std::optional<std::pair<float, float>> caracs = _fnFitness ? _fnFitness(_iCyclistKey) : std::nullopt;
    if (!caracs)
        caracs = std::make_pair(static_cast<float>(ReadInt(DYN_cyclist_charac_i_plain, _iCyclistKey)),
                                static_cast<float>(ReadInt(DYN_cyclist_charac_i_mountain, _iCyclistKey)));
    const float height = static_cast<float>(Game_Dadider_GetCyclistHeight(_iCyclistKey));
    const int32_t weight =
        static_cast<int32_t>((height - 100.0f) * ((caracs->first - caracs->second - 12.0f) / 100.0f + 1.0f));
    DBS_CAccessor(Client(), DYN_cyclist_value_i_weight).iSet(EROW_Key, _iCyclistKey, weight);
    return weight;
}
