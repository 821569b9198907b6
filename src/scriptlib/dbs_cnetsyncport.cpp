#include "scriptlib/dbs_cnetsyncport.h"

#include "database/dbs_cdatabase.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_ctablediffhook.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "net/net_cclient.h"
#include "net/net_cclientlist.h"
#include "net/net_cmanager.h"
#include "net/net_cnetwork.h"
#include "net/net_cserver.h"
#include "script/vm_handleregistry.h"
#include "scriptlib/file_library.h"

namespace
{
const void* ObjectOf(const Net_CArgument& _oValue)
{
    return _oValue.GetType() == dynamict ? _oValue.arg.m_pvObject : nullptr;
}

bool IsClientKind(int _iKind)
{
    return _iKind == Net_CNetwork::eKindTCPClient || _iKind == Net_CNetwork::eKindLocalClient;
}
}  // namespace

Net_CManager* DBS_CNetSyncPort::GetNetworkManager() const
{
    return m_poNetwork ? m_poNetwork : Net_CManager::GetInstance();
}

Net_CClient* DBS_CNetSyncPort::FindClient(const void* _pObject) const
{
    Net_CManager* network = GetNetworkManager();
    if (!_pObject || !network)
        return nullptr;
    for (uint32_t slot = 0; slot < network->GetObjectSlotCount(); ++slot)
    {
        Net_CNetwork* candidate = network->GetObjectAt(slot);
        if (candidate == _pObject)
            return IsClientKind(candidate->GetKind()) ? candidate->AsClient() : nullptr;
    }
    return nullptr;
}

Net_CClientList* DBS_CNetSyncPort::FindClientList(const void* _pObject) const
{
    if (!_pObject)
        return nullptr;
    if (VM_HandleRegistry::IsLive(_pObject, VM_EHANDLE_NetClientList))
        return static_cast<Net_CClientList*>(const_cast<void*>(_pObject));
    Net_CManager* network = GetNetworkManager();
    if (!network)
        return nullptr;
    for (uint32_t slot = 0; slot < network->GetObjectSlotCount(); ++slot)
    {
        Net_CNetwork* object = network->GetObjectAt(slot);
        Net_CServer* server = object ? object->AsServer() : nullptr;
        if (server && server->GetClientList() == _pObject)
            return server->GetClientList();
    }
    return nullptr;
}

void* DBS_CNetSyncPort::FindObject(const Net_CArgument& _oValue, int32_t _eRole, uint32_t& _uiKind)
{
    _uiKind = VM_EHANDLE_None;
    const void* object = ObjectOf(_oValue);
    if (Net_CClient* client = FindClient(object))
    {
        _uiKind = VM_EHANDLE_NetClient;
        return client;
    }
    if (_eRole == DBS_ESYNCOBJECT_Target)
        if (Net_CClientList* list = FindClientList(object))
        {
            _uiKind = VM_EHANDLE_NetClientList;
            return list;
        }
    if (_eRole == DBS_ESYNCOBJECT_Received)
        if (void* buffer = VM_HandleRegistry::Get(_oValue, VM_EHANDLE_FileBuffer))
        {
            _uiKind = VM_EHANDLE_FileBuffer;
            return buffer;
        }
    return nullptr;
}

void DBS_CNetSyncPort::AddNetClient(DBS_CDatabaseData& _oDatabase, void* _poClient, uint32_t _uiKind)
{
    if (_uiKind == VM_EHANDLE_NetClient)
        _oDatabase.AddNetClient(static_cast<Net_CClient*>(_poClient));
}

void DBS_CNetSyncPort::Send(DBS_CDatabase& _oDatabase, const char* _szName, void* _poTarget, uint32_t _uiKind)
{
    if (_uiKind == VM_EHANDLE_NetClient)
    {
        _oDatabase.Send(static_cast<Net_CClient*>(_poTarget), _szName, true);
        return;
    }
    if (_uiKind != VM_EHANDLE_NetClientList)
        return;
    // Every client of the list, from the most recently added one.
    const auto* list = static_cast<const Net_CClientList*>(_poTarget);
    for (int32_t index = 0; index < list->GetCount(); ++index)
    {
        Net_CNetwork* member = list->GetClient(index);
        if (Net_CClient* client = member ? member->AsClient() : nullptr)
            _oDatabase.Send(client, _szName, true);
    }
}

void DBS_CNetSyncPort::Receive(DBS_CDatabaseData& _oDatabase, void* _poReceived, uint32_t _uiKind)
{
    if (_uiKind == VM_EHANDLE_NetClient)
        _oDatabase.Receive(static_cast<Net_CClient*>(_poReceived));
    else if (_uiKind == VM_EHANDLE_FileBuffer)
    {
        // The buffer stays with the file library that made it; the script deletes it.
        const auto* buffer = static_cast<const VM_CFileBuffer*>(_poReceived);
        if (buffer->IsAllocated())
            _oDatabase.ReceiveFromMemory(buffer->GetData(), uint32_t(buffer->m_fn_iGetSize()));
    }
}

void DBS_CNetSyncPort::BeginSynchronize(DBS_CDatabaseData& _oDatabase)
{
    _oDatabase.BeginSynchronize();
}

void DBS_CNetSyncPort::CheckForDBUpdate(DBS_CDatabaseData& _oDatabase)
{
    _oDatabase.CheckForDBUpdate();
}

void DBS_CNetSyncPort::SendSynchronization(DBS_CDatabaseData& _oDatabase)
{
    _oDatabase.SendSynchronization(nullptr);
}

void DBS_CNetSyncPort::ReceiveDiff(DBS_CDatabaseData& _oDatabase, void* _poReceived, uint32_t _uiKind,
                                   int32_t _iDiffKind, const char* _szFunction)
{
    const bool fromClient = _uiKind == VM_EHANDLE_NetClient;
    TWK_ASSERT_AS(2, fromClient, "IsNetClient(poObject)", String_Format("%s: not a network client", _szFunction));
    if (fromClient)
        _oDatabase.ReceiveDiff(static_cast<Net_CClient*>(_poReceived), _iDiffKind);
}

void DBS_CNetSyncPort::ReceiveSynchronization(DBS_CDatabaseData& _oDatabase, void* _poReceived, uint32_t _uiKind)
{
    ReceiveDiff(_oDatabase, _poReceived, _uiKind, DBS_CTableDiffHook::KIND_SYNC, "Database_ReceiveSynchronization");
}

void DBS_CNetSyncPort::SendDelta(DBS_CDatabaseData& _oDatabase, void* _poTarget, uint32_t _uiKind)
{
    if (_uiKind == VM_EHANDLE_NetClient)
        _oDatabase.SendDiffTo(static_cast<Net_CClient*>(_poTarget), DBS_CTableDiffHook::KIND_GLOBAL_DELTA);
}

void DBS_CNetSyncPort::ReceiveDelta(DBS_CDatabaseData& _oDatabase, void* _poReceived, uint32_t _uiKind)
{
    ReceiveDiff(_oDatabase, _poReceived, _uiKind, DBS_CTableDiffHook::KIND_GLOBAL_DELTA, "Database_ReceiveDelta");
}

void DBS_CNetSyncPort::LoadDelta(DBS_CDatabaseData& _oDatabase, const char* _szFileName)
{
    _oDatabase.LoadDelta(_szFileName);
}

void DBS_CNetSyncPort::SaveDelta(DBS_CDatabaseData& _oDatabase, const char* _szFileName, bool _bCompress)
{
    _oDatabase.SaveDelta(_szFileName, _bCompress);
}
