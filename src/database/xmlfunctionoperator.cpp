#include "database/xmlfunctionoperator.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabase.h"
#include "database/xmlfunctionlib.h"
#include "foundation/cassert.h"
#include "foundation/math_tool.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"

#include <tinyxml.h>

#include <cfloat>
#include <cstdint>

namespace
{
constexpr size_t CONSTANT_TABLE_MAX = 1000; // longest constant-table name

// The "output" attribute of an element, or the fallback.
float OutputOf(const TiXmlElement* _poElement, float _fDefault)
{
    double value = 0.0;
    return _poElement->Attribute("output", &value) ? static_cast<float>(value) : _fDefault;
}

void ReportInvalidTag(const TiXmlElement* _poChild, const char* _szOperator)
{
    TWK_ASSERT_AS(2, false, "szTag", String_Printf("Invalid tag <%s> in %s operator", _poChild->Value(), _szOperator));
}

// "(" v1 <sep> v2 ... ")=".
std::string ListTrace(const char* _szOpen, const std::vector<float>& _vecValues, const char* _szSeparator)
{
    std::string text = _szOpen;
    for (size_t i = 0; i < _vecValues.size(); ++i)
        text += String_Printf("%s%.2f", i == 0 ? "" : _szSeparator, _vecValues[i]);
    return text;
}

// ---- add, multiply -----------------------------------------------------------------------------

class XmlFunctionOperatorAddMultiply final : public XmlFunctionOperator
{
public:
    XmlFunctionOperatorAddMultiply(XmlFunctionLib* _poFunctionLib, bool _bMultiply)
        : XmlFunctionOperator(_poFunctionLib), m_bMultiply(_bMultiply)
    {
    }

    // The sum (0 over nothing) or the product (1 over nothing).
    float Evaluate(const std::vector<float>& _vecValues) override
    {
        float result = m_bMultiply ? 1.0f : 0.0f;
        for (float value : _vecValues)
            result = m_bMultiply ? result * value : result + value;
        if (IsTracing())
            TraceDetail(ListTrace("(", _vecValues, m_bMultiply ? "*" : "+") + ")=");
        return result;
    }

private:
    bool m_bMultiply;
};

// ---- min, max ----------------------------------------------------------------------------------

class XmlFunctionOperatorMinMax final : public XmlFunctionOperator
{
public:
    XmlFunctionOperatorMinMax(XmlFunctionLib* _poFunctionLib, bool _bMax)
        : XmlFunctionOperator(_poFunctionLib), m_bMax(_bMax), m_fThreshold(_bMax ? -FLT_MAX : FLT_MAX)
    {
    }

    void Load(const TiXmlElement* _poElement) override
    {
        XmlFunctionOperator::Load(_poElement);
        for (const TiXmlElement* child = _poElement->FirstChildElement(); child; child = child->NextSiblingElement())
        {
            if (child->ValueStr() == "threshold")
                m_fThreshold = OutputOf(child, m_fThreshold);
            else
                ReportInvalidTag(child, m_bMax ? "Max" : "Min");
        }
    }

    // The threshold is shown in the trace only; it takes no part in the result.
    float Evaluate(const std::vector<float>& _vecValues) override
    {
        TWK_ASSERT_AS(2, !_vecValues.empty(), "iNbOperands>0",
                      m_bMax ? "No operand with Max operator" : "No operand with Min operator");
        if (_vecValues.empty())
            return 0.0f;
        float result = _vecValues[0];
        for (float value : _vecValues)
            if (m_bMax ? value > result : value < result)
                result = value;
        if (IsTracing())
        {
            std::string text = ListTrace(m_bMax ? "max(" : "Min(", _vecValues, ",");
            if (m_fThreshold != (m_bMax ? -FLT_MAX : FLT_MAX))
                text += String_Printf(" seuil=%.2f", m_fThreshold);
            TraceDetail(text + ")=");
        }
        return result;
    }

private:
    bool m_bMax;
    float m_fThreshold;
};

// ---- if ----------------------------------------------------------------------------------------

class XmlFunctionOperatorIf final : public XmlFunctionOperator
{
public:
    using XmlFunctionOperator::XmlFunctionOperator;

