#include "foundation/signal.h"

#include "foundation/cassert.h"

#include <cstdlib>

// ---------------------------------------------------------------------------------------------
// Node pool

SignalNodePool& SignalNodePool::Get()
{
    // Created on first use and never destroyed, so links can be taken apart by any object
    // destroyed at exit; the exit routine only frees the nodes kept in the free array.
    static SignalNodePool* const s_poPool = [] {
        SignalNodePool* pool = new SignalNodePool();
        std::atexit([] { SignalNodePool::Get().ReleaseFreeNodes(); });
        return pool;
    }();
    return *s_poPool;
}

SignalLinkNode* SignalNodePool::TakeNode()
{
    CriticalSectionGuard guard(m_oLock);
    SignalLinkNode* node;
    if (m_vFree.empty())
        node = new SignalLinkNode();
    else
    {
        node = m_vFree.back();
        m_vFree.pop_back();
        *node = SignalLinkNode();
    }
    ++m_uLiveNodes;
    return node;
}

void SignalNodePool::GiveBackNode(SignalLinkNode* node)
{
    if (node == nullptr)
        return;
    CriticalSectionGuard guard(m_oLock);
    --m_uLiveNodes;
    // The free array never grows here; with no room reserved the node is freed.
    if (m_vFree.size() >= m_vFree.capacity())
        delete node;
    else
        m_vFree.push_back(node);
}

uint64_t SignalNodePool::GetLiveNodeCount()
{
    CriticalSectionGuard guard(m_oLock);
    return m_uLiveNodes;
}

void SignalNodePool::ReleaseFreeNodes()
{
    CriticalSectionGuard guard(m_oLock);
    for (SignalLinkNode* node : m_vFree)
        delete node;
    m_vFree.clear();
    m_vFree.shrink_to_fit();
}

// ---------------------------------------------------------------------------------------------
// Link list

SignalLinkList::SignalLinkList() : m_poHead(SignalNodePool::Get().TakeNode())
{
    m_poHead->m_poPrev = m_poHead;
    m_poHead->m_poNext = m_poHead;
}

SignalLinkList::~SignalLinkList()
{
    Clear();
    SignalNodePool::Get().GiveBackNode(m_poHead);
}

SignalLinkNode* SignalLinkList::Find(const SignalBase* peer) const
{
    for (SignalLinkNode* node = m_poHead->m_poNext; node != m_poHead; node = node->m_poNext)
        if (node->m_poPeer == peer)
            return node;
    return nullptr;
}

void SignalLinkList::Clear()
{
    SignalNodePool& pool = SignalNodePool::Get();
    SignalLinkNode* node = m_poHead->m_poNext;
    while (node != m_poHead)
    {
        SignalLinkNode* next = node->m_poNext;
        pool.GiveBackNode(node);
        node = next;
    }
    m_poHead->m_poPrev = m_poHead;
    m_poHead->m_poNext = m_poHead;
}

// ---------------------------------------------------------------------------------------------
// Signal base

SignalBase::SignalBase() : m_poCursor(m_oLinks.Head())
{
}

SignalBase::~SignalBase()
{
    ReleaseLinks();
    m_uLinkCount = 0;
}

SignalBase::EmitFrame::EmitFrame(SignalBase& owner) : m_poOwner(&owner), m_poOuter(owner.m_poEmitFrames)
{
    owner.m_poEmitFrames = this;
}

SignalBase::EmitFrame::~EmitFrame()
{
    if (!m_bOwnerDestroyed)
        m_poOwner->m_poEmitFrames = m_poOuter;
}

bool SignalBase::IsLinkedTo(const SignalBase* peer) const
{
    CriticalSectionGuard guard(SignalNodePool::Get().GetLock());
    return m_oLinks.Find(peer) != nullptr;
}

