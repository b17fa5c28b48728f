/*
 * Drives CAnnotateView through its mouse, key, command and colour-message handlers and checks the
 * resulting object list, tool state, drawn pixels and saved files. A CAnnotateDoc holds the
 * objects, and a CZoomTransform at scale 1 with no offset makes window points equal image points.
 * The fixture helpers turn coordinates into press, move and release calls, and turn numbered
 * commands into OnCmdMsg calls at offsets from kCommandBase; update probes capture the enable and
 * check states. Properties dialogs are answered by a timer that looks for the active modal widget,
 * while message boxes and file dialogs are answered by the isolated test's prompter, which must be
 * primed before the call that raises them. The last fixture compares the view's per-frame index
 * with a walk over the whole list after a chain of edits, where later edits look up objects that
 * earlier ones made.
 */
#include "frames/MovieAdapter.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/DC.h"
#include "platform/framework/MessageMap.h"
#include "platform/framework/ResourceChain.h"
#include "platform/registry/Registry.h"
#include "platform/wintypes/WinMessages.h"
#include "resources/DrawPropsTemplates.h"
#include "testsupport/IsolatedTest.h"
#include "views/AnnotateDoc.h"
#include "views/AnnotateView.h"
#include "views/CalipersPropsDlg.h"
#include "views/DrawArc.h"
#include "views/DrawBSpline.h"
#include "views/DrawCalipers.h"
#include "views/DrawDimAngle.h"
#include "views/DrawDimLength.h"
#include "views/DrawEllipse.h"
#include "views/DrawInfoPropsDlg.h"
#include "views/DrawLine.h"
#include "views/DrawPolygon.h"
#include "views/DrawPropsDlg.h"
#include "views/DrawRect.h"
#include "views/DrawText.h"
#include "views/JumpNotePropsDlg.h"
#include "views/LengthCalibrationPropsDlg.h"
#include "views/MeasurePointNote.h"
#include "views/SliderPropsDlg.h"
#include "views/ZoomTransform.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

namespace {

using V = CAnnotateView;

// A menu item that remembers what its update handler made of it.
class ProbeCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on; }
    void SetCheck(int check) override { checked = check; }
    // Both start at -1, a value the handlers here never set, so a probe still at -1 shows that the
    // update handler left that state alone.
    BOOL enabled = -1;
    int checked = -1;
};

class AnnotateViewTest : public IsolatedTest {
protected:
    // Every test relies on scale 1 and no offset, so the pixel coordinates handed to the handlers
    // are also the object coordinates that the tests expect back.
    void SetUp() override {
        IsolatedTest::SetUp();
        m_view = std::make_unique<CAnnotateView>();
        m_view->SetDocument(&m_doc);
        // Image and window pixels coincide: scale 1, no pan, a 200 x 200 image.
        m_transform.SetScale(1.0);
        m_transform.SetOffset(0.0, 0.0);
        m_transform.SetImageSize(200.0, 200.0);
        m_view->SetTransform(&m_transform);
    }