    void Load(const TiXmlElement* _poElement) override
    {
        XmlFunctionOperator::Load(_poElement);
        for (const TiXmlElement* child = _poElement->FirstChildElement(); child; child = child->NextSiblingElement())
        {
            if (child->ValueStr() == "true")
                m_fTrueOutput = OutputOf(child, 0.0f);
            else if (child->ValueStr() == "false")
                m_fFalseOutput = OutputOf(child, 0.0f);
            else
                ReportInvalidTag(child, "if");
        }
    }

    float Evaluate(const std::vector<float>& _vecValues) override
    {
        CheckSingleOperand(_vecValues, "Operator If");
        if (_vecValues.empty())
            return 0.0f;
        const float x = _vecValues[0];
        if (IsTracing())
            TraceDetail(String_Printf("if(%.2f!=0)=", x));
        return x != 0.0f ? m_fTrueOutput : m_fFalseOutput; // NaN is not 0
    }

private:
    float m_fTrueOutput = 0.0f;
    float m_fFalseOutput = 0.0f;
};

// ---- switch ------------------------------------------------------------------------------------

class XmlFunctionOperatorSwitch final : public XmlFunctionOperator
{
public:
    using XmlFunctionOperator::XmlFunctionOperator;

    void Load(const TiXmlElement* _poElement) override
    {
        XmlFunctionOperator::Load(_poElement);
        std::string constantTable;
        bool hasConstantTable = false;
        if (const char* table = _poElement->Attribute("constant_table"))
        {
            constantTable = table;
            const bool fits = constantTable.size() <= CONSTANT_TABLE_MAX;
            TWK_ASSERT_AS(2, fits, "strlen(szConstantTable)<=1000", "constant_table string is too long");
            // The name is one table: a '.' would chain the lookup through other tables.
            const bool plain = constantTable.find('.') == std::string::npos;
            TWK_ASSERT_AS(2, !fits || plain, "szConstantTable",
                          String_Printf("constant_table %s is not a table name", constantTable.c_str()));
            hasConstantTable = fits && plain;
        }
        std::unique_ptr<DBS_CAccessor> constants;

        for (const TiXmlElement* child = _poElement->FirstChildElement(); child; child = child->NextSiblingElement())
        {
            const std::string& tag = child->ValueStr();
            if (tag == "default")
            {
                double output = 0.0;
                const bool has = child->Attribute("output", &output) != nullptr;
                TWK_ASSERT_AS(2, has, "output", "No output attribute in <default> tag");
                if (has)
                    m_fDefaultOutput = static_cast<float>(output);
                continue;
            }
            if (tag != "case")
            {
                ReportInvalidTag(child, "switch");
                continue;
            }
            double value = 0.0;
            double output = 0.0;
            const bool hasValue = child->Attribute("value", &value) != nullptr;
            const char* constant = child->Attribute("constant");
            if (!hasValue && !constant)
            {
                TWK_ASSERT_AS(2, false, "value || constant", "no 'constant' or 'value' attribute in <case> tag");
                continue;
            }
            if (!child->Attribute("output", &output))
            {
                TWK_ASSERT_AS(2, false, "output", "no 'ouput' attribute in <case> tag");
                continue;
            }
            if (hasValue)
            {
                AddCase(static_cast<float>(value), static_cast<float>(output));
                continue;
            }
            TWK_ASSERT_AS(2, hasConstantTable, "szConstantTable",
                          "'constant' attribute in <case> tag BUT no 'constant_table' attribute in switch operator");
            if (!hasConstantTable)
                continue;
            if (!constants)
                constants = MakeConstantAccessor(constantTable);
            const int32_t key = constants ? constants->szFind(EROW_Key, constant, 0) : -1;
            if (key >= 1)
                AddCase(static_cast<float>(key), static_cast<float>(output));
        }
    }

