/*
 * Helpers for end-to-end tests that drive the running program through Qt. They wait on the event
 * loop until a condition holds, read regions of the screen and compare them with expected
 * pictures, walk menu bars and context menus, and press buttons and drop-down lists as a user
 * would. Most waiting goes through WaitFor, which runs processEvents so that timers, repaints and
 * queued signals run while a test waits. Menu walks emit aboutToShow before reading a menu's
 * actions, so that menus that fill or update themselves on opening are read as the user would see
 * them. ProgramTest starts the program through its app object, and its TearDown destroys the main
 * window and exits the app before checking that no device is still open.
 */
#include "app/tests/e2e/E2eSupport.h"

#include "app/SplashWnd.h"
#include "devices/core/OpenDeviceList.h"
#include "frames/SampleRecording.h"
#include "groups/MeasurementView.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/Menu.h"
#include "shell/MainFrame.h"
#include "testsupport/UpdateCheckOff.h"
#include "views/StreamWnd.h"
#include "views/VidView.h"
#include "views/ZoomTransform.h"
#include "views/panels/PlayControlTab.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <map>

#include <gtest/gtest.h>

// done is checked before the clock, so a condition that already holds returns true at once, even
// with a deadline of zero. Each pass then processes pending events for at most 50 ms, so the real
// wait can run past the deadline by about one pass plus the cost of done().
bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

QImage GrabFromScreen(QWidget* window, QWidget* area) {
    // The area's top-left corner is mapped into window coordinates because grabWindow takes an
    // offset inside the native window. The image therefore holds what the screen shows, not what
    // the widget would render by itself.
    const QPoint origin = area->mapTo(window, QPoint(0, 0));
    const QPixmap shot = window->screen()->grabWindow(window->winId(), origin.x(), origin.y(),
                                                      area->width(), area->height());
    // Converting to RGB32 gives the later pixel comparisons one format, whatever the screen depth.
    return shot.toImage().convertToFormat(QImage::Format_RGB32);
}

double DistanceToSampleFrame(const QImage& shot, int n) {
    // The expected frame n is built pixel by pixel as a grey image, with each grey level taken
    // from CSampleRecording::Level. Its size is the recording's own size, which does not matter
    // because DistanceToPicture rescales both images.
    QImage frame(CSampleRecording::kWidth, CSampleRecording::kHeight, QImage::Format_RGB32);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const int level = CSampleRecording::Level(n, x, y);
            frame.setPixel(x, y, qRgb(level, level, level));
        }
    return DistanceToPicture(shot, frame);
}

