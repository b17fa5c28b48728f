#pragma once

// Levora, the look-up-table editor control module: what a program needs to load it, register
// it and drive its objects. Self-contained (C++17), installed as <lutcontrol/Levora.h>; the
// module itself takes its ids, ProgIDs and dispatch ids from here.
//
// The module (lib/reelmark/libLevora.so) is loaded with dlopen, never linked. It exports four
// C functions, whose types are given below:
//   DllRegisterServer    writes its classes under HKEY_CLASSES_ROOT of the registry: the file
//                        HKEY_CLASSES_ROOT.reg in $REELMARK_REGISTRY_DIR, else in
//                        $XDG_CONFIG_HOME/Tolvar/registry (~/.config/Tolvar/registry);
//                        0, SELFREG_E_TYPELIB or SELFREG_E_CLASS
//   DllUnregisterServer  removes them again
//   DllGetClassObject    the class factory (com::IClassFactory) of a class id below
//   DllCanUnloadNow      S_OK when no object of the module lives, else S_FALSE
//
// Objects are reference counted: every interface pointer handed out carries one reference,
// which its receiver ends with Release(). Every method of the dispatch interfaces below is
// called through IDispatch::Invoke with DISPATCH_METHOD and answers a long (VT_I4) in *result:
// 0, or an error code such as E_POINTER. Invoke itself fails with DISP_E_MEMBERNOTFOUND,
// DISP_E_BADPARAMCOUNT or DISP_E_TYPEMISMATCH (*argErr: the faulty argument's index in rgvarg).
//
// The objects are of the module's own classes, which share these interfaces' layout but not
// their C++ identity: a program built with -fsanitize=undefined adds -fno-sanitize=vptr.

#include <cstdint>

namespace levora {

// The object model the module is built on: these declarations give its binary layout (field
// order, vtable slot order, calling signatures).
namespace com {

using HRESULT = int32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using UINT = uint32_t;
using WORD = uint16_t;
using BOOL = int;
using DISPID = int32_t;
using SCODE = int32_t;
using VARTYPE = uint16_t;
using VARIANT_BOOL = int16_t;  // -1 true, 0 false
// A counted UTF-16 string: a 32-bit byte length sits just before the characters and a zero
// character follows them; a null BSTR is the empty string.
using BSTR = char16_t*;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000E);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);
inline constexpr HRESULT SELFREG_E_TYPELIB = static_cast<HRESULT>(0x80040200);
inline constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201);

struct GUID {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};
};

constexpr bool operator==(const GUID& a, const GUID& b) {
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3;
}
constexpr bool operator!=(const GUID& a, const GUID& b) {
    return !(a == b);
}

