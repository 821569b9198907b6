#pragma once
// The finance process ("Finance"): the money of the user's team in the career and pro-cyclist
// games. Every change of the balance (GAM_career_data SOLDE, a float) is booked as one
// DYN_finance line (kind, label, date, signed amount) whose amount is added to the balance at
// the same time, so that at any moment
//
//     balance = amount of the opening balance line (kind 3011 booked at init)
//             + the sum of the amounts of every later line except the kind 3011 balance lines.
//
// The one exception is the pro cyclist's own salary, added to the balance without a line (the
// pro cyclist's purse is not the team's money).
//
// Turns and signals (linked by the mode's connection routine, gm2_cgamemanager_*.cpp):
//   init          prize accumulators of every race to 0; career: the opening balance line;
//   year turn     prize accumulators of every race to 0;
//   month turn    rider salaries (team, then development team), staff salaries, monthly income,
//                 the balance line and the month's money news (gm2_cgameprocess_finance_month.cpp);
//   end of stage  the prizes the user's team won with the stage, booked as one line per race at
//                 its last stage (gm2_cgameprocess_finance_prizes.cpp).
// The debug console's "money give <n>" / "money remove <n>" books a CHEAT line (registered in the
// console root of gm2_gamelinks.h while the process lives, when there is one).
// In the career it also answers RegSignal_AddFinanceLine, RegSignal_GetCyclistsSalariesMonthly
// and RegSignal_GetStaffSalariesMonthly; in the pro-cyclist game it does not.
//
// Missing rows read as 0: a missing balance row books a balance line of 0, and a line whose
// amount is 0 (other than a balance line) writes nothing.
#include "manager/gm2_gamelinks.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

#include "foundation/regsignal.h"
#include "services/debugactiongroup.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class IRS2_CAbstractRace;

class GM2_CGameProcess_Finance : public GM2_CGameProcess
{
public:
    // Kinds of line this process books itself.
    static constexpr int32_t KIND_RIDER_SALARIES = 2918;
    static constexpr int32_t KIND_STAFF_SALARIES = 2919;
    static constexpr int32_t KIND_BALANCE = 3011;
    static constexpr int32_t KIND_RACE_PRIZES = 4141;
    static constexpr int32_t KIND_CHEAT = 5357;
    static constexpr int32_t KIND_MONTHLY_INCOME = 5484;

    explicit GM2_CGameProcess_Finance(GM2_CAbstractGameManager* _poManager);
    ~GM2_CGameProcess_Finance() override;

    // Books one line: with no date, the current game date (inside a turn: the day before it).
    // Kind 3011 records the balance as its amount and leaves the balance alone; another kind with
    // amount 0 writes nothing; any other line adds its amount to the balance.
    void AddFinanceLine(int32_t _iKind, const char* _szLabel, int32_t _iAmount,
                        std::optional<int64_t> _oDate = std::nullopt);

    // The "money" debug command: "give <n>" / "remove <n>" (any other word gives). Replies
    // "Added money" or "Wrong money operation".
    std::string ExecuteMoney(const std::string& _sArguments);

    // Monthly salaries of a team's riders (this season, or contracts running after it), and of
    // the user's staff. Both answer 0 for what cannot be read.
    int32_t GetCyclistsSalariesMonthly(int32_t _iTeam, int32_t _iNextSeason);
    int32_t GetStaffSalariesMonthly(int32_t _iNextSeason);

    // The prize factor of the career: option 67 "Option_Career_PrizeCoeff" of the options
    // service (0.0..5.0, default 1.0), read at every end of stage. A value set here (tests)
    // takes its place; a non-finite value gives 1.0.
    void SetOptionPrizeCoeff(float _fCoeff);
    // The option's value (or the value set above), clamped to 0.0..5.0.
    float ReadOptionPrizeCoeff() const;
    // The stage kind of a stage (3: team time trial), read from the stage data; null: 0 for all.
    void SetStageTypeSource(std::function<int32_t(int32_t)> _fnStageType) { m_fnStageType = std::move(_fnStageType); }
    float GetPrizeCoeff() const { return m_fPrizeCoeff; }
    bool IsCareerMode() const { return m_bCareerMode != 0; }

