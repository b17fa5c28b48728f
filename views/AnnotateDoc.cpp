/*
 * Keeps a video's annotations as an owned list of drawing objects and moves that list to and from
 * an annotation file through the framework's archive. Serialize writes a count and then each
 * object. On loading, ReadObjects appends only distinct drawing objects and reports anything it
 * drops. SaveAnnotations writes to a temporary file and renames it over the target,
 * LoadAnnotations reads through the same Serialize, and each records the absolute path of a file
 * written or read whole. SaveToDefaultFile checks that record before it overwrites a default file
 * this document has not seen.
 */
#include "views/AnnotateDoc.h"

#include "frames/FileInUse.h"
#include "platform/framework/Archive.h"
#include "platform/framework/File.h"
#include "platform/framework/IPrompter.h"
#include "views/CloneDrawObject.h"
#include "views/DrawObject.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <unordered_set>

namespace {

// Buffer size handed to CArchive for both storing and loading.
constexpr int kArchiveBufferSize = 4096;
// ErrorText cuts exception messages to this many characters before they go into a message box.
constexpr int kMaxErrorTextLength = 256;
// Used as both components of the shift passed to OffsetPoints for each duplicate.
constexpr double kDuplicateOffset = 10.0;

QString ErrorText(const CException& e) {
    return e.ErrorMessage().left(kMaxErrorTextLength);
}

// A message box without owner window under a caption of its own.
void ShowCaptioned(const QString& text, const QString& caption, UINT type) {
    MessageBoxPrompt prompt;
    prompt.text = text;
    prompt.caption = caption;
    prompt.type = type;
    AfxPrompter().MessageBox(prompt);
}

// Replaces `to` with `from` in one step, so that no moment exists without a whole file.
bool ReplaceFile(const QString& from, const QString& to, int& osError) {
    // On failure, errno holds the system's reason, which SaveAnnotations places in the
    // CFileException it throws.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    osError = errno;
    return false;
}

}  // namespace

IMPLEMENT_DYNCREATE(CAnnotateDoc, CDocument)

CAnnotateDoc::CAnnotateDoc() = default;

CAnnotateDoc::~CAnnotateDoc() {
    // The document owns every object in the list, so the destructor frees them all.
    DeleteAllObjects();
}

void CAnnotateDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The file format is a DWORD count followed by each object in list order, which
        // ReadObjects reads back in the same order.
        ar.WriteCount(static_cast<DWORD>(m_objects.size()));
        for (const CDrawObject* object : m_objects)
            ar.WriteObject(object);
        return;
    }
    // Loading appends to the list that is already there; nothing is cleared first.
    ReadObjects(ar);
}

void CAnnotateDoc::ReadObjects(CArchive& ar) {
    // Elements that are not drawing objects are kept aside until reading ends: a later
    // reference in the file may still name them, so they must not be deleted before.
    std::vector<std::unique_ptr<CObject>> rejected;
    // ReadObject can return an object read earlier when the file refers to it again; listing that
    // pointer twice would delete it twice.
    std::unordered_set<const CObject*> seen;
    int dropped = 0;
    // Each of the count elements ends up either appended to the list or counted in dropped.
    const DWORD count = ar.ReadCount();
    for (DWORD i = 0; i < count; ++i) {
        CObject* object = ar.ReadObject(nullptr);
        if (!object || !seen.insert(object).second) {
            ++dropped;  // A null element, or one the file names a second time.
            continue;
        }
        if (!object->IsKindOf(RUNTIME_CLASS(CDrawObject))) {
            // The rejected vector owns non-drawing objects, so they are freed only when the
            // function returns, after every read has finished.
            rejected.emplace_back(object);
            ++dropped;
            continue;
        }
        // IsKindOf has confirmed the class, so the cast holds, and from here the list owns the
        // object.
        m_objects.push_back(static_cast<CDrawObject*>(object));
    }
    // However many elements were dropped, the user sees one message; for example, three drops
    // still give a single box.
    if (dropped > 0) {
        ShowCaptioned(QStringLiteral("An error was encountered while loading annotations from "
                                     "file.\nFile %1 may be corrupted.")
                          .arg(ar.m_strFileName),
                      QStringLiteral("Read Error"), MB_OK | MB_ICONEXCLAMATION);
    }
}

