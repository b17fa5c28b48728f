// A recording opened as the user opens one: through the program's open router into a new
// project, whose play group makes it a video member with its analysis objects (calibration,
// tracking features, overlays), then closed again. The first byte picks the kind: a ".raw"
// file, an ".avi" file, or a numbered ".bmp" image whose sequence ends at the number the next
// four bytes give (a second copy of the image carries it), so that names may claim frames the
// folder does not hold.

#include "app/SpanrecApp.h"
#include "fuzz/FuzzProgram.h"
#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CSpanrecApp& app = FuzzProgram();
    if (size < 1)
        return 0;
    const int kind = data[0] % 3;
    ++data;
    --size;
    QString path;
    if (kind == 0) {
        path = FuzzFile(data, size, QStringLiteral("member.raw"));
    } else if (kind == 1) {
        path = FuzzFile(data, size, QStringLiteral("member.avi"));
    } else {
        if (size < 4)
            return 0;
        uint32_t last = 0;
        std::memcpy(&last, data, 4);
        path = FuzzFile(data + 4, size - 4, QStringLiteral("shot0.bmp"));
        const QString end = QStringLiteral("shot%1.bmp").arg(last % 0x7FFFFFFFu);
        const QString endPath = QFileInfo(path).dir().filePath(end);
        if (endPath != path) {
            QFile::remove(endPath);
            QFile::copy(path, endPath);
        }
    }
    FuzzCloseInput(app.OpenDocumentFile(path),
                   {QStringLiteral("member.*"), QStringLiteral("shot*.bmp")});
    return 0;
}
