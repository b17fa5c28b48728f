/*
 * Registers the program's file types in two places. The first is keys under HKEY_CLASSES_ROOT:
 * type id, default icon, open command, extension mappings and ShellNew entries. The second is
 * desktop data files under the XDG data home: a desktop entry, PNG icons in the hicolor sizes, and
 * a shared-mime-info package. Types derives one FileType per distinct type id from the document
 * templates. DesktopTypes adds each remaining template extension, mapped either to a common
 * desktop type or to a type of its own. Register writes keys, then data files, and runs the cache
 * tools only after a change or when a cache is missing. Unregister removes only extension keys
 * that still name its type, then the data files, emptied folders and caches. Every step runs even
 * after an earlier one fails, and the result is false if any failed.
 */
#include "shell/ShellFileTypes.h"

#include "platform/framework/DocTemplate.h"
#include "platform/registry/Registry.h"
#include "shell/ExtensionList.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamWriter>

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kDesktopEntryName = "reelmark.desktop";
constexpr const char* kMimePackageName = "reelmark.xml";
constexpr const char* kIconName = "reelmark";
constexpr const char* kShellNewValue = "NullFile";
// The tools each get up to 10 seconds before they are killed.
constexpr int kCacheToolTimeoutMs = 10000;

// Extensions the open router takes that no template gives a type id. The common formats keep
// the desktop's own types, which the entry lists without claiming; the others get types of
// ours, with the signature their files start with where they have one.
struct KnownExtension {
    const char* extension;
    const char* commonType;
    const char* comment;
    const char* magic;
};
// Lookups are exact and case-sensitive, which is why tif and tiff each have an entry, both mapping
// to image/tiff.
constexpr KnownExtension kKnownExtensions[] = {
    {"avi", "video/x-msvideo", nullptr, nullptr},
    {"bmp", "image/bmp", nullptr, nullptr},
    {"tif", "image/tiff", nullptr, nullptr},
    {"tiff", "image/tiff", nullptr, nullptr},
    {"jpg", "image/jpeg", nullptr, nullptr},
    {"jpeg", "image/jpeg", nullptr, nullptr},
    {"raw", nullptr, "High-speed camera recording", "OP05"},
    {"pvi", nullptr, "Video save batch", nullptr},
    {"recc", nullptr, "Record controller configuration", nullptr},
    {"mdat", nullptr, "Sensor data file", nullptr},
    {"au2", nullptr, "Sensor data file", nullptr},
    {"vidatqn", nullptr, "Sensor data file", nullptr},
};

// The files update-mime-database makes in a mime folder from the packages in it.
constexpr const char* kMimeDatabaseFiles[] = {
    "aliases",    "generic-icons", "globs",     "globs2", "icons",         "magic",
    "mime.cache", "subclasses",    "treemagic", "types",  "XMLnamespaces", "version"};
constexpr const char* kDesktopCacheName = "mimeinfo.cache";

// The key is created when missing and closed even after a failed write; success needs both the
// write and the close.
bool SetString(const QString& keyPath, const QString& valueName, const QString& value) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CLASSES_ROOT, keyPath, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return false;
    const long rc = RegSetString(key, valueName, value);
    return RegCloseKey(key) == ERROR_SUCCESS && rc == ERROR_SUCCESS;
}

// The value, or a null text when the key or the value does not exist.
QString ReadString(const QString& keyPath, const QString& valueName) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return QString();
    QString value;
    const long rc = RegQueryString(key, valueName, &value);
    RegCloseKey(key);
    // A value that exists but reads as null becomes an empty, non-null string, so isNull on the
    // result means only that the key or value was absent.
    return rc == ERROR_SUCCESS ? (value.isNull() ? QStringLiteral("") : value) : QString();
}

