#include "services/coptionsmanager.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabase.h"
#include "foundation/cassert.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "script/vm_cparser.h"

#include <cmath>

namespace
{
std::unique_ptr<cOptionsManager> s_poInstance;
cOptionsSoundDevice* s_poSoundDevice = nullptr;

// The options whose change needs the display device reset.
constexpr int32_t DEVICE_OPTIONS[] = {OPTION_Graph_Antialiasing, OPTION_Graph_CursorHardware, OPTION_HW_FullScreen,
                                      OPTION_HW_ResolutionWidth, OPTION_HW_ResolutionHeight};

int32_t ArgumentToInt(const Net_CArgument& _oValue)
{
    switch (_oValue.GetType())
    {
    case i32t:
        return _oValue.Get_i32Value();
    case f32t:
    {
        const float f = _oValue.GetFloat();
        if (std::isnan(f))
            return 0;
        return f >= 2147483647.0f ? INT32_MAX : f <= -2147483648.0f ? INT32_MIN : static_cast<int32_t>(f);
    }
    case szt:
        return Net_TextToInt(_oValue.GetString());
    default:
        return 0;
    }
}

float ArgumentToFloat(const Net_CArgument& _oValue)
{
    switch (_oValue.GetType())
    {
    case i32t:
        return static_cast<float>(_oValue.Get_i32Value());
    case f32t:
        return _oValue.GetFloat();
    case szt:
        return static_cast<float>(std::atof(_oValue.GetString()));
    default:
        return 0.0f;
    }
}
}  // namespace

cOptionsManager* cOptionsManager::GetInstance()
{
    if (!s_poInstance)
        s_poInstance.reset(new cOptionsManager());
    return s_poInstance.get();
}

void cOptionsManager::ResetForTests()
{
    s_poInstance.reset();
    s_poSoundDevice = nullptr;
}

void cOptionsManager::SetSoundDevice(cOptionsSoundDevice* _poDevice)
{
    s_poSoundDevice = _poDevice;
}

cOptionsManager::cOptionsManager() : DebugActionGroup(0)
{
}

cOptionsManager::~cOptionsManager()
{
    if (m_poDebugRoot != nullptr && m_bCreated)
        m_poDebugRoot->RemoveAction("options");
}

// ---- Catalogue ----------------------------------------------------------------------------------

void cOptionsManager::CreateOptions()
{
    for (const cOptionRow& r : OptionCatalogue_GetRows())
    {
        m_mapNameIndex.emplace(r.szName, r.iId);
        std::unique_ptr<cOption> poOption;
        switch (r.eKind)
        {
        case eOptionKind::Int:
            poOption = std::make_unique<cIntOption>(this, r.szName, r.szMin, r.szMax);
            break;
        case eOptionKind::Float:
            poOption = std::make_unique<cFloatOption>(this, r.szName, r.szMin, r.szMax);
            break;
        case eOptionKind::Text:
            poOption = std::make_unique<cStringOption>(this, r.szName, r.szMin, r.szMax);
            break;
        }
        m_mapOptions.emplace(r.iId, std::move(poOption));
        if (r.eSlot == eStageSlot::Level)
            m_mapLevelSlots.emplace(r.iId, r.iSlotIndex);
        else if (r.eSlot == eStageSlot::Switch)
            m_mapSwitchSlots.emplace(r.iId, r.iSlotIndex);
    }
    AddExclusiveOptions(OPTION_Graph_MotionBlur, OPTION_Graph_Antialiasing);
    AddOptionListener(OPTION_Sound_Music, [](cOptionsManager* m, std::string) {
        if (s_poSoundDevice)
            s_poSoundDevice->SetMusicVolume(static_cast<float>(m->GetIntValue(OPTION_Sound_Music)) * 0.01f);
    });
    AddOptionListener(OPTION_Sound_FX, [](cOptionsManager* m, std::string) {
        if (s_poSoundDevice)
            s_poSoundDevice->SetEffectsVolume(static_cast<float>(m->GetIntValue(OPTION_Sound_FX)) * 0.01f);
    });
    AddOptionListener(OPTION_Sound_Comments, [](cOptionsManager* m, std::string) {
        if (s_poSoundDevice)
            s_poSoundDevice->SetCommentaryVolume(static_cast<float>(m->GetIntValue(OPTION_Sound_Comments)) * 0.01f);
    });
    m_bCreated = true;
}

void cOptionsManager::AddOptionListener(int32_t _iId, OptionListener _pfnListener)
{
    if (cOption* poOption = GetOption(_iId))
        poOption->AddListener(-1, std::move(_pfnListener));
}

