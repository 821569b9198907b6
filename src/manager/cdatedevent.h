#pragma once
// A dated event: a period of the game year during which something happens in a career (the
// transfer market opens, the inter-season, the windows for contract offers and mails, ...),
// with the other periods ("repetitions") of the same event.
//
// The event list of the calendar owns the records: building an event from several periods
// allocates one record per period, each holding the list of all of them; the caller stores
// those records in its event list and the constructed record is a copy of the first one (it
// is not in the list). The list does not own the records it names.
//
// Dates of year 0 (integer forms like 801 for 1 August) are yearly dates: a record moves them
// into s_iReferenceYear when it is built. Out-of-range repetition indexes print a message and
// answer the nearest end of the list, never an invalid record.
#include "foundation/cdateymd.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Event kinds 1..14, one name each; another kind is named by its number.
enum EDatedEventKind : int32_t
{
    EDATEDEVENT_PreContractCareer = 1,
    EDATEDEVENT_ContractCareer = 2,
    EDATEDEVENT_PreContractCareer_Mail = 3,
    EDATEDEVENT_ContractProCyclist = 4,
    EDATEDEVENT_ContractProCyclist_Mail = 5,
    EDATEDEVENT_Mail_04_25 = 6,
    EDATEDEVENT_PreContractProCyclist_offert = 7,
    EDATEDEVENT_MarketOpening = 8,
    EDATEDEVENT_TransferDraft = 9,
    EDATEDEVENT_CareerNews_WarningEndContracts = 10,
    EDATEDEVENT_CareerNews_MarketNearlyEnd = 11,
    EDATEDEVENT_InterSeason = 12,
    EDATEDEVENT_Roster_AssistantFirstPlan = 13,
    EDATEDEVENT_Roster_Assistant_Mail = 14,
};

std::string GetEventTypeName(int32_t _iKind);

class CDatedEvent
{
public:
    using Period = std::pair<CDateYMD, CDateYMD>; // first and last day

    // Year given to year-0 dates of the records built from now on.
    static int16_t s_iReferenceYear;

    CDatedEvent(int32_t _iKind, int32_t _iMode, const CDateYMD& _oDate);
    CDatedEvent(int32_t _iKind, int32_t _iMode, const CDateYMD& _oStart, const CDateYMD& _oEnd);
    // One-day periods, then as from a list of periods.
    CDatedEvent(int32_t _iKind, int32_t _iMode, const std::vector<CDateYMD>& _aoDates);
    // One new record per period (index = position), each holding the list of all of them; this
    // record becomes a copy of the first. An empty list is reported and gives a record without
    // repetitions over the default dates.
    CDatedEvent(int32_t _iKind, int32_t _iMode, std::vector<Period> _aoPeriods);

    // The records allocated by a construction from several dates or periods, handed to the
    // caller (the event list), which owns them from then on.
    std::vector<std::unique_ptr<CDatedEvent>> TakeRepetitions();

    int32_t GetKind() const { return m_iKind; }
    int32_t GetMode() const { return m_iMode; }
    const CDateYMD& GetStart() const { return m_oStart; }
    const CDateYMD& GetEnd() const { return m_oEnd; }
    int32_t GetIndex() const { return m_iIndex; }
    const std::vector<CDatedEvent*>& GetRepetitions() const { return m_apoRepetitions; }

    CDatedEvent* GetFirstRepetition();
    CDatedEvent* GetLastRepetition();
    CDatedEvent* GetNextRepetition();
    CDatedEvent* GetRepetition(int32_t _iIndex);

    // "All" (1), "Career" (2), "ProCyclist" (3), else the number.
    static std::string GetModeName(int32_t _iMode);
    // kind;mode;start;end;index|last index, dates as "YYYY/MM/DD Www".
    std::string ToString() const;

private:
    static CDateYMD WithReferenceYear(CDateYMD _oDate);

    int32_t m_iKind = 0;
    int32_t m_iMode = 0;
    CDateYMD m_oStart;
    CDateYMD m_oEnd;
    int32_t m_iIndex = 0;
    std::vector<CDatedEvent*> m_apoRepetitions;
    std::vector<std::unique_ptr<CDatedEvent>> m_apoAllocated; // until TakeRepetitions
};
