#pragma once
// The two hooks the network layer needs of the script side, kept to the least:
// - the GUI component that receives script events: the event's arguments (the first being the
//   event name) are handed to its message operation;
// - the network script library: remembers the client a script event is about, and holds the
//   host address text that "Connect" carries.
#include <cstdint>

class Net_CArgument;
class Net_CClient;

class Net_IScriptComponent
{
public:
    virtual ~Net_IScriptComponent() = default;
    // args holds NET_MAX_ARGS slots of which argCount are in use.
    virtual void RunNetEvent(uint32_t argCount, Net_CArgument* args) = 0;
};

class Net_ILibrary
{
public:
    virtual ~Net_ILibrary() = default;
    virtual void SetCurrentClient(Net_CClient* client) = 0;
    virtual const char* GetHostAddress() const = 0;
};