void cOptionsManager::AddExclusiveOptions(int32_t _iIdA, int32_t _iIdB)
{
    auto pfnMake = [](int32_t _iOther) {
        return [_iOther](cOptionsManager* _poManager, std::string _sValue) {
            if (_sValue == "0")
                return;
            if (cOption* poOther = _poManager->GetOption(_iOther))
                poOther->SetValueFromInt(0);
            _poManager->NotifyOptionDependancy(_iOther);
        };
    };
    if (cOption* poA = GetOption(_iIdA))
        poA->AddListener(_iIdB, pfnMake(_iIdB));
    if (cOption* poB = GetOption(_iIdB))
        poB->AddListener(_iIdA, pfnMake(_iIdA));
}

void cOptionsManager::OnOptionChanged(const std::string& _sName)
{
    const int32_t iId = GetIdByName(_sName);
    if (iId < 0)
        return;
    if (!m_poStage)
        return;
    if (auto it = m_mapSwitchSlots.find(iId); it != m_mapSwitchSlots.end())
    {
        m_poStage->m_oItems.*(g_aCTStageConfigurationSwitches[it->second].pMember) = GetIntValue(iId) > 0;
    }
    else if (auto jt = m_mapLevelSlots.find(iId); jt != m_mapLevelSlots.end())
    {
        // Compared as unsigned: a negative value stores the maximum.
        const CTStageConfigurationLevel& oLevel = g_aCTStageConfigurationLevels[jt->second];
        m_poStage->m_oItems.*(oLevel.pMember) = std::min(static_cast<uint32_t>(GetIntValue(iId)), oLevel.uMaximum);
    }
}

void cOptionsManager::NotifyOptionDependancy(int32_t _iId)
{
    if (!m_bNotifyScripts)
        return;
    Net_CArgument oArgument;
    oArgument.SetInt(_iId);
    VM_CParser::m_fn_iCallScriptFunction("NotifyOptionDependancy", 1, &oArgument, nullptr);
}

// ---- Values -------------------------------------------------------------------------------------

cOption* cOptionsManager::GetOption(int32_t _iId) const
{
    auto it = m_mapOptions.find(_iId);
    if (it == m_mapOptions.end())
    {
        // Callers pass registered ids only; an unknown one reads as an empty value.
        TWK_ASSERT_AS(2, false, "falsex", String_Printf("Unknown option id %d", _iId));
        return nullptr;
    }
    return it->second.get();
}

int32_t cOptionsManager::GetIdByName(const std::string& _sName) const
{
    auto it = m_mapNameIndex.find(_sName);
    return it == m_mapNameIndex.end() ? -1 : it->second;
}

int32_t cOptionsManager::GetIntValue(int32_t _iId) const
{
    const cOption* poOption = GetOption(_iId);
    return poOption ? ArgumentToInt(poOption->GetValue()) : 0;
}

float cOptionsManager::GetFloatValue(int32_t _iId) const
{
    const cOption* poOption = GetOption(_iId);
    return poOption ? ArgumentToFloat(poOption->GetValue()) : 0.0f;
}

std::string cOptionsManager::GetStringValue(int32_t _iId) const
{
    const cOption* poOption = GetOption(_iId);
    if (poOption == nullptr)
        return std::string();
    // Asked of text options only; a number answers its text form.
    return poOption->GetValue().GetType() == szt ? std::string(poOption->GetValue().GetString())
           : poOption->GetValue().GetType() == eNoType ? std::string()
                                                       : poOption->GetValueAsString();
}

void cOptionsManager::SetValue(int32_t _iId, const std::string& _sText)
{
    if (cOption* poOption = GetOption(_iId))
        poOption->SetValueFromString(_sText);
}

void cOptionsManager::SetIntValue(int32_t _iId, int32_t _iValue)
{
    SetValue(_iId, String_Printf("%d", _iValue));
}

void cOptionsManager::SetFloatValue(int32_t _iId, float _fValue)
{
    SetValue(_iId, String_Printf("%f", static_cast<double>(_fValue)));
}

int32_t cOptionsManager::GetIntLimit(int32_t _iId, bool _bMax) const
{
    const cOption* poOption = GetOption(_iId);
    return poOption ? ArgumentToInt(_bMax ? poOption->GetMaximum() : poOption->GetMinimum()) : 0;
}

float cOptionsManager::GetFloatLimit(int32_t _iId, bool _bMax) const
{
    const cOption* poOption = GetOption(_iId);
    return poOption ? ArgumentToFloat(_bMax ? poOption->GetMaximum() : poOption->GetMinimum()) : 0.0f;
}

std::string cOptionsManager::SetValueByName(const std::string& _sName, const std::string& _sText)
{
    const int32_t iId = GetIdByName(_sName);
    if (iId < 0)
        return "not found";
    SetValue(iId, _sText);
    return _sText;
}

