#include "scriptlib/xml_library.h"

#include "foundation/cassert.h"
#include "foundation/xmlparse.h"
#include "platform/file_system.h"
#include "script/vm_cmemory.h"
#include "script/vm_cparser.h"
#include "script/vm_handleregistry.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
constexpr const char* ATTRIBUTE_NOT_FOUND = "XML Assert : Attribute not found";
constexpr const char* WRONG_PARAMETER = "XML Assert : Wrong Parameter Type (0)";

#define XML_REPORT(message) TWK_ASSERT_AS(2, false, "(0)", (message))

// ---------------------------------------------------------------------------------------------
// Handles

const Net_CArgument& Param(uint32_t _uiCount, const Net_CArgument* _poParams, uint32_t _uiIndex)
{
    return ScriptLib_GetParam(_uiCount, _poParams, _uiIndex);
}

TiXmlDocument* GetDocument(const Net_CArgument& _oHandle)
{
    TiXmlNode* poNode = VM_HandleRegistry::GetAs<TiXmlNode>(_oHandle, VM_EHANDLE_XmlDocument);
    return poNode ? poNode->ToDocument() : nullptr;
}

// Any node, documents included.
TiXmlNode* GetNode(const Net_CArgument& _oHandle)
{
    if (TiXmlNode* poNode = VM_HandleRegistry::GetAs<TiXmlNode>(_oHandle, VM_EHANDLE_XmlNode))
        return poNode;
    return VM_HandleRegistry::GetAs<TiXmlNode>(_oHandle, VM_EHANDLE_XmlDocument);
}

// Only elements carry attributes: any other node counts as a wrong parameter.
TiXmlElement* GetElement(const Net_CArgument& _oHandle)
{
    TiXmlNode* poNode = VM_HandleRegistry::GetAs<TiXmlNode>(_oHandle, VM_EHANDLE_XmlNode);
    return poNode ? poNode->ToElement() : nullptr;
}

void SetNodeResult(Net_CArgument* _poResult, TiXmlNode* _poNode)
{
    if (_poNode == nullptr)
    {
        _poResult->SetInt(0);
        return;
    }
    VM_CXmlLibrary::PublishNode(_poNode);
    _poResult->SetDynamic(_poNode);
}

TiXmlNode* FindChild(TiXmlNode* _poParent, const char* _szName)
{
    for (TiXmlNode* poChild = _poParent->FirstChild(); poChild; poChild = poChild->NextSibling())
        if (std::strcmp(poChild->Value(), _szName) == 0)
            return poChild;
    return nullptr;
}

int32_t CountChildren(const TiXmlNode* _poNode)
{
    int32_t iCount = 0;
    for (const TiXmlNode* poChild = _poNode->FirstChild(); poChild; poChild = poChild->NextSibling())
        ++iCount;
    return iCount;
}

// Inserts a deep copy of the child as the parent's last child: 1 when the copy was linked.
int32_t InsertCopy(TiXmlNode* _poParent, const TiXmlNode* _poChild)
{
    if (_poParent == nullptr || _poChild == nullptr || _poChild->ToDocument() != nullptr)
        return 0;
    return _poParent->InsertEndChild(*_poChild) != nullptr ? 1 : 0;
}

// Unlinks and deletes a child, its handles leaving the registry first.
void DestroyChild(TiXmlNode* _poParent, TiXmlNode* _poChild)
{
    VM_CXmlLibrary::ForgetSubtree(_poChild, true);
    _poParent->RemoveChild(_poChild);
}

std::string FormatFloat(float _fValue)
{
    char szText[512];
    std::snprintf(szText, sizeof(szText), "%f", static_cast<double>(_fValue));
    return szText;
}

VM_CXmlLibrary& Library(void* _pvUser)
{
    return *static_cast<VM_CXmlLibrary*>(_pvUser);
}

// ---------------------------------------------------------------------------------------------
// Documents

void XML_CreateDocument(void* _pvUser, VM_CMemory*, uint32_t, Net_CArgument*, Net_CArgument* _poResult)
{
    SetNodeResult(_poResult, Library(_pvUser).CreateDocument());
}

void XML_DeleteDocument(void* _pvUser, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument*)
{
    if (TiXmlDocument* poDocument = GetDocument(Param(_uiCount, _poParams, 0)))
        Library(_pvUser).DeleteDocument(poDocument);
}

