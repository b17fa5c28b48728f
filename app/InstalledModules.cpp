/*
 * Registers the modules an install places beside the program, but only those that are present and
 * not yet registered. For each table entry it builds the path in the module folder and skips a
 * file that is not there. It then asks COM for the class factory of the entry's probe class:
 * getting one means the module is already registered. Otherwise it registers the file and reports
 * a failure on stderr, without stopping the loop or the program.
 */
#include "app/InstalledModules.h"

#include "platform/com/ComCreate.h"
#include "platform/com/IClassFactory.h"
#include "platform/com/ModuleRegistration.h"
#include "views/LevoraModify.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

// The installed modules with a class each that tells whether the module is registered.
struct InstalledModule {
    const char* fileName;
    CLSID probe;
};
// Each row pairs a module file with a class that module provides; a new module needs a row with
// one of its classes.
constexpr InstalledModule kModules[] = {{"libLevora.so", CLevoraModify::kClsid}};

}  // namespace

QString CInstalledModules::ModuleFolder(const QString& programFolder) {
    // cleanPath folds the "..": a program in /usr/bin gives /usr/lib/reelmark.
    return QDir::cleanPath(programFolder + QStringLiteral("/../lib/reelmark"));
}

void CInstalledModules::RegisterMissing(const QString& programFolder) {
    const QString folder = ModuleFolder(programFolder);
    for (const InstalledModule& module : kModules) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(module.fileName);
        if (!QFileInfo(path).isFile())
            continue;
        IClassFactory* factory = nullptr;
        // The factory serves only as a probe and is released at once.
        if (SUCCEEDED(CoGetClassObject(module.probe, CLSCTX_INPROC_SERVER, IID_IClassFactory,
                                       reinterpret_cast<void**>(&factory)))) {
            factory->Release();
            continue;
        }
        const ModuleRegistration outcome = ComRegisterModule(path, false);
        // A failure is reported with the path, the registration's detail text and its HRESULT in
        // hex, and the loop goes on to the next module.
        if (outcome.result != ModuleRegistrationResult::Done)
            std::fprintf(stderr, "reelmark: %s could not be registered: %s (0x%08X)\n",
                         qPrintable(path), qPrintable(outcome.detail),
                         static_cast<unsigned>(outcome.hr));
    }
}
