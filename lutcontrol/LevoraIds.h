#pragma once

// The ids of the Levora module come from its public header; the module's own code works with
// the platform's GUID type, which ToGuid gives.

#include "lutcontrol/Levora.h"
#include "platform/com/Guid.h"

namespace levora {

constexpr GUID ToGuid(const com::GUID& id) {
    return GUID{id.Data1,
                id.Data2,
                id.Data3,
                {id.Data4[0], id.Data4[1], id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5],
                 id.Data4[6], id.Data4[7]}};
}

}  // namespace levora
