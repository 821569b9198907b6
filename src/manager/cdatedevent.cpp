#include "manager/cdatedevent.h"

#include "foundation/cassert.h"
#include "foundation/strings.h"

#include <cstdio>

int16_t CDatedEvent::s_iReferenceYear = 0;

std::string GetEventTypeName(int32_t _iKind)
{
    static constexpr const char* s_aszNames[] = {
        "PreContractCareer",        "ContractCareer",          "PreContractCareer_Mail",
        "ContractProCyclist",       "ContractProCyclist_Mail", "Mail_04_25",
        "PreContractProCyclist_offert", "MarketOpening",       "TransferDraft",
        "CareerNews_WarningEndContracts", "CareerNews_MarketNearlyEnd", "InterSeason",
        "Roster_AssistantFirstPlan", "Roster_Assistant_Mail",
    };
    if (_iKind >= 1 && _iKind <= 14)
        return s_aszNames[_iKind - 1];
    return std::to_string(_iKind);
}

CDateYMD CDatedEvent::WithReferenceYear(CDateYMD _oDate)
{
    if (_oDate.GetYear() == 0)
        _oDate.AddYear(s_iReferenceYear);
    return _oDate;
}

CDatedEvent::CDatedEvent(int32_t _iKind, int32_t _iMode, const CDateYMD& _oDate)
    : CDatedEvent(_iKind, _iMode, _oDate, _oDate)
{
}

CDatedEvent::CDatedEvent(int32_t _iKind, int32_t _iMode, const CDateYMD& _oStart, const CDateYMD& _oEnd)
    : m_iKind(_iKind), m_iMode(_iMode), m_oStart(WithReferenceYear(_oStart)), m_oEnd(WithReferenceYear(_oEnd))
{
}

namespace
{
std::vector<CDatedEvent::Period> OneDayPeriods(const std::vector<CDateYMD>& _aoDates)
{
    std::vector<CDatedEvent::Period> periods;
    for (const CDateYMD& date : _aoDates)
        periods.emplace_back(date, date);
    return periods;
}
}

CDatedEvent::CDatedEvent(int32_t _iKind, int32_t _iMode, const std::vector<CDateYMD>& _aoDates)
    : CDatedEvent(_iKind, _iMode, OneDayPeriods(_aoDates))
{
}

CDatedEvent::CDatedEvent(int32_t _iKind, int32_t _iMode, std::vector<Period> _aoPeriods) : m_iKind(_iKind), m_iMode(_iMode)
{
    if (_aoPeriods.empty())
    {
        TWK_ASSERT_AS(2, false, "!_aoPeriods.empty()", "CDatedEvent: no period given");
        return;
    }
    for (size_t i = 0; i < _aoPeriods.size(); ++i)
    {
        m_apoAllocated.push_back(std::make_unique<CDatedEvent>(_iKind, _iMode, _aoPeriods[i].first, _aoPeriods[i].second));
        m_apoAllocated.back()->m_iIndex = static_cast<int32_t>(i);
    }
    std::vector<CDatedEvent*> all;
    for (const auto& record : m_apoAllocated)
        all.push_back(record.get());
    for (const auto& record : m_apoAllocated)
        record->m_apoRepetitions = all;
    const CDatedEvent& first = *m_apoAllocated.front();
    m_oStart = first.m_oStart;
    m_oEnd = first.m_oEnd;
    m_iIndex = 0;
    m_apoRepetitions = all;
}

std::vector<std::unique_ptr<CDatedEvent>> CDatedEvent::TakeRepetitions()
{
    return std::move(m_apoAllocated);
}

CDatedEvent* CDatedEvent::GetFirstRepetition()
{
    return m_apoRepetitions.empty() ? this : m_apoRepetitions.front();
}

CDatedEvent* CDatedEvent::GetLastRepetition()
{
    return m_apoRepetitions.empty() ? this : m_apoRepetitions.back();
}

CDatedEvent* CDatedEvent::GetNextRepetition()
{
    const size_t next = static_cast<size_t>(m_iIndex) + 1;
    return next < m_apoRepetitions.size() ? m_apoRepetitions[next] : nullptr;
}

CDatedEvent* CDatedEvent::GetRepetition(int32_t _iIndex)
{
    if (_iIndex < 0)
    {
        std::printf("error: rep under 0\n");
        std::fflush(stdout);
        return GetFirstRepetition();
    }
    if (static_cast<size_t>(_iIndex) >= m_apoRepetitions.size())
    {
        if (_iIndex == 0)
            return this;
        std::printf("error: rep too higher, max is %llu\n",
                    static_cast<unsigned long long>(m_apoRepetitions.size()) - 1);
        std::fflush(stdout);
        return GetLastRepetition();
    }
    return m_apoRepetitions[static_cast<size_t>(_iIndex)];
}

std::string CDatedEvent::GetModeName(int32_t _iMode)
{
    switch (_iMode)
    {
    case 1:
        return "All";
    case 2:
        return "Career";
    case 3:
        return "ProCyclist";
    default:
        return std::to_string(_iMode);
    }
}

std::string CDatedEvent::ToString() const
{
    const size_t lastIndex = m_apoRepetitions.empty() ? 0 : m_apoRepetitions.size() - 1;
    return GetEventTypeName(m_iKind) + ";" + GetModeName(m_iMode) + ";" + m_oStart.ToString(true) + ";" +
           m_oEnd.ToString(true) + ";" + std::to_string(m_iIndex) + "|" + std::to_string(lastIndex);
}