    CDrawObjectList& List() { return *m_doc.GetObjectList(); }
    // Presses default to MK_LBUTTON alone; a test adds MK_SHIFT to reach the pan-zoom path instead
    // of the tools.
    void Press(int x, int y, UINT flags = MK_LBUTTON) { m_view->OnLButtonDown(flags, {x, y}); }
    void Move(int x, int y) { m_view->OnMouseMove(MK_LBUTTON, {x, y}); }
    // Release passes flags 0, as the button is no longer held when it comes up.
    void Release(int x, int y) { m_view->OnLButtonUp(0, {x, y}); }
    // A drag is one press, a single move and a release, all at the end point after the press, so a
    // tool that follows the mouse sees exactly one intermediate position.
    void Drag(CPoint from, CPoint to) {
        Press(from.x, from.y);
        Move(to.x, to.y);
        Release(to.x, to.y);
    }
    // Command n is sent as kCommandBase + n with CN_COMMAND. The BOOL tells whether the view's
    // message map handled it; for example, command 27 on a view with no document returns FALSE.
    BOOL Command(UINT number) {
        return m_view->OnCmdMsg(V::kCommandBase + number, CN_COMMAND, nullptr, nullptr);
    }
    // Runs the CN_UPDATE_COMMAND_UI route for kCommandBase + number and returns a fresh probe, so
    // each call starts from -1 and reflects only that one update.
    ProbeCmdUI Update(UINT number) {
        ProbeCmdUI ui;
        ui.m_nID = V::kCommandBase + number;
        m_view->OnCmdMsg(ui.m_nID, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui;
    }
    // Lines go straight into the document's list, bypassing the view's creation path, so they
    // carry no default styles and no owner pointer. Frame -1 is used throughout for a line shown
    // on every frame.
    CDrawObject* AddLine(CDoublePoint a, CDoublePoint b, int frame) {
        auto* line = new CDrawLine;
        line->SetPoint(0, a, TRUE, FALSE);
        line->SetPoint(1, b, TRUE, FALSE);
        line->SetFrame(frame);
        List().push_back(line);
        return line;
    }

    CAnnotateDoc m_doc;
    CZoomTransform m_transform;
    // Declared last so that it is destroyed first, before the document and transform it was given
    // pointers to.
    std::unique_ptr<CAnnotateView> m_view;
};

TEST_F(AnnotateViewTest, DragToolsCreateEachShape) {
    struct Case {
        int tool;
        const CRuntimeClass* cls;
        int type;
        BOOL filled;
    };
    // The type column is what GetType reports for each kind. Lines have no filled state to check,
    // so the filled column is skipped where the type is 1.
    const Case cases[] = {
        {V::kLine, RUNTIME_CLASS(CDrawLine), 1, 1},
        {V::kRect, RUNTIME_CLASS(CDrawRect), 2, 0},
        {V::kFilledRect, RUNTIME_CLASS(CDrawRect), 2, 1},
        {V::kEllipse, RUNTIME_CLASS(CDrawEllipse), 3, 0},
        {V::kFilledEllipse, RUNTIME_CLASS(CDrawEllipse), 3, 1},
        {V::kLengthDimension, RUNTIME_CLASS(CDrawDimLength), 7, 0},
    };
    // New objects take the view's current frame, so this 4 must come back from each object's
    // GetFrame.
    m_view->SetCurrentFrame(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        m_view->SetTool(c.tool);
        // Under the unit transform, the press at (10, 10) becomes point 0 and the release at (50,
        // 40) becomes point 1 unchanged.
        Drag({10, 10}, {50, 40});
        ASSERT_FALSE(List().empty());
        CDrawObject* o = List().back();
        EXPECT_EQ(o->GetRuntimeClass(), c.cls);
        EXPECT_EQ(o->GetType(), c.type);
        if (c.type != 1) {
            EXPECT_EQ(o->GetFilled(), c.filled);
        }
        EXPECT_EQ(o->GetFrame(), 4);
        EXPECT_EQ(o->GetPoint(0, FALSE), CDoublePoint(10, 10));
        EXPECT_EQ(o->GetPoint(1, FALSE), CDoublePoint(50, 40));
        EXPECT_TRUE(o->IsSelected());
        // The colours are Windows COLORREF values laid out as 0x00BBGGRR, so the defaults are
        // green lines, yellow fill and red text.
        EXPECT_EQ(o->GetLineColor(), 0x00FF00u);
        EXPECT_EQ(o->GetFillColor(), 0x00FFFFu);
        EXPECT_EQ(o->GetTextColor(), 0x0000FFu);
        // After one drag the view falls back to the select tool, has no object under construction
        // and is not dragging, so each case must call SetTool again.
        EXPECT_EQ(m_view->GetTool(), V::kSelect);
        EXPECT_EQ(m_view->GetCurrentObject(), nullptr);
        EXPECT_FALSE(m_view->IsDragging());
    }
    // Six drags make six objects, and each new selection replaces the previous one, which leaves
    // exactly one object selected.
    EXPECT_EQ(List().size(), std::size(cases));
    int selected = 0;
    for (CDrawObject* o : List())
        selected += o->IsSelected() ? 1 : 0;
    EXPECT_EQ(selected, 1);
}

TEST_F(AnnotateViewTest, MultiClickToolsBuildVertexByVertex) {
    struct Case {
        int tool;
        const CRuntimeClass* cls;
        bool endsByItself;
    };
    // endsByItself marks the three-point kinds that finish on the third press; polygons and curves
    // keep taking points until another tool is chosen.
    const Case cases[] = {
        {V::kPolygon, RUNTIME_CLASS(CDrawPolygon), false},
        {V::kFilledPolygon, RUNTIME_CLASS(CDrawPolygon), false},
        {V::kCurve, RUNTIME_CLASS(CDrawBSpline), false},
        {V::kClosedCurve, RUNTIME_CLASS(CDrawBSpline), false},
        {V::kAngleDimension, RUNTIME_CLASS(CDrawDimAngle), true},
        {V::kArc, RUNTIME_CLASS(CDrawArc), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        m_view->SetTool(c.tool);
        Press(10, 10);
        // The first press already makes two points: the anchor and a second one that tracks the
        // mouse.
        EXPECT_EQ(m_view->GetCurrentObject()->GetPointCount(), 2);
        Move(60, 10);
        Release(60, 10);
        // Release keeps both the tool and the drag alive, so the next press continues the same
        // object.
        EXPECT_EQ(m_view->GetTool(), c.tool);
        EXPECT_TRUE(m_view->IsDragging());
        // A press at the tracked position fixes point 1 at (60, 10) and appends point 2, which
        // then follows the mouse.
        Press(60, 10);
        CDrawObject* o = m_view->GetCurrentObject();
        ASSERT_TRUE(o);
        EXPECT_EQ(o->GetPointCount(), 3);
        Move(60, 60);  // The newest point follows the mouse between presses.
        Release(60, 60);
        EXPECT_EQ(o->GetPoint(2, FALSE), CDoublePoint(60, 60));
        if (c.endsByItself) {
            Move(30, 70);
            Press(30, 70);  // Places point 2 and ends.
            Release(30, 70);
            EXPECT_EQ(m_view->GetTool(), V::kSelect);
            EXPECT_EQ(o->GetPointCount(), 3);
            EXPECT_EQ(o->GetPoint(2, FALSE), CDoublePoint(30, 70));
        } else {
            // Switching to the select tool is what finishes an open-ended shape and clears the
            // current object.
            m_view->SetTool(V::kSelect);
        }
        EXPECT_EQ(m_view->GetCurrentObject(), nullptr);
        EXPECT_EQ(o->GetRuntimeClass(), c.cls);
        EXPECT_EQ(o->GetPoint(0, FALSE), CDoublePoint(10, 10));
        EXPECT_EQ(o->GetPoint(1, FALSE), CDoublePoint(60, 10));
    }
    // The list holds the objects in case order, so index 4 is the angle dimension, 3 is the closed
    // curve and 2 is the open curve.
    auto* angle = dynamic_cast<CDrawDimAngle*>(List()[4]);
    ASSERT_TRUE(angle);
    // UpdateValue is called before reading, so the value reflects the final points.
    angle->UpdateValue();
    // Arms (-50, 0) and (-30, 60) from the vertex (60, 10).
    EXPECT_NEAR(angle->GetValue(), 63.435, 0.01);
    auto* closed = dynamic_cast<CDrawBSpline*>(List()[3]);
    ASSERT_TRUE(closed);
    // Both curve tools make CDrawBSpline, so the closed flag is the only difference between them.
    EXPECT_TRUE(closed->GetClosed());
    EXPECT_FALSE(dynamic_cast<CDrawBSpline*>(List()[2])->GetClosed());
}

// The text properties dialog that opens while `act` runs, answered by `answer` with the dialog
// and its text field; false when none opened.
bool AnswerTextDialog(const std::function<void()>& act,
                      const std::function<void(CDrawPropsDlg&, QLineEdit&)>& answer) {
    bool answered = false;
    // The timer fires from inside the modal loop that act starts, polling every 5 ms until a
    // CDrawPropsDlg is the active modal widget; it then stops, so the answer runs once.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog =
            dynamic_cast<CDrawPropsDlg*>(CWnd::FromWidget(QApplication::activeModalWidget()));
        if (!dialog)
            return;
        poll.stop();
        auto* field =
            qobject_cast<QLineEdit*>(dialog->GetDlgItem(CDrawPropsDlg::kText)->GetQWidget());
        // An assertion failure here returns only from the lambda, before answered is set, so the
        // caller's check of the result fails as well.
        ASSERT_NE(field, nullptr);
        answered = true;
        answer(*dialog, *field);
    });
    poll.start();
    act();
    // Stopped again for the case where no dialog appeared, so that no poll fires after act has
    // returned.
    poll.stop();
    return answered;
}

// Clicks the dialog control with the given id, such as IDOK, IDCANCEL or kApply, through a real Qt
// mouse event.
void ClickButton(CDrawPropsDlg& dialog, int id) {
    QTest::mouseClick(dialog.GetDlgItem(id)->GetQWidget(), Qt::LeftButton);
}

class AnnotateTextTest : public AnnotateViewTest {
protected:
    // The dialog templates are added to the resource chain so that the properties dialog can be
    // built. TearDown removes this member's address from the chain before the fixture goes away.
    void SetUp() override {
        AnnotateViewTest::SetUp();
        m_templates.name = QStringLiteral("properties");
        m_templates.dialogs = DrawPropsTemplates();
        CResourceChain::AddModule(&m_templates);
    }
    void TearDown() override {
        CResourceChain::RemoveModule(&m_templates);
        AnnotateViewTest::TearDown();
    }
    // A click with the text tool at (x, y), its dialog answered by `answer`.
    bool PlaceText(int tool, int x, int y,
                   const std::function<void(CDrawPropsDlg&, QLineEdit&)>& answer) {
        m_view->SetTool(tool);
        return AnswerTextDialog(
            [&] {
                Press(x, y);
                Release(x, y);
            },
            answer);
    }
    std::vector<CDrawText*> Texts() {
        // Filters by dynamic_cast, so the lines in the same list are skipped.
        std::vector<CDrawText*> texts;
        for (CDrawObject* o : List())
            if (auto* text = dynamic_cast<CDrawText*>(o))
                texts.push_back(text);
        return texts;
    }

    CResourceModule m_templates;
};

