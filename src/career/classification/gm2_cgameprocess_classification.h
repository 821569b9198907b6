#pragma once
// Classification process ("Classification"): the classifications of the race being run.
//
// Tables: DYN_classification_race (one row per rider and type 1..4 of the race, one TEAM row per
// team), DYN_classification_stage (the same per stage, with the key of the race row) and
// DYN_result_season (one row per rider and stage raced, the season's results). Read:
// DYN_cyclist (race, withdrawal flag, team, region, birth date, last name), STA_race (UCI class,
// number of stages, first and last stage), STA_stage (race, stage number, active flag),
// STA_region / STA_country (a rider's national team).
//
// When it runs (the mode's connection routine links it to the manager):
//   - race start (first stage of a race):   m_fn_vCreateRaceClassificationRows(race)
//   - every pre-stage:                      m_fn_vCreateStageClassificationRows(stage), then
//                                           m_fn_vLoadClassifications(0): the in-memory lines
//   - end of stage (stage id, race server): m_fn_vClassificationEndStage: stage times, same-time
//     groups and bonuses into the lines, the stage and race rankings and season results into the
//     rows, then (career and pro-cyclist games) the palmares signals, fired each under its own
//     lock (recursive: a palmares handler may read back through this process or fire again);
//   - week turn: the stage rows of races whose last stage is more than four weeks old go, except
//     nations-class races; year turn: the three tables are emptied.
// Ranks: 0 (race row) and 252 (rider stage row, season result) until ranked, 250 abandon, 251
// outside the time limit. Row states: 1 classified, 2 withdrew during the stage, 3 out.
// A missing row is reported and read as 0; writes aimed at it change nothing.
#include "career/classification/gm2_cbonussprint.h"
#include "foundation/regsignal.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"
#include "manager/gm2_signals.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class IRS2_CAbstractRace;
class IRS2_CSprintManager;
struct IRS2_SSprintRecord;

// End of a stage, palmares entries (then race records); arguments: stage id, race id.
TWK_REGSIGNAL(ClassifPalmaresEndStage, void, int32_t, int32_t)
TWK_REGSIGNAL(RacePalmaresEndStage, void, int32_t, int32_t)
// The journal title of the last stage (text id).
TWK_REGSIGNAL(GetJournalTitle, int32_t)
// Fired by the road race server while a stage runs (stage id, the race, kind: 2 after a climb,
// 3 after an intermediate sprint, 5 near the finish): the lines recomputed, nothing written.
TWK_REGSIGNAL(ProvisionalClassification, void, int32_t, const IRS2_CAbstractRace*, int32_t)

namespace classif
{
class CRaceStageRanks;
constexpr int32_t TYPE_TIME = 1;
constexpr int32_t TYPE_MOUNTAIN = 2;
constexpr int32_t TYPE_POINTS = 3;
constexpr int32_t TYPE_YOUNG = 4;
constexpr int32_t TYPE_TEAM = 5;
constexpr int32_t TYPE_MONEY = 6;
constexpr int32_t TYPE_LADDER = 11;
constexpr int32_t SOURCE_SPRINT = 1;
constexpr int32_t SOURCE_STAGE = 2;
constexpr int32_t SOURCE_RACE = 3;
constexpr int32_t SOURCE_RACE_FINAL = 4;
constexpr int32_t STATE_IN = 1;
constexpr int32_t STATE_WITHDRAWN = 2;
constexpr int32_t STATE_OUT = 3;
constexpr int32_t RANK_ABANDON = 250;
constexpr int32_t RANK_OUT_OF_TIME = 251;
constexpr int32_t RANK_UNRANKED = 252;
}

// One individual result the classification announces (its result signal).
struct GM2_SClassifResult
{
    int32_t m_iRaceID = 0;
    int32_t m_iStageID = 0;
    int32_t m_iSource = 0;
    int32_t m_iType = 0;
    int32_t m_iCyclistID = 0;
    int32_t m_iRank = 0;
};

struct ClassifCyclistLine
{
    int32_t m_iCyclistID = 0;
    int32_t m_iTeamID = 0;
    int32_t m_iSumStageRanks = 0;
    int32_t m_iNumStageWins = 0;
    int32_t m_iPrevStageRank = 0;
    int32_t m_iRaceRank = 0;
    int32_t m_iRaceTimeBefore = 0;
    int32_t m_iStageTime = 0;
    int32_t m_iStageRank = 0;
    int32_t m_iRaceTime = 0;
    int32_t m_iPointsBefore = 0;
    int32_t m_iStagePoints = 0;
    int32_t m_iPoints = 0;
    int32_t m_iMountainBefore = 0;
    int32_t m_iStageMountain = 0;
    int32_t m_iMountain = 0;
    int32_t m_iReserved = 0;
};

