/*
 * Runs four steps in order: the save dialog, the destination check, the workbook's own save, and
 * the shell open. It stops at the first step that is cancelled or fails to save and returns an
 * empty path. Messages are parented to the main window when there is one and carry the application
 * title as caption.
 */
#include "sensordata/model/WorkbookDelivery.h"

#include "platform/excel/ExcelWorkbook.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/Shell.h"
#include "platform/framework/WinApp.h"
#include "platform/framework/Wnd.h"
#include "platform/framework/WriteDestinationCheck.h"

#include <QFileInfo>

namespace {

int Show(const QString& text, UINT type) {
    CWnd* main = AfxGetMainWnd();
    return AfxPrompter().MessageBox(
        {text, AfxGetAppTitle(), type, main ? main->GetQWidget() : nullptr});
}

}  // namespace

QString DeliverWorkbook(const CExcelWorkbook& book, const QString& proposedName) {
    // An empty proposed name falls back to Export, so the dialog suggests Export.xlsx.
    const QString name = proposedName.isEmpty() ? QStringLiteral("Export") : proposedName;
    CFileDialog dialog(
        FALSE, QStringLiteral("xlsx"), name + ".xlsx", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
        QStringLiteral("Excel Workbooks (*.xlsx)|*.xlsx|All Files (*.*)|*.*||"), AfxGetMainWnd());
    dialog.m_ofn.lpstrTitle = QStringLiteral("Save Workbook");
    if (dialog.DoModal() != IDOK)
        return QString();
    const QString path = dialog.GetPathName();
    if (!AskWriteDestination(path))
        return QString();
    QString error;
    // Save fills error with its reason, which the message shows on the line under the path.
    if (!book.Save(path, &error)) {
        Show(QStringLiteral("Could not save the workbook %1.\n%2").arg(path, error),
             MB_OK | MB_ICONEXCLAMATION);
        return QString();
    }
    // A failed shell open still returns the path, because the file is already saved.
    if (AfxShellOpen(path))
        return path;
    Show(QStringLiteral("The workbook was saved as %1, but no program could be started to show "
                        "it.")
             .arg(path),
         MB_OK | MB_ICONINFORMATION);
    return path;
}
