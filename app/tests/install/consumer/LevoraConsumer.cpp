// Loads the installed Levora module, registers it in the registry named by
// REELMARK_REGISTRY_DIR, finds its parameter object by ProgID there, creates its objects and
// drives them through the installed interface header alone.
#include <lutcontrol/Levora.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

using namespace levora;
using namespace levora::com;

namespace {

// Counts failed checks; main returns 1 when any was recorded, so every check runs and reports
// instead of the test stopping at the first failure.
int g_failures = 0;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "FAIL: %s\n", what);
        ++g_failures;
    }
}

// Formats a GUID in the braced registry form, 8-4-4-4-12 upper-case hex digits: 38 characters plus
// the terminator, hence the 39-byte buffer. The first two bytes of Data4 make the fourth group and
// the other six make the last.
std::string Text(const GUID& id) {
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1],
                  id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
    return text;
}

// The default value of a key in the HKEY_CLASSES_ROOT hive file, or "" without one.
std::string DefaultValue(const std::string& hive, const std::string& key) {
    // The section header must be followed directly by the default-value line, so a key such as
    // X\CLSID matches only a "[HKEY_CLASSES_ROOT\X\CLSID]" section whose next line starts with
    // @=".
    const std::string section = "[HKEY_CLASSES_ROOT\\" + key + "]\n@=\"";
    const std::size_t at = hive.find(section);
    if (at == std::string::npos)
        return {};
    const std::size_t start = at + section.size();
    // The value runs up to the next quote. Without a closing quote, npos minus start exceeds the
    // remaining length, so substr returns everything to the end of the hive.
    return hive.substr(start, hive.find('"', start) - start);
}

// Builds a by-value VT_I4 argument; only vt and the value field are set.
VARIANT Long(LONG value) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

VARIANT Double(double value) {
    VARIANT v;
    v.vt = VT_R8;
    v.dblVal = value;
    return v;
}

// By-reference arguments: the callee writes through them.
VARIANT LongRef(LONG* value) {
    VARIANT v;
    v.vt = VT_BYREF | VT_I4;
    v.plVal = value;
    return v;
}

VARIANT DoubleRef(double* value) {
    VARIANT v;
    v.vt = VT_BYREF | VT_R8;
    v.pdblVal = value;
    return v;
}

// Calls a method with its arguments in the order written; *code gets the long it answers.
template <int N>
HRESULT Call(IDispatch* object, DISPID member, const VARIANT (&args)[N], LONG* code) {
    // IDispatch::Invoke takes its arguments last to first in rgvarg, so for args {a, b} the array
    // passed is {b, a}.
    VARIANT reversed[N];
    for (int i = 0; i < N; ++i)
        reversed[i] = args[N - 1 - i];
    DISPPARAMS params;
    params.rgvarg = reversed;
    params.cArgs = N;
    VARIANT result;
    const HRESULT hr = object->Invoke(member, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    *code = result.vt == VT_I4 ? result.lVal : -1;
    return hr;
}

// Gets the class factory from the module's entry point, creates one object with the requested
// interface and releases the factory. Returns null if either step does not answer S_OK.
template <class Interface>
Interface* Create(DllGetClassObjectFn getClassObject, const GUID& clsid, const GUID& iid) {
    IClassFactory* factory = nullptr;
    if (getClassObject(clsid, IClassFactory::kIid, reinterpret_cast<void**>(&factory)) != S_OK)
        return nullptr;
    Interface* object = nullptr;
    if (factory->CreateInstance(nullptr, iid, reinterpret_cast<void**>(&object)) != S_OK)
        object = nullptr;
    factory->Release();
    return object;
}

}  // namespace