struct ClassifTeamLine
{
    int32_t m_iTeamID = 0;
    int32_t m_iBestRaceRank = 0;
    int32_t m_iStageMoney = 0;
    int32_t m_iRaceTimeBefore = 0;
    int32_t m_iStageTime = 0;
    int32_t m_iStageRankSum = 0;
    int32_t m_iRaceTime = 0;
    int32_t m_iRaceRankSum = 0;
    int32_t m_iStageStatus = 0;
};

class GM2_CGameProcess_Classification : public GM2_CGameProcess
{
public:
    // Stage type of a stage from its stage data (1 road, 2 individual, 3 team time trial, 4
    // track); installed by whoever holds the stage data. Without one, a stage is not a team
    // time trial before its race server reports its type.
    using StageTypeSource = std::function<int32_t(int32_t)>;

    explicit GM2_CGameProcess_Classification(GM2_CAbstractGameManager* _poManager);
    ~GM2_CGameProcess_Classification() override;

    void SetStageTypeSource(StageTypeSource _pfnSource) { m_pfnStageType = std::move(_pfnSource); }
    // Relief of a stage's stage data (1 flat, 2 hill, 4 mountain); without one a stage has no
    // known relief and gets the headlines that need none.
    using StageReliefSource = std::function<int32_t(int32_t)>;
    void SetStageReliefSource(StageReliefSource _pfnSource) { m_pfnStageRelief = std::move(_pfnSource); }
    // Name text of a stage's stage data; false when the stage has no stage data.
    using StageNameSource = std::function<bool(int32_t, std::string&)>;
    void SetStageNameSource(StageNameSource _pfnSource) { m_pfnStageName = std::move(_pfnSource); }

    // Handler of RegSignal_ExportLastResults: the results workbook of a stage, named after its
    // race and stage in the exported-results folder (31). Without stage data no file is made.
    // Returns the path written ("" when none).
    std::string m_fn_vExportLastResults(int32_t _iStageID);
    // The sprint bonus rules the end of stage reads (the game application's one instance);
    // null: the process's own.
    void SetBonusSprint(GM2_CBonusSprint* _poBonusSprint);

    // ---- Rows and lines ---------------------------------------------------------------------
    void m_fn_vCreateRaceClassificationRows(int32_t _iRaceID);
    void m_fn_vCreateStageClassificationRows(int32_t _iStageID);
    void m_fn_vLoadClassifications(int32_t _iUnused);
    bool m_fn_bIsYoungCyclist(int32_t _iCyclistID);
    // The rider's team in the classification: his national team in a nations-class race or a
    // national-teams race, his trade team otherwise.
    int32_t m_fn_iGetClassificationTeam(int32_t _iCyclistID, bool _bNational);

    // ---- End of stage -----------------------------------------------------------------------
    // Handler of the manager's end-of-stage signal; the race server is an IRS2_CAbstractRace.
    void m_fn_vClassificationEndStage(int32_t _iStageID, void* _poRace);
    void m_fn_vResetStageValues();
    void m_fn_vResetStageState();
    // The solo-game report to the lobby when the local player's state (players table) is 3.
    void m_fn_vRequestSoloGameDone();
    // Stage times, groups and bonuses of a finished (or running) stage into the lines.
    void m_fn_vComputeResults(const IRS2_CAbstractRace& _oRace);
    // Handler of RegSignal_ProvisionalClassification: the lines of a running (or finished) stage
    // recomputed for one kind of update; the database is not touched, the state not reset.
    void m_fn_vUpdateClassifications(int32_t _iStageID, const IRS2_CAbstractRace* _poRace, int32_t _iKind);
    void m_fn_iComputeStageTimes(const IRS2_CAbstractRace& _oRace, int32_t _iKind);
    void m_fn_vComputeTeamTimeTrialTimes(const IRS2_CAbstractRace& _oRace);
    void m_fn_iApplyBonuses(int32_t _iSource, bool _bFinished);
    int32_t m_fn_iGetCyclistAtRank(int32_t _iSource, int32_t _iType, int32_t _iRank,
                                   const IRS2_SSprintRecord& _oSprint) const;
    void m_fn_vCleanUpTimes(int32_t _iSource, int32_t _iType);
    void m_fn_vWriteStageAndRaceResults();
    void m_fn_vSortRaceOrder(int32_t _iType);
    void m_fn_vSortStageOrder(int32_t _iType);