// Vtable slots 0 QueryInterface, 1 AddRef, 2 Release. Objects delete themselves on their last
// Release: never delete one.
class IUnknown {
public:
    // {00000000-0000-0000-C000-000000000046}
    static constexpr GUID kIid{
        0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

    // S_OK and *object set (one reference for the caller); E_NOINTERFACE and *object null.
    virtual HRESULT QueryInterface(const GUID& iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

// Slots 3 CreateInstance, 4 LockServer.
class IClassFactory : public IUnknown {
public:
    // {00000001-0000-0000-C000-000000000046}
    static constexpr GUID kIid{
        0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

    // outer must be null (CLASS_E_NOAGGREGATION otherwise).
    virtual HRESULT CreateInstance(IUnknown* outer, const GUID& iid, void** object) = 0;
    // Keeps the module loaded while locked (counted).
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_I2 = 2;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_R4 = 4;
inline constexpr VARTYPE VT_R8 = 5;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_DISPATCH = 9;
inline constexpr VARTYPE VT_BOOL = 11;
inline constexpr VARTYPE VT_UNKNOWN = 13;
// Or-ed into a type: the value is a pointer to storage of that type, owned by the caller.
inline constexpr VARTYPE VT_BYREF = 0x4000;

class IDispatch;

// A tagged value. A result VARIANT of type VT_BSTR, VT_DISPATCH or VT_UNKNOWN hands its string
// or reference to the caller.
struct VARIANT {
    VARTYPE vt = VT_EMPTY;
    union {
        LONG lVal;
        int16_t iVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        LONG* plVal;
        double* pdblVal;
        BSTR* pbstrVal;
        IDispatch** ppdispVal;
        int64_t payload = 0;
    };
};
using VARIANTARG = VARIANT;

// The arguments of one call, in reverse order: rgvarg[0] is the last argument.
struct DISPPARAMS {
    VARIANTARG* rgvarg = nullptr;
    DISPID* rgdispidNamedArgs = nullptr;
    UINT cArgs = 0;
    UINT cNamedArgs = 0;
};

// Filled with DISP_E_EXCEPTION, which Levora's objects never answer; pass null.
struct EXCEPINFO {
    WORD wCode = 0;
    BSTR bstrSource = nullptr;
    BSTR bstrDescription = nullptr;
    SCODE scode = 0;
};

inline constexpr WORD DISPATCH_METHOD = 0x1;
inline constexpr WORD DISPATCH_PROPERTYGET = 0x2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 0x4;

// Slot 3 Invoke: the only late-bound entry (no type information or name lookup slots).
class IDispatch : public IUnknown {
public:
    // {00020400-0000-0000-C000-000000000046}
    static constexpr GUID kIid{
        0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

    // Calls member with params; result (may be null) receives the return value, excepInfo and
    // argErr may be null.
    virtual HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* excepInfo, UINT* argErr) = 0;

protected:
    ~IDispatch() = default;
};

}  // namespace com

// The module's exports, as found with dlsym under these names.
using DllGetClassObjectFn = com::HRESULT (*)(const com::GUID& clsid, const com::GUID& iid,
                                             void** object);  // "DllGetClassObject"
using DllCanUnloadNowFn = com::HRESULT (*)();                 // "DllCanUnloadNow"
using DllRegisterServerFn = com::HRESULT (*)();               // "DllRegisterServer"
using DllUnregisterServerFn = com::HRESULT (*)();             // "DllUnregisterServer"

// Classes and their ProgIDs. The controls and property pages need the program's host to show
// anything; the two automation objects are plain objects answering com::IDispatch.
// {39E67147-0012-4E2B-8C89-1DBB393F54FB}
inline constexpr com::GUID kModifyCtrlClsid{
    0x39E67147, 0x0012, 0x4E2B, {0x8C, 0x89, 0x1D, 0xBB, 0x39, 0x3F, 0x54, 0xFB}};
inline constexpr char kModifyCtrlProgId[] = "LEVORA.LevoraModifyCtrl.1";
// {9EFAE7CB-74B4-4E44-BD27-5529EA85F5BE}
inline constexpr com::GUID kLevora2Clsid{
    0x9EFAE7CB, 0x74B4, 0x4E44, {0xBD, 0x27, 0x55, 0x29, 0xEA, 0x85, 0xF5, 0xBE}};
inline constexpr char kLevora2ProgId[] = "LEVORA.Levora2Ctrl.1";
// {CDFA9C17-8A08-4B6D-A1EE-4C5B6F695813}
inline constexpr com::GUID kLevora3Clsid{
    0xCDFA9C17, 0x8A08, 0x4B6D, {0xA1, 0xEE, 0x4C, 0x5B, 0x6F, 0x69, 0x58, 0x13}};
inline constexpr char kLevora3ProgId[] = "LEVORA.Levora3Ctrl.1";
// {0D8FE5B0-9A8D-491E-8133-DE57541A3063}
inline constexpr com::GUID kModifyPropPageClsid{
    0x0D8FE5B0, 0x9A8D, 0x491E, {0x81, 0x33, 0xDE, 0x57, 0x54, 0x1A, 0x30, 0x63}};
inline constexpr char kModifyPropPageProgId[] = "LEVORA.LevoraModifyPropPage.1";
// {2A8A9484-DD6E-4096-A469-05941F6BFEFE}
inline constexpr com::GUID kLevora2PropPageClsid{
    0x2A8A9484, 0xDD6E, 0x4096, {0xA4, 0x69, 0x05, 0x94, 0x1F, 0x6B, 0xFE, 0xFE}};
inline constexpr char kLevora2PropPageProgId[] = "LEVORA.Levora2PropPage.1";
// {5E840517-2707-45F2-806C-AE1EA5AC4589}
inline constexpr com::GUID kLevora3PropPageClsid{
    0x5E840517, 0x2707, 0x45F2, {0x80, 0x6C, 0xAE, 0x1E, 0xA5, 0xAC, 0x45, 0x89}};
inline constexpr char kLevora3PropPageProgId[] = "LEVORA.Levora3PropPage.1";
// {CE368290-B189-487E-A841-8D79013351CE}
inline constexpr com::GUID kLutParamsClsid{
    0xCE368290, 0xB189, 0x487E, {0xA8, 0x41, 0x8D, 0x79, 0x01, 0x33, 0x51, 0xCE}};
inline constexpr char kLutParamsProgId[] = "Levora.QnCBasicLutParams";
// {03C29E8B-4337-4463-A804-9B3449E56109}
inline constexpr com::GUID kModifyStateClsid{
    0x03C29E8B, 0x4337, 0x4463, {0xA8, 0x04, 0x9B, 0x34, 0x49, 0xE5, 0x61, 0x09}};
inline constexpr char kModifyStateProgId[] = "Levora.QnCBasicLutModifyState";

// Interface ids: each object answers QueryInterface for its own id with its com::IDispatch.
// IQnCBasicLutParams {8040784B-372F-4A23-A2AB-71D9FD706FFF}
inline constexpr com::GUID kLutParamsIid{
    0x8040784B, 0x372F, 0x4A23, {0xA2, 0xAB, 0x71, 0xD9, 0xFD, 0x70, 0x6F, 0xFF}};
// IQnCBasicLutModifyState {272364A1-9A8D-4E39-BCD9-87896B7BAC65}
inline constexpr com::GUID kModifyStateIid{
    0x272364A1, 0x9A8D, 0x4E39, {0xBC, 0xD9, 0x87, 0x89, 0x6B, 0x7B, 0xAC, 0x65}};
// The editor control's dispatch interface {7DBE039A-8F12-4D1B-A2DD-E58B5E782D70}
inline constexpr com::GUID kModifyDispatchIid{
    0x7DBE039A, 0x8F12, 0x4D1B, {0xA2, 0xDD, 0xE5, 0x8B, 0x5E, 0x78, 0x2D, 0x70}};
// and its event interface {4420355E-8C4F-4926-A652-EEDCF0401572}
inline constexpr com::GUID kModifyEventsIid{
    0x4420355E, 0x8C4F, 0x4926, {0xA6, 0x52, 0xEE, 0xDC, 0xF0, 0x40, 0x15, 0x72}};

// The type library the module registers {212008FA-0DF0-4661-980D-CE5BC1FCEE5E}, "1.0".
inline constexpr com::GUID kTypeLibId{
    0x212008FA, 0x0DF0, 0x4661, {0x98, 0x0D, 0xCE, 0x5B, 0xC1, 0xFC, 0xEE, 0x5E}};
inline constexpr char kTypeLibName[] = "LEVORALib";
inline constexpr char kTypeLibVersion[] = "1.0";

// The editor control's dispatch interface. 1..3 are properties (get: a null dispatch pointer,
// put: marks the control modified); the others are methods.
enum ModifyDispid : com::DISPID {
    kDispParams = 1,
    kDispParamsBW = 2,
    kDispModifyState = 3,
    // (IDispatch** colour, IDispatch** bw, IDispatch** state): three new objects, copies.
    kDispGetParamsLutsAndState = 4,
    // (IDispatch* colour, IDispatch* bw, IDispatch* state)
    kDispSetParamsLutsAndState = 5,
    kDispSaveToFile = 6,               // (BSTR path): does nothing
    kDispLoadFromFile = 7,             // (BSTR path): does nothing
    kDispGetDefaultFileExtension = 8,  // (BSTR* ext): does nothing
    kDispSetBasePathAndFileName = 9,   // (BSTR path)
    kDispSetEnabled = 10,              // (long enabled)
    kDispGetEnabled = 11,              // (long* enabled)
};
// The editor control's event, fired after every change the user makes; no arguments.
inline constexpr com::DISPID kEventParamsChanged = 1;

// IQnCBasicLutParams. "which" is the channel: 0 red, 1 green, 2 blue (a black-and-white set
// uses 0); another channel answers E_FAIL.
enum LutParamsDispid : com::DISPID {
    kBLPGetBrightness = 1,  // (long which, long* value)
    kBLPSetBrightness,      // (long which, long value)
    kBLPGetContrast,        // (long which, long* value)
    kBLPSetContrast,        // (long which, long value)
    kBLPGetExpLog,          // (long which, long* value)
    kBLPSetExpLog,          // (long which, long value)
    kBLPGetNumberChannels,  // (long* value)
    kBLPGetGamma,           // (long which, double* value)
    kBLPSetGamma,           // (long which, double value)
    kBLPGetReverse,         // (long which, long* value)
    kBLPSetReverse,         // (long which, long value)
    kBLPGetLabel,           // (long* value)
    kBLPSetLabel,           // (long value)
    kBLPGetColor2BW,        // (long* value)
    kBLPSetColor2BW,        // (long value)
    kBLPGetRGBScale,        // (long* r, long* g, long* b)
    kBLPSetRGBScale,        // (long r, long g, long b)
    kBLPGetType1,           // (long* value)
    kBLPSetType1,           // (long value)
    kBLPDefaultParameters,  // (): back to the defaults (gamma 1.0, scales 255)
    kBLPSet,                // (IDispatch* source): copies every value of another object
};

// IQnCBasicLutModifyState: dispids 1..16 are getter (long*) and setter (long) pairs of eight
// flags, all 1 when made: flag i has getter 2i+1 and setter 2i+2, in the order colour mode, red,
// green and blue channel on, brightness, contrast, gamma and exp/log linked.
// kBLMSSet (IDispatch* source) copies the flags of another state object.
inline constexpr com::DISPID kBLMSSet = 17;

// Every control's About box.
inline constexpr com::DISPID kDispAboutBox = -552;

}  // namespace levora