int main() {
    // DllRegisterServer writes the HKEY_CLASSES_ROOT hive file into this directory, and the ProgID
    // lookups below read it from there.
    const char* registry = std::getenv("REELMARK_REGISTRY_DIR");
    if (!registry) {
        std::fprintf(stderr, "FAIL: REELMARK_REGISTRY_DIR is not set\n");
        return 1;
    }
    // RTLD_NOW resolves all of the module's symbols at load, so an unresolved one fails here
    // rather than at a later call.
    void* module = dlopen(LEVORA_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "FAIL: %s\n", dlerror());
        return 1;
    }
    const auto registerServer =
        reinterpret_cast<DllRegisterServerFn>(dlsym(module, "DllRegisterServer"));
    const auto unregisterServer =
        reinterpret_cast<DllUnregisterServerFn>(dlsym(module, "DllUnregisterServer"));
    const auto getClassObject =
        reinterpret_cast<DllGetClassObjectFn>(dlsym(module, "DllGetClassObject"));
    const auto canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(dlsym(module, "DllCanUnloadNow"));
    if (!registerServer || !unregisterServer || !getClassObject || !canUnloadNow) {
        std::fprintf(stderr, "FAIL: the module lacks an entry point\n");
        return 1;
    }

    // Registration must come before the hive file is read, since the ProgID and CLSID entries are
    // looked up in it.
    Check(registerServer() == S_OK, "DllRegisterServer");
    std::ifstream file(std::string(registry) + "/HKEY_CLASSES_ROOT.reg");
    std::stringstream hive;
    hive << file.rdbuf();
    // The CLSID subkey under each ProgID holds the class id in braced form, which is compared with
    // Text of the header's constant.
    const std::string paramsClsid =
        DefaultValue(hive.str(), std::string(kLutParamsProgId) + "\\CLSID");
    const std::string stateClsid =
        DefaultValue(hive.str(), std::string(kModifyStateProgId) + "\\CLSID");
    Check(paramsClsid == Text(kLutParamsClsid), "the parameter object's ProgID names its class");
    Check(stateClsid == Text(kModifyStateClsid), "the state object's ProgID names its class");
    // The InprocServer32 default value must equal the same path that was passed to dlopen.
    Check(DefaultValue(hive.str(), "CLSID\\" + paramsClsid + "\\InprocServer32") == LEVORA_MODULE,
          "the class is served by the installed module");

    IDispatch* params = Create<IDispatch>(getClassObject, kLutParamsClsid, kLutParamsIid);
    IDispatch* state = Create<IDispatch>(getClassObject, kModifyStateClsid, kModifyStateIid);
    Check(params && state, "both automation objects are created");
    if (params && state) {
        LONG code = -1;
        double gamma = 0;
        // Channel 1 with a by-reference double that the method fills; a long result of 0 means the
        // method succeeded.
        Check(Call(params, kBLPGetGamma, {Long(1), DoubleRef(&gamma)}, &code) == S_OK &&
                  code == 0 && gamma == 1.0,
              "a new parameter set has gamma 1.0");
        Check(Call(params, kBLPSetGamma, {Long(1), Double(2.5)}, &code) == S_OK && code == 0,
              "gamma is set");
        Check(Call(params, kBLPGetGamma, {Long(1), DoubleRef(&gamma)}, &code) == S_OK &&
                  code == 0 && gamma == 2.5,
              "gamma reads back");
        // Invoke itself still succeeds here; the rejection comes back in the method's long result.
        Check(Call(params, kBLPSetGamma, {Long(7), Double(2.5)}, &code) == S_OK && code == E_FAIL,
              "a channel out of range answers E_FAIL");
        LONG scales[3] = {};
        Check(
            Call(params, kBLPGetRGBScale,
                 {LongRef(&scales[0]), LongRef(&scales[1]), LongRef(&scales[2])}, &code) == S_OK &&
                scales[0] == 255 && scales[1] == 255 && scales[2] == 255,
            "the scales are 255");
        // 99 is not among the object's dispatch ids, so the refusal is Invoke's own return value.
        Check(Call(params, 99, {Long(0)}, &code) == DISP_E_MEMBERNOTFOUND,
              "an unknown dispatch id is refused");

        // The red channel's flag: getter 3, setter 4.
        LONG flag = 0;
        Check(Call(state, 3, {LongRef(&flag)}, &code) == S_OK && flag == 1,
              "a new state has its flags set");
        Check(Call(state, 4, {Long(0)}, &code) == S_OK &&
                  Call(state, 3, {LongRef(&flag)}, &code) == S_OK && flag == 0,
              "a flag is cleared");

        // Copying through the objects' own interfaces.
        IDispatch* copy = Create<IDispatch>(getClassObject, kLutParamsClsid, IDispatch::kIid);
        // The source object is passed as a VT_DISPATCH argument, so the copy reads the gamma
        // through the source's interface.
        VARIANT source;
        source.vt = VT_DISPATCH;
        source.pdispVal = params;
        Check(copy && Call(copy, kBLPSet, {source}, &code) == S_OK && code == 0 &&
                  Call(copy, kBLPGetGamma, {Long(1), DoubleRef(&gamma)}, &code) == S_OK &&
                  gamma == 2.5,
              "BLPSet copies the gamma");
        if (copy)
            copy->Release();
        // params and state are still held at this point, so the module must report that it cannot
        // unload.
        Check(canUnloadNow() == S_FALSE, "the module stays while objects live");
    }
    if (params)
        params->Release();
    if (state)
        state->Release();
    // Both objects have been released by now, and copy was released above, so the module should
    // now allow unloading.
    Check(canUnloadNow() == S_OK, "the module may unload once every object is released");
    Check(unregisterServer() == S_OK, "DllUnregisterServer");
    // The module stays loaded to the end: it alone brought in the system's Qt libraries, and
    // unloading those loses an allocation they make when loaded.
    return g_failures == 0 ? 0 : 1;
}
