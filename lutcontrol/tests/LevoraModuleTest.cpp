/*
 * End-to-end tests of the built module, run through the regsvr tool, the registry API and the
 * dynamic loader. Regsvr runs the tool and captures its output. DumpKey and DumpClassesRoot take a
 * recursive snapshot of the whole class root, and ReadDefault reads one key's default value. The
 * tests check that registration is idempotent and that unregistering removes everything. They also
 * create the objects and the hosted control through their registered ids, and check which symbols
 * are exported and when the module agrees to unload.
 */
#include "lutcontrol/LevoraIds.h"

#include "platform/com/ComCreate.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchCall.h"
#include "platform/com/IHostedControl.h"
#include "platform/registry/Registry.h"
#include "testsupport/IsolatedTest.h"

#include <QFileInfo>
#include <QProcess>
#include <QWidget>

#include <dlfcn.h>

using namespace levora;

namespace {

// Canonical form, so the comparisons with paths written into the registry are not thrown off by
// relative parts or links.
const QString kModulePath = QFileInfo(QStringLiteral(RM_LEVORA_MODULE)).canonicalFilePath();

// Standard output and error are merged so that a failure message can be printed. A crashed run
// returns -1, so it can never pass as exit code 0.
int Regsvr(const QStringList& args, QString* output = nullptr) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(RM_REGSVR), args);
    process.waitForFinished(60000);
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Appends one line for the key path, then one "path|name|hexdata" line per value, then recurses
// into each subkey. Subkey names are collected before the key is closed. The root has an empty
// path, so its children are named without a leading backslash.
void DumpKey(const QString& path, QStringList* lines) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    lines->append(path);
    QString name;
    for (DWORD i = 0;; ++i) {
        DWORD type = 0;
        BYTE data[2048];
        DWORD bytes = sizeof data;
        if (RegEnumValue(key, i, &name, &type, data, &bytes) != ERROR_SUCCESS)
            break;
        lines->append(
            path + QLatin1Char('|') + name + QLatin1Char('|') +
            QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(data), bytes).toHex()));
    }
    QStringList children;
    for (DWORD i = 0; RegEnumKeyEx(key, i, &name) == ERROR_SUCCESS; ++i)
        children.append(name);
    RegCloseKey(key);
    for (const QString& child : children)
        DumpKey(path.isEmpty() ? child : path + QLatin1Char('\\') + child, lines);
}

// The root itself contributes one empty-path line, so a class root with no keys dumps to a single
// empty string.
QStringList DumpClassesRoot() {
    QStringList lines;
    DumpKey(QString(), &lines);
    return lines;
}

// "<missing>" tells an absent key apart from a key whose default value is empty.
QString ReadDefault(const QString& path) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return QStringLiteral("<missing>");
    QString value;
    RegQueryString(key, QString(), &value);
    RegCloseKey(key);
    return value;
}

class LevoraModuleTest : public IsolatedTest {
protected:
    void Register() {
        QString output;
        ASSERT_EQ(Regsvr({kModulePath}, &output), 0) << output.toStdString();
    }
    void TearDown() override {
        // Asks for unused modules to be freed before the base class tears down the test
        // environment.
        CoFreeUnusedLibraries();
        IsolatedTest::TearDown();
    }
};

