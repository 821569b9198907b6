#pragma once
// The XML functions of the scripts ("XML_..."): create, load, walk, edit and save XML documents.
// A thin layer over TinyXML: documents, elements and the other nodes are TinyXML objects and
// scripts hold them as handles (dynamict arguments). A function that finds or creates nothing
// answers the integer 0.
//
// Every handle is checked against the script handle registry before it is followed: documents
// are registered as VM_EHANDLE_XmlDocument, every other node handed to a script as
// VM_EHANDLE_XmlNode. When nodes die (their document is deleted or reloaded, a parent's children
// are deleted, a child is removed) they leave the registry with them, so a stale handle gives
// the function's failure result instead of touching freed memory.
//
// Ownership: documents and elements a script creates belong to the script until it deletes them
// (the library deletes what is left when it goes away); inserting a node inserts a deep copy;
// nodes reached by navigation belong to their tree.
#include "scriptlib/scriptlib_binding.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <unordered_set>

class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;
class VM_CMemory;
class VM_CParser;

class VM_CXmlLibrary
{
public:
    VM_CXmlLibrary() = default;
    // Deletes the documents and unlinked elements that scripts created and did not delete.
    ~VM_CXmlLibrary();
    VM_CXmlLibrary(const VM_CXmlLibrary&) = delete;
    VM_CXmlLibrary& operator=(const VM_CXmlLibrary&) = delete;

    // The script functions in binding order; every handler takes the library as user pointer.
    static std::span<const ScriptLib_SFunction> GetScriptFunctions();

    // Binds the functions on the host's script memory (stores the host). Returns the number bound.
    int32_t RegisterScriptFunctions(VM_CParser& _oHost);
    int32_t RegisterScriptFunctions(VM_CMemory& _oMemory);

    VM_CParser* GetHost() const { return m_poHost; }

    // Objects the scripts created and still own (documents and unlinked elements).
    TiXmlDocument* CreateDocument();
    TiXmlElement* CreateElement(const char* _szName);
    // Deletes a document the library created; false (nothing done) for any other object.
    bool DeleteDocument(TiXmlDocument* _poDocument);
    // Deletes an unlinked element the library created; false (nothing done) for any other node,
    // in particular for a node that belongs to a tree.
    bool DeleteElement(TiXmlNode* _poElement);
    size_t GetNumOwnedObjects() const { return m_setOwned.size(); }

    // True when the name (found as the file layer finds names) is a regular file the XML reader
    // would load; a folder or a device is never read.
    static bool IsReadableFile(const char* _szName);

    // Registers a node handed to a script (documents as documents, others as nodes).
    static void PublishNode(TiXmlNode* _poNode);
    // Removes the children of the node (and, with _bSelf, the node itself) from the registry.
    static void ForgetSubtree(TiXmlNode* _poNode, bool _bSelf);

private:
    VM_CParser* m_poHost = nullptr;
    std::unordered_set<TiXmlNode*> m_setOwned;
};
