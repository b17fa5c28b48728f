#pragma once

// ProgramFolderTest: the whole program in a test, its desktop files kept in the test's own
// folder and the user's files in a folder "takes" of it; the program is closed after the test.

#include "app/SpanrecApp.h"
#include "frames/SaveVideoParams.h"
#include "testsupport/IsolatedTest.h"

#include <QByteArray>
#include <QString>

class CGeneralDoc;
class CMeasurementFormDoc;
class CVidView;

class ProgramFolderTest : public IsolatedTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static void Pump();
    // Opens path as the user does, into a new project, and gives its play group (and the
    // project), or null after a test failure when the program shows none.
    CMeasurementFormDoc* OpenProject(const QString& path, CGeneralDoc** project = nullptr);
    // The video view the program shows (the last one found when there are several), or null.
    static CVidView* OnlyVideoView();
    // What Save Active Playback As hands the play group once the user has named destination:
    // an AVI (codec, or uncompressed when empty) or an image set of imageType, frames first to
    // last, without questions.
    static CSaveVideoParams QuietSaveParams(int kind, int imageType, const QString& destination,
                                            int first, int last, const QString& codec = {});

    CSpanrecApp m_app;
    QString m_folder;

private:
    bool m_hadDataHome = false;
    QByteArray m_oldDataHome;
};
