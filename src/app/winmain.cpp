#include "app/winmain.h"

#include "app/ccommandline.h"
#include "app/crashreport.h"
#include "app/displaysettings.h"
#include "app/edition_data.h"
#include "app/game_dadider.h"
#include "app/gamehost.h"
#include "app/gfwindow.h"
#include "app/locale_log.h"
#include "app/ressourcemanager.h"
#include "app/ressourceuserhost.h"
#include "build_info.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_cmanager.h"
#include "foundation/cassert.h"
#include "foundation/cfileversion.h"
#include "foundation/log.h"
#include "foundation/mem_callocator.h"
#include "foundation/regextable.h"
#include "foundation/strings.h"
#include "net/net_cmanager.h"
#include "net/net_ctcpserver.h"
#include "stage/ctlog.h"
#include "platform/crt_random.h"
#include "platform/notifier.h"
#include "platform/window.h"
#include "script/vm_cparser.h"
#include "services/capturewrapper.h"
#include "services/coptionsmanager.h"
#include "services/metrics.h"
#include "services/steamconfig.h"
#include "services/steamwrapper.h"
#include "services/usermanager.h"
#include "services/webstats.h"
#include "scriptlib/database_library.h"
#include "scriptlib/file_library.h"
#include "scriptlib/net_clibrary.h"
#include "scriptlib/regex_library.h"
#include "scriptlib/timer_clibrary.h"
#include "scriptlib/vm_cstandardlibrary.h"
#include "scriptlib/xml_library.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <sys/stat.h>

