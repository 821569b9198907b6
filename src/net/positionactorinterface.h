#pragma once
// Packet interface of an actor on the race route (riders and vehicles). The race server's
// actors implement the getters (their setters report that they are not useful on the server);
// the race view's actors implement the setters and keep the values. The third value is part of
// the interface but travels in no packet.
class PositionActorInterface
{
public:
    virtual ~PositionActorInterface() = default;

    virtual float GetPosition() = 0;      // along the race route
    virtual float GetSpeed() = 0;
    virtual float GetThirdValue() = 0;
    virtual float GetLateralLine() = 0;   // on the road, 0.0 .. 1.0

    virtual void SetPosition(float fPosition) = 0;
    virtual void SetSpeed(float fSpeed) = 0;
    virtual void SetThirdValue(float fValue) = 0;
    virtual void SetLateralLine(float fLine) = 0;
};
