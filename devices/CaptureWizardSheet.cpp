/*
 * Runs the capture wizard as one sheet that owns its eight pages as members. The constructor
 * passes pages to one another by reference and gives the live preview and destination pages a
 * reader for the frames of the cameras that the camera choice page opened. m_resume selects the
 * path. Without it, the first page is the camera choice and Finish ends the first pass, after
 * which DoModal opens camera windows. With it, the first page is the resume choice and Finish
 * writes the project file through a QSaveFile.
 */
#include "devices/CaptureWizardSheet.h"

#include "frames/FileInUse.h"
#include "frames/FileNames.h"
#include "platform/framework/AbsolutePath.h"
#include "platform/framework/Shell.h"

#include <QSaveFile>

IMPLEMENT_DYNAMIC(CCaptureWizardSheet, CWizardSheet)

CCaptureWizardSheet::CCaptureWizardSheet(CWnd* pParentWnd)
    : CWizardSheet(pParentWnd),
      m_calibrationSaved(m_projectDestination),
      m_saveVideos(m_projectDestination, m_cameraChoice),
      m_captureSummary(m_projectDestination, m_saveVideos) {
    // The lambda captures this, so the readers stay valid for as long as the sheet exists.
    const auto frames = [this](int camera, CFrameImage* image) {
        return m_cameraChoice.GetCameraFrame(camera, image);
    };
    m_livePreview.SetFrameReader(frames);
    m_projectDestination.SetFrameReader(frames);
}

CCaptureWizardSheet::~CCaptureWizardSheet() = default;

INT_PTR CCaptureWizardSheet::DoModal() {
    // This is cleared on every run, so the window opener runs only after a first-pass Finish,
    // never after Cancel or a second pass.
    m_firstPassEnded = false;
    const INT_PTR result = CWizardSheet::DoModal();
    // The windows open once the wizard's own loop has ended, so nothing of them is modal.
    if (m_firstPassEnded && m_openCameraWindows)
        m_openCameraWindows(m_cameraChoice.GetOpenedCameras());
    return result;
}

BOOL CCaptureWizardSheet::OnInitDialog() {
    CWizardSheet::OnInitDialog();
    SetWindowText(QStringLiteral("Trakora 3-D Capture Wizard"));
    SetHeading(QStringLiteral("Capture Wizard for Trakora 3-D"),
               QStringLiteral("Capture calibration and measurement images for use in Trakora "
                              "3-D."));
    // The array order must match PageIndex, because ShowOnlyPage takes those indices.
    CWizardPage* const pages[kPageCount] = {
        &m_cameraChoice, &m_livePreview,  &m_projectDestination, &m_calibrationSaved,
        &m_captureEvent, &m_resumeChoice, &m_saveVideos,         &m_captureSummary};
    for (CWizardPage* page : pages)
        AddPage(page);
    ShowOnlyPage(m_resume ? kResumeChoice : kCameraChoice);
    return TRUE;
}

QByteArray CCaptureWizardSheet::ProjectFileText(const QString& folder, const QString& title,
                                                const QString& image1, const QString& image2,
                                                const QStringList& videos) {
    // With two videos the entries run 0 and 1 for the images, 2 and 3 for the videos, and 4 for
    // the project file.
    QStringList paths = {image1, image2};
    paths += videos;
    paths << folder + QLatin1Char('/') + title + QStringLiteral(".m3d");
    QByteArray text;
    for (qsizetype i = 0; i < paths.size(); ++i)
        text += QStringLiteral("%1: %2\n")
                    .arg(QString::number(i),
                         MakeRelativePath(AbsoluteFilePath(folder), AbsoluteFilePath(paths[i])))
                    .toUtf8();
    return text;
}

BOOL CCaptureWizardSheet::WriteProjectFile() {
    const CProjectDestinationPage& destination = m_projectDestination;
    // QSaveFile writes to a temporary file and replaces the target only when commit succeeds.
    QSaveFile file(destination.GetProjectPath());
    // Unbuffered: a buffered write that fails only at commit would still replace the old file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return FALSE;
    const QByteArray text =
        ProjectFileText(destination.GetProjectFolder(), destination.GetProjectTitle(),
                        destination.GetCalibrationImage(0), destination.GetCalibrationImage(1),
                        m_saveVideos.GetSavedVideos());
    // A short write returns FALSE without commit, so the earlier project file stays as it was.
    return file.write(text) == text.size() && file.commit();
}

void CCaptureWizardSheet::OnOK() {
    // Enter reaches Finish even while the page keeps the button disabled.
    if (!IsButtonEnabled(kFinish))
        return;
    if (!m_resume) {
        // In the first pass the capture event page must accept Finish. If it refuses, the wizard
        // stays open.
        if (!m_captureEvent.OnWizardFinish())
            return;
        Message(QStringLiteral("After you have captured your measurement images, run this "
                               "wizard\nagain to complete the process of generating a Trakora "
                               "3-D project."),
                MB_OK | MB_ICONINFORMATION);
        // Both flags are set before EndDialog, so DoModal opens the camera windows and the next
        // run starts at the resume choice.
        m_resume = TRUE;
        m_firstPassEnded = true;
        EndDialog(IDOK);
        return;
    }
    if (!m_captureSummary.OnWizardFinish())
        return;
    // If the destination check refuses, the wizard stays open and nothing is written.
    if (!CheckWriteDestination(m_projectDestination.GetProjectPath()))
        return;
    if (!WriteProjectFile()) {
        Message(QStringLiteral("Error opening project file for writing.  Unable to continue."),
                MB_OK | MB_ICONSTOP);
        return;
    }
    // This is cleared only after the file is written, so a failed write leaves the next run
    // resuming.
    m_resume = FALSE;
    Message(QStringLiteral("Trakora Project file has been saved successfully."),
            MB_OK | MB_ICONINFORMATION);
    const QString project = m_projectDestination.GetProjectPath();
    // The project is opened only when the summary page asks for it. A failed open is reported but
    // still closes the wizard.
    if (m_captureSummary.GetOpenProject() && !AfxShellOpen(project))
        Message(QStringLiteral("Unable to open file using Trakora.  Please make sure that Trakora "
                               "is installed properly\nor try opening the file [%1] manually.")
                    .arg(project),
                MB_OK | MB_ICONWARNING);
    EndDialog(IDOK);
}