    // ---- Queries over the rows --------------------------------------------------------------
    int32_t m_fn_iGetSumStageRanks(const classif::CRaceStageRanks& _oRanks, int32_t _iCyclistID);
    int32_t m_fn_iGetNumStageWins(const classif::CRaceStageRanks& _oRanks, int32_t _iCyclistID);
    // The stage before _iStageID in its race (0 for a first stage, -1 reported when not unique).
    int32_t m_fn_iGetPrevStage(int32_t _iRaceID, int32_t _iStageID);
    int32_t m_fn_iGetPrevStageRank(const classif::CRaceStageRanks& _oRanks, int32_t _iPrevStage, int32_t _iCyclistID);
    int32_t m_fn_iGetTeamBestRaceRank(int32_t _iRaceID, int32_t _iTeamID);
    int32_t m_fn_iGetJournalTitle() const { return m_iJournalTitle; }
    // Journal headline of the current stage: its title category 1..14 from the stage's and the
    // race's TIME rows, then a title of that category drawn with the runtime generator (category
    // 11 when the category has none).
    int32_t m_fn_iGetStageJournalCategory(int32_t _iStageWinner, int32_t _iRaceLeader);
    int32_t m_fn_iGetStageJournalTitle(int32_t _iStageWinner, int32_t _iRaceLeader);
    // A title text id of a category (table STA_journal_title); -1 when it has none.
    int32_t m_fn_iPickJournalTitle(int32_t _iCategory);

    // ---- Turns ------------------------------------------------------------------------------
    void m_fn_vOnWeekTurn(Timer_CTime* _poDate);
    void m_fn_vOnYearTurn(Timer_CTime* _poDate);

    // ---- Season rankings (DYN_ranking 0x23), titles and result codes ------------------------
    // UCI points (ranking 1 from races of category 0, 2 from the others), superprestige (4) and
    // victories (3) of the current stage; then the ranks of one ranking with its team and
    // country entries summed from their best riders (a count of 0 or less counts all).
    void m_fn_vUpdateUCIPoints();
    void m_fn_vUpdateSuperprestige();
    void m_fn_vUpdateVictories();
    void m_fn_vUpdateGroupRankings(int32_t _iRanking, int32_t _iPerTeam, int32_t _iPerCountry);
    void m_fn_vSetRankingEntryPoints(int32_t _iKind, int32_t _iID, int32_t _iRanking, int32_t _iPoints);
    void m_fn_vCreateRankingEntry(int32_t _iKind, int32_t _iID, int32_t _iPoints, int32_t _iRanking);
    // Moves the title of a championship class (20 to 23) to the rider (national titles within his
    // country); the previous holders keep the former champion's mark.
    void m_fn_vSetChampionTitle(int32_t _iCyclistID, int32_t _iUCIClass);
    // The stage's notable results on m_sigClassifResult; titles at the end of championships.
    void m_fn_vAnnounceClassifResults();
    // 21 June: the national road championships of nine countries, simulated.
    void m_fn_vOnNationalChampionships();
    void m_fn_vSimulateNationalChampionship(int32_t _iCountryID);
    // Result code of a result (type, rank, source), -1 when it has none.
    static int32_t s_fn_iGetResultCode(int32_t _iType, int32_t _iRank, int32_t _iSource);
    int32_t m_fn_vOnClassifResult(GM2_SClassifResult* _poResult);
    // The rank query of the scripts: a line of a ranking list (race or stage order) between the
    // pre-stage and the end of the stage's update; -1 outside it or out of range.
    int32_t m_fn_iGetDataFromClassificationRank(int32_t _iRank, int32_t _iType, int32_t _bRace, int32_t _bValue);

    // Connections the mode's routine links to the manager's signals (the standard names of
    // gm2_cprocessstandin.h): race start (the pre-stage of a race's first stage, race id),
    // pre-stage (stage id), end of stage (stage id, race server), week and year turns.
    GM2_CAbstractGameManager::IdConnection m_oOnPreStageRace;
    GM2_CAbstractGameManager::IdConnection m_oOnPreStage;
    GM2_CAbstractGameManager::StageEndRaceConnection m_oOnStageEndRace;
    GM2_CAbstractGameManager::DateConnection m_oOnWeekTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnYearTurn;