// A click with a text tool places the text and opens its properties at once, its blank text
// selected, so that what the user types is the whole text.
TEST_F(AnnotateTextTest, TextToolsPlaceAtOnceAndAskForTheText) {
    for (int tool : {int(V::kText), int(V::kFilledText)}) {
        SCOPED_TRACE(tool);
        // Cleared for each tool, so that List().back() and the size check see only the text just
        // placed.
        m_doc.DeleteAllObjects();
        CDrawText* asked = nullptr;
        ASSERT_TRUE(PlaceText(tool, 20, 30, [&](CDrawPropsDlg& dialog, QLineEdit& field) {
            // Inside the answer the text object is already in the list, which shows that it is
            // placed before the dialog appears.
            asked = dynamic_cast<CDrawText*>(List().back());
            // The field starts as one selected blank, so keyClicks replaces it entirely and the
            // text becomes exactly "Gate".
            EXPECT_EQ(field.text(), " ");
            QTest::keyClicks(&field, "Gate");
            ClickButton(dialog, IDOK);
        })) << "no properties dialog";
        ASSERT_EQ(List().size(), 1u);
        auto* text = dynamic_cast<CDrawText*>(List().back());
        ASSERT_TRUE(text);
        EXPECT_EQ(text, asked);
        EXPECT_EQ(text->GetText(), "Gate");
        EXPECT_EQ(text->GetFilled(), tool == V::kFilledText);
        EXPECT_EQ(text->GetPoint(0, FALSE), CDoublePoint(20, 30));
        QString face;
        int height = 0;
        // Only the face and height are read; nullptr skips the other out parameters.
        text->GetFont(&face, &height, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(face, "Arial");
        EXPECT_EQ(height, 18);
        EXPECT_EQ(m_view->GetTool(), V::kSelect);
    }
}

// A text given no text when it is placed is not kept, and the document is as it was: the other
// objects stay and a document without changes still has none.
TEST_F(AnnotateTextTest, TextPlacedWithoutTextIsNotKept) {
    using Answer = std::function<void(CDrawPropsDlg&, QLineEdit&)>;
    // Each answer ends the dialog with no usable text: Escape, Cancel, OK on the blank, OK on an
    // emptied field, OK on blanks only, or Apply of blanks followed by Cancel. Every one must
    // remove the new text.
    const struct {
        const char* name;
        Answer answer;
    } answers[] = {
        {"Escape",
         [](CDrawPropsDlg&, QLineEdit& field) { QTest::keyClick(&field, Qt::Key_Escape); }},
        {"Cancel", [](CDrawPropsDlg& dialog, QLineEdit&) { ClickButton(dialog, IDCANCEL); }},
        {"OK on the blank", [](CDrawPropsDlg& dialog, QLineEdit&) { ClickButton(dialog, IDOK); }},
        {"OK on an emptied field",
         [](CDrawPropsDlg& dialog, QLineEdit& field) {
             QTest::keyClick(&field, Qt::Key_Backspace);
             ClickButton(dialog, IDOK);
         }},
        {"OK on blanks only",
         [](CDrawPropsDlg& dialog, QLineEdit& field) {
             QTest::keyClicks(&field, "   ");
             ClickButton(dialog, IDOK);
         }},
        {"Apply on blanks, then Cancel",
         [](CDrawPropsDlg& dialog, QLineEdit& field) {
             QTest::keyClicks(&field, "  ");
             ClickButton(dialog, CDrawPropsDlg::kApply);
             ClickButton(dialog, IDCANCEL);
         }},
    };
    for (const auto& a : answers) {
        // Run once with the document clean and once already modified, to show that the modified
        // flag returns to exactly its earlier state rather than being cleared or set.
        for (const bool changedBefore : {false, true}) {
            SCOPED_TRACE(testing::Message() << a.name << (changedBefore ? ", changed" : ""));
            m_doc.DeleteAllObjects();
            CDrawObject* line = AddLine({10, 10}, {100, 10}, -1);
            // Cleared after adding the line, so that the line's addition does not count as a
            // change.
            m_doc.ClearAllModified();
            if (changedBefore)
                m_doc.SetModifiedFlag();
            ASSERT_TRUE(PlaceText(V::kText, 20, 30, a.answer)) << "no properties dialog";
            ASSERT_EQ(List().size(), 1u);
            EXPECT_EQ(List().front(), line);
            // The BOOL is converted to bool for the comparison with changedBefore.
            EXPECT_EQ(m_doc.IsModified() != FALSE, changedBefore);
            EXPECT_EQ(m_view->GetTool(), V::kSelect);
            EXPECT_EQ(m_view->GetCurrentObject(), nullptr);
        }
    }
}

// The text of a text box is typed when it is placed and changed in the properties dialog a
// double-click on it opens; the annotation file keeps it. Emptied there, the text goes.
TEST_F(AnnotateTextTest, TextIsTypedInItsPropertiesAndKeptInTheFile) {
    ASSERT_TRUE(PlaceText(V::kText, 20, 30, [](CDrawPropsDlg& dialog, QLineEdit& field) {
        QTest::keyClicks(&field, "Runway");
        ClickButton(dialog, IDOK);
    }));
    auto* text = dynamic_cast<CDrawText*>(List().back());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetText(), "Runway");
    // Drawn once, as the window's paint does: the box reaches to the end of the text.
    QImage image(200, 200, QImage::Format_RGB32);
    {
        CDC dc(&image);
        // Drawn on frame 0, the view's current frame, so the double-clicks below find the text
        // where it was drawn.
        m_view->DrawObjects(&dc, 0, &m_transform);
    }
    ASSERT_TRUE(AnswerTextDialog(
        [&] {
            // A double-click at the text's anchor (20, 30) opens its properties with the field
            // enabled for editing.
            m_view->OnLButtonDblClk(0, {20, 30});
        },
        [](CDrawPropsDlg& dialog, QLineEdit& field) {
            EXPECT_TRUE(field.isEnabled());
            // End moves the cursor past the existing text, so " 2" is appended rather than
            // replacing it.
            QTest::keyClick(&field, Qt::Key_End);
            QTest::keyClicks(&field, " 2");
            ClickButton(dialog, IDOK);
        }))
        << "no properties dialog";
    EXPECT_EQ(text->GetText(), "Runway 2");

    const QString path = WorkPath("text.ant");
    // Both SaveAnnotations and LoadAnnotations return 1 on success in this test.
    ASSERT_EQ(m_doc.SaveAnnotations(path, TRUE), 1);
    CAnnotateDoc reloaded;
    ASSERT_EQ(reloaded.LoadAnnotations(path, TRUE), 1);
    ASSERT_EQ(reloaded.GetObjectList()->size(), 1u);
    auto* loaded = dynamic_cast<CDrawText*>(reloaded.GetObjectList()->front());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetText(), "Runway 2");

    // Saved, then emptied: the text goes, and that is a change to save.
    CDrawObject* line = AddLine({10, 100}, {100, 100}, -1);
    // Cleared after adding the line, so that IsModified below comes only from removing the text.
    m_doc.ClearAllModified();
    ASSERT_TRUE(AnswerTextDialog(
        [&] {
            m_view->OnLButtonDblClk(0, {20, 30});
        },
        [](CDrawPropsDlg& dialog, QLineEdit& field) {
            field.selectAll();
            QTest::keyClick(&field, Qt::Key_Delete);
            ClickButton(dialog, IDOK);
        }));
    EXPECT_TRUE(Texts().empty());
    ASSERT_EQ(List().size(), 1u);
    EXPECT_EQ(List().front(), line);
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(AnnotateViewTest, SelectMoveAndEditPoints) {
    CDrawObject* line = AddLine({10, 10}, {100, 10}, -1);
    CDrawObject* hidden = AddLine({10, 10}, {100, 10}, 9);  // Not on frame 0: never clicked.
    // A press on the line's middle selects it and starts moving the whole object.
    Press(50, 10);
    EXPECT_TRUE(line->IsSelected());
    EXPECT_FALSE(hidden->IsSelected());
    Move(60, 20);
    Release(60, 20);
    // The move by (10, 10) shifts both points: (10, 10) becomes (20, 20) and (100, 10) becomes
    // (110, 20).
    EXPECT_EQ(line->GetPoint(0, FALSE), CDoublePoint(20, 20));
    EXPECT_EQ(line->GetPoint(1, FALSE), CDoublePoint(110, 20));
    EXPECT_FALSE(m_view->IsDragging());
    Press(111, 21);  // Within 4 pixels of point 1.
    Move(120, 50);
    // The point takes the release position (125, 55), not the last move at (120, 50).
    Release(125, 55);
    EXPECT_EQ(line->GetPoint(1, FALSE), CDoublePoint(125, 55));
    EXPECT_EQ(line->GetPoint(0, FALSE), CDoublePoint(20, 20));
    Press(180, 180);  // Nothing there: the selection goes.
    Release(180, 180);
    EXPECT_FALSE(line->IsSelected());
    // Shift hands the press to the pan-zoom handling: nothing is selected.
    Press(60, 30, MK_LBUTTON | MK_SHIFT);
    Release(60, 30);
    EXPECT_FALSE(line->IsSelected());
}

