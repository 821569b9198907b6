// Reads the input as an integer list "(1,2,3)": the check and the parse agree, and a refused
// text leaves the set as it was.
#include "foundation/cassert.h"
#include "foundation/regextable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CAssert::s_iMaxReports = 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 2 * REGEX_INT_LIST_MAX_LENGTH)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::set<int32_t> values = {-7};
    const bool parsed = Regex_ParseIntList(text, values);
    if (parsed && !Regex_IsIntList(text))
        std::abort();
    if (!parsed && values != std::set<int32_t>{-7})
        std::abort();
    return 0;
}
