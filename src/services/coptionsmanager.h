#pragma once
// The one store of the game's numbered options (optioncatalogue.h lists them). Every component
// reads settings by id; files, presets and the console address options by name.
//
// Besides storing, the manager mirrors every graphics option into the switches and quality levels
// of the stage configuration it owns, forwards the three menu volumes to the sound device, keeps the
// anti-aliasing and motion-blur options exclusive (telling the scripts through
// "NotifyOptionDependancy" once the start-up allows it), runs the options screen's edit mode
// (snapshot, apply or cancel), answers the console group "options" and writes option summaries.
//
// Files (coptionsmanager_files.cpp): the user's "Options.xml" (read, completed from the defaults
// file "Xml\DefaultOptions.xml" or, in safe mode, "Xml\SafeModeOptions.xml", validated, saved
// atomically). A missing or damaged user file falls back to the defaults; a value out of its
// bounds is clamped after a report and the damaged file is kept beside it as
// "<file>.damaged", never deleted. Without a defaults file the built-in defaults of the
// catalogue apply after the report.
// Language (coptionsmanager_language.cpp): option 56 holds a key of the local database's
// language table (0x72), option 83 the languages the edition offers ("./Xml/Config2.dat").
// Presets (coptionsmanager_presets.cpp): "3D\HardwarePresets.xml" and the hardware check.
//
// Main thread only; no lock. Listeners run synchronously inside the change that caused them.
#include "platform/hardware_info.h"
#include "services/coption.h"
#include "services/debugactiongroup.h"
#include "services/optioncatalogue.h"
#include "stage/ctstageconfiguration.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DBS_CDatabase;
class TiXmlElement;

// The volumes of the sound device (each a factor 0..1); installed by the sound layer.
class cOptionsSoundDevice
{
public:
    virtual ~cOptionsSoundDevice() = default;
    virtual void SetMusicVolume(float _fFactor) = 0;
    virtual void SetEffectsVolume(float _fFactor) = 0;
    virtual void SetCommentaryVolume(float _fFactor) = 0;
};

class cOptionsManager final : public DebugActionGroup
{
public:
    // Paths of the files the manager reads and writes ('\' allowed; relative to the working
    // folder). The user's file comes from the resource manager.
    struct SPaths
    {
        std::string sUserFile;
        std::string sDefaultsFile = "Xml\\DefaultOptions.xml";
        std::string sSafeModeFile = "Xml\\SafeModeOptions.xml";
        std::string sPresetsFile = "3D\\HardwarePresets.xml";
        std::string sLanguageFile = "./Xml/Config2.dat";
    };

    static cOptionsManager* GetInstance();
    // Destroys the instance without saving (test hook; Shutdown saves).
    static void ResetForTests();
    // The sound device the volume listeners reach (not owned; null: none).
    static void SetSoundDevice(cOptionsSoundDevice* _poDevice);

    ~cOptionsManager() override;

    // ---- Start-up and files ----
    void SetPaths(SPaths _oPaths) { m_oPaths = std::move(_oPaths); }
    const SPaths& GetPaths() const { return m_oPaths; }
    // The console root the "options" group is registered in (not owned; may be null).
    void SetDebugRoot(DebugActionGroup* _poRoot) { m_poDebugRoot = _poRoot; }
    void Init(bool _bSafeMode);
    int32_t LoadUserOptions();
    void LoadDefaultOptions(bool _bAll);
    void ResetToDefaults() { LoadDefaultOptions(true); }
    // True when the file was written.
    bool SaveOptions();
    // True when every option was valid. Otherwise the damaged user file is kept as
    // "<file>.damaged", every invalid option is clamped into its bounds and the options saved.
    bool ValidateOptions();
    // Saves, then destroys the manager and clears the instance.
    static void Shutdown();
    void CreateOptions();
    void RegisterDebugActions();

    // ---- Values ----
    int32_t GetIntValue(int32_t _iId) const;
    float GetFloatValue(int32_t _iId) const;
    std::string GetStringValue(int32_t _iId) const;
    void SetValue(int32_t _iId, const std::string& _sText);
    void SetIntValue(int32_t _iId, int32_t _iValue);
    void SetFloatValue(int32_t _iId, float _fValue);
    int32_t GetIntLimit(int32_t _iId, bool _bMax) const;
    float GetFloatLimit(int32_t _iId, bool _bMax) const;
    std::string SetValueByName(const std::string& _sName, const std::string& _sText);
    std::string GetValueByName(const std::string& _sName) const;
    cOption* GetOption(int32_t _iId) const;
    // Whether the option is registered (no report: for callers that work before the options start).
    bool HasOption(int32_t _iId) const { return m_mapOptions.count(_iId) != 0; }
    int32_t GetIdByName(const std::string& _sName) const;
    size_t GetNumOptions() const { return m_mapOptions.size(); }

