#pragma once
// Invitation states, the race category of a UCI class and the participation rule of a team's
// division in a race's UCI class. Pure functions, except the two that read the database.
//
// The known UCI classes are 1..4, 6..8, 10..13, 16..23, 26, 31, 32. The participation rule
// reports "Unexpected UCI Class wtf" for any other class (after the division test) and answers
// 7; the race category answers 1 for it without a report.
#include <cstdint>
#include <set>

class DBS_CDatabase;

// Invitation (and subscription) state values of DYN_team_race (keys of STA_invitation_state).
enum EInvitationState : int32_t
{
    EINVITATION_Confirmed = 1,
    EINVITATION_WaitingWildcard = 2,
    EINVITATION_Registered = 3,
    EINVITATION_Requested = 4,
    EINVITATION_RefusedWildcardPossible = 5,
    EINVITATION_Refused = 6,
    EINVITATION_FinallyRefused = 7,
    EINVITATION_WildcardGranted = 9,
    EINVITATION_NotEligible = 10,
};

// Participation rules (GetParticipationRule).
enum EParticipationRule : int32_t
{
    EPARTICIPATION_Automatic = 0,
    EPARTICIPATION_Open = 1,
    EPARTICIPATION_HomeOnly = 2,
    EPARTICIPATION_YoungOnly = 3,
    EPARTICIPATION_Wildcard = 4,
    EPARTICIPATION_NationalSelections = 5,
    EPARTICIPATION_NationalChampionship = 6,
    EPARTICIPATION_NotAllowed = 7,
};

// Race categories: 0 top ("ProTour"), 1 continental (default), 2, 3, 5 world championship.
int32_t GetRaceCategoryFromUCIClass(int32_t _iUCIClass);
// Keys of STA_UCI_class, in row order, whose category is the given one.
std::set<int32_t> GetUCIClassesOfRaceCategory(DBS_CDatabase* _poDatabase, int32_t _iCategory);
// The category of a race read from the given database (the client database in the game): a race
// without a row reads class 0, category 1.
int32_t GetRaceCategory(DBS_CDatabase* _poDatabase, int32_t _iRaceId);
// Rule 0..7 of a division (DYN_team_fkIDdivision) in a UCI class; the flag is the race zone's
// STA_calendar_value_b_restricted.
int32_t GetParticipationRule(int32_t _iDivision, int32_t _iUCIClass, bool _bRestricted);
// Whether the UCI class id is one the rules know.
bool IsKnownUCIClass(int32_t _iUCIClass);
