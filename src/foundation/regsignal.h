#pragma once
// Registered signals: the process-wide meeting points of the game's components.
//
// Each registered signal is one Signal (signal.h) with a name, its own re-entrant lock and a
// static fire operation: RegSignal_GetGameMode::Fire() takes the lock, emits (every listener in
// connection order, the last answer kept) and returns the result, or the default (0, 0.0,
// null, the date {1, 0, 1}) when nobody listens. A listener owns a SignalConnection field,
// binds it to one of its member functions and connects it under the signal's lock:
//
//     RegSignal_GetGameMode::Connect(m_oGameModeSlot, this, &Game::GetGameMode);
//
// and stops listening by RegSignal_GetGameMode::Disconnect(m_oGameModeSlot) or by destroying
// the connection. A handler may connect, disconnect or fire (the same signal too) on the
// firing thread: the lock is re-entrant and the emit's cursor rules hold (signal.h).
//
// The signals are built on first use and live until the process ends, so they can be fired
// and connected from any static object's construction or destruction.
#include "foundation/cdateymd.h"
#include "foundation/signal.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>

class DBS_CDatabase;

// Part shared by every registered signal: name, lock and the test reset.
class RegisteredSignalBase
{
public:
    RegisteredSignalBase(const RegisteredSignalBase&) = delete;
    RegisteredSignalBase& operator=(const RegisteredSignalBase&) = delete;

    const char* GetName() const { return m_szName; }
    CriticalSectionLock& GetLock() { return m_oLock; }

    // Unlinks every connection (they stay valid, unlinked) and restores the initial state.
    virtual void Reset() = 0;
    virtual uint64_t GetConnectionCount() = 0;

protected:
    // listed: entered in the registry that RegSignal_ResetAll walks.
    explicit RegisteredSignalBase(const char* name, bool listed = true);
    virtual ~RegisteredSignalBase();

    CriticalSectionLock m_oLock; // destroyed after the derived signal

private:
    const char* m_szName;
    bool m_bListed;
};

template <typename R, typename... A>
class RegisteredSignal final : public RegisteredSignalBase
{
public:
    using SignalType = Signal<R, A...>;
    using Connection = SignalConnection<R, A...>;
    using Slot = typename SignalType::Slot;

    explicit RegisteredSignal(const char* name, typename SignalType::Combiner combiner = &SignalCombiner_KeepLast<Slot>,
                              bool listed = true)
        : RegisteredSignalBase(name, listed), m_oSignal(Signal_DefaultResult<Slot>(), combiner)
    {
        m_oSignal.SetGuardLock(&m_oLock);
    }
    ~RegisteredSignal() override
    {
        CriticalSectionGuard guard(m_oLock);
        m_oSignal.UnlinkFromPeers();
    }

    R Fire(A... a)
    {
        CriticalSectionGuard guard(m_oLock);
        return m_oSignal.Emit(std::forward<A>(a)...);
    }
    void Connect(Connection& connection)
    {
        CriticalSectionGuard guard(m_oLock);
        ::Connect(connection, m_oSignal);
    }
    template <typename T>
    void Connect(Connection& connection, T* object, R (T::*handler)(A...))
    {
        connection.Bind(object, handler);
        Connect(connection);
    }
    void Disconnect(Connection& connection)
    {
        CriticalSectionGuard guard(m_oLock);
        ::Disconnect(connection, m_oSignal);
    }
    bool IsConnected(const Connection& connection)
    {
        CriticalSectionGuard guard(m_oLock);
        return m_oSignal.IsLinkedTo(&connection);
    }

    // The signal itself; its list may only be used while holding GetLock().
    SignalType& GetSignal() { return m_oSignal; }

    void Reset() override
    {
        CriticalSectionGuard guard(m_oLock);
        m_oSignal.UnlinkFromPeers();
    }
    uint64_t GetConnectionCount() override
    {
        CriticalSectionGuard guard(m_oLock);
        return m_oSignal.GetLinkCount();
    }

private:
    SignalType m_oSignal;
};

