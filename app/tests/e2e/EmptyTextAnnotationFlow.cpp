#include "app/tests/e2e/E2eSupport.h"
#include "platform/framework/Menu.h"
#include "shell/MainFrame.h"
#include "views/AnnotateDoc.h"
#include "views/AnnotateView.h"
#include "views/DrawObject.h"
#include "views/DrawPropsDlg.h"
#include "views/DrawText.h"
#include "views/StreamWnd.h"
#include "views/VidView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QTest>
#include <QWindow>

#include <functional>
#include <vector>

// A user places text annotations from the video's context menu and gives some of them no
// text: those leave nothing behind, neither in the annotation file nor as a change to save; a
// text that is typed stays and is saved.

namespace {

// The objects of an annotation file, read back into a document of its own, as type and text
// ("" for an object that is no text).
std::vector<std::pair<int, QString>> ObjectsOfFile(const QString& path) {
    CAnnotateDoc file;
    EXPECT_EQ(file.LoadAnnotations(path, TRUE), 1) << path.toStdString();
    std::vector<std::pair<int, QString>> objects;
    for (CDrawObject* object : *file.GetObjectList()) {
        const auto* text = dynamic_cast<const CDrawText*>(object);
        objects.emplace_back(object->GetType(), text ? text->GetText() : QString());
    }
    return objects;
}

// A key pressed, or text typed, into whatever has the keys in the dialog's window.
void PressKey(CWnd* dialog, Qt::Key key) {
    QWindow* handle = dialog->GetQWidget()->windowHandle();
    ASSERT_NE(handle, nullptr);
    QTest::keyClick(handle, key);
}

void TypeText(CWnd* dialog, const char* text) {
    QWindow* handle = dialog->GetQWidget()->windowHandle();
    ASSERT_NE(handle, nullptr);
    for (const char* c = text; *c; ++c)
        QTest::keyClick(handle, *c);
}

class EmptyTextAnnotationFlow : public ProgramTest {
protected:
    // Chooses the text tool from the video's context menu and clicks at `at`; the text's
    // properties, which open then, get `answer`. False when they did not open.
    bool PlaceText(CStreamWnd* stream, QPoint at,
                   const std::function<void(CDrawPropsDlg*)>& answer) {
        EXPECT_TRUE(ChooseFromContextMenu(stream, QStringLiteral("Annotate/Text")));
        bool shown = false;
        WhenShown<CDrawPropsDlg>(answer, &shown);
        QTest::mouseClick(stream->GetQWidget(), Qt::LeftButton, Qt::NoModifier, at);
        return shown;
    }
    void SaveAs(CStreamWnd* stream, const QString& path) {
        Prompter().AnswerFileDialog({path});
        Prompter().ExpectMessageBox(
            QStringLiteral("Annotations successfully saved to file %1.").arg(path), IDOK);
        EXPECT_TRUE(
            ChooseFromContextMenu(stream, QStringLiteral("Annotate/Save Annotations As...")));
    }
};

TEST_F(EmptyTextAnnotationFlow, ATextGivenNoTextLeavesNothingBehind) {
    CMainFrame* frame = StartProgram({QStringLiteral(SAMPLE_RECORDING_PATH)});
    ASSERT_NE(frame, nullptr);
    auto* window = static_cast<QMainWindow*>(frame->GetQWidget());
    CVidView* video = FindWindowOf<CVidView>();
    ASSERT_NE(video, nullptr);
    CStreamWnd* stream = video->GetStreamWnd();
    ASSERT_NE(stream, nullptr);
    QWidget* area = stream->GetQWidget();
    ASSERT_TRUE(WaitFor([&] { return Spread(GrabFromScreen(window, area)) > 10; }));
    // Clicks place the reticle while it shows; the drawing wants them.
    video->ShowReticle(false);
    CAnnotateDoc* annotations = stream->GetAnnotateDoc();
    CDrawObjectList& objects = *annotations->GetObjectList();
    const int w = area->width();
    const int h = area->height();

    // A line, saved: the annotations hold no change.
    ASSERT_TRUE(ChooseFromContextMenu(stream, QStringLiteral("Annotate/Line")));
    Drag(area, {w / 4, h / 4}, {w * 3 / 4, h / 4});
    ASSERT_EQ(objects.size(), 1u);
    const QString path = WorkPath(QStringLiteral("marks.ant"));
    SaveAs(stream, path);
    ASSERT_FALSE(annotations->IsModified());

    const struct {
        const char* name;
        std::function<void(CDrawPropsDlg*)> answer;
    } empties[] = {
        {"Escape", [](CDrawPropsDlg* dialog) { PressKey(dialog, Qt::Key_Escape); }},
        {"OK with nothing typed", [](CDrawPropsDlg* dialog) { ClickOnScreen(dialog, IDOK); }},
        {"OK with the text erased",
         [](CDrawPropsDlg* dialog) {
             PressKey(dialog, Qt::Key_Backspace);
             ClickOnScreen(dialog, IDOK);
         }},
    };
    for (const auto& empty : empties) {
        SCOPED_TRACE(empty.name);
        ASSERT_TRUE(PlaceText(stream, {w / 3, h / 2}, empty.answer)) << "no text properties";
        ASSERT_EQ(objects.size(), 1u) << "an empty text stayed";
        EXPECT_EQ(objects[0]->GetType(), 1);
        EXPECT_FALSE(annotations->IsModified()) << "an empty text counts as a change";
        EXPECT_EQ(stream->GetAnnotateView()->GetTool(), CAnnotateView::kSelect);
    }
    SaveAs(stream, path);
    using Objects = std::vector<std::pair<int, QString>>;
    EXPECT_EQ(ObjectsOfFile(path), (Objects{{1, QString()}}));

    // Typed as it is placed, the text stays and is saved.
    ASSERT_TRUE(PlaceText(stream, {w / 3, h / 2}, [](CDrawPropsDlg* dialog) {
        TypeText(dialog, "gate");
        ClickOnScreen(dialog, IDOK);
    })) << "no text properties";
    ASSERT_EQ(objects.size(), 2u);
    auto* text = dynamic_cast<CDrawText*>(objects[1]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "gate");
    EXPECT_TRUE(annotations->IsModified());
    SaveAs(stream, path);
    EXPECT_EQ(ObjectsOfFile(path), (Objects{{1, QString()}, {6, QStringLiteral("gate")}}));

    // Everything is saved: the user quits without a question.
    FindItem(window, QStringLiteral("File/Exit"))->trigger();
    EXPECT_TRUE(WaitFor([&] { return m_app.m_pMainWnd == nullptr; })) << "still running";
}

}  // namespace
