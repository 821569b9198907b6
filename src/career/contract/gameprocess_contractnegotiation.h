#pragma once
// The negotiation layer of the contracts process: the hooks GameProcess_Contract calls for wage
// demands, contract lengths, default roles and retirements, answered by the contract tools, the
// role tables and the retirement step, plus the contract objectives the screens ask for.
//
// The mode factories install it on the Contracts process they create (SetHooks); it finds the
// fitness and training processes of the game manager when a hook runs, so a hook run before
// they exist sees none (every rider then counts as not loaded).
//
//   contract->SetHooks(std::make_unique<GameProcess_ContractNegotiation>(contract));
#include "career/contract/gameprocess_contract.h"
#include "career/contract/gameprocess_contractobjective.h"
#include "career/contract/gameprocess_contractretirement.h"
#include "career/contract/gameprocess_contractrole.h"

class GameProcess_ContractNegotiation : public GameProcess_ContractHooks
{
public:
    // Builds the objective tables (InitObjectives) from the process's database.
    explicit GameProcess_ContractNegotiation(GameProcess_Contract* _poContract);

    int32_t GetWageDemand(int32_t _iCyclistId) override;
    int32_t DrawContractLength(float _fUniform, int32_t _iAge, int32_t _iDivision, bool _bRetiring, bool _bAtStart) override;
    void InitRole(int32_t _iContractId, int32_t _iCyclistId) override;
    void InitMissingRoles() override;
    // _bNews: announce the notable retirements.
    void DecideRetirements(int32_t _iYear, bool _bNews) override;
    void RemoveRetiredCyclists() override;

    GameProcess_ContractRole& Roles();
    GameProcess_ContractObjective& Objectives();
    GameProcess_ContractRetirement& Retirements();

private:
    // Points the wage, role, objective and retirement rules at the manager's fitness and training
    // processes.
    void FindProcesses();

    GameProcess_Contract* m_poContract;
    GameProcess_ContractRole m_oRoles;
    GameProcess_ContractObjective m_oObjectives;
    GameProcess_ContractRetirement m_oRetirements;
};
