// The entry points of the Levora module; everything else in it is hidden.

#include "lutcontrol/LevoraIds.h"
#include "lutcontrol/LevoraModule.h"
#include "platform/com/IClassFactory.h"
#include "platform/com/IDispatch.h"

#include <cstddef>
#include <type_traits>

// Programs drive the module through the declarations of the public header: they must describe
// the platform's objects byte for byte.
namespace {

// The public header's typedefs must be the platform's own types, not just the same size, so that a
// program's signatures and the module's agree in width and signedness; for example, a BSTR must be
// char16_t* on both sides.
static_assert(std::is_same_v<levora::com::HRESULT, HRESULT> &&
              std::is_same_v<levora::com::LONG, LONG> &&
              std::is_same_v<levora::com::ULONG, ULONG> &&
              std::is_same_v<levora::com::UINT, UINT> && std::is_same_v<levora::com::WORD, WORD> &&
              std::is_same_v<levora::com::BOOL, BOOL> &&
              std::is_same_v<levora::com::DISPID, DISPID> &&
              std::is_same_v<levora::com::VARTYPE, VARTYPE> &&
              std::is_same_v<levora::com::VARIANT_BOOL, VARIANT_BOOL> &&
              std::is_same_v<levora::com::BSTR, BSTR>);

using PublicGuid = levora::com::GUID;
// Equal size and an equal Data4 offset let a public GUID reference passed to an export be read as
// the platform's REFCLSID or REFIID.
static_assert(sizeof(PublicGuid) == sizeof(GUID) &&
              offsetof(PublicGuid, Data4) == offsetof(GUID, Data4));
// ToGuid is constexpr, so a mistyped byte in a public interface id stops the build.
static_assert(levora::ToGuid(levora::com::IUnknown::kIid) == IID_IUnknown &&
              levora::ToGuid(levora::com::IClassFactory::kIid) == IID_IClassFactory &&
              levora::ToGuid(levora::com::IDispatch::kIid) == IID_IDispatch);

using PublicVariant = levora::com::VARIANT;
// Size and alignment must match because the callee indexes rgvarg as an array of platform
// VARIANTs, so both sides need the same element stride.
static_assert(sizeof(PublicVariant) == sizeof(VARIANT) &&
              alignof(PublicVariant) == alignof(VARIANT) &&
              offsetof(PublicVariant, lVal) == offsetof(VARIANT, lVal) &&
              offsetof(PublicVariant, dblVal) == offsetof(VARIANT, dblVal) &&
              offsetof(PublicVariant, pdispVal) == offsetof(VARIANT, pdispVal));
using PublicParams = levora::com::DISPPARAMS;
// These are the DISPPARAMS fields Invoke reads to find named arguments and count the arguments.
static_assert(sizeof(PublicParams) == sizeof(DISPPARAMS) &&
              offsetof(PublicParams, rgdispidNamedArgs) ==
                  offsetof(DISPPARAMS, rgdispidNamedArgs) &&
              offsetof(PublicParams, cArgs) == offsetof(DISPPARAMS, cArgs) &&
              offsetof(PublicParams, cNamedArgs) == offsetof(DISPPARAMS, cNamedArgs));
using PublicExcepInfo = levora::com::EXCEPINFO;
static_assert(sizeof(PublicExcepInfo) == sizeof(EXCEPINFO) &&
              offsetof(PublicExcepInfo, bstrSource) == offsetof(EXCEPINFO, bstrSource) &&
              offsetof(PublicExcepInfo, scode) == offsetof(EXCEPINFO, scode));

// Programs build and test VARIANT tags with the public numbers, so each must equal the platform's
// value, including the VT_BYREF bit that is or-ed into a type.
static_assert(levora::com::VT_I4 == VT_I4 && levora::com::VT_R8 == VT_R8 &&
              levora::com::VT_BSTR == VT_BSTR && levora::com::VT_DISPATCH == VT_DISPATCH &&
              levora::com::VT_BOOL == VT_BOOL && levora::com::VT_UNKNOWN == VT_UNKNOWN &&
              levora::com::VT_I2 == VT_I2 && levora::com::VT_R4 == VT_R4 &&
              levora::com::VT_BYREF == VT_BYREF);
static_assert(levora::com::DISPATCH_METHOD == DISPATCH_METHOD &&
              levora::com::DISPATCH_PROPERTYGET == DISPATCH_PROPERTYGET &&
              levora::com::DISPATCH_PROPERTYPUT == DISPATCH_PROPERTYPUT);
// Callers compare returned HRESULTs against the public constants, such as E_NOINTERFACE after a
// failed QueryInterface, so each must match bit for bit.
static_assert(levora::com::E_NOINTERFACE == E_NOINTERFACE && levora::com::E_POINTER == E_POINTER &&
              levora::com::E_FAIL == E_FAIL && levora::com::E_OUTOFMEMORY == E_OUTOFMEMORY &&
              levora::com::DISP_E_MEMBERNOTFOUND == DISP_E_MEMBERNOTFOUND &&
              levora::com::DISP_E_TYPEMISMATCH == DISP_E_TYPEMISMATCH &&
              levora::com::DISP_E_BADPARAMCOUNT == DISP_E_BADPARAMCOUNT &&
              levora::com::CLASS_E_NOAGGREGATION == CLASS_E_NOAGGREGATION &&
              levora::com::CLASS_E_CLASSNOTAVAILABLE == CLASS_E_CLASSNOTAVAILABLE &&
              levora::com::SELFREG_E_TYPELIB == SELFREG_E_TYPELIB &&
              levora::com::SELFREG_E_CLASS == SELFREG_E_CLASS);

}  // namespace

// extern "C" keeps the name unmangled so dlsym finds it under "DllGetClassObject"; the layout
// checks above let a public DllGetClassObjectFn pointer call it.
extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    return levora::Server().GetClassObject(clsid, iid, object);
}

// Per the header, this answers S_OK once no object of the module lives, else S_FALSE.
extern "C" HRESULT DllCanUnloadNow() {
    return levora::Server().CanUnloadNow();
}

// Answers 0, SELFREG_E_TYPELIB or SELFREG_E_CLASS, as the header lists.
extern "C" HRESULT DllRegisterServer() {
    return levora::RegisterModule();
}

extern "C" HRESULT DllUnregisterServer() {
    return levora::UnregisterModule();
}