TEST_F(LevoraModuleTest, RegisteringTwiceGivesOneSetAndUnregisteringRemovesIt) {
    Register();
    const QStringList once = DumpClassesRoot();
    // A second registration must leave a snapshot identical to the first, value data included.
    Register();
    EXPECT_EQ(DumpClassesRoot(), once);

    const QString clsid = StringFromCLSID(ToGuid(kModifyCtrlClsid));
    const QString libid = StringFromGUID(ToGuid(kTypeLibId));
    const struct {
        QString key;
        QString value;
    } expected[] = {
        {"CLSID\\" + clsid, "LevoraModify Control"},
        {"CLSID\\" + clsid + "\\InprocServer32", kModulePath},
        {"CLSID\\" + clsid + "\\ProgID", "LEVORA.LevoraModifyCtrl.1"},
        {"CLSID\\" + clsid + "\\TypeLib", libid},
        {"CLSID\\" + clsid + "\\MiscStatus\\1", "131473"},
        {"Levora.QnCBasicLutParams\\CLSID", StringFromCLSID(ToGuid(kLutParamsClsid))},
        {"Levora.QnCBasicLutModifyState\\CLSID", StringFromCLSID(ToGuid(kModifyStateClsid))},
        {"LEVORA.Levora3PropPage.1\\CLSID", StringFromCLSID(ToGuid(kLevora3PropPageClsid))},
        {"TypeLib\\" + libid + "\\1.0", "LEVORALib"},
        {"TypeLib\\" + libid + "\\1.0\\0\\linux", kModulePath},
    };
    for (const auto& e : expected)
        EXPECT_EQ(ReadDefault(e.key), e.value) << e.key.toStdString();
    // Counts the lines that are bare CLSID\{id} keys: exactly one backslash and no '|', which
    // excludes subkeys and value lines.
    int classes = 0;
    for (const QString& line : once)
        classes += line.startsWith("CLSID\\") && line.count(QLatin1Char('\\')) == 1 &&
                           !line.contains(QLatin1Char('|'))
                       ? 1
                       : 0;
    // Eight, matching the module's class table.
    EXPECT_EQ(classes, 8);

    QString output;
    ASSERT_EQ(Regsvr({QStringLiteral("-u"), kModulePath}, &output), 0) << output.toStdString();
    // After unregistering, only the root's own line remains.
    EXPECT_EQ(DumpClassesRoot(), QStringList{QString()})
        << DumpClassesRoot().join('\n').toStdString();
}

TEST_F(LevoraModuleTest, TheProgramCreatesTheControlAndBothObjectsFromTheRegisteredModule) {
    Register();
    CLSID paramsClsid;
    // Both automation objects are looked up by ProgID, so the ProgID keys must resolve to the
    // right class ids.
    ASSERT_EQ(CLSIDFromProgID(QLatin1String(kLutParamsProgId), &paramsClsid), S_OK);
    CComPtr<IDispatch> params;
    ASSERT_EQ(CoCreateInstance(paramsClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               params.ReceiveVoid()),
              S_OK);
    double gamma = 0;
    CComVariant result;
    ASSERT_EQ(DispatchInvoke(params.Get(), kBLPGetGamma, DISPATCH_METHOD,
                             {CComVariant(LONG{1}), CComVariant::ByRef(&gamma)}, &result),
              S_OK);
    // A fresh parameter object starts with gamma 1.0 and an RGB scale of 255.
    EXPECT_EQ(gamma, 1.0);
    LONG r = 0, g = 0, b = 0;
    ASSERT_EQ(
        DispatchInvoke(params.Get(), kBLPGetRGBScale, DISPATCH_METHOD,
                       {CComVariant::ByRef(&r), CComVariant::ByRef(&g), CComVariant::ByRef(&b)},
                       &result),
        S_OK);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(b, 255);

    CLSID stateClsid;
    ASSERT_EQ(CLSIDFromProgID(QLatin1String(kModifyStateProgId), &stateClsid), S_OK);
    CComPtr<IDispatch> state;
    ASSERT_EQ(CoCreateInstance(stateClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               state.ReceiveVoid()),
              S_OK);

    CComPtr<IDispatch> control;
    ASSERT_EQ(CoCreateInstance(ToGuid(kModifyCtrlClsid), nullptr, CLSCTX_INPROC_SERVER,
                               IID_IDispatch, control.ReceiveVoid()),
              S_OK);
    CComPtr<IHostedControl> hosted;
    ASSERT_EQ(control.QueryInterface(&hosted), S_OK);
    QWidget host;
    QWidget* widget = nullptr;
    // The control must create its widget as a child of the given host.
    ASSERT_EQ(hosted->CreateControlWidget(&host, 1014, &widget), S_OK);
    EXPECT_EQ(widget->parentWidget(), &host);
    // The same parameter object is passed as both the colour and the black-and-white set. A result
    // of 0 means the control accepted them.
    ASSERT_EQ(DispatchInvoke(
                  control.Get(), kDispSetParamsLutsAndState, DISPATCH_METHOD,
                  {CComVariant(params.Get()), CComVariant(params.Get()), CComVariant(state.Get())},
                  &result),
              S_OK);
    EXPECT_EQ(result.lVal, 0);
    for (const com::GUID& other : {kLevora2Clsid, kLevora3Clsid, kModifyPropPageClsid}) {
        CComPtr<IUnknown> object;
        EXPECT_EQ(CoCreateInstance(ToGuid(other), nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                   object.ReceiveVoid()),
                  S_OK);
    }
    // Releasing the last references must delete the control's widget, leaving the host with no
    // children.
    hosted.Release();
    control.Release();
    EXPECT_EQ(host.findChildren<QWidget*>().size(), 0) << "the control took its window along";
}