    float Evaluate(const std::vector<float>& _vecValues) override
    {
        CheckSingleOperand(_vecValues, "Operator Switch");
        if (_vecValues.empty())
            return 0.0f;
        const float x = _vecValues[0];
        for (size_t i = 0; i < m_vecCaseValues.size(); ++i)
        {
            if (m_vecCaseValues[i] == x)
            {
                if (IsTracing())
                    TraceDetail(String_Printf("switch(case=%.2f)=", m_vecCaseValues[i]));
                return m_vecCaseOutputs[i];
            }
        }
        if (IsTracing())
            TraceDetail("switch(default)=");
        return m_fDefaultOutput;
    }

private:
    void AddCase(float _fValue, float _fOutput)
    {
        m_vecCaseValues.push_back(_fValue);
        m_vecCaseOutputs.push_back(_fOutput);
    }

    // The accessor "<table>.CONSTANT" on the local database; null without a local database.
    static std::unique_ptr<DBS_CAccessor> MakeConstantAccessor(const std::string& _szTable)
    {
        DBS_CDatabase* database = RegSignal_GetLocalDatabase::Fire();
        TWK_ASSERT_AS(2, database != nullptr, "poLocalDatabase", "No local database for the switch constants");
        if (!database)
            return nullptr;
        const std::string desc = _szTable + ".CONSTANT";
        return std::make_unique<DBS_CAccessor>(database, desc.c_str());
    }

    std::vector<float> m_vecCaseValues;
    std::vector<float> m_vecCaseOutputs;
    float m_fDefaultOutput = 0.0f;
};

// ---- between, random_between, random_between_int -----------------------------------------------

enum class EBetweenKind
{
    Plain,
    Random,
    RandomInt,
};

class XmlFunctionOperatorBetween final : public XmlFunctionOperator
{
public:
    XmlFunctionOperatorBetween(XmlFunctionLib* _poFunctionLib, EBetweenKind _eKind)
        : XmlFunctionOperator(_poFunctionLib), m_eKind(_eKind)
    {
    }

    void Load(const TiXmlElement* _poElement) override
    {
        XmlFunctionOperator::Load(_poElement);
        for (const TiXmlElement* child = _poElement->FirstChildElement(); child; child = child->NextSiblingElement())
        {
            if (child->ValueStr() != "range")
            {
                ReportInvalidTag(child, "Between");
                continue;
            }
            double min = 0.0;
            double max = 0.0;
            double minOutput = 0.0;
            double maxOutput = 0.0;
            const bool complete = child->Attribute("min", &min) && child->Attribute("max", &max) &&
                                  child->Attribute("min_output", &minOutput) &&
                                  child->Attribute("max_output", &maxOutput);
            TWK_ASSERT_AS(2, complete, "min && max && min_output && max_output",
                          "check the following attributes in <range> tag: min max min_output max_output");
            if (!complete)
                continue;
            m_vecMin.push_back(static_cast<float>(min));
            m_vecMax.push_back(static_cast<float>(max));
            m_vecMinOutput.push_back(static_cast<float>(minOutput));
            m_vecMaxOutput.push_back(static_cast<float>(maxOutput));
            if (m_vecMin.back() < m_fLowestMin)
            {
                m_fLowestMin = m_vecMin.back();
                m_fOutputBelow = m_vecMinOutput.back();
            }
            if (m_vecMax.back() > m_fHighestMax)
            {
                m_fHighestMax = m_vecMax.back();
                m_fOutputAbove = m_vecMaxOutput.back();
            }
        }
    }

    float Evaluate(const std::vector<float>& _vecValues) override
    {
        CheckSingleOperand(_vecValues, Label());
        if (_vecValues.empty())
            return 0.0f;
        float x = _vecValues[0];
        if (x < m_fLowestMin)
        {
            if (IsTracing())
                TraceDetail(String_Printf("Between(<%.2f)=", m_fLowestMin));
            if (m_eKind == EBetweenKind::Plain)
                return m_fOutputBelow;
            x = m_fLowestMin;
        }
        else if (x > m_fHighestMax)
        {
            if (IsTracing())
                TraceDetail(String_Printf("Between(>%.2f)=", m_fHighestMax));
            if (m_eKind == EBetweenKind::Plain)
                return m_fOutputAbove;
            x = m_fHighestMax;
        }
        for (size_t i = 0; i < m_vecMin.size(); ++i)
        {
            if (m_vecMin[i] <= x && x <= m_vecMax[i])
                return RangeValue(i, x);
        }
        TWK_ASSERT_AS(2, false, "iRange>=0",
                      String_Printf("No available range have been found in the '%s' operator", m_szType.c_str()));
        return 0.0f;
    }

private:
    const char* Label() const
    {
        switch (m_eKind)
        {
        case EBetweenKind::Plain: return "Operator Between";
        case EBetweenKind::Random: return "Operator Random Between";
        case EBetweenKind::RandomInt: return "Operator Random Between (Integer)";
        }
        return "";
    }

