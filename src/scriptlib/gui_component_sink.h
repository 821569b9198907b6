#pragma once
// The least of a GUI component that native services need to post it a message, and how they
// find a component again from the reference they keep. A service never keeps a component's
// address: it keeps a handle and asks the registry of live components for the component each
// time it needs it, so a component destroyed in between is seen as gone instead of being used.
#include "net/net_cargument.h"

#include <cstdint>

// Message interface of a GUI component.
class Gui_CComponentSink
{
public:
    virtual ~Gui_CComponentSink() = default;
    // Delivers a message (its argument count and arguments); the result tells whether the
    // component handled it.
    virtual bool m_fn_bMessage(int32_t _iNumArgs, Net_CArgument* _poArgs) = 0;
};

// Reference on a component as scripts and services hold it; 0 designates no component.
using Gui_ComponentHandle = uint64_t;
constexpr Gui_ComponentHandle GUI_COMPONENT_NONE = 0;

// Registry of the live GUI components.
class Gui_IComponentRegistry
{
public:
    virtual ~Gui_IComponentRegistry() = default;
    // The live component of a handle; null for GUI_COMPONENT_NONE, an unknown handle or a
    // component that has been destroyed.
    virtual Gui_CComponentSink* FindComponent(Gui_ComponentHandle _hComponent) const = 0;
};

// The handle a script passes as a component argument (an object value; 0 for none).
inline Gui_ComponentHandle Gui_ComponentHandleFromArgument(const Net_CArgument& _oArgument)
{
    return static_cast<Gui_ComponentHandle>(reinterpret_cast<uintptr_t>(_oArgument.GetDynamic()));
}