// The picture is the bounding box of the pixels that differ from the area's background (its
// corner), so that scaling and the recording's fine texture do not count.
double DistanceToPicture(const QImage& shot, const QImage& picture) {
    // The window's edge lines are left out; the background is the commonest colour along
    // the ring just inside them.
    constexpr int kInset = 3;
    // An image 6 pixels or smaller in either direction has no interior inside the inset ring, so
    // it counts the same as "no picture" (-1).
    if (shot.width() <= 2 * kInset || shot.height() <= 2 * kInset)
        return -1;
    // Each corner of the ring is counted by both the row loop and the column loop. This does not
    // change which colour is the commonest in any meaningful way.
    std::map<QRgb, int> ring;
    for (int x = kInset; x < shot.width() - kInset; ++x) {
        ++ring[shot.pixel(x, kInset)];
        ++ring[shot.pixel(x, shot.height() - 1 - kInset)];
    }
    for (int y = kInset; y < shot.height() - kInset; ++y) {
        ++ring[shot.pixel(kInset, y)];
        ++ring[shot.pixel(shot.width() - 1 - kInset, y)];
    }
    // When colours tie, max_element keeps the first maximum, which in the ordered map is the
    // smallest QRgb value.
    const QRgb background =
        std::max_element(ring.begin(), ring.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    // The bounds start past the far edges so that, when no pixel differs from the background,
    // right stays below left.
    int left = shot.width(), top = shot.height(), right = -1, bottom = -1;
    for (int y = kInset; y < shot.height() - kInset; ++y) {
        for (int x = kInset; x < shot.width() - kInset; ++x) {
            if (shot.pixel(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // Every inner pixel equals the background, so there is no picture to compare.
    if (right < left || bottom < top)
        return -1;
    // Both images are squeezed to 32x24 cells, ignoring the aspect ratio, so a picture shown at
    // any size or stretch still lines up cell for cell. Smooth scaling averages away fine texture.
    const QSize grid(32, 24);
    const QImage shown = shot.copy(left, top, right - left + 1, bottom - top + 1)
                             .scaled(grid, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage wanted = picture.scaled(grid, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    int count = 0;
    // Inner cells only: the picture's edges blend with the background.
    for (int y = 1; y < grid.height() - 1; ++y)
        for (int x = 1; x < grid.width() - 1; ++x, ++count)
            sum += std::abs(qGray(shown.pixel(x, y)) - qGray(wanted.pixel(x, y)));
    // The inner cells number 30 x 22 = 660. The result is their mean absolute grey difference, in
    // the range 0 to 255.
    return sum / count;
}

// How far the shot is from a single flat colour (0: black, blank or any flat fill).
double Spread(const QImage& shot) {
    double sum = 0, squares = 0;
    // The pixel count is computed in double so that large shots cannot overflow int when the count
    // is multiplied.
    const double count = double(shot.width()) * shot.height();
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const int g = qGray(shot.pixel(x, y));
            sum += g;
            squares += double(g) * g;
        }
    }
    const double mean = sum / count;
    // The result is the population standard deviation of the grey levels. The clamp at zero keeps
    // rounding from handing a tiny negative value to sqrt.
    return std::sqrt(std::max(0.0, squares / count - mean * mean));
}

QString PlainMenuText(const QString& text) {
    // Only the part before the first tab is kept, which drops the key hint, and every '&' is then
    // removed. For example, "&Open...\tCtrl+O" becomes "Open...".
    QString plain = text.section(QLatin1Char('\t'), 0, 0);
    plain.remove(QLatin1Char('&'));
    return plain;
}

namespace {

// Tells of every widget that shows.
class ShowFilter : public QObject {
public:
    ShowFilter(QObject* owner, std::function<void()> shown)
        : QObject(owner), m_shown(std::move(shown)) {
        // The filter is installed on the application, so it sees the events of every object.
        // Because owner is its parent, it is deleted with owner, and Qt removes a deleted filter
        // from the application.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only Show events of widgets count. Returning false lets each event go on to its widget
        // unchanged.
        if (event->type() == QEvent::Show && watched->isWidgetType())
            m_shown();
        return false;
    }

private:
    std::function<void()> m_shown;
};

}  // namespace

void OnAnyWindowShown(QObject* owner, std::function<void()> shown) {
    // The filter is not kept anywhere; owner's ownership of its children is what ends it.
    new ShowFilter(owner, std::move(shown));
}

namespace {

void CollectMenuItems(QMenu* menu, const QString& prefix, std::vector<MenuItem>& items) {
    // Emitting aboutToShow lets any slots that rebuild, enable or check items run before the
    // actions are read.
    emit menu->aboutToShow();
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        const QString path = prefix + PlainMenuText(action->text());
        // Sub-menu entries are never listed themselves; only their leaf items are, each under the
        // sub-menu's path.
        if (action->menu())
            CollectMenuItems(action->menu(), path + QLatin1Char('/'), items);
        else
            items.push_back({path, action});
    }
}

}  // namespace

std::vector<MenuItem> MenuItems(QMainWindow* window) {
    std::vector<MenuItem> items;
    for (QAction* title : window->menuBar()->actions()) {
        // Menu-bar actions that carry no menu are skipped.
        if (title->menu())
            CollectMenuItems(title->menu(), PlainMenuText(title->text()) + QLatin1Char('/'), items);
    }
    return items;
}

void ProgramTest::SetUp() {
    IsolatedTest::SetUp();
    // The startup update check is turned off before any start of the program in the test.
    TurnStartupUpdateCheckOff();
    // XDG_DATA_HOME is pointed at the test's work path, so per-user data the program finds through
    // that standard variable stays inside the test's area. TearDown unsets it again.
    qputenv("XDG_DATA_HOME", WorkPath("xdg").toUtf8());
}

void ProgramTest::TearDown() {
    // The steps run in this order: the splash is hidden, the main window is destroyed, and only
    // then is the app exited. The device count is read after ExitInstance, so it reflects the
    // whole shutdown.
    if (CSplashWnd* splash = CSplashWnd::Current())
        splash->HideSplashScreen();
    if (m_app.m_pMainWnd)
        m_app.m_pMainWnd->DestroyWindow();
    m_app.ExitInstance();
    // The program's exit has let every device go, as its own end does.
    EXPECT_EQ(OpenDevices::GetCount(), 0) << "a device outlives the program's exit";
    qunsetenv("XDG_DATA_HOME");
    IsolatedTest::TearDown();
}

CMainFrame* ProgramTest::StartProgram(const QStringList& arguments) {
    m_app.SetArguments(arguments);
    // A failed InitInstance returns null without touching any window.
    if (!m_app.InitInstance())
        return nullptr;
    // The splash is hidden so that it does not stand over the main window in later screen reads
    // and on-screen clicks.
    if (CSplashWnd* splash = CSplashWnd::Current())
        splash->HideSplashScreen();
    // The result is null when the app's main window is not a CMainFrame.
    auto* frame = dynamic_cast<CMainFrame*>(m_app.m_pMainWnd);
    if (!frame)
        return nullptr;
    QWidget* window = frame->GetQWidget();
    // The bare server has no window manager to maximise the window: size it as one would.
    window->setGeometry(window->screen()->availableGeometry());
    // The wait uses the default bound of 10 s. The window counts as shown only once it has a
    // native handle that the window system reports as exposed.
    if (!WaitFor([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }))
        return nullptr;
    return frame;
}

QAction* MenuAction(QMainWindow* window, const QString& path) {
    // Building the whole list emits aboutToShow on every menu of the bar. Hidden items are never
    // found, and for duplicate paths the first one in menu order wins.
    for (const MenuItem& item : MenuItems(window)) {
        if (item.path == path)
            return item.action;
    }
    return nullptr;
}

// Unlike MenuAction, this follows one menu per step and does not skip hidden or disabled items.
// For example, "Edit/Copy" matches the Edit title, emits aboutToShow on its menu, and then looks
// for Copy among that menu's actions.
QAction* FindItem(QMainWindow* window, const QString& path) {
    QList<QAction*> actions = window->menuBar()->actions();
    QAction* found = nullptr;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        found = nullptr;
        for (QAction* action : actions) {
            if (PlainMenuText(action->text()) == part) {
                found = action;
                break;
            }
        }
        if (!found)
            return nullptr;
        if (QMenu* menu = found->menu()) {
            emit menu->aboutToShow();
            actions = menu->actions();
        }
    }
    return found;
}

QAction* FindItem(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        // The search is depth first, so a match inside a sub-menu wins over a later item of the
        // same menu. A sub-menu's own title is never returned, and the top menu itself is not
        // signalled here.
        if (QMenu* sub = action->menu()) {
            emit sub->aboutToShow();
            if (QAction* found = FindItem(sub, text))
                return found;
        } else if (PlainMenuText(action->text()) == text && action->isEnabled()) {
            return action;
        }
    }
    return nullptr;
}

QAction* FindPath(QMenu* menu, const QString& path) {
    // The lambda is held in a std::function so that it can call itself for sub-menus. Unlike
    // FindItem, it also emits aboutToShow on the top menu.
    const std::function<QAction*(QMenu*, const QString&)> find = [&](QMenu* in,
                                                                     const QString& prefix) {
        emit in->aboutToShow();
        for (QAction* action : in->actions()) {
            const QString here = prefix + PlainMenuText(action->text());
            if (QMenu* sub = action->menu()) {
                if (QAction* found = find(sub, here + QLatin1Char('/')))
                    return found;
            } else if (here == path && action->isEnabled()) {
                return action;
            }
        }
        // The cast gives this return the same deduced type as the other returns of the lambda.
        return static_cast<QAction*>(nullptr);
    };
    return find(menu, QString());
}

namespace {

// Runs open with a pop-up tracker in place that notes what the menu offers and picks the item
// reading text.
ContextMenuChoice TrackContextMenu(const QString& text, bool onlyLook,
                                   const std::function<void()>& open) {
    ContextMenuChoice choice;
    // The previous tracker is kept and put back after open() returns. The tracker is handed the
    // menu and returns the action to take; with onlyLook it returns null even when the item is
    // found.
    const PopupMenuTracker previous =
        AfxSetPopupMenuTracker([&](QMenu* menu, const QPoint&) -> QAction* {
            for (QAction* action : menu->actions())
                choice.items << PlainMenuText(action->text());
            QAction* item =
                text.contains(QLatin1Char('/')) ? FindPath(menu, text) : FindItem(menu, text);
            // found and checked are set by the tracker. If open() shows no menu, they stay false.
            choice.found = item != nullptr;
            choice.checked = item && item->isChecked();
            return onlyLook ? nullptr : item;
        });
    open();
    AfxSetPopupMenuTracker(previous);
    return choice;
}

}  // namespace

ContextMenuChoice ChooseFromContextMenu(CWnd* window, const QString& text, bool onlyLook) {
    return TrackContextMenu(text, onlyLook, [window] {
        CRect client;
        window->GetClientRect(&client);
        CPoint centre = client.CenterPoint();
        // WM_CONTEXTMENU carries screen coordinates, so the client-area centre is converted first.
        // MAKELPARAM packs x into the low word and y into the high word.
        window->ClientToScreen(&centre);
        window->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(centre.x, centre.y));
    });
}

ContextMenuChoice ChooseFromContextMenu(QWidget* widget, const QString& text,
                                        std::optional<QPoint> at) {
    return TrackContextMenu(text, false, [widget, at] {
        const QPoint point = at.value_or(widget->rect().center());
        // The event takes the point in both widget and global coordinates. sendEvent delivers it
        // synchronously, so the tracker is still in place when any menu opens.
        QContextMenuEvent request(QContextMenuEvent::Mouse, point, widget->mapToGlobal(point));
        QApplication::sendEvent(widget, &request);
    });
}

void Drag(QWidget* area, QPoint from, QPoint to) {
    // There is one intermediate move, at the midpoint: from (10,10) to (50,30) the pointer passes
    // through (30,20).
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(area, (from + to) / 2);
    QTest::mouseMove(area, to);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, to);
}

