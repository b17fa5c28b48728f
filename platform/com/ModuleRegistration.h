#pragma once

// Registers or unregisters the classes of an in-process server module by loading it and
// calling its DllRegisterServer or DllUnregisterServer: what regsvr does, and what an installed
// program does for the modules installed beside it.

#include "platform/wintypes/WinError.h"

#include <QString>

enum class ModuleRegistrationResult {
    Done,
    NotLoadable,   // no such file, or the loader refused it
    NoEntryPoint,  // the module lacks the registration function
    EntryPointFailed
};

struct ModuleRegistration {
    ModuleRegistrationResult result = ModuleRegistrationResult::Done;
    HRESULT hr = S_OK;  // what the entry point returned
    QString detail;     // why the module could not be loaded
};

ModuleRegistration ComRegisterModule(const QString& path, bool unregister);
