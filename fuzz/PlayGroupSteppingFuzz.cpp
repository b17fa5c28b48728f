// A play group file opened as the user opens one, through the program's open router, with its
// members and their side files in its folder: the group opens its members, its play control is
// stepped to both ends (Rewind, Fast Forward, one step back and on, and Back and Forward
// again), and the project is closed. The input is a row of parts, each four bytes of length
// (little-endian) and its bytes: the group file, then the files kParts names, which its lines
// may name; a missing part leaves its file out.

#include "app/SpanrecApp.h"
#include "fuzz/FuzzProgram.h"
#include "fuzz/FuzzSupport.h"
#include "groups/MeasurementView.h"
#include "views/PlayControlWnd.h"

#include <algorithm>
#include <cstring>

namespace {

// The group file, a RAW recording with its camera header and its notes, a data recording and
// an AVI recording.
constexpr const char* kParts[] = {"group.playgrp", "a.raw", "a.cih", "a.ntv", "b.mdat", "c.avi"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CSpanrecApp& app = FuzzProgram();
    QString group;
    for (const char* name : kParts) {
        if (size < 4)
            break;
        uint32_t length = 0;
        std::memcpy(&length, data, 4);
        data += 4;
        size -= 4;
        const size_t taken = std::min<size_t>(length, size);
        const QString path = FuzzFile(data, taken, QString::fromLatin1(name));
        data += taken;
        size -= taken;
        if (group.isEmpty())
            group = path;
    }
    if (group.isEmpty())
        return 0;
    CDocument* project = app.OpenDocumentFile(group);
    if (CMeasurementView* view = project ? FuzzShownView<CMeasurementView>() : nullptr) {
        using namespace PlayControlId;
        for (const UINT id : {kRew, kFFwd, kBack, kFwd, kRew, kBack, kFwd, kFFwd})
            view->GetPlayControl().SendMessage(WM_COMMAND, id, 0);
    }
    QStringList parts;
    for (const char* name : kParts)
        parts.append(QString::fromLatin1(name));
    FuzzCloseInput(project, parts);
    return 0;
}
