#pragma once
// Training camps ("training stages"): the camp types and their constants, and the camp object
// of one booking that the training stages process builds for each day turn (and for a
// cancellation), calls and deletes.
//
// Camp types (STA_training_stages_fkIDtype_stage): 1 plain, 2 forme measurement, 3..7
// characteristic camps, 8 the time-trial camp (counted per rider, 1..3), 9 reconnaissance of a
// race's stages in the camp's massifs. Any other type is built as a characteristic camp and
// raises nothing at its end (its characteristics are unknown: reported).
//
// A booking (DYN_training_stage_booked) holds the camp, its first and last day (game time values;
// days are compared as whole days since 1970, so midnight and noon values of a day are the same
// day), the booking team and its state: 1 booked, 2 cancelled before its start, 3 running,
// 4 cancelled while running, 5 finished. Its participants are the DYN_training_stage_cyclist rows
// of the booking, in row order.
//
// Characteristic bonuses (DYN_training_stage_bonus): at the end of a camp of types 3..8 each
// participant gets a bonus on the camp's main and secondary characteristic, scaled by the camp's
// length and capped by the value the characteristic had before any camp bonus (the base); it stays
// whole for 42 days, then fades over 15 days and goes. Values are written through the fitness
// process (which keeps them within 50..85).
#include <cstdint>
#include <string>
#include <vector>

class DBS_CDatabase;
class GM2_CGameProcess_TrainingStages;

inline constexpr int32_t TRAININGSTAGE_STATE_BOOKED = 1;
inline constexpr int32_t TRAININGSTAGE_STATE_CANCELLED_BEFORE = 2;
inline constexpr int32_t TRAININGSTAGE_STATE_RUNNING = 3;
inline constexpr int32_t TRAININGSTAGE_STATE_CANCELLED_RUNNING = 4;
inline constexpr int32_t TRAININGSTAGE_STATE_FINISHED = 5;
inline constexpr int32_t TRAININGSTAGE_FINANCE_KIND = 330;
inline constexpr int32_t SECONDS_PER_DAY = 86400;

// One camp type's facts (types 1..9; row 0 stands for every other type).
struct STrainingStageType
{
    int32_t m_iType;
    int32_t m_iCostBase;      // daily cost base
    int32_t m_iBoundWithFlag; // participant bound with the flag set / not set
    int32_t m_iBoundWithout;
    bool m_bRequestsStaff;
    int32_t m_iMainCarac; // -1: none
    float m_fMainWeight;
    int32_t m_iSecondaryCarac;
    float m_fSecondaryWeight;
};
const STrainingStageType& TrainingStage_GetTypeInfo(int32_t _iType);

// Length factor part clamp((days - 2) x 0.125, 0, 1); the bonus cap of a base value.
float TrainingStage_GetLengthFactor(int32_t _iDays);
float TrainingStage_GetBonusCap(int32_t _iBaseValue);
// The camp's main (or secondary) characteristic and its weight, types 3..8; any other type is
// reported and answers 9 without a weight.
int32_t TrainingStage_GetCaracsOfType(int32_t _iType, bool _bMain, float* _pfWeight);
// 2n + 1 days for n stages.
int32_t TrainingStage_GetRecoLength(int32_t _iStages);

struct CTrainingStageConstants
{
    int32_t m_iCostBaseType8 = 100;
    int32_t m_iCostBaseStaffed = 50;
    int32_t m_iCostBaseOther = 30;
    int32_t m_iType8Length = 5;
    int32_t m_iMinLength = 3;
    int32_t m_iMaxLength = 10;
    int32_t m_iFixedCost = 300;
    float m_fLengthFactorScale = 0.8f;
    float m_fLengthFactorBase = 0.199999988f;
    int32_t m_iBonusDays = 42;
    int32_t m_iFadingDays = 15;
    int32_t m_iRecoReminderLead = 70;
    int32_t m_iType5ReminderLead = 50;
    // Day and month of the first stage of races 4, 135, 25 and 18 (0 when missing).
    struct SRaceDay
    {
        int32_t m_iRace = 0;
        int32_t m_iDay = 0;
        int32_t m_iMonth = 0;
    };
    SRaceDay m_aRaceDays[4] = {{4}, {135}, {25}, {18}};
    int32_t m_iType8ReminderDay = 1;
    int32_t m_iType8ReminderMonth = 0;
    int32_t m_iChosenType8Camp = 0;
    std::vector<int32_t> m_aiRecoAlternates = {10614, 10615, 10616};

