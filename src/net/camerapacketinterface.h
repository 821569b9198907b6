#pragma once
// Camera packet interface of a race vehicle (the cars and motorbikes following the race). The
// race server's vehicles implement the getters (their setters do nothing); the race view's
// vehicle records implement the setters.
class CameraPacketInterface
{
public:
    // Accompanied rider value of a vehicle that accompanies no rider.
    static constexpr int NO_RIDER = 255;

    virtual ~CameraPacketInterface() = default;

    // In-race index of the rider the vehicle accompanies while it accompanies one, else NO_RIDER.
    virtual int GetAccompaniedRider() = 0;
    // A value 0 .. 3 the vehicle keeps for the view's cameras.
    virtual int GetCameraValue() = 0;
    virtual void SetAccompaniedRider(int iRider) = 0;
    virtual void SetCameraValue(int iValue) = 0;
};
