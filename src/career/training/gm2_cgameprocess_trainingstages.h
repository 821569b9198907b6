#pragma once
// The training stages process ("Training Stages"): training camps in a career. The interface's
// scripts write a booking and its participants (ctrainingstage.h); this process starts the
// booked camps on their first day, ends them the day after their last day, charges their cost to
// the booking team (finance line 330), gives the participants the camp's effects (characteristic
// bonuses, forme measurements, reconnaissance records) and posts the camp news and the calendar
// reminders to the user's team. It answers the interface's questions on a camp (cost, length,
// staff, participants) and cancels camps on request, through the registered signals
// GetTrainingCampCost, GetTrainingCampRequestStaff, GetTrainingCampLengthMinMax,
// GetTrainingStageMinParticipant, CancelStage and SendNewsStageConfirmation.
//
// Turns (career manager only): INIT and YEAR remove every booking, participant, bonus, type-8
// count and reconnaissance record and rebuild the stage lists of the reconnaissance massifs;
// DAY runs the bonus pass, the calendar reminders, then the bookings.
//
// Tables: STA_training_stages(_type, _massifs), STA_stage, STA_race, DYN_training_stage_booked,
// DYN_training_stage_cyclist, DYN_training_stage_bonus, DYN_training_stage_reconnaissance,
// DYN_training_stage_type8_count, DYN_cyclist (fkIDtraining_stage_booked, names),
// DYN_objective_fkIDrace. A missing camp answers 0 to cost, length and staff.
//
// Stage data (relief, stage type, massif) come through the race seams' stage-data provider; a
// stage without facts enters no massif list.
#include "career/training/ctrainingstage.h"
#include "foundation/regsignal.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GM2_CGameProcess_Fitness;
class GM2_CNews;

class GM2_CGameProcess_TrainingStages : public GM2_CGameProcess
{
public:
    GM2_CGameProcess_TrainingStages(GM2_CAbstractGameManager* _poManager, GM2_CGameProcess_Fitness* _poFitness);
    ~GM2_CGameProcess_TrainingStages() override;

    GM2_CAbstractGameManager::VoidConnection m_oOnInit;
    GM2_CAbstractGameManager::DateConnection m_oOnYearTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnDayTurn;

    void SFLB12_TrainingStage_Init();
    void m_fn_vDayTurn(Timer_CTime* _poDate);
    void m_fn_vCancelStage(int32_t _iBookingId);
    void m_fn_vSendConfirmationNews(int32_t _iBookingId);
    std::unique_ptr<CTrainingStage> m_fn_poCreateTrainingStage(int32_t _iBookingId);

    // ---- Query answers ------------------------------------------------------------------------
    int32_t m_fn_iGetCost(int32_t _iTrainingStage, int32_t _iFlag);
    int32_t m_fn_iGetLengthMinMax(int32_t _iTrainingStage, int32_t _iFlag);
    int32_t m_fn_bRequestStaff(int32_t _iTrainingStage);
    int32_t m_fn_iGetParticipantBound(int32_t _iTrainingStage, int32_t _iFlag);

    // ---- Bonuses, news ------------------------------------------------------------------------
    void m_fn_vUpdateCaracBonuses();
    void m_fn_vSendCalendarNews(const Timer_CTime& _oDate);
    void m_fn_vSetMassifTags(GM2_CNews& _rNews, int32_t _iRaceId);
    bool m_fn_bHasRecoBooked(int32_t _iRaceId);
    bool m_fn_bIsRaceTeamGoal();
    // The booking news: kind 0 confirmation, 1 start, 2 cancelled before its start, 3 cancelled
    // while running, 4 end.
    void m_fn_vSendBookingNews(int32_t _iBookingId, int32_t _iKind);

    GM2_CGameProcess_Fitness* m_fn_poGetFitness() const { return m_poFitness; }
    const CTrainingStageConstants& GetConstants() const { return m_oConstants; }
    bool m_fn_bIsKey(int32_t _iTrainingStage) const;
    int32_t m_fn_iGetCampType(int32_t _iTrainingStage) const;

private:
    void OnYearTurn(Timer_CTime*) { SFLB12_TrainingStage_Init(); }
    bool m_fn_bUserBookedType(const std::vector<int32_t>& _aiTypes);
    bool m_fn_bDataHasType(const std::vector<int32_t>& _aiTypes);
    std::string m_fn_sParticipantList(int32_t _iBookingId);
    void m_fn_vRebuildMassifStages();

    GM2_CGameProcess_Fitness* m_poFitness; // not owned
    CTrainingStageConstants m_oConstants;
    RegSignal_GetTrainingCampCost::Connection m_oCost;
    RegSignal_GetTrainingCampRequestStaff::Connection m_oStaff;
    RegSignal_GetTrainingCampLengthMinMax::Connection m_oLength;
    RegSignal_GetTrainingStageMinParticipant::Connection m_oBound;
    RegSignal_CancelStage::Connection m_oCancel;
    RegSignal_SendNewsStageConfirmation::Connection m_oConfirm;
};
