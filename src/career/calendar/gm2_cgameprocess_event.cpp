#include "career/calendar/gm2_cgameprocess_event.h"

#include "database/dbs_cdatabasedata.h"
#include "foundation/cassert.h"
#include "foundation/log.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_cprocessstandin.h"

#include <map>
#include <sstream>

namespace
{
std::map<int32_t, std::vector<std::unique_ptr<GM2_CEvent>>>& Events()
{
    static std::map<int32_t, std::vector<std::unique_ptr<GM2_CEvent>>> s_mapEvents; // key: YYYYMMDD
    return s_mapEvents;
}
int32_t s_iEventYear = 0;
constexpr int32_t DEFAULT_DATE = 101;
constexpr int32_t LAST_DATE = 99991231;

bool Runs(const GM2_CEvent& _oEvent, const CDateYMD& _oDate)
{
    return _oEvent.GetStart().ToInt() <= _oDate.ToInt() && _oEvent.GetEnd().ToInt() >= _oDate.ToInt();
}

CDateYMD Day(int32_t _iYear, int32_t _iMonth, int32_t _iDay)
{
    return CDateYMD(_iYear, CMonth(_iMonth), _iDay);
}

std::string DateText(const CDateYMD& _oDate)
{
    return _oDate.ToString(true);
}

void LogLine(const std::string& _sLine)
{
    Log::WriteLine(_sLine);
}

using Period = GM2_CEvent::Period;
}

GM2_CEvent* GetEvent(int32_t _iKind, const CDateYMD& _oFrom, CDateYMD& _oTo)
{
    if (_oFrom.ToInt() != DEFAULT_DATE && _oTo.ToInt() == LAST_DATE)
        _oTo = _oFrom;
    for (auto& entry : Events())
        for (auto& event : entry.second)
            if (event->GetKind() == _iKind && event->GetStart().ToInt() <= _oTo.ToInt() &&
                event->GetEnd().ToInt() >= _oFrom.ToInt())
                return event.get();
    TWK_ASSERT_AS(2, false, "false",
                  String_Printf("GetEvent: event %s not found between date %s and %s", GetEventTypeName(_iKind).c_str(),
                                DateText(_oFrom).c_str(), DateText(_oTo).c_str()));
    return nullptr;
}

bool IsEventAtDate(int32_t _iKind, const CDateYMD& _oDate)
{
    for (auto& entry : Events())
    {
        if (entry.first > _oDate.ToInt())
            return false;
        for (auto& event : entry.second)
            if (event->GetKind() == _iKind && Runs(*event, _oDate))
                return true;
    }
    return false;
}

std::vector<GM2_CEvent*> GetEventsAtDate(const CDateYMD& _oDate)
{
    std::vector<GM2_CEvent*> result;
    for (auto& entry : Events())
    {
        if (entry.first > _oDate.ToInt())
            break;
        for (auto& event : entry.second)
            if (Runs(*event, _oDate))
                result.push_back(event.get());
    }
    return result;
}

std::vector<GM2_CEvent*> GetAllEvents()
{
    std::vector<GM2_CEvent*> result;
    for (auto& entry : Events())
        for (auto& event : entry.second)
            result.push_back(event.get());
    return result;
}

void ClearEvents()
{
    Events().clear();
}

void ResetEventList()
{
    ClearEvents();
    s_iEventYear = 0;
    CDatedEvent::s_iReferenceYear = 0;
}

int32_t GetEventYear()
{
    return s_iEventYear;
}

void AddEvent(GM2_CEvent _oEvent)
{
    std::vector<std::unique_ptr<GM2_CEvent>> repetitions = _oEvent.TakeRepetitions();
    if (repetitions.empty())
    {
        auto copy = std::make_unique<GM2_CEvent>(_oEvent.GetKind(), _oEvent.GetMode(), _oEvent.GetStart(), _oEvent.GetEnd());
        LogLine("add event: " + copy->ToString());
        Events()[copy->GetStart().ToInt()].push_back(std::move(copy));
        return;
    }
    for (auto& repetition : repetitions)
    {
        LogLine("add event: " + repetition->ToString());
        const int32_t key = repetition->GetStart().ToInt();
        Events()[key].push_back(std::move(repetition));
    }
}

