#pragma once
// What the result processes need of the online lobby client, which is built later: its current
// game (id and participants), the stage category of the current stage, and sending a named
// request with its JSON text. Installed process-wide (install returns the previous client; null
// restores "none"). None installed: there is no current game and nothing is sent.
//
// GM2_CRequestData is the request's data object: a JSON object whose members keep the order they
// were added in; strings are escaped, so no text from the database can change the document.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class GM2_CRequestData
{
public:
    explicit GM2_CRequestData(std::string _sName) : m_sName(std::move(_sName)) {}
    const std::string& GetName() const { return m_sName; }

    void AddInt(const std::string& _sMember, int32_t _iValue);
    void AddString(const std::string& _sMember, const std::string& _sValue);
    // A member holding an object (a copy of the data object's members).
    void AddObject(const std::string& _sMember, const GM2_CRequestData& _oObject);
    // Appends an object to the array member, creating the array at its first use.
    void AppendToArray(const std::string& _sMember, const GM2_CRequestData& _oObject);
    // Creates the array member when it is missing (an empty array).
    void GetOrCreateArray(const std::string& _sMember);
    std::string ToJson() const;

private:
    struct SMember
    {
        std::string m_sName;
        std::string m_sJson;                       // scalar or object
        std::vector<std::string> m_asElements;     // array elements (JSON objects)
        bool m_bArray = false;
    };
    SMember& Member(const std::string& _sName, bool _bArray);
    std::string m_sName;
    std::vector<SMember> m_aMembers;
};

class GM2_ILobbyClient
{
public:
    struct SParticipant
    {
        int32_t m_iUserId = 0;
        std::string m_sName;
    };
    virtual ~GM2_ILobbyClient() = default;
    virtual bool HasCurrentGame() const = 0;
    virtual int32_t GetCurrentGameId() const = 0;
    virtual void SetCurrentGameId(int32_t _iId) = 0;
    virtual std::vector<SParticipant> GetParticipants() const = 0;
    // The squad category of the current stage (0 without stage data).
    virtual int32_t GetCurrentStageCategory() const = 0;
    virtual void SendRequest(const GM2_CRequestData& _oRequest) = 0;
};

GM2_ILobbyClient* GM2_SetLobbyClient(GM2_ILobbyClient* _poClient);
GM2_ILobbyClient* GM2_GetLobbyClient();
// The user id of the participant with that name, 0 when none has it.
int32_t GM2_GetParticipantUserId(const std::vector<GM2_ILobbyClient::SParticipant>& _aParticipants,
                                 const std::string& _sName);