    float RangeValue(size_t _iRange, float _fX)
    {
        const float min = m_vecMin[_iRange];
        const float max = m_vecMax[_iRange];
        const float minOutput = m_vecMinOutput[_iRange];
        const float maxOutput = m_vecMaxOutput[_iRange];
        switch (m_eKind)
        {
        case EBetweenKind::Plain:
            if (IsTracing())
                TraceDetail(String_Printf("Between([%.2f,%.2f]->[%.2f,%.2f])=", min, max, minOutput, maxOutput));
            return Math_fLerp(Math_fLinearStep(_fX, min, max), minOutput, maxOutput);
        case EBetweenKind::Random:
            if (IsTracing())
                TraceDetail(String_Printf("RandomBetween([%.2f,%.2f]->[%.2f,%.2f])=", min, max, minOutput, maxOutput));
            return m_poFunctionLib->RandomFloat(minOutput, maxOutput);
        case EBetweenKind::RandomInt:
        {
            const int32_t low = Math_iTruncateToInt(minOutput);
            const int32_t high = Math_iTruncateToInt(maxOutput);
            if (IsTracing())
                TraceDetail(String_Printf("RandomBetween_Int([%.2f,%.2f]->[%d,%d])=", min, max, low, high));
            return static_cast<float>(m_poFunctionLib->RandomInt(low, high));
        }
        }
        return 0.0f;
    }

    EBetweenKind m_eKind;
    std::vector<float> m_vecMin;
    std::vector<float> m_vecMax;
    std::vector<float> m_vecMinOutput;
    std::vector<float> m_vecMaxOutput;
    float m_fLowestMin = FLT_MAX;
    float m_fOutputBelow = 0.0f;
    float m_fHighestMax = -FLT_MAX;
    float m_fOutputAbove = 0.0f;
};

// ---- get_between -------------------------------------------------------------------------------

class XmlFunctionOperatorGetBetween final : public XmlFunctionOperator
{
public:
    using XmlFunctionOperator::XmlFunctionOperator;
    float Evaluate(const std::vector<float>& _vecValues) override
    {
        TWK_ASSERT_AS(2, _vecValues.size() == 3, "iNbOperands==3",
                      String_Printf("Operator Get Between can handle only three operands: current number=%d",
                                    static_cast<int>(_vecValues.size())));
        if (_vecValues.size() < 3)
            return 0.0f;
        if (IsTracing())
            TraceDetail(String_Printf("GetBetween(%.2f,[%.2f<->%.2f])=", _vecValues[0], _vecValues[1], _vecValues[2]));
        return Math_fLerp(_vecValues[0], _vecValues[1], _vecValues[2]);
    }
};

// ---- ponderate ---------------------------------------------------------------------------------

class XmlFunctionOperatorPonderate final : public XmlFunctionOperator
{
public:
    using XmlFunctionOperator::XmlFunctionOperator;

    void Load(const TiXmlElement* _poElement) override
    {
        XmlFunctionOperator::Load(_poElement);
        for (const TiXmlElement* child = _poElement->FirstChildElement(); child; child = child->NextSiblingElement())
        {
            if (child->ValueStr() != "weight")
            {
                ReportInvalidTag(child, "Ponderate");
                continue;
            }
            double value = 0.0;
            if (child->Attribute("value", &value))
            {
                m_vecWeights.push_back(static_cast<float>(value));
                m_vecWeightVariables.push_back(nullptr);
            }
            else if (const char* variable = child->Attribute("variable"))
            {
                m_vecWeights.push_back(0.0f);
                m_vecWeightVariables.push_back(m_poFunctionLib->GetVariable(variable));
            }
            else
                TWK_ASSERT_AS(2, false, "value || variable", "please use 'value' or 'variable' attribute in <weight> tag");
        }
    }

