#pragma once
// Formula libraries: numeric formulas written as XML. A library file holds named functions; a
// function applies one operator (xmlfunctionoperator.h) to its operand nodes (xmlfunction.h:
// nested functions, variables set by the caller, race characteristics and orders of the rider
// being evaluated, random draws) and multiplies the result by its coefficient.
//
//   <function_lib name="sprint">
//     <function name="speed" coeff="2">
//       <operator type="between">
//         <range min="0" max="10" min_output="0" max_output="1"/>
//       </operator>
//       <variable name="distance"/>
//     </function>
//   </function_lib>
//
// The caller fills the characteristic holder, the race instructions and the variables, then
// evaluates a function by GetFunction(name)->Compute(). Names, characteristic codes, order keys
// and switch constants are resolved at load time; evaluation does no lookups. Every fault is an
// ordinary check report and loading or evaluation goes on with the documented default.
//
// Tracing: a library traces at the levels up to its trace level into its trace file, when one is
// open (OpenTraceFile); child libraries write into their parent's file.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;
class XmlFunction;
class cCaracManager;
class IRS2_CRaceInstructions;

class XmlFunctionLib
{
public:
    explicit XmlFunctionLib(int32_t _iTraceLevel = 0);
    virtual ~XmlFunctionLib();
    XmlFunctionLib(const XmlFunctionLib&) = delete;
    XmlFunctionLib& operator=(const XmlFunctionLib&) = delete;

    // Reads a library element: its name, its child libraries and functions.
    virtual void Load(const TiXmlElement* _poElement);
    // Parses the file (separators mapped, case-insensitive lookup) and loads its first element;
    // an unreadable or malformed file raises "%s can't be loaded" and gives false.
    virtual bool LoadFile(const std::string& _szFileName);
    virtual XmlFunction* GetFunction(const std::string& _szName);
    virtual XmlFunctionLib* GetChildLib(const std::string& _szName);
    virtual cCaracManager* GetCaracManager();
    // The library's variable of that name, created with 0.0 on first request. The address stays
    // valid while the library lives.
    virtual float* GetVariable(const std::string& _szName);
    virtual IRS2_CRaceInstructions* GetRaceInstructions();
    // min .. max included, from the shared generator; reversed bounds are swapped.
    virtual int32_t RandomInt(int32_t _iMin, int32_t _iMax);
    // min + (max - min) x unit draw from the shared generator; reversed bounds are swapped.
    virtual float RandomFloat(float _fMin, float _fMax);
    virtual void SetTraceLevel(int32_t _iLevel);
    virtual void TraceWrite(int32_t _iLevel, const std::string& _szText);
    virtual void TraceNewLine(int32_t _iLevel);
    virtual void TraceIndent(int32_t _iLevel);
    virtual void TraceUnindent(int32_t _iLevel);

    // A library of a game folder: the name must be a plain file name (no separator, no "..");
    // another name is refused with a report and gives false.
    bool LoadFileInFolder(const std::string& _szFolder, const std::string& _szName);
    // Loads the first element of an XML text; false with "%s can't be loaded" (the given label)
    // when the text does not parse.
    bool LoadText(const std::string& _szText, const std::string& _szLabel = "text");

    // Opens (truncates) the trace file, owned by this library and shared with its child
    // libraries; false when it cannot be opened. CloseTraceFile closes it.
    bool OpenTraceFile(const std::string& _szPath);
    void CloseTraceFile();

    const std::string& GetName() const { return m_szName; }
    int32_t GetTraceLevel() const { return m_iTraceLevel; }
    const std::string& GetIndentation() const { return m_szIndentation; }
    size_t GetNumFunctions() const { return m_mapFunctions.size(); }
    // Names of the library's functions and child libraries, in name order.
    std::vector<std::string> GetFunctionNames() const;
    std::vector<std::string> GetChildLibNames() const;
    size_t GetNumChildLibs() const { return m_mapChildLibs.size(); }

private:
    void ShareTraceFile(std::FILE* _poFile);

    std::string m_szName;
    std::map<std::string, std::unique_ptr<XmlFunctionLib>> m_mapChildLibs;
    std::map<std::string, std::unique_ptr<XmlFunction>> m_mapFunctions;
    std::unique_ptr<cCaracManager> m_poCaracManager;
    std::map<std::string, float> m_mapVariables; // map nodes never move: addresses stay valid
    std::unique_ptr<IRS2_CRaceInstructions> m_poRaceInstructions;
    int32_t m_iTraceLevel;
    std::string m_szIndentation;
    std::FILE* m_poTraceFile = nullptr;
    bool m_bOwnsTraceFile = false;
};
