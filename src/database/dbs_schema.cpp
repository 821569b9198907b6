#include "database/dbs_schema.h"

#include <cstdio>
#include <string>
#include <unordered_map>

namespace
{
struct SIndex
{
    std::unordered_map<std::string_view, const DBS_SSchemaEntry*> m_oByName;
    std::unordered_map<uint16_t, const DBS_SSchemaEntry*> m_oById;

    SIndex()
    {
        m_oByName.reserve(DBS_SCHEMA_NUM_ENTRIES);
        for (const DBS_SSchemaEntry& e : g_aDBS_SchemaEntries)
        {
            m_oByName.emplace(e.m_szName, &e);
            if (e.m_eKind != DBS_ESchemaKind::Row && !e.m_bAlias)
                m_oById.emplace(static_cast<uint16_t>(e.m_iValue), &e);
        }
    }
};

// Built once from the generated table, never changed afterwards.
const SIndex& Index()
{
    static const SIndex s_oIndex;
    return s_oIndex;
}
} // namespace

const DBS_SSchemaEntry* DBS_Schema_GetEntry(uint16_t id)
{
    const auto& byId = Index().m_oById;
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

const DBS_SSchemaEntry* DBS_Schema_FindEntry(std::string_view name)
{
    const auto& byName = Index().m_oByName;
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

const char* DBS_Schema_GetName(uint16_t id)
{
    const DBS_SSchemaEntry* e = DBS_Schema_GetEntry(id);
    return e ? e->m_szName : nullptr;
}

const char* DBS_Schema_Describe(uint16_t id)
{
    if (const char* name = DBS_Schema_GetName(id))
        return name;
    thread_local char s_szBuffer[8];
    std::snprintf(s_szBuffer, sizeof(s_szBuffer), "0x%04X", static_cast<unsigned>(id));
    return s_szBuffer;
}

bool DBS_Schema_FindId(std::string_view name, uint16_t& id)
{
    const DBS_SSchemaEntry* e = DBS_Schema_FindEntry(name);
    if (!e || e->m_eKind == DBS_ESchemaKind::Row)
        return false;
    id = static_cast<uint16_t>(e->m_iValue);
    return true;
}

EDATATYPE DBS_Schema_GetDataType(uint16_t id)
{
    const DBS_SSchemaEntry* e = DBS_Schema_GetEntry(id);
    return e && e->m_eKind == DBS_ESchemaKind::Column ? e->m_eDataType : EDATATYPE_Unknown;
}
