// make_settings OUT [--desktop] [--no-border] [--no-date] [--caption TEXT]
// Writes a settings file of the program's layout: the defaults with the options given.
#include "CVarnoletDoc.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: make_settings OUT [--desktop] [--no-border] [--no-date] [--caption TEXT]\n",
                   stderr);
        return 2;
    }
    CVarnoletDoc doc;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--desktop") {
            doc.m_bDeskTop = 1;
        } else if (arg == "--no-border") {
            doc.m_bIconBorder = 0;
        } else if (arg == "--no-date") {
            doc.m_bIconDate = 0;
        } else if (arg == "--caption" && i + 1 < argc) {
            doc.m_strBigEventCaption = argv[++i];
        } else {
            std::fprintf(stderr, "make_settings: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    doc.m_strCfgPath = argv[1];
    const bool ok = doc.WriteSettingsFile();
    doc.m_strCfgPath.clear(); // written once, not again on destruction
    return ok ? 0 : 1;
}
