#include "services/option_library.h"

#include "script/vm_cmemory.h"
#include "services/coptionsmanager.h"

#include <array>

namespace
{
cOptionsManager& M()
{
    return *cOptionsManager::GetInstance();
}

const Net_CArgument& P(uint32_t n, Net_CArgument* p, uint32_t i)
{
    return ScriptLib_GetParam(n, p, i);
}

// A registered id, or -1 (reported) so that nothing is read or set.
int32_t Id(uint32_t n, Net_CArgument* p)
{
    const int32_t iId = P(n, p, 0).Get_i32Value();
    return M().GetOption(iId) != nullptr ? iId : -1;
}

#define OL_HANDLER(name) void name(void*, VM_CMemory* mem, uint32_t n, Net_CArgument* p, Net_CArgument* r)

OL_HANDLER(IsSafeMode) { r->SetInt(M().IsSafeMode()); }
OL_HANDLER(MustChoosePack) { r->SetInt(M().MustChoosePack()); }
OL_HANDLER(GetIntOption)
{
    const int32_t iId = Id(n, p);
    r->SetInt(iId < 0 ? 0 : M().GetIntValue(iId));
}
OL_HANDLER(GetFloatOption)
{
    const int32_t iId = Id(n, p);
    r->SetFloat(iId < 0 ? 0.0f : M().GetFloatValue(iId));
}
OL_HANDLER(GetStringOption)
{
    const int32_t iId = Id(n, p);
    r->SetString(iId < 0 ? "" : M().GetStringValue(iId).c_str());
}
OL_HANDLER(SetOption)
{
    const int32_t iId = Id(n, p);
    if (iId >= 0)
        M().SetValue(iId, P(n, p, 1).GetString());
}
OL_HANDLER(GetIntOptionMin)
{
    const int32_t iId = Id(n, p);
    r->SetInt(iId < 0 ? 0 : M().GetIntLimit(iId, false));
}
OL_HANDLER(GetIntOptionMax)
{
    const int32_t iId = Id(n, p);
    r->SetInt(iId < 0 ? 0 : M().GetIntLimit(iId, true));
}
OL_HANDLER(GetFloatOptionMin)
{
    const int32_t iId = Id(n, p);
    r->SetFloat(iId < 0 ? 0.0f : M().GetFloatLimit(iId, false));
}
OL_HANDLER(GetFloatOptionMax)
{
    const int32_t iId = Id(n, p);
    r->SetFloat(iId < 0 ? 0.0f : M().GetFloatLimit(iId, true));
}
OL_HANDLER(NotifyInitOptions) { M().BeginEdit(); }
OL_HANDLER(NotifyValidateOptions) { r->SetInt(M().EndEdit(P(n, p, 0).Get_i32Value() >= 1)); }
OL_HANDLER(Reset)
{
    M().ResetToDefaults();
    M().ApplyAutoPreset();
}
OL_HANDLER(ChoosePreset) { M().ApplyPreset(P(n, p, 0).Get_i32Value()); }
OL_HANDLER(GetResolutions)
{
    const std::vector<int32_t> viModes = M().GetResolutions();
    Net_CArgument* poBlock = mem != nullptr ? mem->m_fn_poNewBlock(static_cast<uint32_t>(viModes.size())) : nullptr;
    if (poBlock == nullptr)
        return;
    for (size_t i = 0; i < viModes.size(); ++i)
        poBlock[i].SetInt(viModes[i]);
    r->SetDynamic(poBlock);
}
OL_HANDLER(GetGPUDeviceName) { r->SetString(M().GetGPUDeviceName().c_str()); }
OL_HANDLER(GetGPU_VRAM) { r->SetInt(static_cast<int32_t>(M().GetGPUVRam())); }
#undef OL_HANDLER

constexpr std::array<ScriptLib_SFunction, 17> FUNCTIONS = {{
    {"OptionLibrary_IsSafeMode", &IsSafeMode},
    {"OptionLibrary_MustChoosePack", &MustChoosePack},
    {"OptionLibrary_GetIntOption", &GetIntOption},
    {"OptionLibrary_GetFloatOption", &GetFloatOption},
    {"OptionLibrary_GetStringOption", &GetStringOption},
    {"OptionLibrary_SetOption", &SetOption},
    {"OptionLibrary_GetIntOptionMin", &GetIntOptionMin},
    {"OptionLibrary_GetIntOptionMax", &GetIntOptionMax},
    {"OptionLibrary_GetFloatOptionMin", &GetFloatOptionMin},
    {"OptionLibrary_GetFloatOptionMax", &GetFloatOptionMax},
    {"OptionLibrary_NotifyInitOptions", &NotifyInitOptions},
    {"OptionLibrary_NotifyValidateOptions", &NotifyValidateOptions},
    {"OptionLibrary_Reset", &Reset},
    {"OptionLibrary_ChoosePreset", &ChoosePreset},
    {"OptionLibrary_GetResolutions", &GetResolutions},
    {"GetGPUDeviceName", &GetGPUDeviceName},
    {"GetGPU_VRAM", &GetGPU_VRAM},
}};
}  // namespace

std::span<const ScriptLib_SFunction> OptionLibrary::GetScriptFunctions()
{
    return FUNCTIONS;
}

int32_t OptionLibrary::RegisterScriptFunctions(VM_CMemory& _oMemory)
{
    return ScriptLib_LinkFunctions(_oMemory, nullptr, FUNCTIONS);
}