    float Evaluate(const std::vector<float>& _vecValues) override
    {
        const size_t count = m_vecWeights.size();
        TWK_ASSERT_AS(2, _vecValues.size() == count, "iNbOperands==iNbWeights",
                      String_Printf("There must be %d operands in the ponderate operator, current number=%d",
                                    static_cast<int>(count), static_cast<int>(_vecValues.size())));
        if (_vecValues.size() != count)
            return 0.0f;
        float weighted = 0.0f;
        float weightSum = 0.0f;
        std::string text = "(";
        for (size_t i = 0; i < count; ++i)
        {
            const float weight = m_vecWeightVariables[i] ? *m_vecWeightVariables[i] : m_vecWeights[i];
            weighted += weight * _vecValues[i];
            weightSum += weight;
            if (IsTracing())
                text += String_Printf("%s%.2f*%.2f", i == 0 ? "" : ",", weight, _vecValues[i]);
        }
        if (IsTracing())
            TraceDetail(text + String_Printf(")/%.2f=", weightSum));
        TWK_ASSERT_AS(2, weightSum != 0.0f, "fSumWeights!=0", "Sum of weights in ponderate operator = ZERO");
        return weightSum != 0.0f ? weighted / weightSum : 0.0f;
    }

private:
    std::vector<float> m_vecWeights;
    std::vector<float*> m_vecWeightVariables; // library variables, not owned; null for constants
};
}

// ---- Base operator -----------------------------------------------------------------------------

XmlFunctionOperator::XmlFunctionOperator(XmlFunctionLib* _poFunctionLib) : m_poFunctionLib(_poFunctionLib)
{
    TWK_ASSERT_AS(2, _poFunctionLib != nullptr, "poFunctionLib", "poFunctionLib is NULL in operator constructor");
}

void XmlFunctionOperator::Load(const TiXmlElement* _poElement)
{
    if (const char* type = _poElement->Attribute("type"))
        m_szType = type;
}

void XmlFunctionOperator::TraceDetail(const std::string& _szText)
{
    if (IsTracing() && m_poFunctionLib)
        m_poFunctionLib->TraceWrite(1, _szText);
}

void XmlFunctionOperator::CheckSingleOperand(const std::vector<float>& _vecValues, const char* _szLabel)
{
    TWK_ASSERT_AS(2, _vecValues.size() == 1, "iNbOperands==1",
                  String_Printf("%s can handle only one operand: current number=%d", _szLabel,
                                static_cast<int>(_vecValues.size())));
}

std::unique_ptr<XmlFunctionOperator> XmlFunctionOperator::Create(const std::string& _szType,
                                                                 XmlFunctionLib* _poFunctionLib)
{
    if (_szType == "add" || _szType == "multiply")
        return std::make_unique<XmlFunctionOperatorAddMultiply>(_poFunctionLib, _szType == "multiply");
    if (_szType == "min" || _szType == "max")
        return std::make_unique<XmlFunctionOperatorMinMax>(_poFunctionLib, _szType == "max");
    if (_szType == "if")
        return std::make_unique<XmlFunctionOperatorIf>(_poFunctionLib);
    if (_szType == "switch")
        return std::make_unique<XmlFunctionOperatorSwitch>(_poFunctionLib);
    if (_szType == "between")
        return std::make_unique<XmlFunctionOperatorBetween>(_poFunctionLib, EBetweenKind::Plain);
    if (_szType == "random_between")
        return std::make_unique<XmlFunctionOperatorBetween>(_poFunctionLib, EBetweenKind::Random);
    if (_szType == "random_between_int")
        return std::make_unique<XmlFunctionOperatorBetween>(_poFunctionLib, EBetweenKind::RandomInt);
    if (_szType == "get_between")
        return std::make_unique<XmlFunctionOperatorGetBetween>(_poFunctionLib);
    if (_szType == "ponderate")
        return std::make_unique<XmlFunctionOperatorPonderate>(_poFunctionLib);
    return nullptr;
}
