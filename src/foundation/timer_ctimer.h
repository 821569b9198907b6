#pragma once
// Stopwatch over the system millisecond counter (Platform_TickMs, injectable for tests).
#include <cstdint>

class Timer_CTimer
{
public:
    Timer_CTimer() = default;

    // Must be stopped (reported otherwise, then started all the same). Gives the start clock in seconds.
    double Start();
    // Must be running (reported otherwise, then stopped all the same). Gives the total in seconds.
    // A span across the wrap of the 32-bit counter counts as the time that really passed.
    double Stop();
    // Must be stopped (reported otherwise). The total in milliseconds.
    float GetTotalMs() const;
    // Total 0 and stopped; start and stop keep their values.
    void Reset();

    bool IsRunning() const { return m_i32IsRunning != 0; }
    double GetTotal() const { return m_dTotal; }

private:
    double m_dTotal = 0.0;
    double m_dStart = 0.0;
    double m_dStop = 0.0;
    int32_t m_i32IsRunning = 0;
};
