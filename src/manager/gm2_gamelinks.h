#pragma once
// What the game manager layer needs of the application that holds it, as process-wide links the
// application sets and tests install: the current game manager (its m_poGameManager), the test
// bot attached to the game, the debug console's root group and the online game server's
// tournament save. Each setter returns the previous value; GM2_ResetGameLinks empties them all
// (test hook).
//
// The test bot is never deleted from inside a turn: GM2_RequestTestBotStop marks it (it counts
// as detached from then on) and the next fixed tick (GM2_RunTestBotTick, called by the
// application's fixed step) deletes it.
#include <memory>
#include <string>

class DebugActionGroup;
class GM2_CAbstractGameManager;

// The automatic player of the game services, as the manager layer sees it.
class GM2_ITestBot
{
public:
    virtual ~GM2_ITestBot() = default;
    // The folder the bot writes its run into, ending with a separator.
    virtual std::string GetOutputFolder() const = 0;
    // One line of the bot's own log.
    virtual void Log(const std::string& _sLine) = 0;
};

// The online game server's save of the current tournament's database.
class GM2_ITournamentSaver
{
public:
    virtual ~GM2_ITournamentSaver() = default;
    // False when nothing was saved (no tournament yet, a failed write).
    virtual bool SaveDatabase() = 0;
};

GM2_CAbstractGameManager* GM2_GetCurrentGameManager();
GM2_CAbstractGameManager* GM2_SetCurrentGameManager(GM2_CAbstractGameManager* _poManager);

// The attached test bot (owned here); null when none is attached or it was asked to stop.
GM2_ITestBot* GM2_GetTestBot();
void GM2_AttachTestBot(std::unique_ptr<GM2_ITestBot> _poBot);
// Ends the automatic play: the bot counts as detached at once and is deleted at the next tick.
void GM2_RequestTestBotStop();
// The application's fixed tick: deletes a bot asked to stop. True when one was deleted.
bool GM2_RunTestBotTick();

DebugActionGroup* GM2_GetDebugRoot();
DebugActionGroup* GM2_SetDebugRoot(DebugActionGroup* _poRoot);
// A process's console group in the game's debug root: added under the name to the given root
// (none: nothing), removed again on Reset or destruction only while the root still holds this
// group under that name (a second game's group of the same name is never taken away).
class GM2_CDebugRegistration
{
public:
    GM2_CDebugRegistration() = default;
    ~GM2_CDebugRegistration() { Reset(); }
    GM2_CDebugRegistration(const GM2_CDebugRegistration&) = delete;
    GM2_CDebugRegistration& operator=(const GM2_CDebugRegistration&) = delete;
    void Register(DebugActionGroup* _poRoot, const char* _szName, DebugActionGroup* _poGroup);
    void Reset();
    DebugActionGroup* GetRoot() const { return m_poRoot; }

private:
    DebugActionGroup* m_poRoot = nullptr;
    DebugActionGroup* m_poGroup = nullptr;
    std::string m_sName;
};

GM2_ITournamentSaver* GM2_GetTournamentSaver();
GM2_ITournamentSaver* GM2_SetTournamentSaver(GM2_ITournamentSaver* _poSaver);

// Everything back to empty (a bot still attached is deleted).
void GM2_ResetGameLinks();
