/*
 * Checks CAnnotateDoc's annotation files and object list. Saves are compared byte for byte with
 * archives built by ArchiveBytes, and hand-built or truncated archives are loaded to see which
 * objects survive and which messages appear. Each message box is scripted on the fixture's
 * Prompter() with its text and answer before the call that shows it, or is caught by an
 * AnyPromptAnswerer where only its start or count matters. Files live under WorkPath(), and most
 * tests use the one file AntPath(). Further tests cover the framework's open and save, the default
 * file beside a recording, frame searches, selection, duplication and deletion, and
 * CloneDrawObject.
 */
#include "platform/framework/ArchiveException.h"
#include "platform/framework/FileException.h"
#include "testsupport/IsolatedTest.h"
#include "views/AnnotateDoc.h"
#include "views/CloneDrawObject.h"
#include "views/DrawBSpline.h"
#include "views/DrawEllipse.h"
#include "views/DrawLine.h"
#include "views/DrawPolygon.h"
#include "views/DrawRect.h"
#include "views/DrawText.h"
#include "views/tests/ArchiveBytes.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A serialisable class that is not a drawing object.
class CNotDrawingForTest : public CObject {
    // Registered with a schema so that the archive can build it from its class name; a test below
    // writes it into an annotation file to see that a loadable object of another kind is dropped.
    DECLARE_SERIAL(CNotDrawingForTest)

public:
    // Writes or reads just one int, which is the I32(42) that follows its class record in the
    // hand-built archive.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << m_value;
        else
            ar >> m_value;
    }
    int m_value = 0;
};
// Schema 1 matches the NewClass("CNotDrawingForTest", 1) record; a different number would be
// refused as the newer CDrawLine is, and the load would stop before the dropping is reached.
IMPLEMENT_SERIAL(CNotDrawingForTest, CObject, 1)

// Answers every message box with its default button and keeps what it was shown, for the
// runs whose messages are not the point.
class AnyPromptAnswerer : public IPrompter {
public:
    // Becomes the prompter on construction and puts the previous one back on destruction, so it
    // catches the messages of exactly its own scope; nested answerers must end in reverse order.
    AnyPromptAnswerer() : m_previous(AfxSetPrompter(this)) {}
    ~AnyPromptAnswerer() override { AfxSetPrompter(m_previous); }
    int MessageBox(const MessageBoxPrompt& prompt) override {
        // The texts are kept in the order shown, so tests can count the messages and check how
        // each begins.
        m_texts.push_back(prompt.text);
        return MessageBoxDefaultAnswer(prompt.type);
    }
    // The other dialogs answer with nothing chosen.
    FileDialogAnswer FileDialog(const FileDialogPrompt&) override { return {}; }
    std::optional<QString> BrowseForFolder(const FolderPrompt&) override { return {}; }
    std::optional<COLORREF> ChooseColor(const ColorPrompt&) override { return {}; }
    const std::vector<QString>& Texts() const { return m_texts; }

private:
    IPrompter* m_previous;
    std::vector<QString> m_texts;
};

class AnnotateDocTest : public IsolatedTest {
protected:
    // The one annotation file most tests write and read, inside the fixture's work folder.
    QString AntPath() const { return WorkPath("clip.ant"); }

    // Points are set from index 0 in the order given; an empty list sets none, which leaves a
    // rectangle with no points, as the golden bytes of the first test show with a point count of
    // 0.
    static void Add(CAnnotateDoc& doc, CDrawObject* o, int frame,
                    std::initializer_list<CDoublePoint> points) {
        o->SetFrame(frame);
        int i = 0;
        for (const CDoublePoint& p : points)
            o->SetPoint(i++, p, TRUE, FALSE);
        doc.GetObjectList()->push_back(o);
    }

    // One of every class of types 1-6, and a second line.
    static void FillMixed(CAnnotateDoc& doc) {
        Add(doc, new CDrawLine, -1, {{1, 2}, {3, 4}});
        Add(doc, new CDrawRect, 0, {{5, 6}, {7, 8}});
        Add(doc, new CDrawEllipse, 3, {{9, 10}, {11, 12}});
        Add(doc, new CDrawPolygon, -2, {{0, 0}, {10, 0}, {10, 10}});
        Add(doc, new CDrawBSpline, 7, {{0, 0}, {5, 5}, {10, 0}, {15, 5}});
        auto* text = new CDrawText;
        // A character outside ASCII, to see that the text survives the round trip.
        text->SetText(QStringLiteral("5\u00B0 left"));
        Add(doc, text, -7, {{20, 20}});
        Add(doc, new CDrawLine, 2, {{-1, -2}, {-3, -4}});
    }

