// The turn engine: a day forward, the turns due between two dates (year, month, week,
// inter-season, 21 June, day, in that order), the two initialisation steps and the weekly
// autosave. Processes never move the date: they react to the signals fired here, and every
// handler still reads the previous day as the current date (the new date is stored last).
#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabase.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/folder_provider.h"
#include "foundation/fs_cfiletools.h"
#include "foundation/strings.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_log.h"

namespace
{
constexpr int32_t LOC_TEXT_DAY_PROGRESS = 82;

CDateYMD DateOf(const Timer_CTime& _oTime)
{
    return CDateYMD::CheckDate(_oTime.GetYear(), _oTime.GetMonth(), _oTime.GetDay(), false)
               ? CDateYMD(_oTime.GetYear(), _oTime.GetMonth(), _oTime.GetDay())
               : CDateYMD();
}

// A profile name as one plain file name: separators, ':' and control or reserved characters
// become '_', and a name that is still not plain ("", ".", "..") becomes "_".
std::string PlainProfileName(std::string _sName)
{
    for (char& c : _sName)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
            c == '>' || c == '|')
            c = '_';
    }
    if (_sName.empty() || _sName == "." || _sName == "..")
        return "_";
    while (!_sName.empty() && (_sName.back() == '.' || _sName.back() == ' '))
        _sName.back() = '_';
    return _sName;
}

std::string ProfileName()
{
    DBS_CDatabase* local = RegSignal_GetLocalDatabase::Fire();
    if (local == nullptr)
        return "";
    const int32_t profile = DBS_CAccessor(local, GAM_local_user_fkIDprofile).iGet(EROW_Index, 0);
    const char* name = DBS_CAccessor(local, GAM_profile_gene_sz_name).szGet(EROW_Key, profile);
    return name != nullptr ? name : "";
}
}

void GM2_CAbstractGameManager::m_fn_vDayTurn()
{
    if (m_iLock > 0)
    {
        TWK_ASSERT_AS(2, false, "falsex", "cliquage de bourrin detected");
        GM2_LogLine("ARRETE DE CLIQUER COMME UNE BRUTE\n");
        return;
    }
    if (m_fn_bIsStageDateReached())
        return; // a stage day is left only by playing its stage
    GM2_CManagerLock lock(*this);

    Timer_CTime newDate(m_oGameTime.GetTime());
    newDate.AddDays(1);
    DBS_CAccessor(m_poDatabase, GAM_config_gene_i_date).iSet(EROW_Index, 0, Timer_CTime::ToCell(newDate.GetTime()));
    const int32_t oldWeek = m_oGameTime.GetWeekOfYear();
    const int32_t newWeek = newDate.GetWeekOfYear();

    m_fn_vPlayTurns(&newDate);
    SendSynchronization();
    if (m_fn_bIsStageDateReached())
        m_fn_vPrepareStage(0);
    if (oldWeek != newWeek)
    {
        const std::string path = m_fn_sGetAutosavePath(newDate);
        if (!path.empty() && m_poDatabase != nullptr)
        {
            FS::CFileTools::CreateDirectories(Folder_GetPath(FOLDER_AUTOSAVES));
            m_poDatabase->Save(path.c_str(), true);
        }
    }
}

std::string GM2_CAbstractGameManager::m_fn_sGetAutosavePath(const Timer_CTime& _oDate) const
{
    if (Folder_GetProvider() == nullptr)
        return "";
    const std::string folder = Folder_GetProvider()->GetFolderPath(FOLDER_AUTOSAVES);
    if (folder.empty())
        return "";
    return folder + String_Printf("%s-%d-%d-%d.wdb", PlainProfileName(ProfileName()).c_str(), _oDate.GetYear(),
                                  _oDate.GetMonth(), _oDate.GetDay());
}

void GM2_CAbstractGameManager::m_fn_vPlayTurns(Timer_CTime* _poNewDate)
{
    Timer_CTime& newDate = *_poNewDate;
    if (newDate.GetYear() != m_oGameTime.GetYear())
    {
        GM2_LogLine("start year turn...");
        m_fn_vClearParticipations();
        m_fn_vInitRaceDate(1);
        m_oSignalNewSeasonDate.Emit(DateOf(newDate), 1);
        m_oSignalYearTurn.Emit(_poNewDate);
        RegSignal_UpdateCyclistStates::Fire();
        GM2_LogLine("year turn ok!");
    }
    if (newDate.GetMonth() != m_oGameTime.GetMonth())
    {
        GM2_LogLine("start month turn...");
        m_oSignalMonthTurn.Emit(_poNewDate);
        RegSignal_UpdateCyclistStates::Fire();
        GM2_LogLine("month turn ok!");
    }
    if (newDate.GetWeekOfYear() != m_oGameTime.GetWeekOfYear())
    {
        GM2_LogLine("start week turn...");
        m_oSignalWeekTurn.Emit(_poNewDate);
        GM2_LogLine("week turn ok!");
    }
    // The event process knows the inter-season's day (its first event of kind 12).
    if (RegSignal_GetIsInterSeason::Fire(newDate.GetTime()) != 0)
    {
        GM2_LogLine("start intersaison...");
        m_oSignalInterSeason.Emit();
        RegSignal_UpdateRaceDate::Fire();
        RegSignal_UpdateCyclistStates::Fire();
        GM2_LogLine("intersaison ok!");
    }
    if (newDate.GetDay() == 21 && newDate.GetMonth() == 6)
        RegSignal_June21::Fire();
    if (newDate.GetDayOfYearFromZero() == m_oGameTime.GetDayOfYearFromZero())
        return;

    GM2_LogLine("start day turn...");
    const char* text = RegSignal_GetLocText::Fire(LOC_TEXT_DAY_PROGRESS);
    const std::string progress = text != nullptr ? text : "";
    RegSignal_LoadProgress::Fire(0, 1, 0.0f, 1.0f, progress.c_str());
    m_oSignalDayTurn.Emit(_poNewDate);
    RegSignal_UpdateCyclistStates::Fire();
    RegSignal_LoadProgress::Fire(1, 1, 0.0f, 1.0f, progress.c_str());
    GM2_LogLine("day turn ok!");
    DBS_CAccessor(m_poDatabase, GAM_config_gene_i_date).iSet(EROW_Index, 0, Timer_CTime::ToCell(newDate.GetTime()));
    m_oGameTime = Timer_CTime(newDate.GetTime());
    m_oCurrentDate = DateOf(m_oGameTime);
}

void GM2_CAbstractGameManager::m_fn_vInit()
{
    GM2_LogLine("start init...");
    m_oSignalNewSeasonDate.Emit(RegSignal_GetCurrentDateYMD::Fire(), 0);
    m_oSignalInit.Emit();
    RegSignal_UpdateCyclistStates::Fire();
    GM2_LogLine("init ok!");
}

void GM2_CAbstractGameManager::m_fn_vInitBeforeTeamSelected()
{
    GM2_LogLine("start init before team selected...");
    m_oSignalInitBeforeTeamSelected.Emit();
    GM2_LogLine("init before team selected ok!");
}
