/*
 * Tests CDocManagerEx against three recording templates (video, play group, data) that log open
 * requests instead of opening files. They check registration of shell file types in
 * HKEY_CLASSES_ROOT and the desktop entry and MIME package written under a redirected XDG data
 * folder. They also check that removal brings registry and folder back exactly, that the template
 * is picked by file extension, that a missing file is reported, and how file-dialog filters are
 * built. Registry and data-folder dumps compare whole states before and after.
 */
#include "platform/framework/Document.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/MultiDocTemplate.h"
#include "platform/registry/Registry.h"
#include "shell/DocManagerEx.h"
#include "shell/MultiExtFilterFileDialog.h"
#include "shell/PlaceholderDoc.h"
#include "shell/PlaceholderFrame.h"
#include "shell/PlaceholderView.h"
#include "shell/ShellFileTypes.h"
#include "testsupport/IsolatedTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {

// A template that notes which files it was asked to open instead of opening them.
class CRecordingTemplate : public CMultiDocTemplate {
public:
    // Resource id 0 and the placeholder document, frame and view classes; only the doc string
    // varies between instances.
    CRecordingTemplate(const QString& docString, QStringList* opened)
        : CMultiDocTemplate(0, RUNTIME_CLASS(CPlaceholderDoc), RUNTIME_CLASS(CPlaceholderFrame),
                            RUNTIME_CLASS(CPlaceholderView)),
          m_opened(opened) {
        SetDocString(docString);
    }

    // Logs "docName:fileName" and returns null, so no document or window is ever made. For
    // kDataString and a.au2 the entry is "Data:a.au2".
    CDocument* OpenDocumentFile(const QString& pathName, BOOL) override {
        QString name;
        GetDocString(name, docName);
        *m_opened << name + ":" + QFileInfo(pathName).fileName();
        return nullptr;
    }

private:
    QStringList* m_opened;
};

// Doc string fields after the empty window title: document name, file-new name, filter name,
// filter extensions, registry type id, type name. The play group alone has a file-new name, which
// is what gives its extension a ShellNew key.
const char* const kPlayGroupString =
    "\nPlay Group\nPlay Group\nPlay Group Files (*.playgrp)\n.playgrp\nPlaygroup.Document\n"
    "Playgroup Document";
// Two extensions and no file-new name, so both extensions register and no ShellNew key is made.
const char* const kDataString =
    "\nData\n\nData Files (*.mdat;*.au2)\n.mdat;.au2\nReelmark.Data\nData File";
// No type id, so nothing is registered for .avi.
const char* const kVideoString = "\nVid\n\nVideo Files\n.avi";

// Every key and value under a root, one line each, to compare whole registries.
void DumpKey(HKEY root, const QString& path, QStringList* out) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    QString name;
    for (DWORD i = 0; RegEnumValue(key, i, &name, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
         ++i) {
        QString text;
        RegQueryString(key, name, &text);
        *out << path + " [" + name + "]=" + text;
    }
    QStringList children;
    for (DWORD i = 0; RegEnumKeyEx(key, i, &name) == ERROR_SUCCESS; ++i)
        children << name;
    RegCloseKey(key);
    for (const QString& child : children) {
        const QString childPath = path.isEmpty() ? child : path + "\\" + child;
        *out << childPath;
        DumpKey(root, childPath, out);
    }
}

// The empty-folder test expects this to be empty after removal, so the root starts with no
// entries.
QStringList DumpClassesRoot() {
    QStringList out;
    DumpKey(HKEY_CLASSES_ROOT, QString(), &out);
    return out;
}

// Every folder and file below a folder, files with their contents.
QStringList DumpFolder(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString line = QDir(folder).relativeFilePath(path);
        if (it.fileInfo().isFile()) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            line += "=" + QString::fromUtf8(file.readAll());
        }
        out << line;
    }
    out.sort();
    return out;
}

