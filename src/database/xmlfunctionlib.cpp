#include "database/xmlfunctionlib.h"

#include "database/ccaracmanager.h"
#include "database/irs2_craceinstructions.h"
#include "database/xmlfunction.h"
#include "foundation/cassert.h"
#include "foundation/pathstring.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"
#include "foundation/xmlparse.h"
#include "platform/file_system.h"

#include <utility>

namespace
{
constexpr const char* TRACE_INDENT = "    ";
constexpr size_t TRACE_INDENT_LENGTH = 4;
}

XmlFunctionLib::XmlFunctionLib(int32_t _iTraceLevel)
    // The holder of the rider being evaluated: no rider yet, the caller fills its race values.
    : m_poCaracManager(std::make_unique<cCaracManager>(nullptr, 0)),
      m_poRaceInstructions(std::make_unique<IRS2_CRaceInstructions>()),
      m_iTraceLevel(_iTraceLevel)
{
}

XmlFunctionLib::~XmlFunctionLib()
{
    CloseTraceFile();
}

// ---- Loading -----------------------------------------------------------------------------------

void XmlFunctionLib::Load(const TiXmlElement* _poElement)
{
    if (!_poElement)
        return;
    if (const char* name = _poElement->Attribute("name"))
        m_szName = name;
    for (const TiXmlElement* child = _poElement->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const std::string& tag = child->ValueStr();
        const char* attribute = child->Attribute("name");
        const std::string name = attribute ? attribute : "";
        if (tag == "function_lib")
        {
            auto library = std::make_unique<XmlFunctionLib>(m_iTraceLevel);
            library->m_poTraceFile = m_poTraceFile;
            library->Load(child);
            m_mapChildLibs.emplace(name, std::move(library)); // a second library of a name is dropped
        }
        else if (tag == "function")
        {
            auto function = std::make_unique<XmlFunction>(this);
            function->Load(child);
            const bool isNew = m_mapFunctions.count(name) == 0;
            TWK_ASSERT_AS(2, isNew, "m_mapFunctions.find(szName)==end", "We cant have duplicate function");
            if (isNew)
                m_mapFunctions.emplace(name, std::move(function));
        }
        else
            TWK_ASSERT_AS(2, false, "szTag",
                          String_Printf("tag <%s> invalid as a <function_lib> child", tag.c_str()));
    }
}

namespace
{
// The document's first element, or null with "<label> can't be loaded".
const TiXmlElement* LoadedRoot(const TiXmlDocument& _oDocument, bool _bParsed, const std::string& _szLabel)
{
    const TiXmlElement* root = _bParsed ? _oDocument.RootElement() : nullptr;
    TWK_ASSERT_AS(2, root != nullptr, "oDoc.LoadFile()", String_Printf("%s can't be loaded", _szLabel.c_str()));
    return root;
}
}

bool XmlFunctionLib::LoadFile(const std::string& _szFileName)
{
    TiXmlDocument document;
    const bool parsed = XmlParse_LoadFile(document, _szFileName);
    const TiXmlElement* root = LoadedRoot(document, parsed, _szFileName);
    if (!root)
        return false;
    Load(root);
    return true;
}

bool XmlFunctionLib::LoadFileInFolder(const std::string& _szFolder, const std::string& _szName)
{
    const bool plain = PathString_IsPlainFileName(_szName);
    TWK_ASSERT_AS(2, plain, "PathString_IsPlainFileName(szName)",
                  String_Printf("formula library name '%s' is not a plain file name", _szName.c_str()));
    if (!plain)
        return false;
    std::string path = _szFolder;
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += '/';
    return LoadFile(path + _szName);
}

bool XmlFunctionLib::LoadText(const std::string& _szText, const std::string& _szLabel)
{
    TiXmlDocument document;
    const bool parsed = XmlParse_LoadText(document, _szText);
    const TiXmlElement* root = LoadedRoot(document, parsed, _szLabel);
    if (!root)
        return false;
    Load(root);
    return true;
}

// ---- Lookups -----------------------------------------------------------------------------------

XmlFunction* XmlFunctionLib::GetFunction(const std::string& _szName)
{
    const auto found = m_mapFunctions.find(_szName);
    TWK_ASSERT_AS(2, found != m_mapFunctions.end(), "it!=m_mapFunctions.end()",
                  String_Printf("function %s not found in the xml lib", _szName.c_str()));
    return found != m_mapFunctions.end() ? found->second.get() : nullptr;
}