BOOL CAnnotateDoc::IsModified() {
    // Objects carry their own modified marks, so an edit to an object counts even while the
    // document flag is clear.
    if (CDocument::IsModified())
        return TRUE;
    for (const CDrawObject* object : m_objects) {
        if (object->IsModified())
            return TRUE;
    }
    return FALSE;
}

void CAnnotateDoc::ClearAllModified() {
    for (CDrawObject* object : m_objects)
        object->SetModified(FALSE);
    // Both kinds of flag must be cleared; clearing only the document flag would leave IsModified
    // returning TRUE.
    SetModifiedFlag(FALSE);
}

BOOL CAnnotateDoc::OnNewDocument() {
    // Refuses the framework's new-document path.
    return FALSE;
}

BOOL CAnnotateDoc::OnOpenDocument(const QString& pathName) {
    // The framework's own opening reads the list through Serialize; loading on top of it
    // would append every object a second time. The file is read once, here, with the
    // annotation messages.
    const int loaded = LoadAnnotations(pathName, FALSE);
    // Runs even when loading failed, so partly read objects do not count as unsaved changes.
    ClearAllModified();
    return loaded;
}

void CAnnotateDoc::DeleteAllObjects() {
    for (CDrawObject* object : m_objects)
        delete object;
    m_objects.clear();
    // Marks the document modified even when the list was already empty.
    SetModifiedFlag();
}

void CAnnotateDoc::DeleteWhere(bool (*doomed)(const CDrawObject&, int), int frame) {
    // Erasing takes the iterator that erase returns, so the loop stays valid, and the flag is set
    // only when something is deleted.
    for (auto it = m_objects.begin(); it != m_objects.end();) {
        if (doomed(**it, frame)) {
            delete *it;
            it = m_objects.erase(it);
            SetModifiedFlag();
        } else {
            ++it;
        }
    }
}

void CAnnotateDoc::DeleteObjectsOfFrame(int frame) {
    // Uses an exact comparison, so objects with a negative frame value are kept even though the
    // Find methods treat them as matching any frame.
    DeleteWhere([](const CDrawObject& o, int f) { return o.GetFrame() == f; }, frame);
}

void CAnnotateDoc::DeleteSelectedObjects() {
    DeleteWhere([](const CDrawObject& o, int) { return o.IsSelected() != 0; }, 0);
}

void CAnnotateDoc::SelectAll(BOOL selected) {
    for (CDrawObject* object : m_objects)
        object->SetSelected(selected);
}

// The position pointer may be null; when no object is selected it is left as it was.
CDrawObject* CAnnotateDoc::GetFirstSelected(int* position) const {
    for (size_t i = 0; i < m_objects.size(); ++i) {
        if (m_objects[i]->IsSelected()) {
            if (position)
                *position = static_cast<int>(i);
            return m_objects[i];
        }
    }
    return nullptr;
}

CDrawObject* CAnnotateDoc::FindNextInFrame(int frame, int* position) const {
    // The position is needed both as the starting point and to return the result, so a null
    // pointer finds nothing.
    if (!position)
        return nullptr;
    const int count = static_cast<int>(m_objects.size());
    // The search starts at *position + 1, never below 0; for example, -1 starts at the head and 2
    // starts at index 3.
    for (int i = std::max(*position + 1, 0); i < count; ++i) {
        const int value = m_objects[static_cast<size_t>(i)]->GetFrame();
        if (value == frame || value < 0) {
            *position = i;
            return m_objects[static_cast<size_t>(i)];
        }
    }
    return nullptr;
}

