/*
 * Registers and unregisters the module's classes under HKEY_CLASSES_ROOT. The class table feeds
 * one server object, which writes and removes the generic per-class keys. RegisterModule writes
 * the type library key first. It then lets the server register every class, and finally adds the
 * extra control keys for the three controls. UnregisterModule removes this library's TypeLib tree,
 * removes the TypeLib parent only when nothing else is left in it, and then lets the server remove
 * its classes.
 */
#include "lutcontrol/LevoraModule.h"

#include "lutcontrol/LevoraIds.h"
#include "lutcontrol/LevoraModifyCtrl.h"
#include "lutcontrol/LevoraPropPage.h"
#include "lutcontrol/LevoraSkeletonCtrl.h"
#include "lutcontrol/QnCBasicLutModifyState.h"
#include "lutcontrol/QnCBasicLutParams.h"
#include "platform/registry/Registry.h"

namespace levora {

namespace {

// Activate when visible, set client site first, inside-out, cannot link inside, recompose on
// resize.
constexpr DWORD kMiscStatus = 0x20191;

// Eight classes: three controls, three property pages that share one creation function, and the
// two automation objects. The module test counts exactly eight CLSID keys after registration.
const ComClassEntry kClasses[] = {
    {ToGuid(kModifyCtrlClsid), kModifyCtrlProgId, "LevoraModify Control", &CreateLevoraModifyCtrl},
    {ToGuid(kLevora2Clsid), kLevora2ProgId, "Levora2 Control", &CreateLevora2Ctrl},
    {ToGuid(kLevora3Clsid), kLevora3ProgId, "Levora3 Control", &CreateLevora3Ctrl},
    {ToGuid(kModifyPropPageClsid), kModifyPropPageProgId, "LevoraModify Property Page",
     &CreateLevoraPropPage},
    {ToGuid(kLevora2PropPageClsid), kLevora2PropPageProgId, "Levora2 Property Page",
     &CreateLevoraPropPage},
    {ToGuid(kLevora3PropPageClsid), kLevora3PropPageProgId, "Levora3 Property Page",
     &CreateLevoraPropPage},
    {ToGuid(kLutParamsClsid), kLutParamsProgId, "QnCBasicLutParams", &CreateLutParams},
    {ToGuid(kModifyStateClsid), kModifyStateProgId, "QnCBasicLutModifyState", &CreateModifyState},
};

struct ControlKeys {
    CLSID clsid;
    // Resource number appended to the module path in ToolboxBitmap32, e.g. "<module path>, 2" for
    // Levora2.
    int bitmap;
};
const ControlKeys kControls[] = {
    {ToGuid(kModifyCtrlClsid), 1}, {ToGuid(kLevora2Clsid), 2}, {ToGuid(kLevora3Clsid), 3}};

// Built once from the class table; Server() hands out this same instance.
const CComServer s_server(kClasses);

// Creates the key when it is missing, or opens it when it exists, then writes one string value. An
// empty name writes the key's default value. The key is closed even when the write fails, and a
// failed close also counts as failure.
bool SetValue(const QString& path, const QString& name, const QString& value) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CLASSES_ROOT, path, KEY_WRITE, &key) != ERROR_SUCCESS)
        return false;
    const bool ok = RegSetString(key, name, value) == ERROR_SUCCESS;
    return RegCloseKey(key) == ERROR_SUCCESS && ok;
}

// A key that is already gone counts as success, so unregistering twice, or without a registration,
// still succeeds.
bool DeleteTree(const QString& path) {
    const long result = RegDeleteTree(HKEY_CLASSES_ROOT, path);
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

// A key is empty when neither a first subkey nor a first value can be enumerated. A key that
// cannot be opened counts as not empty, so the caller leaves it alone.
bool IsEmptyKey(const QString& path) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    QString name;
    DWORD type = 0;
    DWORD bytes = 0;
    const bool empty = RegEnumKeyEx(key, 0, &name) != ERROR_SUCCESS &&
                       RegEnumValue(key, 0, &name, &type, nullptr, &bytes) != ERROR_SUCCESS;
    RegCloseKey(key);
    return empty;
}

QString TypeLibKey() {
    return QStringLiteral("TypeLib\\") + StringFromGUID(ToGuid(kTypeLibId));
}

// Writes under TypeLib\{libid}\version: the default value holds the library name, 0\linux holds
// the module path, and FLAGS holds "0". The && chain stops at the first failed write.
bool RegisterTypeLib(const QString& modulePath) {
    const QString version = TypeLibKey() + QLatin1Char('\\') + QLatin1String(kTypeLibVersion);
    return SetValue(version, QString(), QLatin1String(kTypeLibName)) &&
           SetValue(version + QStringLiteral("\\0\\linux"), QString(), modulePath) &&
           SetValue(version + QStringLiteral("\\FLAGS"), QString(), QStringLiteral("0"));
}

// Control and Insertable are marker keys with empty default values. MiscStatus\1 is written in
// decimal, so 0x20191 becomes "131473".
bool RegisterControlKeys(const ControlKeys& control, const QString& modulePath) {
    const QString key = QStringLiteral("CLSID\\") + StringFromCLSID(control.clsid);
    return SetValue(key + QStringLiteral("\\Control"), QString(), QString()) &&
           SetValue(key + QStringLiteral("\\Insertable"), QString(), QString()) &&
           SetValue(key + QStringLiteral("\\MiscStatus"), QString(), QStringLiteral("0")) &&
           SetValue(key + QStringLiteral("\\MiscStatus\\1"), QString(),
                    QString::number(kMiscStatus)) &&
           SetValue(key + QStringLiteral("\\TypeLib"), QString(),
                    StringFromGUID(ToGuid(kTypeLibId))) &&
           SetValue(key + QStringLiteral("\\Version"), QString(), QLatin1String(kTypeLibVersion)) &&
           SetValue(key + QStringLiteral("\\ToolboxBitmap32"), QString(),
                    modulePath + QStringLiteral(", ") + QString::number(control.bitmap));
}

}  // namespace

const CComServer& Server() {
    return s_server;
}

HRESULT RegisterModule() {
    const QString path = CComServer::ModulePath();
    // An empty module path means nothing usable can be written, so it is reported as a type
    // library failure.
    if (path.isEmpty() || !RegisterTypeLib(path))
        return SELFREG_E_TYPELIB;
    const HRESULT hr = s_server.RegisterServer();
    if (FAILED(hr))
        return hr;
    // Writing the same values again leaves the registry unchanged, which is why registering twice
    // gives one set of keys.
    for (const ControlKeys& control : kControls) {
        if (!RegisterControlKeys(control, path))
            return SELFREG_E_CLASS;
    }
    return S_OK;
}

HRESULT UnregisterModule() {
    if (!DeleteTree(TypeLibKey()))
        return SELFREG_E_TYPELIB;
    // The shared TypeLib parent is deleted only when empty, so entries of other libraries stay.
    if (IsEmptyKey(QStringLiteral("TypeLib")) && !DeleteTree(QStringLiteral("TypeLib")))
        return SELFREG_E_TYPELIB;
    // The server's HRESULT is passed on unchanged.
    return s_server.UnregisterServer();
}

}  // namespace levora