// "<no key>" and "<no value>" tell a missing key apart from a missing value; an empty valueName
// reads the key's default value.
QString ReadValue(const QString& keyPath, const QString& valueName = QString()) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "<no key>";
    QString value;
    const long rc = RegQueryString(key, valueName, &value);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? value : "<no value>";
}

// A failed ASSERT here only returns from this helper; the calling test keeps running.
void WriteValue(const QString& keyPath, const QString& valueName, const QString& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, keyPath, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegSetString(key, valueName, value), ERROR_SUCCESS);
    RegCloseKey(key);
}

// Empty when the file cannot be opened.
QString ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

class DocManagerExTest : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        // Whether the variable was set is kept apart from its value, so TearDown can restore
        // "unset" rather than "empty".
        m_hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        ASSERT_TRUE(QDir().mkpath(DataHome()));
        // Points desktop entry and MIME package output into the test's work folder.
        qputenv("XDG_DATA_HOME", DataHome().toUtf8());
        // A path with a space checks the quoting in the open command and in Exec.
        m_manager.SetProgramPath("/opt/reel mark/bin/reelmark");
        // Template order counts: unclaimed files fall to the first (video), and filters list
        // templates in this order.
        m_manager.AddDocTemplate(new CRecordingTemplate(kVideoString, &m_opened));
        m_manager.AddDocTemplate(new CRecordingTemplate(kPlayGroupString, &m_opened));
        m_manager.AddDocTemplate(new CRecordingTemplate(kDataString, &m_opened));
    }

    void TearDown() override {
        if (m_hadDataHome)
            qputenv("XDG_DATA_HOME", m_oldDataHome);
        else
            qunsetenv("XDG_DATA_HOME");
        IsolatedTest::TearDown();
    }

    QString DataHome() const { return WorkPath("xdg"); }

    QStringList m_opened;
    CDocManagerEx m_manager;
    bool m_hadDataHome = false;
    QByteArray m_oldDataHome;
};

// Adds a second data template; registering must not duplicate its entries.
TEST_F(DocManagerExTest, RegistrationWritesTheTypesOfTemplatesWithATypeId) {
    // A second frame kind of the same document registers nothing more.
    m_manager.AddDocTemplate(new CRecordingTemplate(kDataString, &m_opened));
    m_manager.RegisterShellFileTypes(TRUE);

    EXPECT_EQ(ReadValue("Playgroup.Document"), "Playgroup Document");
    EXPECT_EQ(ReadValue("Playgroup.Document\\DefaultIcon"), "/opt/reel mark/bin/reelmark,1");
    EXPECT_EQ(ReadValue("Playgroup.Document\\shell\\open\\command"),
              "\"/opt/reel mark/bin/reelmark\" \"%1\"");
    EXPECT_EQ(ReadValue(".playgrp"), "Playgroup.Document");
    // "" rather than "<no value>": NullFile exists with an empty value.
    EXPECT_EQ(ReadValue(".playgrp\\ShellNew", "NullFile"), "");
    // Both extensions of one template point at its type; no file-new name, no ShellNew.
    EXPECT_EQ(ReadValue("Reelmark.Data"), "Data File");
    EXPECT_EQ(ReadValue(".mdat"), "Reelmark.Data");
    EXPECT_EQ(ReadValue(".au2"), "Reelmark.Data");
    EXPECT_EQ(ReadValue(".mdat\\ShellNew"), "<no key>");
    // No shell here prints through the program or speaks DDE to it.
    EXPECT_EQ(ReadValue("Playgroup.Document\\shell\\print"), "<no key>");
    EXPECT_EQ(ReadValue("Playgroup.Document\\shell\\printto"), "<no key>");
    EXPECT_EQ(ReadValue("Playgroup.Document\\shell\\open\\ddeexec"), "<no key>");
    // A template without a type id registers nothing.
    EXPECT_EQ(ReadValue(".avi"), "<no key>");

    // The MimeType line lists video/x-msvideo for the video template even though the registry gets
    // no .avi entry.
    EXPECT_EQ(CShellFileTypes::DesktopEntryPath(), DataHome() + "/applications/reelmark.desktop");
    EXPECT_EQ(ReadText(CShellFileTypes::DesktopEntryPath()),
              "[Desktop Entry]\nType=Application\nName=Reelmark\n"
              "GenericName=High-Speed Video Review\n"
              "Comment=Review and analyse high-speed camera recordings and their sensor data\n"
              "Exec=\"/opt/reel mark/bin/reelmark\" %f\nTerminal=false\n"
              "Categories=AudioVideo;Video;Player;Engineering;\n"
              "MimeType=application/x-reelmark-playgroup-document;"
              "application/x-reelmark-reelmark-data;video/x-msvideo;\n");
    const QString package = ReadText(DataHome() + "/mime/packages/reelmark.xml");
    EXPECT_TRUE(package.contains("<mime-type type=\"application/x-reelmark-reelmark-data\">"));
    EXPECT_TRUE(package.contains("<comment>Data File</comment>"));
    EXPECT_TRUE(package.contains("<glob pattern=\"*.mdat\"/>"));
    EXPECT_TRUE(package.contains("<glob pattern=\"*.au2\"/>"));
    EXPECT_TRUE(package.contains("<glob pattern=\"*.playgrp\"/>"));
    // A common type is offered, never defined or claimed as ours.
    EXPECT_FALSE(package.contains("video/x-msvideo"));
    EXPECT_FALSE(package.contains("*.avi"));
}

