#pragma once
// The popularity process ("Popularity"): every rider's popularity (0..100) and the highest
// popularity he has reached, in DYN_cyclist. It sets a floor from the rider's rating before the
// user chooses a team, raises the popularity after a notable result (towards the race's prestige
// lowered by the result type's offset) and lowers every popularity by 0.2 each week.
//
// Answers, in every mode: RegSignal_GetPopularity (rider, kind: 0 popularity, 1 highest,
// 2 0.75 x highest + 0.25 x popularity), RegSignal_GetPopularityLocalized (rider -> text id of
// his category, 5958..5967) and RegSignal_GetPopularityCategory (rider -> 0..9).
// A value that cannot be read counts as 0.
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"
#include "manager/gm2_cprocessstandin.h"

#include "foundation/regsignal.h"

#include <cstdint>
#include <vector>

// Answered by the popularity process (declared beside it).
TWK_REGSIGNAL(GetPopularity, float, int32_t, int32_t)  // rider, kind 0..2
TWK_REGSIGNAL(GetPopularityCategory, int32_t, int32_t) // rider

class GM2_CGameProcess_Popularity : public GM2_CGameProcess
{
public:
    explicit GM2_CGameProcess_Popularity(GM2_CAbstractGameManager* _poManager);
    ~GM2_CGameProcess_Popularity() override;

    // Moves the popularity a share (0.2 x factor) of the way to target; never lowers it, caps at 100.
    void RaisePopularity(int32_t _iRider, float _fFactor, float _fTarget);
    float GetPopularity(int32_t _iRider, int32_t _iKind);
    int32_t GetPopularityCategory(int32_t _iRider);
    int32_t GetPopularityTextId(int32_t _iRider);
    // The floor a rating gives: 0 up to 58, 20 at 72, 80 from 84, linear between.
    static float RatingFloor(float _fRating);

    void OnInitBeforeTeamSelected();
    void OnWeekTurn(Timer_CTime* _poDate);
    void OnResult(int32_t _iRider, int32_t _iResultType, int32_t _iRace);
    void OnEndStage(int32_t, void*) {}
    void OnPreRace(int32_t) {}
    void OnRacePalmares() {}

    GM2_CAbstractGameManager::VoidConnection m_oOnInitBeforeTeamSelected;
    GM2_CAbstractGameManager::DateConnection m_oOnWeekTurn;
    GM2_CAbstractGameManager::IdConnection m_oOnPreStageRace;
    GM2_CAbstractGameManager::StageEndRaceConnection m_oOnStageEndRace;
    GM2_CProcessStandIn::ResultSignal::Connection m_oOnClassificationResult;
    GM2_CProcessStandIn::PalmaresSignal::Connection m_oOnRacePalmares;

private:
    std::vector<int32_t> m_vecPopularityTextIds;
    RegSignal_GetPopularity::Connection m_oSlotGetPopularity;
    RegSignal_GetPopularityLocalized::Connection m_oSlotGetPopularityTextId;
    RegSignal_GetPopularityCategory::Connection m_oSlotGetPopularityCategory;
};
