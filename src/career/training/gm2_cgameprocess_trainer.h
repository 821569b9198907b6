#pragma once
// The trainer process ("Trainer"): the coaches of the user's team. Which coach looks after which
// rider (at most 8 riders a coach), the relation of every pair that ever worked together, how a
// coach's style wears off on his riders, and the coach's change of a rider's weekly training
// slope (asked by the training process). News go to the player when a relation worsens or a
// rider takes over some of his coach's style.
//
// Turns (linked by the mode's connection routine): INIT, WEEK, INTER-SEASON.
//
// Tables: DYN_coach (fkIDteam, value_i_level, value_i_style, value_i_num_cyclists, names),
// DYN_coach_relation (one row per rider and coach ever paired; date_start is a game date in
// seconds, days the days of earlier assignments, relation 100 at creation and at most 100),
// DYN_cyclist (fkIDstaff_trainer, fkIDteam, gene_i_birthdate, value_i_growth_grade,
// value_i_progression_ages, value_i_maturity, names). A missing row reads 0.
//
// Coach levels run 1..4; a level above 4 counts as 4 in the style-change chance (which divides by
// 5 - level). Draws: the shared generator, only when a style change is possible.
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

#include <cstdint>
#include <string>

class GM2_CGameProcess_Trainer : public GM2_CGameProcess
{
public:
    static constexpr int32_t MAX_RIDERS_PER_COACH = 8;

    explicit GM2_CGameProcess_Trainer(GM2_CAbstractGameManager* _poManager);
    ~GM2_CGameProcess_Trainer() override;

    GM2_CAbstractGameManager::VoidConnection m_oOnInit;
    GM2_CAbstractGameManager::DateConnection m_oOnWeekTurn;
    GM2_CAbstractGameManager::VoidConnection m_oOnInterSeason;

    void OnInit();
    void OnWeekTurn(Timer_CTime* _poDate);
    void OnInterSeason();

    void m_fn_vSetCyclistCoach(int32_t _iCoach, int32_t _iCyclistId, bool _bAssign);
    int32_t m_fn_iFindRelation(int32_t _iCyclistId, int32_t _iCoach);
    float GetCoachTrainingModifier(float _fSlope, int32_t _iCyclistId, int32_t _iCoach);
    void m_fn_vAssignTeamCoaches();
    void m_fn_vRemoveCoachesOutsideTeam();
    void m_fn_vUpdateRelations();
    void m_fn_vSendCoachNews(bool _bFromCoach, int32_t _iCoach, int32_t _iCyclistId, int32_t _iObjectText, int32_t _iBodyText);
    static std::string GetStyleText(int32_t _iStyle);
    int32_t GetFreeCoach() const { return m_iFreeCoach; }

private:
    void m_fn_vResetAssignments();

    int32_t m_iFreeCoach = -1;
};