    // Types are collected in list order, so comparisons also check order.
    std::vector<int> Types(CAnnotateDoc& doc) {
        std::vector<int> types;
        for (const CDrawObject* o : *doc.GetObjectList())
            types.push_back(o->GetType());
        return types;
    }

    // The expected text is built from the exception's own ErrorMessage(), so the tests follow its
    // wording instead of repeating it.
    static QString LoadingError(const QString& path, const CException& e) {
        return QStringLiteral(
                   "During annotation loading from %1, the following error "
                   "occurred:\n%2")
            .arg(path, e.ErrorMessage());
    }
};

TEST_F(AnnotateDocTest, SecondObjectOfAClassIsWrittenAsAClassReference) {
    CAnnotateDoc doc;
    Add(doc, new CDrawRect, 4, {{1, 2}, {3, 4}});
    Add(doc, new CDrawRect, -1, {});
    // Not quiet (FALSE), so the success message is shown and must be scripted.
    Prompter().ExpectMessageBox(
        QStringLiteral("Annotations successfully saved to file %1.").arg(AntPath()), IDOK);
    EXPECT_EQ(doc.SaveAnnotations(AntPath(), FALSE), 1);

    ArchiveBytes golden;
    // Count 2, then the class record and the first rectangle: its Base fields starting with frame
    // 4, a point count of 2, and four coordinates. The second rectangle refers back to class entry
    // 1, has frame -1 and no points.
    golden.U16(2)
        .NewClass("CDrawRect")
        .Base(4, 0xFF, 0xFF00, 0xFFFFFF, 3, 0, 1)
        .U16(2)
        .F64(1)
        .F64(2)
        .F64(3)
        .F64(4)
        .U16(0x8001)  // The class was the archive's first entry.
        .Base(-1, 0xFF, 0xFF00, 0xFFFFFF, 3, 0, 1)
        .U16(0);
    EXPECT_EQ(ReadBytes(AntPath()), golden.Bytes());
    // The file is written under the temporary ".saving" name and then put in place; none of it may
    // be left behind.
    EXPECT_FALSE(QFile::exists(AntPath() + ".saving"));
}

TEST_F(AnnotateDocTest, MixedListRoundTripAndLoadingTwiceDoubles) {
    CAnnotateDoc doc;
    FillMixed(doc);
    // Quiet (TRUE): the success message is not shown, so none is scripted.
    EXPECT_EQ(doc.SaveAnnotations(AntPath(), TRUE), 1);

    CAnnotateDoc back;
    EXPECT_EQ(back.LoadAnnotations(AntPath(), FALSE), 1);
    const std::vector<int> once = {1, 2, 3, 4, 5, 6, 1};
    EXPECT_EQ(Types(back), once);
    const CDrawObjectList& list = *back.GetObjectList();
    EXPECT_EQ(list[3]->GetPoint(2, FALSE), CDoublePoint(10, 10));
    EXPECT_EQ(list[6]->GetFrame(), 2);
    EXPECT_EQ(static_cast<CDrawText*>(list[5])->GetText(), QStringLiteral("5\u00B0 left"));
    EXPECT_FALSE(back.IsModified());
    EXPECT_EQ(ReadBytes(AntPath()).count('\xB0'), 1);  // The degree sign is one byte.

    // Loading appends to the list already there instead of replacing it: 7 objects become 14, in
    // the same type order twice.
    EXPECT_EQ(back.LoadAnnotations(AntPath(), FALSE), 1);
    std::vector<int> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(Types(back), twice);
}