TEST_F(AnnotateViewTest, HoverMarksThePointUnderTheMouse) {
    CDrawObject* line = AddLine({10, 10}, {100, 10}, 5);  // Hovering ignores the frame rule.
    // Moves with flags 0 are hovers. (99, 11) lies within a pixel of point 1 at (100, 10), so that
    // point is marked.
    m_view->OnMouseMove(0, {99, 11});
    EXPECT_TRUE(line->HasMarkedPoint());
    // Far from both points, so the mark is cleared.
    m_view->OnMouseMove(0, {50, 80});
    EXPECT_FALSE(line->HasMarkedPoint());
}

TEST_F(AnnotateViewTest, KeysMoveInsertAndDelete) {
    auto* triangle = new CDrawPolygon;
    triangle->SetPoint(0, {10, 10}, TRUE, FALSE);
    triangle->SetPoint(1, {90, 10}, TRUE, FALSE);
    triangle->SetPoint(2, {50, 80}, TRUE, FALSE);
    List().push_back(triangle);
    // Selected directly, so the keys act on the triangle without a click.
    triangle->SetSelected(TRUE);
    struct Step {
        UINT key;
        CDoublePoint expectedFirst;
    };
    // Each arrow moves the selected object one unit: left takes (10, 10) to (9, 10), up to (9, 9),
    // right to (10, 9), and down back to (10, 10).
    const Step steps[] = {
        {VK_LEFT, {9, 10}}, {VK_UP, {9, 9}}, {VK_RIGHT, {10, 9}}, {VK_DOWN, {10, 10}}};
    for (const Step& s : steps) {
        m_view->OnKeyDown(s.key, 1, 0);
        EXPECT_EQ(triangle->GetPoint(0, FALSE), s.expectedFirst) << s.key;
    }
    // Hovering over vertex 2 at (50, 80) marks it for the Delete below.
    m_view->OnMouseMove(0, {50, 80});
    m_view->OnKeyDown(VK_DELETE, 1, 0);  // The vertex under the mouse goes; no question.
    ASSERT_EQ(triangle->GetPointCount(), 2);
    // The remaining second vertex keeps its place at (90, 10).
    EXPECT_EQ(triangle->GetPoint(1, FALSE), CDoublePoint(90, 10));
    m_view->OnMouseMove(0, {50, 40});
    // Insert with the mouse at (50, 40) adds a vertex, bringing the count back to 3.
    m_view->OnKeyDown(VK_INSERT, 1, 0);
    EXPECT_EQ(triangle->GetPointCount(), 3);
    triangle->RemovePoint(2);
    // Delete on the whole selected object asks first: IDNO leaves the list as it was, and IDYES
    // empties it.
    Prompter().ExpectMessageBox("Delete selected annotation?", IDNO);
    m_view->OnKeyDown(VK_DELETE, 1, 0);
    EXPECT_EQ(List().size(), 1u);
    Prompter().ExpectMessageBox("Delete selected annotation?", IDYES);
    m_view->OnKeyDown(VK_DELETE, 1, 0);
    EXPECT_TRUE(List().empty());
}

TEST_F(AnnotateViewTest, RestackingOrder) {
    struct Case {
        UINT command;
        int selected;
        const char* expected;
    };
    // At frame 3: B (frame 5) is passed over by forward and backward.
    const Case cases[] = {
        {17, 0, "BCAD"}, {18, 0, "BCDA"}, {19, 3, "ABDC"}, {20, 3, "DABC"},
        {17, 3, "ABCD"}, {19, 0, "ABCD"}, {19, 2, "CABD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.command << " on " << c.selected);
        m_doc.DeleteAllObjects();
        const int frames[] = {-1, 5, -1, -1};
        for (int i = 0; i < 4; ++i) {
            CDrawObject* o = AddLine({0, 0}, {1, 1}, frames[i]);
            // The index records each object's letter, so the order string can be rebuilt after the
            // move.
            o->SetIndex(i);
        }
        List()[c.selected]->SetSelected(TRUE);
        m_view->SetCurrentFrame(3);
        // Each command reports itself handled, even when nothing moves.
        EXPECT_TRUE(Command(c.command));
        QString order;
        for (CDrawObject* o : List())
            order += QChar('A' + o->GetIndex());
        EXPECT_EQ(order, QString::fromLatin1(c.expected));
    }
}

TEST_F(AnnotateViewTest, FrameRuleCommandsAndChecks) {
    CDrawObject* o = AddLine({0, 0}, {10, 10}, -1);
    m_view->SetCurrentFrame(7);
    // With nothing selected, no rule is checked and the commands leave the line's frame at -1.
    for (UINT n : {21u, 22u, 23u}) {
        EXPECT_EQ(Update(n).checked, 0) << n;  // No selection: nothing checked.
        Command(n);
    }
    EXPECT_EQ(o->GetFrame(), -1);
    o->SetSelected(TRUE);
    struct Case {
        UINT command;
        int frame;
        int checks[3];
    };
    const Case cases[] = {
        {22, -9, {0, 1, 0}},
        {23, -1, {0, 0, 1}},
        {21, 7, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Command(c.command);
        EXPECT_EQ(o->GetFrame(), c.frame);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Update(21 + i).checked, c.checks[i]) << 21 + i;
    }
}

TEST_F(AnnotateViewTest, ToolCommandsAndTheirChecks) {
    struct Case {
        UINT command;
        int tool;
    };
    // Commands 7 and 11 choose the tools of the same number. Commands 30, 31, 12 and 34 choose the
    // two dimension tools, select and no tool.
    const Case cases[] = {{0, V::kLine},
                          {1, V::kArc},
                          {2, V::kRect},
                          {7, 7},
                          {11, 11},
                          {30, V::kLengthDimension},
                          {31, V::kAngleDimension},
                          {12, V::kSelect},
                          {34, V::kNoTool}};
    // After each tool command, exactly that command is checked among all of these.
    const UINT toolCommands[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 30, 31, 34};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        m_view->SetTool(V::kPolygon);
        // The press starts a polygon. The command must end it, clearing the current object and the
        // drag.
        Press(10, 10);  // A polygon under way ends with any tool command.
        EXPECT_TRUE(Command(c.command));
        EXPECT_EQ(m_view->GetTool(), c.tool);
        EXPECT_EQ(m_view->GetCurrentObject(), nullptr);
        EXPECT_FALSE(m_view->IsDragging());
        for (UINT other : toolCommands)
            EXPECT_EQ(Update(other).checked, other == c.command ? 1 : 0) << other;
    }
    // With no tool a press goes to the pan-zoom handling.
    const size_t count = List().size();
    // With kNoTool, a press makes no object, so the count is unchanged.
    Press(30, 30);
    Release(30, 30);
    EXPECT_EQ(List().size(), count);
}

