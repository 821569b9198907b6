#include "scriptlib/timer_clibrary.h"

#include "foundation/cassert.h"
#include "foundation/cdateymd.h"
#include "foundation/timer_clock.h"
#include "foundation/timer_ctime.h"


// ---------------------------------------------------------------------------------------------
// One timer

Timer_CLibraryTimer::Timer_CLibraryTimer(Timer_CLibrary* _poLibrary, int32_t _iSlot, float _fDurationMs,
                                         Gui_ComponentHandle _hComponent, int32_t _iRepeat)
    : m_poLibrary(_poLibrary), m_iSlot(_iSlot), m_iRepeat(_iRepeat), m_fDurationMs(_fDurationMs),
      m_hComponent(_hComponent)
{
    m_oStopwatch.Start();
}

bool Timer_CLibraryTimer::Update()
{
    if (IsFinished())
        return false;
    m_oStopwatch.Stop();
    if (!(m_fDurationMs < m_oStopwatch.GetTotalMs()))
    {
        m_oStopwatch.Start();
        return false;
    }
    m_oStopwatch.Reset();
    if (m_iRepeat != 0)
        m_oStopwatch.Start();
    else
        Finish();
    return true;
}

// ---------------------------------------------------------------------------------------------
// The library

Timer_CLibrary::Timer_CLibrary(void* _pvUserPointer)
    : m_oAllocator("Timer_CLibrary"), m_pvUserPointer(_pvUserPointer)
{
}

Timer_CLibrary::~Timer_CLibrary() = default;

int32_t Timer_CLibrary::CreateTimer(float _fDurationMs, Gui_ComponentHandle _hComponent, int32_t _iRepeat)
{
    TWK_ASSERT_AS(2, m_iNumRunningTimers < m_iNumTimers, "m_iNumRunningTimers < m_iNumTimers", "no more timer left");
    TWK_ASSERT_AS(2, _hComponent != GUI_COMPONENT_NONE, "_poComponent", "Timer: bad component parameters");
    for (int32_t iSlot = 0; iSlot < m_iNumTimers; ++iSlot)
    {
        if (m_dpoTimers[iSlot])
            continue;
        m_dpoTimers[iSlot] = std::make_unique<Timer_CLibraryTimer>(this, iSlot, _fDurationMs, _hComponent, _iRepeat);
        ++m_iNumRunningTimers;
        return iSlot + 1;
    }
    return -1;
}

void Timer_CLibrary::DestroyTimer(int32_t iTimerIndex)
{
    // 64-bit, so that no index a script passes can overflow the check.
    const int64_t i64Slot = static_cast<int64_t>(iTimerIndex) - 1;
    const bool bInRange = iTimerIndex > 0 && i64Slot < m_iNumTimers;
    TWK_ASSERT_AS(2, iTimerIndex > 0, "iTimerIndex > 0", "wrong timer index");
    TWK_ASSERT_AS(2, i64Slot < m_iNumTimers, "iTimerIndex - 1 < m_iNumTimers", "wrong timer index");
    if (!bInRange)
        return;
    Timer_CLibraryTimer* poTimer = m_dpoTimers[iTimerIndex - 1].get();
    TWK_ASSERT_AS(2, poTimer != nullptr, "m_dpoTimers[iTimerIndex - 1] != NULL", "wrong timer index");
    if (poTimer)
        poTimer->Finish();
}

void Timer_CLibrary::SendTimerMessage(Gui_CComponentSink* _poComponent, int32_t _iSlot)
{
    TWK_ASSERT_AS(2, _poComponent != nullptr, "_poComponent", "Timer: Can't send message to null component !");
    if (!_poComponent)
        return;
    // Built for each sending: the component receives the arguments writable and may change
    // them, and a handler that polls again must not see its own arguments rewritten.
    Net_CArgument aoMessage[TIMER_MESSAGE_NUM_ARGS];
    aoMessage[0].SetString("Timer");
    aoMessage[1].SetInt(_iSlot + 1);
    _poComponent->m_fn_bMessage(TIMER_MESSAGE_NUM_ARGS, aoMessage);
}

