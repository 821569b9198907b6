#pragma once
// Classif Palmares process ("Classif Palmares"): the palmares of riders and teams from the
// classification rows of each stage.
//
// Tables: DYN_palmares (one row per entry: owner rows, race, year, place, type, detail),
// DYN_palmares_cyclist and DYN_palmares_team (owner rows, created on first need with the name
// of the day, never removed here). Read: DYN_classification_stage / DYN_classification_race
// (ranked by the classification before its end-of-stage signal reaches this process),
// STA_race (UCI class, number of stages, last stage), STA_stage (race, stage number),
// DYN_cyclist (names, team), DYN_team (name).
//
// Entry types written at the end of a stage: 5 stage places (place 1 and up, the first 10 in
// races of UCI class 1 and 2, 5 elsewhere) in stage races, and a leader's day (place 0) after
// every stage but the last; at a race's last stage 1 the final general places (25, 20, 15 or 5
// by class), and in stage races 2, 3 and 4 the final points, mountain and young places with a
// value above 0 (5, 3 or 1 by class).
// In the pro-cyclist game the user's rider gets his stage and final places whatever they are,
// and his achievement flags are brought up to date first. Every stage winner and final winner
// (TIME, and points, mountain and young at a stage race's end) counts in the user's career
// records when he is the user's rider or rides for the user's team.
//
// Season (career and pro-cyclist games, linked by the mode's routine): at the game's init and at
// every year turn one season entry per rider (type 6 for riders of division-10 teams, 7 for the
// others; the pro cyclist also 8) for the season that begins; at the off-season the season
// ranking places of riders and teams (types 6 and 7 from the season rankings 1 and 2), the
// winners of the victories ranking (types 9, 10 and 11) and the off-season ranking news; on the
// first day of January to October the monthly ranking news, and on 1 July the top riders' news.
// The season ranking table (DYN_ranking 0x23) is filled by the classification; this process
// keeps its previous-rank column (0x2305) from one monthly pass to the next.
//
// Linked at construction to RegSignal_ClassifPalmaresEndStage, fired by the classification
// under that signal's lock.
#include "career/classification/gm2_cgameprocess_classification.h"
#include "manager/gm2_cgameprocess.h"

#include <cstdint>
#include <string>
#include <vector>

class IRS2_CAbstractRace;
class ProCyclistTriggers;

class GM2_CGameProcess_ClassifPalmares : public GM2_CGameProcess
{
public:
    explicit GM2_CGameProcess_ClassifPalmares(GM2_CAbstractGameManager* _poManager);

    // Adds one entry for a rider, creating his and his team's owner rows when missing. A stage
    // gives the race and, as detail, the stage number; without a stage race and detail are 0,
    // except type 13 whose detail is value / 500. Returns the entry's key.
    static int32_t s_fn_vAddPalmares(DBS_CDatabase* _poDatabase, int32_t _iCyclistID, int32_t _iValue, int32_t _iYear,
                                     int32_t _iStageID, int32_t _iType);

    void m_fn_vOnEndStage(int32_t _iStageID, int32_t _iRaceID);

    // ---- Season entries and off-season ------------------------------------------------------
    void m_fn_vOnInit();
    void m_fn_vOnYearTurn(Timer_CTime* _poDate);
    // One season entry per rider for the current season (init) or the one the year turn opens.
    void m_fn_vCreateSeasonEntries(bool _bInit);
    void m_fn_vOnInterSeason();
    // Season ranking places of riders or teams of the main (ranking 1, division 10) or the other
    // divisions (ranking 2, divisions 11 and 12).
    void m_fn_vStoreSeasonRanking(bool _bMain, bool _bTeams);
    // Winners (rank 1) of the victories ranking (3): rider, team and country.
    void m_fn_vStoreRankingWinners();
    // End of a stage of the pro-cyclist game (the manager's signal, with the race server): the
    // escape flags from the race's pro-cyclist record (none without one).
    void m_fn_vOnProCyclistEndStage(int32_t _iStageID, void* _poRace);

    // ---- The user's records (gm2_cgameprocess_classifpalmares_records.cpp) -------------------
    // Pro cyclist: the achievement flags (bits of results reached at least once; the "+g" bits
    // pair a category-0 race with the others) and the best result level after a stage, raised
    // through the manager's pro-cyclist triggers (nothing is kept without them). Flags are never
    // lowered and the level only grows.
    void m_fn_vUpdateProCyclistFlags(int32_t _iStageID, bool _bStageRace, bool _bLastStage);
    // Escape of at least 25, 50, 100, 150 (the record's distance x 10 / 1000, truncated).
    void m_fn_vUpdateEscapeFlags(int32_t _iStageID, const IRS2_CAbstractRace* _poRace);
    // The flags raised so far (0 without triggers).
    int32_t m_fn_iGetProCyclistFlags() const;
    // A win of the user's rider (pro cyclist) or of a rider of the user's team: counters of
    // GAM_career_data (row 10 wins, 11 wins of class-6 races, 12 of classes 6 to 8, from stage
    // wins (type 5) and final TIME wins (type 1)) and the major-win bits of row 9.
    void m_fn_vUpdateCareerRecords(int32_t _iCyclistID, int32_t _iRaceID, int32_t _iType);
    // The major-win bit of a race and palmares type (1 TIME, 2 POINTS, 3 MOUNTAIN, 4 YOUNG) of
    // the three grand tours, -1 otherwise; with the database also the final TIME wins of races
    // 175 (12) and 248 (13) and of classes 22 (14) and 23 (15).
    static int32_t m_fn_iGetCareerRecordBit(int32_t _iRaceID, int32_t _iType);
    static int32_t m_fn_iGetCareerRecordBit(DBS_CDatabase* _poDatabase, int32_t _iRaceID, int32_t _iType);

    // ---- Season ranking news ----------------------------------------------------------------
    void m_fn_vOnMonthTurn(Timer_CTime* _poDate);
    void m_fn_vSendMonthlyRankingNews(const Timer_CTime& _oDate);
    void m_fn_vSendTopRidersNews();
    void m_fn_vSendSeasonRankingNews(int32_t _iRankingKind);
    // Key of the best-ranked entry (entry kind, ranking kind, rank when above 0, team when above
    // 0); -1 with a report when there is none.
    int32_t m_fn_iFindRankingEntry(int32_t _iEntryKind, int32_t _iRankingKind, int32_t _iRank, int32_t _iTeam);

    RegSignal_ClassifPalmaresEndStage::Connection m_oConnClassifEndStage;
    // Linked by the mode's connection routine (career and pro-cyclist games).
    GM2_CAbstractGameManager::VoidConnection m_oOnInit;
    GM2_CAbstractGameManager::VoidConnection m_oOnInterSeason;
    GM2_CAbstractGameManager::DateConnection m_oOnYearTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnMonthTurn;
    GM2_CAbstractGameManager::StageEndRaceConnection m_oOnStageEndRace;

private:
    bool IsProCyclist() const;
    ProCyclistTriggers* Triggers() const;
    void m_fn_vRaiseProCyclistFlags(uint32_t _uFlags, int32_t _iRaceID);
    void OnInit();
    void OnInterSeason();
    void OnYearTurn(Timer_CTime* _poDate);
    void OnMonthTurn(Timer_CTime* _poDate);
    void OnStageEndRace(int32_t _iStageID, void* _poRace);
};

// The owner row of a team in DYN_palmares_team (the first with that team), created with the
// team's name when missing.
int32_t GM2_FindOrCreatePalmaresTeam(DBS_CDatabase* _poDatabase, int32_t _iTeamID);