TEST_F(AnnotateViewTest, DuplicateDisplayAndShowCommands) {
    CDrawObject* o = AddLine({0, 0}, {10, 10}, -1);
    // Duplicate, command 13, is enabled only while something is selected.
    EXPECT_EQ(Update(13).enabled, FALSE);
    o->SetSelected(TRUE);
    EXPECT_EQ(Update(13).enabled, TRUE);
    Command(13);
    // The copy is appended and selected, and the original is deselected. The copy is moved by (10,
    // 10), so point 0 goes from (0, 0) to (10, 10).
    ASSERT_EQ(List().size(), 2u);
    EXPECT_FALSE(o->IsSelected());
    EXPECT_TRUE(List()[1]->IsSelected());
    EXPECT_EQ(List()[1]->GetPoint(0, FALSE), CDoublePoint(10, 10));

    // Command 28 starts checked and toggles the display flag of every object, the copy included.
    EXPECT_EQ(Update(28).checked, 1);
    Command(28);
    EXPECT_EQ(Update(28).checked, 0);
    EXPECT_FALSE(o->GetDisplayFlag());
    EXPECT_FALSE(List()[1]->GetDisplayFlag());
    // Command 29 turns the view's annotations off.
    EXPECT_EQ(Update(29).checked, 1);
    Command(29);
    EXPECT_EQ(Update(29).checked, 0);
    EXPECT_FALSE(m_view->AreAnnotationsShown());
    // Hidden annotations take no clicks.
    Press(10, 10);
    EXPECT_FALSE(m_view->IsDragging());
}

TEST_F(AnnotateViewTest, DeleteCommandsAsk) {
    AddLine({0, 0}, {10, 10}, 2);
    AddLine({0, 0}, {10, 10}, -1);
    m_view->SetCurrentFrame(2);
    // The prompter must be primed before each command that asks.
    Prompter().ExpectMessageBox("Delete annotations in the current frame?", IDYES);
    // Command 26 removes only the frame-2 line; the frame -1 line shows on frame 2 but stays.
    Command(26);
    ASSERT_EQ(List().size(), 1u);
    EXPECT_EQ(List()[0]->GetFrame(), -1);
    Prompter().ExpectMessageBox("Delete all annotations?", IDNO);
    Command(27);
    EXPECT_EQ(List().size(), 1u);
    Prompter().ExpectMessageBox("Delete all annotations?", IDYES);
    Command(27);
    EXPECT_TRUE(List().empty());
    Command(27);  // Nothing to delete: no question.
    // Command 25, which saves annotations, is disabled while the list is empty.
    EXPECT_EQ(Update(25).enabled, FALSE);
}

TEST_F(AnnotateViewTest, UnknownAndMissingKindsAreRefused) {
    Prompter().ExpectMessageBox("Unrecognized annotation object requested.", IDOK);
    // An unknown type 99 raises the message and yields nullptr.
    EXPECT_EQ(m_view->CreateObjectOfType(99, 0), nullptr);
    CAnnotateView unbound;
    // A view with no document yields nullptr even for a known type and leaves commands unhandled.
    EXPECT_EQ(unbound.CreateObjectOfType(V::kLine, 0), nullptr);
    EXPECT_FALSE(unbound.OnCmdMsg(V::kCommandBase + 27, CN_COMMAND, nullptr, nullptr));
}

TEST_F(AnnotateViewTest, ColourMessagesChangeDefaultsAndSelection) {
    CDrawObject* o = AddLine({0, 0}, {10, 10}, -1);
    o->SetSelected(TRUE);
    // kSetColourMessage with kFillColour changes both the selected object's fill and the view's
    // default fill.
    EXPECT_EQ(m_view->OnColourMessage(V::kSetColourMessage, 0x123456, V::kFillColour), 1);
    EXPECT_EQ(o->GetFillColor(), 0x123456u);
    EXPECT_EQ(m_view->GetStyles().fillColour, 0x123456u);
    // The target-colour message with 0 changes the line colour, since the target starts at the
    // line colour.
    EXPECT_EQ(m_view->OnColourMessage(V::kSetTargetColourMessage, 0x000042, 0), 1);
    EXPECT_EQ(o->GetLineColor(), 0x000042u);  // The target starts at the line colour.
    // Message 102 is answered with 1 and message 106 with 0.
    EXPECT_EQ(m_view->OnColourMessage(102, 7, 7), 1);
    EXPECT_EQ(m_view->OnColourMessage(106, 7, 7), 0);
}

TEST_F(AnnotateViewTest, MovieAdapterReachesEveryObjectAndLoadedOnes) {
    AddLine({0, 0}, {10, 10}, -1);
    auto* length = new CDrawDimLength;
    List().push_back(length);
    auto adapter = std::make_unique<CMovieAdapter>();
    CMovieAdapter* raw = adapter.get();
    // Setting the adapter makes it the owner of every object already in the list.
    m_view->SetMovieAdapter(std::move(adapter));
    for (CDrawObject* o : List())
        EXPECT_EQ(o->GetOwnerPointer(), raw);
    m_view->SetTool(V::kRect);
    Drag({5, 5}, {20, 20});
    // Objects made afterwards by a tool get the same owner.
    EXPECT_EQ(List().back()->GetOwnerPointer(), raw);

    // Saved and opened again through the annotation commands.
    const QString path = WorkPath("clip.ant");
    // The file dialog answer is queued before command 25, which saves to that path and then
    // reports success.
    Prompter().AnswerFileDialog({path});
    Prompter().ExpectMessageBox(
        QStringLiteral("Annotations successfully saved to file %1.").arg(path), IDOK);
    Command(25);
    ASSERT_TRUE(QFile::exists(path));
    // The adapter is removed before loading, so loaded objects get no owner.
    m_view->SetMovieAdapter(nullptr);
    Prompter().ExpectMessageBox("Delete existing annotations?", IDYES);
    Prompter().AnswerFileDialog({path});
    Command(24);
    // IDYES replaces the list with the three saved objects in their saved order: the line, the
    // length dimension of type 7, and the rectangle ending at (20, 20).
    ASSERT_EQ(List().size(), 3u);
    EXPECT_EQ(List()[1]->GetType(), 7);
    EXPECT_EQ(List()[2]->GetPoint(1, FALSE), CDoublePoint(20, 20));
    EXPECT_EQ(List()[0]->GetOwnerPointer(), nullptr);
    auto second = std::make_unique<CMovieAdapter>();
    raw = second.get();
    m_view->SetMovieAdapter(std::move(second));
    Prompter().ExpectMessageBox("Delete existing annotations?", IDNO);
    Prompter().AnswerFileDialog({path});
    // IDNO keeps the three objects and appends three more, and the new adapter owns all six.
    Command(24);  // Appends to what is there.
    ASSERT_EQ(List().size(), 6u);
    for (CDrawObject* o : List())
        EXPECT_EQ(o->GetOwnerPointer(), raw);
    const auto& files = Prompter().FilePrompts();
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files.back().filter, "Annotation Files (*.ant)|*.ant||");
    EXPECT_EQ(files.back().defaultExt, "ant");
}