// The static face of one named registered signal (declared with TWK_REGSIGNAL).
template <typename Tag, typename R, typename... A>
struct RegisteredSignalDecl
{
    using SignalType = RegisteredSignal<R, A...>;
    using Connection = SignalConnection<R, A...>;
    using Result = R;
    using Arguments = std::tuple<A...>;

    static SignalType& Get()
    {
        static SignalType* const s_poSignal = new SignalType(Tag::s_szName);
        return *s_poSignal;
    }
    static R Fire(A... a) { return Get().Fire(std::forward<A>(a)...); }
    static void Connect(Connection& connection) { Get().Connect(connection); }
    template <typename T>
    static void Connect(Connection& connection, T* object, R (T::*handler)(A...))
    {
        Get().Connect(connection, object, handler);
    }
    static void Disconnect(Connection& connection) { Get().Disconnect(connection); }
    static CriticalSectionLock& GetLock() { return Get().GetLock(); }
};

// TWK_REGSIGNAL(Name, Result, Arguments...) declares the registered signal RegSignal_Name.
#define TWK_REGSIGNAL(Name, ...)                                                                    \
    struct RegSignal_##Name final : RegisteredSignalDecl<RegSignal_##Name, __VA_ARGS__>            \
    {                                                                                               \
        static constexpr const char* s_szName = #Name;                                              \
    };

// The firing form by name: RegFire2(GetInvitationState, team, race).
#define RegFire0(Name) RegSignal_##Name::Fire()
#define RegFire1(Name, a1) RegSignal_##Name::Fire(a1)
#define RegFire2(Name, a1, a2) RegSignal_##Name::Fire(a1, a2)
#define RegFire3(Name, a1, a2, a3) RegSignal_##Name::Fire(a1, a2, a3)
#define RegFire4(Name, a1, a2, a3, a4) RegSignal_##Name::Fire(a1, a2, a3, a4)
#define RegFire5(Name, a1, a2, a3, a4, a5) RegSignal_##Name::Fire(a1, a2, a3, a4, a5)

// Type names used in the signal list.
using RegSignalDate = CDateYMD;         // the game date answered by GetCurrentDateYMD
using RegSignalTime = int64_t;          // a time value in seconds since 1970-01-01 UTC
using RegSignalPosition = uint64_t;     // two floats packed by Signal_PackFloats

#include "foundation/regsignal_list.h"

// ---------------------------------------------------------------------------------------------
// Phased tick arrays: N one-argument signals (the fixed step) sharing one lock. Each whole
// fixed step advances the index ((index + 1) mod N, starting at 0, so element 1 fires first)
// and fires that element with the step multiplied by N: a listener of one element is called
// every N-th step with the time of N steps.
class RegisteredPhaseArrayBase : public RegisteredSignalBase
{
protected:
    using RegisteredSignalBase::RegisteredSignalBase;
    // Reports an element index outside 0..count-1; false then.
    static bool CheckPhase(uint32_t phase, uint32_t count);
};

template <uint32_t N>
class RegisteredPhaseArray final : public RegisteredPhaseArrayBase
{
public:
    using SignalType = Signal<void, float>;
    using Connection = SignalConnection<void, float>;
    static constexpr uint32_t COUNT = N;

    explicit RegisteredPhaseArray(const char* name) : RegisteredPhaseArrayBase(name)
    {
        for (SignalType& signal : m_aoSignals)
            signal.SetGuardLock(&m_oLock);
    }
    ~RegisteredPhaseArray() override { Reset(); }

