#include "foundation/regsignal.h"

#include "foundation/cassert.h"
#include "foundation/strings.h"

#include <map>
#include <mutex>
#include <vector>

namespace
{
// Every listed registered signal built so far. Never destroyed: signals live to the end.
struct SignalRegistry
{
    std::mutex m_oMutex;
    std::vector<RegisteredSignalBase*> m_vSignals;
};

SignalRegistry& GetRegistry()
{
    static SignalRegistry* const s_poRegistry = new SignalRegistry();
    return *s_poRegistry;
}
}

RegisteredSignalBase::RegisteredSignalBase(const char* name, bool listed) : m_szName(name), m_bListed(listed)
{
    if (!m_bListed)
        return;
    SignalRegistry& registry = GetRegistry();
    std::lock_guard<std::mutex> guard(registry.m_oMutex);
    registry.m_vSignals.push_back(this);
}

RegisteredSignalBase::~RegisteredSignalBase()
{
    if (!m_bListed)
        return;
    SignalRegistry& registry = GetRegistry();
    std::lock_guard<std::mutex> guard(registry.m_oMutex);
    std::erase(registry.m_vSignals, this);
}

void RegSignal_ResetAll()
{
    // The registry's mutex is not held while a signal's lock is taken: a handler holding a
    // signal's lock may build another signal, which enters the registry.
    std::vector<RegisteredSignalBase*> signals;
    {
        SignalRegistry& registry = GetRegistry();
        std::lock_guard<std::mutex> guard(registry.m_oMutex);
        signals = registry.m_vSignals;
    }
    for (RegisteredSignalBase* signal : signals)
        signal->Reset();
}

// ---------------------------------------------------------------------------------------------
// Phased arrays, frame lock and the frame driver's fires

bool RegisteredPhaseArrayBase::CheckPhase(uint32_t phase, uint32_t count)
{
    const bool valid = phase < count;
    TWK_CHECK(valid, String_Format("Registered phase array: element %u outside 0..%u", phase, count - 1));
    return valid;
}

RegisteredPhaseArray<8>& RegSignal_TickPhase8::Get()
{
    static RegisteredPhaseArray<8>* const s_poArray = new RegisteredPhaseArray<8>("TickPhase8");
    return *s_poArray;
}

RegisteredPhaseArray<32>& RegSignal_TickPhase32::Get()
{
    static RegisteredPhaseArray<32>* const s_poArray = new RegisteredPhaseArray<32>("TickPhase32");
    return *s_poArray;
}

CriticalSectionLock& FrameLock::Get()
{
    static CriticalSectionLock* const s_poLock = new CriticalSectionLock();
    return *s_poLock;
}

void RegSignal_FireFrame(float frameTime)
{
    CriticalSectionGuard guard(FrameLock::Get());
    RegSignal_FrameUpdate::Fire(frameTime);
    RegSignal_FrameRender::Fire(frameTime);
    RegSignal_FramePost::Fire(frameTime);
    RegSignal_FrameEnd::Fire();
}

void RegSignal_FireFixedStep(float step)
{
    RegSignal_FixedTickPre::Fire(step);
    RegSignal_FixedTick::Fire(step);
    RegSignal_FixedTickPost::Fire(step);
    RegSignal_TickPhase8::Get().FireNextPhase(step);
    RegSignal_TickPhase32::Get().FireNextPhase(step);
}

// ---------------------------------------------------------------------------------------------
// Named descriptors

namespace
{
using LookupSignal = RegisteredSignal<SignalBase*, std::string>;

// The lookup signal: first non-null answer; not reset by RegSignal_ResetAll, since the
// descriptors connect to it once for the life of the process.
LookupSignal& GetLookupSignal()
{
    static LookupSignal* const s_poSignal =
        new LookupSignal("SignalLookup", &SignalCombiner_FirstNonNull<SignalBase*>, false);
    return *s_poSignal;
}

const char* const UNUSABLE = "UNUSABLE";

class EndGameDescriptor final : public RegSignalDescriptor
{
public:
    EndGameDescriptor()
        : RegSignalDescriptor(RegSignal_EndGame::s_szName, "void", {UNUSABLE, UNUSABLE, UNUSABLE, UNUSABLE, UNUSABLE})
    {
        GetLookupSignal().Connect(m_oLookupConnection, this, &EndGameDescriptor::Answer);
    }

    std::string Fire() override
    {
        RegSignal_EndGame::Fire();
        return std::string();
    }

    static RegSignalDescriptor* Get()
    {
        static EndGameDescriptor* const s_poDescriptor = new EndGameDescriptor();
        return s_poDescriptor;
    }

private:
    SignalBase* Answer(std::string name)
    {
        if (name == GetName())
            return &RegSignal_EndGame::Get().GetSignal();
        return nullptr;
    }

    LookupSignal::Connection m_oLookupConnection;
};

using DescriptorFactory = RegSignalDescriptor* (*)();

const std::map<std::string, DescriptorFactory>& GetDescriptorFactories()
{
    static const std::map<std::string, DescriptorFactory>* const s_poMap =
        new std::map<std::string, DescriptorFactory>{{RegSignal_EndGame::s_szName, &EndGameDescriptor::Get}};
    return *s_poMap;
}
}

RegSignalDescriptor::RegSignalDescriptor(std::string name, std::string resultType,
                                         const std::array<std::string, ARGUMENT_COUNT>& argumentTypes)
    : m_sName(std::move(name)), m_sResultType(std::move(resultType)), m_asArgumentTypes(argumentTypes)
{
}

const std::string& RegSignalDescriptor::GetArgumentType(int index) const
{
    static const std::string s_sNone;
    if (index < 0 || index >= ARGUMENT_COUNT)
        return s_sNone;
    return m_asArgumentTypes[static_cast<size_t>(index)];
}

void RegSignalDescriptor::SetArgument(int index, uint64_t value)
{
    const bool valid = index >= 0 && index < ARGUMENT_COUNT;
    TWK_CHECK(valid, String_Format("RegSignalDescriptor %s: argument %d outside 0..4", m_sName.c_str(), index));
    if (valid)
        m_auArguments[static_cast<size_t>(index)].store(value, std::memory_order_relaxed);
}

uint64_t RegSignalDescriptor::GetArgument(int index) const
{
    if (index < 0 || index >= ARGUMENT_COUNT)
        return 0;
    return m_auArguments[static_cast<size_t>(index)].load(std::memory_order_relaxed);
}

RegSignalDescriptor* RegSignalDescriptor_Find(const std::string& name)
{
    const auto& factories = GetDescriptorFactories();
    const auto it = factories.find(name);
    return it == factories.end() ? nullptr : it->second();
}

SignalBase* RegSignal_LookupByName(const std::string& name)
{
    // Every descriptor connects while it is built.
    for (const auto& entry : GetDescriptorFactories())
        entry.second();
    return GetLookupSignal().Fire(name);
}