namespace
{
constexpr const char* SCRIPT_PROGRAM_FILE = "TWK.wxe";
constexpr uint16_t PROBE_PORT = 17851;
constexpr const char* FATAL_CAPTION = "TWK Fatal Error";

App_SProgramOptions s_oOptions;
App_SPublished s_oPublished;

// A termination request (SIGINT, SIGTERM) closes the window at the next frame.
std::atomic<int> s_iTerminate{0};
void OnTerminate(int)
{
    s_iTerminate.store(1);
}

void DropStageLog(int, const std::string&, void*)
{
}

void LogLine(const std::string& _sText)
{
    Log::SetLineEnabled(true);
    Log::WriteLine(_sText);
}

std::string MissingProgramText(const std::string& _sProduct)
{
    return std::string(SCRIPT_PROGRAM_FILE) + " is missing or corrupted.\n" + "\n" +
           "Please repair your game using Steam feature:\nVERIFY INTEGRITY OF GAME FILES\n" + "\n" +
           "1. Run Steam and click LIBRARY.\n" + "2. Right click on '" + _sProduct + "' and click 'Properties'.\n" +
           "3. Click the tab 'LOCAL FILES'\n     then click the button 'VERIFY INTEGRITY OF GAME FILES'.\n";
}

// Counts frames and closes the window after the frame limit or on a termination request.
class FrameWatch
{
public:
    explicit FrameWatch(int64_t _iLimit) : m_iLimit(_iLimit)
    {
        RegSignal_FrameEnd::Connect(m_oConnection, this, &FrameWatch::OnFrameEnd);
    }
    ~FrameWatch() { RegSignal_FrameEnd::Disconnect(m_oConnection); }
    void OnFrameEnd()
    {
        ++m_iFrames;
        if (m_bRequested)
            return;
        if ((m_iLimit >= 0 && m_iFrames >= m_iLimit) || s_iTerminate.load() != 0)
        {
            m_bRequested = true;
            LogLine(String_Printf("Main loop: close requested after %lld frames", static_cast<long long>(m_iFrames)));
            GFWindow_GetBackend().RequestClose();
        }
    }
    int64_t GetFrames() const { return m_iFrames; }

private:
    RegSignal_FrameEnd::Connection m_oConnection;
    int64_t m_iLimit;
    int64_t m_iFrames = 0;
    bool m_bRequested = false;
};

// The copy of the running game database an assertion dump saves beside the record: the server
// database, else the client database, when the game application and the resource manager exist.
void SaveDatabasesForDump(const std::string& _sFolder)
{
    const bool game = Game_Dadider::s_poGame != nullptr;
    const bool resources = RessourceManager::GetInstance() != nullptr;
    if (!game)
        LogLine("Impossible to save databases: Game is invalid!");
    if (!resources)
        LogLine("Impossible to save databases: Resource Manager is invalid!");
    if (!game || !resources)
        return;
    const std::string folder = !_sFolder.empty() && _sFolder.back() == '/' ? _sFolder : _sFolder + "/";
    if (s_oPublished.m_poServerDB)
        s_oPublished.m_poServerDB->Save((folder + "tempServerDB.dmp").c_str(), true);
    else if (s_oPublished.m_poClientDB)
        s_oPublished.m_poClientDB->Save((folder + "tempClientDB.dmp").c_str(), true);
}

// The user folders the run writes to exist (the manager's table names them only when it could
// make them).
bool FoldersReachable(const RessourceManager& _oResources)
{
    for (int32_t folder : {EFOLDER_AppData, EFOLDER_Documents, EFOLDER_CrashReport})
    {
        const std::string path = _oResources.GetFolderPath(folder);
        struct stat info;
        if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return false;
    }
    return true;
}

std::string DefaultReporterPath()
{
    if (const char* configured = std::getenv("TWK_CRASH_REPORTER"))
        return configured;
    return std::string();
}

enum EDatabase
{
    DB_LOCAL = 0,
    DB_CLIENT = 1,
    DB_SERVER = 2,
    DB_USERS = 3,
};

// Everything the entry owns for the run, created in start-up order and destroyed in shutdown
// order.
class Startup
{
public:
    ~Startup()
    {
        // An early exit leaves no handler or program-wide pointer behind the objects that go now.
        Unpublish();
        if (m_poNotifier)
            Platform_SetNotifier(m_poPreviousNotifier);
    }
    int32_t Run(const char* _szCommandLine, int32_t _iShowWindow);

private:
    bool LoadScriptProgram();
    void CreateDatabases();
    bool LoadDatabases();
    void BindScriptLibraries();
    void Publish();
    void Unpublish();
    void ProbePort();
    void StartOptions();
    void StartUsers();
    void ChooseDisplay();
    void OnUserLoggedIn(const UserInfo& _oUser)
    {
        App_SetCrashIdentity(SteamWrapper::GetSteamID(), _oUser.strMail, std::to_string(_oUser.iID));
    }
    DBS_CDatabase* AnswerUsersDatabase() { return m_apoDatabase[DB_USERS]; }
    DBS_CDatabase* AnswerLocalDatabase() { return m_apoDatabase[DB_LOCAL]; }
    void CreateMainWindow(int32_t _iShowWindow);
    void CallConstructor();
    int32_t RunMainLoop();
    void ShutdownGame(bool _bMainLoopRan);
    void ShutdownServices();

