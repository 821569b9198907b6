#pragma once
// Answers one registered signal with a function while the object exists:
//   twktest::SignalAnswer<RegSignal_GetCurrentStageID> stage([] { return 1010; });
#include <functional>
#include <tuple>
#include <utility>

namespace twktest
{
template <typename Decl, typename R = typename Decl::Result, typename Args = typename Decl::Arguments>
class SignalAnswerImpl;

template <typename Decl, typename R, typename... A>
class SignalAnswerImpl<Decl, R, std::tuple<A...>>
{
public:
    explicit SignalAnswerImpl(std::function<R(A...)> _fn) : m_fn(std::move(_fn))
    {
        Decl::Connect(m_oSlot, this, &SignalAnswerImpl::Call);
    }
    SignalAnswerImpl(const SignalAnswerImpl&) = delete;
    SignalAnswerImpl& operator=(const SignalAnswerImpl&) = delete;
    R Call(A... _a) { return m_fn(_a...); }

private:
    std::function<R(A...)> m_fn;
    typename Decl::Connection m_oSlot;
};

template <typename Decl>
using SignalAnswer = SignalAnswerImpl<Decl>;
}
