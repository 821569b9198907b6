// The moral process's console group "moral": inspect and change the riders' moral records and
// run triggers by hand. Arguments are whole numbers separated by blanks (a missing one reads 0).
// Every command that may have changed records sends the database's synchronisation.
#include "career/moral/gm2_cgameprocess_moral.h"

#include "career/race/gm2_raceseams.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/log.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"

#include <sstream>

namespace
{
constexpr const char* s_szInvalid = "invalide commande";
constexpr const char* s_szNoImpact = "STA_impact_moral.IDimpact_moral not found";
constexpr const char* s_szNoRecord = "DYN_cyclist_impact_moral.IDcyclist_moral not found";
constexpr const char* s_szBadDays = "invalide param: [IdCyclistImpactMoral] [0;255]";
// The console's own records carry the definition of impact 1 (the "initial" impact).
constexpr int32_t CONSOLE_IMPACT = 1;

// The registered names, in this order; the group dispatches on the command word itself.
constexpr const char* s_aszActions[] = {"export",          "addMoral", "getIM",   "addIM",
                                        "removeIM",        "setIMRevelation",    "setIMRemaining",
                                        "revelation",      "trigger",  "addRandomMoraleForEachCyclist"};

int32_t Next(std::istringstream& _oIn)
{
    int32_t value = 0;
    _oIn >> value; // a missing or unreadable number reads 0
    return value;
}
} // namespace

GM2_CGameProcess_Moral::CConsole::CConsole(GM2_CGameProcess_Moral* _poProcess) : DebugActionGroup(0), m_poProcess(_poProcess)
{
    for (const char* action : s_aszActions)
        AddAction(action, nullptr);
}

CMoralCyclistRecord* GM2_CGameProcess_Moral::FindRecord(int32_t _iKey)
{
    for (auto& record : m_vecMoralCyclist)
        if (record->m_ID == _iKey)
            return record.get();
    return nullptr;
}

std::vector<std::string> GM2_CGameProcess_Moral::m_fn_vecExportLines() const
{
    std::vector<std::string> lines{"Impact ID;Moral ID;CONSTANT;Cyclist ID;Cyclist Name;Enabled;Impact;Day Revelation;Day Remaining; Date"};
    DBS_CAccessor names(GetDatabase(), DYN_cyclist_gene_sz_displayname);
    for (const auto& record : m_vecMoralCyclist)
        lines.push_back(String_Printf("%d;%d;%s;%d;%s;%d;%d;%d;%d;%04d/%02d/%02d", record->m_ID, record->iGetImpact(),
                                      record->m_pImpact ? record->m_pImpact->m_szConstant.c_str() : "", record->m_iCyclist,
                                      names.szGet(EROW_Key, record->m_iCyclist), record->m_bEnable ? 1 : 0, record->m_iMoral,
                                      record->m_iDayRevelation, record->m_iDayRemaining, record->m_oDate.GetYear(),
                                      record->m_oDate.GetMonth(), record->m_oDate.GetDay()));
    return lines;
}

std::string GM2_CGameProcess_Moral::m_fn_sExecuteConsole(const std::string& _sCommand)
{
    std::string word = _sCommand;
    std::string rest;
    SplitFirstWord(word, rest);
    std::istringstream in(rest);
    DBS_CDatabase* db = GetDatabase();
    auto synchronise = [db] { GM2_SendSynchronization(db); };
    // Impact 1's definition, reported when the game data lack it (the console records cannot be
    // built then and the command is refused).
    auto consoleImpact = [this]() {
        std::shared_ptr<CMoralImpact> impact = Impact(CONSOLE_IMPACT);
        TWK_ASSERT_AS(2, impact != nullptr, "m_mapMoralImpact.find(1) != m_mapMoralImpact.end()", s_szNoImpact);
        return impact;
    };

    if (word == "export")
    {
        for (const std::string& line : m_fn_vecExportLines())
            Log::WriteLine(line);
        return "ok";
    }
    if (word == "addMoral" || word == "getIM" || word == "addIM")
    {
        const int32_t rider = Next(in);
        if (!CMoralCyclistRecord::IsValidCyclist(db, rider, true))
            return s_szInvalid;
        if (word == "getIM")
        {
            std::string text;
            for (const auto& record : m_vecMoralCyclist)
                if (record->m_iCyclist == rider)
                    text += record->ToString() + "\n";
            return text;
        }
        if (word == "addMoral")
        {
            const int32_t moral = Next(in);
            if (!CMoralCyclistRecord::CheckMoral(moral))
                return s_szInvalid;
            std::shared_ptr<CMoralImpact> impact = consoleImpact();
            if (!impact)
                return s_szInvalid;
            m_fn_vAddCyclistImpact(CMoralCyclistRecord::WithMoral(rider, impact, moral, db));
            synchronise();
            return "moral changed";
        }
        std::shared_ptr<CMoralImpact> impact = Impact(Next(in));
        if (!impact)
            return s_szNoImpact;
        m_fn_vAddCyclistImpact(CMoralCyclistRecord::Draw(rider, impact, 0, db));
        synchronise();
        return "impact added";
    }
    if (word == "addRandomMoraleForEachCyclist")
    {
        DBS_CAccessor riders(db, DYN_cyclist_IDcyclist);
        if (riders.GetNumRows() == 0)
            return s_szInvalid;
        std::shared_ptr<CMoralImpact> impact = consoleImpact();
        if (!impact)
            return s_szInvalid;
        for (int32_t row = 0; row < riders.GetNumRows(); ++row)
        {
            const int32_t rider = riders.iGet(EROW_Index, row);
            if (!CMoralCyclistRecord::IsValidCyclist(db, rider, false))
                continue;
            const int32_t moral = static_cast<int32_t>(s_fn_poGetRandomGenerator()->uiGetRange(0, 200)) - 100;
            m_fn_vAddCyclistImpact(CMoralCyclistRecord::WithMoral(rider, impact, moral, db));
        }
        synchronise();
        return s_szInvalid; // the reply of this command, also after a successful run
    }
    if (word == "removeIM" || word == "setIMRevelation" || word == "setIMRemaining")
    {
        const int32_t key = Next(in);
        if (!DBS_CAccessor(db, DYN_cyclist_impact_moral).IsKey(key))
            return s_szNoRecord;
        if (word == "removeIM")
        {
            m_fn_vRemoveCyclistImpact(key);
            synchronise();
            return "cyclist impact moral removed";
        }
        const int32_t days = Next(in);
        CMoralCyclistRecord* record = FindRecord(key);
        if (word == "setIMRevelation")
        {
            if (!record || !record->SetDayRevelation(days))
                return s_szBadDays;
            synchronise();
            return "time revelation set";
        }
        if (!record || !record->SetDayRemaining(days))
            return s_szBadDays;
        record->Enable(); // enabled again, even with 0 days left
        synchronise();
        return "time remaining set";
    }
    if (word == "revelation")
    {
        m_bRevelationTest = !m_bRevelationTest;
        return String_Printf("revelation test %s", m_bRevelationTest ? "enabled" : "disabled");
    }
    if (word == "trigger")
    {
        const auto it = m_mapMoralTrigger.find(Next(in));
        if (it == m_mapMoralTrigger.end())
            return "invalide trigger id";
        it->second->m_fn_bEvaluate(RegSignal_GetCurrentDateYMD::Fire().ToInt(), 0);
        synchronise();
        return "Trigged !";
    }
    return s_szInvalid;
}
