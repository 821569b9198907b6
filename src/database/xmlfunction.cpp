#include "database/xmlfunction.h"

#include "database/ccaracmanager.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabase.h"
#include "database/dbs_constants.h"
#include "database/irs2_craceinstructions.h"
#include "database/xmlfunctionlib.h"
#include "database/xmlfunctionoperator.h"
#include "foundation/cassert.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"

#include <tinyxml.h>

#include <cmath>

namespace
{
// The name column of the static table of simulation orders (STA_simulate_order).
constexpr int32_t SIMULATE_ORDER_NAME_COLUMN = STA_simulate_order_gene_sz_name; // 0x8610

struct SCaracCode
{
    const char* m_szCode;
    int32_t m_eCarac;
};

constexpr SCaracCode s_aCaracCodes[] = {
    {"PL", ECarac_PL},   {"MO", ECarac_MO},   {"PAV", ECarac_PAV}, {"SP", ECarac_SP},
    {"ACC", ECarac_ACC}, {"BAR", ECarac_BAR}, {"END", ECarac_END}, {"RES", ECarac_RES},
};

// "(coeff*value)=" when the coefficient is not 1, else "(value)=".
std::string LeafTrace(float _fCoeff, float _fValue)
{
    return _fCoeff != 1.0f ? String_Printf("(%.2f*%.2f)=", _fCoeff, _fValue) : String_Printf("(%.2f)=", _fValue);
}

// Key of the order row of that name in the local database, or 0.
int32_t FindOrderKey(const char* _szName)
{
    DBS_CDatabase* database = RegSignal_GetLocalDatabase::Fire();
    if (!database)
        return 0;
    if (!database->HasColumn(SIMULATE_ORDER_NAME_COLUMN))
        return 0;
    const int32_t key = database->Join(SIMULATE_ORDER_NAME_COLUMN)->szFind(EROW_Key, _szName);
    return key > 0 ? key : 0;
}
}

// ---- Base node ---------------------------------------------------------------------------------

XmlFunctionNode::XmlFunctionNode(XmlFunctionLib* _poFunctionLib, const char* _szDefaultName)
    : m_szName(_szDefaultName), m_poFunctionLib(_poFunctionLib)
{
}

XmlFunctionNode::~XmlFunctionNode() = default;

void XmlFunctionNode::Load(const TiXmlElement* _poElement)
{
    double coeff = 0.0;
    if (_poElement->Attribute("coeff", &coeff))
        m_fCoeff = static_cast<float>(coeff);
    if (const char* name = _poElement->Attribute("name"))
        m_szName = name;
    int log = 0;
    if (_poElement->Attribute("log", &log))
        m_iLogLevel = log;
}

float XmlFunctionNode::Compute()
{
    const bool framed = GetLogLevel() > 0;
    if (framed)
    {
        m_poFunctionLib->TraceWrite(1, String_Printf("[%s]=", m_szName.c_str()));
        m_poFunctionLib->TraceIndent(1);
    }
    const float value = Evaluate();
    if (framed)
    {
        m_poFunctionLib->TraceWrite(1, String_Printf(" <%.2f>", value));
        m_poFunctionLib->TraceUnindent(1);
        m_poFunctionLib->TraceNewLine(1);
    }
    return value;
}

void XmlFunctionNode::TraceDetail(const std::string& _szText)
{
    if (IsTracing())
        m_poFunctionLib->TraceWrite(1, _szText);
}

std::unique_ptr<XmlFunctionNode> XmlFunctionNode::Create(const std::string& _szTag, XmlFunctionLib* _poFunctionLib)
{
    if (_szTag == "function")
        return std::make_unique<XmlFunction>(_poFunctionLib);
    if (_szTag == "inrace_charac")
        return std::make_unique<XmlFunctionInRaceCharac>(_poFunctionLib);
    if (_szTag == "variable")
        return std::make_unique<XmlFunctionVariable>(_poFunctionLib);
    if (_szTag == "random")
        return std::make_unique<XmlFunctionRandom>(_poFunctionLib);
    if (_szTag == "random_int")
        return std::make_unique<XmlFunctionRandomInt>(_poFunctionLib);
    if (_szTag == "random_proba")
        return std::make_unique<XmlFunctionRandomProba>(_poFunctionLib);
    if (_szTag == "inrace_order")
        return std::make_unique<XmlFunctionInRaceOrder>(_poFunctionLib);
    if (_szTag == "inrace_tactic")
        return std::make_unique<XmlFunctionInRaceTactic>(_poFunctionLib);
    return nullptr;
}

// ---- function ----------------------------------------------------------------------------------

XmlFunction::XmlFunction(XmlFunctionLib* _poFunctionLib) : XmlFunctionNode(_poFunctionLib) {}