int CountNear(const QImage& shot, QRgb colour) {
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            // Each channel must differ by strictly less than 40, and alpha is ignored. Against
            // (255,0,0), (220,30,10) counts but (215,0,0) does not.
            if (std::abs(qRed(p) - qRed(colour)) < 40 &&
                std::abs(qGreen(p) - qGreen(colour)) < 40 &&
                std::abs(qBlue(p) - qBlue(colour)) < 40)
                ++count;
        }
    return count;
}

void Click(CWnd* dialog, int id) {
    CWnd* item = dialog->GetDlgItem(id);
    // These ASSERTs return from this function only. A caller that must stop on failure has to
    // check HasFatalFailure.
    ASSERT_NE(item, nullptr) << id;
    auto* button = qobject_cast<QAbstractButton*>(item->GetQWidget());
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    // click() emits the button's signals without any mouse event, whether or not the button can be
    // seen on screen.
    button->click();
}

void ClickOnScreen(CWnd* dialog, int id) {
    CWnd* item = dialog->GetDlgItem(id);
    ASSERT_NE(item, nullptr) << id;
    QWidget* button = item->GetQWidget();
    ASSERT_TRUE(button->isEnabled()) << id;
    const QPoint middle = button->rect().center();
    // The widget found at the middle must be the button itself; any child or overlapping widget
    // there fails the check.
    ASSERT_EQ(QApplication::widgetAt(button->mapToGlobal(middle)), button)
        << "the screen shows something else where button " << id << " is";
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, middle);
}

