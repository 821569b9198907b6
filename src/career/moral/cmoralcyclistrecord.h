#pragma once
// One moral impact held by one rider: moral points, days before it is revealed, days before it
// ends, the stage that caused it (race impacts) and its definition. Every stored record is one
// row of DYN_cyclist_impact_moral (key m_ID, 0 while not stored); writes go to the row at once
// for stored records only. A rider's moral is the sum of his enabled and revealed records.
#include "foundation/cdateymd.h"
#include "manager/cmoralimpact.h"

#include <cstdint>
#include <memory>
#include <string>

class DBS_CDatabase;

class CMoralCyclistRecord : public CMoralCyclist
{
public:
    // The stored record with key _iImpactCyclist (the empty record, reported, when absent).
    CMoralCyclistRecord(int32_t _iImpactCyclist, std::shared_ptr<CMoralImpact> _pImpact, DBS_CDatabase* _pDatabase);
    // A new record for a rider drawn from the definition's ranges (stage kept for race impacts).
    static CMoralCyclistRecord Draw(int32_t _iCyclist, std::shared_ptr<CMoralImpact> _pImpact, int32_t _iStage,
                                    DBS_CDatabase* _pDatabase);
    // A new record with a given moral value (the console).
    static CMoralCyclistRecord WithMoral(int32_t _iCyclist, std::shared_ptr<CMoralImpact> _pImpact, int32_t _iMoral,
                                         DBS_CDatabase* _pDatabase);

    bool InsertOnDB();
    bool RemoveOnDB();
    void Enable() { SetEnable(true); }
    void Disable() { SetEnable(false); }
    bool SetDayRemaining(int32_t _iDays);
    bool SetDayRevelation(int32_t _iDays);
    void DayTurn();
    void CheckStageEnd(int32_t _iStage);
    std::string ToString() const;
    int32_t iGetImpact() const { return m_pImpact ? m_pImpact->m_iID : 0; }
    bool bIsRaceImpact() const;

    static bool CheckMoral(int32_t _iValue, bool _bAssert = true);
    static bool CheckDayRemaining(int32_t _iValue, bool _bAssert = true);
    static bool CheckDayRevelation(int32_t _iValue, bool _bAssert = true);
    static bool IsValidCyclist(DBS_CDatabase* _pDatabase, int32_t _iCyclist, bool _bAssert);

    int32_t m_ID = 0;
    int32_t m_iCyclist = 0;
    int32_t m_iStage = 0;
    int8_t m_iMoral = 0;
    uint8_t m_iDayRemaining = 0;
    uint8_t m_iDayRevelation = 0;
    CDateYMD m_oDate;
    bool m_bEnable = false;
    std::shared_ptr<CMoralImpact> m_pImpact;

private:
    CMoralCyclistRecord(int32_t _iCyclist, std::shared_ptr<CMoralImpact> _pImpact, DBS_CDatabase* _pDatabase, bool);
    void SetEnable(bool _bEnable);
    void Write(int32_t _iColumn, int32_t _iValue);
    DBS_CDatabase* m_pDatabase = nullptr;
};