void XML_LoadFile(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    TiXmlDocument* poDocument = GetDocument(Param(_uiCount, _poParams, 0));
    const char* szName = Param(_uiCount, _poParams, 1).GetString();
    if (poDocument == nullptr)
    {
        _poResult->SetInt(0);
        return;
    }
    poDocument->SetValue(szName);
    // Documents are saved atomically: what saves killed before they finished left goes first.
    if (szName[0] != '\0')
        Platform_RemoveStaleTemporaryFiles(szName);
    // Loading a readable file clears the document: the handles of its nodes die with them. A file
    // that cannot be read only records the opening error; the document keeps its content.
    if (VM_CXmlLibrary::IsReadableFile(szName))
        VM_CXmlLibrary::ForgetSubtree(poDocument, false);
    _poResult->SetInt(XmlParse_LoadFile(*poDocument, szName, TIXML_ENCODING_UTF8) ? 1 : 0);
}

void XML_SaveDocument(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    const TiXmlDocument* poDocument = GetDocument(Param(_uiCount, _poParams, 0));
    const char* szName = Param(_uiCount, _poParams, 1).GetString();
    _poResult->SetInt(0);
    if (poDocument == nullptr || poDocument->RootElement() == nullptr || szName[0] == '\0')
        return;
    // Written beside the target and renamed over it, so a failed save keeps the previous file.
    Platform_CAtomicFile oFile;
    if (!oFile.Open(szName))
        return;
    if (poDocument->SaveFile(oFile.File()) && oFile.Commit())
        _poResult->SetInt(1);
}

void XML_AddRootElement(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    TiXmlDocument* poDocument = GetDocument(Param(_uiCount, _poParams, 0));
    const TiXmlNode* poElement = GetNode(Param(_uiCount, _poParams, 1));
    if (poDocument == nullptr || poElement == nullptr)
    {
        _poResult->SetInt(0);
        return;
    }
    const int32_t iNumRoot = CountChildren(poDocument);
    TWK_ASSERT_AS(2, iNumRoot < 1, "iNumRoot<1", "XML Warning : Multiple Root Element. Not conform to standard");
    _poResult->SetInt(InsertCopy(poDocument, poElement));
}

void XML_GetRootElement(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    TiXmlDocument* poDocument = GetDocument(Param(_uiCount, _poParams, 0));
    SetNodeResult(_poResult, poDocument ? poDocument->FirstChild() : nullptr);
}

void XML_ErrorDesc(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    const TiXmlDocument* poDocument = GetDocument(Param(_uiCount, _poParams, 0));
    _poResult->SetString(poDocument ? poDocument->ErrorDesc() : "XmlDocument is NULL");
}

// ---------------------------------------------------------------------------------------------
// Elements and nodes

void XML_CreateElement(void* _pvUser, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    SetNodeResult(_poResult, Library(_pvUser).CreateElement(Param(_uiCount, _poParams, 0).GetString()));
}

void XML_DeleteElement(void* _pvUser, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument*)
{
    TiXmlNode* poNode = VM_HandleRegistry::GetAs<TiXmlNode>(Param(_uiCount, _poParams, 0), VM_EHANDLE_XmlNode);
    if (poNode == nullptr)
        return;
    const bool bDeleted = Library(_pvUser).DeleteElement(poNode);
    TWK_ASSERT_AS(2, bDeleted, "poElement->Parent()==NULL", "XML Assert : a linked node is removed through its parent");
}

void XML_GetElementName(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    const TiXmlNode* poNode = GetNode(Param(_uiCount, _poParams, 0));
    _poResult->SetString(poNode ? poNode->Value() : "");
}

void XML_SetElementName(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    TiXmlNode* poNode = GetNode(Param(_uiCount, _poParams, 0));
    const char* szName = Param(_uiCount, _poParams, 1).GetString();
    if (poNode)
        poNode->SetValue(szName);
    _poResult->SetInt(poNode ? 1 : 0);
}

void XML_AddChild(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    _poResult->SetInt(InsertCopy(GetNode(Param(_uiCount, _poParams, 0)), GetNode(Param(_uiCount, _poParams, 1))));
}

