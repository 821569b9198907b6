#pragma once
// Race Palmares ("Race Palmares"): the all-time race records and the multi-race achievements
// ("combinations") of a career, kept in STA_records, each new or equalled record and each
// combination announced in a news item (type 8, house news sender).
//
// Driven by RegSignal_RacePalmaresEndStage (stage id, race id), which the classification fires
// at the end of every stage of a career or pro-cyclist game right after the palmares signal:
// the palmares entries of the stage (stage wins, type 5) and at the race's end its final
// classifications (types 1, 2, 3) are written by then and are what this process reads.
// A race without any STA_records row is not followed (no record, no combination, no news).
//
// Records (STA_records: kind, holder = DYN_palmares_cyclist key, year, count, race): 1 race
// wins; on the three stage races 135, 25 and 18 also 2 points and 3 mountain classifications,
// 4 stage wins over all years, 5 stage wins in one edition and 7 grand tours won (race 0: the
// number of the three races a rider has won, raised when he wins one of them for the first
// time). The holders of the highest count hold the record together. Combinations (kinds 8..24,
// count 0): fixed achievements such as three given races in one year; kinds 10, 11, 23 and 24
// are given once per rider. "CAR_GDCHELEM" and "CAR_PANTHEON" are unlocked through the
// installed achievements (GM2_GetAchievements; none installed: nothing is unlocked).
//
// m_oRecordSignal (rider id, kind, race id) and the popularity link m_oSignalPalmares fire after
// each record news and each combination.
#include "career/classification/gm2_cgameprocess_classification.h"
#include "manager/gm2_cgameprocess.h"
#include "manager/gm2_cprocessstandin.h"

#include <cstdint>

class GM2_CNews;

class GM2_CGameProcess_RacePalmares : public GM2_CGameProcess
{
public:
    explicit GM2_CGameProcess_RacePalmares(GM2_CAbstractGameManager* _poManager);
    ~GM2_CGameProcess_RacePalmares() override;

    void m_fn_vOnEndStage(int32_t _iStageID, int32_t _iRaceID);
    void ProcessRecord(int32_t _iRaceID, bool _bFinal, int32_t _iPalmaresType);
    void m_fn_vProcessCombinations(int32_t _iRaceID, bool _bFinal, int32_t _iPalmaresType);

    // The winner (palmares-rider key) of a race, year and palmares type: of the place-1 entries,
    // the one with the highest detail (the last stage for stage wins); -1 when none. Over the
    // game database (RegSignal_GetGameDatabase) or the one given.
    static int32_t s_fn_iGetRaceWinner(int32_t _iRaceID, int32_t _iYear, int32_t _iPalmaresType);
    static int32_t s_fn_iGetRaceWinner(DBS_CDatabase* _poDatabase, int32_t _iRaceID, int32_t _iYear,
                                       int32_t _iPalmaresType);
    // The season's winning rider (palmares rider) or, with the team flag, team (palmares team):
    // the type-6 place-1 entry of the year with the most season points whose team owner is above
    // 0 (team) or 0 (rider); -1 when none.
    static int32_t s_fn_iGetYearWinner(bool _bTeam, int32_t _iYear);
    static int32_t s_fn_iGetYearWinner(DBS_CDatabase* _poDatabase, bool _bTeam, int32_t _iYear);

    int32_t m_fn_iFindRecord(int32_t _iKind, int32_t _iPalmaresCyclist, int32_t _iYear);
    void m_fn_vAddRecord(int32_t _iKind, int32_t _iPalmaresCyclist, int32_t _iYear, int32_t _iCount, int32_t _iRaceID);
    void m_fn_vRemoveRecord(int32_t _iKind, int32_t _iPalmaresCyclist, int32_t _iYear);
    bool m_fn_bHasWonRace(int32_t _iPalmaresCyclist, int32_t _iRaceID);
    bool m_fn_bHasWonStage(int32_t _iPalmaresCyclist, int32_t _iRaceID, int32_t _iYear);
    void m_fn_vSendRecordNews(bool _bNew, int32_t _iKind, int32_t _iRaceID, int32_t _iPalmaresCyclist, int32_t _iCount);
    void m_fn_vSendCombinationNews(bool _bFirst, int32_t _iKind, int32_t _iPalmaresCyclist, int32_t _iMissingRaceID);
    void m_fn_vSetRecordHoldersTag(GM2_CNews& _oNews, int32_t _iKind, int32_t _iRaceID, int32_t _iCount,
                                   int32_t _iPalmaresCyclist);
    void m_fn_vAwardCombination(int32_t _iKind, int32_t _iPalmaresCyclist, int32_t _iMissingRaceID = -1);

    using RecordSignal = Signal<void, int32_t, int32_t, int32_t>;
    RecordSignal m_oRecordSignal;
    GM2_CProcessStandIn::PalmaresSignal m_oSignalPalmares;
    RegSignal_RacePalmaresEndStage::Connection m_oConnRacePalmaresEndStage;

private:
    void FireRecord(int32_t _iPalmaresCyclist, int32_t _iKind);
    void ProcessGrandTours(int32_t _iRaceID, int32_t _iWinner, int32_t _iYear);
    void ProcessEditionStageWins(int32_t _iRaceID, int32_t _iYear);
    int32_t m_iRaceInProcess = 0;
};