// Loads the module directly, without the registry.
TEST_F(LevoraModuleTest, ExportsOnlyItsEntryPointsAndUnloadsOnlyWhenNoObjectLives) {
    void* handle = dlopen(RM_LEVORA_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
    using CanUnloadNow = HRESULT (*)();
    auto getClassObject = reinterpret_cast<GetClassObject>(dlsym(handle, "DllGetClassObject"));
    auto canUnloadNow = reinterpret_cast<CanUnloadNow>(dlsym(handle, "DllCanUnloadNow"));
    ASSERT_TRUE(getClassObject && canUnloadNow);
    EXPECT_NE(dlsym(handle, "DllRegisterServer"), nullptr);
    EXPECT_NE(dlsym(handle, "DllUnregisterServer"), nullptr);
    EXPECT_EQ(dlsym(handle, "CreateLutParams"), nullptr);

    // Nothing is alive yet, so the module may unload.
    EXPECT_EQ(canUnloadNow(), S_OK);
    {
        CComPtr<IClassFactory> factory;
        ASSERT_EQ(getClassObject(ToGuid(kLutParamsClsid), IID_IClassFactory, factory.ReceiveVoid()),
                  S_OK);
        // A held class factory keeps the module loaded.
        EXPECT_EQ(canUnloadNow(), S_FALSE);
        CComPtr<IDispatch> object;
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, object.ReceiveVoid()), S_OK);
        factory.Release();
        // A live object keeps the module loaded even after its factory is released.
        EXPECT_EQ(canUnloadNow(), S_FALSE) << "an object lives";
    }
    // Both references are gone at the end of the scope, so unloading is allowed again.
    EXPECT_EQ(canUnloadNow(), S_OK);
    CComPtr<IClassFactory> none;
    // A class id the module does not serve must be refused with CLASS_E_CLASSNOTAVAILABLE.
    EXPECT_EQ(getClassObject(GuidLiteral("{00000000-1111-2222-3333-444444444444}"),
                             IID_IClassFactory, none.ReceiveVoid()),
              CLASS_E_CLASSNOTAVAILABLE);
    dlclose(handle);

    QProcess nm;
    // Lists defined dynamic symbols as "name type ..." lines. Only type T (code) symbols are
    // collected, and they must be exactly the four entry points.
    nm.start(QStringLiteral(RM_NM), {"-D", "--defined-only", "--format=posix", kModulePath});
    ASSERT_TRUE(nm.waitForFinished(30000));
    QStringList names;
    for (const QString& line : QString::fromLocal8Bit(nm.readAllStandardOutput()).split('\n')) {
        const QString name = line.section(' ', 0, 0);
        if (!name.isEmpty() && line.section(' ', 1, 1) == QLatin1String("T"))
            names << name;
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                  "DllUnregisterServer"}));
}

}  // namespace
