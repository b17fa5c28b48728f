/*
 * Extends the framework's document manager so that shell registration, the file dialog and opening
 * all use each template's list of extensions. Registration and removal each build a
 * CShellFileTypes from the template list, the program path and the icon. OpenDocumentFile first
 * looks for an open document with the same normalized path, then picks a template by extension,
 * and only then falls back to the base manager.
 */
#include "shell/DocManagerEx.h"

#include "platform/framework/DocTemplate.h"
#include "platform/framework/Document.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/View.h"
#include "shell/ExtensionList.h"
#include "shell/MultiExtFilterFileDialog.h"
#include "shell/ShellFileTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Made absolute and cleaned so "./a.mdat" and "dir/../a.mdat" match the full path; letter case is
// not folded and symbolic links are not resolved.
QString ComparablePath(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

QString CDocManagerEx::GetProgramPath() const {
    return m_programPath.isEmpty() ? QCoreApplication::applicationFilePath() : m_programPath;
}

// bCompat is ignored and the result is dropped; WriteShellFileTypes returns it.
void CDocManagerEx::RegisterShellFileTypes(BOOL) {
    WriteShellFileTypes();
}

void CDocManagerEx::UnregisterShellFileTypes() {
    RemoveShellFileTypes();
}

bool CDocManagerEx::WriteShellFileTypes() {
    return CShellFileTypes(m_templateList, GetProgramPath(), m_programIcon).Register();
}

bool CDocManagerEx::RemoveShellFileTypes() {
    return CShellFileTypes(m_templateList, GetProgramPath(), m_programIcon).Unregister();
}

BOOL CDocManagerEx::DoPromptFileName(QString& fileName, const QString& title, DWORD lFlags,
                                     BOOL bOpen, CDocTemplate* pTemplate) {
    // The dialog gets the whole template list so its filter can offer every extension; on Cancel,
    // fileName is left as it was passed in.
    CMultiExtFilterFileDialog dialog(bOpen, m_templateList, pTemplate, fileName, lFlags);
    dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    fileName = dialog.GetPathName();
    return TRUE;
}

CDocument* CDocManagerEx::OpenDocumentFile(const QString& fileName) {
    if (fileName.isEmpty())
        return nullptr;
    const QString wanted = ComparablePath(fileName);
    for (CDocTemplate* docTemplate : m_templateList) {
        for (POSITION pos = docTemplate->GetFirstDocPosition(); pos;) {
            CDocument* document = docTemplate->GetNextDoc(pos);
            // Documents with no path, such as new unsaved ones, never match.
            if (document->GetPathName().isEmpty() ||
                ComparablePath(document->GetPathName()) != wanted)
                continue;
            POSITION viewPos = document->GetFirstViewPosition();
            // Only the frame of the first view is activated; a document with no view is still
            // returned.
            if (CView* view = viewPos ? document->GetNextView(viewPos) : nullptr) {
                if (CFrameWnd* frame = view->GetParentFrame())
                    frame->ActivateFrame();
            }
            return document;
        }
    }
    for (CDocTemplate* docTemplate : m_templateList) {
        QString extensions;
        docTemplate->GetDocString(extensions, CDocTemplate::filterExt);
        if (!CExtensionList(extensions).Matches(fileName))
            continue;
        // A template that claims the extension reports a missing file itself, so the base manager
        // never sees that path.
        if (!QFileInfo::exists(fileName)) {
            AfxMessageBox(
                QStringLiteral("Cannot open the file %1: it does not exist.").arg(fileName),
                MB_OK | MB_ICONEXCLAMATION);
            return nullptr;
        }
        return docTemplate->OpenDocumentFile(fileName);
    }
    return CDocManager::OpenDocumentFile(fileName);
}
