/*
 * Sorts command-line arguments into flags and file names and records what they ask for. Embedding
 * and Automation turn off the splash screen, Unregister and Unregserver ask for unregistration,
 * and a file name turns a default new-file start into an open.
 */
#include "platform/framework/CommandLineInfo.h"

#include "platform/framework/AbsolutePath.h"

#include <QStringList>

namespace {

const QStringList kKnownSwitches = {"Embedding", "Automation", "Unregister", "Unregserver"};

bool IsKnownSwitch(const QString& name) {
    return kKnownSwitches.contains(name, Qt::CaseInsensitive);
}

}  // namespace

// A dash always starts a flag, but a slash does so only before a known switch, so a path such as
// /tmp/a stays a file name. A single character alone is never a flag.
bool CCommandLineInfo::IsFlag(const QString& argument) {
    if (argument.size() < 2)
        return false;
    if (argument.front() == '-')
        return true;
    return argument.front() == '/' && IsKnownSwitch(argument.mid(1));
}

void CCommandLineInfo::ParseParam(const QString& pszParam, BOOL bFlag, BOOL bLast) {
    if (bFlag) {
        if (pszParam.compare("Embedding", Qt::CaseInsensitive) == 0) {
            m_bRunEmbedded = TRUE;
            m_bShowSplash = FALSE;
        } else if (pszParam.compare("Automation", Qt::CaseInsensitive) == 0) {
            m_bRunAutomated = TRUE;
            m_bShowSplash = FALSE;
        } else if (pszParam.compare("Unregister", Qt::CaseInsensitive) == 0 ||
                   pszParam.compare("Unregserver", Qt::CaseInsensitive) == 0) {
            m_nShellCommand = AppUnregister;
        }
    } else {
        // Named from the folder the program was started in: a file opened by a running copy,
        // and every file written from it, must name the same file.
        const QString path = AbsoluteFilePath(pszParam);
        // Only the first file name becomes m_strFileName; m_fileNames collects them all.
        if (m_strFileName.isEmpty())
            m_strFileName = path;
        m_fileNames.append(path);
    }
    if (bLast && m_nShellCommand == FileNew && !m_strFileName.isEmpty())
        m_nShellCommand = FileOpen;
}
