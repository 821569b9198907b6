// Loads the input as a sprint bonus rules file (rules files come with mods): malformed or
// hostile files must load, or fall back, without reading or writing outside what they hold, and
// every lookup must answer within the rules loaded.
#include "career/classification/gm2_cbonussprint.h"
#include "foundation/cassert.h"

#include "fuzz_files.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CAssert::SetAssertMode(size % 2 ? 1 : 0);
    static const bool folders = [] {
        std::filesystem::create_directories(Fuzz_Folder() + "/Xml/Classifications");
        GM2_CBonusSprint::s_fn_vSetDataFolder(Fuzz_Folder());
        return true;
    }();
    (void)folders;
    if (Fuzz_WriteFile("Xml/Classifications/rules.xml", data, size).empty())
        return 0;
    GM2_CBonusSprint rules;
    rules.m_fn_vLoadFromXML("rules.xml");
    for (int32_t kind = 0; kind <= 22; ++kind)
    {
        rules.m_fn_iGetMaxSprintBonus(kind);
        for (int32_t type = 0; type <= 11; ++type)
            for (int32_t index = -1; index <= 16; ++index)
                rules.m_fn_iGetBonusValue(kind, type, index);
    }
    for (int32_t source = 1; source <= 4; ++source)
        for (int32_t type = 1; type <= 11; ++type)
            rules.m_fn_iGetBonusValueInRace(1, source, type, rules.m_fn_iGetBonusCount(1, source, type) - 1);
    return 0;
}
