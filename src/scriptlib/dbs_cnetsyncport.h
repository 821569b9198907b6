#pragma once
// The distribution functions of the database script library over the network layer: whole
// databases, synchronisation diffs and global deltas sent to and received from live network
// clients, and delta files.
//
// What a script names is never followed on trust. A network client is accepted only when it is
// a live object of the network manager of a client kind; a client list only when it is the
// client list of a live server of that manager or a list registered as such in the script handle
// registry; a received-file buffer only when the registry holds it as a file buffer. Anything
// else is refused.
#include "scriptlib/database_library.h"

#include <cstdint>

class Net_CClient;
class Net_CClientList;
class Net_CManager;
class VM_CFileBuffer;

class DBS_CNetSyncPort final : public DBS_CScriptSyncPort
{
public:
    // _poNetwork null: the process-wide network manager at the time of each call.
    explicit DBS_CNetSyncPort(Net_CManager* _poNetwork = nullptr) : m_poNetwork(_poNetwork) {}

    void SetNetworkManager(Net_CManager* _poNetwork) { m_poNetwork = _poNetwork; }
    Net_CManager* GetNetworkManager() const;

    // Clients (VM_EHANDLE_NetClient) for every role; client lists (VM_EHANDLE_NetClientList) as
    // targets; file buffers (VM_EHANDLE_FileBuffer) as received data.
    void* FindObject(const Net_CArgument& _oValue, int32_t _eRole, uint32_t& _uiKind) override;

    // The live client or client list an object value names; null otherwise.
    Net_CClient* FindClient(const void* _pObject) const;
    Net_CClientList* FindClientList(const void* _pObject) const;

    void AddNetClient(DBS_CDatabaseData& _oDatabase, void* _poClient, uint32_t _uiKind) override;
    void Send(DBS_CDatabase& _oDatabase, const char* _szName, void* _poTarget, uint32_t _uiKind) override;
    void Receive(DBS_CDatabaseData& _oDatabase, void* _poReceived, uint32_t _uiKind) override;
    void BeginSynchronize(DBS_CDatabaseData& _oDatabase) override;
    void CheckForDBUpdate(DBS_CDatabaseData& _oDatabase) override;
    void SendSynchronization(DBS_CDatabaseData& _oDatabase) override;
    void ReceiveSynchronization(DBS_CDatabaseData& _oDatabase, void* _poReceived, uint32_t _uiKind) override;
    void SendDelta(DBS_CDatabaseData& _oDatabase, void* _poTarget, uint32_t _uiKind) override;
    void ReceiveDelta(DBS_CDatabaseData& _oDatabase, void* _poReceived, uint32_t _uiKind) override;
    void LoadDelta(DBS_CDatabaseData& _oDatabase, const char* _szFileName) override;
    void SaveDelta(DBS_CDatabaseData& _oDatabase, const char* _szFileName, bool _bCompress) override;

private:
    // A received diff of that kind: from a client only (a change carries its sender).
    void ReceiveDiff(DBS_CDatabaseData& _oDatabase, void* _poReceived, uint32_t _uiKind, int32_t _iDiffKind,
                     const char* _szFunction);

    Net_CManager* m_poNetwork;
};
