#pragma once
// The online game as the result processes reach it through the lobby client, which is built
// later: the current game (id and participants), the squad category of the current stage, and
// sending a named request with its JSON text (the form of the lobby client's SendRequest). The
// lobby client implements it once it exists; installed process-wide (install returns the
// previous one; null restores "none"). None installed: there is no current game and nothing is
// sent.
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

class GM2_IOnlineGame
{
public:
    struct SParticipant
    {
        int32_t m_iUserId = 0;
        std::string m_sName;
    };
    virtual ~GM2_IOnlineGame() = default;
    virtual bool HasCurrentGame() const = 0;
    virtual int32_t GetCurrentGameId() const = 0;
    virtual void SetCurrentGameId(int32_t _iId) = 0;
    virtual std::vector<SParticipant> GetParticipants() const = 0;
    // The squad category of the current stage (0 without stage data).
    virtual int32_t GetCurrentStageCategory() const = 0;
    // A request whose class is _sName and whose text is the request's JSON.
    virtual void SendRequest(const std::string& _sName, const std::string& _sJsonText) = 0;
};

GM2_IOnlineGame* GM2_SetOnlineGame(GM2_IOnlineGame* _poClient);
GM2_IOnlineGame* GM2_GetOnlineGame();
// The user id of the participant with that name, 0 when none has it.
int32_t GM2_GetParticipantUserId(const std::vector<GM2_IOnlineGame::SParticipant>& _aParticipants,
                                 const std::string& _sName);
