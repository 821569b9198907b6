#pragma once
// "Give Dossards": before the first stage of a race, the race numbers of its riders
// (DYN_cyclist_value_i_dossard). Riders in the race (DYN_cyclist_fkIDrace) are grouped by team,
// or by national team in a world championship (UCI class 20/21); each group's leader is its
// best-scored rider for the race; groups are numbered by their leader's score, best first, in
// blocks of ten: the leader takes 10j + 1, his team-mates 10j + 2, ... in last-name order.
//
// The leader's score: with exactly one selected stage, a formula of the stage's type, relief,
// length and cobblestones over the rider's characteristics; otherwise his rating. When that one
// stage has no stage data, the stage is reported ("no stage data for stage %d") and the ratings
// serve instead of reading data that is not there. Riders of group key 0 keep their number.
// The player's own rider starting a race of UCI class 1 or 2 unlocks "PCY_FIRSTGT".
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

#include <vector>

class GM2_CGameProcess_GiveDossard : public GM2_CGameProcess
{
public:
    explicit GM2_CGameProcess_GiveDossard(GM2_CAbstractGameManager* _poManager);

    void m_fn_vGiveDossards(int32_t _iRaceId);
    // A rider's leader score with the facts of the single selected stage (null: his rating).
    float m_fn_fGetLeaderScore(int32_t _iRider, const struct GM2_SStageFacts* _poStage) const;

    GM2_CAbstractGameManager::IdConnection m_oOnPreStageRace;
};
