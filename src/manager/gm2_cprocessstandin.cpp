#include "manager/gm2_cprocessstandin.h"

#include "foundation/strings.h"

namespace
{
std::vector<std::string>* s_pvJournal = nullptr;
}

GM2_CProcessStandIn::GM2_CProcessStandIn(GM2_CAbstractGameManager* _poManager, const char* _szSlot,
                                         const char* _szDisplayName)
    : GM2_CGameProcess(_poManager), m_oOnInit(this, &GM2_CProcessStandIn::OnInit),
      m_oOnInitBeforeTeamSelected(this, &GM2_CProcessStandIn::OnInitBeforeTeamSelected),
      m_oOnInterSeason(this, &GM2_CProcessStandIn::OnInterSeason),
      m_oOnPrepareRace(this, &GM2_CProcessStandIn::OnPrepareRace),
      m_oOnPrepareStage(this, &GM2_CProcessStandIn::OnPrepareStage),
      m_oOnPreStage(this, &GM2_CProcessStandIn::OnPreStage),
      m_oOnPreStageRace(this, &GM2_CProcessStandIn::OnPreStageRace),
      m_oOnDayTurn(this, &GM2_CProcessStandIn::OnDayTurn), m_oOnWeekTurn(this, &GM2_CProcessStandIn::OnWeekTurn),
      m_oOnMonthTurn(this, &GM2_CProcessStandIn::OnMonthTurn), m_oOnYearTurn(this, &GM2_CProcessStandIn::OnYearTurn),
      m_oOnStageEndRace(this, &GM2_CProcessStandIn::OnStageEndRace),
      m_oOnStageEnd(this, &GM2_CProcessStandIn::OnStageEnd),
      m_oOnNewSeasonDate(this, &GM2_CProcessStandIn::OnNewSeasonDate),
      m_oOnClassificationResult(this, &GM2_CProcessStandIn::OnClassificationResult),
      m_oOnRacePalmares(this, &GM2_CProcessStandIn::OnRacePalmares), m_sSlot(_szSlot)
{
    if (_szDisplayName != nullptr && _szDisplayName[0] != '\0')
        m_sName = _szDisplayName;
}

std::vector<std::string>* GM2_CProcessStandIn::SetJournal(std::vector<std::string>* _pvJournal)
{
    std::vector<std::string>* previous = s_pvJournal;
    s_pvJournal = _pvJournal;
    return previous;
}

std::vector<std::string>* GM2_CProcessStandIn::GetJournal()
{
    return s_pvJournal;
}

void GM2_CProcessStandIn::Record(const std::string& _sWhat) const
{
    if (s_pvJournal != nullptr)
        s_pvJournal->push_back(m_sSlot + "." + _sWhat);
}

void GM2_CProcessStandIn::RecordDate(const char* _szSignal, const Timer_CTime* _poDate) const
{
    if (s_pvJournal != nullptr)
        Record(String_Printf("%s %d-%d-%d", _szSignal, _poDate->GetYear(), _poDate->GetMonth(), _poDate->GetDay()));
}

void GM2_CProcessStandIn::OnNewSeasonDate(CDateYMD _oDate, int32_t _iFlag)
{
    if (s_pvJournal != nullptr)
        Record("NewSeasonDate " + _oDate.ToString(false) + " " + std::to_string(_iFlag));
}

std::string GM2_ListStandIns(const GM2_CAbstractGameManager& _oManager)
{
    std::string list;
    for (const auto& process : _oManager.GetProcesses())
        if (const auto* standIn = dynamic_cast<const GM2_CProcessStandIn*>(process.get()))
            list += (list.empty() ? "" : ", ") + standIn->GetSlot();
    return list;
}
