// Loads the input as a formula library, from memory and from a file of the formula folder, and
// evaluates every function, traced at the highest level: malformed or hostile libraries must
// load and evaluate without reading or writing outside what they hold.
#include "database/ccaracmanager.h"
#include "database/xmlfunction.h"
#include "database/xmlfunctionlib.h"
#include "foundation/cassert.h"
#include "foundation/random_cgenerator.h"

#include "fuzz_files.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
void EvaluateAll(XmlFunctionLib& lib, int depth)
{
    for (const std::string& name : lib.GetFunctionNames())
        lib.GetFunction(name)->Compute();
    if (depth < 8)
        for (const std::string& name : lib.GetChildLibNames())
            EvaluateAll(*lib.GetChildLib(name), depth + 1);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CAssert::SetAssertMode(size % 2 ? 1 : 0);
    Random_SeedSharedGenerator(static_cast<int32_t>(size));
    const std::string text(reinterpret_cast<const char*>(data), size);
    XmlFunctionLib lib(2);
    lib.OpenTraceFile("/dev/null");
    for (int32_t carac = 0; carac < 12; ++carac)
        lib.GetCaracManager()->m_fn_vSetRaceCarac(carac, static_cast<float>(carac));
    if (lib.LoadText(text, "fuzz"))
        EvaluateAll(lib, 0);
    // From disk, named in another case (the folder's file is found whatever its case); the
    // library read is the one above, so it is only loaded.
    if (!Fuzz_WriteFile("Formulas.XML", data, size).empty())
    {
        XmlFunctionLib fromFile(2);
        fromFile.LoadFileInFolder(Fuzz_Folder(), "formulas.xml");
    }
    return 0;
}
