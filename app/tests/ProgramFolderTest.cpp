/*
 * Runs the whole program inside one test with its data home and user files kept in the test's own
 * work folder. SetUp points XDG_DATA_HOME at a folder of the work path and creates "takes".
 * TearDown closes the main window, ends the application and puts the variable back as it was. The
 * helpers open a file as a project and hand back its play group, find a video view among all
 * widgets, and build the parameters of a quiet playback save.
 */
#include "app/tests/ProgramFolderTest.h"

#include "frames/FileNames.h"
#include "groups/GeneralDoc.h"
#include "groups/MeasurementFormDoc.h"
#include "platform/framework/Wnd.h"
#include "testsupport/UpdateCheckOff.h"
#include "views/VidView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

void ProgramFolderTest::SetUp() {
    IsolatedTest::SetUp();
    TurnStartupUpdateCheckOff();
    // Whether the variable was set is kept apart from its value, so TearDown can unset it again
    // rather than leave it set.
    m_hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    m_oldDataHome = qgetenv("XDG_DATA_HOME");
    // Set in SetUp, before any test body starts the program, so what the program keeps under its
    // data home lands in the test's folder.
    qputenv("XDG_DATA_HOME", WorkPath("xdg").toUtf8());
    m_folder = WorkPath("takes");
    ASSERT_TRUE(QDir().mkpath(m_folder));
}

void ProgramFolderTest::TearDown() {
    // Only a program that got as far as a main window has one to destroy, and it goes before
    // ExitInstance.
    if (m_app.m_pMainWnd)
        m_app.m_pMainWnd->DestroyWindow();
    m_app.ExitInstance();
    // Restores the outside environment exactly: the old value if there was one, otherwise no
    // variable at all.
    if (m_hadDataHome)
        qputenv("XDG_DATA_HOME", m_oldDataHome);
    else
        qunsetenv("XDG_DATA_HOME");
    IsolatedTest::TearDown();
}

void ProgramFolderTest::Pump() {
    // Several passes, so events posted while earlier ones are being handled get their turn as
    // well.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

CMeasurementFormDoc* ProgramFolderTest::OpenProject(const QString& path, CGeneralDoc** project) {
    // Goes through the application's own open path, so the kind of the file decides what is
    // created; anything that is not a CGeneralDoc counts as no project.
    auto* opened = dynamic_cast<CGeneralDoc*>(m_app.OpenDocumentFile(path));
    // The project goes out before any check, so a caller gets it even when no play group turns up,
    // and gets null when the open failed.
    if (project)
        *project = opened;
    if (!opened) {
        ADD_FAILURE() << "no project for " << path.toStdString();
        return nullptr;
    }
    // The queued events of the open are handled first, so the project's views exist when the play
    // group view is looked up.
    Pump();
    CView* groupView = opened->FindPlayGroupView();
    auto* group =
        groupView ? dynamic_cast<CMeasurementFormDoc*>(groupView->GetDocument()) : nullptr;
    if (!group)
        ADD_FAILURE() << "no play group for " << path.toStdString();
    return group;
}

CVidView* ProgramFolderTest::OnlyVideoView() {
    CVidView* found = nullptr;
    // Every widget is checked and the last match kept; with no widget mapping to a CVidView the
    // result stays null.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* view = dynamic_cast<CVidView*>(CWnd::FromWidgetPermanent(widget)))
            found = view;
    return found;
}

CSaveVideoParams ProgramFolderTest::QuietSaveParams(int kind, int imageType,
                                                    const QString& destination, int first, int last,
                                                    const QString& codec) {
    CSaveVideoParams params;
    params.m_outputKind = kind;
    params.m_imageType = imageType;
    params.m_outputPath = destination;
    params.m_outputStem = destination;
    // The AVI stem is the destination less its last four characters, e.g. ".../run.avi" gives
    // ".../run".
    if (kind == CSaveVideoParams::kAvi)
        params.m_outputStem.chop(4);
    // For an image set the written path is the sequence base name plus the extension of imageType,
    // and the stem gets a trailing underscore that frame numbers follow; the cases expect
    // "shot.bmp" to give "shot_00.bmp" first.
    if (kind == CSaveVideoParams::kSequence) {
        params.m_outputStem = GetSequenceBaseName(destination, false);
        params.m_outputPath = params.m_outputStem + CSaveVideoParams::ImageExtension(imageType);
        params.m_outputStem += '_';
    }
    // An empty codec leaves whatever codec CSaveVideoParams holds by default.
    if (!codec.isEmpty())
        params.m_codecName = codec;
    params.m_firstFrame = first;
    params.m_lastFrame = last;
    params.m_quiet = 1;
    return params;
}