// The framework makes the document from its class record and opens the file into it: the
// list must be read once, not by the framework's reading and then again by the loading.
TEST_F(AnnotateDocTest, OpeningThroughTheFrameworkLoadsTheFileOnce) {
    {
        CAnnotateDoc doc;
        FillMixed(doc);
        ASSERT_EQ(doc.SaveAnnotations(AntPath(), TRUE), 1);
    }
    // Made the way the framework makes documents, through the runtime class, and then called
    // through the CDocument base so the calls go through its virtual functions as the framework's
    // would.
    std::unique_ptr<CObject> made(RUNTIME_CLASS(CAnnotateDoc)->CreateObject());
    ASSERT_TRUE(made && made->IsKindOf(RUNTIME_CLASS(CDocument)));
    auto* doc = static_cast<CAnnotateDoc*>(made.get());
    CDocument* base = doc;
    // A new empty document is refused here; the test expects FALSE.
    EXPECT_FALSE(base->OnNewDocument());

    EXPECT_TRUE(base->OnOpenDocument(AntPath()));
    EXPECT_EQ(Types(*doc), (std::vector<int>{1, 2, 3, 4, 5, 6, 1}));
    EXPECT_FALSE(base->IsModified());
    // A successful open shows no message at all.
    EXPECT_TRUE(Prompter().Prompts().empty());

    // The framework asks the document, which also asks its objects.
    (*doc->GetObjectList())[2]->SetFrame(9);
    EXPECT_TRUE(base->IsModified());

    // The framework's save writes the very bytes of the annotation file and leaves nothing
    // modified; opening that file gives the list back once more.
    const QString copy = WorkPath("copy.ant");
    ASSERT_TRUE(base->OnSaveDocument(copy));
    EXPECT_FALSE(base->IsModified());
    // Saved again so that the annotation file also holds frame 9 before the two files are
    // compared.
    ASSERT_EQ(doc->SaveAnnotations(AntPath(), TRUE), 1);
    EXPECT_EQ(ReadBytes(copy), ReadBytes(AntPath()));
    CAnnotateDoc reopened;
    EXPECT_TRUE(reopened.OnOpenDocument(copy));
    EXPECT_EQ(reopened.GetObjectList()->size(), 7u);
    EXPECT_EQ((*reopened.GetObjectList())[2]->GetFrame(), 9);

    // Failures answer FALSE with the loading's own messages and leave everything unmodified.
    CAnnotateDoc missing;
    // Failing to open is reported with the loading's own message, not the framework's.
    Prompter().ExpectMessageBox(QStringLiteral("Could not open annotations file."), IDOK);
    EXPECT_FALSE(missing.OnOpenDocument(WorkPath("none.ant")));
    EXPECT_FALSE(missing.IsModified());
    const QString cut = WorkPath("cut.ant");
    // The first 60 bytes of a valid file, so reading fails partway with an archive error whose
    // text depends on where it stopped; hence the answerer and a check on the start only.
    WriteBytes(cut, ReadBytes(AntPath()).left(60));
    CAnnotateDoc partial;
    AnyPromptAnswerer answerer;
    EXPECT_FALSE(partial.OnOpenDocument(cut));
    ASSERT_EQ(answerer.Texts().size(), 1u);
    EXPECT_TRUE(answerer.Texts()[0].startsWith(
        QStringLiteral("During annotation loading from %1, the following error occurred:\n")
            .arg(cut)));
    EXPECT_FALSE(partial.IsModified());
}

TEST_F(AnnotateDocTest, UnknownClassKeepsTheObjectsBeforeIt) {
    // A line, then a shape of a class this program does not have, then a rectangle.
    ArchiveBytes b;
    // Three elements are announced, but loading stops at the second, whose class is not
    // registered, so only the line is kept. The two I32 values after the line's empty point list
    // belong to its own record.
    b.U16(3)
        .NewClass("CDrawLine")
        .Base(-1, 0xFF, 0xFF00, 0xFFFFFF, 3, 0, 1)
        .U16(0)
        .I32(1)
        .I32(0)
        .NewClass("CDrawSpiral")
        .Base(-1, 0xFF, 0xFF00, 0xFFFFFF, 3, 0, 1)
        .U16(0)
        .NewClass("CDrawRect")
        .Base(-1, 0xFF, 0xFF00, 0xFFFFFF, 3, 0, 1)
        .U16(0);
    WriteBytes(AntPath(), b.Bytes());
    CAnnotateDoc doc;
    Prompter().ExpectMessageBox(
        LoadingError(AntPath(), CArchiveException(CArchiveException::badClass, AntPath())), IDOK);
    // Quiet (TRUE) does not silence a failed load: the error is still shown, and the result is 0.
    EXPECT_EQ(doc.LoadAnnotations(AntPath(), TRUE), 0);
    EXPECT_EQ(Types(doc), std::vector<int>{1});
    EXPECT_EQ(Prompter().Prompts().back().caption, AfxGetAppTitle());
    EXPECT_EQ(Prompter().Prompts().back().type, MB_OK | MB_ICONEXCLAMATION);
}