    // Prize steps (public for the tests; OnEndStage calls them).
    int32_t FindPrizeLine(int32_t _iRace, int32_t _iSource, int32_t _iType);
    // The stage's sprints (sprint type = the prize line's classification type): a rider of the
    // user's team ranked within the prize list earns his place's prize (pro cyclist: the user's
    // rider only). No server: nothing.
    void PaySprintPrizes(const IRS2_CAbstractRace* _poServer, int32_t _iStage);
    void PayStagePrizes(int32_t _iStage);
    void PayStandingsPrizes(int32_t _iRace);
    void PayFinalPrizes(int32_t _iRace);
    void BookRacePrizes(int32_t _iRace);
    // multiplier x coefficient x prize, truncated, then down to a multiple of 10 (toward zero).
    static int32_t RoundPrize(float _fMultiplier, float _fCoeff, int32_t _iPrize);

    GM2_CAbstractGameManager::VoidConnection m_oOnInit;
    GM2_CAbstractGameManager::DateConnection m_oOnMonthTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnYearTurn;
    GM2_CAbstractGameManager::StageEndRaceConnection m_oOnStageEndRace;

    void OnInit();
    void OnYearTurn(Timer_CTime* _poDate);
    void OnMonthTurn(Timer_CTime* _poDate);
    void OnEndStage(int32_t _iStage, void* _poRaceServer);

private:
    void AddFinanceLineSignal(int32_t _iKind, const char* _szLabel, int32_t _iAmount)
    {
        AddFinanceLine(_iKind, _szLabel, _iAmount);
    }
    int32_t GetStaffSalariesSignal(int32_t _iNextSeason) { return GetStaffSalariesMonthly(_iNextSeason); }
    void ClearPrizeAccumulators();
    float ReadBalance();
    void PayRiderSalaries();
    int32_t TeamRiderSalaries(int32_t _iTeam);
    void SendMonthNews(int32_t _iTeam, const Timer_CTime& _oDate);
    void PayRanking(bool _bRaceRanking, int32_t _iEvent, int32_t _iRace, int32_t _iType, int32_t _iLine);
    void PayRaceRankings(int32_t _iRace, int32_t _iSource, int32_t _iLastType);
    void MissingLine(const char* _szWhat, int32_t _iType, int32_t _iRace);

    RegSignal_AddFinanceLine::Connection m_oSlotAddFinanceLine;
    RegSignal_GetCyclistsSalariesMonthly::Connection m_oSlotCyclistsSalaries;
    RegSignal_GetStaffSalariesMonthly::Connection m_oSlotStaffSalaries;
    // The "money" group of the debug console: its words go to ExecuteMoney.
    class CMoneyActions final : public DebugActionGroup
    {
    public:
        explicit CMoneyActions(GM2_CGameProcess_Finance* _poFinance) : DebugActionGroup(0), m_poFinance(_poFinance) {}
        std::string Execute(const std::string& _sCommand) override { return m_poFinance->ExecuteMoney(_sCommand); }

    private:
        GM2_CGameProcess_Finance* m_poFinance;
    };
    CMoneyActions m_oMoneyActions{this};
    GM2_CDebugRegistration m_oDebugRegistration; // after the group: removed before it goes
    float m_fPrizeCoeff = 1.0f;
    std::optional<float> m_oOptionPrizeCoeff;
    int32_t m_bCareerMode = 0;
    std::function<int32_t(int32_t)> m_fnStageType;

    friend void SFLB_GM2_CGameProcess_Finance_MonthlyIncome(GM2_CGameProcess_Finance* _poFinance,
                                                            Timer_CTime* _poDate);
};

// Books the month's income and the balance line, and sends the month's money news.
void SFLB_GM2_CGameProcess_Finance_MonthlyIncome(GM2_CGameProcess_Finance* _poFinance, Timer_CTime* _poDate);