bool WaitForTwoMemberGroup(CMeasurementView** group, CPlayControlTab** page) {
    // Both windows are looked up again on each pass, since they may appear or be replaced while
    // waiting. The group also needs a non-null playback for member index 1.
    const bool open = WaitFor([&] {
        *group = FindWindowOf<CMeasurementView>();
        *page = FindWindowOf<CPlayControlTab>();
        return *group && *page && (*group)->GetMemberCount() == 2 && (*group)->GetMemberPlayback(1);
    });
    if (!open) {
        *group = nullptr;
        *page = nullptr;
    }
    return open;
}

int PageFrame(CPlayControlTab* page) {
    // toInt yields 0 for text that is not a number, the same value as frame 0.
    return page->GetDlgItemText(CPlayControlTab::kFrameField).toInt();
}

int SettledFrame(CPlayControlTab* page) {
    int last = PageFrame(page);
    // Each call of the condition compares the field with the previous reading, so the wait ends on
    // the first call that sees no change. The WaitFor result is ignored, and a fresh reading is
    // returned afterwards.
    WaitFor([&] {
        const int now = PageFrame(page);
        const bool still = now == last;
        last = now;
        return still;
    });
    return PageFrame(page);
}

void SetFeatureAt(CVidView* video, double x, double y) {
    CStreamWnd* stream = video->GetStreamWnd();
    bool reticle = false;
    video->IsReticleShown(&reticle);
    if (!reticle) {
        ASSERT_TRUE(ChooseFromContextMenu(stream, QStringLiteral("Show Reticle")));
    }
    CZoomTransform* transform = nullptr;
    // The transform is asked for with an S_OK check and released after the single conversion it is
    // needed for.
    ASSERT_EQ(video->GetZoomTransform(&transform), S_OK);
    double wx = 0;
    double wy = 0;
    transform->ImageToWindow(x, y, CZoomTransform::kCentre, &wx, &wy);
    transform->Release();
    QTest::mouseClick(stream->GetQWidget(), Qt::LeftButton, Qt::NoModifier,
                      QPointF(wx, wy).toPoint());
    // The -1 start values are what the failure message shows when the position is never read.
    double rx = -1;
    double ry = -1;
    ASSERT_TRUE(WaitFor([&] {
        // The tolerance is under 2 in picture coordinates: for x = 100, a reticle at 101.5 passes
        // and one at 102 does not.
        return video->GetReticlePosition(&rx, &ry) == S_OK && std::abs(rx - x) < 2 &&
               std::abs(ry - y) < 2;
    })) << "the reticle is at "
        << rx << "," << ry << ", not at " << x << "," << y;
    ASSERT_TRUE(ChooseFromContextMenu(stream, QStringLiteral("Set Feature")));
}