void UpdateEvent(int32_t _iGameMode, int32_t _iYear)
{
    LogLine("UpdateEvent");
    ClearEvents();
    s_iEventYear = _iYear;
    CDatedEvent::s_iReferenceYear = static_cast<int16_t>(_iYear);
    if (_iGameMode != GM2_CAbstractGameManager::GAMEMODE_CAREER && _iGameMode != GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST)
        return;
    const int32_t y = _iYear;
    AddEvent(GM2_CEvent(EDATEDEVENT_MarketOpening, 1, Day(y, 8, 1)));
    AddEvent(GM2_CEvent(EDATEDEVENT_TransferDraft, 1,
                        std::vector<CDateYMD>{Day(y, 8, 8), Day(y, 8, 17), Day(y, 8, 26), Day(y, 9, 5), Day(y, 9, 14),
                                              Day(y, 9, 23), Day(y, 10, 3), Day(y, 10, 12), Day(y, 10, 21)}));
    AddEvent(GM2_CEvent(EDATEDEVENT_InterSeason, 1, Day(y, 10, 25), Day(y, 12, 31)));
    if (_iGameMode == GM2_CAbstractGameManager::GAMEMODE_CAREER)
    {
        CDateYMD to(LAST_DATE / 10000, CMonth(12), 31);
        const GM2_CEvent* draft = GetEvent(EDATEDEVENT_TransferDraft, CDateYMD(), to);
        CDateYMD last = Day(y, 10, 21);
        if (draft != nullptr)
            last = const_cast<GM2_CEvent*>(draft)->GetLastRepetition()->GetStart();
        CDateYMD dayBefore = last;
        dayBefore.AddDay(-1);
        AddEvent(GM2_CEvent(EDATEDEVENT_ContractCareer, 2,
                            std::vector<Period>{{Day(y, 5, 1), Day(y, 7, 31)}, {Day(y, 8, 1), dayBefore}, {last, Day(y, 12, 31)}}));
        AddEvent(GM2_CEvent(EDATEDEVENT_PreContractCareer, 2,
                            std::vector<Period>{{Day(y, 5, 1), Day(y, 5, 14)},
                                                {Day(y, 5, 15), Day(y, 5, 31)},
                                                {Day(y, 6, 1), Day(y, 6, 14)},
                                                {Day(y, 6, 15), Day(y, 6, 30)},
                                                {Day(y, 7, 1), Day(y, 7, 14)},
                                                {Day(y, 7, 15), Day(y, 7, 31)}}));
        AddEvent(GM2_CEvent(EDATEDEVENT_Mail_04_25, 2, Day(y, 4, 25)));
        AddEvent(GM2_CEvent(EDATEDEVENT_PreContractCareer_Mail, 2,
                            std::vector<CDateYMD>{Day(y, 5, 2), Day(y, 5, 16), Day(y, 6, 2), Day(y, 6, 16), Day(y, 7, 2)}));
        AddEvent(GM2_CEvent(EDATEDEVENT_CareerNews_WarningEndContracts, 2, Day(y, 7, 27)));
        AddEvent(GM2_CEvent(EDATEDEVENT_CareerNews_MarketNearlyEnd, 2, Day(y, 10, 1)));
        AddEvent(GM2_CEvent(EDATEDEVENT_Roster_AssistantFirstPlan, 2, Day(y, 1, 4)));
        std::vector<CDateYMD> mails;
        for (int32_t month = 2; month <= 10; ++month)
        {
            CDateYMD date = Day(y, month, 1);
            date.AddDay(-3);
            mails.push_back(date);
        }
        AddEvent(GM2_CEvent(EDATEDEVENT_Roster_Assistant_Mail, 2, mails));
    }
    else
    {
        AddEvent(GM2_CEvent(EDATEDEVENT_ContractProCyclist, 3,
                            std::vector<Period>{{Day(y, 4, 1), Day(y, 7, 31)}, {Day(y, 8, 1), Day(y, 9, 30)}, {Day(y, 10, 1), Day(y, 10, 10)}}));
        AddEvent(GM2_CEvent(EDATEDEVENT_ContractProCyclist_Mail, 3,
                            std::vector<CDateYMD>{Day(y, 4, 2), Day(y, 5, 1), Day(y, 6, 1), Day(y, 7, 1), Day(y, 8, 1)}));
    }
}

// ---- The process ------------------------------------------------------------------------------

GM2_CGameProcess_Event::GM2_CGameProcess_Event(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager), DebugActionGroup(0), m_oOnNewSeasonDate(this, &GM2_CGameProcess_Event::OnSeasonStart),
      m_oGetIsInterSeason(this, &GM2_CGameProcess_Event::OnGetIsInterSeason)
{
    m_sName = "event";
    AddAction("print", nullptr);
    AddAction("now", nullptr);
    AddAction("jump", nullptr);
    RegSignal_GetIsInterSeason::Connect(m_oGetIsInterSeason, this, &GM2_CGameProcess_Event::OnGetIsInterSeason);
}

