#pragma once
// The rider invitation process ("CyclistInvitation", career only): race organisers ask the
// player's team to bring one of its riders to a race for an appearance fee. Each day it looks at
// every race whose first stage is 15 (January), 20 (February) or 30 days ahead (other months) in
// this month or the next and, with the race's invitation chance, invites the best compatriot of
// the race's country in the user's team, or else one of its three best riders: an interactive
// news (object 10222, body 10223, or 10224 for a one-day race; acceptance answer 4697). The
// scripts negotiate the fee through two registered signals answered here and write the agreed
// invitation into DYN_cyclist_invitation; after the race's last stage the fee of its first
// invitation row is booked (finance kind 5546) and announced (10255/10256) when the invited
// rider rode the race. The invitation row stays.
//
// Turns: the day turn and the end of a stage (connected by the career's connection routine).
// Tables read: STA_race (fkIDcountry, fkIDfirst_stage, fkIDlast_stage, gene_i_number_stages,
// gene_ilist_fkIDteam, gene_f_invitation_probability, gene_sz_race_name), STA_stage (fkIDrace,
// gene_i_month, gene_i_date), DYN_cyclist (names, fkIDteam, value_f_evaluation, fkIDrace,
// fkIDregion), STA_region_fkIDcountry, DYN_cyclist_invitation. Draws from the shared generator.
#include "foundation/regsignal.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

#include <cstdint>

class GM2_CGameProcess_CyclistInvitation : public GM2_CGameProcess
{
public:
    // Answer codes of a fee request.
    static constexpr int32_t s_iAnswerAccepted = 10226;
    static constexpr int32_t s_iAnswerRefused = 10227;
    static constexpr int32_t s_iAnswerTooHigh = 10228;
    static constexpr int32_t s_iFinanceKindFee = 5546;

    explicit GM2_CGameProcess_CyclistInvitation(GM2_CAbstractGameManager* _poManager);
    ~GM2_CGameProcess_CyclistInvitation() override;

    GM2_CAbstractGameManager::DateConnection m_oOnDayTurn;
    GM2_CAbstractGameManager::StageEndRaceConnection m_oOnStageEndRace;

    void m_fn_vDayTurn(Timer_CTime* _poDate);
    void m_fn_vStageResults(int32_t _iStageId, void* _pvRaceServer);
    float m_fn_fGetCounterProposal(float _fAmount);
    int32_t m_fn_iValidateNegociation(int32_t _iCyclistId, float _fAmount);

    // The day a race whose first stage is in that month is examined: 15 days before in January,
    // 20 in February, 30 otherwise.
    static int32_t GetDaysAhead(int32_t _iMonth);
    // The chance G (0..75) that a rider of that rating is invited; compatriot of the race or not.
    static float GetInvitationChance(float _fRating, bool _bCompatriot);
    // The fair fee of a rider of that rating.
    static float GetFairFee(float _fRating);

private:
    // The rider invited to a race of that country, or 0 (the draws of the choice included).
    int32_t ChooseCyclist(int32_t _iTeamId, int32_t _iCountry);
    void SendInvitation(int32_t _iRaceId, int32_t _iCyclistId, int64_t _i64FirstStageDate);

    RegSignal_ValidateInvitationNegociation::Connection m_oValidateNegociation;
    RegSignal_GetInvitationCounterProposal::Connection m_oCounterProposal;
};