std::string cOptionsManager::GetValueByName(const std::string& _sName) const
{
    const int32_t iId = GetIdByName(_sName);
    if (iId < 0)
        return "not found";
    return GetOption(iId)->GetValueAsString();
}

// ---- Edit mode ----------------------------------------------------------------------------------

void cOptionsManager::BeginEdit()
{
    if (!m_bPresetLoaded)
        LoadPresets(false);
    m_bEditing = 1;
    for (auto& [iId, poOption] : m_mapOptions)
        poOption->TakeSnapshot();
}

int32_t cOptionsManager::EndEdit(bool _bApply)
{
    if (!m_bEditing)
        return 0;
    if (_bApply)
    {
        const int32_t iReset = NeedsDeviceReset();
        SaveOptions();
        m_bEditing = 0;
        return iReset;
    }
    for (auto& [iId, poOption] : m_mapOptions)
        poOption->RestoreSnapshot();
    m_bEditing = 0;
    return 0;
}

int32_t cOptionsManager::NeedsDeviceReset() const
{
    for (int32_t iId : DEVICE_OPTIONS)
        if (auto it = m_mapOptions.find(iId); it != m_mapOptions.end() && it->second->IsModified())
            return 1;
    return 0;
}

int32_t cOptionsManager::MustChoosePack() const
{
    return (m_bChoosePack && m_mapOptions.count(OPTION_ChoosePack) && GetIntValue(OPTION_ChoosePack) != 0) ? 1 : 0;
}

// ---- Console and summaries ----------------------------------------------------------------------

void cOptionsManager::RegisterDebugActions()
{
    for (const auto& [iId, poOption] : m_mapOptions)
        AddAction(poOption->GetName(), nullptr);
    if (m_poDebugRoot != nullptr)
        m_poDebugRoot->AddAction("options", this);
}

std::string cOptionsManager::Execute(const std::string& _sCommand)
{
    std::string sName = _sCommand;
    std::string sArgument;
    SplitFirstWord(sName, sArgument);
    if (sName == "Option_Language")
    {
        DBS_CDatabase* poDatabase = LocalDatabase();
        int32_t iKey = -1;
        if (poDatabase != nullptr && poDatabase->FindTable(0x72FF) != nullptr)
        {
            DBS_CAccessor oNames(poDatabase, 0x7202);
            iKey = oNames.szFind(EROW_Key, ("gene_sz_" + sArgument).c_str());
        }
        if (iKey <= 0)
            return String_Printf("gene_sz_%s doesn't exist, cancelled", sArgument.c_str());
        Net_CArgument oKey;
        oKey.SetInt(iKey);
        VM_CParser::m_fn_iCallScriptFunction("SetGameLanguage", 1, &oKey, nullptr);
        return String_Printf("Set language to gene_sz_%s", sArgument.c_str());
    }
    const cOptionRow* poRow = OptionCatalogue_FindRow(sName);
    if (poRow == nullptr || (poRow->uiFlags & OPTION_CONSOLE) == 0)
        return "Option not in console";
    if (!sArgument.empty())
        return "set " + sName + ": " + SetValueByName(sName, sArgument);
    return "get " + sName + ": " + GetValueByName(sName);
}

std::string cOptionsManager::GetGameOptionsLog() const
{
    return String_Printf("OPTIONS_GAME FX %d MUSIC %d COMMENTS %d RESOLUTION %dx%d FULLSCREEN %d HCURSOR %d PRESET %d ",
                         GetIntValue(OPTION_Sound_FX), GetIntValue(OPTION_Sound_Music), GetIntValue(OPTION_Sound_Comments),
                         GetIntValue(OPTION_HW_ResolutionWidth), GetIntValue(OPTION_HW_ResolutionHeight),
                         GetIntValue(OPTION_HW_FullScreen), GetIntValue(OPTION_Graph_CursorHardware),
                         GetIntValue(OPTION_CurrentPreset));
}

std::string cOptionsManager::GetGraphOptionsLog() const
{
    std::string sLog = "OPTIONS_GRAPH ";
    for (const auto* poSlots : {&m_mapLevelSlots, &m_mapSwitchSlots})
        for (const auto& [iId, iSlot] : *poSlots)
            sLog += String_Printf("%s %d ", GetOption(iId)->GetShortName().c_str(), GetIntValue(iId));
    sLog += String_Printf("AA %d ANISOTROPY %d TEXTURES %d LOD %d ", GetIntValue(OPTION_Graph_Antialiasing),
                          GetIntValue(OPTION_Graph_Anisotropy), GetIntValue(OPTION_Graph_Textures),
                          GetIntValue(OPTION_Graph_LOD));
    return sLog;
}

DBS_CDatabase* cOptionsManager::LocalDatabase() const
{
    return m_poLocalDatabase != nullptr ? m_poLocalDatabase : RegSignal_GetLocalDatabase::Fire();
}