    static CTrainingStageConstants Build(DBS_CDatabase* _poDatabase);
    const SRaceDay* FindRace(int32_t _iRace) const;
    float GetLengthFactor(int32_t _iDays) const
    {
        return TrainingStage_GetLengthFactor(_iDays) * m_fLengthFactorScale + m_fLengthFactorBase;
    }
};

class CTrainingStage
{
public:
    CTrainingStage(int32_t _iBookingId, DBS_CDatabase* _poDatabase, const CTrainingStageConstants& _oConstants,
                   GM2_CGameProcess_TrainingStages* _poProcess);
    virtual ~CTrainingStage() = default;

    virtual void m_fn_vStart() { m_fn_vStartCommon(); }
    virtual void m_fn_vDay() {}
    virtual void m_fn_vEnd(bool _bCancelled) { m_fn_vEndCommon(_bCancelled); }
    virtual void m_fn_vContinue() {}

    int32_t m_fn_iGetLengthInDays(bool _bCancelled) const;
    void m_fn_vStartCommon();
    void m_fn_vEndCommon(bool _bCancelled);
    void m_fn_vChargeCancellation();
    void m_fn_vDeleteBookedStageNews();

    int32_t m_fn_iGetBookingId() const { return m_iBookingId; }
    int32_t m_fn_iGetTrainingStage() const;
    int32_t m_fn_iGetType() const;
    std::vector<int32_t> m_fn_vecGetParticipants() const;
    // Participant rows (keys of DYN_training_stage_cyclist) in row order.
    std::vector<int32_t> m_fn_vecGetParticipantRows() const;
    // The base of a characteristic: the first bonus row's base, else the current value.
    int32_t m_fn_iGetBaseCarac(int32_t _iCyclistId, int32_t _eCarac) const;
    float m_fn_fGetCaracBonusSum(int32_t _iCyclistId, int32_t _eCarac) const;
    int32_t m_fn_iGetType8Count(int32_t _iCyclistId) const;

protected:
    void m_fn_vSetResults(int32_t _iParticipantRow, const std::vector<int32_t>& _aiValues) const;
    void m_fn_vSetResult(int32_t _iParticipantRow, int32_t _iElement, int32_t _iValue) const;
    // The characteristic bonuses at the end of a camp of types 3..8.
    void m_fn_vGiveCaracBonuses(bool _bCancelled, bool _bType8);
    int32_t m_fn_iTotalCost() const;

    int32_t m_iBookingId;
    DBS_CDatabase* m_poDatabase; // not owned
    CTrainingStageConstants m_oConstants;
    GM2_CGameProcess_TrainingStages* m_poProcess; // not owned; may be null (no news, no fitness)
};

class CTrainingStageCarac : public CTrainingStage
{
public:
    using CTrainingStage::CTrainingStage;
    void m_fn_vEnd(bool _bCancelled) override;
};

class CTrainingStageType8 final : public CTrainingStage
{
public:
    using CTrainingStage::CTrainingStage;
    void m_fn_vEnd(bool _bCancelled) override;
};

class CTrainingStageType1 final : public CTrainingStage
{
public:
    using CTrainingStage::CTrainingStage;
    void m_fn_vStart() override;
    void m_fn_vEnd(bool _bCancelled) override;
};

class CTrainingStageType2 final : public CTrainingStage
{
public:
    using CTrainingStage::CTrainingStage;
    void m_fn_vStart() override;
    void m_fn_vDay() override;
    void m_fn_vEnd(bool _bCancelled) override;
};

class CTrainingStageReconnaissance final : public CTrainingStage
{
public:
    using CTrainingStage::CTrainingStage;
    void m_fn_vEnd(bool _bCancelled) override;
    // The first massif row of the camp (0 when none).
    static int32_t m_fn_iFindMassifRow(DBS_CDatabase* _poDatabase, int32_t _iTrainingStage);
};
