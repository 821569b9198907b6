#pragma once
// The process "Find Leader Specialisation": refines each rider's leader type into a leader
// specialisation (DYN_cyclist_fkIDtype_leader_specialisation, a key of
// STA_type_leader_specialisation) and gives the leaders of the seven main types (14..17, 21..23)
// a DYN_cyclist_season row of twelve season-goal flags (reached through
// DYN_cyclist_fkIDcyclist_season).
//
// When a game starts and at every inter-season every season row is deleted and every rider of a
// team other than 119 gets his specialisation again: the main types draw their goals (each a
// percentage chance of the shared generator built from the rider's characteristics, country,
// age and race list; goal 5 is the world championship, race 175) and the specialisation follows
// from the goals drawn; types 25/26 draw 100..111; 28..32 get a national specialisation;
// every other type 0. Riders of team 119 keep what they have.
//
// Goal 5 depends on the relief of race 175's first stage (stage data): when that stage has no
// data the run reports it once and no rider draws goal 5 (the draw is skipped).
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

#include <cstdint>

class GM2_CGameProcess_FindLeaderSpecialisation : public GM2_CGameProcess
{
public:
    explicit GM2_CGameProcess_FindLeaderSpecialisation(GM2_CAbstractGameManager* _poManager);

    void m_fn_vFindLeaderSpecialisations();
    int32_t m_fn_iSpecialiseType14(int32_t _iRider);
    int32_t m_fn_iSpecialiseType15(int32_t _iRider);
    int32_t m_fn_iSpecialiseType16(int32_t _iRider);
    int32_t m_fn_iSpecialiseType17(int32_t _iRider);
    int32_t m_fn_iSpecialiseType21(int32_t _iRider);
    int32_t m_fn_iSpecialiseType22(int32_t _iRider);
    int32_t m_fn_iSpecialiseType23(int32_t _iRider);
    // An integer draw 0..99 below _iPercent (at most 0 never, 100 or more always).
    static bool m_fn_bChance(int32_t _iPercent);

    GM2_CAbstractGameManager::VoidConnection m_oOnInit;
    GM2_CAbstractGameManager::VoidConnection m_oOnInterSeason;

private:
    struct SRider;
    void OnInit();
    void OnInterSeason();
    // Relief of race 175's first stage (1, 2, 4), 0 when it has no stage data.
    int32_t WorldChampionshipRelief();
    SRider Begin(int32_t _iRider, std::initializer_list<int32_t> _oFixedGoals);
    // Goal 5 then goal 6, for every main type.
    void DrawChampionshipGoals(SRider& _rRider, int32_t _iType);
    void SetGoal(const SRider& _oRider, int32_t _iGoal, bool _bValue);
    int32_t Finish(const SRider& _oRider, int32_t _iSpecialisation);

    int32_t m_iRelief = 0;
    bool m_bReliefKnown = false;
};
