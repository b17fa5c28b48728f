/*
 * Decides where a named file opens: as a record configuration, added to an open play window, as a
 * new project, or as a new play group. Every decision reads m_destinations, which supplies the
 * template extension filters, the placement mode and the integer settings. It also finds the open
 * windows and performs each open. Placement mode 0 routes files into project windows; any other
 * mode uses a record controller or a play group of its own. Each route that adds the file to a
 * window already open ends in Finish. A route that creates a new document leaves the recent list
 * and activation to the template open.
 */
#include "shell/OpenRouter.h"

#include "platform/framework/AbsolutePath.h"
#include "shell/ExtensionList.h"

// An empty name returns nullptr before any setting is read. Record-configuration extensions are
// checked before the open-in-existing setting, so a record file never follows that setting. For
// example, a play-group file in mode 1 with bOpenPGInExisting at 1 reaches OpenIntoExisting and
// FindPlayGroup.
CDocument* COpenRouter::Open(const QString& named) {
    if (named.isEmpty())
        return nullptr;
    // Whatever brought the name, the documents keep the whole path: what they write names
    // the file that was opened, from whichever folder it is read again.
    const QString path = AbsoluteFilePath(named);
    const CExtensionList recordExtensions(
        m_destinations.FilterExtensions(QString::fromLatin1(kRecordTemplateKey)));
    const CExtensionList groupExtensions(
        m_destinations.FilterExtensions(QString::fromLatin1(kPlayGroupTemplateKey)));
    const int mode = m_destinations.PlacementMode();

    // Play-group files have their own choice of going into an open window.
    const bool inExisting =
        m_destinations.IntegerSetting(groupExtensions.Matches(path)
                                          ? QStringLiteral("AppBehave:bOpenPGInExisting")
                                          : QStringLiteral("AppBehave:bOpenInExisting")) == 1;
    const bool similar =
        m_destinations.IntegerSetting(QStringLiteral("AppBehave:bOpenSimilarlyNamed")) != 0;

    if (recordExtensions.Matches(path))
        return OpenRecordConfiguration(path, mode);
    if (inExisting)
        return OpenIntoExisting(path, mode, similar);
    if (mode == 0)
        return m_destinations.OpenWithTemplate(QString::fromLatin1(kProjectTemplateKey), path);
    return OpenNewGroup(path, similar);
}

// A found window missing either its view or its document counts as no window. A failed load
// returns nullptr without touching the recent list or the active window.
CDocument* COpenRouter::OpenRecordConfiguration(const QString& path, int mode) {
    // A record configuration joins the record group that is open already; without one it
    // opens as a new project would take it (its record group from the file), or as a record
    // controller of its own.
    if (mode == 0) {
        const IOpenDestinations::Window project = m_destinations.FindRecordProject();
        if (!project.view || !project.document)
            return m_destinations.OpenWithTemplate(QString::fromLatin1(kProjectTemplateKey), path);
        if (!m_destinations.OpenRecordConfiguration(project.document, path))
            return nullptr;
        Finish(path, project);
        return project.document;
    }
    const IOpenDestinations::Window controller = m_destinations.FindRecordController();
    if (!controller.view || !controller.document)
        return m_destinations.OpenWithTemplate(QString::fromLatin1(kRecordTemplateKey), path);
    // LoadDeviceSet runs only after the new path is stored in the controller's document.
    if (!m_destinations.StorePathName(controller.document, path) ||
        !m_destinations.LoadDeviceSet(controller.document, 0))
        return nullptr;
    Finish(path, controller);
    return controller.document;
}

CDocument* COpenRouter::OpenIntoExisting(const QString& path, int mode, bool similar) {
    if (mode == 0) {
        const IOpenDestinations::Window project = m_destinations.FindPlayProject();
        if (!project.view || !project.document)
            return m_destinations.OpenWithTemplate(QString::fromLatin1(kProjectTemplateKey), path);
        CDocument* group = nullptr;
        // OpenPlayGroupFile may succeed without filling group, and then the similarly-named files
        // are not opened.
        if (!m_destinations.OpenPlayGroupFile(project.document, path, &group))
            return nullptr;
        if (similar && group)
            m_destinations.OpenFileWithSimilarlyNamed(group, path);
        Finish(path, project);
        return project.document;
    }
    const IOpenDestinations::Window group = m_destinations.FindPlayGroup();
    // With no play group open, the file starts a new one, and that path skips Finish.
    if (!group.view || !group.document)
        return OpenNewGroup(path, similar);
    if (!m_destinations.AddFileToPlayGroup(group.document, path))
        return nullptr;
    if (similar)
        m_destinations.OpenFileWithSimilarlyNamed(group.document, path);
    Finish(path, group);
    return group.document;
}

// Similarly-named files are opened only when the template actually produced a document; a null
// result passes straight back to Open's caller.
CDocument* COpenRouter::OpenNewGroup(const QString& path, bool similar) {
    CDocument* group =
        m_destinations.OpenWithTemplate(QString::fromLatin1(kPlayGroupTemplateKey), path);
    if (group && similar)
        m_destinations.OpenFileWithSimilarlyNamed(group, path);
    return group;
}

// The path enters the recent-file list before the window is activated.
void COpenRouter::Finish(const QString& path, const IOpenDestinations::Window& window) {
    m_destinations.AddToRecentFileList(path);
    m_destinations.Activate(window);
}
