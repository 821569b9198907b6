#pragma once
// Typed signals and the connections that listen to them.
//
// A Signal<R, A...> holds a list of links to SignalConnection<R, A...> objects; emitting it
// calls every connected handler in the order the connections were made and folds the answers
// into one result with a combiner. Each link exists on both sides (a node in the signal's list
// whose peer is the connection, and a node in the connection's list whose peer is the signal),
// so destroying either side removes the link from the other one.
//
// Emitting walks the list with a cursor that lives in the signal: a handler may connect,
// disconnect, destroy another listener or emit the same signal again while the walk goes on.
// All link nodes come from one process-wide pool whose lock also serialises every change of
// a link list, so connections shared by signals guarded by different locks stay consistent.
#include "platform/critical_section.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

class SignalBase;

// One link of a list: a circular doubly linked list with a sentinel head (peer null).
struct SignalLinkNode
{
    SignalLinkNode* m_poPrev = nullptr;
    SignalLinkNode* m_poNext = nullptr;
    SignalBase* m_poPeer = nullptr;
};

// The process-wide source of link nodes. Every node taken is newly allocated and every node
// given back is freed (the free array keeps none), so the pool serialises node allocation.
// Its lock is also the lock under which link lists change.
class SignalNodePool
{
public:
    static SignalNodePool& Get();

    SignalLinkNode* TakeNode();
    void GiveBackNode(SignalLinkNode* node);

    CriticalSectionLock& GetLock() { return m_oLock; }
    // Nodes taken and not given back (heads included); for diagnostics and tests.
    uint64_t GetLiveNodeCount();

    // Exit routine: frees the nodes left in the free array.
    void ReleaseFreeNodes();

private:
    SignalNodePool() = default;

    CriticalSectionLock m_oLock;
    std::vector<SignalLinkNode*> m_vFree;
    uint64_t m_uLiveNodes = 0;
};

// Circular list of links with its own head node, taken from the pool at construction.
class SignalLinkList
{
public:
    SignalLinkList();
    ~SignalLinkList();
    SignalLinkList(const SignalLinkList&) = delete;
    SignalLinkList& operator=(const SignalLinkList&) = delete;

    SignalLinkNode* Head() const { return m_poHead; }
    SignalLinkNode* Find(const SignalBase* peer) const;
    // Gives every node back to the pool and leaves the list empty.
    void Clear();

private:
    SignalLinkNode* m_poHead;
};

// Common part of signals and connections: the link list, its count and the emit cursor.
class SignalBase
{
public:
    SignalBase(const SignalBase&) = delete;
    SignalBase& operator=(const SignalBase&) = delete;
    virtual ~SignalBase();

    // One-sided link operations (Connect and Disconnect run them on both sides). Linking a
    // peer of another signature than the matching connection/signal type is not allowed.
    void AddLink(SignalBase* peer);      // no-op when the link exists
    void RemoveLink(SignalBase* peer);   // no-op when there is none; moves the cursor past it
    // Removes every link, on this side and on each peer's side (taking the peer's guard lock
    // when it has one).
    void UnlinkFromPeers();

    uint64_t GetLinkCount() const { return m_uLinkCount; }
    bool IsLinkedTo(const SignalBase* peer) const;

    // The lock that guards this object's list while it is walked (registered signals); null
    // for member signals and connections.
    CriticalSectionLock* GetGuardLock() const { return m_poGuardLock; }
    void SetGuardLock(CriticalSectionLock* lock) { m_poGuardLock = lock; }

    // Links connection and signal on both sides (nothing when they are the same object or
    // already linked), and the reverse. Callers hold the signal's guard lock when it has one.
    static void LinkPair(SignalBase& connection, SignalBase& signal);
    static void UnlinkPair(SignalBase& connection, SignalBase& signal);

protected:
    SignalBase();

    // Marks an emit in progress so that destroying the signal from inside a handler ends the
    // walk instead of reading freed memory.
    struct EmitFrame
    {
        explicit EmitFrame(SignalBase& owner);
        ~EmitFrame();
        SignalBase* m_poOwner;
        EmitFrame* m_poOuter;
        bool m_bOwnerDestroyed = false;
    };

    // Run by the most derived destructor, before the derived part is gone.
    void ReleaseLinks();

    SignalLinkList m_oLinks;
    uint64_t m_uLinkCount = 0;
    SignalLinkNode* m_poCursor;
    CriticalSectionLock* m_poGuardLock = nullptr;
    EmitFrame* m_poEmitFrames = nullptr;

private:
    void RemoveNode(SignalLinkNode* node);
};

// The slot a result is accumulated in: a void signal still carries an 8-byte slot (0).
template <typename R>
struct SignalResultSlot
{
    using Type = R;
};
template <>
struct SignalResultSlot<void>
{
    using Type = uint64_t;
};

// Default result of an emit with no answer: 0, 0.0, null or the date {1, 0, 1}.
template <typename T>
T Signal_DefaultResult()
{
    return T{};
}

// The combiners. KeepLast stores each answer (the result is the last handler's answer);
// FirstNonNull stores each answer and stops the emit at the first non-null one.
template <typename T>
bool SignalCombiner_KeepLast(T* accumulated, T value)
{
    *accumulated = value;
    return true;
}

template <typename T>
    requires(std::is_pointer_v<T> || std::is_same_v<T, uint64_t>)
bool SignalCombiner_FirstNonNull(T* accumulated, T value)
{
    *accumulated = value;
    return value == T{};
}

