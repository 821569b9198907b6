#pragma once
// The least of a GUI component that native services need to post it a message, and how they
// find it again from the reference they keep. A service never follows a component's address on
// trust: it keeps the address as a handle and asks the registry of live script-visible objects
// (kind VM_EHANDLE_GuiComponent) each time it needs the component, so a component destroyed in
// between is seen as gone instead of being used.
#include "net/net_cargument.h"

#include <cstdint>

// Message interface of a GUI component. A component is registered as a live GUI component for
// its whole lifetime (from construction to destruction), under the address of this interface.
class Gui_CComponentSink
{
public:
    Gui_CComponentSink();
    virtual ~Gui_CComponentSink();
    Gui_CComponentSink(const Gui_CComponentSink&) = delete;
    Gui_CComponentSink& operator=(const Gui_CComponentSink&) = delete;

    // Delivers a message (its argument count and arguments); the result tells whether the
    // component handled it.
    virtual bool m_fn_bMessage(int32_t _iNumArgs, Net_CArgument* _poArgs) = 0;
};

// Reference on a component as scripts and services hold it: the address of its message
// interface, never followed before Gui_FindComponent confirms it. Null designates no component.
using Gui_ComponentHandle = const void*;
constexpr Gui_ComponentHandle GUI_COMPONENT_NONE = nullptr;

inline Gui_ComponentHandle Gui_GetComponentHandle(const Gui_CComponentSink* _poComponent)
{
    return _poComponent;
}

// The live component of a handle; null for no component, an address that is no live GUI
// component, or a component that has been destroyed.
Gui_CComponentSink* Gui_FindComponent(Gui_ComponentHandle _hComponent);

// The handle a script passes as a component argument (an object value; reported and none for
// any other value).
Gui_ComponentHandle Gui_ComponentHandleFromArgument(const Net_CArgument& _oArgument);
