#pragma once
// Plain implementations of the in-race packet interfaces that keep the values they are given
// and give them back: the storage a race view's rider, actor, vehicle record or weather can be
// built on, and a stand-in for either side where no race object exists.
#include "net/camerapacketinterface.h"
#include "net/cyclistpacketinterface.h"
#include "net/positionactorinterface.h"
#include "net/raceweatherinterface.h"

#include <array>

class CyclistPacketValues : public CyclistPacketInterface
{
public:
    // Value n (1 .. 52) at index n; integer values are kept as whole numbers.
    std::array<double, NUM_VALUES + 1> m_adValues{};

#define TWK_CYCLIST_PACKET_VALUE_GET(number, type, name)                                               \
    type Get##name() override { return static_cast<type>(m_adValues[number]); }
    TWK_CYCLIST_PACKET_VALUES(TWK_CYCLIST_PACKET_VALUE_GET)
#undef TWK_CYCLIST_PACKET_VALUE_GET
#define TWK_CYCLIST_PACKET_VALUE_SET(number, type, name)                                               \
    void Set##name(type value) override { m_adValues[number] = static_cast<double>(value); }
    TWK_CYCLIST_PACKET_VALUES(TWK_CYCLIST_PACKET_VALUE_SET)
#undef TWK_CYCLIST_PACKET_VALUE_SET
};

class PositionActorValues : public PositionActorInterface
{
public:
    PositionActorValues(float fPosition = 0.0f, float fSpeed = 0.0f, float fThird = 0.0f, float fLine = 0.0f)
        : m_fPosition(fPosition), m_fSpeed(fSpeed), m_fThird(fThird), m_fLine(fLine)
    {
    }

    float GetPosition() override { return m_fPosition; }
    float GetSpeed() override { return m_fSpeed; }
    float GetThirdValue() override { return m_fThird; }
    float GetLateralLine() override { return m_fLine; }
    void SetPosition(float fValue) override { m_fPosition = fValue; }
    void SetSpeed(float fValue) override { m_fSpeed = fValue; }
    void SetThirdValue(float fValue) override { m_fThird = fValue; }
    void SetLateralLine(float fValue) override { m_fLine = fValue; }

    float m_fPosition, m_fSpeed, m_fThird, m_fLine;
};

class CameraPacketValues : public CameraPacketInterface
{
public:
    int GetAccompaniedRider() override { return m_iRider; }
    int GetCameraValue() override { return m_iCameraValue; }
    void SetAccompaniedRider(int iRider) override { m_iRider = iRider; }
    void SetCameraValue(int iValue) override { m_iCameraValue = iValue; }

    int m_iRider = NO_RIDER;
    int m_iCameraValue = 0;
};

class RaceWeatherValues : public RaceWeatherInterface
{
public:
    float GetSnowIntensity() override { return m_fSnowIntensity; }
    void GetWindVector(float (&afWind)[3]) override
    {
        for (int k = 0; k < 3; ++k)
            afWind[k] = m_afWind[k];
    }
    void SetSnowIntensity(float fIntensity) override { m_fSnowIntensity = fIntensity; }
    void SetWindVector(const float (&afWind)[3]) override
    {
        for (int k = 0; k < 3; ++k)
            m_afWind[k] = afWind[k];
    }

    float m_fSnowIntensity = 0.0f;
    float m_afWind[3] = {};
};