bool KeyExists(const QString& keyPath) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// A missing key or a missing value counts as removed, so unregistering twice still succeeds.
bool RemoveValue(const QString& keyPath, const QString& valueName) {
    HKEY key = nullptr;
    const long open = RegOpenKeyEx(HKEY_CLASSES_ROOT, keyPath, 0, KEY_ALL_ACCESS, &key);
    if (open == ERROR_FILE_NOT_FOUND)
        return true;
    if (open != ERROR_SUCCESS)
        return false;
    const long rc = RegDeleteValue(key, valueName);
    return RegCloseKey(key) == ERROR_SUCCESS && (rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND);
}

// Deletes keyPath and then its parents, up to `levels` keys in all, while each is empty.
bool PruneEmptyKeys(QString keyPath, int levels) {
    for (; levels > 0 && !keyPath.isEmpty(); --levels) {
        HKEY key = nullptr;
        const long open = RegOpenKeyEx(HKEY_CLASSES_ROOT, keyPath, 0, KEY_READ, &key);
        if (open == ERROR_SUCCESS) {
            QString name;
            // Enumerating index 0 and getting no-more-items means there is no first subkey or
            // value at all.
            const bool empty =
                RegEnumKeyEx(key, 0, &name) == ERROR_NO_MORE_ITEMS &&
                RegEnumValue(key, 0, &name, nullptr, nullptr, nullptr) == ERROR_NO_MORE_ITEMS;
            RegCloseKey(key);
            if (!empty)
                return true;
            if (RegDeleteKey(HKEY_CLASSES_ROOT, keyPath) != ERROR_SUCCESS)
                return false;
        } else if (open != ERROR_FILE_NOT_FOUND) {
            return false;
        }
        // A top-level key has no backslash, so the path becomes empty and the loop ends.
        const qsizetype separator = keyPath.lastIndexOf(QLatin1Char('\\'));
        keyPath = separator < 0 ? QString() : keyPath.left(separator);
    }
    return true;
}

// A shared-mime-info type name of our own for a registry file type id.
QString MimeTypeOf(const QString& typeId) {
    QString name;
    for (const QChar c : typeId.toLower())
        name += c.isLetterOrNumber() && c.unicode() < 128 ? c : QLatin1Char('-');
    return QStringLiteral("application/x-reelmark-") + name;
}

// For example, an extension "xyz" with no table comment gives "XYZ file".
QString DesktopCommentOf(const QString& extension, const KnownExtension* known) {
    return known && known->comment ? QString::fromLatin1(known->comment)
                                   : extension.toUpper() + QStringLiteral(" file");
}

const KnownExtension* FindKnownExtension(const QString& extension) {
    for (const KnownExtension& known : kKnownExtensions) {
        if (extension == QLatin1String(known.extension))
            return &known;
    }
    return nullptr;
}

// A string value of a desktop entry: its escapes for backslash and line breaks.
QString DesktopString(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

// The program path as the first word of an Exec line: quoted, with the characters that keep
// a meaning inside quotes escaped, and "%" doubled as field codes require.
QString ExecProgram(const QString& path) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

// Writes content unless the file already holds it; *changed tells whether it was written.
bool WriteFile(const QString& path, const QByteArray& content, bool* changed) {
    // *changed is set before the write is attempted, so a failed write still counts as a change
    // and leads to the caches being rebuilt. Identical content leaves both the file and the flag
    // as they were.
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == content)
        return true;
    *changed = true;
    // Missing parent folders are created first, since the icon and mime folders may not exist yet.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    // Unbuffered: a buffered write that fails only at commit would still replace the old file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    file.write(content);
    // Commit replaces the file whole, and its result is the result of the write.
    return file.commit();
}

// A file that is already absent counts as removed.
bool RemoveFile(const QString& path) {
    return !QFile::exists(path) || QFile::remove(path);
}