void XML_DeleteChildren(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument*)
{
    TiXmlNode* poNode = GetNode(Param(_uiCount, _poParams, 0));
    if (poNode == nullptr)
        return;
    VM_CXmlLibrary::ForgetSubtree(poNode, false);
    poNode->Clear();
}

void XML_DeleteChild(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    TiXmlNode* poParent = GetNode(Param(_uiCount, _poParams, 0));
    const char* szName = Param(_uiCount, _poParams, 1).GetString();
    TiXmlNode* poChild = poParent ? FindChild(poParent, szName) : nullptr;
    if (poChild)
        DestroyChild(poParent, poChild);
    _poResult->SetInt(poChild ? 1 : 0);
}

void XML_RemoveChild(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    TiXmlNode* poParent = GetNode(Param(_uiCount, _poParams, 0));
    TiXmlNode* poChild = GetNode(Param(_uiCount, _poParams, 1));
    // Only a child of that parent is removed; anything else changes nothing and answers 0.
    const bool bIsChild = poParent != nullptr && poChild != nullptr && poChild->Parent() == poParent;
    if (bIsChild)
        DestroyChild(poParent, poChild);
    _poResult->SetInt(bIsChild ? 1 : 0);
}

void XML_GetFirstChild(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    TiXmlNode* poNode = GetNode(Param(_uiCount, _poParams, 0));
    SetNodeResult(_poResult, poNode ? poNode->FirstChild() : nullptr);
}

void XML_GetChild(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    TiXmlNode* poNode = GetNode(Param(_uiCount, _poParams, 0));
    const char* szName = Param(_uiCount, _poParams, 1).GetString();
    SetNodeResult(_poResult, poNode ? FindChild(poNode, szName) : nullptr);
}

void XML_GetNumChildren(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    const TiXmlNode* poNode = GetNode(Param(_uiCount, _poParams, 0));
    _poResult->SetInt(poNode ? CountChildren(poNode) : -1);
}

void XML_GetSibling(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    TiXmlNode* poNode = GetNode(Param(_uiCount, _poParams, 0));
    const char* szName = Param(_uiCount, _poParams, 1).GetString();
    TiXmlNode* poFound = nullptr;
    if (poNode)
    {
        for (TiXmlNode* poSibling = poNode->PreviousSibling(); poSibling && !poFound; poSibling = poSibling->PreviousSibling())
            if (std::strcmp(poSibling->Value(), szName) == 0)
                poFound = poSibling;
        for (TiXmlNode* poSibling = poNode->NextSibling(); poSibling && !poFound; poSibling = poSibling->NextSibling())
            if (std::strcmp(poSibling->Value(), szName) == 0)
                poFound = poSibling;
    }
    SetNodeResult(_poResult, poFound);
}

void XML_GetNextSibling(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    TiXmlNode* poNode = GetNode(Param(_uiCount, _poParams, 0));
    SetNodeResult(_poResult, poNode ? poNode->NextSibling() : nullptr);
}

void XML_GetPreviousSibling(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    TiXmlNode* poNode = GetNode(Param(_uiCount, _poParams, 0));
    SetNodeResult(_poResult, poNode ? poNode->PreviousSibling() : nullptr);
}

// ---------------------------------------------------------------------------------------------
// Attributes

void XML_szGetAttribute(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    const TiXmlElement* poElement = GetElement(Param(_uiCount, _poParams, 0));
    const char* szName = Param(_uiCount, _poParams, 1).GetString();
    if (poElement == nullptr)
    {
        XML_REPORT(WRONG_PARAMETER);
        _poResult->SetString("");
        return;
    }
    const char* szValue = poElement->Attribute(szName);
    if (szValue == nullptr)
        XML_REPORT(ATTRIBUTE_NOT_FOUND);
    _poResult->SetString(szValue ? szValue : "");
}

void XML_iGetAttribute(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    const TiXmlElement* poElement = GetElement(Param(_uiCount, _poParams, 0));
    const char* szName = Param(_uiCount, _poParams, 1).GetString();
    _poResult->SetInt(0);
    if (poElement == nullptr)
    {
        XML_REPORT(WRONG_PARAMETER);
        return;
    }
    int iValue = 0;
    if (poElement->QueryIntAttribute(szName, &iValue) != TIXML_SUCCESS)
    {
        XML_REPORT(ATTRIBUTE_NOT_FOUND);
        return;
    }
    _poResult->SetInt(iValue);
}