GM2_CGameProcess_Event::~GM2_CGameProcess_Event()
{
    RegSignal_GetIsInterSeason::Disconnect(m_oGetIsInterSeason);
    ClearEvents();
}

void GM2_CGameProcess_Event::OnSeasonStart(CDateYMD _oDate, int32_t _iFlag)
{
    // The manager's run journal (run-order tests, career driver's trace), as the stand-in did.
    if (std::vector<std::string>* journal = GM2_CProcessStandIn::GetJournal())
        journal->push_back("Event.NewSeasonDate " + _oDate.ToString(false) + " " + std::to_string(_iFlag));
    UpdateEvent(m_poManager->GetGameMode(), _oDate.GetYear());
}

void GM2_CGameProcess_Event::NotifyLoadGame()
{
    UpdateEvent(m_poManager->GetGameMode(), m_poManager->m_fn_oGetCurrentDateYMD().GetYear());
}

int32_t GM2_CGameProcess_Event::OnGetIsInterSeason(RegSignalTime _iTime)
{
    const Timer_CTime time(static_cast<int64_t>(_iTime));
    const CDateYMD date(time.GetYear(), CMonth(time.GetMonth()), time.GetDay());
    for (GM2_CEvent* event : GetEventsAtDate(date))
        if (event->GetKind() == EDATEDEVENT_InterSeason && event->GetStart() == date)
            return 1;
    return 0;
}

std::string GM2_CGameProcess_Event::BuildChart(int32_t _iYear) const
{
    const CDateYMD first(_iYear, CMonth(1), 1);
    const int32_t days = CDateYMD::DiffInDay(first, CDateYMD(_iYear, CMonth(12), 31), true) + 1;
    std::string header[3] = {";;;;;;;", ";;;;;;;", ";;;;;;;"};
    CDateYMD day = first;
    for (int32_t i = 0; i < days; ++i, day.AddDay(1))
    {
        header[0] += CMonth(day.GetMonth()).GetName() + ";";
        header[1] += CDateYMD::GetWeekDayName(day.GetWeekDay()) + ";";
        header[2] += std::to_string(day.GetDay()) + ";";
    }
    std::string chart = header[0] + "\n" + header[1] + "\n" + header[2] + "\n";
    for (GM2_CEvent* event : GetAllEvents())
    {
        const int32_t offset = CDateYMD::DiffInDay(first, event->GetStart(), false);
        const int32_t length = CDateYMD::DiffInDay(event->GetStart(), event->GetEnd(), false) + 1;
        std::string line = event->ToString() + ";" + std::to_string(length) + ";;";
        for (int32_t i = 0; i < offset && i < days; ++i)
            line += ";";
        for (int32_t i = std::max(offset, 0); i < offset + length && i < days; ++i)
            line += "X;";
        chart += line + "\n";
    }
    return chart;
}

std::string GM2_CGameProcess_Event::Execute(const std::string& _sCommand)
{
    std::istringstream input(_sCommand);
    std::string word;
    input >> word;
    if (word == "print")
    {
        const std::string chart = BuildChart(m_poManager->m_fn_oGetCurrentDateYMD().GetYear());
        Log::WriteLine(chart);
        return "ok";
    }
    if (word == "now")
    {
        const CDateYMD date = m_poManager->m_fn_oGetCurrentDateYMD();
        std::string answer;
        for (GM2_CEvent* event : GetAllEvents())
            if (Runs(*event, date))
                answer += GetEventTypeName(event->GetKind()) + "\n";
        return answer;
    }
    if (word == "jump")
    {
        std::string rest;
        input >> rest;
        int32_t value = 0;
        bool digits = rest.size() == 8;
        for (char c : rest)
            digits = digits && c >= '0' && c <= '9';
        if (digits)
            value = std::stoi(rest);
        if (!digits || !CDateYMD::Check(value))
            return "invalide param use date on format YYYYMMDD";
        Timer_CTime date(CDateYMD::FromInt(value));
        m_poManager->m_fn_vPlayTurns(&date);
        if (auto* data = dynamic_cast<DBS_CDatabaseData*>(m_poDatabase); data != nullptr && data->IsSynchronized())
            data->SendSynchronization(nullptr);
        return "ok";
    }
    return "invalide commande";
}
