#include "scriptlib/gui_component_sink.h"

#include "script/vm_handleregistry.h"

Gui_CComponentSink::Gui_CComponentSink()
{
    VM_HandleRegistry::Register(static_cast<const Gui_CComponentSink*>(this), VM_EHANDLE_GuiComponent);
}

Gui_CComponentSink::~Gui_CComponentSink()
{
    VM_HandleRegistry::Unregister(static_cast<const Gui_CComponentSink*>(this));
}

Gui_CComponentSink* Gui_FindComponent(Gui_ComponentHandle _hComponent)
{
    if (!VM_HandleRegistry::IsLive(_hComponent, VM_EHANDLE_GuiComponent))
        return nullptr;
    // Registered under the address of its message interface by its own constructor.
    return static_cast<Gui_CComponentSink*>(const_cast<void*>(_hComponent));
}

Gui_ComponentHandle Gui_ComponentHandleFromArgument(const Net_CArgument& _oArgument)
{
    return _oArgument.GetDynamic();
}
