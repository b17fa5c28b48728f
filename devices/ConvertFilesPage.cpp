/*
 * A wizard page that collects two paths: a source video file and a destination play-group file.
 * DoDataExchange moves the three edit fields to and from m_source, m_destination and
 * m_description. Each browse handler reads the fields, runs a file dialog and, on OK, writes the
 * fields back. OnWizardFinish checks that both paths are present, makes them absolute and gives a
 * bare destination the play-group extension. It returns 1 only when both paths are usable, and the
 * wizard sheet calls it before it converts anything.
 */
#include "devices/ConvertFilesPage.h"

#include "frames/FileNames.h"
#include "platform/framework/AbsolutePath.h"
#include "platform/framework/Button.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/WinApp.h"
#include "shell/VidraApp.h"

IMPLEMENT_DYNAMIC(CConvertFilesPage, CWizardPage)

// clang-format off
BEGIN_MESSAGE_MAP(CConvertFilesPage, CWizardPage)
    ON_BN_CLICKED(CConvertFilesPage::kBrowseSource, OnBrowseSource)
    ON_BN_CLICKED(CConvertFilesPage::kBrowseDestination, OnBrowseDestination)
END_MESSAGE_MAP()
// clang-format on

namespace {

constexpr const char* kDescriptionText =
    "This wizard loads Vidra 2.0 video and data files and creates a playgrp file.\r\n\r\nThe "
    "Vidra 2.0 video and data files are not modified or copied.  A new playgrp file is created "
    "that references the Vidra 2.0 video and data files.  This playgrp file simplifies loading "
    "of both the video and data files into this application.\r\n\r\nNOTE: A playgrp file is not "
    "required to load Vidra 2.0 files.  The individual video and data files can be opened "
    "directly without using a playgrp file.";

// The play-group extension as the application's play-group type reports it.
QString PlayGroupExtension() {
    // The fallback is used when the application is not a CVidraApp, has no "DT:Meas2" template, or
    // reports an empty filter extension.
    QString extension = QStringLiteral(".avi");
    auto* app = dynamic_cast<CVidraApp*>(AfxGetApp());
    if (CDocTemplate* group = app ? app->GetTemplateByKey(QStringLiteral("DT:Meas2")) : nullptr) {
        QString reported;
        if (group->GetDocString(reported, CDocTemplate::filterExt) && !reported.isEmpty())
            extension = reported;
    }
    return extension;
}

}  // namespace

CConvertFilesPage::CConvertFilesPage() : CWizardPage(IDD) {}

void CConvertFilesPage::DoDataExchange(CDataExchange* pDX) {
    CWizardPage::DoDataExchange(pDX);
    // The control IDs and members pair up one to one; the same call fills or reads them, depending
    // on the direction of pDX.
    DDX_Text(pDX, kSource, m_source);
    DDX_Text(pDX, kDestination, m_destination);
    DDX_Text(pDX, kDescription, m_description);
}

BOOL CConvertFilesPage::OnInitDialog() {
    // The text and both paths are reset before the base call, so the base's data exchange shows
    // the description and empty path fields.
    m_description = QString::fromLatin1(kDescriptionText);
    m_source.clear();
    m_destination.clear();
    CWizardPage::OnInitDialog();
    // WrapText runs after the base init because the description control must exist first.
    WrapText(kDescription);
    return TRUE;
}

void CConvertFilesPage::OnBrowseSource() {
    // The typed text is pulled in first, so the closing UpdateData(FALSE) cannot overwrite an edit
    // the user made in the other field.
    UpdateData(TRUE);
    const QString extension = QStringLiteral(".avi");
    // TRUE makes this an open dialog. The filter becomes "Video Files (*.avi)|*.avi||", so only
    // .avi files are listed.
    CFileDialog dialog(TRUE, extension, QString(), OFN_HIDEREADONLY,
                       QStringLiteral("Video Files (*%1)|*%1||").arg(extension), this);
    dialog.m_ofn.lpstrTitle =
        QStringLiteral("Select Video to Load (will also load data if present)");
    if (dialog.DoModal() != IDOK)
        return;
    m_source = dialog.GetPathName();
    UpdateData(FALSE);
}

void CConvertFilesPage::OnBrowseDestination() {
    UpdateData(TRUE);
    const QString extension = PlayGroupExtension();
    // FALSE makes this a save dialog, which gives a name typed without an extension the template's
    // extension.
    CFileDialog dialog(FALSE, extension, QString(), OFN_HIDEREADONLY,
                       QStringLiteral("Play Group Files (*%1)|*%1||").arg(extension), this);
    if (dialog.DoModal() != IDOK)
        return;
    m_destination = dialog.GetPathName();
    UpdateData(FALSE);
}

int CConvertFilesPage::OnWizardFinish() {
    UpdateData(TRUE);
    // Returning 0 keeps the wizard open so the user can fill the empty field.
    if (m_source.isEmpty()) {
        Message(QStringLiteral("No source file has been selected.  Please select a source file."),
                MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    if (m_destination.isEmpty()) {
        Message(QStringLiteral(
                    "No destination file has been selected.  Please select a destination file."),
                MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    // Typed paths are taken whole where they enter; a destination typed without an extension
    // takes the play-group extension the browse dialog would have given it, so that it opens
    // as a play group.
    m_source = AbsoluteFilePath(m_source);
    m_destination = AbsoluteFilePath(m_destination);
    // For example, "C:/out/group" with the fallback extension becomes "C:/out/group.avi". A name
    // that already has any extension keeps it.
    if (GetFileExtension(m_destination).isEmpty())
        m_destination += PlayGroupExtension();
    // The normalized paths are shown back in the fields before the sheet reads them.
    UpdateData(FALSE);
    return 1;
}
