#pragma once
// The staff process ("Staff"): the coaches, physicians and scouts of the teams. Every staff member
// belongs to a team; DYN_team_LOOSER_TEAM (119) is the pool of free staff.
//
// INIT (career: second listener; pro cyclist: tenth): draws every staff member's personal values
// and salary (coaches: style; scouts: speciality and level; physicians: talent), then gives every
// team except 119 and the U23 teams (DYN_u23_link_fkIDu23team) two coaches, one physician and one
// scout, in whole passes over the teams, from the free staff of the team's country (the country
// of the member's region). The user's team takes staff of the fame band of its division
// (division 10: fame 3 or 4, 11: 2 or 3, others: 1 or 2). With no such member a warning names
// the team's country and any free member is taken; with no free member at all an assertion is
// reported and the team goes without (its slot stays empty). A member given to a team gets the
// current year as his last contract year.
//
// YEAR TURN (career only, second listener): contracts whose last year has come end for the
// user's staff (coach: his riders lose their coach through the trainer process and his rider
// count goes to 0; scout: RegSignal_ScoutFired after he is free; all three: team 119, last year
// 0) and are prolonged by one year for everybody else, free staff included.
//
// Tables: DYN_coach, DYN_physician, DYN_scout (team, region, fame, salary, last contract year and
// the drawn values), STA_region (country), STA_type_rider (keys), DYN_team (country, division),
// DYN_u23_link, DYN_cyclist (coach link). A missing row reads 0. Draws: the shared generator.
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

#include <cstdint>

class GM2_CGameProcess_Trainer;

class GM2_CGameProcess_Staff : public GM2_CGameProcess
{
public:
    enum EStaffKind : int32_t
    {
        ESTAFF_Coach = 1,
        ESTAFF_Physician = 2,
        ESTAFF_Scout = 3,
    };
    static constexpr int32_t FREE_STAFF_TEAM = 119;

    // _poTrainer: the trainer process that removes a leaving coach's riders (may be null).
    GM2_CGameProcess_Staff(GM2_CAbstractGameManager* _poManager, GM2_CGameProcess_Trainer* _poTrainer);
    ~GM2_CGameProcess_Staff() override;

    GM2_CAbstractGameManager::DateConnection m_oOnYearTurn;
    GM2_CAbstractGameManager::VoidConnection m_oOnInit;

    void m_fn_vOnInit();
    void m_fn_vOnYearTurn(Timer_CTime* _poDate);
    void ManageContractEnding(int32_t _iCurrentYear);
    void m_fn_vAssignStaff(int32_t _eKind, int32_t _iPasses);
    void m_fn_vInitCoaches();
    void m_fn_vInitScouts();
    void m_fn_vInitPhysicians();

    // The salary formulas (int arithmetic as the game computes them).
    static int32_t s_fn_iCoachSalary(int32_t _iFame, int32_t _iStyle);
    static int32_t s_fn_iScoutSalary(int32_t _iFame, int32_t _iLevel, int32_t _iDraw);
    static int32_t s_fn_iPhysicianSalary(int32_t _iTalent, int32_t _iDraw);
    // The lowest fame of the user team's band for a division (3, 2 or 1; the band is N and N + 1).
    static int32_t s_fn_iFameBandOfDivision(int32_t _iDivision);

private:
    GM2_CGameProcess_Trainer* m_poTrainer;
};
