// regsvr: registers (or with -u unregisters) the classes of an in-process server module by
// calling its DllRegisterServer / DllUnregisterServer. Prints one line; exit status 0 on
// success, 1 for wrong usage, 2 when the module cannot be loaded, 3 when it lacks the entry
// point, 4 when the entry point fails.

#include "platform/com/ModuleRegistration.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <cstring>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: regsvr [-u] MODULE\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    bool unregister = false;
    const char* moduleArg = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-u") == 0 && !unregister)
            unregister = true;
        else if (!moduleArg && argv[i][0] != '-')
            moduleArg = argv[i];
        else
            return Usage();
    }
    if (!moduleArg)
        return Usage();

    const QString path = QFileInfo(QFile::decodeName(moduleArg)).absoluteFilePath();
    const QByteArray shown = QFile::encodeName(path);
    const char* entryName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    const ModuleRegistration outcome = ComRegisterModule(path, unregister);
    switch (outcome.result) {
        case ModuleRegistrationResult::NotLoadable:
            std::fprintf(stderr, "regsvr: %s: %s\n", shown.constData(),
                         outcome.detail.toLocal8Bit().constData());
            return 2;
        case ModuleRegistrationResult::NoEntryPoint:
            std::fprintf(stderr, "regsvr: %s: no %s\n", shown.constData(), entryName);
            return 3;
        case ModuleRegistrationResult::EntryPointFailed:
            std::fprintf(stderr, "regsvr: %s: %s failed (0x%08X)\n", shown.constData(), entryName,
                         static_cast<unsigned>(outcome.hr));
            return 4;
        case ModuleRegistrationResult::Done:
            break;
    }
    std::printf("regsvr: %s %s\n", unregister ? "unregistered" : "registered", shown.constData());
    return 0;
}
