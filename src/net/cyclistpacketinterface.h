#pragma once
// A rider's packet interface: 52 values, each with a getter and a setter. The race server's
// riders implement the getters (their setters report that they are not useful on the server,
// except the setter of the receiving-effort flag, which clears it); the race view's riders
// implement the setters and keep the values.
//
// Values are numbered 1 .. 52 (the number is what the packet layouts name); integer values are
// int32_t, the others float.
#include <cstdint>

// X(number, type, Name) for every value, in number order.
#define TWK_CYCLIST_PACKET_VALUES(X)                                                                   \
    X(1, int32_t, CurrentAction)                                                                       \
    X(2, int32_t, Order)                                                                               \
    X(3, int32_t, FutureAction)                                                                        \
    X(4, int32_t, TargetedRider)                                                                       \
    X(5, int32_t, SecondRiderReference)                                                                \
    X(6, int32_t, CurrentEffortReplacedByFutureEffort)                                                 \
    X(7, int32_t, FutureEffortReplacedByDefaultEffort)                                                 \
    X(8, int32_t, RoleUpdatedFromTactic)                                                               \
    X(9, int32_t, SensationOnFire)                                                                     \
    X(10, int32_t, SensationThirst)                                                                    \
    X(11, int32_t, SensationEnergyGel)                                                                 \
    X(12, float, HeartRate)                                                                            \
    X(13, float, Energy)                                                                               \
    X(14, float, Boost)                                                                                \
    X(15, float, MaxBoost)                                                                             \
    X(16, float, RedEnergy)                                                                            \
    X(17, float, Sprint)                                                                               \
    X(18, float, EnergyDrink)                                                                          \
    X(19, int32_t, StatusValue19)                                                                      \
    X(20, int32_t, ActionCanBeCommented)                                                               \
    X(21, int32_t, CollaborationExplanation)                                                           \
    X(22, int32_t, CollaborationExplanationDetail)                                                     \
    X(23, float, CollaborationExplanationValue)                                                        \
    X(24, int32_t, RelayerRole)                                                                        \
    X(25, int32_t, Handicap)                                                                           \
    X(26, int32_t, LeavingRelay)                                                                       \
    X(27, int32_t, TakingRelay)                                                                        \
    X(28, int32_t, DayFeelings)                                                                        \
    X(29, float, DayFeelingsValue)                                                                     \
    X(30, float, StatusValue30)                                                                        \
    X(31, int32_t, AtMaxPowerWanted)                                                                   \
    X(32, int32_t, StatusValue32)                                                                      \
    X(33, int32_t, StatusValue33)                                                                      \
    X(34, int32_t, StatusValue34)                                                                      \
    X(35, int32_t, HeadsFavouritesGroup)                                                               \
    X(36, int32_t, ReceivingEffort)                                                                    \
    X(37, int32_t, ViewValue37)                                                                        \
    X(38, int32_t, ViewValue38)                                                                        \
    X(39, int32_t, StrategicGroupIndex)                                                                \
    X(40, int32_t, StrategicGroupLeader)                                                               \
    X(41, float, StatusValue41)                                                                        \
    X(42, int32_t, EnoughPowerToSprint)                                                                \
    X(43, float, Effort)                                                                               \
    X(44, float, CurrentMaxSprint)                                                                     \
    X(45, float, SuperPowerEnergy)                                                                     \
    X(46, int32_t, TrackSprintValue)                                                                   \
    X(47, int32_t, AutoControlMode)                                                                    \
    X(48, float, WindProtection)                                                                       \
    X(49, int32_t, Eliminated)                                                                         \
    X(50, int32_t, Points)                                                                             \
    X(51, int32_t, LastSprintPoints)                                                                   \
    X(52, float, Chrono200m)

class CyclistPacketInterface
{
public:
    static constexpr int32_t NUM_VALUES = 52;

    virtual ~CyclistPacketInterface() = default;

#define TWK_CYCLIST_PACKET_GETTER(number, type, name) virtual type Get##name() = 0;
    TWK_CYCLIST_PACKET_VALUES(TWK_CYCLIST_PACKET_GETTER)
#undef TWK_CYCLIST_PACKET_GETTER
#define TWK_CYCLIST_PACKET_SETTER(number, type, name) virtual void Set##name(type value) = 0;
    TWK_CYCLIST_PACKET_VALUES(TWK_CYCLIST_PACKET_SETTER)
#undef TWK_CYCLIST_PACKET_SETTER

    // Access by value number (1 .. 52). An integer value goes through these as a whole number;
    // a number outside 1 .. 52 is reported and gives 0 or sets nothing.
    static bool IsFloatValue(int32_t iValue);
    double GetValue(int32_t iValue);
    void SetValue(int32_t iValue, double dValue);
};