TEST_F(AnnotateDocTest, NewerSchemaIsRefusedWithItsMessage) {
    ArchiveBytes b;
    // The line's class record carries schema 4, which the program's CDrawLine does not accept; the
    // rectangle before it is kept.
    b.U16(2)
        .NewClass("CDrawRect")
        .Base(-1, 0xFF, 0xFF00, 0xFFFFFF, 3, 0, 1)
        .U16(0)
        .NewClass("CDrawLine", 4)
        .Base(-1, 0xFF, 0xFF00, 0xFFFFFF, 3, 0, 1)
        .U16(0)
        .I32(1)
        .I32(0);
    WriteBytes(AntPath(), b.Bytes());
    CAnnotateDoc doc;
    // Two messages are shown in this order: the newer-version notice, captioned "Error", and then
    // the general loading error for badSchema.
    Prompter().ExpectMessageBox(QStringLiteral("The annotations file contains objects from a "
                                               "newer version of software.\nUnable to load "
                                               "objects from file %1.\n")
                                    .arg(AntPath()),
                                IDOK);
    Prompter().ExpectMessageBox(
        LoadingError(AntPath(), CArchiveException(CArchiveException::badSchema, AntPath())), IDOK);
    EXPECT_EQ(doc.LoadAnnotations(AntPath(), FALSE), 0);
    EXPECT_EQ(Types(doc), std::vector<int>{2});
    ASSERT_EQ(Prompter().Prompts().size(), 2u);
    EXPECT_EQ(Prompter().Prompts()[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(Prompter().Prompts()[0].type, MB_OK | MB_ICONEXCLAMATION);
}

TEST_F(AnnotateDocTest, ElementsThatAreNotDrawingObjectsAreDropped) {
    // A rectangle, a null element, a foreign object, a second mention of the rectangle, and a
    // line.
    ArchiveBytes b;
    // Archive indexes count class and object entries alike: the rectangle's class is 1 and the
    // rectangle 2, the foreign class 3 and its object 4. So U16(0) is a null element and U16(2) a
    // second reference to the rectangle; only the rectangle and the line stay, and the repeated
    // reference is not added twice.
    b.U16(5)
        .NewClass("CDrawRect")  // class 1, object 2
        .Base(-1, 0xFF, 0xFF00, 0xFFFFFF, 3, 0, 1)
        .U16(0)
        .U16(0)
        .NewClass("CNotDrawingForTest", 1)  // class 3, object 4
        .I32(42)
        .U16(2)
        .NewClass("CDrawLine")
        .Base(-1, 0xFF, 0xFF00, 0xFFFFFF, 3, 0, 1)
        .U16(0)
        .I32(0)
        .I32(0);
    WriteBytes(AntPath(), b.Bytes());
    CAnnotateDoc doc;
    Prompter().ExpectMessageBox(QStringLiteral("An error was encountered while loading "
                                               "annotations from file.\nFile %1 may be corrupted.")
                                    .arg(AntPath()),
                                IDOK);
    // The dropped elements cause a "Read Error" message, but the load still counts as a success
    // and returns 1.
    EXPECT_EQ(doc.LoadAnnotations(AntPath(), FALSE), 1);
    EXPECT_EQ(Types(doc), (std::vector<int>{2, 1}));
    EXPECT_EQ(Prompter().Prompts().back().caption, QStringLiteral("Read Error"));
}

TEST_F(AnnotateDocTest, FileCutAtEveryOffsetNeverCrashes) {
    {
        CAnnotateDoc doc;
        FillMixed(doc);
        ASSERT_EQ(doc.SaveAnnotations(AntPath(), TRUE), 1);
    }
    const QByteArray whole = ReadBytes(AntPath());
    AnyPromptAnswerer answerer;
    const QString cut = WorkPath("cut.ant");
    size_t previous = 0;
    // Every length from 0 up to one byte short of the whole file, the empty file included.
    for (qsizetype length = 0; length < whole.size(); ++length) {
        WriteBytes(cut, whole.left(length));
        CAnnotateDoc doc;
        // A cut file always fails (0) and never yields all 7 objects, but it may keep those read
        // before the cut.
        EXPECT_EQ(doc.LoadAnnotations(cut, TRUE), 0) << length;
        const size_t loaded = doc.GetObjectList()->size();
        EXPECT_GE(loaded, previous) << length;  // A longer prefix never yields fewer objects.
        EXPECT_LT(loaded, 7u) << length;
        previous = loaded;
    }
    // Exactly one message per cut length, even though every load is quiet.
    EXPECT_EQ(answerer.Texts().size(), static_cast<size_t>(whole.size()));
}

TEST_F(AnnotateDocTest, SavingAnEmptyListRemovesTheFile) {
    WriteBytes(AntPath(), "old");
    CAnnotateDoc doc;
    Prompter().ExpectMessageBox(
        QStringLiteral("No annotations to save.  Annotations file removed."), IDOK);
    // With no objects the save deletes the old file and still succeeds; quiet does not silence
    // this message.
    EXPECT_EQ(doc.SaveAnnotations(AntPath(), TRUE), 1);
    EXPECT_FALSE(QFile::exists(AntPath()));
    // With no file left to remove, the shorter message appears instead, with an information icon.
    Prompter().ExpectMessageBox(QStringLiteral("No annotations to save."), IDOK);
    EXPECT_EQ(doc.SaveAnnotations(AntPath(), TRUE), 1);
    EXPECT_EQ(Prompter().Prompts().back().type, MB_OK | MB_ICONINFORMATION);
}

TEST_F(AnnotateDocTest, FailedSavesReturnZeroAndKeepTheOldFile) {
    CAnnotateDoc doc;
    FillMixed(doc);
    WriteBytes(AntPath(), "old contents");

    // The temporary name cannot be made.
    ASSERT_TRUE(QDir().mkdir(AntPath() + ".saving"));
    Prompter().ExpectMessageBox(
        QStringLiteral("Unable to open file for writing: %1.").arg(AntPath()), IDOK);
    EXPECT_EQ(doc.SaveAnnotations(AntPath(), FALSE), 0);
    // Quiet: the same failure returns 0 with no message.
    EXPECT_EQ(doc.SaveAnnotations(AntPath(), TRUE), 0);  // Quiet: no message.
    EXPECT_EQ(ReadBytes(AntPath()), QByteArray("old contents"));
    ASSERT_TRUE(QDir().rmdir(AntPath() + ".saving"));

    // The finished file cannot take the place of what is there.
    const QString folder = WorkPath("taken.ant");
    // The target is a folder with content, so putting the finished file in its place fails after
    // writing.
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(QDir().mkdir(folder + "/inside"));
    AnyPromptAnswerer answerer;
    // This failure is shown even when quiet, with the exception's text after the fixed opening.
    EXPECT_EQ(doc.SaveAnnotations(folder, TRUE), 0);
    ASSERT_EQ(answerer.Texts().size(), 1u);
    EXPECT_TRUE(answerer.Texts()[0].startsWith(
        QStringLiteral("During annotation saving to %1, the following error occurred:\n")
            .arg(folder)));
    EXPECT_TRUE(QFileInfo(folder + "/inside").isDir());
    // The temporary file is removed after the failed replacement.
    EXPECT_FALSE(QFile::exists(folder + ".saving"));
}

TEST_F(AnnotateDocTest, MissingFileLoadsNothing) {
    CAnnotateDoc doc;
    Prompter().ExpectMessageBox(QStringLiteral("Could not open annotations file."), IDOK);
    // Only the non-quiet call has a missing-file message scripted; the quiet call has none.
    EXPECT_EQ(doc.LoadAnnotations(WorkPath("none.ant"), FALSE), 0);
    EXPECT_EQ(doc.LoadAnnotations(WorkPath("none.ant"), TRUE), 0);
    EXPECT_TRUE(doc.GetObjectList()->empty());
}

TEST_F(AnnotateDocTest, PromptBeforeClosing) {
    const QString prompt = QStringLiteral(
        "Annotations have been modified for %1.\nWould you like to save your changes before "
        "closing?");
    CAnnotateDoc doc;
    doc.SetPathName(WorkPath("run.avi"));
    // An unmodified document returns 1 without asking.
    EXPECT_EQ(doc.PromptSaveModified(), 1);  // Nothing modified: no question.

    FillMixed(doc);
    Prompter().ExpectMessageBox(prompt.arg(WorkPath("run.avi")), IDCANCEL);
    EXPECT_EQ(doc.PromptSaveModified(), 0);
    Prompter().ExpectMessageBox(prompt.arg(WorkPath("run.avi")), IDNO);
    // No closes without saving: the result is 1 and no file is written beside run.avi.
    EXPECT_EQ(doc.PromptSaveModified(), 1);
    EXPECT_FALSE(QFile::exists(WorkPath("run.ant")));

    // The save path comes from the document's name, and only the last extension is replaced, so
    // named.v1.avi is saved as named.v1.ant.
    doc.SetName(WorkPath("named.v1.avi"));
    Prompter().ExpectMessageBox(prompt.arg(WorkPath("named.v1.avi")), IDYES);
    Prompter().ExpectMessageBox(
        QStringLiteral("Annotations successfully saved to file %1.").arg(WorkPath("named.v1.ant")),
        IDOK);
    EXPECT_EQ(doc.PromptSaveModified(), 1);
    EXPECT_TRUE(QFile::exists(WorkPath("named.v1.ant")));
    EXPECT_EQ(Prompter().Prompts()[0].type, MB_YESNOCANCEL | MB_ICONINFORMATION);

    // A save that fails keeps the window open. (Writing cleared the objects' marks.)
    doc.SetModifiedFlag();
    // Blocking the temporary name makes the Yes save fail, and a failed save answers 0 so that the
    // window stays open.
    ASSERT_TRUE(QDir().mkdir(WorkPath("named.v1.ant.saving")));
    Prompter().ExpectMessageBox(prompt.arg(WorkPath("named.v1.avi")), IDYES);
    Prompter().ExpectMessageBox(
        QStringLiteral("Unable to open file for writing: %1.").arg(WorkPath("named.v1.ant")), IDOK);
    EXPECT_EQ(doc.PromptSaveModified(), 0);
}

// Annotations saved beside a recording on another day (or by another window) are never
// replaced unseen: saving to the default file asks first, from the menu and from the close
// question alike, and a document that read or wrote the file does not ask again.
TEST_F(AnnotateDocTest, SavingOverAnnotationsThisDocumentDidNotLoadAsksFirst) {
    const QString question = QStringLiteral(
                                 "%1 holds annotations that this window has not loaded.\n\n"
                                 "Yes: replace them with the annotations of this window.\n"
                                 "No: load them into this window first, then save them all.\n"
                                 "Cancel: do not save.")
                                 .arg(AntPath());
    const QString saved =
        QStringLiteral("Annotations successfully saved to file %1.").arg(AntPath());
    const QString closing = QStringLiteral(
        "Annotations have been modified for %1.\nWould you like to save your changes before "
        "closing?");
    struct Case {
        const char* name;
        bool fromClose;
        int answer;
        int result;
        std::vector<int> typesInFile;  // after the save
        size_t objectsAfter;           // in the document
    };
    // The file always starts out holding yesterday's rectangle; today's document holds only an
    // ellipse and has not read the file.
    constexpr int kRect = CDrawRect::kType;        // yesterday's
    constexpr int kEllipse = CDrawEllipse::kType;  // today's
    const Case cases[] = {
        {"cancel", false, IDCANCEL, 0, {kRect}, 1},
        {"replace", false, IDYES, 1, {kEllipse}, 1},
        {"load first", false, IDNO, 1, {kEllipse, kRect}, 2},
        {"cancel at close", true, IDCANCEL, 0, {kRect}, 1},
        {"load first at close", true, IDNO, 1, {kEllipse, kRect}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Prompts accumulate over the iterations, so each case counts only its own.
        const size_t promptsBefore = Prompter().Prompts().size();
        {
            CAnnotateDoc yesterday;
            Add(yesterday, new CDrawRect, -1, {{5, 6}, {70, 80}});
            ASSERT_EQ(yesterday.SaveAnnotations(AntPath(), TRUE), 1);
        }
        CAnnotateDoc today;
        today.SetName(WorkPath("clip.avi"));
        Add(today, new CDrawEllipse, -1, {{9, 10}, {11, 12}});
        today.SetModifiedFlag();
        // From the close question, Yes leads on to the overwrite question.
        if (c.fromClose)
            Prompter().ExpectMessageBox(closing.arg(WorkPath("clip.avi")), IDYES);
        Prompter().ExpectMessageBox(question, c.answer);
        if (c.result == 1)
            Prompter().ExpectMessageBox(saved, IDOK);
        bool loaded = false;
        // SaveToDefaultFile reports through loaded whether it read the file into the document
        // first, which happens only for No, the case that ends with 2 objects.
        EXPECT_EQ(c.fromClose ? today.PromptSaveModified() : today.SaveToDefaultFile(&loaded),
                  c.result);
        EXPECT_EQ(today.GetObjectList()->size(), c.objectsAfter);
        if (!c.fromClose) {
            EXPECT_EQ(loaded, c.objectsAfter == 2);
        }
        CAnnotateDoc back;
        ASSERT_EQ(back.LoadAnnotations(AntPath(), TRUE), 1);
        std::vector<int> types;
        for (const CDrawObject* o : *back.GetObjectList())
            types.push_back(o->GetType());
        // The file's own objects come first when they were loaded in before the save.
        std::sort(types.begin(), types.end(), std::greater<>());
        EXPECT_EQ(types, c.typesInFile);
        // The close question if any, the overwrite question, and the success message when the save
        // happened.
        EXPECT_EQ(Prompter().Prompts().size() - promptsBefore,
                  (c.fromClose ? 2u : 1u) + (c.result == 1 ? 1u : 0u));
        // Once written or read here, the file is this document's: no question again.
        if (c.result == 1) {
            // A further save, with a new object, asks nothing because the file is now known to
            // this document.
            Add(today, new CDrawLine, -1, {{1, 2}, {3, 4}});
            Prompter().ExpectMessageBox(saved, IDOK);
            EXPECT_EQ(today.SaveToDefaultFile(), 1);
        }
        today.ClearAllModified();
    }
}

// The annotations saved beside a recording come back with it, unmodified, and are saved over
// without a question; a document that already holds objects, or whose file is missing, reads
// nothing.
TEST_F(AnnotateDocTest, TheDefaultFileLoadsWithTheRecording) {
    {
        CAnnotateDoc yesterday;
        FillMixed(yesterday);
        ASSERT_EQ(yesterday.SaveAnnotations(AntPath(), TRUE), 1);
    }
    CAnnotateDoc missing;
    missing.SetName(WorkPath("other.avi"));
    // other.ant does not exist, so nothing is read and the result is false.
    EXPECT_FALSE(missing.LoadDefaultFile());

    CAnnotateDoc today;
    today.SetName(WorkPath("clip.avi"));
    ASSERT_TRUE(today.LoadDefaultFile());
    EXPECT_EQ(today.GetObjectList()->size(), 7u);
    EXPECT_FALSE(today.IsModified());
    // KnowsFile is what lets the later save replace the file without the overwrite question.
    EXPECT_TRUE(today.KnowsFile(AntPath()));
    // A document that already holds objects does not read the file again, so the count stays 7.
    EXPECT_FALSE(today.LoadDefaultFile()) << "read twice";
    EXPECT_EQ(today.GetObjectList()->size(), 7u);
    Add(today, new CDrawLine, -1, {{1, 2}, {3, 4}});
    Prompter().ExpectMessageBox(
        QStringLiteral("Annotations successfully saved to file %1.").arg(AntPath()), IDOK);
    // Only the success message is scripted: there is no question, and the file ends with the 7
    // loaded objects plus the new line.
    EXPECT_EQ(today.SaveToDefaultFile(), 1);
    CAnnotateDoc back;
    ASSERT_EQ(back.LoadAnnotations(AntPath(), TRUE), 1);
    EXPECT_EQ(back.GetObjectList()->size(), 8u);
}

TEST_F(AnnotateDocTest, DefaultAnnotationPath) {
    struct Case {
        const char* name;
        const char* path;
    };
    // Only the extension of the last component is replaced or added; dots in folder names are
    // left, and backslash separators are handled like slashes.
    const Case cases[] = {
        {"/data/run.avi", "/data/run.ant"},
        {"/data/run.v2.raw", "/data/run.v2.ant"},
        {"/data.v2/run", "/data.v2/run.ant"},
        {"C:\\data.v2\\run", "C:\\data.v2\\run.ant"},
        {"clip", "clip.ant"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAnnotateDoc::DefaultAnnotationPath(c.name), QString::fromUtf8(c.path));
}

TEST_F(AnnotateDocTest, ListOperations) {
    CAnnotateDoc doc;
    Add(doc, new CDrawRect, 3, {{0, 0}, {1, 1}});   // 0
    Add(doc, new CDrawRect, -1, {{0, 0}, {1, 1}});  // 1
    Add(doc, new CDrawLine, 4, {{0, 0}, {1, 1}});   // 2
    Add(doc, new CDrawLine, -5, {{0, 0}, {1, 1}});  // 3
    Add(doc, new CDrawRect, 3, {{0, 0}, {1, 1}});   // 4

    // The position is passed in and out: it starts before the first index (-1) going forward and
    // at the list size going back, and each call moves it to the next match.
    int position = -1;
    std::vector<int> forward;
    while (doc.FindNextInFrame(3, &position))
        forward.push_back(position);
    // Frame 3 matches indexes 0 and 4 (frame 3) as well as the objects on frames -1 and -5; index
    // 2 (frame 4) does not.
    EXPECT_EQ(forward, (std::vector<int>{0, 1, 3, 4}));
    position = 5;
    std::vector<int> backward;
    while (doc.FindPreviousInFrame(4, &position))
        backward.push_back(position);
    // Frame 4 matches indexes 3 (frame -5), 2 (frame 4) and 1 (frame -1), but not the two objects
    // on frame 3.
    EXPECT_EQ(backward, (std::vector<int>{3, 2, 1}));

    int selectedAt = -1;
    EXPECT_EQ(doc.GetFirstSelected(&selectedAt), nullptr);
    (*doc.GetObjectList())[2]->SetSelected(TRUE);
    (*doc.GetObjectList())[4]->SetSelected(TRUE);
    EXPECT_EQ(doc.GetFirstSelected(&selectedAt), (*doc.GetObjectList())[2]);
    EXPECT_EQ(selectedAt, 2);

    // Copies of the two selected objects, indexes 2 and 4, are appended in list order; each copy
    // is moved by 10 in both coordinates, keeps its frame, and takes over the selection from its
    // original.
    doc.DuplicateSelected();
    ASSERT_EQ(doc.GetObjectList()->size(), 7u);
    const CDrawObjectList& list = *doc.GetObjectList();
    EXPECT_STREQ(list[5]->GetRuntimeClass()->m_lpszClassName, "CDrawLine");
    EXPECT_STREQ(list[6]->GetRuntimeClass()->m_lpszClassName, "CDrawRect");
    EXPECT_EQ(list[5]->GetPoint(1, FALSE), CDoublePoint(11, 11));
    EXPECT_EQ(list[5]->GetFrame(), 4);
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i]->IsSelected() != 0, i >= 5) << i;

    doc.ClearAllModified();
    // Indexes 0 and 4 and the copy of index 4 are on frame 3 and go; the rectangle on -1, the
    // lines on 4 and -5 and the line's copy stay, giving {2, 1, 1, 1}.
    doc.DeleteObjectsOfFrame(3);  // Exactly 3: objects on all frames stay.
    EXPECT_EQ(Types(doc), (std::vector<int>{2, 1, 1, 1}));
    // Deleting marks the document modified again after the marks were cleared.
    EXPECT_TRUE(doc.IsModified());
    doc.DeleteSelectedObjects();  // The line's copy.
    EXPECT_EQ(Types(doc), (std::vector<int>{2, 1, 1}));
    doc.SelectAll(TRUE);
    doc.DeleteSelectedObjects();
    EXPECT_TRUE(doc.GetObjectList()->empty());
}

TEST_F(AnnotateDocTest, ExactlyMaxShortObjectsUseTheLongCount) {
    CAnnotateDoc doc;
    // 0xFFFF is the largest value the short count can hold, and here it serves only to announce a
    // long count.
    for (int i = 0; i < 0xFFFF; ++i)
        doc.GetObjectList()->push_back(new CDrawRect);
    ASSERT_EQ(doc.SaveAnnotations(AntPath(), TRUE), 1);
    const QByteArray bytes = ReadBytes(AntPath());
    // The short count 0xFFFF as an escape, then the 32-bit count 0x0000FFFF, both little-endian:
    // FF FF, then FF FF 00 00.
    EXPECT_EQ(bytes.left(6), QByteArray("\xFF\xFF\xFF\xFF\x00\x00", 6));
    CAnnotateDoc back;
    EXPECT_EQ(back.LoadAnnotations(AntPath(), TRUE), 1);
    EXPECT_EQ(back.GetObjectList()->size(), 0xFFFFu);
}

TEST(CloneDrawObjectTest, ClonesKeepClassAndValues) {
    CDrawBSpline spline;
    spline.SetPoint(0, {1, 2}, TRUE, FALSE);
    spline.SetClosed(TRUE);
    // A clone is a separate object of the same runtime class with the same points and values; the
    // unique_ptr frees it.
    std::unique_ptr<CDrawObject> copy(CloneDrawObject(&spline));
    ASSERT_TRUE(copy);
    EXPECT_STREQ(copy->GetRuntimeClass()->m_lpszClassName, "CDrawBSpline");
    EXPECT_EQ(static_cast<CDrawPolygon*>(copy.get())->GetClosed(), 1);
    EXPECT_EQ(copy->GetPoint(0, FALSE), CDoublePoint(1, 2));

    CDrawText text;
    text.SetText(QStringLiteral("note"));
    text.SetFont(QStringLiteral("Courier New"), 30, 0, TRUE, FALSE, FALSE, FALSE);
    std::unique_ptr<CDrawObject> textCopy(CloneDrawObject(&text));
    ASSERT_TRUE(textCopy);
    EXPECT_EQ(static_cast<CDrawText*>(textCopy.get())->GetText(), QStringLiteral("note"));
    int height = 0;
    static_cast<CDrawText*>(textCopy.get())
        ->GetFont(nullptr, &height, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(height, 30);
    // A null source gives a null clone.
    EXPECT_EQ(CloneDrawObject(nullptr), nullptr);
}

}  // namespace
