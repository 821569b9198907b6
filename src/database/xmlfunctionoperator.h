#pragma once
// Operators of the formula functions, chosen by the "type" attribute of <operator>:
//   add, multiply            sum (0 over nothing), product (1 over nothing)
//   min, max                 smallest / largest operand; <threshold output=".."/> is kept for
//                            the trace only
//   if                       <true output=".."/> when the operand is not 0, else <false .../>
//   switch                   the output of the first <case value|constant=".." output=".."/>
//                            equal to the operand, else <default output=".."/>; "constant" names
//                            a row of the local database's table given by "constant_table"
//   between                  <range min max min_output max_output/>: the matching range maps the
//                            operand linearly to its outputs; outside all ranges the output of
//                            the lowest minimum / highest maximum
//   random_between(_int)     the operand clamped to the ranges, then a (integer) draw between the
//                            matching range's outputs
//   get_between              x2 + (x3 - x2) * x1 over exactly three operands
//   ponderate                weighted mean; <weight value=".."/> or <weight variable=".."/>,
//                            one weight per operand
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;
class XmlFunctionLib;

class XmlFunctionOperator
{
public:
    explicit XmlFunctionOperator(XmlFunctionLib* _poFunctionLib);
    virtual ~XmlFunctionOperator() = default;
    XmlFunctionOperator(const XmlFunctionOperator&) = delete;
    XmlFunctionOperator& operator=(const XmlFunctionOperator&) = delete;

    // Stores the "type" attribute and reads the operator's children.
    virtual void Load(const TiXmlElement* _poElement);
    virtual float Evaluate(const std::vector<float>& _vecValues) = 0;

    void SetLogLevel(int32_t _iLogLevel) { m_iLogLevel = _iLogLevel; }
    int32_t GetLogLevel() const { return m_iLogLevel; }
    const std::string& GetType() const { return m_szType; }

    // The operator of a type, or null for an unknown type (not reported here).
    static std::unique_ptr<XmlFunctionOperator> Create(const std::string& _szType, XmlFunctionLib* _poFunctionLib);

protected:
    // Writes at trace level 1 when the operator's log level is 2 or more.
    void TraceDetail(const std::string& _szText);
    bool IsTracing() const { return m_iLogLevel >= 2; }
    // Reports when the operand count is not one ("<_szLabel> can handle only one operand: ...").
    void CheckSingleOperand(const std::vector<float>& _vecValues, const char* _szLabel);

    int32_t m_iLogLevel = 0;
    std::string m_szType;
    XmlFunctionLib* m_poFunctionLib; // not owned
};
