#pragma once
// Moral triggers: a rule that, on one kind of game event, finds the riders a situation applies to
// and gives each of them one moral impact chosen among the trigger's impacts.
//
// CMoralTriggerEntry is what the moral process and its impact records need of a trigger: its id,
// its race flag (a race trigger's impacts record their stage, are revealed at once and end at
// stage ends), its (impact id, percent) pairs and its condition m_fn_bEvaluate: with rider 0 a
// trigger gives impacts to the riders it concerns, with a rider id it answers whether its
// condition still holds for him at the given YYYYMMDD date and gives nothing.
//
// CMoralTrigger is the trigger of the game data: one row of STA_trigger_moral (ids 1..25) with
// its rows of STA_trigger_impact_moral, sorted by percent. Percents totalling exactly 100 choose
// the impact by a draw 0..99; any other total (-1 rows: a negative total) chooses by the impacts'
// start tests in ascending impact id. The kind of each id (its condition, its riders, the value
// it passes to the choice and the factor of its give step) is one row of the kinds table
// (cmoraltrigger.cpp); the season-turn kinds live in cmoraltrigger_season.cpp, the race kinds in
// cmoraltrigger_race.cpp. Every evaluation reads the server database afresh and keeps no state.
//
// Reports (assertion kind 2, execution goes on): a missing row ("DB_STA_trigger_moral id %d not
// found": id 0, no pairs, every choice {0, 0}), percents neither 100 nor negative ("total of all
// percentages of moral impacts do not make 100": choice by condition), a pair whose impact is not
// loaded ("impact moral %d are not loaded": a draw landing on it chooses nothing).
//
// Draws: the shared generator, once per choice by draw and once per give step.
#include "database/dbs_caccessor.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class CMoralImpact;
class CDateYMD;
class DBS_CDatabase;
class GM2_CGameProcess_Moral;

struct CMoralTriggerEntry
{
    virtual ~CMoralTriggerEntry() = default;
    virtual bool m_fn_bEvaluate(int32_t _iValue, int32_t _iCyclist) = 0;
    // Called once the impacts are loaded (the game data's triggers keep their impacts).
    virtual void m_fn_vLinkImpacts(const std::map<int32_t, std::shared_ptr<CMoralImpact>>&) {}

    uint8_t m_iID = 0;
    bool m_bRace = false;
    std::vector<std::pair<uint8_t, int8_t>> m_vecImpactPercent; // (impact id, percent)
};

class CMoralTrigger : public CMoralTriggerEntry
{
public:
    // The impact chosen ({0, 0}: none) and its revelation percent.
    struct SPick
    {
        uint8_t m_iImpact = 0;
        uint8_t m_iPercent = 0;
    };
    using FnEvaluate = bool (*)(CMoralTrigger& _oTrigger, int32_t _iValue, int32_t _iCyclist);

    // The trigger of row _iID (its kind by id; ids outside 1..25 have none and answer false).
    CMoralTrigger(int32_t _iID, GM2_CGameProcess_Moral* _poMoral);

    bool m_fn_bEvaluate(int32_t _iValue, int32_t _iCyclist) override;
    void m_fn_vLinkImpacts(const std::map<int32_t, std::shared_ptr<CMoralImpact>>& _rmapImpacts) override;
    SPick m_fn_oPickImpact(int32_t _iValue);
    // Steps 2 and 3 of the give step: a draw 0..99, the impact given when it is below the
    // revelation percent times F, or whenever the moral process's revelation test is on.
    void m_fn_vGive(int32_t _iCyclist, const SPick& _oPick, float _fFactor);
    // The whole give step: a choice with the value, then steps 2 and 3; true when chosen.
    bool m_fn_bPickAndGive(int32_t _iCyclist, int32_t _iValue, float _fFactor, bool _bGive);

    // The rider's contract role 0..6 mapped to one of seven values; 1 for any other role.
    float fGetContractRoleFactor(int32_t _iCyclist, const float (&_afRole)[7]) const;
    // fAtLow at morale -100 or below, fAtHigh at +100 or above, linear between.
    float fGetMoralFactor(int32_t _iCyclist, float _fAtLow, float _fAtHigh) const;

    // Shared reads of the kinds.
    DBS_CDatabase* Database() const;
    GM2_CGameProcess_Moral* Moral() const { return m_poMoral; }
    int32_t Read(uint16_t _uiColumn, int32_t _iKey) const;
    // A cell of the row with that key of a table that not every rider has (race statistics,
    // fitness): 0 without the row, and no report.
    int32_t ReadRow(uint16_t _uiTable, uint16_t _uiColumn, int32_t _iKey) const;
    // The rider's race statistics cell (0 without a row).
    int32_t Stats(uint16_t _uiColumn, int32_t _iCyclist) const;
    // Every rider id of DYN_cyclist in table order, or only _iCyclist when it is above 0.
    std::vector<int32_t> Riders(int32_t _iCyclist) const;
    bool IsRegular(int32_t _iCyclist) const;
    // Injured but allowed to race: the fatigue, form and win kinds leave him out.
    bool IsInjuryException(int32_t _iCyclist) const;
    // The date of the rider's last stage in the year of _oDate (1 January of year 0 when the
    // stage's month and day make no date).
    CDateYMD LastRaceDate(int32_t _iCyclist, const CDateYMD& _oDate) const;
    int32_t Division(int32_t _iCyclist) const;

    bool m_bByCondition = false;
    std::map<uint8_t, std::shared_ptr<CMoralImpact>> m_mapImpact;

private:
    GM2_CGameProcess_Moral* m_poMoral;
    FnEvaluate m_pfnEvaluate = nullptr;
    // While the trigger is evaluated, Read keeps one accessor per column it reads.
    bool m_bEvaluating = false;
    mutable std::map<uint16_t, DBS_CAccessor> m_mapColumns;
};

// The kinds of the season turns (triggers 2, 3, 4, 15, 16, 17, 20..25) and of races (5..14, 18,
// 19); null for an id without kind (trigger 1 answers false through its own kind).
CMoralTrigger::FnEvaluate MoralTrigger_SeasonKind(int32_t _iID);
CMoralTrigger::FnEvaluate MoralTrigger_RaceKind(int32_t _iID);
