#pragma once
// News Race Results ("News Race Results"): after a stage that was raced, one news item (type 8,
// object text 10185, house news sender) with the stage podium and the top three of the general
// classification, or the top ten riders (top five teams after a team time trial) of a one-day
// race, read from the classification rows the classification process has just written (it is
// linked before this process on the end-of-stage signal).
//
// Who gets it: a user team of division 11 after every stage of a race of category 0 and after
// the last stage of any race; any other user team only after the last stage, and not when its
// team-race row of the race carries the invitation-state flag (STA_invitation_state 0x6E03).
// Too few ranked rows: a report and no news. A stage ended without a race server (nothing raced)
// gives no news. Without stage data the stage counts as a road stage with no name or length.
//
// Read: STA_stage (race), STA_race (first and last stage, name), DYN_team (division, name),
// DYN_team_race + STA_invitation_state, DYN_classification_stage / DYN_classification_race
// (TIME or TEAM rows and ranks), DYN_cyclist (names, team). Written: the news (DYN_news).
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

#include <cstdint>

class GM2_CGameProcess_NewsRaceResults : public GM2_CGameProcess
{
public:
    explicit GM2_CGameProcess_NewsRaceResults(GM2_CAbstractGameManager* _poManager);

    // Handler of the end-of-stage signal (stage id, race server).
    void m_fn_vOnEndStage(int32_t _iStageID, void* _poRace);
    // The news of a finished stage; the key of the news written, 0 when none.
    int32_t m_fn_vSendRaceResultsNews(int32_t _iStageID);

    GM2_CAbstractGameManager::StageEndRaceConnection m_oOnStageEndRace;
};
