#pragma once
// The race server's side of the in-race packet stream: the send period, the level of detail
// and header scales of a cycle, the sends over the game server's connections and the delivery
// to a race view in the same process.
//
// Road races (and time trials) send four packets per cycle, camera information, rider positions
// and rider information with advance 0, vehicle positions with advance 1: the connections
// receive whole sets in turn. Track races send rider positions and rider information once per
// connection, up to MAX_TRACK_CONNECTIONS a cycle, so every connection gets every cycle.
//
// Vehicles go into the vehicle position packet and the camera packet at the same index
// (RegisterVehicle), in the order of the race view's vehicle list, on both sides.
#include "net/actorserver.h"

#include <cstdint>

class CameraInfosPacket;
class CameraPacketInterface;
class ClientPacketSet;
class CyclistInfosPacket;
class InRacePacket;
class Net_CClientList;
class Net_CManager;
class PositionActorInterface;
class PositionAndWeatherPacket;
class PositionPacket;

class InRacePacketStream
{
public:
    enum ERaceKind : int32_t
    {
        eRoadRace = 0,
        eTrackRace = 1,
    };

    static constexpr float LOCAL_SEND_PERIOD = 0.1f;
    static constexpr float NETWORK_RATE_PERIOD = 10649.6f;
    static constexpr float MIN_CONNECTION_PERIOD = 0.16f;
    static constexpr int32_t MAX_TRACK_CONNECTIONS = 32;

    InRacePacketStream(Net_CManager* poNetManager, ERaceKind eKind);

    // The race server's packets (not owned); a track race has no vehicle or camera packet.
    void SetPackets(CyclistInfosPacket* poCyclists, PositionPacket* poPositions,
                    PositionAndWeatherPacket* poVehicles = nullptr, CameraInfosPacket* poCameras = nullptr);
    void SetClientList(Net_CClientList* poClients) { m_oActorServer.SetClientList(poClients); }
    // The race view in the same process (null: none).
    void SetLocalView(ClientPacketSet* poView) { m_poLocalView = poView; }
    ActorServer& GetActorServer() { return m_oActorServer; }

    // Registers a vehicle in both vehicle packets at the same index.
    static void RegisterVehicle(PositionAndWeatherPacket* poVehicles, CameraInfosPacket* poCameras, int32_t iIndex,
                                PositionActorInterface* poActor, CameraPacketInterface* poCamera);

    // 0.1 s without connections; else 10649.6 / network rate, at least 0.16 s / connections (a
    // rate that is not positive gives that floor).
    static float GetSendPeriod(int32_t iConnections, float fNetworkRate);
    // Adds the frame time; when the accumulated time reaches the period it returns to 0 and a
    // cycle runs (true).
    bool Update(float fFrameTime, float fRaceTime, float fTimeScale, float fRaceSpeed, float fNetworkRate);
    // One send cycle at the race time; the header scale is time scale x race speed.
    void RunCycle(float fRaceTime, float fTimeScale, float fRaceSpeed);

private:
    void Deliver(InRacePacket* poServer, InRacePacket* poView);

    ActorServer m_oActorServer;
    ERaceKind m_eKind;
    CyclistInfosPacket* m_poCyclists = nullptr;
    PositionPacket* m_poPositions = nullptr;
    PositionAndWeatherPacket* m_poVehicles = nullptr;
    CameraInfosPacket* m_poCameras = nullptr;
    ClientPacketSet* m_poLocalView = nullptr;
    float m_fAccumulator = 0.0f;
};