namespace {

QComboBox* DropDownOf(CWnd* page, int id) {
    CWnd* box = page->GetDlgItem(id);
    auto* combo = box ? qobject_cast<QComboBox*>(box->GetQWidget()) : nullptr;
    // These EXPECTs record failures that are not fatal and let the function return null. Callers
    // stop on that null with their own ASSERT.
    EXPECT_NE(combo, nullptr) << id;
    EXPECT_TRUE(combo && combo->isEnabled()) << id;
    return combo && combo->isEnabled() ? combo : nullptr;
}

// The row of text in the open list of combo (filled as it opened), or -1.
int OpenRow(QComboBox* combo, const QString& text) {
    const bool open = WaitFor([combo] { return combo->view()->isVisible(); });
    EXPECT_TRUE(open) << "the list did not open";
    // findText matches the whole text, case-sensitively, and returns -1 when there is no such
    // entry.
    return open ? combo->findText(text) : -1;
}

// Opens the list of combo with a click on its arrow and clicks the entry text in it.
void ClickEntryOfOpenList(QComboBox* combo, const QString& text) {
    // A press and release on the box's arrow opens the list.
    QStyleOptionComboBox option;
    // The option is filled as for painting, so that the style reports where it draws the arrow.
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.subControls = QStyle::SC_All;
    const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxArrow, combo);
    QTest::mouseClick(
        combo, Qt::LeftButton, Qt::NoModifier,
        arrow.isEmpty() ? QPoint(combo->width() - 3, combo->height() / 2) : arrow.center());
    const int row = OpenRow(combo, text);
    ASSERT_GE(row, 0) << text.toStdString();
    QAbstractItemView* list = combo->view();
    const QModelIndex entry = combo->model()->index(row, combo->modelColumn());
    // Scrolling first brings the entry into the viewport, so the point clicked lies on it.
    list->scrollTo(entry);
    // The pointer goes onto the entry, then a press and release there; a list that has only just
    // opened lets a release pass as a user's own slow hand would not notice, so the click comes
    // again until the list closes. A user aims at the part of the entry the list shows: in a
    // list narrower than its entries are laid out (a small box), their middle lies off the list.
    const bool closed = WaitFor([&] {
        // The point is recomputed on each pass. It is the centre of the part of the entry's
        // rectangle that lies inside the viewport.
        const QPoint at = list->visualRect(entry).intersected(list->viewport()->rect()).center();
        QTest::mouseMove(list->viewport(), at);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        return !list->isVisible();
    });
    ASSERT_TRUE(closed) << "the list stayed open";
}

}  // namespace

