// Writing the generated world into a folder.
#include "world/worldgen_cgenerator.h"
#include "world/worldgen_stages.h"

#include "database/dbs_cdatabasedata.h"
#include "database/dbs_textformat.h"
#include "foundation/chk_cload.h"
#include "platform/file_system.h"

namespace
{
bool WriteText(const std::string& path, const std::string& text, std::string& error)
{
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && !Platform_CreateDirectories(path.substr(0, slash)))
    {
        error = "cannot create the folder of " + path;
        return false;
    }
    if (!Platform_AtomicWriteFile(path, text.data(), text.size()))
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// Builds the database from its text, saves it, reads the file back and writes its dump beside it
// (the dump keeps the text's header comment).
bool WriteDatabase(const std::string& folder, const std::string& name, const std::string& text, std::string& error)
{
    DBS_CDatabaseData database;
    if (!DBS_BuildFromText(text, database, error))
    {
        error = name + ": " + error;
        return false;
    }
    const std::string path = folder + "/Database/" + name + ".wdb";
    if (!Platform_CreateDirectories(folder + "/Database") || !database.Save(path.c_str(), false))
    {
        error = "cannot write " + path;
        return false;
    }
    DBS_CDatabaseData written;
    Chk_CLoad load(nullptr);
    bool read = load.vOpenFile(path.c_str(), nullptr, nullptr, 0) == 0;
    if (read)
    {
        read = written.Read(load, path.c_str());
        load.vCloseFile();
    }
    if (!read)
    {
        error = path + " does not read back";
        return false;
    }
    const std::string header = text.substr(0, text.find('\n') + 1);
    return WriteText(folder + "/Database/" + name + ".dump.txt", header + DBS_DumpText(written), error);
}
}

bool WorldGen_WriteWorld(const WorldGen_CGenerator& generator, const std::string& folder, std::string& error)
{
    if (!WriteDatabase(folder, "OfficialRelease", generator.WorldText(), error) ||
        !WriteDatabase(folder, "Local", generator.LocalText(), error) ||
        !WriteDatabase(folder, "Users", generator.UsersText(), error))
        return false;
    for (const auto& [path, content] : generator.XmlFiles())
        if (!WriteText(folder + "/" + path, content, error))
            return false;
    return WorldGen_WriteStages(generator, folder, error);
}
