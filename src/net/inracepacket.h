#pragma once
// The packet layer above NetActor shared by every in-race packet: the packet kind, the table
// of registered race objects, the level of detail and the read listener.
//
// A packet never carries object identities: entry i of the race server's packet is read into
// entry i of the race view's packet, so both sides register their objects in the same order.
#include "foundation/cassert.h"
#include "net/netactor.h"

#include <array>
#include <cstdint>

enum eRacePacketLOD : int32_t
{
    eRacePacketLOD_Network = 0,       // coarser layouts, while network clients are connected
    eRacePacketLOD_Local = 1,         // finer layouts, while only a local race view is fed
    eRacePacketLOD_NotInitialized = 2 // no layout yet
};

// Packet kinds (the first header field).
enum eInRacePacketKind : int32_t
{
    eInRacePacket_CyclistInfos = 0,
    eInRacePacket_Position = 1,
    eInRacePacket_PositionAndWeather = 2,
    eInRacePacket_CameraInfos = 3,
};

// Told by a packet after it has read a packet (the race view implements it).
class PacketReadListener
{
public:
    virtual ~PacketReadListener() = default;
    virtual void OnPacketRead(int32_t ePacketKind) = 0;
};

class InRacePacket : public NetActor
{
public:
    // The most entries a packet holds (the riders of a race).
    static constexpr int32_t MAX_ENTRIES = 200;

    // numEntries: entries read and written (0 .. MAX_ENTRIES, else reported and brought into
    // range); bufferEntries: entries the own bit buffer is sized for (0: none of its own).
    InRacePacket(int32_t ePacketKind, int32_t numDataTypes, int32_t numEntries, int32_t bufferEntries);

    // Stores the level and builds its layout when it differs (the position packets apply their
    // precision rule).
    virtual void SetPacketLOD(int32_t ePacketLOD);
    int32_t GetPacketLOD() const { return m_ePacketLOD; }
    int32_t GetNumEntries() const { return m_iNumEntries; }
    int32_t GetPacketKind() const { return m_oHeader.m_ePacketKind; }
    void SetReadListener(PacketReadListener* poListener) { m_poReadListener = poListener; }
    PacketReadListener* GetReadListener() const { return m_poReadListener; }

protected:
    // Levels with a layout.
    static bool IsCodedLOD(int32_t ePacketLOD)
    {
        return ePacketLOD == eRacePacketLOD_Network || ePacketLOD == eRacePacketLOD_Local;
    }
    // Checks the buffer and the level before a layout is declared; clears every used mark. False
    // (reported) when no layout can be declared.
    bool BeginLayout();
    // An index of the entry table, checked against the number of entries (reported otherwise).
    bool IsValidEntryIndex(int32_t iIndex) const;
    // Calls OnPacketRead on the listener.
    void NotifyRead();
    // Calls fn(data type, entry index) in the order of the packed values: every data type the
    // layout uses in increasing order, for each the entries from the last to the first.
    template <class TFunction>
    void ForEachPackedValue(TFunction&& fn) const
    {
        for (int32_t type = 0; type < m_poDataBuffer->GetNumDataType(); ++type)
            if (m_poDataBuffer->IsDataTypeUsed(type))
                for (int32_t i = m_iNumEntries - 1; i >= 0; --i)
                    fn(type, i);
    }

    // The 4-byte additional header holding the level of detail (rider and camera packets).
    const uint8_t* GetLODHeader(int32_t& iSize);
    int32_t SetLODHeader(const uint8_t* puiBytes, int32_t iAvailable);

    int32_t m_iNumEntries = 0;
    PacketReadListener* m_poReadListener = nullptr;
    int32_t m_ePacketLOD = eRacePacketLOD_NotInitialized;

private:
    uint8_t m_aucLODHeader[4] = {};
};

// The entry table of a packet whose entries are TEntry interfaces.
template <class TEntry>
class InRacePacketOf : public InRacePacket
{
public:
    using InRacePacket::InRacePacket;

    TEntry* GetEntry(int32_t iIndex) const
    {
        return (iIndex >= 0 && iIndex < MAX_ENTRIES) ? m_apoEntries[static_cast<size_t>(iIndex)] : nullptr;
    }

protected:
    // Stores the entry at the index; a null entry (reported with the class's message) or an index
    // outside the entries (reported) stores nothing.
    void StoreEntry(int32_t iIndex, TEntry* poEntry, const char* szExpression, const char* szMessage)
    {
        TWK_ASSERT_AS(2, poEntry != nullptr, szExpression, szMessage);
        if (poEntry == nullptr || !IsValidEntryIndex(iIndex))
            return;
        m_apoEntries[static_cast<size_t>(iIndex)] = poEntry;
    }

    std::array<TEntry*, MAX_ENTRIES> m_apoEntries{};
};