CDrawObject* CAnnotateDoc::FindPreviousInFrame(int frame, int* position) const {
    if (!position)
        return nullptr;
    const int count = static_cast<int>(m_objects.size());
    // Starting at min(*position, count) - 1 means a position of count or more begins at the tail,
    // while a position of 0 or less finds nothing.
    for (int i = std::min(*position, count) - 1; i >= 0; --i) {
        const int value = m_objects[static_cast<size_t>(i)]->GetFrame();
        if (value == frame || value < 0) {
            *position = i;
            return m_objects[static_cast<size_t>(i)];
        }
    }
    return nullptr;
}

void CAnnotateDoc::DuplicateSelected() {
    // Copies go to the tail, and the loop stops at the original count so that copies are not
    // duplicated again.
    const size_t originals = m_objects.size();
    for (size_t i = 0; i < originals; ++i) {
        if (!m_objects[i]->IsSelected())
            continue;
        CDrawObject* copy = CloneDrawObject(m_objects[i]);
        // A null result from CloneDrawObject skips that object.
        if (!copy)
            continue;
        copy->OffsetPoints({kDuplicateOffset, kDuplicateOffset}, TRUE);
        copy->SetSelected(FALSE);
        m_objects.push_back(copy);
        SetModifiedFlag();
    }
    // Selects exactly the indices at or past originals; for example, 4 objects with 2 selected
    // become 6, with indices 4 and 5 selected.
    for (size_t i = 0; i < m_objects.size(); ++i)
        m_objects[i]->SetSelected(i >= originals);
}