// Entries of other programs and an unrelated desktop file are set up first; the full before-state
// is then the target removal must reach.
TEST_F(DocManagerExTest, UnregisteringRestoresRegistryAndDataFolderExactly) {
    // Things of other programs that registration and removal must leave alone.
    WriteValue(".txt", QString(), "txtfile");
    WriteValue(".mdat\\OpenWithProgids", "Other.Viewer", QString());
    ASSERT_TRUE(QDir().mkpath(DataHome() + "/applications"));
    QFile other(DataHome() + "/applications/other.desktop");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("[Desktop Entry]\nName=Other\n");
    other.close();
    const QStringList registryBefore = DumpClassesRoot();
    const QStringList folderBefore = DumpFolder(DataHome());

    // Two rounds show that removal leaves nothing behind that would change a second
    // register-and-remove cycle.
    for (int round = 0; round < 2; ++round) {
        m_manager.RegisterShellFileTypes(TRUE);
        // Registering at every start rewrites the same entries.
        m_manager.RegisterShellFileTypes(TRUE);
        EXPECT_NE(DumpClassesRoot(), registryBefore);
        EXPECT_NE(DumpFolder(DataHome()), folderBefore);
        EXPECT_TRUE(m_manager.RemoveShellFileTypes());
        EXPECT_EQ(DumpClassesRoot(), registryBefore) << round;
        EXPECT_EQ(DumpFolder(DataHome()), folderBefore) << round;
    }
}

TEST_F(DocManagerExTest, UnregisteringFromAnEmptyDataFolderLeavesItEmpty) {
    m_manager.RegisterShellFileTypes(TRUE);
    EXPECT_TRUE(m_manager.RemoveShellFileTypes());
    EXPECT_EQ(DumpFolder(DataHome()), QStringList());
    EXPECT_EQ(DumpClassesRoot(), QStringList());
}

// Repointing .au2 to another type after registration makes it foreign: removal keeps it and still
// removes .mdat and the data type.
TEST_F(DocManagerExTest, ExtensionTakenByAnotherProgramStaysItsOwn) {
    m_manager.RegisterShellFileTypes(TRUE);
    WriteValue(".au2", QString(), "Other.Type");
    EXPECT_TRUE(m_manager.RemoveShellFileTypes());
    EXPECT_EQ(ReadValue(".au2"), "Other.Type");
    EXPECT_EQ(ReadValue(".mdat"), "<no key>");
    EXPECT_EQ(ReadValue("Reelmark.Data"), "<no key>");
}