    std::string m_sProduct;
    std::string m_sCommandLine;
    std::unique_ptr<CCommandLine> m_poCommandLine;
    std::unique_ptr<VM_CParser> m_poScriptHost;
    std::unique_ptr<Net_CManager> m_poNetworkManager;
    std::unique_ptr<DBS_CManager> m_poDBManager;
    int32_t m_aiDatabase[4] = {0, 0, 0, 0}; // local, client, server, users
    DBS_CDatabaseData* m_apoDatabase[4] = {nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<VM_CStandardLibrary> m_poStandardLibrary;
    std::unique_ptr<VM_CXmlLibrary> m_poXmlLibrary;
    std::unique_ptr<Net_CLibrary> m_poNetworkLibrary;
    std::unique_ptr<DBS_ScriptLibrary> m_poDatabaseLibrary;
    std::unique_ptr<Mem_CAllocator> m_poStdioAllocator;
    std::unique_ptr<VM_CStdio> m_poStdioLibrary;
    std::unique_ptr<Timer_CLibrary> m_poTimerLibrary;
    std::unique_ptr<RegexTable> m_poRegexTable;
    std::unique_ptr<App_IGameHost> m_poGame;
    std::unique_ptr<Platform_IWindowBackend> m_poWindowBackend;
    std::unique_ptr<Platform_INotifier> m_poNotifier;
    Platform_INotifier* m_poPreviousNotifier = nullptr;
    App_CGameDisplayServices m_oDisplayServices;
    std::unique_ptr<UserManager> m_poUserManager;
    SignalConnection<void, const UserInfo&> m_oUserLoggedIn;
    std::unique_ptr<RessourceUserHost> m_poUserHost;
    RegSignal_GetUsersDatabase::Connection m_oUsersAnswer;
    RegSignal_GetLocalDatabase::Connection m_oLocalAnswer;
};

int32_t Startup::Run(const char* _szCommandLine, int32_t _iShowWindow)
{
    m_sCommandLine = _szCommandLine ? _szCommandLine : "";
    // Boxes are shown as boxes only with a display, and never under CI: they must not block.
    const char* ci = std::getenv("CI");
    if (!s_oOptions.m_bHeadless && Platform_HasDisplay() && !(ci && *ci))
    {
        m_poNotifier = Platform_CreateSdlMessageBoxNotifier();
        m_poPreviousNotifier = Platform_SetNotifier(m_poNotifier.get());
    }

    // 1. The web host warm-up has no host configured in this build. The stage layer's log lines
    //    are dropped from now on.
    CTSetLogCallback(&DropStageLog, nullptr);
    // 2. Start switches, log switch on.
    m_poCommandLine = std::make_unique<CCommandLine>();
    Log::SetLineEnabled(true);
    m_poCommandLine->ParseCommandLine(m_sCommandLine.c_str());

    // 3. Assertions: fatal checks report and show a box, the others only report, at most 50
    //    reports a location; the first report of an assertion location writes a dump.
    CAssert_ApplyStartupSettings(false, false, &WriteOnDemandDump);

    // 4. User folders.
    m_sProduct = CFileVersion::GetProductName();
    RessourceManager::Create(m_sProduct);
    RessourceManager* resources = RessourceManager::GetInstance();
    if (!resources || !resources->Init() || !FoldersReachable(*resources))
    {
        Platform_ShowError("Directory access FAILURE", "Try to run Tarnwick with administrator privileges, add it to your "
                                                       "antivirus exceptions and/or free some disk space.");
        RessourceManager::Destroy();
        return 1;
    }

    // 5. Crash reporting on the dump folder (the driver's age is added once the hardware is known).
    const std::string dumpFolder = resources->GetFolderPath(EFOLDER_CrashReport);
    const std::string reporter = s_oOptions.m_sReporterPath.empty() ? DefaultReporterPath() : s_oOptions.m_sReporterPath;
    App_InstallCrashReporting(dumpFolder, reporter, std::string(), static_cast<int64_t>(std::time(nullptr)));
    App_SetCrashDatabaseSaver(&SaveDatabasesForDump);

    // 6. Edition data, the options manager, the C run-time generator seeded with the time.
    LoadEditionData();
    cOptionsManager::GetInstance();
    Crt_Srand(static_cast<uint32_t>(std::time(nullptr)));

    // 7. The log and its banner.
    Log::Begin(resources->GetFolderPath(EFOLDER_Documents) + m_sProduct, 1);
    const std::string stars(77, '*');
    LogLine(stars);
    LogLine(String_Printf("GAME VERSION   = %s", CFileVersion::GetFileVersion().c_str()));
    LogLine(String_Printf("PRODUCT NAME   = %s", m_sProduct.c_str()));
    LogLine(String_Printf("BUILD DATE     = %s", __DATE__));
    LogLine(String_Printf("COMMAND LINE   = %s", m_sCommandLine.c_str()));
    LogLine(stars);
    App_LogLocales();
    App_LogCodePages();

    // 8. The compiled script program.
    if (!LoadScriptProgram())
        return 1;

    // 9-10. Databases.
    CreateDatabases();
    if (!LoadDatabases())
        return 1;
    HotFixLeadingTrailingWhitespaces(m_apoDatabase[DB_USERS]);

    // 11. No GUI drawing device, menu engine, GUI manager or GUI shell exist in this build.
    // 12-13. Script libraries, program-wide pointers.
    BindScriptLibraries();
    Publish();

    // 14. The game application.
    m_poGame = App_CreateGameHost();
    if (!m_poGame->Create())
    {
        LogLine("Game application: cannot be created after a crash");
        return 1;
    }
    LogLine(String_Printf("Game application: %s", m_poGame->GetName()));
    App_InstallCrashReporting(dumpFolder, reporter, m_poGame->GetHardwareInfo().m_kGpuDriverDate,
                              static_cast<int64_t>(std::time(nullptr)));

    // 15. Options.
    StartOptions();
    // 16. Screen capture: enabled when its library is there (never on this platform yet); the
    //     first try finds no renderer device.
    CaptureWrapper& capture = CaptureWrapper::GetInstance();
    capture.SetEnabled(Platform_GetScreenCapture().IsPresent());
    if (capture.InitFromRenderer())
        LogLine("Initialized Bandi");
    // 17. Storefront and language.
    SteamWrapper::StartUp();
    if (SteamWrapper::IsSteamRunning())
    {
        LogLine(String_Printf("Steam ID: %llu", static_cast<unsigned long long>(SteamWrapper::GetSteamID())));
        LogLine(String_Printf("Steam Language: %s", SteamWrapper::GetCurrentGameLanguage().c_str()));
    }
    SteamConfig::ApplyLanguageAtStartUp();
    // 18. Web statistics with the two values of the enciphered configuration.
    const App_SAnalyticsConfig analytics = ReadAnalyticsConfig();
    WebStats_SetEnabled(true);
    WebStats_Setup(analytics.m_sKey, analytics.m_sUrl);
    // 19. Users.
    StartUsers();
    // 20. The port probe.
    ProbePort();
    // 21. The data-path registry belongs to the 3D layer.
    // 22. Display settings and hardware report.
    ChooseDisplay();
    // 23. The main window.
    CreateMainWindow(_iShowWindow);

    // 24. No GUI and no lobby client exist in this build; the sound device on the main window.
    m_poGame->CreateSoundDevice(m_poGame->GetWindow().GetMainWindow(), m_poCommandLine->HasKey("mute"));
    // 25. The 3D side.
    bool mainLoopRan = false;
    int32_t exitCode = 0;
    if (m_poGame->Initialize())
    {
        // 26-28.
        CallConstructor();
        m_poGame->DoAction(1);
        // 29. The screen capture with the renderer's device; whether the storefront runs.
        capture.InitFromRenderer();
        SteamWrapper::LogRunningState();
        // 30.
        RunMainLoop();
        mainLoopRan = true;
    }
    else
    {
        // A failed 3D start is a failed start: the shutdown runs, the exit code says so.
        LogLine("Game application: 3D initialisation FAILED!");
        exitCode = 1;
    }

    ShutdownGame(mainLoopRan);
    ShutdownServices();
    return exitCode;
}

bool Startup::LoadScriptProgram()
{
    LogLine("KorScript: Initializing...");
    m_poScriptHost = std::make_unique<VM_CParser>();
    m_poScriptHost->m_szProgramFileName = SCRIPT_PROGRAM_FILE;
    if (!m_poScriptHost->m_fn_bInit({}))
    {
        LogLine("KorScript: Initialization FAILED!");
        Platform_ShowError(FATAL_CAPTION, MissingProgramText(m_sProduct));
        return false;
    }
    LogLine("KorScript: Initialized.");
    return true;
}

void Startup::CreateDatabases()
{
    m_poNetworkManager = std::make_unique<Net_CManager>();
    m_poDBManager = std::make_unique<DBS_CManager>(m_poNetworkManager.get());
    static const char* const s_apszNames[4] = {"DATABASE_LOCAL", DBS_DATABASE_CLIENT, DBS_DATABASE_SERVER, "DATABASE_USERS"};
    for (int i = 0; i < 4; ++i)
    {
        m_aiDatabase[i] = m_poDBManager->CreateDatabase(s_apszNames[i]);
        m_apoDatabase[i] = m_poDBManager->GetDatabaseData(m_aiDatabase[i]);
    }
}

bool Startup::LoadDatabases()
{
    RessourceManager* resources = RessourceManager::GetInstance();
    // Both loads are always attempted.
    const bool local = m_apoDatabase[DB_LOCAL] && resources->LoadDatabase(*m_apoDatabase[DB_LOCAL], RESSOURCE_LOCAL_DATABASE);
    const bool users = m_apoDatabase[DB_USERS] && resources->LoadDatabase(*m_apoDatabase[DB_USERS], RESSOURCE_USERS_DATABASE);
    return local && users;
}

void Startup::BindScriptLibraries()
{
    VM_CMemory& memory = *m_poScriptHost->m_fn_poGetMemory();
    m_poStandardLibrary = std::make_unique<VM_CStandardLibrary>();
    m_poStandardLibrary->RegisterScriptFunctions(m_poScriptHost.get());
    m_poXmlLibrary = std::make_unique<VM_CXmlLibrary>();
    m_poXmlLibrary->RegisterScriptFunctions(*m_poScriptHost);
    m_poNetworkLibrary = std::make_unique<Net_CLibrary>(m_poNetworkManager.get());
    m_poNetworkLibrary->RegisterScriptFunctions(memory);
    m_poDatabaseLibrary = std::make_unique<DBS_ScriptLibrary>();
    m_poDatabaseLibrary->Register(memory, *m_poDBManager);
    m_poStdioAllocator = std::make_unique<Mem_CAllocator>("Stdio");
    m_poStdioLibrary = std::make_unique<VM_CStdio>();
    m_poStdioLibrary->RegisterScriptFunctions(*m_poScriptHost, m_poStdioAllocator.get());
    m_poTimerLibrary = std::make_unique<Timer_CLibrary>(nullptr);
    Timer_CLibrary::RegisterScriptFunctions(memory, m_poTimerLibrary.get());
    m_poRegexTable = std::make_unique<RegexTable>();
    Regex_RegisterScriptFunctions(*m_poRegexTable, memory);
}

void Startup::Publish()
{
    s_oPublished.m_poScriptHost = m_poScriptHost.get();
    s_oPublished.m_poNetworkManager = m_poNetworkManager.get();
    s_oPublished.m_poNetworkLibrary = m_poNetworkLibrary.get();
    s_oPublished.m_poDBManager = m_poDBManager.get();
    s_oPublished.m_poLocalDB = m_apoDatabase[DB_LOCAL];
    s_oPublished.m_poClientDB = m_apoDatabase[DB_CLIENT];
    s_oPublished.m_poServerDB = m_apoDatabase[DB_SERVER];
    s_oPublished.m_poUsersDB = m_apoDatabase[DB_USERS];
    s_oPublished.m_poTimerLibrary = m_poTimerLibrary.get();
    Net_CManager::SetInstance(m_poNetworkManager.get());
    App_PublishGameDatabases(m_poDBManager.get(), m_apoDatabase[DB_LOCAL], m_apoDatabase[DB_SERVER], m_apoDatabase[DB_CLIENT],
                             m_apoDatabase[DB_USERS]);
    // The databases by role, answered here while no game application answers them.
    if (RegSignal_GetUsersDatabase::Get().GetConnectionCount() == 0)
        RegSignal_GetUsersDatabase::Connect(m_oUsersAnswer, this, &Startup::AnswerUsersDatabase);
    if (RegSignal_GetLocalDatabase::Get().GetConnectionCount() == 0)
        RegSignal_GetLocalDatabase::Connect(m_oLocalAnswer, this, &Startup::AnswerLocalDatabase);
}

void Startup::Unpublish()
{
    // The crash handlers read the published objects: they go before them.
    App_RemoveCrashReporting();
    RegSignal_GetUsersDatabase::Disconnect(m_oUsersAnswer);
    RegSignal_GetLocalDatabase::Disconnect(m_oLocalAnswer);
    s_oPublished = App_SPublished();
    App_PublishGameDatabases(nullptr, nullptr, nullptr, nullptr, nullptr);
    if (Net_CManager::GetInstance() == m_poNetworkManager.get())
        Net_CManager::SetInstance(nullptr);
}

void Startup::ProbePort()
{
    // The port is listened on once and closed again at once; nothing stays open.
    Net_CTCPServer* probe = new Net_CTCPServer(m_poNetworkManager.get(), m_poNetworkLibrary.get(), nullptr);
    probe->Listen(PROBE_PORT);
    m_poNetworkManager->DestroyObject(probe);
}

void Startup::StartOptions()
{
    cOptionsManager* options = cOptionsManager::GetInstance();
    cOptionsManager::SPaths paths;
    paths.sUserFile = RessourceManager::GetInstance()->GetConfigFilePath(ECONFIGFILE_Options);
    options->SetPaths(paths);
    options->Init(m_poCommandLine->HasKey("SafeMode"));
    if (m_poCommandLine->HasKey("NoChoosePack"))
        options->DisableChoosePack();
}

void Startup::StartUsers()
{
    m_poUserManager = std::make_unique<UserManager>();
    m_poUserHost = std::make_unique<RessourceUserHost>(m_apoDatabase[DB_USERS]);
    m_poUserManager->SetHost(m_poUserHost.get());
    m_poUserManager->Reset();
    const bool started = m_poUserManager->Init();
    TWK_ASSERT(1, started, "Couldn't init user manager");
    // The crash reporter gets the identities of whoever logs in.
    m_oUserLoggedIn.Bind(this, &Startup::OnUserLoggedIn);
    Connect(m_oUserLoggedIn, UserManager::SignalUserLoggedIn());
    App_SetCrashIdentity(SteamWrapper::GetSteamID(), started ? m_poUserManager->GetLoggedUserMail() : std::string(), std::string());
}

void Startup::ChooseDisplay()
{
    const CTHardwareInfo& hardware = m_poGame->GetHardwareInfo();
    const App_SDisplaySettings settings = App_ChooseDisplaySettings(m_oDisplayServices, *m_poCommandLine, hardware);
    App_ApplyDisplaySettings(settings, m_poGame->GetWindow());
    App_ReportHardware(m_oDisplayServices, hardware);
}

void Startup::CreateMainWindow(int32_t _iShowWindow)
{
    m_poWindowBackend = Platform_CreateWindowBackend(s_oOptions.m_bHeadless);
    GFWindow_SetBackend(m_poWindowBackend.get());
    RegisterMainWindowClass();
    LogLine("Main Window: Creating...");
    GFWindow& window = m_poGame->GetWindow();
    void* handle = window.Create(_iShowWindow, 0, nullptr);
    LogLine(handle ? "Main Window: Created." : "Main Window: Creation FAILED!");
    window.SetTitle(m_sProduct);
    int32_t width = 0, height = 0;
    if (handle && m_poWindowBackend->GetClientSize(handle, width, height))
        LogLine(String_Printf("Main Window: %s, %dx%d", m_poWindowBackend->GetName(), width, height));
}

void Startup::CallConstructor()
{
    Net_CArgument arguments[4];
    for (int i = 0; i < 4; ++i)
        arguments[i].SetInt(0);
    arguments[0].SetInt(m_aiDatabase[DB_LOCAL]);
    arguments[1].SetInt(m_aiDatabase[DB_SERVER]);
    arguments[2].SetInt(m_aiDatabase[DB_CLIENT]);
    arguments[3].SetInt(m_aiDatabase[DB_USERS]);
    Net_CArgument result;
    m_poScriptHost->m_fn_iCallFunction("QZConstructor", 4, arguments, &result);
}

int32_t Startup::RunMainLoop()
{
    // 30. From now on a changed option is reported to the scripts.
    cOptionsManager::GetInstance()->SetScriptsNotification(true);
    FrameWatch watch(s_oOptions.m_iFrameLimit);
    std::signal(SIGINT, &OnTerminate);
    std::signal(SIGTERM, &OnTerminate);
    const int32_t result = m_poGame->GetWindow().Run();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    LogLine(String_Printf("Main loop: ended after %lld frames", static_cast<long long>(watch.GetFrames())));
    return result;
}

void Startup::ShutdownGame(bool _bMainLoopRan)
{
    SteamWrapper::Shutdown();
    CaptureWrapper::GetInstance().Shutdown();
    WebStats_Stop();
    if (_bMainLoopRan)
    {
        Net_CArgument result;
        m_poScriptHost->m_fn_iCallFunction("QZDestructor", 0, nullptr, &result);
        m_poGame->ReleaseStageProfiles();
        m_poGame->FlushQueuedStats();
    }
    // The game manager and the race server read the databases: they go first.
    m_poGame->DestroyGameObjects();
    LogLine("Shutdown: game manager and race server destroyed");
}

void Startup::ShutdownServices()
{
    Unpublish();

    m_poRegexTable.reset();
    m_poTimerLibrary.reset();
    m_poDatabaseLibrary.reset();
    m_poNetworkLibrary.reset();
    m_poStdioLibrary.reset();
    m_poStdioAllocator.reset();
    m_poXmlLibrary.reset();
    m_poStandardLibrary.reset();
    for (DBS_CDatabaseData*& database : m_apoDatabase)
        database = nullptr;
    m_poDBManager.reset();
    m_poNetworkManager.reset();
    LogLine("Shutdown: database and network managers destroyed");

    m_poGame->Shutdown();
    Metrics_SetStopped();
    RessourceManager::Destroy();
    FreeEditionData();
    cOptionsManager::Shutdown();
    if (m_poUserManager)
        m_poUserManager->Reset();
    m_poUserManager.reset();
    m_poUserHost.reset();
    m_poGame->Destroy();
    m_poGame.reset();
    GFWindow_SetBackend(nullptr);
    m_poWindowBackend.reset();

    if (Log::IsOpen())
    {
        Log::Flush();
        Log::End();
    }
    m_poScriptHost.reset();
    m_poCommandLine.reset();
}
}  // namespace

bool App_ParseProgramArguments(int _iArgc, const char* const* _ppszArgv, App_SProgramOptions& _oOptions,
                               std::string& _sCommandLine, std::string& _sError)
{
    _sCommandLine.clear();
    for (int i = 1; i < _iArgc; ++i)
    {
        const std::string argument = _ppszArgv[i] ? _ppszArgv[i] : "";
        if (argument == "--headless")
            _oOptions.m_bHeadless = true;
        else if (argument.rfind("--frames=", 0) == 0)
        {
            const std::string value = argument.substr(9);
            char* end = nullptr;
            const long long frames = std::strtoll(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || frames < 0)
            {
                _sError = "--frames takes a number of frames (0 or more): " + argument;
                return false;
            }
            _oOptions.m_iFrameLimit = frames;
        }
        else if (argument.rfind("--data=", 0) == 0)
            _oOptions.m_sDataFolder = argument.substr(7);
        else if (argument.rfind("--crash-reporter=", 0) == 0)
            _oOptions.m_sReporterPath = argument.substr(17);
        else if (argument.rfind("--", 0) == 0)
        {
            _sError = "unknown option " + argument;
            return false;
        }
        else
        {
            if (!_sCommandLine.empty())
                _sCommandLine += ' ';
            _sCommandLine += argument.find(' ') != std::string::npos ? "\"" + argument + "\"" : argument;
        }
    }
    return true;
}

void App_SetProgramOptions(const App_SProgramOptions& _oOptions)
{
    s_oOptions = _oOptions;
}

const App_SProgramOptions& App_GetProgramOptions()
{
    return s_oOptions;
}

const App_SPublished& App_GetPublished()
{
    return s_oPublished;
}

int32_t WinMain(void* _hInstance, void* _hPrevious, const char* _szCommandLine, int32_t _iShowWindow)
{
    Startup startup;
    return startup.Run(_szCommandLine, _iShowWindow);
}