void Timer_CLibrary::FreeTimer(int32_t _iSlot)
{
    m_dpoTimers[_iSlot].reset();
    --m_iNumRunningTimers;
}

void Timer_CLibrary::Update()
{
    if (m_iNumRunningTimers < 1)
        return;
    for (int32_t iSlot = 0; iSlot < m_iNumTimers; ++iSlot)
    {
        Timer_CLibraryTimer* poTimer = m_dpoTimers[iSlot].get();
        if (!poTimer)
            continue;
        if (poTimer->IsFinished())
        {
            FreeTimer(iSlot);
            continue;
        }
        // The component is looked up on every poll: one destroyed since the last poll frees
        // its timer, which then never fires.
        Gui_CComponentSink* poComponent = Gui_FindComponent(poTimer->GetComponent());
        TWK_ASSERT_AS(2, poComponent != nullptr, "IsValidComponent(poComponent)", "INVALID COMPONENT ?");
        if (!poComponent)
        {
            FreeTimer(iSlot);
            continue;
        }
        // The timer is brought to its next state before the component hears of it: its handler
        // may create or destroy timers or even poll again, and the timer is not touched after.
        if (poTimer->Update())
            SendTimerMessage(poComponent, iSlot);
    }
}

const Timer_CLibraryTimer* Timer_CLibrary::GetTimer(int32_t _iSlot) const
{
    if (_iSlot < 0 || _iSlot >= m_iNumTimers)
        return nullptr;
    return m_dpoTimers[_iSlot].get();
}

// ---------------------------------------------------------------------------------------------
// Script functions

