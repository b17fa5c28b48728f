#pragma once

// CShellFileTypes: makes the program's document types known to the desktop and forgets them
// again. In the program's registry, under HKEY_CLASSES_ROOT, each template with a file type id
// and name gets its type key (the name, "DefaultIcon", "shell\open\command") and every one of
// its extensions points at the type id ("ShellNew" beside them when the template makes new
// files). For the freedesktop desktop a ".desktop" entry for the program, a shared-mime-info
// package with the types and the program's icon in the hicolor theme go under $XDG_DATA_HOME
// (~/.local/share when unset), and the desktop's caches are brought up to date. The entry
// offers the program for every kind of file it opens: its own types, and the common types of
// AVI and image files, which it lists without claiming them. Removal takes away exactly what
// registration wrote: values that changed hands since, and keys or folders that hold anything
// else, stay.

#include <QIcon>
#include <QString>
#include <QStringList>

#include <vector>

class CDocTemplate;

class CShellFileTypes {
public:
    // The templates stay the caller's; programPath is the executable the commands start and
    // icon the program's icon (none when null).
    CShellFileTypes(std::vector<CDocTemplate*> templates, QString programPath,
                    QIcon icon = QIcon());

    // Writes every type. A template whose registry writes fail is skipped and the others are
    // still written; false when anything failed.
    bool Register();
    // Removes what Register writes; false when something that was ours could not be removed.
    bool Unregister();
    // Writes only the desktop entry, the MIME package and the icons below dataHome, as an
    // install places them for every user: no registry, no caches.
    bool WriteDesktopFiles(const QString& dataHome) const;

    // The folder of the desktop's data files: $XDG_DATA_HOME when it is an absolute path,
    // else ~/.local/share.
    static QString DataHome();
    // The files Register writes below DataHome.
    static QString DesktopEntryPath(const QString& dataHome = DataHome());
    static QString MimePackagePath(const QString& dataHome = DataHome());
    static QString IconPath(int size, const QString& dataHome = DataHome());
    // The sizes the icon is written at.
    static const std::vector<int>& IconSizes();

private:
    struct FileType {
        QString id;
        QString name;
        QString mimeType;
        QStringList extensions;  // lower case, without dots
        bool makesNewFiles = false;
        int iconIndex = 0;
    };
    // A kind of file the desktop entry offers: a type of ours, or a common type only listed.
    struct DesktopType {
        QString mimeType;
        QString comment;
        QStringList extensions;
        QByteArray magic;  // the file's first bytes, when it has a signature
        bool ours = true;
    };

    std::vector<FileType> Types() const;
    bool RegisterType(const FileType& type) const;
    bool UnregisterType(const FileType& type) const;
    std::vector<DesktopType> DesktopTypes(const std::vector<FileType>& types) const;
    // Whether any file changed.
    bool WriteDataFiles(const QString& dataHome, bool* changed) const;
    void UpdateCaches(bool changed) const;
    bool RemoveDesktopFiles() const;
    QString OpenCommand() const;
    QString IconEntry(const FileType& type) const;

    std::vector<CDocTemplate*> m_templates;
    QString m_programPath;
    QIcon m_icon;
};