// Runs one of the desktop's cache tools where it is installed. The caches only speed up the
// desktop's lookups, so a tool that is missing, fails or hangs is let go.
void RunCacheTool(const QString& tool, const QString& folder) {
    // Without the tool on the PATH or without the folder there is nothing to run.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty() || !QFileInfo::exists(folder))
        return;
    QProcess process;
    process.setProgram(program);
    process.setArguments({folder});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    // After the timeout the process is killed and then waited for until it ends.
    if (!process.waitForFinished(kCacheToolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
}

bool HasFiles(const QString& folder, const QString& pattern) {
    return !QDir(folder).entryList({pattern}, QDir::Files).isEmpty();
}

// The icon may return a pixmap of another size, so the image is scaled to exactly size by size,
// ignoring aspect ratio.
QByteArray PngOf(const QIcon& icon, int size) {
    const QImage image = icon.pixmap(size, size)
                             .toImage()
                             .scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Removes the folders from `folder` up to, not including, `stop`, while each is empty.
void PruneEmptyFolders(QString folder, const QString& stop) {
    const QString end = QDir::cleanPath(stop);
    for (folder = QDir::cleanPath(folder); folder != end && folder.startsWith(end + '/');
         folder = QFileInfo(folder).path()) {
        if (!QDir().rmdir(folder))
            return;
    }
}

}  // namespace

// The template order fixes each type's icon index in the program's icons.
CShellFileTypes::CShellFileTypes(std::vector<CDocTemplate*> templates, QString programPath,
                                 QIcon icon)
    : m_templates(std::move(templates)),
      m_programPath(std::move(programPath)),
      m_icon(std::move(icon)) {}

// XDG_DATA_HOME is used only when set and absolute; otherwise the base-directory default under the
// home folder applies.
QString CShellFileTypes::DataHome() {
    const QString own = qEnvironmentVariable("XDG_DATA_HOME");
    if (!own.isEmpty() && QDir::isAbsolutePath(own))
        return QDir::cleanPath(own);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString CShellFileTypes::DesktopEntryPath(const QString& dataHome) {
    return dataHome + QStringLiteral("/applications/") + QLatin1String(kDesktopEntryName);
}

QString CShellFileTypes::MimePackagePath(const QString& dataHome) {
    return dataHome + QStringLiteral("/mime/packages/") + QLatin1String(kMimePackageName);
}

QString CShellFileTypes::IconPath(int size, const QString& dataHome) {
    return dataHome + QStringLiteral("/icons/hicolor/%1x%1/apps/").arg(size) +
           QLatin1String(kIconName) + QStringLiteral(".png");
}

const std::vector<int>& CShellFileTypes::IconSizes() {
    static const std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256};
    return sizes;
}

// The icon index is taken before any template is skipped, so the templates A, null, B give B index
// 2. Among templates with the same id (compared without case), the first keeps its name and
// extensions. makesNewFiles is set when the template has a new-file name.
std::vector<CShellFileTypes::FileType> CShellFileTypes::Types() const {
    std::vector<FileType> types;
    int index = 0;
    for (CDocTemplate* docTemplate : m_templates) {
        FileType type;
        QString filterExt;
        QString newName;
        type.iconIndex = index++;
        if (!docTemplate || !docTemplate->GetDocString(type.id, CDocTemplate::regFileTypeId) ||
            !docTemplate->GetDocString(type.name, CDocTemplate::regFileTypeName))
            continue;
        // Templates that share a document string (one document, several frames) are one
        // type.
        const bool known = std::any_of(types.begin(), types.end(), [&](const FileType& other) {
            return other.id.compare(type.id, Qt::CaseInsensitive) == 0;
        });
        if (known)
            continue;
        docTemplate->GetDocString(filterExt, CDocTemplate::filterExt);
        type.extensions = CExtensionList(filterExt).Extensions();
        type.makesNewFiles = docTemplate->GetDocString(newName, CDocTemplate::fileNewName);
        type.mimeType = MimeTypeOf(type.id);
        types.push_back(type);
    }
    return types;
}

QString CShellFileTypes::OpenCommand() const {
    // The file being opened replaces %1 in the second quoted argument.
    return QLatin1Char('"') + m_programPath + QStringLiteral("\" \"%1\"");
}

QString CShellFileTypes::IconEntry(const FileType& type) const {
    // "program,index" selects the icon at that index in the program file.
    return m_programPath + QLatin1Char(',') + QString::number(type.iconIndex);
}

// The type key, its icon and its open command are written first, then each extension's mapping to
// the id. The first failing write returns false and leaves the keys already written.
bool CShellFileTypes::RegisterType(const FileType& type) const {
    if (!SetString(type.id, QString(), type.name) ||
        !SetString(type.id + QStringLiteral("\\DefaultIcon"), QString(), IconEntry(type)) ||
        !SetString(type.id + QStringLiteral("\\shell\\open\\command"), QString(), OpenCommand()))
        return false;
    for (const QString& extension : type.extensions) {
        const QString key = QLatin1Char('.') + extension;
        if (!SetString(key, QString(), type.id))
            return false;
        if (type.makesNewFiles && !SetString(key + QStringLiteral("\\ShellNew"),
                                             QLatin1String(kShellNewValue), QString()))
            return false;
    }
    return true;
}

// Extension keys are handled first. The type's own keys go only if its key still exists: command,
// open and shell through PruneEmptyKeys with 3 levels, then DefaultIcon, then the id key itself,
// each removed only once it is empty.
bool CShellFileTypes::UnregisterType(const FileType& type) const {
    bool ok = true;
    for (const QString& extension : type.extensions) {
        const QString key = QLatin1Char('.') + extension;
        // An extension that another program has taken since is left to it.
        if (ReadString(key, QString()) != type.id)
            continue;
        if (type.makesNewFiles) {
            ok = RemoveValue(key + QStringLiteral("\\ShellNew"), QLatin1String(kShellNewValue)) &&
                 PruneEmptyKeys(key + QStringLiteral("\\ShellNew"), 1) && ok;
        }
        ok = RemoveValue(key, QString()) && PruneEmptyKeys(key, 1) && ok;
    }
    if (!KeyExists(type.id))
        return ok;
    const QString command = type.id + QStringLiteral("\\shell\\open\\command");
    ok = RemoveValue(command, QString()) && PruneEmptyKeys(command, 3) && ok;
    const QString icon = type.id + QStringLiteral("\\DefaultIcon");
    ok = RemoveValue(icon, QString()) && PruneEmptyKeys(icon, 1) && ok;
    ok = RemoveValue(type.id, QString()) && PruneEmptyKeys(type.id, 1) && ok;
    return ok;
}

// The template types come first, marked as ours without magic. Every other template extension not
// yet covered then gets an entry of its own. For example, avi maps to video/x-msvideo and is not
// ours; raw gets a type of ours with its magic; xyz gets MimeTypeOf("xyz") with the comment "XYZ
// file".
std::vector<CShellFileTypes::DesktopType> CShellFileTypes::DesktopTypes(
    const std::vector<FileType>& types) const {
    std::vector<DesktopType> desktopTypes;
    QStringList covered;
    for (const FileType& type : types) {
        desktopTypes.push_back({type.mimeType, type.name, type.extensions, QByteArray(), true});
        covered << type.extensions;
    }
    for (CDocTemplate* docTemplate : m_templates) {
        QString filterExt;
        if (!docTemplate || !docTemplate->GetDocString(filterExt, CDocTemplate::filterExt))
            continue;
        const QStringList extensions = CExtensionList(filterExt).Extensions();
        for (const QString& extension : extensions) {
            if (covered.contains(extension))
                continue;
            covered << extension;
            const KnownExtension* known = FindKnownExtension(extension);
            DesktopType type;
            type.extensions = {extension};
            if (known && known->commonType) {
                type.mimeType = QString::fromLatin1(known->commonType);
                type.ours = false;
            } else {
                type.mimeType = MimeTypeOf(extension);
                type.comment = DesktopCommentOf(extension, known);
                if (known && known->magic)
                    type.magic = known->magic;
            }
            desktopTypes.push_back(type);
        }
    }
    return desktopTypes;
}

// The change flag is dropped here, so this path never runs the cache tools.
bool CShellFileTypes::WriteDesktopFiles(const QString& dataHome) const {
    bool changed = false;
    return WriteDataFiles(dataHome, &changed);
}

bool CShellFileTypes::WriteDataFiles(const QString& dataHome, bool* changed) const {
    const std::vector<DesktopType> types = DesktopTypes(Types());
    QStringList mimeTypes;
    // Duplicates are removed while keeping first-seen order, so tif and tiff list image/tiff once.
    for (const DesktopType& type : types) {
        if (!mimeTypes.contains(type.mimeType))
            mimeTypes << type.mimeType;
    }
    QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=Reelmark\n");
    entry += QStringLiteral("GenericName=High-Speed Video Review\n");
    entry += QStringLiteral(
        "Comment=Review and analyse high-speed camera recordings and their sensor data\n");
    entry += QStringLiteral("Exec=") + DesktopString(ExecProgram(m_programPath)) +
             QStringLiteral(" %f\n");
    if (!m_icon.isNull())
        entry += QStringLiteral("Icon=") + QLatin1String(kIconName) + QLatin1Char('\n');
    entry += QStringLiteral("Terminal=false\n");
    entry += QStringLiteral("Categories=AudioVideo;Video;Player;Engineering;\n");
    // Each listed type ends with ';', and with no types the MimeType line is left out.
    if (!mimeTypes.isEmpty())
        entry +=
            QStringLiteral("MimeType=") + mimeTypes.join(QLatin1Char(';')) + QStringLiteral(";\n");
    bool ok = WriteFile(DesktopEntryPath(dataHome), entry.toUtf8(), changed);

    // Without an icon, any icon files from an earlier registration are removed, and the entry has
    // no Icon line.
    for (const int size : IconSizes()) {
        const QString path = IconPath(size, dataHome);
        ok = (m_icon.isNull() ? RemoveFile(path) : WriteFile(path, PngOf(m_icon, size), changed)) &&
             ok;
    }

    // With no types of ours there is nothing for the package to declare, so any earlier package is
    // removed instead.
    const bool anyOwn =
        std::any_of(types.begin(), types.end(), [](const DesktopType& type) { return type.ours; });
    if (!anyOwn)
        return RemoveFile(MimePackagePath(dataHome)) && ok;
    QByteArray package;
    QXmlStreamWriter xml(&package);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("mime-info"));
    xml.writeDefaultNamespace(
        QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    for (const DesktopType& type : types) {
        if (!type.ours)
            continue;
        xml.writeStartElement(QStringLiteral("mime-type"));
        xml.writeAttribute(QStringLiteral("type"), type.mimeType);
        xml.writeTextElement(QStringLiteral("comment"), type.comment);
        for (const QString& extension : type.extensions) {
            xml.writeEmptyElement(QStringLiteral("glob"));
            xml.writeAttribute(QStringLiteral("pattern"), QStringLiteral("*.") + extension);
        }
        // A string match at offset 0 with priority 60 tells the desktop to check the file's first
        // bytes against the type's signature.
        if (!type.magic.isEmpty()) {
            xml.writeStartElement(QStringLiteral("magic"));
            xml.writeAttribute(QStringLiteral("priority"), QStringLiteral("60"));
            xml.writeEmptyElement(QStringLiteral("match"));
            xml.writeAttribute(QStringLiteral("type"), QStringLiteral("string"));
            xml.writeAttribute(QStringLiteral("offset"), QStringLiteral("0"));
            xml.writeAttribute(QStringLiteral("value"), QString::fromLatin1(type.magic));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return WriteFile(MimePackagePath(dataHome), package, changed) && ok;
}

// Each tool runs after a change, or when its cache file is missing even though nothing changed.
void CShellFileTypes::UpdateCaches(bool changed) const {
    const QString mime = DataHome() + QStringLiteral("/mime");
    const QString applications = DataHome() + QStringLiteral("/applications");
    if (changed || !QFileInfo::exists(mime + QStringLiteral("/mime.cache")))
        RunCacheTool(QStringLiteral("update-mime-database"), mime);
    if (changed ||
        !QFileInfo::exists(applications + QLatin1Char('/') + QLatin1String(kDesktopCacheName)))
        RunCacheTool(QStringLiteral("update-desktop-database"), applications);
}

// Each icon size's folder chain is pruned right after its file goes.
bool CShellFileTypes::RemoveDesktopFiles() const {
    const QString home = DataHome();
    bool ok = RemoveFile(DesktopEntryPath()) && RemoveFile(MimePackagePath());
    for (const int size : IconSizes()) {
        ok = RemoveFile(IconPath(size)) && ok;
        PruneEmptyFolders(QFileInfo(IconPath(size)).path(), home);
    }

    // The caches are rebuilt from what other programs installed; where nothing is left they
    // were made from our files alone and go with them.
    const QString mime = home + QStringLiteral("/mime");
    // update-mime-database writes per-type files such as mime/application/<type>.xml, so when no
    // packages remain those files go too, along with the database files, and their folders are
    // pruned.
    if (HasFiles(mime + QStringLiteral("/packages"), QStringLiteral("*.xml"))) {
        RunCacheTool(QStringLiteral("update-mime-database"), mime);
    } else {
        for (const char* name : kMimeDatabaseFiles)
            ok = RemoveFile(mime + QLatin1Char('/') + QLatin1String(name)) && ok;
        for (const DesktopType& type : DesktopTypes(Types())) {
            if (!type.ours)
                continue;
            const QString path = mime + QLatin1Char('/') + type.mimeType + QStringLiteral(".xml");
            ok = RemoveFile(path) && ok;
            PruneEmptyFolders(QFileInfo(path).path(), home);
        }
    }
    const QString applications = QFileInfo(DesktopEntryPath()).path();
    const QString desktopCache = applications + QLatin1Char('/') + QLatin1String(kDesktopCacheName);
    if (HasFiles(applications, QStringLiteral("*.desktop"))) {
        RunCacheTool(QStringLiteral("update-desktop-database"), applications);
        QFile cache(desktopCache);
        // A cache with no '=' holds no type mappings after the rebuild, so it is removed like one
        // made from our entry alone.
        if (cache.open(QIODevice::ReadOnly) && !cache.readAll().contains('=')) {
            cache.close();
            ok = RemoveFile(desktopCache) && ok;
        }
    } else {
        ok = RemoveFile(desktopCache) && ok;
    }
    // The applications and packages folders are removed only if they are left empty.
    PruneEmptyFolders(applications, home);
    PruneEmptyFolders(QFileInfo(MimePackagePath()).path(), home);
    return ok;
}

// Registry keys for all types are written before the data files, and only the data-file writes set
// the change flag that drives the cache update.
bool CShellFileTypes::Register() {
    const std::vector<FileType> types = Types();
    bool ok = true;
    for (const FileType& type : types)
        ok = RegisterType(type) && ok;
    bool changed = false;
    ok = WriteDataFiles(DataHome(), &changed) && ok;
    UpdateCaches(changed);
    return ok;
}

// The types are derived from the templates again, and the data files go even when removing a
// registry key failed.
bool CShellFileTypes::Unregister() {
    bool ok = true;
    for (const FileType& type : Types())
        ok = UnregisterType(type) && ok;
    return RemoveDesktopFiles() && ok;
}