XmlFunction::~XmlFunction() = default;

void XmlFunction::Load(const TiXmlElement* _poElement)
{
    XmlFunctionNode::Load(_poElement);
    for (const TiXmlElement* child = _poElement->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const std::string& tag = child->ValueStr();
        if (tag == "operator")
        {
            if (m_poOperator)
            {
                TWK_ASSERT_AS(2, false, "m_poOperator==NULL", "Only one operator is allowed in <function> tag");
                continue;
            }
            const char* type = child->Attribute("type");
            if (!type)
            {
                TWK_ASSERT_AS(2, false, "szType", "No type specified in the <operator> tag");
                continue;
            }
            std::unique_ptr<XmlFunctionOperator> op = XmlFunctionOperator::Create(type, m_poFunctionLib);
            if (!op)
            {
                TWK_ASSERT_AS(2, false, "m_poOperator", String_Printf("No operator found with the type %s", type));
                continue;
            }
            op->SetLogLevel(m_iLogLevel);
            op->Load(child);
            m_poOperator = std::move(op);
        }
        else if (std::unique_ptr<XmlFunctionNode> node = XmlFunctionNode::Create(tag, m_poFunctionLib))
        {
            node->Load(child);
            m_vecOperands.push_back(std::move(node));
            m_vecOperandValues.push_back(0.0f);
        }
        // Other tags are ignored.
    }
}

float XmlFunction::Evaluate()
{
    if (m_iLogLevel > 0)
    {
        for (const std::unique_ptr<XmlFunctionNode>& operand : m_vecOperands)
        {
            if (operand->GetLogLevel() > 0)
            {
                m_poFunctionLib->TraceNewLine(1);
                break;
            }
        }
    }
    for (size_t i = 0; i < m_vecOperands.size(); ++i)
        m_vecOperandValues[i] = m_vecOperands[i]->Compute();
    if (!m_poOperator)
        return 0.0f;
    if (IsTracing() && m_fCoeff != 1.0f)
        TraceDetail(String_Printf("{%.2f}*", m_fCoeff));
    return m_poOperator->Evaluate(m_vecOperandValues) * m_fCoeff;
}

// ---- variable ----------------------------------------------------------------------------------

void XmlFunctionVariable::Load(const TiXmlElement* _poElement)
{
    XmlFunctionNode::Load(_poElement);
    const char* name = _poElement->Attribute("name");
    TWK_ASSERT_AS(2, name != nullptr, "szName", "'name' attribute not found in <variable> tag");
    if (!name)
        return;
    m_szVariableName = name;
    m_pfVariable = m_poFunctionLib->GetVariable(m_szVariableName);
}

float XmlFunctionVariable::Evaluate()
{
    TWK_ASSERT_AS(2, m_pfVariable != nullptr, "m_pfVariable", "No pointer on variable value");
    if (!m_pfVariable)
        return 0.0f;
    const float value = *m_pfVariable;
    if (IsTracing())
        TraceDetail(LeafTrace(m_fCoeff, value));
    return value * m_fCoeff;
}

// ---- inrace_charac -----------------------------------------------------------------------------

int32_t XmlFunctionInRaceCharac::CaracFromCode(const std::string& _szCode)
{
    for (const SCaracCode& code : s_aCaracCodes)
        if (_szCode == code.m_szCode)
            return code.m_eCarac;
    return -1;
}

void XmlFunctionInRaceCharac::Load(const TiXmlElement* _poElement)
{
    XmlFunctionNode::Load(_poElement);
    const char* name = _poElement->Attribute("name");
    TWK_ASSERT_AS(2, name != nullptr, "szName", "'name' attribute not found in <inrace_charac> tag");
    if (!name)
        return;
    const int32_t carac = CaracFromCode(name);
    TWK_ASSERT_AS(2, carac >= 0, "eCarac", String_Printf("charac %s not found in code", name));
    if (carac >= 0)
        m_eCarac = carac;
}

float XmlFunctionInRaceCharac::Evaluate()
{
    const float value = m_poFunctionLib->GetCaracManager()->m_fn_fGetRaceCarac(m_eCarac);
    if (IsTracing())
        TraceDetail(LeafTrace(m_fCoeff, value));
    return value * m_fCoeff;
}

// ---- random ------------------------------------------------------------------------------------

void XmlFunctionRandom::Load(const TiXmlElement* _poElement)
{
    XmlFunctionNode::Load(_poElement);
    double min = 0.0;
    double max = 0.0;
    const bool both = _poElement->Attribute("min", &min) && _poElement->Attribute("max", &max);
    TWK_ASSERT_AS(2, both, "min && max", "please check 'min' and 'max' attributes in <random> tag");
    if (both)
    {
        m_fMin = static_cast<float>(min);
        m_fMax = static_cast<float>(max);
    }
}