// Two floats (a screen position or movement in pixels) packed into one 64-bit argument:
// x in the low 32 bits, y in the high 32 bits.
uint64_t Signal_PackFloats(float x, float y);
void Signal_UnpackFloats(uint64_t packed, float& x, float& y);

// Reports a connected connection that has no handler bound (it is passed over).
void Signal_ReportUnboundConnection();

template <typename R, typename... A>
class Signal;

// A listener's end of a link: binds one member function of the listening object.
template <typename R, typename... A>
class SignalConnection final : public SignalBase
{
public:
    using Slot = typename SignalResultSlot<R>::Type;

    SignalConnection() = default;
    template <typename T>
    SignalConnection(T* object, R (T::*handler)(A...))
    {
        Bind(object, handler);
    }
    ~SignalConnection() override { ReleaseLinks(); }

    template <typename T>
    void Bind(T* object, R (T::*handler)(A...))
    {
        BindMember(object, handler);
    }
    template <typename T>
    void Bind(const T* object, R (T::*handler)(A...) const)
    {
        BindMember(object, handler);
    }
    bool IsBound() const { return m_pfnThunk != nullptr; }
    // The object whose handler is bound (null when none): tells who listens through it.
    const void* GetBoundObject() const { return m_pObject; }

    // Calls the bound handler with this call's own copy of each argument; false when no
    // handler is bound.
    bool Call(Slot& result, A... a)
    {
        if (m_pfnThunk == nullptr)
        {
            Signal_ReportUnboundConnection();
            return false;
        }
        result = m_pfnThunk(m_pObject, m_acHandler, std::forward<A>(a)...);
        return true;
    }

private:
    using Thunk = Slot (*)(void* object, const unsigned char* handler, A&&... a);
    // Room for any member function pointer (two words on this ABI), with a margin.
    static constexpr size_t HANDLER_SIZE = sizeof(void (SignalBase::*)()) * 2;

    template <typename T, typename Member>
    void BindMember(T* object, Member handler)
    {
        static_assert(sizeof(Member) <= HANDLER_SIZE, "member function pointer too large");
        m_pObject = const_cast<void*>(static_cast<const void*>(object));
        std::memset(m_acHandler, 0, sizeof(m_acHandler));
        std::memcpy(m_acHandler, &handler, sizeof(Member));
        m_pfnThunk = [](void* obj, const unsigned char* stored, A&&... a) -> Slot {
            Member fn;
            std::memcpy(&fn, stored, sizeof(Member));
            T* self = static_cast<T*>(obj);
            if constexpr (std::is_void_v<R>)
            {
                (self->*fn)(std::forward<A>(a)...);
                return Slot{};
            }
            else
                return (self->*fn)(std::forward<A>(a)...);
        };
    }

    void* m_pObject = nullptr;
    alignas(void*) unsigned char m_acHandler[HANDLER_SIZE] = {};
    Thunk m_pfnThunk = nullptr;
};

// A typed signal. Member signals are emitted by their owner without a lock; registered
// signals (regsignal.h) hold their own lock around every emit, connect and disconnect.
template <typename R, typename... A>
class Signal final : public SignalBase
{
public:
    using Slot = typename SignalResultSlot<R>::Type;
    using Combiner = bool (*)(Slot* accumulated, Slot value);
    using Connection = SignalConnection<R, A...>;

    explicit Signal(Slot defaultResult = Signal_DefaultResult<Slot>(),
                    Combiner combiner = &SignalCombiner_KeepLast<Slot>)
        : m_oDefaultResult(defaultResult), m_pfnCombiner(combiner)
    {
    }
    ~Signal() override { ReleaseLinks(); }

    const Slot& GetDefaultResult() const { return m_oDefaultResult; }

    // Calls every connection in connection order and folds the answers, starting from the
    // default result. The cursor moves on before each handler runs.
    R Emit(A... a)
    {
        Slot result = m_oDefaultResult;
        EmitFrame frame(*this);
        SignalLinkNode* const head = m_oLinks.Head();
        m_poCursor = head->m_poNext;
        SignalLinkNode* current = m_poCursor;
        while (current != head)
        {
            m_poCursor = current->m_poNext;
            Slot value{};
            const bool answered = static_cast<Connection*>(current->m_poPeer)->Call(value, a...);
            if (frame.m_bOwnerDestroyed)
                break; // a handler destroyed this signal: nothing of it may be touched
            if (answered && !m_pfnCombiner(&result, value))
                break;
            current = m_poCursor;
        }
        if constexpr (!std::is_void_v<R>)
            return result;
    }

    // The objects bound to the linked connections, in calling order (a connection without a
    // handler gives null). Nothing is called.
    std::vector<const void*> GetListenerObjects() const
    {
        std::vector<const void*> objects;
        const SignalLinkNode* const head = m_oLinks.Head();
        for (const SignalLinkNode* node = head->m_poNext; node != head; node = node->m_poNext)
            objects.push_back(static_cast<const Connection*>(node->m_poPeer)->GetBoundObject());
        return objects;
    }

private:
    Slot m_oDefaultResult;
    Combiner m_pfnCombiner;
};

// Links a bound connection to a signal (both sides; a pair already linked stays one link).
template <typename R, typename... A>
void Connect(SignalConnection<R, A...>& connection, Signal<R, A...>& signal)
{
    SignalBase::LinkPair(connection, signal);
}

template <typename R, typename... A>
void Disconnect(SignalConnection<R, A...>& connection, Signal<R, A...>& signal)
{
    SignalBase::UnlinkPair(connection, signal);
}