void ChooseFromDropDown(CWnd* page, int id, const QString& text) {
    QComboBox* combo = DropDownOf(page, id);
    ASSERT_NE(combo, nullptr);
    // A list can close without a pick when its window loses activation at that moment (a loaded
    // machine); the user then opens it and picks again, until the box has taken the entry.
    bool picked = false;
    const QMetaObject::Connection seen =
        QObject::connect(combo, &QComboBox::activated, [&picked](int) { picked = true; });
    // At most 3 tries are made, each waiting up to 2 s for activated.
    for (int attempt = 0; attempt < 3 && !picked; ++attempt) {
        combo->window()->activateWindow();
        ClickEntryOfOpenList(combo, text);
        // An ASSERT inside ClickEntryOfOpenList returns only from that function, so a fatal
        // failure there is checked here to stop retrying.
        if (::testing::Test::HasFatalFailure())
            break;
        WaitFor([&picked] { return picked; }, 2000);
    }
    // The connection must be removed before returning, because the lambda writes to the local
    // picked by reference.
    QObject::disconnect(seen);
    ASSERT_TRUE(picked) << "the box did not take " << text.toStdString();
}

void ChooseFromDropDownByKeys(CWnd* page, int id, const QString& text) {
    QComboBox* combo = DropDownOf(page, id);
    ASSERT_NE(combo, nullptr);
    combo->setFocus(Qt::TabFocusReason);
    // Alt+Down is the key that opens a combo box's list.
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    const int row = OpenRow(combo, text);
    ASSERT_GE(row, 0) << text.toStdString();
    QAbstractItemView* list = combo->view();
    // The number of key presses is bounded by count() + 1, so a current row that does not move
    // cannot loop forever. From row 0 to row 3, it takes three Down presses.
    for (int steps = 0; list->currentIndex().row() != row && steps <= combo->count(); ++steps)
        QTest::keyClick(list, list->currentIndex().row() < row ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(list->currentIndex().row(), row);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([list] { return !list->isVisible(); })) << "the list stayed open";
}

void StepDropDownByKey(CWnd* page, int id, Qt::Key key) {
    QComboBox* combo = DropDownOf(page, id);
    ASSERT_NE(combo, nullptr);
    // Focus is set first so that the combo box is the focus widget when the key arrives.
    combo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(combo, key);
}