TEST_F(AnnotateViewTest, DraggingAMeasurePointsHandleLinksACaliperBetweenPoints) {
    // Both points are on measure-point frames 3 and 7, at (50, 100) and (150, 100).
    auto* first = static_cast<CMeasurePointNote*>(m_view->AddMeasurePoint(3, {50.0, 100.0}, 1));
    auto* second = static_cast<CMeasurePointNote*>(m_view->AddMeasurePoint(7, {150.0, 100.0}, 1));
    ASSERT_TRUE(first && second);
    // The markers and buttons are placed where they were last drawn.
    QImage image(200, 200, QImage::Format_RGB32);
    CDC dc(&image);
    // The markers and handles are placed where they were last drawn, so this draw must come before
    // any click on them.
    m_view->DrawObjects(&dc, 3, &m_transform);
    m_view->SetCurrentFrame(3);
    CDrawCalipers::LinkPair a, b;
    first->GetLinkPair(&a.pointId, &a.serial);
    second->GetLinkPair(&b.pointId, &b.serial);

    // From the first point's drag handle (32 pixels above its marker) to the second's marker.
    Press(50, 68);
    // A press on the handle switches the tool to kTrackCaliper.
    EXPECT_EQ(m_view->GetTool(), V::kTrackCaliper);
    Move(120, 90);
    Release(151, 101);
    // Two points and the caliper make three objects, with the caliper inserted at the front of the
    // list.
    ASSERT_EQ(List().size(), 3u);
    auto* caliper = dynamic_cast<CDrawCalipers*>(List().front());
    ASSERT_NE(caliper, nullptr);
    EXPECT_EQ(caliper->GetType(), 16);
    // The ends snap to the markers, (50, 100) and (150, 100), not to the release point (151, 101).
    EXPECT_EQ(caliper->GetPoint(0, FALSE), CDoublePoint(50.0, 100.0));
    EXPECT_EQ(caliper->GetPoint(1, FALSE), CDoublePoint(150.0, 100.0));
    CDrawCalipers::LinkPair end;
    // Each end's link is the pair of the point it joined, and each end frame is that point's
    // frame, 3 and 7.
    caliper->GetEndLink(0, &end);
    EXPECT_EQ(end, a);
    caliper->GetEndLink(1, &end);
    EXPECT_EQ(end, b);
    EXPECT_EQ(caliper->GetEndFrame(0), 3);
    EXPECT_EQ(caliper->GetEndFrame(1), 7);
    EXPECT_EQ(m_view->GetTool(), V::kSelect);
    EXPECT_FALSE(m_view->IsDragging());

    // Released where no measure point is: the new caliper goes again.
    m_view->DrawObjects(&dc, 3, &m_transform);
    Press(50, 68);
    // The press alone already adds a caliper.
    ASSERT_EQ(List().size(), 4u);
    Release(100, 180);
    // A release at (100, 180), away from any marker, removes it again and leaves the first caliper
    // at the front.
    EXPECT_EQ(List().size(), 3u);
    EXPECT_EQ(List().front(), caliper);
}

