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
// Linked at construction to RegSignal_ClassifPalmaresEndStage, fired by the classification
// under that signal's lock.
#include "career/classification/gm2_cgameprocess_classification.h"
#include "manager/gm2_cgameprocess.h"

#include <cstdint>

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

    RegSignal_ClassifPalmaresEndStage::Connection m_oConnClassifEndStage;
};