    // Result codes of individual results (rider, code, race): the sponsors and popularity
    // processes listen in the career, the popularity process in the pro-cyclist game.
    using ResultCodeSignal = Signal<void, int32_t, int32_t, int32_t>;
    ResultCodeSignal m_sigResultCode;
    // Individual results announced at the end of a stage; heard by the process itself.
    Signal<int32_t, GM2_SClassifResult*> m_sigClassifResult;
    Signal<int32_t, GM2_SClassifResult*>::Connection m_oConnClassifResult;

    // ---- State of the stage being processed (read by tests and by the palmares) -------------
    int32_t m_iStageID = 0;
    int32_t m_iRaceID = 0;
    int32_t m_iUCIClass = 0;
    bool m_bStageRace = false;
    bool m_bFinalStage = false;
    bool m_bNationsClassRace = false;
    bool m_bNationalTeamsRace = false;
    int32_t m_iJournalTitle = 0;
    int32_t m_iNumCyclists = 0;
    int32_t m_iNumYoungCyclists = 0;
    std::vector<ClassifCyclistLine> m_aCyclistLines;
    std::vector<ClassifTeamLine> m_aTeamLines;
    std::vector<ClassifCyclistLine*> m_vTimeRanking;
    std::vector<ClassifCyclistLine*> m_vYoungRanking;
    std::vector<ClassifCyclistLine*> m_vPointsRanking;
    std::vector<ClassifCyclistLine*> m_vMountainRanking;
    std::vector<ClassifTeamLine*> m_vTeamRanking;
    // Race leader and stage winner of the last stage (first lines of the race and stage time
    // orders); 0 when the stage had no classified rider.
    int32_t m_iLastRaceLeader = 0;
    int32_t m_iLastStageWinner = 0;

private:
    void OnRaceStart(int32_t _iRaceID);
    void OnPreStage(int32_t _iStageID);
    void OnStageEndRace(int32_t _iStageID, void* _poRace);
    void OnWeekTurn(Timer_CTime* _poDate);
    void OnYearTurn(Timer_CTime* _poDate);
    int32_t OnGetJournalTitle() { return m_iJournalTitle; }
    int32_t CreateRaceRow(int32_t _iCyclistID, int32_t _iTeamID, int32_t _iRaceID, int32_t _iType);
    std::vector<int32_t> SelectRaceCyclists(int32_t _iRaceID, bool _bWithWithdrawn);
    std::vector<int32_t> RiderTypes(int32_t _iCyclistID, bool _bStageRace, bool _bNationsClass);
    bool IsTeamTimeTrial(int32_t _iStageID) const;
    ClassifCyclistLine* FindLine(std::vector<ClassifCyclistLine*>& _vList, int32_t _iCyclistID);
    int32_t FindRankingEntry(int32_t _iKind, int32_t _iID, int32_t _iRanking);
    void AddRankingPoints(int32_t _iKind, int32_t _iID, int32_t _iRanking, int32_t _iPoints, bool _bCreateWithNothing);
    void AddVictory(int32_t _iCyclistID, int32_t _iEntryKind);
    void RankEntries(int32_t _iRanking, int32_t _iEntryKind);
    void OnNationalChampionships() { m_fn_vOnNationalChampionships(); }
    // Keys of the season ranking entries by (entry kind, id, ranking), rebuilt once per season step.
    std::map<std::array<int32_t, 3>, int32_t> m_mapRankingIndex;
    bool m_bRankingIndexValid = false;
    RegSignal_June21::Connection m_oConnNationalChampionships;
    RegSignal_GetDataFromClassificationRank::Connection m_oConnGetDataFromRank;
    RegSignal_ProvisionalClassification::Connection m_oConnProvisional;
    ClassifTeamLine* FindTeamLine(int32_t _iTeamID);
    void SortList(int32_t _iType, bool _bRaceOrder);

    GM2_CBonusSprint m_oOwnBonusSprint;
    GM2_CBonusSprint* m_poBonusSprint = &m_oOwnBonusSprint;
    const IRS2_CSprintManager* m_poSprintManager = nullptr;
    StageTypeSource m_pfnStageType;
    StageNameSource m_pfnStageName;
    StageReliefSource m_pfnStageRelief;
    int32_t OnExportLastResults(int32_t _iStageID)
    {
        m_fn_vExportLastResults(_iStageID);
        return 0;
    }
    RegSignal_ExportLastResults::Connection m_oConnExportLastResults;
    int32_t m_iStageType = 1;
    RegSignal_GetJournalTitle::Connection m_oConnJournalTitle;
};