TEST_F(AnnotateViewTest, SaveGoesBesideTheRecording) {
    m_doc.SetName(WorkPath("run.avi"));
    AddLine({0, 0}, {10, 10}, -1);
    const QString path = WorkPath("run.ant");
    Prompter().ExpectMessageBox(
        QStringLiteral("Annotations successfully saved to file %1.").arg(path), IDOK);
    // Command 32 saves without a file dialog, to the document name with its extension replaced:
    // run.avi becomes run.ant.
    Command(32);
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(AnnotateViewTest, ObjectsDrawOnTheirFrames) {
    struct Placed {
        int frame;
        int y;
    };
    const Placed placed[] = {{-1, 10}, {4, 30}, {-5, 50}};  // -5: from frame 3 on.
    for (const Placed& p : placed) {
        CDrawObject* o = AddLine({10, double(p.y)}, {90, double(p.y)}, p.frame);
        // 0x0000FF as a COLORREF is red, hence the comparison with qRgb(255, 0, 0) below.
        o->SetLineColor(0x0000FF);
    }
    struct Case {
        int frame;
        bool shown[3];
    };
    // The frame-4 line shows only on frame 4. The -5 line is hidden on frames 0 and 2 and shown on
    // 3, 4 and 9. The -1 line shows everywhere.
    const Case cases[] = {
        {0, {true, false, false}}, {2, {true, false, false}}, {3, {true, false, true}},
        {4, {true, true, true}},   {9, {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            CDC dc(&image);
            m_view->DrawObjects(&dc, c.frame, &m_transform);
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(image.pixel(50, placed[i].y) == qRgb(255, 0, 0), c.shown[i]) << i;
    }
    // With annotations turned off, nothing is drawn even on frame 4, where all three would show.
    Command(29);
    QImage hidden(100, 100, QImage::Format_RGB32);
    hidden.fill(Qt::black);
    {
        CDC dc(&hidden);
        m_view->DrawObjects(&dc, 4, &m_transform);
    }
    EXPECT_EQ(hidden.pixel(50, 10), qRgb(0, 0, 0));
}

TEST_F(AnnotateViewTest, DefaultStylesComeFromTheRegistry) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Tolvar\\Vidra OS\\Annotations",
                             KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    RegSetDword(key, "Color Foreground", 0x00112233);
    RegSetDword(key, "Line Thickness", 7);
    RegSetDword(key, "Arrow Tail", 1);
    RegSetDword(key, "Text Font Size", 24);
    RegSetString(key, "Text Face", "Courier");
    // Eight bytes under a number and an over-long face keep their defaults.
    const BYTE eight[8] = {5, 0, 0, 0, 0, 0, 0, 0};
    RegSetValueEx(key, "Line Style", REG_DWORD, eight, sizeof eight);
    RegSetValueEx(key, "Text Bold", REG_DWORD, eight, 2);
    RegCloseKey(key);
    const CAnnotateView::Styles s = CAnnotateView::ReadStyles();
    EXPECT_EQ(s.lineColour, 0x00112233u);
    EXPECT_EQ(s.lineThickness, 7);
    EXPECT_EQ(s.arrowTail, 1);
    // Values not written keep their defaults: arrow head 1, fill 0x00FFFF.
    EXPECT_EQ(s.arrowHead, 1);
    EXPECT_EQ(s.fontSize, 24);
    EXPECT_EQ(s.fontFace, "Courier");
    EXPECT_EQ(s.lineStyle, 0);
    EXPECT_EQ(s.bold, 0);
    EXPECT_EQ(s.fillColour, 0x00FFFFu);

    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Tolvar\\Vidra OS\\Annotations",
                             KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    RegSetString(key, "Text Face", QString(150, 'x'));
    RegCloseKey(key);
    EXPECT_EQ(CAnnotateView::ReadStyles().fontFace, "Arial");

    // A view made after the registry writes gives its new objects the thickness, colour and arrow
    // tail read from there.
    CAnnotateView view;
    CAnnotateDoc doc;
    view.SetDocument(&doc);
    auto* line = dynamic_cast<CDrawLine*>(view.CreateObjectOfType(V::kLine, 0));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->GetLineThickness(), 7);
    EXPECT_EQ(line->GetLineColor(), 0x00112233u);
    EXPECT_TRUE(line->GetArrowTail());
}

// Places an object made by a tool on `frame` with its points at (40, 40), (120, 90) and,
// for the shapes of three or more points, (40, 120).
CDrawObject* PlaceByTool(CAnnotateView& view, int tool, int frame) {
    // An unknown tool yields nullptr, which is passed on to the caller.
    CDrawObject* o = view.CreateObjectOfType(tool, frame);
    if (!o)
        return nullptr;
    const CDoublePoint points[] = {{40.0, 40.0}, {120.0, 90.0}, {40.0, 120.0}};
    // The three-point kinds are the same ones that need a third press when drawn by hand.
    const bool three = tool == V::kPolygon || tool == V::kFilledPolygon || tool == V::kCurve ||
                       tool == V::kClosedCurve || tool == V::kAngleDimension || tool == V::kArc;
    for (int i = 0; i < (three ? 3 : 2); ++i)
        o->SetPointInSpace(i, points[i], points[i], TRUE, TRUE);
    // Calipers also carry a frame for each end, set to the object's frame here.
    if (auto* caliper = dynamic_cast<CDrawCalipers*>(o)) {
        caliper->SetEndFrame(0, frame);
        caliper->SetEndFrame(1, frame);
    }
    // Deselected, so that a test sees selection only from its own clicks.
    o->SetSelected(FALSE);
    return o;
}

TEST_F(AnnotateViewTest, WhatIsDrawnOnEveryFrameIsClickedOnEveryFrame) {
    struct Case {
        const char* name;
        int tool;
        CPoint click;
        bool hit;
    };
    const Case cases[] = {
        {"jump note, on its icon", V::kJumpNote, {15, 40}, true},
        {"slider, in a corner", V::kSlider, {42, 42}, true},
        {"information box", V::kInformation, {80, 60}, true},
        {"measure point, on its marker", V::kMeasurePoint, {40, 40}, true},
        {"caliper between measure points", V::kTrackCaliper, {80, 65}, true},
        {"a line keeps to its own frame", V::kLine, {80, 65}, false},
        {"so does a rectangle", V::kRect, {80, 60}, false},
    };
    QImage image(200, 200, QImage::Format_RGB32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc.DeleteAllObjects();
        // Frame 250 is far from frame 3, so only kinds drawn on every frame can be hit at frame 3.
        CDrawObject* o = PlaceByTool(*m_view, c.tool, 250);
        ASSERT_NE(o, nullptr);
        // Drawn where the user sees it, at frame 3.
        {
            CDC dc(&image);
            m_view->DrawObjects(&dc, 3, &m_transform);
        }
        m_view->SetCurrentFrame(3);
        Press(c.click.x, c.click.y);
        // The click points follow from the placed points (40, 40) and (120, 90): the slider corner
        // at (42, 42), the middles (80, 65) and (80, 60), and the jump note icon left of its
        // anchor at (15, 40).
        EXPECT_EQ(o->IsSelected() != FALSE, c.hit);
        EXPECT_EQ(m_view->IsDragging() != FALSE, c.hit);
        Release(c.click.x, c.click.y);
    }

    // Where an object of the frame on screen and one of another frame overlap, the click takes
    // the one of this frame, whichever lies on top.
    m_doc.DeleteAllObjects();
    CDrawObject* here = PlaceByTool(*m_view, V::kMeasurePoint, 3);
    // Added second, so it lies later in the list at the same spot, yet the click must take the
    // frame-3 point.
    CDrawObject* elsewhere = PlaceByTool(*m_view, V::kMeasurePoint, 4);
    ASSERT_TRUE(here && elsewhere);
    {
        CDC dc(&image);
        m_view->DrawObjects(&dc, 3, &m_transform);
    }
    m_view->SetCurrentFrame(3);
    Press(40, 40);
    EXPECT_TRUE(here->IsSelected());
    EXPECT_FALSE(elsewhere->IsSelected());
    Release(40, 40);
}

TEST_F(AnnotateViewTest, JumpNoteDoubleClickedOnAnotherFrameMovesToItsFrame) {
    struct Case {
        const char* name;
        int noteFrame;
        int landsOn;
    };
    const Case cases[] = {
        {"a note of frame 250", 250, 250},
        {"a note of every frame jumps nowhere", -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc.DeleteAllObjects();
        auto adapter = std::make_unique<CMovieAdapter>();
        CMovieAdapter* movie = adapter.get();
        m_view->SetMovieAdapter(std::move(adapter));
        // The movie starts on frame 3, the frame the note is clicked on.
        movie->SetCurrentFrame(3);
        CDrawObject* note = PlaceByTool(*m_view, V::kJumpNote, c.noteFrame);
        ASSERT_NE(note, nullptr);
        QImage image(200, 200, QImage::Format_RGB32);
        {
            CDC dc(&image);
            m_view->DrawObjects(&dc, 3, &m_transform);
        }
        m_view->SetCurrentFrame(3);
        // The icon lies left of the anchor; its double-click opens no dialog.
        m_view->OnLButtonDblClk(0, {15, 40});
        int frame = 0;
        movie->GetCurrentFrame(&frame);
        // A note of frame 250 moves the movie there; a note of every frame leaves it on 3.
        EXPECT_EQ(frame, c.landsOn);
    }
}

TEST_F(AnnotateViewTest, SelectedJumpNoteIsFramed) {
    CDrawObject* note = PlaceByTool(*m_view, V::kJumpNote, 3);
    ASSERT_NE(note, nullptr);
    const auto haloPixels = [&](BOOL selected) {
        note->SetSelected(selected);
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            CDC dc(&image);
            m_view->DrawObjects(&dc, 3, &m_transform);
        }
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == qRgb(0xFE, 0xFE, 0x00) ? 1 : 0;
        return count;
    };
    EXPECT_EQ(haloPixels(FALSE), 0);
    // A ring around the label: above and below the text's line, and beside its start.
    EXPECT_GT(haloPixels(TRUE), 100);
}

TEST_F(AnnotateViewTest, DoubleClickOpensTheKindsPropertiesDialog) {
    struct Case {
        int tool;
        int type;
        UINT dialogTemplate;
        const std::type_info& dialog;
    };
    // Each kind's type is paired with the template id and the dialog class that its double-click
    // must show. Several kinds share CDrawPropsDlg, and the measure point shows CJumpNotePropsDlg.
    const Case cases[] = {
        {V::kLine, 1, 324, typeid(CDrawPropsDlg)},
        {V::kRect, 2, 324, typeid(CDrawPropsDlg)},
        {V::kFilledEllipse, 3, 324, typeid(CDrawPropsDlg)},
        {V::kPolygon, 4, 324, typeid(CDrawPropsDlg)},
        {V::kCurve, 5, 324, typeid(CDrawPropsDlg)},
        {V::kText, 6, 324, typeid(CDrawPropsDlg)},
        {V::kLengthDimension, 7, 324, typeid(CDrawPropsDlg)},
        {V::kAngleDimension, 8, 324, typeid(CDrawPropsDlg)},
        {V::kArc, 9, 324, typeid(CDrawPropsDlg)},
        {V::kCaliper, 10, 324, typeid(CCalipersPropsDlg)},
        {V::kLengthCalibration, 11, 386, typeid(CLengthCalibrationPropsDlg)},
        {V::kJumpNote, 12, 30104, typeid(CJumpNotePropsDlg)},
        {V::kSlider, 13, 30106, typeid(CSliderPropsDlg)},
        {V::kInformation, 14, 324, typeid(CDrawInfoPropsDlg)},
        {V::kMeasurePoint, 15, 30104, typeid(CJumpNotePropsDlg)},
    };
    CResourceModule templates;
    templates.name = QStringLiteral("properties");
    templates.dialogs = DrawPropsTemplates();
    CResourceChain::AddModule(&templates);
    QImage image(200, 200, QImage::Format_RGB32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        m_doc.DeleteAllObjects();
        CDrawObject* o = PlaceByTool(*m_view, c.tool, 3);
        ASSERT_NE(o, nullptr);
        ASSERT_EQ(o->GetType(), c.type);
        {
            CDC dc(&image);
            m_view->DrawObjects(&dc, 3, &m_transform);
        }
        m_view->SetCurrentFrame(3);
        m_view->SetTool(V::kSelect);
        UINT shownTemplate = 0;
        const std::type_info* shownClass = nullptr;
        QTimer answer;
        answer.setSingleShot(true);
        // The zero-delay single-shot timer fires once the modal loop processes events. It records
        // the template and dynamic class, then ends the dialog with IDCANCEL so that the
        // double-click returns.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* dialog = dynamic_cast<CDialog*>(
                CWnd::FromWidgetPermanent(QApplication::activeModalWidget()));
            if (!dialog)
                return;
            shownTemplate = dialog->GetTemplateID();
            shownClass = &typeid(*dialog);
            dialog->EndDialog(IDCANCEL);
        });
        answer.start(0);
        // On its first point, which every kind answers.
        m_view->OnLButtonDblClk(0, {40, 40});
        EXPECT_EQ(shownTemplate, c.dialogTemplate);
        ASSERT_NE(shownClass, nullptr);
        EXPECT_TRUE(*shownClass == c.dialog) << shownClass->name();
    }
    CResourceChain::RemoveModule(&templates);
}

// The objects drawn and clicked on a frame come from an index of the list; after every kind of
// change the list can undergo, they must be exactly those a walk over the whole list finds, in
// list order.
class AnnotationIndexTest : public AnnotateViewTest {
protected:
    void SetUp() override {
        AnnotateViewTest::SetUp();
        // The larger image leaves room for the objects placed at y = 280.
        m_transform.SetImageSize(300.0, 300.0);
        m_view->SetTransform(&m_transform);
    }

