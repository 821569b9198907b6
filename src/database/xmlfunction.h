#pragma once
// Nodes of the formula trees, one class per element tag:
//   function       an operator applied to the operand nodes below it
//   variable       a variable of the library, set by the caller
//   inrace_charac  a race characteristic of the rider ("PL", "MO", "PAV", "SP", "ACC", "BAR",
//                  "END", "RES")
//   random         a float drawn between "min" and "max"
//   random_int     an integer drawn between "min" and "max"
//   random_proba   the "output" of one of its <proba value=".." output=".."/> children, drawn
//                  with the given probabilities
//   inrace_order   the coefficient when the rider's instructions hold the named order, else 0
//   inrace_tactic  the tactic of the rider's instructions
// Every node reads the attributes "coeff" (multiplies its value), "name" and "log" (its trace
// level: above 0 frames its value, 2 or more details the computation).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;
class XmlFunctionLib;
class XmlFunctionOperator;
class IRS2_CRaceInstructions;

class XmlFunctionNode
{
public:
    explicit XmlFunctionNode(XmlFunctionLib* _poFunctionLib, const char* _szDefaultName = "");
    virtual ~XmlFunctionNode();
    XmlFunctionNode(const XmlFunctionNode&) = delete;
    XmlFunctionNode& operator=(const XmlFunctionNode&) = delete;

    // Reads the common attributes "coeff", "name" and "log".
    virtual void Load(const TiXmlElement* _poElement);
    // The value framed by the trace: "[name]=" ... " <value>" when the log level is above 0.
    virtual float Compute();
    virtual int32_t GetLogLevel() const { return m_iLogLevel; }
    // The value without the trace frame.
    virtual float Evaluate() = 0;

    const std::string& GetName() const { return m_szName; }
    float GetCoeff() const { return m_fCoeff; }

    // A node for an operand tag, or null for a tag that is not an operand.
    static std::unique_ptr<XmlFunctionNode> Create(const std::string& _szTag, XmlFunctionLib* _poFunctionLib);

protected:
    // True when the node's log level is 2 or more: the detail lines are written. Callers test it
    // before they format a detail, so evaluation without trace formats nothing.
    bool IsTracing() const { return m_iLogLevel >= 2; }
    // Writes at trace level 1 when the node is tracing.
    void TraceDetail(const std::string& _szText);

    std::string m_szName;
    float m_fCoeff = 1.0f;
    int32_t m_iLogLevel = 0;
    XmlFunctionLib* m_poFunctionLib; // not owned
};

class XmlFunction final : public XmlFunctionNode
{
public:
    explicit XmlFunction(XmlFunctionLib* _poFunctionLib);
    ~XmlFunction() override;

    void Load(const TiXmlElement* _poElement) override;
    float Evaluate() override;

    const XmlFunctionOperator* GetOperator() const { return m_poOperator.get(); }
    size_t GetNumOperands() const { return m_vecOperands.size(); }

private:
    std::unique_ptr<XmlFunctionOperator> m_poOperator;
    std::vector<std::unique_ptr<XmlFunctionNode>> m_vecOperands;
    std::vector<float> m_vecOperandValues;
};

class XmlFunctionVariable final : public XmlFunctionNode
{
public:
    explicit XmlFunctionVariable(XmlFunctionLib* _poFunctionLib) : XmlFunctionNode(_poFunctionLib) {}
    void Load(const TiXmlElement* _poElement) override;
    float Evaluate() override;

private:
    float* m_pfVariable = nullptr; // the library's variable, not owned
    std::string m_szVariableName;
};

class XmlFunctionInRaceCharac final : public XmlFunctionNode
{
public:
    explicit XmlFunctionInRaceCharac(XmlFunctionLib* _poFunctionLib) : XmlFunctionNode(_poFunctionLib) {}
    void Load(const TiXmlElement* _poElement) override;
    float Evaluate() override;
    int32_t GetCharac() const { return m_eCarac; }

    // The characteristic kind of a code, or -1 for an unknown code (exact, case-sensitive).
    static int32_t CaracFromCode(const std::string& _szCode);

private:
    int32_t m_eCarac = 6;
};

class XmlFunctionRandom final : public XmlFunctionNode
{
public:
    explicit XmlFunctionRandom(XmlFunctionLib* _poFunctionLib) : XmlFunctionNode(_poFunctionLib, "rand") {}
    void Load(const TiXmlElement* _poElement) override;
    float Evaluate() override;

private:
    float m_fMin = 0.0f;
    float m_fMax = 0.0f;
};

class XmlFunctionRandomInt final : public XmlFunctionNode
{
public:
    explicit XmlFunctionRandomInt(XmlFunctionLib* _poFunctionLib) : XmlFunctionNode(_poFunctionLib, "rand_int") {}
    void Load(const TiXmlElement* _poElement) override;
    float Evaluate() override;

private:
    int32_t m_iMin = 0;
    int32_t m_iMax = 0;
};

class XmlFunctionRandomProba final : public XmlFunctionNode
{
public:
    explicit XmlFunctionRandomProba(XmlFunctionLib* _poFunctionLib) : XmlFunctionNode(_poFunctionLib, "rand_proba") {}
    void Load(const TiXmlElement* _poElement) override;
    float Evaluate() override;

private:
    std::vector<float> m_vecProbabilities;
    std::vector<float> m_vecOutputs;
};

class XmlFunctionInRaceOrder final : public XmlFunctionNode
{
public:
    explicit XmlFunctionInRaceOrder(XmlFunctionLib* _poFunctionLib) : XmlFunctionNode(_poFunctionLib) {}
    void Load(const TiXmlElement* _poElement) override;
    float Evaluate() override;
    int32_t GetOrderId() const { return m_iOrderId; }

private:
    IRS2_CRaceInstructions* m_poRaceInstructions = nullptr; // the library's, not owned
    int32_t m_iOrderId = 0;
};

class XmlFunctionInRaceTactic final : public XmlFunctionNode
{
public:
    explicit XmlFunctionInRaceTactic(XmlFunctionLib* _poFunctionLib) : XmlFunctionNode(_poFunctionLib) {}
    void Load(const TiXmlElement* _poElement) override;
    float Evaluate() override;

private:
    IRS2_CRaceInstructions* m_poRaceInstructions = nullptr; // the library's, not owned
};