float XmlFunctionRandom::Evaluate()
{
    const float value = m_poFunctionLib->RandomFloat(m_fMin, m_fMax);
    if (IsTracing())
        TraceDetail(LeafTrace(m_fCoeff, value));
    return value * m_fCoeff;
}

void XmlFunctionRandomInt::Load(const TiXmlElement* _poElement)
{
    XmlFunctionNode::Load(_poElement);
    int min = 0;
    int max = 0;
    const bool both = _poElement->Attribute("min", &min) && _poElement->Attribute("max", &max);
    TWK_ASSERT_AS(2, both, "min && max", "please check 'min' and 'max' attributes in <random_int> tag");
    m_iMin = both ? min : 0;
    m_iMax = both ? max : 0;
}

float XmlFunctionRandomInt::Evaluate()
{
    const int32_t value = m_poFunctionLib->RandomInt(m_iMin, m_iMax);
    if (IsTracing())
        TraceDetail(m_fCoeff != 1.0f ? String_Printf("(%.2f*%d)=", m_fCoeff, value) : String_Printf("(%d)=", value));
    return static_cast<float>(value) * m_fCoeff;
}

void XmlFunctionRandomProba::Load(const TiXmlElement* _poElement)
{
    XmlFunctionNode::Load(_poElement);
    float sum = 0.0f;
    for (const TiXmlElement* child = _poElement->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        if (child->ValueStr() != "proba")
        {
            TWK_ASSERT_AS(2, false, "proba tag", String_Printf("Invalid tag <%s> in rand_proba", child->Value()));
            continue;
        }
        double probability = 0.0;
        double output = 0.0;
        child->Attribute("value", &probability);
        child->Attribute("output", &output);
        m_vecProbabilities.push_back(static_cast<float>(probability));
        m_vecOutputs.push_back(static_cast<float>(output));
        sum += static_cast<float>(probability);
    }
    TWK_ASSERT_AS(2, std::fabs(sum - 1.0f) <= 0.001f, "fabs(fSum-1)<=0.001",
                  String_Printf("Sum of probabilities is %.3f != 1, in select operator", sum));
}

float XmlFunctionRandomProba::Evaluate()
{
    if (m_vecOutputs.empty())
        return 0.0f;
    const float draw = m_poFunctionLib->RandomFloat(0.0f, 1.0f);
    float output = m_vecOutputs.back(); // when rounding leaves the draw above the total
    float running = 0.0f;
    for (size_t i = 0; i < m_vecProbabilities.size(); ++i)
    {
        running += m_vecProbabilities[i];
        if (running >= draw)
        {
            output = m_vecOutputs[i];
            break;
        }
    }
    if (IsTracing())
        TraceDetail(m_fCoeff != 1.0f ? String_Printf("%.2f*[%.2f->%.2f])=", m_fCoeff, draw, output)
                                     : String_Printf("[%.2f->%.2f])=", draw, output));
    return output * m_fCoeff;
}

// ---- inrace_order, inrace_tactic ---------------------------------------------------------------

void XmlFunctionInRaceOrder::Load(const TiXmlElement* _poElement)
{
    XmlFunctionNode::Load(_poElement);
    m_poRaceInstructions = m_poFunctionLib->GetRaceInstructions();
    const char* name = _poElement->Attribute("name");
    TWK_ASSERT_AS(2, name != nullptr, "szName", "'name' attribute not found in <inrace_order> tag");
    if (!name)
        return;
    m_iOrderId = FindOrderKey(name);
    TWK_ASSERT_AS(2, m_iOrderId > 0, "m_iOrderId>0",
                  String_Printf("%s was not found in STA_simulate_order table <inrace_order> tag", name));
}

float XmlFunctionInRaceOrder::Evaluate()
{
    if (!m_poRaceInstructions)
        return 0.0f;
    const float value = m_iOrderId > 0 && m_poRaceInstructions->HasOrder(m_iOrderId) ? m_fCoeff : 0.0f;
    if (IsTracing())
        TraceDetail(String_Printf("(%.2f*%.2f)=", m_fCoeff, value));
    return value;
}

void XmlFunctionInRaceTactic::Load(const TiXmlElement* _poElement)
{
    XmlFunctionNode::Load(_poElement);
    m_poRaceInstructions = m_poFunctionLib->GetRaceInstructions();
}

float XmlFunctionInRaceTactic::Evaluate()
{
    if (!m_poRaceInstructions)
        return 0.0f;
    TWK_ASSERT_AS(2, m_fCoeff == 1.0f, "m_fCoeff==1",
                  "It doesn't mean anything to put a coeff attribute in <inrace_tactic> tag");
    return static_cast<float>(m_poRaceInstructions->GetTactic());
}
