// The kinds of the moral impacts: one row per impact id 1..101 giving its start test and its end
// test; CMoralImpactKind<id> answers both from its row. Tests that draw from the shared generator
// (the race-day end tests) draw only once their race-day bound is met.
#include "manager/cmoralimpact.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/cdateymd.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "manager/cyclisttools_results.h"
#include "manager/gm2_signals.h"

#include <array>
#include <utility>

namespace
{
enum EStart : uint8_t
{
    START_NEVER,
    START_ALWAYS,
    START_BETWEEN,        // a <= v <= b
    START_ABOVE,          // v > a
    START_POSITIVE,       // v > 0
    START_ZERO,           // v == 0
    START_EQUALS,         // v == a
    START_IN_1_2_6,
    START_NOT_IN_1_2_6,
    START_DIVISION_GATE,  // v is a rider: division 11 from 1 March, 12 from 1 April
    START_HOLDS_23,       // v is a rider holding exactly one active impact 23
    START_MONTH_BELOW,    // next day is 1 M and v < a
    START_MONTH_ABOVE,    // next day is 1 M and v > a
    START_MONTH_BETWEEN,  // next day is 1 M and a <= v <= b
};

enum EEnd : uint8_t
{
    END_NEVER,
    END_ALWAYS,
    END_FATIGUE_BELOW,    // fitness row with fatigue / 600 below a
    END_UNRANKED,         // e != 0 and the rider is unranked in stage e
    END_GOOD_RESULT,      // e != 0 and his result in stage e is good
    END_RACE_OR_STAGE_WON,
    END_TEAM_WON,
    END_RACE_DAYS,        // race days >= a, then a draw 0..99 below b
    END_MONTH_REACHED,    // next day on or after 1 M
};

struct SKind
{
    EStart m_eStart;
    int32_t m_iStartA, m_iStartB;
    EEnd m_eEnd;
    int32_t m_iEndA, m_iEndB;
    int32_t m_iMonth; // M of the start test; M + 1 for the month-reached end test
};

constexpr SKind Simple(EStart _eStart, EEnd _eEnd, int32_t _iStartA = 0, int32_t _iStartB = 0, int32_t _iEndA = 0)
{
    return {_eStart, _iStartA, _iStartB, _eEnd, _iEndA, 0, 0};
}
// Too few race days in month M: start below K, end at K race days with chance P.
constexpr SKind Shortfall(int32_t _iMonth, int32_t _iK, int32_t _iP)
{
    return {START_MONTH_BELOW, _iK, 0, END_RACE_DAYS, _iK, _iP, _iMonth};
}
// Too many race days in month M: start above K, end when month M + 1 begins.
constexpr SKind Surplus(int32_t _iMonth, int32_t _iK)
{
    return {START_MONTH_ABOVE, _iK, 0, END_MONTH_REACHED, 0, 0, _iMonth};
}
constexpr SKind SurplusBetween(int32_t _iMonth, int32_t _iA, int32_t _iB)
{
    return {START_MONTH_BETWEEN, _iA, _iB, END_MONTH_REACHED, 0, 0, _iMonth};
}

constexpr SKind s_aoKinds[MORAL_IMPACT_KIND_COUNT + 1] = {
    /* 0 */ Simple(START_NEVER, END_NEVER),
    /* 1 */ Simple(START_NEVER, END_NEVER),
    /* 2 */ Simple(START_ALWAYS, END_FATIGUE_BELOW, 0, 0, 50),
    /* 3 */ Simple(START_ALWAYS, END_FATIGUE_BELOW, 0, 0, 70),
    /* 4 */ Simple(START_BETWEEN, END_ALWAYS, 31, 45),
    /* 5 */ Simple(START_BETWEEN, END_ALWAYS, 46, 60),
    /* 6 */ Simple(START_ABOVE, END_ALWAYS, 60),
    /* 7 */ Simple(START_ALWAYS, END_NEVER),
    /* 8 */ Simple(START_ALWAYS, END_NEVER),
    /* 9 */ Simple(START_ALWAYS, END_UNRANKED),
    /* 10 */ Simple(START_ALWAYS, END_GOOD_RESULT),
    /* 11 */ Simple(START_POSITIVE, END_UNRANKED),
    /* 12 */ Simple(START_ZERO, END_UNRANKED),
    /* 13 */ Simple(START_POSITIVE, END_UNRANKED),
    /* 14 */ Simple(START_ZERO, END_UNRANKED),
    /* 15 */ Simple(START_ALWAYS, END_UNRANKED),
    /* 16 */ Simple(START_ALWAYS, END_UNRANKED),
    /* 17 */ Simple(START_EQUALS, END_NEVER, 10),
    /* 18 */ Simple(START_EQUALS, END_NEVER, 11),
    /* 19 */ Simple(START_ALWAYS, END_NEVER),
    /* 20 */ Simple(START_ALWAYS, END_NEVER),
    /* 21 */ Simple(START_ALWAYS, END_RACE_OR_STAGE_WON),
    /* 22 */ Simple(START_ALWAYS, END_RACE_OR_STAGE_WON),
    /* 23 */ Simple(START_DIVISION_GATE, END_RACE_OR_STAGE_WON),
    /* 24 */ Simple(START_HOLDS_23, END_RACE_OR_STAGE_WON),
    /* 25 */ Simple(START_ALWAYS, END_TEAM_WON),
    /* 26 */ Simple(START_IN_1_2_6, END_NEVER),
    /* 27 */ Simple(START_NOT_IN_1_2_6, END_NEVER),
    /* 28 */ Simple(START_ALWAYS, END_NEVER),
    /* 29 */ Shortfall(3, 3, 50),
    /* 30 */ Shortfall(4, 10, 50),
    /* 31 */ Shortfall(5, 17, 50),
    /* 32 */ Shortfall(6, 25, 50),
    /* 33 */ Shortfall(7, 33, 50),
    /* 34 */ Shortfall(8, 33, 33),
    /* 35 */ Shortfall(8, 41, 50),
    /* 36 */ Shortfall(9, 38, 25),
    /* 37 */ Shortfall(9, 47, 50),
    /* 38 */ Shortfall(10, 45, 25),
    /* 39 */ Shortfall(10, 50, 50),
    /* 40 */ Surplus(3, 20),
    /* 41 */ Surplus(4, 32),
    /* 42 */ SurplusBetween(5, 30, 35),
    /* 43 */ Surplus(5, 48),
    /* 44 */ SurplusBetween(6, 37, 45),
    /* 45 */ Surplus(6, 57),
    /* 46 */ SurplusBetween(7, 45, 55),
    /* 47 */ Surplus(7, 72),
    /* 48 */ SurplusBetween(8, 53, 63),
    /* 49 */ Surplus(8, 80),
    /* 50 */ SurplusBetween(9, 61, 69),
    /* 51 */ Surplus(9, 90),
    /* 52 */ SurplusBetween(10, 65, 75),
    /* 53 */ Surplus(10, 95),
    /* 54 */ Shortfall(3, 3, 50),
    /* 55 */ Shortfall(4, 9, 50),
    /* 56 */ Shortfall(5, 15, 50),
    /* 57 */ Shortfall(6, 22, 50),
    /* 58 */ Shortfall(7, 29, 50),
    /* 59 */ Shortfall(8, 29, 33),
    /* 60 */ Shortfall(8, 36, 50),
    /* 61 */ Shortfall(9, 36, 25),
    /* 62 */ Shortfall(9, 41, 50),
    /* 63 */ Shortfall(10, 41, 25),
    /* 64 */ Shortfall(10, 44, 50),
    /* 65 */ Surplus(3, 20),
    /* 66 */ Surplus(4, 32),
    /* 67 */ SurplusBetween(5, 28, 34),
    /* 68 */ Surplus(5, 48),
    /* 69 */ SurplusBetween(6, 35, 43),
    /* 70 */ Surplus(6, 57),
    /* 71 */ SurplusBetween(7, 43, 53),
    /* 72 */ Surplus(7, 70),
    /* 73 */ SurplusBetween(8, 50, 60),
    /* 74 */ Surplus(8, 77),
    /* 75 */ SurplusBetween(9, 58, 66),
    /* 76 */ Surplus(9, 86),
    /* 77 */ SurplusBetween(10, 61, 71),
    /* 78 */ Surplus(10, 90),
    /* 79 */ Shortfall(4, 4, 50),
    /* 80 */ Shortfall(5, 8, 50),
    /* 81 */ Shortfall(6, 13, 50),
    /* 82 */ Shortfall(7, 18, 50),
    /* 83 */ Shortfall(8, 18, 33),
    /* 84 */ Shortfall(8, 23, 50),
    /* 85 */ Shortfall(9, 22, 25),
    /* 86 */ Shortfall(9, 25, 50),
    /* 87 */ Shortfall(10, 24, 25),
    /* 88 */ Shortfall(10, 30, 50),
    /* 89 */ Surplus(4, 24),
    /* 90 */ SurplusBetween(5, 22, 28),
    /* 91 */ Surplus(5, 38),
    /* 92 */ SurplusBetween(6, 28, 36),
    /* 93 */ Surplus(6, 46),
    /* 94 */ SurplusBetween(7, 35, 45),
    /* 95 */ Surplus(7, 58),
    /* 96 */ SurplusBetween(8, 42, 52),
    /* 97 */ Surplus(8, 64),
    /* 98 */ SurplusBetween(9, 50, 58),
    /* 99 */ Surplus(9, 72),
    /* 100 */ SurplusBetween(10, 53, 61),
    /* 101 */ Surplus(10, 76),
};

DBS_CDatabase* Database()
{
    return RegSignal_GetGameDatabase::Fire();
}

int32_t ReadByKey(int32_t _iColumn, int32_t _iKey)
{
    return DBS_CAccessor(Database(), _iColumn).iGet(EROW_Key, _iKey);
}

CDateYMD NextDay()
{
    CDateYMD next = RegSignal_GetCurrentDateYMD::Fire();
    next.AddDay(1);
    return next;
}

// 1 M of the next day's year; 1 January of year 0 when that is no valid date.
CDateYMD FirstOfMonth(const CDateYMD& _oNextDay, int32_t _iMonth)
{
    if (!CDateYMD::CheckDate(_oNextDay.GetYear(), _iMonth, 1, false))
        return CDateYMD();
    return CDateYMD(_oNextDay.GetYear(), CMonth(_iMonth), 1);
}

bool NextDayIsFirstOf(int32_t _iMonth)
{
    const CDateYMD next = NextDay();
    return next == FirstOfMonth(next, _iMonth);
}

bool NextDayOnOrAfterFirstOf(int32_t _iMonth)
{
    const CDateYMD next = NextDay();
    return next >= FirstOfMonth(next, _iMonth);
}

bool Between(int32_t _iValue, int32_t _iLow, int32_t _iHigh)
{
    return static_cast<uint32_t>(_iValue) - static_cast<uint32_t>(_iLow) <=
           static_cast<uint32_t>(_iHigh) - static_cast<uint32_t>(_iLow);
}

bool DrawBelow(int32_t _iPercent)
{
    return s_fn_poGetRandomGenerator()->uiGetInt(99) < static_cast<uint32_t>(_iPercent);
}

bool DivisionGate(int32_t _iCyclistId)
{
    const int32_t team = ReadByKey(DYN_cyclist_fkIDteam, _iCyclistId);
    switch (ReadByKey(DYN_team_fkIDdivision, team))
    {
    case 11: return NextDayOnOrAfterFirstOf(3);
    case 12: return NextDayOnOrAfterFirstOf(4);
    default: return true;
    }
}

bool HoldsImpact23(int32_t _iCyclistId)
{
    DBS_CDatabase* database = Database();
    DBS_CAccessor riders(database, DYN_cyclist_impact_moral_fkIDcyclist);
    DBS_CAccessor impacts(database, DYN_cyclist_impact_moral_fkIDimpact_moral);
    DBS_CAccessor enabled(database, DYN_cyclist_impact_moral_value_b_enable);
    int32_t count = 0;
    const int32_t rows = riders.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
        if (riders.iGet(EROW_Index, row) == _iCyclistId && impacts.iGet(EROW_Index, row) == 23 &&
            enabled.iGet(EROW_Index, row) == 1)
            ++count;
    return count == 1;
}

bool FatigueBelow(int32_t _iCyclistId, int32_t _iBound)
{
    DBS_CAccessor fatigue(Database(), DYN_cyclist_fitness_value_i_fatigue);
    if (!fatigue.IsKey(_iCyclistId))
        return false;
    const uint16_t stored = static_cast<uint16_t>(fatigue.iGet(EROW_Key, _iCyclistId));
    return static_cast<float>(stored) / 600.0f < static_cast<float>(_iBound);
}

bool RaceOrStageWon(int32_t _iCyclistId, int32_t _iStageId)
{
    if (_iStageId == 0)
        return false;
    const int32_t race = ReadByKey(STA_stage_fkIDrace, _iStageId);
    return CyclistTools::GetCyclistFinalRaceRank(_iCyclistId, race) == 1 ||
           CyclistTools::GetCyclistStageRank(_iCyclistId, _iStageId) == 1;
}

bool TeamWon(int32_t _iCyclistId)
{
    DBS_CDatabase* database = Database();
    DBS_CAccessor teams(database, DYN_cyclist_fkIDteam);
    const int32_t team = teams.iGet(EROW_Key, _iCyclistId);
    DBS_CAccessor riders(database, DYN_result_season_fkIDcyclist);
    DBS_CAccessor stageRanks(database, DYN_result_season_gene_i_rank_stage_time);
    DBS_CAccessor finals(database, DYN_result_season_gene_b_isFinalStage);
    DBS_CAccessor raceRanks(database, DYN_result_season_gene_i_rank_race_time);
    const int32_t rows = riders.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
    {
        if (teams.iGet(EROW_Key, riders.iGet(EROW_Index, row)) != team)
            continue;
        if (stageRanks.iGet(EROW_Index, row) == 1 ||
            (finals.iGet(EROW_Index, row) == 1 && raceRanks.iGet(EROW_Index, row) == 1))
            return true;
    }
    return false;
}

bool CheckStart(const SKind& _oKind, int32_t v)
{
    switch (_oKind.m_eStart)
    {
    case START_NEVER: return false;
    case START_ALWAYS: return true;
    case START_BETWEEN: return Between(v, _oKind.m_iStartA, _oKind.m_iStartB);
    case START_ABOVE: return v > _oKind.m_iStartA;
    case START_POSITIVE: return v > 0;
    case START_ZERO: return v == 0;
    case START_EQUALS: return v == _oKind.m_iStartA;
    case START_IN_1_2_6: return v == 1 || v == 2 || v == 6;
    case START_NOT_IN_1_2_6: return v != 1 && v != 2 && v != 6;
    case START_DIVISION_GATE: return DivisionGate(v);
    case START_HOLDS_23: return HoldsImpact23(v);
    case START_MONTH_BELOW: return NextDayIsFirstOf(_oKind.m_iMonth) && v < _oKind.m_iStartA;
    case START_MONTH_ABOVE: return NextDayIsFirstOf(_oKind.m_iMonth) && v > _oKind.m_iStartA;
    case START_MONTH_BETWEEN:
        return NextDayIsFirstOf(_oKind.m_iMonth) && Between(v, _oKind.m_iStartA, _oKind.m_iStartB);
    }
    return false;
}

bool CheckEnd(const SKind& _oKind, const CMoralCyclist* _poCyclist, int32_t e)
{
    const int32_t rider = _poCyclist ? _poCyclist->m_fn_iGetCyclistId() : 0;
    switch (_oKind.m_eEnd)
    {
    case END_NEVER: return false;
    case END_ALWAYS: return true;
    case END_FATIGUE_BELOW: return FatigueBelow(rider, _oKind.m_iEndA);
    case END_UNRANKED: return e != 0 && CyclistTools::IsCyclistUnrankedInStage(rider, e);
    case END_GOOD_RESULT: return e != 0 && bStageRankGoodResult(rider, e);
    case END_RACE_OR_STAGE_WON: return RaceOrStageWon(rider, e);
    case END_TEAM_WON: return TeamWon(rider);
    case END_RACE_DAYS:
        return ReadByKey(DYN_cyclist_racestats_season_i_nbstages, rider) >= _oKind.m_iEndA && DrawBelow(_oKind.m_iEndB);
    case END_MONTH_REACHED: return NextDayOnOrAfterFirstOf(_oKind.m_iMonth + 1);
    }
    return false;
}

// The kind of one impact id: its two operations read the id's row of the table.
template <uint8_t ID>
class CMoralImpactKind final : public CMoralImpact
{
public:
    using CMoralImpact::CMoralImpact;
    bool m_fn_bCheckStart(int32_t _iValue) const override { return CheckStart(s_aoKinds[ID], _iValue); }
    bool m_fn_bCheckEnd(const CMoralCyclist* _poCyclist, int32_t _iEvent) const override
    {
        return CheckEnd(s_aoKinds[ID], _poCyclist, _iEvent);
    }
};

using FnCreate = std::shared_ptr<CMoralImpact> (*)(CMoralTriggerEntry*, DBS_CDatabase*);

template <uint8_t ID>
std::shared_ptr<CMoralImpact> CreateKind(CMoralTriggerEntry* _poTrigger, DBS_CDatabase* _poDatabase)
{
    return std::make_shared<CMoralImpactKind<ID>>(ID, _poTrigger, _poDatabase);
}

template <size_t... I>
constexpr std::array<FnCreate, sizeof...(I)> MakeFactories(std::index_sequence<I...>)
{
    return {&CreateKind<static_cast<uint8_t>(I + 1)>...};
}
constexpr auto s_apfnFactories = MakeFactories(std::make_index_sequence<MORAL_IMPACT_KIND_COUNT>());
}

std::shared_ptr<CMoralImpact> CMoralImpact_CreateKind(int32_t _iId, CMoralTriggerEntry* _poTrigger,
                                                      DBS_CDatabase* _poDatabase)
{
    if (_iId < 1 || _iId > MORAL_IMPACT_KIND_COUNT)
    {
        TWK_ASSERT_AS(2, false, "false", String_Printf("STA_impact_moral id %d unknown", _iId));
        return nullptr;
    }
    return s_apfnFactories[static_cast<size_t>(_iId - 1)](_poTrigger, _poDatabase);
}