    void AddOptionListener(int32_t _iId, OptionListener _pfnListener);
    void AddExclusiveOptions(int32_t _iIdA, int32_t _iIdB);
    void OnOptionChanged(const std::string& _sName);
    void NotifyOptionDependancy(int32_t _iId);
    void SetScriptsNotification(bool _bOn) { m_bNotifyScripts = _bOn ? 1 : 0; }

    // ---- Edit mode ----
    void BeginEdit();
    int32_t EndEdit(bool _bApply);
    int32_t NeedsDeviceReset() const;
    int32_t IsEditing() const { return m_bEditing; }

    int32_t IsSafeMode() const { return m_bSafeMode; }
    int32_t MustChoosePack() const;
    void DisableChoosePack() { m_bChoosePack = 0; }

    // ---- Console and summaries ----
    std::string Execute(const std::string& _sCommand) override;
    std::string GetGameOptionsLog() const;
    std::string GetGraphOptionsLog() const;

    // ---- Stage configuration ----
    // The stage configuration the manager owns (created by Init from the built-in values, the
    // current one while it lives); null before Init.
    const CTStageConfiguration* GetStageConfiguration() const { return m_poStage.get(); }
    size_t GetNumLevelSlots() const { return m_mapLevelSlots.size(); }
    size_t GetNumSwitchSlots() const { return m_mapSwitchSlots.size(); }

    // ---- Language ----
    // The local database holding the language table; null asks RegSignal_GetLocalDatabase.
    void SetLocalDatabase(DBS_CDatabase* _poDatabase) { m_poLocalDatabase = _poDatabase; }
    DBS_CDatabase* GetLocalDatabase() const { return LocalDatabase(); }
    int32_t GetLanguageValue(std::string _sName) const;
    void SetLanguageBitField();
    void ValidateLanguage();
    void ForceLanguage(int32_t _iKey);

    // ---- Presets and hardware ----
    void SetHardwareInfo(const Platform_HardwareFacts& _oHardware);
    // The summary text the hardware key is the MD5 of.
    static std::string HardwareSummary(const Platform_HardwareFacts& _oHardware);
    void LoadPresets(bool _bAutomatic);
    void ApplyPreset(int32_t _iIndex);
    void ApplyAutoPreset();
    void LogPreset(const std::string& _sText) const;
    std::string GetGPUDeviceName() const { return m_oHardware.sGpuName; }
    uint32_t GetGPUVRam() const { return m_oHardware.uiVideoMemoryMB; }
    size_t GetNumPresets() const { return m_vPresets.size(); }
    // The display modes of adapter 0 as the GUI drawing device lists them (width, height); the
    // display layer installs the source (none: no modes).
    using DisplayModesSource = std::vector<std::pair<uint32_t, uint32_t>> (*)();
    static void SetDisplayModesSource(DisplayModesSource _pfnSource);
    // The count, then width and height of each mode at least 1280 wide and 720..2160 high.
    std::vector<int32_t> GetResolutions() const;
    int32_t IsPresetLoaded() const { return m_bPresetLoaded; }
    const std::map<int32_t, std::unique_ptr<cStringOption>>& GetPreset(size_t _uiIndex) const { return m_vPresets.at(_uiIndex); }

private:
    cOptionsManager();
    DBS_CDatabase* LocalDatabase() const;
    void ReadOptionElements(const TiXmlElement* _poRoot, bool _bDefaults, bool _bAll, int32_t* _piCount);
    void ApplyBuiltInDefaults(bool _bAll);
    void ApplyResolutionFromDisplay();

    int32_t m_bPresetLoaded = 0;
    int32_t m_bNotifyScripts = 0;
    int32_t m_bEditing = 0;
    int32_t m_bSafeMode = 0;
    int32_t m_bChoosePack = 0;
    SPaths m_oPaths;
    std::map<std::string, int32_t> m_mapNameIndex;
    std::map<int32_t, std::unique_ptr<cOption>> m_mapOptions;
    std::map<int32_t, int32_t> m_mapSwitchSlots;
    std::map<int32_t, int32_t> m_mapLevelSlots;
    std::vector<std::map<int32_t, std::unique_ptr<cStringOption>>> m_vPresets;
    std::unique_ptr<CTStageConfiguration> m_poStage;
    Platform_HardwareFacts m_oHardware;
    DebugActionGroup* m_poDebugRoot = nullptr;
    DBS_CDatabase* m_poLocalDatabase = nullptr;
    bool m_bCreated = false;
    // The user's file as it was read at start-up (kept when it proves damaged).
    bool m_bUserFileRead = false;
    std::string m_sUserFileBytes;
};
