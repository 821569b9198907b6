#pragma once
// Base of the in-race packets: a bit-packing buffer, the 16-byte packet header with the race
// time stamp, an optional additional header (each packet class defines it) and the receive
// clock the race view interpolates with.
//
// A packet's content before compression:
//   offset 0    16 bytes   header (kind i32, time scale f32, rate factor f32, race time f32; LE)
//   offset 16   A bytes    additional header of the packet class (0, 4, 8 or 28)
//   offset 16+A            the packed bits (the whole bit buffer, zero beyond the bits written)
//
// Received packets are untrusted: a packet of another kind, a packet shorter than its headers,
// an additional header the packet class refuses (a level of detail or bit format it cannot
// read), a bit buffer shorter than the values the layout reads, or a header with a non-finite
// value is dropped with a report and changes no registered object, no header and no clock.
#include "foundation/bitdata.h"

#include <cstdint>
#include <memory>

class Net_CManager;

struct NetActor_SHeader
{
    static constexpr uint32_t SIZE = 16;

    int32_t m_ePacketKind = 0;
    float m_fTimeScale = 1.0f;
    float m_fRateFactor = 1.0f;
    float m_fDeltaTimeFromStartRaceInS = 0.0f;

    void Write(uint8_t* puiOut) const;
    static NetActor_SHeader Read(const uint8_t* puiBytes);
};

// The receive clock (race view side).
struct NetActor_SReceiveClock
{
    int32_t m_iNewData = 0;
    float m_fLastPacketTime = 0.0f;
    // Real time in seconds of the last read (the millisecond tick x 0.001).
    float m_fLastReceiveTime = 0.0f;
    float m_fReceiveInterval = 0.0f;
    float m_fInterpolationInterval = 0.0f;
    float m_fSyncLocalTime = 0.0f;
    float m_fSyncPacketTime = 0.0f;
    // Advanced by the race view; only read here.
    float m_fLocalTime = 0.0f;
    float m_fPacketTime = 0.0f;
    int32_t m_iReadStep = 0;
    int32_t m_iReadState = 0;
    float m_fClockTimeScale = 1.0f;
    float m_fClockRateFactor = 0.0f;
    // Millisecond tick of the last read; intervals are taken between ticks (wrap-safe), and
    // "no read yet" is its own flag rather than a receive time of 0.
    uint32_t m_uiLastReceiveTick = 0;
    bool m_bReceived = false;
};

class NetActor
{
public:
    // Limits of the interpolation interval, and the gaps of the resynchronisation rules.
    static constexpr float MIN_INTERPOLATION_INTERVAL = 0.0333334f;
    static constexpr float MAX_INTERPOLATION_INTERVAL = 1.2f;
    static constexpr float MAX_DRIFT_TEST_INTERVAL = 1.8f;
    static constexpr float RESYNC_DRIFT = 0.3f;

    // numDataTypes data types; a buffer of numDataTypes x bufferEntries x 4 bytes (none for 0:
    // the buffer then arrives with the first packet read).
    NetActor(int32_t numDataTypes, int32_t bufferEntries);
    virtual ~NetActor();
    NetActor(const NetActor&) = delete;
    NetActor& operator=(const NetActor&) = delete;

    // Reads a packet handed over by a race server in the same process: the bits must already be
    // in the buffer (GetDataBuffer().SetBuffer) and the additional header copied.
    virtual void ReceiveLocal(const NetActor_SHeader& stHeader);
    // Takes the additional header of the source packet (as ReceiveLocal's caller does).
    virtual void CopyAdditionalHeader(NetActor& oSource);
    // Reads a received packet; false when it was dropped (reported) or ignored as out of order.
    virtual bool ReadFromBuffer(const uint8_t* puiBuffer, uint32_t uiSize);

    // Declares the data types' formats for the current level of detail.
    virtual void BuildLayout() = 0;
    // Writes the registered entries' values into the bit buffer.
    virtual void WriteData() = 0;
    // Reads the bit buffer (from its start) into the registered entries; false (reported, no
    // entry changed) when the buffer does not hold the values.
    bool ReadData();

    // The additional header to send (size bytes; null and 0 when the class has none).
    virtual const uint8_t* GetAdditionalHeader(int32_t& iSize);
    // Takes an additional header of at most iAvailable bytes; the bytes consumed, or -1 when it
    // is refused (too short, or values the packet cannot read), in which case nothing changes.
    virtual int32_t SetAdditionalHeader(const uint8_t* puiBytes, int32_t iAvailable, int32_t ePacketKind);

    // Packs the packet (WriteData) and stamps it with the race time; with a network manager,
    // also compresses header, additional header and the whole bit buffer into one compressed
    // frame of the manager's compression buffer.
    void CompressAndSend(float fRaceTime);

    void SetNetManager(Net_CManager* poManager) { m_poNetManager = poManager; }
    Net_CManager* GetNetManager() const { return m_poNetManager; }
    BitData& GetDataBuffer() { return *m_poDataBuffer; }
    const BitData& GetDataBuffer() const { return *m_poDataBuffer; }
    NetActor_SHeader& GetHeader() { return m_oHeader; }
    const NetActor_SHeader& GetHeader() const { return m_oHeader; }
    NetActor_SReceiveClock& GetClock() { return m_oClock; }
    const NetActor_SReceiveClock& GetClock() const { return m_oClock; }
    bool IsFirstPacketPending() const { return m_iFirstPacketPending != 0; }
    bool IsFirstPacket() const { return m_iFirstPacket != 0; }

protected:
    // Reads the values of the bit buffer into a staging area (no entry changed); false when a
    // read ran past the buffer. Reports of bad values go out here.
    virtual bool DecodeData() = 0;
    // Gives the staged values to the entries, then tells the read listener.
    virtual void ApplyData() = 0;

    int32_t m_iFirstPacketPending = 1;
    int32_t m_iFirstPacket = 0;
    Net_CManager* m_poNetManager = nullptr;
    std::unique_ptr<BitData> m_poDataBuffer;
    NetActor_SHeader m_oHeader;
    NetActor_SReceiveClock m_oClock;

private:
    // Steps shared by both reads: the interval step, then the drift test (also the time-scale
    // test for network reads), then the read state.
    void UpdateClock(const NetActor_SHeader& stHeader, bool bNetworkRead);
    void ReadAndApply();
};
