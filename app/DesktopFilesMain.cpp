// rm_desktop_files PROGRAM DATADIR: writes the desktop entry, the MIME types and the icons of
// the program installed as PROGRAM below DATADIR (PREFIX/share), as the install step places
// them for every user of the machine. Exit status 0 on success, 1 for wrong usage, 2 when a
// file could not be written.

#include "app/SpanrecApp.h"
#include "platform/framework/MultiDocTemplate.h"
#include "platform/framework/ResourceChain.h"
#include "resources/ProgramResources.h"
#include "sensorres/SondrelModule.h"
#include "shell/ShellFileTypes.h"

#include <QApplication>

#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: rm_desktop_files PROGRAM DATADIR\n");
        return 1;
    }
    // The icons are drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CProgramResources::Register();
    CResourceChain::AddModule(RmResourceModule());

    std::vector<std::unique_ptr<CMultiDocTemplate>> owned;
    std::vector<CDocTemplate*> templates;
    for (int i = 0; i < CSpanrecApp::kTemplateCount; ++i) {
        owned.emplace_back(CSpanrecApp::CreateTemplate(i));
        templates.push_back(owned.back().get());
    }
    const CShellFileTypes types(templates, QString::fromLocal8Bit(argv[1]),
                                CSpanrecApp::ProgramIcon());
    if (!types.WriteDesktopFiles(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "rm_desktop_files: could not write the desktop files below %s\n",
                     argv[2]);
        return 2;
    }
    return 0;
}