    // Short horizontal lines in cells of a grid, apart from each other and from a copy moved by
    // (10, 10), so that a click on one's middle can hit no other.
    CDoublePoint NextCell() {
        // Four cells per row, 60 wide and 20 tall; for example, cell 5 gives (70, 30). A 30-long
        // line leaves 30 free before the next cell.
        const int cell = m_cells++;
        return {10.0 + 60.0 * (cell % 4), 10.0 + 20.0 * (cell / 4)};
    }
    CDrawObject* LineInCell(CAnnotateDoc& doc, int frame) {
        const CDoublePoint at = NextCell();
        auto* line = new CDrawLine;
        line->SetPoint(0, at, TRUE, FALSE);
        line->SetPoint(1, {at.x + 30.0, at.y}, TRUE, FALSE);
        line->SetFrame(frame);
        doc.GetObjectList()->push_back(line);
        return line;
    }
    // Returns the first line of exactly that frame in list order, or nullptr.
    CDrawObject* LineOf(int frame) {
        for (CDrawObject* o : List())
            if (o->GetType() == CDrawLine::kType && o->GetFrame() == frame)
                return o;
        return nullptr;
    }
    void SelectOnly(CDrawObject* o) {
        m_doc.SelectAll(FALSE);
        o->SetSelected(TRUE);
    }

    // The reference set: objects that show on the frame or are always drawn, in list order.
    std::vector<CDrawObject*> WalkedOn(int frame) {
        std::vector<CDrawObject*> shown;
        for (CDrawObject* o : List())
            if (o->ShowsOnFrame(frame) || o->IsAlwaysDrawn())
                shown.push_back(o);
        return shown;
    }

    void ExpectAsTheWalk() {
        // Frames -1 to 12 cover every frame rule the changes produce.
        for (int frame = -1; frame <= 12; ++frame)
            EXPECT_EQ(m_view->ObjectsDrawnOn(frame), WalkedOn(frame)) << "frame " << frame;
        std::vector<CDrawObject*> points;
        for (CDrawObject* o : List())
            if (o->GetType() == CMeasurePointNote::kType)
                points.push_back(o);
        std::vector<CDrawObject*> indexed;
        m_view->GetMeasurePoints(&indexed);
        EXPECT_EQ(indexed, points);
        // A click on a line's middle takes it exactly on the frames it is drawn on.
        const std::vector<CDrawObject*> objects(List().begin(), List().end());
        for (int frame = 0; frame <= 10; ++frame) {
            m_view->SetCurrentFrame(frame);
            const std::vector<CDrawObject*> shown = WalkedOn(frame);
            for (CDrawObject* o : objects) {
                if (o->GetType() != CDrawLine::kType)
                    continue;
                const CDoublePoint a = o->GetPoint(0, FALSE);
                // The middle lies 15 to the right of point 0 on a 30-long line.
                const CPoint middle(TruncToInt(a.x) + 15, TruncToInt(a.y));
                Press(middle.x, middle.y);
                const bool drawn = std::find(shown.begin(), shown.end(), o) != shown.end();
                // The current object is the line exactly when the line is drawn on that frame, and
                // none otherwise.
                EXPECT_EQ(m_view->GetCurrentObject(), drawn ? o : nullptr)
                    << "frame " << frame << ", line of frame " << o->GetFrame();
                Release(middle.x, middle.y);
            }
        }
        // Cleared so that the next change starts with nothing selected.
        m_doc.SelectAll(FALSE);
    }

    int m_cells = 0;
};

TEST_F(AnnotationIndexTest, FramesObjectsAreThoseOfTheWholeListAfterEveryChange) {
    // Two lines share frame 5; frame 7 and -5 give LineOf targets for later changes.
    for (const int frame : {2, 5, -1, -5, 5, 7})  // -5: from frame 3 on.
        LineInCell(m_doc, frame);
    // Always drawn, whatever their frames.
    CDrawObject* note = m_view->CreateObjectOfType(V::kJumpNote, 9);
    ASSERT_NE(note, nullptr);
    note->SetPointInSpace(0, {20, 280}, {20, 280}, TRUE, FALSE);
    m_view->AddMeasurePoint(4, {200, 280}, 1);

    const QString file = WorkPath("more.ant");
    {
        CAnnotateDoc other;
        // Lines of the other document take the next cells, so once loaded they lie apart from the
        // existing ones.
        for (const int frame : {1, 5, -4})
            LineInCell(other, frame);
        ASSERT_EQ(other.SaveAnnotations(file, TRUE), 1);
    }
    // The name gives the path that run.ant is saved beside and that LoadDefaultAnnotations reads.
    m_doc.SetName(WorkPath("run.avi"));
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    // The changes run in order and depend on one another. LineOf(6) is the line drawn at frame 6,
    // LineOf(8) is the former frame-2 line, and LineOf(1) is that same line after its SetFrame(1).
    const Change changes[] = {
        {"a line drawn with the line tool",
         [&] {
             m_view->SetCurrentFrame(6);
             m_view->SetTool(V::kLine);
             const CDoublePoint at = NextCell();
             // Drags 30 units across the next free cell while the current frame is 6.
             Drag(at.ToPoint(), {TruncToInt(at.x) + 30, TruncToInt(at.y)});
         }},
        {"a measure point added by tracking",
         [&] {
             m_view->AddMeasurePoint(8, {250, 280}, 2);
         }},
        {"a line made for this frame only",
         [&] {
             SelectOnly(LineOf(2));
             m_view->SetCurrentFrame(8);
             // Command 21 at frame 8 gives the frame-2 line frame 8.
             Command(21);
         }},
        {"a line made for this frame on",
         [&] {
             SelectOnly(LineOf(7));
             m_view->SetCurrentFrame(4);
             // Command 22 at frame 4 gives the frame-7 line -6.
             Command(22);
         }},
        {"a line made for every frame",
         [&] {
             SelectOnly(LineOf(6));
             Command(23);
         }},
        {"a line's frame changed by the object itself", [&] { LineOf(8)->SetFrame(1); }},
        {"a line brought to the front",
         [&] {
             SelectOnly(List().front());
             Command(18);
         }},
        {"a line sent to the back",
         [&] {
             SelectOnly(LineOf(1));
             Command(20);
         }},
        {"a line duplicated",
         [&] {
             SelectOnly(LineOf(5));
             Command(13);
         }},
        {"a line deleted with the Delete key",
         [&] {
             SelectOnly(LineOf(1));
             Prompter().ExpectMessageBox("Delete selected annotation?", IDYES);
             m_view->OnKeyDown(VK_DELETE, 1, 0);
         }},
        {"the current frame's annotations deleted",
         [&] {
             m_view->SetCurrentFrame(5);
             Prompter().ExpectMessageBox("Delete annotations in the current frame?", IDYES);
             // Command 26 at frame 5 removes the lines of frame 5.
             Command(26);
         }},
        {"annotations loaded from a file", [&] { m_doc.LoadAnnotations(file, TRUE); }},
        {"annotations saved beside the recording and all deleted",
         [&] {
             // Saves to run.ant beside run.avi, which the last change loads back.
             ASSERT_EQ(m_doc.SaveAnnotations(WorkPath("run.ant"), TRUE), 1);
             Prompter().ExpectMessageBox("Delete all annotations?", IDYES);
             Command(27);
         }},
        {"the recording's annotations loaded with it", [&] { m_view->LoadDefaultAnnotations(); }},
    };
    // Checked once before any change and again after each one.
    ExpectAsTheWalk();
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.make();
        ExpectAsTheWalk();
    }
    // The last load brings the saved objects back, so the list ends non-empty.
    EXPECT_FALSE(List().empty());
}

}  // namespace
