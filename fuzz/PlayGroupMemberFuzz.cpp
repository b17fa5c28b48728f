// A recording opened as the user opens one: through the program's open router into a new
// project, whose play group makes it a video member with its analysis objects (calibration,
// tracking features, overlays), then closed again. The first byte picks the kind: a ".raw"
// file, an ".avi" file, or a numbered ".bmp" image whose sequence ends at the number the next
// four bytes give (a second copy of the image carries it), so that names may claim frames the
// folder does not hold.

#include "app/SpanrecApp.h"
#include "fuzz/FuzzSupport.h"
#include "platform/framework/Document.h"
#include "testsupport/UpdateCheckOff.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>

namespace {

CSpanrecApp& Program() {
    static CSpanrecApp* program = [] {
        FuzzInit();
        // The program's lock, desktop files and settings stay in a folder of its own.
        static QTemporaryDir home;
        for (const char* variable : {"XDG_RUNTIME_DIR", "XDG_DATA_HOME"})
            qputenv(variable, QFile::encodeName(home.path()));
        QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        TurnStartupUpdateCheckOff();
        auto* app = new CSpanrecApp;
        if (!app->InitInstance())
            std::abort();
        return app;
    }();
    return *program;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CSpanrecApp& app = Program();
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
    if (CDocument* project = app.OpenDocumentFile(path))
        project->OnCloseDocument();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The next input's folder holds only its own recording: no companion or sequence member of
    // this one is found beside it.
    const QDir folder = QFileInfo(path).dir();
    for (const QString& name :
         folder.entryList({QStringLiteral("member.*"), QStringLiteral("shot*.bmp")}, QDir::Files))
        QFile::remove(folder.filePath(name));
    return 0;
}