    // Fires the next element with step x N; returns the element fired.
    uint32_t FireNextPhase(float step)
    {
        CriticalSectionGuard guard(m_oLock);
        m_uIndex = (m_uIndex + 1) % N;
        const uint32_t phase = m_uIndex;
        m_aoSignals[phase].Emit(step * static_cast<float>(N));
        return phase;
    }
    void Connect(uint32_t phase, Connection& connection)
    {
        if (!CheckPhase(phase, N))
            return;
        CriticalSectionGuard guard(m_oLock);
        ::Connect(connection, m_aoSignals[phase]);
    }
    template <typename T>
    void Connect(uint32_t phase, Connection& connection, T* object, void (T::*handler)(float))
    {
        connection.Bind(object, handler);
        Connect(phase, connection);
    }
    void Disconnect(uint32_t phase, Connection& connection)
    {
        if (!CheckPhase(phase, N))
            return;
        CriticalSectionGuard guard(m_oLock);
        ::Disconnect(connection, m_aoSignals[phase]);
    }
    uint32_t GetIndex()
    {
        CriticalSectionGuard guard(m_oLock);
        return m_uIndex;
    }

    void Reset() override
    {
        CriticalSectionGuard guard(m_oLock);
        for (SignalType& signal : m_aoSignals)
            signal.UnlinkFromPeers();
        m_uIndex = 0;
    }
    uint64_t GetConnectionCount() override
    {
        CriticalSectionGuard guard(m_oLock);
        uint64_t count = 0;
        for (SignalType& signal : m_aoSignals)
            count += signal.GetLinkCount();
        return count;
    }

private:
    std::array<SignalType, N> m_aoSignals;
    uint32_t m_uIndex = 0;
};

struct RegSignal_TickPhase8
{
    static RegisteredPhaseArray<8>& Get();
};
struct RegSignal_TickPhase32
{
    static RegisteredPhaseArray<32>& Get();
};

// The lock the frame driver holds around the per-frame signals of one frame.
struct FrameLock
{
    static CriticalSectionLock& Get();
};

// The frame driver's fires. One frame: under FrameLock, FrameUpdate, FrameRender, FramePost
// (each with the frame time), then FrameEnd. One whole fixed step: FixedTickPre, FixedTick,
// FixedTickPost (each with the step), then the next element of TickPhase8 and of TickPhase32.
void RegSignal_FireFrame(float frameTime);
void RegSignal_FireFixedStep(float step);

// Test hook: unlinks every connection of every registered signal built so far (the
// connections stay valid) and puts the phased arrays back to index 0.
void RegSignal_ResetAll();

// ---------------------------------------------------------------------------------------------
// Named signal descriptors: a registered signal described by name, with the texts of its
// result and argument types ("UNUSABLE" for an unused position) and five 64-bit argument
// values set one by one. Fire emits the described signal and gives back its result as text.
class RegSignalDescriptor
{
public:
    static constexpr int ARGUMENT_COUNT = 5;

    virtual ~RegSignalDescriptor() = default;

    const std::string& GetName() const { return m_sName; }
    const std::string& GetResultType() const { return m_sResultType; }
    // Empty text for a position outside 0..4.
    const std::string& GetArgumentType(int index) const;
    // A position outside 0..4 is reported and ignored (reads give 0).
    void SetArgument(int index, uint64_t value);
    uint64_t GetArgument(int index) const;

    virtual std::string Fire() = 0;

protected:
    RegSignalDescriptor(std::string name, std::string resultType, const std::array<std::string, ARGUMENT_COUNT>& argumentTypes);

private:
    std::string m_sName;
    std::string m_sResultType;
    std::array<std::string, ARGUMENT_COUNT> m_asArgumentTypes;
    std::array<std::atomic<uint64_t>, ARGUMENT_COUNT> m_auArguments{};
};

// The process-wide map from signal name to the factory of its descriptor ("EndGame").
// Null for an unknown name.
RegSignalDescriptor* RegSignalDescriptor_Find(const std::string& name);

// The lookup signal: asks every descriptor for the signal of that name (first non-null
// answer); null when no descriptor knows it.
SignalBase* RegSignal_LookupByName(const std::string& name);
