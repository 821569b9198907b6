#include "stage/stagetext.h"

#include "foundation/strings.h"
#include "stage/ctfieldlist.h"
#include "stage/ctregisterstreamables.h"

#include <map>

bool CTStageStreamToText(const CTStream& _oStream, std::string& _sOut, std::string& _sError)
{
    _sOut.clear();
    CTFieldTextWriter text(_sOut);
    uint32_t version = _oStream.GetVersion();
    int32_t saveMode = _oStream.GetSaveMode();
    text.Value("version", version);
    text.Value("saveMode", saveMode);
    const auto& objects = _oStream.GetLoadedObjects();
    std::map<const CTStreamable*, uint32_t> ids;
    uint32_t count = static_cast<uint32_t>(objects.size());
    text.BeginList("objects", count, 0);
    for (const CTSmartPointer<CTStreamable>& object : objects)
    {
        ids[object.Get()] = static_cast<uint32_t>(ids.size() + 1);
        std::string name = object->GetType()->GetName();
        text.Value("object", name);
        CTFieldTextWriter fields(_sOut, 4);
        uint16_t recordVersion = object->m_uVersion;
        fields.Value("recordVersion", recordVersion);
        if (!object->WalkFields(fields))
        {
            _sError = "class " + name + " has no text form";
            return false;
        }
    }
    text.EndList();
    uint32_t rootCount = _oStream.GetRootCount();
    text.BeginList("roots", rootCount, 0);
    for (const CTSmartPointer<CTStreamable>& root : _oStream.m_vRoots)
    {
        auto it = ids.find(root.Get());
        uint32_t id = it == ids.end() ? 0 : it->second;
        text.Value("root", id);
    }
    text.EndList();
    return true;
}

bool CTStageStreamFromText(const std::string& _sText, CTStream& _oStream, std::string& _sError)
{
    _oStream.m_vRoots.clear();
    const std::vector<std::string> lines = CTSplitLines(_sText);
    CTFieldTextReader text(lines, 0);
    uint32_t version = 0;
    int32_t saveMode = 0;
    text.Value("version", version);
    text.Value("saveMode", saveMode);
    uint32_t count = 0;
    std::vector<CTSmartPointer<CTStreamable>> objects;
    if (text.BeginList("objects", count, 0))
        for (uint32_t i = 0; i < count && !text.Failed(); ++i)
        {
            std::string name;
            text.Value("object", name);
            if (text.Failed())
                break;
            CTSmartPointer<CTStreamable> object = CTRegisterStreamables::CreateByName(name);
            if (!object)
            {
                _sError = String_Printf("line %u: class \"%s\" cannot be built", static_cast<uint32_t>(text.GetNextLine()),
                                        name.c_str());
                return false;
            }
            // The record version stays as the object sets it when it saves.
            uint16_t recordVersion = 0;
            CTFieldTextReader fields(lines, text.GetNextLine());
            fields.Value("recordVersion", recordVersion);
            object->m_uVersion = recordVersion;
            if (!object->WalkFields(fields) || fields.Failed())
            {
                _sError = fields.Failed() ? fields.GetError() : "class " + name + " has no text form";
                return false;
            }
            text.SkipTo(fields.GetNextLine());
            objects.push_back(object);
        }
    uint32_t rootCount = 0;
    std::vector<CTSmartPointer<CTStreamable>> roots;
    if (!text.Failed() && text.BeginList("roots", rootCount, 0))
        for (uint32_t r = 0; r < rootCount && !text.Failed(); ++r)
        {
            uint32_t id = 0;
            text.Value("root", id);
            if (id > objects.size())
            {
                _sError = String_Printf("line %u: root %u names no object", static_cast<uint32_t>(text.GetNextLine()), id);
                return false;
            }
            roots.push_back(id == 0 ? nullptr : objects[id - 1]);
        }
    if (text.Failed())
    {
        _sError = text.GetError();
        return false;
    }
    _oStream.m_vRoots = roots;
    _oStream.SetSaveMode(saveMode);
    (void)version;
    return true;
}
