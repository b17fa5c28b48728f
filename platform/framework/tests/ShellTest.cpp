/*
 * Checks the shell helpers on the Qt platform: copying a window's picture to the clipboard,
 * opening documents through a recording opener, splitting command lines into words, and starting
 * programs. It also checks how WM_SETCURSOR is answered, first by the child window, then by its
 * parent, then by the arrow. CCursorWnd is a window whose cursor answer each case sets through
 * m_cursor.
 */
#include "platform/framework/Cursor.h"
#include "platform/framework/Shell.h"
#include "platform/framework/Wnd.h"
#include "testsupport/IsolatedTest.h"
#include "testsupport/OpenedFiles.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

namespace {

// Answers WM_SETCURSOR with its own cursor when it has one, else leaves it to the default.
class CCursorWnd : public CWnd {
public:
    // Standard cursor id to load, such as IDC_WAIT or IDC_HAND. Zero means this window has no
    // opinion and leaves the message to CWnd's default handling.
    int m_cursor = 0;

protected:
    // With no cursor of its own, the base handler decides. In the cases below, that passes the
    // question on to the parent, or ends in the arrow when neither window answers.
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
        if (!m_cursor)
            return CWnd::OnSetCursor(pWnd, nHitTest, message);
        // Setting the cursor and returning TRUE claims the message, so the parent is not asked.
        // That is why the child's wait cursor wins over the parent's hand.
        SetCursor(AfxLoadStandardCursor(m_cursor));
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCursorWnd, CWnd)
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

class ShellTest : public IsolatedTest {};

TEST_F(ShellTest, WindowPictureGoesToTheClipboard) {
    CWnd wnd;
    // An uncreated window and a null pointer both fail before anything reaches the clipboard.
    EXPECT_FALSE(AfxCopyWindowToClipboard(&wnd));
    EXPECT_FALSE(AfxCopyWindowToClipboard(nullptr));
    ASSERT_TRUE(wnd.Create(nullptr, "w", 0, CRect(0, 0, 40, 30), nullptr, 0));
    ASSERT_TRUE(AfxCopyWindowToClipboard(&wnd));
    // The image copied has the 40x30 size the window was created with.
    const QImage image = QGuiApplication::clipboard()->image();
    EXPECT_EQ(image.size(), QSize(40, 30));
}

TEST_F(ShellTest, OpeningSomethingThatIsNotThereFails) {
    // An empty path, a missing file in the work folder, a missing drive-letter path and a file URL
    // to a missing file each return FALSE.
    EXPECT_FALSE(AfxShellOpen(""));
    EXPECT_FALSE(AfxShellOpen(WorkPath("missing.txt")));
    EXPECT_FALSE(AfxShellOpen("C:\\Reports\\missing.txt"));
    EXPECT_FALSE(AfxShellOpen("file://" + WorkPath("missing.txt")));
}

TEST_F(ShellTest, OpeningCountsOnlyWhenTheOpenerSaysSo) {
    const QString document = WorkPath("project.m3d");
    QFile file(document);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The opener's answer decides the result: 0 counts as opened, while 3 and 4 report failure. In
    // each case the opener still received exactly the one document path.
    const struct {
        int answer;
        BOOL opened;
    } cases[] = {{0, TRUE}, {3, FALSE}, {4, FALSE}};
    for (const auto& c : cases) {
        OpenedFiles opener(c.answer);
        EXPECT_EQ(AfxShellOpen(document), c.opened) << c.answer;
        EXPECT_EQ(opener.Paths(), QStringList{document}) << c.answer;
    }
}

// A pair of quotes makes an empty word, and quotes may open and close inside a word. Runs of
// spaces separate words without making empty ones. A backslash before a closing quote stays a
// literal backslash. An empty line gives no words.
TEST_F(ShellTest, CommandLinesKeepQuotedAndEmptyWords) {
    const struct {
        const char* line;
        QStringList words;
    } cases[] = {
        {"prog \"\"", {"prog", ""}},
        {"\"/opt/My Tools/prog\" \"a b\" c", {"/opt/My Tools/prog", "a b", "c"}},
        {"  prog   x  ", {"prog", "x"}},
        {"prog C:\\dir\\ \"C:\\my dir\\\"", {"prog", "C:\\dir\\", "C:\\my dir\\"}},
        {"prog ab\"cd ef\"gh", {"prog", "abcd efgh"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AfxSplitCommandLine(QString::fromLatin1(c.line)), c.words) << c.line;
}

TEST_F(ShellTest, StartingAProgramReportsFailureBelow32) {
    // A return above 31 means the program started. 2 is returned both for a missing executable and
    // for an empty command line.
    EXPECT_GT(WinExec("true \"\"", SW_SHOW), 31u);
    EXPECT_EQ(WinExec(WorkPath("VidraProAnalysis.exe") + " \"\"", SW_SHOW), 2u);
    EXPECT_EQ(WinExec("", SW_SHOW), 2u);
}

TEST_F(ShellTest, SetCursorAsksTheWindowThenItsParentThenFallsBackToTheArrow) {
    CCursorWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, "p", 0, CRect(0, 0, 100, 100), nullptr, 0));
    CCursorWnd child;
    ASSERT_TRUE(child.Create(nullptr, "c", WS_CHILD, CRect(0, 0, 50, 50), &parent, 1));
    // Events go to the child's widget, so the child is asked first.
    QWidget* w = child.GetQWidget();

    struct Case {
        int parentCursor;
        int childCursor;
        Qt::CursorShape shape;
    };
    // The four cases are: the child's own cursor, the parent's cursor when the child defers, the
    // child over the parent, and the arrow when neither answers.
    for (const Case& c :
         {Case{0, IDC_WAIT, Qt::WaitCursor}, Case{IDC_HAND, 0, Qt::PointingHandCursor},
          Case{IDC_HAND, IDC_WAIT, Qt::WaitCursor}, Case{0, 0, Qt::ArrowCursor}}) {
        parent.m_cursor = c.parentCursor;
        child.m_cursor = c.childCursor;
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // A mouse move over the child widget is what makes the cursor question run, so the shape
        // is read right after it.
        QCoreApplication::sendEvent(w, &move);
        EXPECT_EQ(w->cursor().shape(), c.shape) << c.parentCursor << "/" << c.childCursor;
    }
}

}  // namespace