void XML_fGetAttribute(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    const TiXmlElement* poElement = GetElement(Param(_uiCount, _poParams, 0));
    const char* szName = Param(_uiCount, _poParams, 1).GetString();
    if (poElement == nullptr)
    {
        XML_REPORT(WRONG_PARAMETER);
        _poResult->SetInt(0);
        return;
    }
    double dValue = 0.0;
    if (poElement->QueryDoubleAttribute(szName, &dValue) != TIXML_SUCCESS)
        dValue = 0.0;
    _poResult->SetFloat(static_cast<float>(dValue));
}

int QueryAttribute(const TiXmlElement* _poElement, const char* _szName, int* _piValue)
{
    return _poElement->QueryIntAttribute(_szName, _piValue);
}

int QueryAttribute(const TiXmlElement* _poElement, const char* _szName, double* _pdValue)
{
    return _poElement->QueryDoubleAttribute(_szName, _pdValue);
}

// 1 when the element has the attribute and TinyXML reads it as the value type.
template <class TValue>
void IsAttributeOfType(uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    const TiXmlElement* poElement = GetElement(Param(_uiCount, _poParams, 0));
    const char* szName = Param(_uiCount, _poParams, 1).GetString();
    TValue value{};
    _poResult->SetInt(poElement && QueryAttribute(poElement, szName, &value) == TIXML_SUCCESS ? 1 : 0);
}

void XML_iIsAttribute(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    IsAttributeOfType<int>(_uiCount, _poParams, _poResult);
}

void XML_fIsAttribute(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    IsAttributeOfType<double>(_uiCount, _poParams, _poResult);
}

void XML_szIsAttribute(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    const TiXmlElement* poElement = GetElement(Param(_uiCount, _poParams, 0));
    _poResult->SetInt(poElement && poElement->Attribute(Param(_uiCount, _poParams, 1).GetString()) ? 1 : 0);
}

// Sets the attribute to a text; 1 unless the element is missing.
void SetAttributeText(uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult, const std::string& _sValue)
{
    TiXmlElement* poElement = GetElement(Param(_uiCount, _poParams, 0));
    if (poElement)
        poElement->SetAttribute(Param(_uiCount, _poParams, 1).GetString(), _sValue.c_str());
    _poResult->SetInt(poElement ? 1 : 0);
}

void XML_iSetAttribute(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    SetAttributeText(_uiCount, _poParams, _poResult, std::to_string(Param(_uiCount, _poParams, 2).Get_i32Value()));
}

void XML_fSetAttribute(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    SetAttributeText(_uiCount, _poParams, _poResult, FormatFloat(Param(_uiCount, _poParams, 2).GetFloat()));
}

void XML_szSetAttribute(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    SetAttributeText(_uiCount, _poParams, _poResult, Param(_uiCount, _poParams, 2).GetString());
}

void XML_RemoveAttribute(void*, VM_CMemory*, uint32_t _uiCount, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    TiXmlElement* poElement = GetElement(Param(_uiCount, _poParams, 0));
    if (poElement)
        poElement->RemoveAttribute(Param(_uiCount, _poParams, 1).GetString());
    _poResult->SetInt(poElement ? 1 : 0);
}

