#pragma once
// Registry of the native objects that script libraries hand to scripts (XML documents and
// nodes, files, buffers, iterators, servers, clients, client lists, messages, GUI components).
// A script receives such an object as a dynamict argument holding its address; before a
// library follows a handle it asks here whether that address is a live object of the kind the
// function expects. An unknown, stale or wrong-kind handle gives the function's failure result
// instead of a crash. Libraries register an object when they hand it out first and unregister
// it when they destroy it.
#include "net/net_cargument.h"

#include <cstdint>

// Kinds of script-visible objects. Libraries may use further values of their own above
// VM_EHANDLE_FirstCustom.
enum VM_EHandleKind : uint32_t
{
    VM_EHANDLE_None = 0,
    VM_EHANDLE_XmlDocument = 1,
    VM_EHANDLE_XmlNode = 2,
    VM_EHANDLE_File = 3,
    VM_EHANDLE_FileBuffer = 4,
    VM_EHANDLE_FileIterator = 5,
    VM_EHANDLE_NetServer = 6,
    VM_EHANDLE_NetClient = 7,
    VM_EHANDLE_NetClientList = 8,
    VM_EHANDLE_NetMessage = 9,
    VM_EHANDLE_GuiComponent = 10,
    VM_EHANDLE_Text = 11,
    VM_EHANDLE_FirstCustom = 1000
};

namespace VM_HandleRegistry
{
// Records a live object of a kind (a second registration replaces the kind). Null is ignored.
void Register(const void* object, uint32_t kind);
// Forgets an object; false when it was not registered.
bool Unregister(const void* object);
// True when the address is a registered object of that kind.
bool IsLive(const void* object, uint32_t kind);
// The kind of a registered object; VM_EHANDLE_None when unknown.
uint32_t KindOf(const void* object);
// The object a dynamict argument designates when it is a live object of that kind; null
// otherwise (any other tag, a null, unknown, stale or wrong-kind pointer).
void* Get(const Net_CArgument& handle, uint32_t kind);
template <class T>
T* GetAs(const Net_CArgument& handle, uint32_t kind)
{
    return static_cast<T*>(Get(handle, kind));
}
// Number of registered objects.
uint32_t Count();
// Forgets every object (test hook and shutdown).
void ResetForTests();
}  // namespace VM_HandleRegistry
