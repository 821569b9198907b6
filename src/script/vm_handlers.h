#pragma once
// Shared by the decoder and the instruction loop of the script machine (not a public header):
// the handlers that run instructions, chosen per instruction start when the code is decoded,
// and the operand readers and comparison table both sides use.
#include "script/vm_opcodes.h"

#include <cstdint>
#include <cstring>
#include <vector>

// The small helpers of the instruction loop are inlined into it even though it is large.
#if defined(__GNUC__) || defined(__clang__)
#define VM_INLINE [[gnu::always_inline]] inline
#else
#define VM_INLINE inline
#endif

namespace VM_Handlers
{
VM_INLINE uint32_t ReadU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
VM_INLINE uint16_t ReadU16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// The comparison instructions: which relation on which operands.
enum class ERelation : uint8_t { Equal, NotEqual, Greater, Less, GreaterEqual, LessEqual };
enum class EOperands : uint8_t { Int, Float, String };
struct SComparison
{
    ERelation m_eRelation = ERelation::Equal;
    EOperands m_eOperands = EOperands::Int;
};
struct SComparisons
{
    SComparison m_aoOps[256] = {};
    constexpr SComparisons()
    {
        const uint8_t ops[6][3] = {
            {VM_EOPCODE_equalInt, VM_EOPCODE_equalFloat, VM_EOPCODE_equalString},
            {VM_EOPCODE_notEqualInt, VM_EOPCODE_notEqualFloat, VM_EOPCODE_notEqualString},
            {VM_EOPCODE_greaterInt, VM_EOPCODE_greaterFloat, VM_EOPCODE_greaterString},
            {VM_EOPCODE_lessInt, VM_EOPCODE_lessFloat, VM_EOPCODE_lessString},
            {VM_EOPCODE_greaterEqualInt, VM_EOPCODE_greaterEqualFloat, VM_EOPCODE_greaterEqualString},
            {VM_EOPCODE_lessEqualInt, VM_EOPCODE_lessEqualFloat, VM_EOPCODE_lessEqualString}};
        for (int relation = 0; relation < 6; ++relation)
            for (int operands = 0; operands < 3; ++operands)
                m_aoOps[ops[relation][operands]] = {static_cast<ERelation>(relation), static_cast<EOperands>(operands)};
    }
};
inline constexpr SComparisons s_oComparisons;

// What runs an instruction. The code is decoded once when it is set: every instruction start
// gets a handler chosen by its opcode and operands; operand bytes, a truncated last instruction
// and the end of the code get the handler that aborts the run. The fast handlers cover the
// common forms; whatever they cannot finish without a check firing goes to the checked step,
// which executes the instruction with every check and report.
// The plain handlers, one per common instruction form.
#define VM_PLAIN_HANDLERS(X)                                                                  \
    X(H_Bad) X(H_Checked) X(H_Exit) X(H_Skip1) X(H_Skip5) X(H_Skip7) X(H_Skip9) X(H_PushLocal)   \
    X(H_PushHeap) X(H_PushValue) X(H_PushString) X(H_StoreLocal) X(H_StoreHeap) X(H_Pop)        \
    X(H_Jump) X(H_JumpIfZero) X(H_JumpIfNotZero) X(H_Call) X(H_Enter) X(H_Return)               \
    X(H_ReturnValue) X(H_AddInt) X(H_SubInt) X(H_MulInt) X(H_DivInt) X(H_ModInt) X(H_BitOr)     \
    X(H_BitAnd) X(H_BitXor) X(H_LogicalOr) X(H_LogicalAnd) X(H_LogicalXor) X(H_AddFloat)        \
    X(H_SubFloat) X(H_MulFloat) X(H_DivFloat) X(H_EqualInt) X(H_NotEqualInt) X(H_GreaterInt)    \
    X(H_LessInt) X(H_GreaterEqualInt) X(H_LessEqualInt) X(H_EqualFloat) X(H_NotEqualFloat)      \
    X(H_GreaterFloat) X(H_LessFloat) X(H_GreaterEqualFloat) X(H_LessEqualFloat)                 \
    X(H_CompareString) X(H_Concat) X(H_ElementAddress) X(H_Dereference) X(H_StoreElement)   \
    X(H_CallExternal)
// The fused handlers: each runs a short sequence of instructions as one step of dispatch. The
// instructions of the sequence keep their own handlers, so a jump into it still works.
#define VM_FUSED_HANDLERS(X)                                                                  \
    X(H_PushLocalLocal) X(H_LocalsAdd) X(H_LocalsSub) X(H_LocalsMul) X(H_ImmAdd) X(H_ImmSub)   \
    X(H_ImmMul) X(H_ImmDiv) X(H_ImmMod) X(H_ImmBitAnd) X(H_ImmBitOr) X(H_ImmBitXor)             \
    X(H_AddStoreLocal) X(H_SubStoreLocal) X(H_MulStoreLocal) X(H_LocalAddImm) X(H_LocalSubImm)  \
    X(H_LocalConcatString) X(H_CallEnter) X(H_LocalsImmAdd) X(H_LocalsImmSub) X(H_LocalsImmMul)   \
    X(H_Statement)
// Compare two locals, or a local and an immediate, and branch: every source, operand type,
// jump sense and relation (in the order of ERelation, which the decoder relies on).
#define VM_COMPARE_JUMP_RELATIONS(M, source, type, jump)                                      \
    M(source, type, Equal, ==, jump) M(source, type, NotEqual, !=, jump)                       \
    M(source, type, Greater, >, jump) M(source, type, Less, <, jump)                           \
    M(source, type, GreaterEqual, >=, jump) M(source, type, LessEqual, <=, jump)
#define VM_BOTH_JUMPS(M, source, type)                                                        \
    VM_COMPARE_JUMP_RELATIONS(M, source, type, Z) VM_COMPARE_JUMP_RELATIONS(M, source, type, NZ)
#define VM_COMPARE_JUMPS(M)                                                                   \
    VM_BOTH_JUMPS(M, Locals, Int) VM_BOTH_JUMPS(M, Locals, Float) VM_BOTH_JUMPS(M, LocalImm, Int) \
    VM_BOTH_JUMPS(M, LocalImm, Float)
#define VM_COMPARE_JUMP_NAME(source, type, relation, op, jump) H_CJ_##source##_##type##_##relation##_##jump
// A loop's step and its jump back to an integer compare-and-branch: local a += k (or -= k);
// jump head; then the head's comparison and branch. Every source, step, jump sense and relation.
#define VM_LOOP_STEPS(M)                                                                      \
    VM_BOTH_JUMPS(M, Locals, Add) VM_BOTH_JUMPS(M, Locals, Sub) VM_BOTH_JUMPS(M, LocalImm, Add)   \
    VM_BOTH_JUMPS(M, LocalImm, Sub)
#define VM_LOOP_STEP_NAME(source, step, relation, op, jump) H_LS_##source##_##step##_##relation##_##jump

enum EHandler : uint8_t
{
#define VM_ENUM_ENTRY(name) name,
#define VM_COMPARE_JUMP_ENTRY(source, type, relation, op, jump) VM_COMPARE_JUMP_NAME(source, type, relation, op, jump),
    VM_PLAIN_HANDLERS(VM_ENUM_ENTRY)
    VM_FUSED_HANDLERS(VM_ENUM_ENTRY)
    VM_COMPARE_JUMPS(VM_COMPARE_JUMP_ENTRY)
#define VM_LOOP_STEP_ENTRY(source, step, relation, op, jump) VM_LOOP_STEP_NAME(source, step, relation, op, jump),
    VM_LOOP_STEPS(VM_LOOP_STEP_ENTRY)
#undef VM_LOOP_STEP_ENTRY
#undef VM_ENUM_ENTRY
#undef VM_COMPARE_JUMP_ENTRY
    H_Count
};
static_assert(H_Count <= 256, "a handler fits in the code byte");
constexpr EHandler H_FirstFused = H_PushLocalLocal;
constexpr EHandler H_FirstCompareJump = H_CJ_Locals_Int_Equal_Z;
constexpr EHandler H_FirstCompareJumpImm = H_CJ_LocalImm_Int_Equal_Z;
constexpr EHandler H_FirstLoopStep = H_LS_Locals_Add_Equal_Z;

// The register form of an expression statement: pushes of locals and immediates, integer and
// float operations, and a store into a local, with at least two operations (a = a + (b * 7) % 13).
// The stack cells of the statement become two registers, r0 for its first cell and r1 for the
// second (deeper statements stay on the stack path); an immediate right operand is folded into
// its operation. Only the low 32 bits are computed: the result keeps the tag word and upper bits
// of the statement's first operand, as the stack sequence leaves them.
#define VM_REGISTER_OPERATIONS(X)                                                             \
    X(Add, a + b) X(Sub, a - b) X(Mul, a * b) X(BitOr, a | b) X(BitAnd, a & b) X(BitXor, a ^ b)   \
    X(LogicalOr, (a != 0 || b != 0) ? 1u : 0u) X(LogicalAnd, (a != 0 && b != 0) ? 1u : 0u)        \
    X(AddFloat, FloatBits(Float(a) + Float(b))) X(SubFloat, FloatBits(Float(a) - Float(b)))         \
    X(MulFloat, FloatBits(Float(a) * Float(b))) X(DivFloat, FloatBits(Float(a) / Float(b)))
// Each operation in six forms (in this order): r0 op= r1; r0 op= k; r1 op= k; r1 = local op k;
// and the first two followed by the store of r0 into a local (the statement's last step).
enum ERegisterForm : uint8_t { F_01, F_0K, F_1K, F_1LK, F_01S, F_0KS, F_Count };
enum ERegisterOp : uint8_t
{
    R_Local1,      // r1 = local operand (no reference, nothing owned, below the top)
    R_Immediate1,  // r1 = operand
    R_Store,       // local operand = r0; the statement ends
#define VM_REGISTER_ENTRY(name, expression) R_##name##01, R_##name##0K, R_##name##1K, R_##name##1LK, R_##name##01S, R_##name##0KS,
    VM_REGISTER_OPERATIONS(VM_REGISTER_ENTRY) VM_REGISTER_ENTRY(Div, ) VM_REGISTER_ENTRY(Mod, )
#undef VM_REGISTER_ENTRY
    R_None
};
constexpr uint8_t R_FirstOperation = R_Add01;
struct SRegisterOp
{
    uint8_t m_eOp = R_Store;
    uint32_t m_uiOperand = 0;   // a local index or an immediate
    uint32_t m_uiOperand2 = 0;  // the immediate of r1 = local op k; the local a store form stores into
};
// A statement: its steps start at m_uiFirst in the step table; its first operand is the
// instruction it starts with.
struct SStatement
{
    uint32_t m_uiFirst = 0;
    uint32_t m_uiBytes = 0;         // code bytes of the stack sequence
    uint16_t m_uiInstructions = 0;  // instructions of the stack sequence (steps of a counted run)
    uint8_t m_uiDepth = 0;          // stack cells it uses above the top
    bool m_bFirstLocal = false;     // the first operand is a local (else an immediate)
    bool m_bInPlace = false;        // ... the local the statement stores into
};
VM_INLINE float Float(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}
VM_INLINE uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// The handler of the instruction at the start of instruction (size operand bytes); starts holds the
// first pass, where H_Bad marks what is no instruction start.
EHandler ChooseHandler(const uint8_t* instruction, uint32_t size, bool debugger, const std::vector<uint8_t>& starts);
}  // namespace VM_Handlers