void SignalBase::AddLink(SignalBase* peer)
{
    SignalNodePool& pool = SignalNodePool::Get();
    CriticalSectionGuard guard(pool.GetLock());
    if (m_oLinks.Find(peer) != nullptr)
        return;
    SignalLinkNode* node = pool.TakeNode();
    SignalLinkNode* head = m_oLinks.Head();
    node->m_poPeer = peer;
    node->m_poPrev = head->m_poPrev;
    node->m_poNext = head;
    head->m_poPrev->m_poNext = node;
    head->m_poPrev = node;
    ++m_uLinkCount;
}

void SignalBase::RemoveLink(SignalBase* peer)
{
    CriticalSectionGuard guard(SignalNodePool::Get().GetLock());
    if (SignalLinkNode* node = m_oLinks.Find(peer))
        RemoveNode(node);
}

void SignalBase::RemoveNode(SignalLinkNode* node)
{
    node->m_poPrev->m_poNext = node->m_poNext;
    node->m_poNext->m_poPrev = node->m_poPrev;
    if (m_poCursor == node)
        m_poCursor = node->m_poNext; // an emit in progress goes on with the following link
    SignalNodePool::Get().GiveBackNode(node);
    --m_uLinkCount;
}

void SignalBase::LinkPair(SignalBase& connection, SignalBase& signal)
{
    if (&connection == &signal)
        return;
    CriticalSectionGuard guard(SignalNodePool::Get().GetLock());
    connection.AddLink(&signal);
    signal.AddLink(&connection);
}

void SignalBase::UnlinkPair(SignalBase& connection, SignalBase& signal)
{
    CriticalSectionGuard guard(SignalNodePool::Get().GetLock());
    connection.RemoveLink(&signal);
    signal.RemoveLink(&connection);
}

void SignalBase::UnlinkFromPeers()
{
    CriticalSectionLock& listLock = SignalNodePool::Get().GetLock();
    for (;;)
    {
        SignalBase* peer;
        CriticalSectionLock* peerGuard;
        {
            CriticalSectionGuard guard(listLock);
            SignalLinkNode* head = m_oLinks.Head();
            if (head->m_poNext == head)
                return;
            peer = head->m_poNext->m_poPeer;
            peerGuard = peer->m_poGuardLock;
            if (peerGuard == nullptr)
            {
                UnlinkPair(*this, *peer);
                continue;
            }
        }
        // A peer with a guard lock (a registered signal) may be walked by another thread: wait
        // for its lock, taken before the list lock as every connect and disconnect does.
        CriticalSectionGuard peerLock(*peerGuard);
        UnlinkPair(*this, *peer);
    }
}

void SignalBase::ReleaseLinks()
{
    for (EmitFrame* frame = m_poEmitFrames; frame != nullptr; frame = frame->m_poOuter)
        frame->m_bOwnerDestroyed = true;
    m_poEmitFrames = nullptr;
    UnlinkFromPeers();
    CriticalSectionGuard guard(SignalNodePool::Get().GetLock());
    m_oLinks.Clear();
    m_uLinkCount = 0;
    m_poCursor = m_oLinks.Head();
}

// ---------------------------------------------------------------------------------------------
// Helpers

uint64_t Signal_PackFloats(float x, float y)
{
    uint32_t bx;
    uint32_t by;
    std::memcpy(&bx, &x, sizeof(bx));
    std::memcpy(&by, &y, sizeof(by));
    return static_cast<uint64_t>(bx) | (static_cast<uint64_t>(by) << 32);
}

void Signal_UnpackFloats(uint64_t packed, float& x, float& y)
{
    const uint32_t bx = static_cast<uint32_t>(packed);
    const uint32_t by = static_cast<uint32_t>(packed >> 32);
    std::memcpy(&x, &bx, sizeof(x));
    std::memcpy(&y, &by, sizeof(y));
}

void Signal_ReportUnboundConnection()
{
    TWK_CHECK(false, "SignalConnection: connected without a handler; passed over");
}
