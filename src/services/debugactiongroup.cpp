#include "services/debugactiongroup.h"

#include "foundation/strings.h"
#include "script/vm_cparser.h"

#include <algorithm>
#include <atomic>

namespace
{
// The first completion request (the empty word included) must differ from the remembered word.
const std::string FIRST_COMPLETION_WORD(1, static_cast<char>(0xA4));

std::atomic<bool> s_bWireframe{false};
std::atomic<bool> s_bSkipUpdate{false};
}  // namespace

DebugActionGroup::DebugActionGroup(int32_t _iOwner) : m_sLastCompletion(FIRST_COMPLETION_WORD), m_iOwner(_iOwner)
{
    AddAction("help", nullptr);
}

DebugActionGroup::~DebugActionGroup()
{
    for (auto& [sName, poHandler] : m_mapActions)
        if (poHandler != nullptr && poHandler->m_iOwner != 0)
            delete poHandler;
}

std::string DebugActionGroup::Execute(const std::string&)
{
    return "Action not coded";
}

std::string DebugActionGroup::GetHelp()
{
    std::string sHelp = "List of actions :";
    for (const auto& [sName, poHandler] : m_mapActions)
        if (sName != "help")
            sHelp += "\n" + sName;
    return sHelp;
}

void DebugActionGroup::AddAction(std::string _sName, DebugActionGroup* _poHandler)
{
    std::replace(_sName.begin(), _sName.end(), ' ', '_');
    m_mapActions.emplace(std::move(_sName), _poHandler);
}

void DebugActionGroup::RemoveAction(const std::string& _sName)
{
    m_mapActions.erase(_sName);
}

std::string DebugActionGroup::ExecuteWordAndRest(const std::string& _sWord, const std::string& _sRest)
{
    return Execute(_sRest.empty() ? _sWord : _sWord + " " + _sRest);
}

std::string DebugActionGroup::Dispatch(const std::string& _sLine)
{
    std::string sWord = _sLine;
    std::string sRest;
    SplitFirstWord(sWord, sRest);
    if (sWord == "help")
        return GetHelp();
    if (m_mapActions.size() > 1)
    {
        auto it = sWord.empty() ? m_mapActions.end() : m_mapActions.find(sWord);
        if (it == m_mapActions.end())
            return "Invalid command";
        if (it->second != nullptr)
            return it->second->Dispatch(sRest);
    }
    return ExecuteWordAndRest(sWord, sRest);
}

std::string DebugActionGroup::Complete(const std::string& _sText)
{
    std::string sWord = _sText;
    std::string sRest;
    SplitFirstWord(sWord, sRest);
    if (!sWord.empty())
    {
        auto it = m_mapActions.find(sWord);
        if (it != m_mapActions.end())
            return it->second != nullptr ? sWord + " " + it->second->Complete(sRest) : sWord + " ";
    }
    if (sWord != m_sLastCompletion)
    {
        m_vCandidates.clear();
        for (const auto& [sName, poHandler] : m_mapActions)
        {
            const size_t uiAt = sWord.empty() ? 0 : sName.find(sWord);
            if (uiAt != std::string::npos)
                m_vCandidates.emplace_back(sName, static_cast<uint64_t>(uiAt));
        }
        // Candidates found at the same place keep the map's order.
        std::stable_sort(m_vCandidates.begin(), m_vCandidates.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
        m_sLastCompletion = sWord;
    }
    else if (m_vCandidates.size() >= 2)
    {
        std::rotate(m_vCandidates.begin(), m_vCandidates.begin() + 1, m_vCandidates.end());
    }
    return m_vCandidates.empty() ? std::string() : m_vCandidates.front().first;
}

// ---- The fixed groups ------------------------------------------------------------------------

std::string DebugEchoActions::Execute(const std::string& _sCommand)
{
    return "Debug action " + _sCommand;
}

std::string UiDebugActions::Execute(const std::string& _sCommand)
{
    if (_sCommand.compare(0, 4, "mark") == 0)
    {
        Net_CArgument oArgument;
        oArgument.SetString(_sCommand == "mark" ? "" : (_sCommand.size() > 5 ? _sCommand.c_str() + 5 : ""));
        VM_CParser::m_fn_iCallScriptFunction("MarkUiComponents", 1, &oArgument, nullptr);
    }
    return "Ui debug action " + _sCommand;
}

std::string Qz3dDebugActions::Execute(const std::string& _sCommand)
{
    if (_sCommand == "wireframe")
    {
        const bool bOn = !s_bWireframe.load();
        s_bWireframe = bOn;
        return bOn ? "wireframe on" : "wireframe off";
    }
    if (_sCommand == "skipUpdate")
    {
        const bool bOn = !s_bSkipUpdate.load();
        s_bSkipUpdate = bOn;
        return bOn ? "skipUpdate on" : "skipUpdate off";
    }
    return std::string();
}

bool Qz3dDebugActions::IsWireframe()
{
    return s_bWireframe.load();
}

bool Qz3dDebugActions::IsSkipUpdate()
{
    return s_bSkipUpdate.load();
}

void Qz3dDebugActions::ResetForTests()
{
    s_bWireframe = false;
    s_bSkipUpdate = false;
}

DebugFixedGroups::DebugFixedGroups(DebugActionGroup& _oRoot) : m_oRoot(_oRoot)
{
    m_oRoot.AddAction("debug", &m_oDebug);
    m_oDebug.AddAction("crash", nullptr);
    m_oRoot.AddAction("uidebug", &m_oUiDebug);
    m_oUiDebug.AddAction("mark", nullptr);
    m_oRoot.AddAction("qz3d", &m_oQz3d);
    m_oQz3d.AddAction("wireframe", nullptr);
    m_oQz3d.AddAction("skipUpdate", nullptr);
}

DebugFixedGroups::~DebugFixedGroups()
{
    m_oRoot.RemoveAction("qz3d");
    m_oRoot.RemoveAction("uidebug");
    m_oRoot.RemoveAction("debug");
}