int CAnnotateDoc::SaveAnnotations(const QString& path, BOOL quiet) {
    // A file open here as a recording is neither replaced nor removed.
    if (!CheckWriteDestination(path))
        return 0;
    if (m_objects.empty()) {
        // Shown whatever `quiet` says: the user learns that the file went away.
        const bool removed = QFile::remove(path);
        AfxMessageBox(removed ? QStringLiteral("No annotations to save.  Annotations file removed.")
                              : QStringLiteral("No annotations to save."),
                      MB_OK | MB_ICONINFORMATION);
        ClearAllModified();
        return 1;
    }

    // The temporary file sits beside the target, so the rename stays within one directory.
    const QString temporary = path + QStringLiteral(".saving");
    CFile file;
    if (!file.Open(temporary, CFile::modeCreate | CFile::modeWrite)) {
        if (!quiet)
            AfxMessageBox(QStringLiteral("Unable to open file for writing: %1.").arg(path),
                          MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    try {
        CArchive ar(&file, CArchive::store, kArchiveBufferSize);
        // Gives the archive the target path rather than the temporary name.
        ar.m_strFileName = path;
        Serialize(ar);
        ar.Close();
        file.Close();
        int osError = 0;
        // A rename failure is turned into an exception so that one catch handles it and deletes
        // the temporary file.
        if (!ReplaceFile(temporary, path, osError))
            throw CFileException(CFileException::accessDenied, osError, path);
    } catch (const CException& e) {
        // The temporary file is closed and deleted, and the file at path is left untouched.
        file.Abort();
        QFile::remove(temporary);
        // Errors are shown even when quiet is set.
        AfxMessageBox(QStringLiteral("During annotation saving to %1, the following error "
                                     "occurred:\n%2")
                          .arg(path, ErrorText(e)),
                      MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // What the file holds now is no change any more.
    ClearAllModified();
    // Remembering the path lets SaveToDefaultFile overwrite it later without asking.
    RememberFile(path);
    if (!quiet)
        AfxMessageBox(QStringLiteral("Annotations successfully saved to file %1.").arg(path),
                      MB_OK | MB_ICONINFORMATION);
    return 1;
}

int CAnnotateDoc::LoadAnnotations(const QString& path, BOOL quiet) {
    CFile file;
    // shareDenyWrite stops other writers while the file is being read.
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) {
        if (!quiet)
            AfxMessageBox(QStringLiteral("Could not open annotations file."),
                          MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    try {
        CArchive ar(&file, CArchive::load, kArchiveBufferSize);
        // If an exception is thrown, the objects read before it stay in the list.
        Serialize(ar);
        ar.Close();
    } catch (const CException& e) {
        file.Abort();
        AfxMessageBox(QStringLiteral("During annotation loading from %1, the following error "
                                     "occurred:\n%2")
                          .arg(path, ErrorText(e)),
                      MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    file.Abort();
    // Only a file that was read whole is remembered.
    RememberFile(path);
    return 1;
}

int CAnnotateDoc::PromptSaveModified() {
    if (!IsModified())
        return 1;
    // The set name takes precedence, and the path name is used only when it is empty.
    const QString name = m_name.isEmpty() ? GetPathName() : m_name;
    const int answer = AfxMessageBox(QStringLiteral("Annotations have been modified for %1.\nWould "
                                                    "you like to save your changes before closing?")
                                         .arg(name),
                                     MB_YESNOCANCEL | MB_ICONINFORMATION);
    if (answer == IDCANCEL)
        return 0;
    if (answer == IDNO)
        return 1;
    // A save that fails or that the user cancels at the question about the file's own
    // annotations keeps the window.
    return SaveToDefaultFile();
}

QString CAnnotateDoc::DefaultFile() const {
    const QString name = m_name.isEmpty() ? GetPathName() : m_name;
    // When there is no name, the empty result makes SaveToDefaultFile return 0.
    return name.isEmpty() ? QString() : DefaultAnnotationPath(name);
}

int CAnnotateDoc::SaveToDefaultFile(bool* loaded) {
    if (loaded)
        *loaded = false;
    const QString path = DefaultFile();
    if (path.isEmpty())
        return 0;
    // The user is asked only when the file exists and this document has neither read it whole nor
    // written it.
    if (QFileInfo::exists(path) && !KnowsFile(path)) {
        const int answer =
            AfxMessageBox(QStringLiteral("%1 holds annotations that this window has not loaded.\n\n"
                                         "Yes: replace them with the annotations of this window.\n"
                                         "No: load them into this window first, then save them "
                                         "all.\n"
                                         "Cancel: do not save.")
                              .arg(path),
                          MB_YESNOCANCEL | MB_ICONEXCLAMATION);
        if (answer == IDCANCEL)
            return 0;
        if (answer == IDNO) {
            // Read whole or not at all: a file that does not read is not replaced.
            const size_t before = m_objects.size();
            const int read = LoadAnnotations(path, FALSE);
            if (loaded)
                *loaded = m_objects.size() > before;
            if (read != 1)
                return 0;
            // If the save below fails, the merged list still counts as unsaved.
            SetModifiedFlag();
        }
    }
    return SaveAnnotations(path, FALSE);
}

bool CAnnotateDoc::LoadDefaultFile() {
    const QString path = DefaultFile();
    // Only an empty document is filled; one that already holds objects returns false without
    // reading.
    if (!m_objects.empty() || path.isEmpty() || !QFileInfo::exists(path))
        return false;
    // Loads quietly; after a failed read, whatever was read still stays in the list.
    LoadAnnotations(path, TRUE);
    ClearAllModified();
    return !m_objects.empty();
}

bool CAnnotateDoc::KnowsFile(const QString& path) const {
    // Paths are compared in absolute form, so relative and absolute spellings of the same path
    // match; differences such as letter case are not unified.
    return m_knownFiles.contains(QFileInfo(path).absoluteFilePath());
}

void CAnnotateDoc::RememberFile(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Appends only if absent, so the list holds no duplicates.
    if (!m_knownFiles.contains(absolute))
        m_knownFiles.append(absolute);
}

QString CAnnotateDoc::DefaultAnnotationPath(const QString& name) {
    // Both separator kinds count, and a dot counts only after the last separator: "clip.mp4"
    // becomes "clip.ant", "dir.v/clip" becomes "dir.v/clip.ant", and ".x" becomes ".ant".
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > slash ? name.left(dot) : name;
    return stem + u'.' + QLatin1String(kExtension);
}