namespace
{
Timer_CLibrary* Library(void* _pvUser)
{
    return static_cast<Timer_CLibrary*>(_pvUser);
}

int32_t IntParam(uint32_t _uiNumParams, Net_CArgument* _poParams, uint32_t _uiIndex)
{
    return ScriptLib_GetParam(_uiNumParams, _poParams, _uiIndex).Get_i32Value();
}

// A time value parameter (a 32-bit cell of seconds), broken down as UTC.
Timer_CTime TimeParam(uint32_t _uiNumParams, Net_CArgument* _poParams, uint32_t _uiIndex)
{
    return Timer_CTime(Timer_CTime::FromCell(IntParam(_uiNumParams, _poParams, _uiIndex)));
}

void SetTimeResult(Net_CArgument* _poResult, int64_t _i64Time)
{
    _poResult->SetInt(Timer_CTime::ToCell(_i64Time));
}

void Script_CreateTimer2(void* _pvUser, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument* r)
{
    const float fDurationMs = ScriptLib_GetParam(n, p, 0).GetFloat();
    const Gui_ComponentHandle hComponent = Gui_ComponentHandleFromArgument(ScriptLib_GetParam(n, p, 1));
    const int32_t iRepeat = IntParam(n, p, 2);
    r->SetInt(Library(_pvUser)->CreateTimer(fDurationMs, hComponent, iRepeat));
}

void Script_DestroyTimer(void* _pvUser, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument* r)
{
    Library(_pvUser)->DestroyTimer(IntParam(n, p, 0));
    r->SetInt(0);
}

void Script_GetSeconds(void*, VM_CMemory*, uint32_t, Net_CArgument*, Net_CArgument* r)
{
    r->SetFloat(Timer_GetTimeSeconds());
}

void Script_TimeGetTimeInMs(void*, VM_CMemory*, uint32_t, Net_CArgument*, Net_CArgument* r)
{
    r->SetInt(Timer_GetTimeMs());
}

void Script_GetSystemTime(void*, VM_CMemory*, uint32_t, Net_CArgument*, Net_CArgument* r)
{
    Timer_CTime oNow;
    oNow.SetNow();
    SetTimeResult(r, oNow.GetTime());
}

// The functions that answer one value of the UTC breakdown of their time parameter.
template <int32_t (*Field)(const Timer_CTime&)>
void Script_TimeField(void*, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument* r)
{
    r->SetInt(Field(TimeParam(n, p, 0)));
}

int32_t Year(const Timer_CTime& t) { return t.GetYear(); }
int32_t Month(const Timer_CTime& t) { return t.GetMonth(); }
int32_t Week(const Timer_CTime& t) { return t.GetWeekOfYear(); }
int32_t DayOfYear(const Timer_CTime& t) { return t.GetDayOfYear(); }
int32_t DayOfYearFromZero(const Timer_CTime& t) { return t.GetDayOfYearFromZero(); }
int32_t DayOfMonth(const Timer_CTime& t) { return t.GetDay(); }
int32_t DayOfWeekFromMonday(const Timer_CTime& t) { return t.GetDayOfWeekFromMonday(); }
int32_t Hour(const Timer_CTime& t) { return t.GetHour(); }
int32_t Minute(const Timer_CTime& t) { return t.GetMinute(); }
int32_t Second(const Timer_CTime& t) { return t.GetSecond(); }
int32_t MondayOffset(const Timer_CTime& t) { return (t.GetDayOfWeek() + 6) % 7; }

void Script_MakeTime(void*, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument* r)
{
    SetTimeResult(r, Timer_CTime::MakeDate(IntParam(n, p, 0), IntParam(n, p, 1), IntParam(n, p, 2)));
}

void Script_AddTime(void*, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument* r)
{
    Timer_CTime oTime = TimeParam(n, p, 0);
    const int32_t iUnit = IntParam(n, p, 1);
    const int32_t iAmount = IntParam(n, p, 2);
    switch (iUnit)
    {
    case 0: oTime.AddDays(iAmount); break;
    case 1: oTime.AddYears(iAmount); break;
    case 2: oTime.AddMonths(iAmount); break;
    case 3: oTime.AddHours(iAmount); break;
    default: break;
    }
    SetTimeResult(r, oTime.GetTime());
}

void Script_GetDiffDays(void*, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument* r)
{
    r->SetInt(TimeParam(n, p, 0).GetDiffDays(TimeParam(n, p, 1)));
}

void Script_GetMonthNumDays(void*, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument* r)
{
    r->SetInt(CDateYMD::DaysInMonth(IntParam(n, p, 0), IntParam(n, p, 1)));
}

constexpr ScriptLib_SFunction s_aoScriptFunctions[] = {
    {"CreateTimer2", Script_CreateTimer2},
    {"DestroyTimer", Script_DestroyTimer},
    {"GetPerformanceTimer", Script_GetSeconds},
    {"TimeGetTimeInMs", Script_TimeGetTimeInMs},
    {"TimeGetTimeInS", Script_GetSeconds},
    {"GetSystemTime", Script_GetSystemTime},
    {"GetYearFromTime", Script_TimeField<Year>},
    {"GetMonthFromTime", Script_TimeField<Month>},
    {"GetWeekFromTime", Script_TimeField<Week>},
    {"GetYDayReajusteFromTime", Script_TimeField<DayOfYear>},
    {"GetYDayFromTime", Script_TimeField<DayOfYearFromZero>},
    {"GetMDayFromTime", Script_TimeField<DayOfMonth>},
    {"GetWDayReajusteFromTime", Script_TimeField<DayOfWeekFromMonday>},
    {"GetHourFromTime", Script_TimeField<Hour>},
    {"GetMinFromTime", Script_TimeField<Minute>},
    {"GetSecFromTime", Script_TimeField<Second>},
    {"MakeTime", Script_MakeTime},
    {"AddTime", Script_AddTime},
    {"GetDiffDays", Script_GetDiffDays},
    {"GetMonthNumDays", Script_GetMonthNumDays},
    {"GetMondayOffset", Script_TimeField<MondayOffset>},
};
}

std::span<const ScriptLib_SFunction> Timer_CLibrary::GetScriptFunctions()
{
    return s_aoScriptFunctions;
}

int32_t Timer_CLibrary::RegisterScriptFunctions(VM_CMemory& _oMemory, Timer_CLibrary* _poLibrary)
{
    return ScriptLib_LinkFunctions(_oMemory, _poLibrary, GetScriptFunctions());
}