XmlFunctionLib* XmlFunctionLib::GetChildLib(const std::string& _szName)
{
    const auto found = m_mapChildLibs.find(_szName);
    TWK_ASSERT_AS(2, found != m_mapChildLibs.end(), "it!=m_mapChildLibs.end()",
                  String_Printf("child lib %s not found in the xml lib", _szName.c_str()));
    return found != m_mapChildLibs.end() ? found->second.get() : nullptr;
}

std::vector<std::string> XmlFunctionLib::GetFunctionNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : m_mapFunctions)
        names.push_back(entry.first);
    return names;
}

std::vector<std::string> XmlFunctionLib::GetChildLibNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : m_mapChildLibs)
        names.push_back(entry.first);
    return names;
}

cCaracManager* XmlFunctionLib::GetCaracManager()
{
    return m_poCaracManager.get();
}

float* XmlFunctionLib::GetVariable(const std::string& _szName)
{
    return &m_mapVariables.try_emplace(_szName, 0.0f).first->second;
}

IRS2_CRaceInstructions* XmlFunctionLib::GetRaceInstructions()
{
    return m_poRaceInstructions.get();
}

// ---- Random draws ------------------------------------------------------------------------------

int32_t XmlFunctionLib::RandomInt(int32_t _iMin, int32_t _iMax)
{
    if (_iMin > _iMax)
        std::swap(_iMin, _iMax);
    // Count of values in the interval; 0 when it spans all 2^32 values, where any draw fits.
    const uint32_t span = static_cast<uint32_t>(_iMax) - static_cast<uint32_t>(_iMin) + 1u;
    const uint32_t draw = s_fn_poGetRandomGenerator()->uiGet();
    const uint32_t offset = span == 0 ? draw : draw % span;
    return static_cast<int32_t>(static_cast<uint32_t>(_iMin) + offset);
}

float XmlFunctionLib::RandomFloat(float _fMin, float _fMax)
{
    return s_fn_poGetRandomGenerator()->fGetFloat(_fMin, _fMax); // swaps reversed bounds
}

// ---- Trace -------------------------------------------------------------------------------------

void XmlFunctionLib::SetTraceLevel(int32_t _iLevel)
{
    m_iTraceLevel = _iLevel;
}

void XmlFunctionLib::TraceWrite(int32_t _iLevel, const std::string& _szText)
{
    if (m_poTraceFile && _iLevel <= m_iTraceLevel)
        std::fputs(_szText.c_str(), m_poTraceFile);
}

void XmlFunctionLib::TraceNewLine(int32_t _iLevel)
{
    if (m_poTraceFile && _iLevel <= m_iTraceLevel)
    {
        std::fputc('\n', m_poTraceFile);
        std::fputs(m_szIndentation.c_str(), m_poTraceFile);
    }
}

void XmlFunctionLib::TraceIndent(int32_t _iLevel)
{
    if (_iLevel <= m_iTraceLevel)
        m_szIndentation += TRACE_INDENT;
}

void XmlFunctionLib::TraceUnindent(int32_t _iLevel)
{
    // The first level of indentation stays.
    if (_iLevel <= m_iTraceLevel && m_szIndentation.size() > TRACE_INDENT_LENGTH)
        m_szIndentation.resize(m_szIndentation.size() - TRACE_INDENT_LENGTH);
}

bool XmlFunctionLib::OpenTraceFile(const std::string& _szPath)
{
    CloseTraceFile();
    std::FILE* file = std::fopen(Platform_ResolvePath(_szPath, true).c_str(), "w");
    if (!file)
        return false;
    m_bOwnsTraceFile = true;
    ShareTraceFile(file);
    return true;
}

void XmlFunctionLib::CloseTraceFile()
{
    if (m_poTraceFile && m_bOwnsTraceFile)
        std::fclose(m_poTraceFile);
    m_bOwnsTraceFile = false;
    ShareTraceFile(nullptr);
}

void XmlFunctionLib::ShareTraceFile(std::FILE* _poFile)
{
    m_poTraceFile = _poFile;
    for (auto& [name, library] : m_mapChildLibs)
    {
        if (library->m_bOwnsTraceFile)
            continue; // a child that opened its own file keeps it
        library->ShareTraceFile(_poFile);
    }
}
