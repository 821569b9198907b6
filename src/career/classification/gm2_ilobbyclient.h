#pragma once
// The online lobby client as the result processes reach it: the solo-game report after a stage
// and the game-results requests of online games (a message class and its JSON text). The lobby
// client implements it once it exists; until then none is installed and nothing is sent (no
// report is made up). Tests install a recorder.
#include <cstdint>
#include <string>

class GM2_ILobbyClient
{
public:
    virtual ~GM2_ILobbyClient() = default;
    // "RequestSoloGameDone", without data.
    virtual void RequestSoloGameDone() = 0;
    // A request whose class is _sName and whose "textxml" argument holds _sJsonText.
    virtual void SendRequest(const std::string& _sName, const std::string& _sJsonText) = 0;
};

// Installs the lobby client (null: none); returns the previous one.
GM2_ILobbyClient* GM2_SetLobbyClient(GM2_ILobbyClient* _poClient);
GM2_ILobbyClient* GM2_GetLobbyClient();
