/*
 * Loads a module, calls its registration or unregistration entry point and maps each failure stage
 * to a result code. The file is checked first, so a missing module gets a plain message instead of
 * a loader error. Any loaded handle is closed again before returning.
 */
#include "platform/com/ModuleRegistration.h"

#include "platform/com/ComServer.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

ModuleRegistration ComRegisterModule(const QString& path, bool unregister) {
    ModuleRegistration outcome;
    const QFileInfo file(path);
    if (!file.isFile()) {
        outcome.result = ModuleRegistrationResult::NotLoadable;
        outcome.detail = QStringLiteral("no such module");
        return outcome;
    }
    void* handle =
        dlopen(QFile::encodeName(file.absoluteFilePath()).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        outcome.result = ModuleRegistrationResult::NotLoadable;
        outcome.detail = QStringLiteral("cannot load: ") + QString::fromLocal8Bit(dlerror());
        return outcome;
    }
    const char* entryName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto entry = reinterpret_cast<DllRegisterServerFunction>(dlsym(handle, entryName));
    if (!entry) {
        outcome.result = ModuleRegistrationResult::NoEntryPoint;
    } else {
        // The HRESULT is kept in every case. FAILED checks only the sign, so S_FALSE still ends as
        // Done.
        outcome.hr = entry();
        if (FAILED(outcome.hr))
            outcome.result = ModuleRegistrationResult::EntryPointFailed;
    }
    dlclose(handle);
    return outcome;
}
