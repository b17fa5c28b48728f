/*
 * Starts the whole program once per process with its per-user folders redirected to a private
 * temporary folder. After each fuzz input it closes what the input opened and clears the input's
 * files.
 */
#include "fuzz/FuzzProgram.h"

#include "app/SpanrecApp.h"
#include "fuzz/FuzzSupport.h"
#include "platform/framework/Document.h"
#include "testsupport/UpdateCheckOff.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

CSpanrecApp& FuzzProgram() {
    // A function-local static, so the program is built on the first call only and never deleted.
    static CSpanrecApp* program = [] {
        FuzzInit();
        static QTemporaryDir home;
        for (const char* variable : {"XDG_RUNTIME_DIR", "XDG_DATA_HOME"})
            qputenv(variable, QFile::encodeName(home.path()));
        // Owner-only access, which Qt requires of a runtime folder.
        QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        TurnStartupUpdateCheckOff();
        auto* app = new CSpanrecApp;
        if (!app->InitInstance())
            std::abort();
        return app;
    }();
    return *program;
}

void FuzzCloseInput(CDocument* project, const QStringList& patterns) {
    if (project)
        project->OnCloseDocument();
    // Flushes the deleteLater requests left by the closed windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QDir folder(FuzzFolder());
    for (const QString& name : folder.entryList(patterns, QDir::Files))
        QFile::remove(folder.filePath(name));
}
