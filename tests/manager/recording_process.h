#pragma once
// A process for the manager tests that records, in one shared journal, every manager signal it
// is linked to ("<name>.<signal>"), and a factory that builds the four common processes and
// links them through its connection routine.
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace twkmanager
{
class RecordingProcess final : public GM2_CGameProcess
{
public:
    RecordingProcess(GM2_CAbstractGameManager* manager, std::string name, std::vector<std::string>* journal)
        : GM2_CGameProcess(manager), m_pvJournal(journal), m_oInit(this, &RecordingProcess::OnInit),
          m_oDayTurn(this, &RecordingProcess::OnDayTurn), m_oPrepareStage(this, &RecordingProcess::OnPrepareStage),
          m_oStageEnd(this, &RecordingProcess::OnStageEnd), m_oNewSeason(this, &RecordingProcess::OnNewSeason)
    {
        if (!name.empty())
            m_sName = std::move(name);
    }
    ~RecordingProcess() override
    {
        if (m_pvJournal)
            m_pvJournal->push_back(m_sName + ".destroyed");
    }
    void NotifyLoadGame() override
    {
        Record("load");
        GM2_CGameProcess::NotifyLoadGame();
    }
    void NotifySaveDbServer() override { Record("save"); }

    bool m_bThrowOnDayTurn = false;
    int32_t m_iStageEndAnswer = 0;
    std::vector<std::string>* m_pvJournal;
    GM2_CAbstractGameManager::VoidConnection m_oInit;
    GM2_CAbstractGameManager::DateConnection m_oDayTurn;
    GM2_CAbstractGameManager::IdConnection m_oPrepareStage;
    GM2_CAbstractGameManager::StageEndConnection m_oStageEnd;
    GM2_CAbstractGameManager::NewSeasonConnection m_oNewSeason;

private:
    void Record(const std::string& what)
    {
        if (m_pvJournal)
            m_pvJournal->push_back(m_sName + "." + what);
    }
    void OnInit() { Record("init"); }
    void OnDayTurn(Timer_CTime* date)
    {
        Record("day " + date->ToDateYMD().ToString(false));
        if (m_bThrowOnDayTurn)
            throw std::runtime_error("process failure");
    }
    void OnPrepareStage(int32_t stage) { Record("prepare " + std::to_string(stage)); }
    int32_t OnStageEnd(int32_t stage)
    {
        Record("end " + std::to_string(stage));
        return m_iStageEndAnswer;
    }
    void OnNewSeason(CDateYMD date, int32_t flag) { Record("season " + date.ToString(false) + " " + std::to_string(flag)); }
};

// Builds classification, classification palmares, fitness and equipments (recording), and links
// them: init in reverse creation order, day turn in creation order, stage end fitness only.
class RecordingFactory final : public GM2_CProcessFactory
{
public:
    explicit RecordingFactory(std::vector<std::string>* journal) : m_pvJournal(journal) {}
    const char* GetModeName() const override { return "Test"; }
    void CreateCommonProcesses(GM2_CAbstractGameManager& manager) override
    {
        manager.m_poProcessClassification = Make(manager, "Classification");
        manager.m_poProcessClassifPalmares = Make(manager, "Classif Palmares");
        manager.m_poProcessFitness = Make(manager, "Process Fitness");
        manager.m_poProcessEquipments = Make(manager, "");
    }
    void CreateModeProcesses(GM2_CAbstractGameManager& manager) override
    {
        if (m_bThrowInModeProcesses)
            throw std::runtime_error("mode process failure");
    }
    void ConnectProcesses(GM2_CAbstractGameManager& m) override
    {
        ++m_iConnections;
        m.m_fn_vDisconnectProcesses();
        auto& classification = Rec(m.m_poProcessClassification);
        auto& palmares = Rec(m.m_poProcessClassifPalmares);
        auto& fitness = Rec(m.m_poProcessFitness);
        auto& equipments = Rec(m.m_poProcessEquipments);
        // m_oSignalInit
        Connect(equipments.m_oInit, m.m_oSignalInit);
        Connect(fitness.m_oInit, m.m_oSignalInit);
        Connect(palmares.m_oInit, m.m_oSignalInit);
        Connect(classification.m_oInit, m.m_oSignalInit);
        // m_oSignalDayTurn
        Connect(classification.m_oDayTurn, m.m_oSignalDayTurn);
        Connect(palmares.m_oDayTurn, m.m_oSignalDayTurn);
        Connect(fitness.m_oDayTurn, m.m_oSignalDayTurn);
        Connect(equipments.m_oDayTurn, m.m_oSignalDayTurn);
        // m_oSignalPrepareStage, m_oSignalStageEnd, m_oSignalNewSeasonDate
        Connect(fitness.m_oPrepareStage, m.m_oSignalPrepareStage);
        Connect(fitness.m_oStageEnd, m.m_oSignalStageEnd);
        Connect(classification.m_oNewSeason, m.m_oSignalNewSeasonDate);
    }
    static RecordingProcess& Rec(GM2_CGameProcess* process) { return *static_cast<RecordingProcess*>(process); }

    bool m_bThrowInModeProcesses = false;
    int m_iConnections = 0;

private:
    GM2_CGameProcess* Make(GM2_CAbstractGameManager& manager, const char* name)
    {
        return manager.m_fn_poAdd(std::make_unique<RecordingProcess>(&manager, name, m_pvJournal));
    }
    std::vector<std::string>* m_pvJournal;
};
}
