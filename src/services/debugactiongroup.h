#pragma once
// The developer console's command tree. A group maps action names (byte-wise ordered) to a
// handler group or to nothing; a line "word rest" is routed to the handler of "word", or to the
// group's own Execute when the action has no handler. "help" is always an action and lists the
// others. Complete() offers action names for a partly typed word, cycling through the candidates
// on repeated requests.
//
//     DebugActionGroup oRoot(1);
//     oRoot.AddAction("qz3d", &oQz3d);       // oQz3d owned elsewhere (owner flag 0)
//     oRoot.Dispatch("qz3d wireframe");      // -> "wireframe on"
//
// Ownership: a group deletes, on its own destruction, only the registered handlers whose owner
// flag is set; an owner that registered a group elsewhere removes it (RemoveAction) before
// deleting it. Groups are used on the main thread only and take no lock.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class DebugActionGroup
{
public:
    explicit DebugActionGroup(int32_t _iOwner = 0);
    virtual ~DebugActionGroup();
    DebugActionGroup(const DebugActionGroup&) = delete;
    DebugActionGroup& operator=(const DebugActionGroup&) = delete;

    // Answers a command addressed to the group itself; the base answers "Action not coded".
    virtual std::string Execute(const std::string& _sCommand);
    // "List of actions :" then, one per line, every action but "help".
    virtual std::string GetHelp();

    // Blanks of the name become '_'; an existing action of that name is kept.
    void AddAction(std::string _sName, DebugActionGroup* _poHandler);
    // Removes exactly that name (blanks not replaced); the handler is not deleted.
    void RemoveAction(const std::string& _sName);
    std::string Dispatch(const std::string& _sLine);
    std::string Complete(const std::string& _sText);

    int32_t IsOwned() const { return m_iOwner; }
    bool HasAction(const std::string& _sName) const { return m_mapActions.count(_sName) != 0; }
    const std::map<std::string, DebugActionGroup*>& GetActions() const { return m_mapActions; }

private:
    std::string ExecuteWordAndRest(const std::string& _sWord, const std::string& _sRest);

    std::map<std::string, DebugActionGroup*> m_mapActions;
    std::vector<std::pair<std::string, uint64_t>> m_vCandidates;
    std::string m_sLastCompletion;
    int32_t m_iOwner;
};

// "debug": answers "Debug action " followed by the command; nothing else happens.
class DebugEchoActions final : public DebugActionGroup
{
public:
    DebugEchoActions() : DebugActionGroup(0) {}
    std::string Execute(const std::string& _sCommand) override;
};

// "uidebug": "mark [words]" calls the script function "MarkUiComponents" with the words (or the
// empty text); every command answers "Ui debug action " followed by it.
class UiDebugActions final : public DebugActionGroup
{
public:
    UiDebugActions() : DebugActionGroup(0) {}
    std::string Execute(const std::string& _sCommand) override;
};

// "qz3d": "wireframe" toggles the engine's default wireframe switch, "skipUpdate" the stage
// update's skip switch; each answers the new state. Any other command answers "" and changes
// nothing. Both switches are process-wide (the engine and the stage update read them) and start
// off.
class Qz3dDebugActions final : public DebugActionGroup
{
public:
    Qz3dDebugActions() : DebugActionGroup(0) {}
    std::string Execute(const std::string& _sCommand) override;

    static bool IsWireframe();
    static bool IsSkipUpdate();
    // Both switches off (test hook).
    static void ResetForTests();
};

// The three fixed groups the game application registers beside its root, built and wired in
// the registration order: "debug" (with "crash"), "uidebug" (with "mark"), "qz3d" (with
// "wireframe" and "skipUpdate"). The caller adds "setachievement" afterwards. The groups are
// removed from the root on destruction.
class DebugFixedGroups
{
public:
    explicit DebugFixedGroups(DebugActionGroup& _oRoot);
    ~DebugFixedGroups();
    DebugFixedGroups(const DebugFixedGroups&) = delete;
    DebugFixedGroups& operator=(const DebugFixedGroups&) = delete;

private:
    DebugActionGroup& m_oRoot;
    DebugEchoActions m_oDebug;
    UiDebugActions m_oUiDebug;
    Qz3dDebugActions m_oQz3d;
};
