// Stage file tool.
//
//   stagetool dump <file> [<out.txt>] [--raw|--compressed]   every object of a stage file as text
//   stagetool build <in.txt> <file> [--raw|--compressed]     a stage file from its text form
//
// Compression follows the file's extension ("zcts", "zces" or none: compressed) unless a flag
// says otherwise. Both directions go through the stage layer's own reader and writer (the text
// form is described in src/stage/stagetext.h). Exit code 0 on success, 1 on a failure (reported
// on stderr), 2 on a usage error.
#include "stage/ctregisterstreamables.h"
#include "stage/filestream.h"
#include "stage/stagetext.h"
#include "tool_files.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: stagetool dump <file> [<out.txt>] [--raw|--compressed]\n"
                         "       stagetool build <in.txt> <file> [--raw|--compressed]\n");
    return 2;
}

std::string Trimmed(std::string _sText)
{
    while (!_sText.empty() && _sText.back() == '\n')
        _sText.pop_back();
    for (size_t at = _sText.find('\n'); at != std::string::npos; at = _sText.find('\n', at))
        _sText.replace(at, 1, ", ");
    return _sText;
}

int Dump(const char* _szInput, const char* _szOutput, bool _bCompressed)
{
    FileStream stream;
    stream.SetKeepLoadedObjects(true);
    if (!stream.LoadFile(_szInput, _bCompressed, false, false))
    {
        const std::string reason = stream.GetFailure().empty() ? Trimmed(stream.GetErrorText()) : stream.GetFailure();
        std::fprintf(stderr, "stagetool: %s: %s\n", _szInput, reason.c_str());
        return 1;
    }
    std::string text, error;
    if (!CTStageStreamToText(stream, text, error))
    {
        std::fprintf(stderr, "stagetool: %s: %s\n", _szInput, error.c_str());
        return 1;
    }
    return Tool_WriteOutput("stagetool", _szOutput, text);
}

int Build(const char* _szInput, const char* _szOutput, bool _bCompressed)
{
    std::string text;
    if (!Tool_ReadFile("stagetool", _szInput, text))
        return 1;
    FileStream stream;
    std::string error;
    if (!CTStageStreamFromText(text, stream, error))
    {
        std::fprintf(stderr, "%s:%s\n", _szInput, error.c_str());
        return 1;
    }
    if (!stream.SaveFile(_szOutput, _bCompressed))
    {
        std::fprintf(stderr, "stagetool: cannot write %s: %s\n", _szOutput, Trimmed(stream.GetErrorText()).c_str());
        return 1;
    }
    return 0;
}
}

int main(int argc, char** argv)
{
    std::vector<const char*> args;
    int compression = -1; // by extension
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--raw") == 0)
            compression = 0;
        else if (std::strcmp(argv[i], "--compressed") == 0)
            compression = 1;
        else
            args.push_back(argv[i]);
    }
    if (args.size() < 2)
        return Usage();
    CTRegisterStreamables::SFLB_CTRegisterStreamables_Register();
    const std::string command = args[0];
    if (command == "dump" && args.size() <= 3)
    {
        const bool compressed = compression < 0 ? CTStageFileIsCompressed(args[1]) : compression == 1;
        return Dump(args[1], args.size() == 3 ? args[2] : nullptr, compressed);
    }
    if (command == "build" && args.size() == 3)
    {
        const bool compressed = compression < 0 ? CTStageFileIsCompressed(args[2]) : compression == 1;
        return Build(args[1], args[2], compressed);
    }
    return Usage();
}
