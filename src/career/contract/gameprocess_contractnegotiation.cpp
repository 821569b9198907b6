#include "career/contract/gameprocess_contractnegotiation.h"

#include "career/contract/processcontracttools.h"
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/training/gm2_cgameprocess_training.h"
#include "manager/gm2_cmodeprocesses.h"

GameProcess_ContractNegotiation::GameProcess_ContractNegotiation(GameProcess_Contract* _poContract)
    : m_poContract(_poContract),
      m_oRoles(_poContract, nullptr),
      m_oObjectives(_poContract, nullptr),
      m_oRetirements(_poContract->GetDatabase(), nullptr, nullptr)
{
    GameProcess_ContractObjective::InitObjectives(_poContract->GetDatabase());
}

void GameProcess_ContractNegotiation::FindProcesses()
{
    GM2_CAbstractGameManager* manager = m_poContract->GetManager();
    GM2_CGameProcess_Fitness* fitness = nullptr;
    GM2_CGameProcess_Training* training = nullptr;
    if (manager != nullptr)
    {
        fitness = dynamic_cast<GM2_CGameProcess_Fitness*>(manager->m_poProcessFitness);
        if (const auto* factory = dynamic_cast<const GM2_CModeFactory*>(manager->GetProcessFactory()))
            training = factory->m_oProcesses.m_poTraining;
    }
    m_oRoles.SetFitness(fitness);
    m_oObjectives.SetFitness(fitness);
    m_oRetirements.SetProcesses(manager, fitness, training);
}

GameProcess_ContractRole& GameProcess_ContractNegotiation::Roles()
{
    FindProcesses();
    return m_oRoles;
}

GameProcess_ContractObjective& GameProcess_ContractNegotiation::Objectives()
{
    FindProcesses();
    return m_oObjectives;
}

GameProcess_ContractRetirement& GameProcess_ContractNegotiation::Retirements()
{
    FindProcesses();
    return m_oRetirements;
}

int32_t GameProcess_ContractNegotiation::GetWageDemand(int32_t _iCyclistId)
{
    GM2_CAbstractGameManager* manager = m_poContract->GetManager();
    return ProcessContractTools::GetCyclistWageDemand(
        manager != nullptr ? dynamic_cast<GM2_CGameProcess_Fitness*>(manager->m_poProcessFitness) : nullptr, _iCyclistId);
}

int32_t GameProcess_ContractNegotiation::DrawContractLength(float _fUniform, int32_t _iAge, int32_t _iDivision, bool _bRetiring,
                                                            bool _bAtStart)
{
    return ProcessContractTools::DrawContractLength(_fUniform, _iAge, _iDivision, _bRetiring, _bAtStart);
}

void GameProcess_ContractNegotiation::InitRole(int32_t _iContractId, int32_t _iCyclistId)
{
    Roles().InitRole(_iContractId, _iCyclistId);
}

void GameProcess_ContractNegotiation::InitMissingRoles()
{
    Roles().InitMissingRoles();
}

void GameProcess_ContractNegotiation::DecideRetirements(int32_t _iYear, bool _bNews)
{
    Retirements().DecideRetirements(_iYear, !_bNews);
}

void GameProcess_ContractNegotiation::RemoveRetiredCyclists()
{
    Retirements().RemoveRetiredCyclists();
}