const ScriptLib_SFunction s_aoScriptFunctions[] = {
    {"XML_CreateDocument", &XML_CreateDocument},
    {"XML_DeleteDocument", &XML_DeleteDocument},
    {"XML_LoadFile", &XML_LoadFile},
    {"XML_SaveDocument", &XML_SaveDocument},
    {"XML_AddRootElement", &XML_AddRootElement},
    {"XML_GetRootElement", &XML_GetRootElement},
    {"XML_ErrorDesc", &XML_ErrorDesc},
    {"XML_CreateElement", &XML_CreateElement},
    {"XML_DeleteElement", &XML_DeleteElement},
    {"XML_GetElementName", &XML_GetElementName},
    {"XML_SetElementName", &XML_SetElementName},
    {"XML_AddChild", &XML_AddChild},
    {"XML_DeleteChildren", &XML_DeleteChildren},
    {"XML_DeleteChild", &XML_DeleteChild},
    {"XML_szGetAttribute", &XML_szGetAttribute},
    {"XML_iGetAttribute", &XML_iGetAttribute},
    {"XML_fGetAttribute", &XML_fGetAttribute},
    {"XML_iIsAttribute", &XML_iIsAttribute},
    {"XML_fIsAttribute", &XML_fIsAttribute},
    {"XML_szIsAttribute", &XML_szIsAttribute},
    {"XML_iSetAttribute", &XML_iSetAttribute},
    {"XML_fSetAttribute", &XML_fSetAttribute},
    {"XML_szSetAttribute", &XML_szSetAttribute},
    {"XML_RemoveAttribute", &XML_RemoveAttribute},
    {"XML_RemoveChild", &XML_RemoveChild},
    {"XML_GetFirstChild", &XML_GetFirstChild},
    {"XML_GetChild", &XML_GetChild},
    {"XML_GetNumChildren", &XML_GetNumChildren},
    {"XML_GetSibling", &XML_GetSibling},
    {"XML_GetNextSibling", &XML_GetNextSibling},
    {"XML_GetPreviousSibling", &XML_GetPreviousSibling},
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// The library

VM_CXmlLibrary::~VM_CXmlLibrary()
{
    for (TiXmlNode* poNode : m_setOwned)
    {
        ForgetSubtree(poNode, true);
        delete poNode;
    }
}

std::span<const ScriptLib_SFunction> VM_CXmlLibrary::GetScriptFunctions()
{
    return s_aoScriptFunctions;
}

int32_t VM_CXmlLibrary::RegisterScriptFunctions(VM_CParser& _oHost)
{
    m_poHost = &_oHost;
    VM_CMemory* poMemory = _oHost.m_fn_poGetMemory();
    return poMemory ? ScriptLib_LinkFunctions(*poMemory, this, GetScriptFunctions()) : 0;
}

int32_t VM_CXmlLibrary::RegisterScriptFunctions(VM_CMemory& _oMemory)
{
    return ScriptLib_LinkFunctions(_oMemory, this, GetScriptFunctions());
}

TiXmlDocument* VM_CXmlLibrary::CreateDocument()
{
    TiXmlDocument* poDocument = new TiXmlDocument();
    m_setOwned.insert(poDocument);
    PublishNode(poDocument);
    return poDocument;
}

TiXmlElement* VM_CXmlLibrary::CreateElement(const char* _szName)
{
    TiXmlElement* poElement = new TiXmlElement(_szName ? _szName : "");
    m_setOwned.insert(poElement);
    PublishNode(poElement);
    return poElement;
}

bool VM_CXmlLibrary::DeleteDocument(TiXmlDocument* _poDocument)
{
    if (_poDocument == nullptr || m_setOwned.erase(_poDocument) == 0)
        return false;
    ForgetSubtree(_poDocument, true);
    delete _poDocument;
    return true;
}

bool VM_CXmlLibrary::DeleteElement(TiXmlNode* _poElement)
{
    if (_poElement == nullptr || _poElement->ToDocument() != nullptr || _poElement->Parent() != nullptr ||
        m_setOwned.erase(_poElement) == 0)
        return false;
    ForgetSubtree(_poElement, true);
    delete _poElement;
    return true;
}

bool VM_CXmlLibrary::IsReadableFile(const char* _szName)
{
    return _szName != nullptr && _szName[0] != '\0' && Platform_IsRegularFile(Platform_ResolvePath(_szName));
}

void VM_CXmlLibrary::PublishNode(TiXmlNode* _poNode)
{
    if (_poNode)
        VM_HandleRegistry::Register(_poNode, _poNode->ToDocument() ? VM_EHANDLE_XmlDocument : VM_EHANDLE_XmlNode);
}

void VM_CXmlLibrary::ForgetSubtree(TiXmlNode* _poNode, bool _bSelf)
{
    if (_poNode == nullptr)
        return;
    for (TiXmlNode* poChild = _poNode->FirstChild(); poChild; poChild = poChild->NextSibling())
        ForgetSubtree(poChild, true);
    if (_bSelf)
        VM_HandleRegistry::Unregister(_poNode);
}
