#pragma once
// What the handlers of the database script library share: one call's parameters read with the
// script conversions, the objects they name looked up (and reported) through the manager, and
// the parameter-count check of the cell functions. Internal to the library.
#include "scriptlib/database_library.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabase.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_cdatabasesubset.h"
#include "database/dbs_cmanager.h"
#include "database/dbs_cquery.h"
#include "foundation/cassert.h"
#include "net/net_cargument.h"

#include <cstdint>
#include <span>

class VM_CMemory;

class DBS_CScriptCall
{
public:
    DBS_CScriptCall(void* _pvUser, uint32_t _uiNumParams, const Net_CArgument* _poParams, Net_CArgument* _poResult)
        : m_oLibrary(*static_cast<DBS_ScriptLibrary*>(_pvUser)), m_uiNumParams(_uiNumParams), m_poParams(_poParams),
          m_poResult(_poResult)
    {
    }

    DBS_ScriptLibrary& Library() const { return m_oLibrary; }
    DBS_CManager& Manager() const { return *m_oLibrary.GetManager(); }
    uint32_t NumParams() const { return m_uiNumParams; }
    const Net_CArgument& Param(uint32_t _uiIndex) const;

    int32_t Int(uint32_t _uiIndex) const { return Param(_uiIndex).Get_i32Value(); }
    float Float(uint32_t _uiIndex) const { return Param(_uiIndex).GetFloat(); }
    const char* Text(uint32_t _uiIndex) const { return Param(_uiIndex).GetString(); }

    // The functions with a fixed parameter count report a call with another count and go on.
    void CheckNumParams(uint32_t _uiExpected) const;
    // True (after a report) when the function may not run now: a query is running the script's
    // custom filter and the function would free or replace what that query reads.
    bool RefusedDuringFilter(const char* _szFunction) const;

    // Objects named by the parameter at that position (null after the manager's report).
    DBS_CDatabase* Database(uint32_t _uiIndex) const { return Manager().GetDatabase(Int(_uiIndex)); }
    DBS_CDatabaseData* DatabaseData(uint32_t _uiIndex) const { return Manager().GetDatabaseData(Int(_uiIndex)); }
    DBS_CDatabaseSubset* Subset(uint32_t _uiIndex) const { return Manager().GetDatabaseSubset(Int(_uiIndex)); }
    DBS_CAccessor* Join(uint32_t _uiIndex) const { return Manager().GetJoin(Int(_uiIndex)); }
    DBS_CQuery* Query(uint32_t _uiIndex) const { return Manager().GetQuery(Int(_uiIndex)); }
    // The table at a position of the database named by the parameter at _uiDatabase.
    DBS_CTable* Table(uint32_t _uiDatabase, uint32_t _uiTableIndex) const;
    // The condition node of an object parameter (see DBS_ScriptLibrary::GetNode).
    DBS_CCondition* Node(uint32_t _uiIndex) const { return m_oLibrary.GetNode(Param(_uiIndex)); }
    // The temporary accessor of the database's own ring set to the id at _uiId.
    DBS_CAccessor* RingAccessor(uint32_t _uiDatabase, uint32_t _uiId) const;

    void SetInt(int32_t _iValue) const { m_poResult->SetInt(_iValue); }
    void SetFloat(float _fValue) const { m_poResult->SetFloat(_fValue); }
    void SetText(const char* _szValue) const { m_poResult->SetString(_szValue ? _szValue : ""); }
    void SetNode(DBS_CCondition* _poNode) const { m_oLibrary.HandOutNode(_poNode, *m_poResult); }

private:
    DBS_ScriptLibrary& m_oLibrary;
    uint32_t m_uiNumParams;
    const Net_CArgument* m_poParams;
    Net_CArgument* m_poResult;
};

// Declares a handler with the library's signature, its body reading the call through `c`.
#define DBS_SCRIPT_HANDLER(name)                                                                               \
    static void name##_Body(const DBS_CScriptCall& c);                                                         \
    void name(void* _pvUser, VM_CMemory*, uint32_t _uiNumParams, Net_CArgument* _poParams, Net_CArgument* _poResult) \
    {                                                                                                          \
        name##_Body(DBS_CScriptCall(_pvUser, _uiNumParams, _poParams, _poResult));                             \
    }                                                                                                          \
    static void name##_Body(const DBS_CScriptCall& c)

// The handler tables of the library's families, in binding order.
std::span<const ScriptLib_SFunction> DBS_ScriptLibrary_DatabaseFunctions();
std::span<const ScriptLib_SFunction> DBS_ScriptLibrary_JoinFunctions();
std::span<const ScriptLib_SFunction> DBS_ScriptLibrary_QueryFunctions();