// Cases chosen: a differently cased extension (b.MDAT) still matches; d.mdat.bak is judged by its
// last extension only; a folder named f.mdat does not make the file inside it a data file.
TEST_F(DocManagerExTest, OpeningPicksTheTemplateByWholeExtension) {
    for (const char* name : {"a.au2", "b.MDAT", "c.playgrp", "d.mdat.bak", "e.avi"}) {
        QFile file(WorkPath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir().mkpath(WorkPath("f.mdat")));
    QFile inFolder(WorkPath("f.mdat/plain"));
    ASSERT_TRUE(inFolder.open(QIODevice::WriteOnly));
    inFolder.close();

    // m_opened follows this call order, not the order the files were created in.
    for (const char* name : {"a.au2", "b.MDAT", "c.playgrp", "e.avi", "d.mdat.bak", "f.mdat/plain"})
        m_manager.OpenDocumentFile(WorkPath(name));
    // Files no template claims fall to the first template.
    EXPECT_EQ(m_opened, QStringList({"Data:a.au2", "Data:b.MDAT", "Play Group:c.playgrp",
                                     "Vid:e.avi", "Vid:d.mdat.bak", "Vid:plain"}));
}

TEST_F(DocManagerExTest, MissingFileIsReportedAndNotOpened) {
    const QString missing = WorkPath("gone.au2");
    // The prompter expects exactly this message and answers OK.
    Prompter().ExpectMessageBox("Cannot open the file " + missing + ": it does not exist.", IDOK);
    EXPECT_EQ(m_manager.OpenDocumentFile(missing), nullptr);
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(DocManagerExTest, FileDialogListsEveryExtensionOfEachTemplate) {
    // Steps past video and play group to reach the data template.
    POSITION pos = m_manager.GetFirstDocTemplatePosition();
    m_manager.GetNextDocTemplate(pos);
    m_manager.GetNextDocTemplate(pos);
    CDocTemplate* data = m_manager.GetNextDocTemplate(pos);

    // A name given without an extension gets the template's first extension, .mdat, appended.
    Prompter().AnswerFileDialog({WorkPath("saved")});
    QString name;
    ASSERT_TRUE(m_manager.DoPromptFileName(name, "Save As", OFN_OVERWRITEPROMPT, FALSE, data));
    EXPECT_EQ(name, WorkPath("saved.mdat"));
    ASSERT_EQ(Prompter().FilePrompts().size(), 1u);
    const FileDialogPrompt& prompt = Prompter().FilePrompts()[0];
    EXPECT_EQ(prompt.title, "Save As");
    // The chosen template's filter comes first, then the others in registration order, then All
    // Files.
    EXPECT_EQ(prompt.filter,
              "Data Files (*.mdat;*.au2)|*.mdat;*.au2|Video Files|*.avi|Play Group Files "
              "(*.playgrp)|*.playgrp|All Files (*.*)|*.*||");

    // An empty answer stands for a cancelled dialog, so DoPromptFileName returns false.
    Prompter().AnswerFileDialog({});
    EXPECT_FALSE(m_manager.DoPromptFileName(name, "Open", OFN_FILEMUSTEXIST, TRUE, nullptr));
    // With no template given, filters follow registration order and no default extension is set.
    EXPECT_EQ(Prompter().FilePrompts()[1].filter,
              "Video Files|*.avi|Play Group Files (*.playgrp)|*.playgrp|Data Files "
              "(*.mdat;*.au2)|*.mdat;*.au2|All Files (*.*)|*.*||");
    EXPECT_EQ(Prompter().FilePrompts()[1].defaultExt, "");
}

}  // namespace
