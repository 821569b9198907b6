#pragma once
// The common services of a game manager: small answers, given through registered signals, that
// processes, the race code and the scripts ask for without knowing the manager. Texts for
// dates, month names and amounts (answered by value); date arithmetic on YYYYMMDD and time
// values; the ids of the human player's team and riders; a rider's age; sprint types by name;
// a ramp factor. The same unit holds the rider-ranking criteria of national selections, the
// leader-type score and a test on a rider's list column.
//
// Tables read: the players table (GAM_user_profile: 0x01 name, 0x08 team, 0x09 national team,
// 0x0C own rider, 0x0D controlled rider), DYN_cyclist (birth date, list column 0x71), the sprint
// types (STA_type_sprint 0x99, name 0x01), and in the multiplayer mode the local player row of
// the local database (0x3C08). A missing row reads as 0.
//
// Rider form, characteristics, fitness profiles and rider types are answered by the manager's
// fitness process, the inter-season test by the event list of its event process (both found
// in the manager's process list). Without such a process, or while the fitness process is not
// initialised, they answer 0 (false, null) without calling it. The int and float
// characteristics (RegSignal_GetCyclistCarac, RegSignal_GetCyclistCaracValue) the fitness
// process answers itself; the services here fire them.
#include "foundation/regsignal.h"
#include "manager/gm2_signals.h"

#include <cstdint>
#include <memory>
#include <string>

class DBS_CDatabase;
class GM2_CAbstractGameManager;
class GM2_CGameProcess_Fitness;

class GM2_CCommonServices
{
public:
    // Rebuilds the rider-category tables and starts answering the signals.
    explicit GM2_CCommonServices(GM2_CAbstractGameManager* _poManager);
    ~GM2_CCommonServices();
    GM2_CCommonServices(const GM2_CCommonServices&) = delete;
    GM2_CCommonServices& operator=(const GM2_CCommonServices&) = delete;

    int32_t GetCyclistAge(int32_t _iUnused, int32_t _iCyclistId);
    int32_t GetYearOfDate(int32_t _iDate) { return _iDate / 10000; }
    int32_t BuildDate(int32_t _iYear, int32_t _iMonth, int32_t _iDay) { return _iYear * 10000 + _iMonth * 100 + _iDay; }
    bool IsUserControlledCyclist(int32_t _iCyclistId);
    bool IsUserTeam(int32_t _iTeamId);
    int32_t GetUserTeamID();
    int32_t GetUserCyclistID();
    int32_t GetUserControlledCyclistID();
    int32_t GetUserNationalTeamID();
    void SetUserNationalTeamID(int32_t _iTeamId);
    // 12:00 UTC of the date, stepping from 1 January 1970 by years, months, then days, so an
    // out-of-range day or month rolls over (31 February 2021 is 3 March).
    RegSignalTime MakeDateTime(int32_t _iDay, int32_t _iMonth, int32_t _iYear);
    // Id of the first sprint type of that exact name; 8 after a report when none.
    int32_t GetSprintTypeID(std::string _sName);
    float GetRampFactor(float _fValue);
    // "1.234.567 €", "-5 €".
    std::string GetNumberText(int32_t _iAmount);
    // Localised name of a month 1..12 (text 381..392); "" after a report otherwise.
    std::string GetMonthName(int32_t _iMonth);
    // Style 1 "5 March", 2 "5 March 2021", other "5/3/2021" (UTC fields of the time value).
    std::string GetDateText(RegSignalTime _i64Time, int32_t _iStyle);
    // Whether an inter-season event runs on the date (UTC fields of the time value).
    bool IsInterSeason(RegSignalTime _i64Time);

    // ---- Through the fitness process ----------------------------------------------------------
    float GetCyclistForme(int32_t _iCyclistId);
    // Sets the characteristic, then recomputes the rider's rider types.
    void SetCyclistCarac(int32_t _iCyclistId, int32_t _eCarac, int32_t _iValue);
    // The rider's characteristic manager after computing the race profile of the stage.
    cCaracManager* GetCyclistCaracManagerForStage(int32_t _iCyclistId, int32_t _iStageId);
    cFitnessProfile* GetCyclistFitnessProfile(int32_t _iCyclistId);
    // The score of the type in the rider's score map (a missing type is added with 0).
    float GetCyclistRiderTypeScore(int32_t _iCyclistId, int32_t _eType);
    // The main rider type of the rider's characteristic manager (also answers
    // RegSignal_GetCyclistMainRiderType).
    int32_t GetCyclistRiderType(int32_t _iCyclistId);

private:
    // The players-table row of the user in the multiplayer mode (0 when none).
    int32_t FindUserRow();
    // The user's value of a players-table column (see the header comment).
    int32_t GetUserValue(uint16_t _uiColumn);
    // The manager's fitness process when it is initialised, else null.
    GM2_CGameProcess_Fitness* ReadyFitness() const;

    GM2_CAbstractGameManager* m_poManager;
    struct SConnections;
    std::unique_ptr<SConnections> m_poConnections;
};

// Rider-ranking criteria (criterion index must be 0): weighted sums of characteristics read
// through RegSignal_GetCyclistCaracValue.
float CyclistCriterium_TimeTrial(int32_t _iCyclistId, int32_t _eCriterium);
float CyclistCriterium_Mountain(int32_t _iCyclistId, int32_t _eCriterium);
float CyclistCriterium_HillChampionship(int32_t _iCyclistId, int32_t _eCriterium);
float CyclistCriterium_Hill(int32_t _iCyclistId, int32_t _eCriterium);
float CyclistCriterium_Flat(int32_t _iCyclistId, int32_t _eCriterium);
// Leader-type score 0..4 from the int characteristics (RegSignal_GetCyclistCarac); 0 otherwise.
float GetLeaderTypeScore(int32_t _iCyclistId, int32_t _iLeaderType);
// Whether the value is an element of the rider's list column 0x71.
bool IsInCyclistIntList(int32_t _iCyclistId, int32_t _iValue, DBS_CDatabase* _poDatabase);
// The login of the user logged in through the user manager; "Korvane" when there is none.
std::string GetCurrentUserName();
