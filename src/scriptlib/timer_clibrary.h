#pragma once
// Script timers and the clock and calendar functions of the scripts.
//
// A script creates a one-shot or repeating timer for a GUI component; the application's loop
// polls the library on every idle pass, and a timer whose duration has passed posts the message
// ("Timer", its 1-based index) to its component. Eight timer slots exist. A timer keeps the
// component's handle, never a pointer it would follow blindly: each poll looks the component
// up among the live GUI components, and a timer whose component is gone is freed without firing.
//
// Time values exchanged with scripts are 32-bit cells of seconds since 1970-01-01 00:00:00 UTC
// (read as unsigned, see Timer_CTime::FromCell) and are always broken down as UTC.
#include "foundation/mem_callocator.h"
#include "foundation/timer_ctimer.h"
#include "net/net_cargument.h"
#include "scriptlib/gui_component_sink.h"
#include "scriptlib/scriptlib_binding.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class Timer_CLibrary;

class Timer_CLibraryTimer
{
public:
    Timer_CLibraryTimer(Timer_CLibrary* _poLibrary, int32_t _iSlot, float _fDurationMs, Gui_ComponentHandle _hComponent,
                        int32_t _iRepeat);

    // One poll: stops the stopwatch and reads it. When the duration has been passed (strictly)
    // the timer fires: its stopwatch is emptied, a repeating timer starts again and a one-shot
    // timer lets its component go, and the result is true (the library then sends the timer
    // message). Otherwise the stopwatch runs on and the result is false.
    bool Update();

    bool IsFinished() const { return m_hComponent == GUI_COMPONENT_NONE; }
    // Lets the component go: the timer fires no more and is freed at the next poll.
    void Finish() { m_hComponent = GUI_COMPONENT_NONE; }

    Timer_CLibrary* GetLibrary() const { return m_poLibrary; }
    int32_t GetSlot() const { return m_iSlot; }
    Gui_ComponentHandle GetComponent() const { return m_hComponent; }
    bool IsRepeating() const { return m_iRepeat != 0; }
    float GetDurationMs() const { return m_fDurationMs; }

private:
    Timer_CLibrary* m_poLibrary;
    Timer_CTimer m_oStopwatch;
    int32_t m_iSlot;
    int32_t m_iRepeat;
    float m_fDurationMs;
    Gui_ComponentHandle m_hComponent;
};

class Timer_CLibrary
{
public:
    static constexpr int32_t NUM_TIMERS = 8;
    static constexpr int32_t TIMER_MESSAGE_NUM_ARGS = 2;

    // 8 empty slots.
    explicit Timer_CLibrary(void* _pvUserPointer);
    ~Timer_CLibrary();
    Timer_CLibrary(const Timer_CLibrary&) = delete;
    Timer_CLibrary& operator=(const Timer_CLibrary&) = delete;

    void* GetUserPointer() const { return m_pvUserPointer; }

    // Takes the first empty slot and starts the timer there: its 1-based index, or -1 when all
    // slots are occupied (reported). An empty component is reported; the timer is created all
    // the same and freed at the next poll without firing.
    int32_t CreateTimer(float _fDurationMs, Gui_ComponentHandle _hComponent, int32_t _iRepeat);
    // Stops the timer of that 1-based index from firing; its slot is freed at the next poll.
    // An index outside 1..8 or of an empty slot is reported and changes nothing.
    void DestroyTimer(int32_t _iTimerIndex);
    // Posts the timer message of the slot to the component (reported and skipped for none).
    void SendTimerMessage(Gui_CComponentSink* _poComponent, int32_t _iSlot);
    // The poll of the application's loop.
    void Update();

    int32_t GetNumRunningTimers() const { return m_iNumRunningTimers; }
    // The timer in a slot (0-based), null when the slot is empty.
    const Timer_CLibraryTimer* GetTimer(int32_t _iSlot) const;

    // The script functions, their names and handlers; every handler takes the library as its
    // user pointer.
    static std::span<const ScriptLib_SFunction> GetScriptFunctions();

    // Binds the script functions on the script memory with the library as user pointer.
    // Returns the number of functions bound.
    static int32_t RegisterScriptFunctions(VM_CMemory& _oMemory, Timer_CLibrary* _poLibrary);

private:
    void FreeTimer(int32_t _iSlot);

    Mem_CAllocator m_oAllocator;
    void* m_pvUserPointer;
    std::array<std::unique_ptr<Timer_CLibraryTimer>, NUM_TIMERS> m_dpoTimers;
    int32_t m_iNumTimers = NUM_TIMERS;
    int32_t m_iNumRunningTimers = 0;
};
