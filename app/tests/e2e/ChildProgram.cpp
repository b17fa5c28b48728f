/*
 * Drives a child program on the test's X server from outside. Searches, focus, keys, typing and
 * mouse moves all go through runs of xdotool, and the close goes through an Xlib client message.
 * Start launches the process, then finds the main window by its title and keeps that window's id
 * in m_mainWindow. FocusMainWindow, MainWindowRect and CloseMainWindow rely on that id, so they
 * fail until Start has found the window. Pictures are found by grabbing the primary screen through
 * Qt and scanning it for a template's opaque pixels. Standard error is drained into m_error by
 * WaitForEnd and StandardError.
 */
#include "app/tests/e2e/ChildProgram.h"

#include "devices/core/DriverLoader.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

// Xlib last: its macros would otherwise rename what the Qt headers declare.
#include <X11/Xlib.h>

namespace {

// This is a regular expression for xdotool's --name search: the caret anchors the match at the
// start of the title, so any text after it still matches.
constexpr const char* kMainTitle = "^Vidra Player";

// The close button of a title bar: the window manager sends the window WM_DELETE_WINDOW.
bool SendDeleteWindow(unsigned long window) {
    // A null name opens the display given by DISPLAY, on a connection of its own for this one
    // message.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 makes data.l hold the WM_DELETE_WINDOW atom and a timestamp, as the WM_PROTOCOLS
    // message expects.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, the event goes to the client that created the window, which is the
    // child program.
    const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
    XSync(display, False);
    XCloseDisplay(display);
    return sent;
}

// The top-left corner of the first place, row by row, where screen shows every opaque pixel of
// picture (both 32-bit), each channel within tolerance.
std::optional<QPoint> Find(const QImage& screen, const QImage& picture, int tolerance) {
    // Only fully opaque pixels are compared, so a pixel with any transparency matches whatever the
    // screen shows there.
    std::vector<QPoint> opaque;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(picture.pixel(x, y)) == 255)
                opaque.emplace_back(x, y);
        }
    }
    // A picture with no opaque pixel is reported as found nowhere rather than everywhere.
    if (opaque.empty())
        return std::nullopt;
    // Alpha is not compared. With tolerance 3, a red of 200 matches 203 but not 204.
    const auto same = [tolerance](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= tolerance &&
               std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
               std::abs(qBlue(a) - qBlue(b)) <= tolerance;
    };
    // The bounds keep the picture inside the screen, so a picture larger than the screen is never
    // found. Scanning y before x returns the topmost, then leftmost, match.
    for (int y = 0; y + picture.height() <= screen.height(); ++y) {
        for (int x = 0; x + picture.width() <= screen.width(); ++x) {
            const bool found = std::all_of(opaque.begin(), opaque.end(), [&](const QPoint& at) {
                return same(screen.pixel(x + at.x(), y + at.y()), picture.pixel(at.x(), at.y()));
            });
            if (found)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

}  // namespace

QProcessEnvironment ChildProgram::SimulatedDevicesEnvironment(const QString& work) {
    // The registry and runtime folders of this test, its X server and the sanitizer options
    // come with the test's own environment.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kDriverPathVariable), QStringLiteral(RM_SIM_DRIVER_DIR));
    // Together with the next line, this gives one simulated camera, none of them colour, and one
    // card.
    environment.insert(QStringLiteral("REELMARK_SIM_CAMERAS"), QStringLiteral("1"));
    environment.insert(QStringLiteral("REELMARK_SIM_COLOUR_CAMERAS"), QStringLiteral("0"));
    environment.insert(QStringLiteral("REELMARK_SIM_CARDS"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), work + QStringLiteral("/xdg"));
    // xcb keeps the child on X11, where xdotool and the Xlib close can reach its windows.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

ChildProgram::ChildProgram(QString path, QProcessEnvironment environment)
    : m_path(std::move(path)) {
    m_process.setProcessEnvironment(environment);
}

ChildProgram::~ChildProgram() {
    // After a kill, the bounded wait reaps the process so it does not outlive the test.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

std::optional<QString> ChildProgram::Xdo(const QStringList& arguments, int milliseconds) {
    QProcess xdo;
    xdo.start(QStringLiteral("xdotool"), arguments);
    // On a timeout, xdotool is killed and the call returns nothing.
    if (!xdo.waitForFinished(milliseconds)) {
        xdo.kill();
        xdo.waitForFinished(1000);
        return std::nullopt;
    }
    // A nonzero exit, such as a search that matches nothing, counts as a failure just like a
    // crash.
    if (xdo.exitStatus() != QProcess::NormalExit || xdo.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(xdo.readAllStandardOutput());
}

bool ChildProgram::Start(const QStringList& arguments, const QString& folder) {
    m_process.setWorkingDirectory(folder);
    m_process.start(m_path, arguments);
    // Allows 10 s for the launch and 60 s for the main window, which comes after the splash
    // screen.
    if (!m_process.waitForStarted(10000))
        return false;
    m_mainWindow = WaitForWindow(QString::fromLatin1(kMainTitle), 60000);
    if (!m_mainWindow)
        return false;
    // The splash screen takes the first key for itself.
    return Keys({QStringLiteral("shift")});
}

unsigned long ChildProgram::WaitForWindow(const QString& pattern, int milliseconds) {
    // Both loops share one deadline, so finding the window and focusing it together stay within
    // the time given.
    const QDeadlineTimer deadline(milliseconds);
    // A search fails outright when a window it looks at goes away meanwhile (the splash screen
    // closing): it is asked again until the time is up.
    std::optional<QString> found;
    while (!(found = Xdo({QStringLiteral("search"), QStringLiteral("--sync"),
                          QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern},
                         static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1))))) {
        // The search stops early when the program has already died.
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return 0;
        QThread::msleep(50);
    }
    // The first line names the window that showed first.
    const unsigned long window = found->section(QLatin1Char('\n'), 0, 0).toULong();
    if (!window)
        return 0;
    // A window manager may map the window a moment before it takes the keyboard.
    while (
        !Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)})) {
        if (deadline.hasExpired())
            return 0;
        QThread::msleep(50);
    }
    return window;
}

bool ChildProgram::WaitForNoWindow(const QString& pattern, int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    // xdotool answers 1 when no window matches, but also when a window it looks at goes away
    // meanwhile: a window is gone once two searches in a row find none.
    int none = 0;
    // The loop runs past the deadline while exactly one empty search has been seen, so that search
    // gets its confirming second. If that second search finds a window, none resets to 0 and the
    // loop ends with false.
    while (!deadline.hasExpired() || none == 1) {
        none = Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--name"), pattern})
                   ? 0
                   : none + 1;
        if (none == 2)
            return true;
        QThread::msleep(100);
    }
    return false;
}

bool ChildProgram::FocusMainWindow() {
    // Returns false while no main window has been found.
    return m_mainWindow && Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                                QString::number(m_mainWindow)});
}

bool ChildProgram::Keys(const QStringList& keys) {
    for (const QString& key : keys) {
        if (!Xdo({QStringLiteral("key"), key}))
            return false;
        // Each key is handled before the next: a menu or dialog it opens takes the next.
        QThread::msleep(150);
    }
    return true;
}

bool ChildProgram::Type(const QString& text) {
    // There is a 20 ms delay per character. The time limit grows with the text: 100 characters
    // allow 15 s.
    return Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text},
               10000 + 50 * static_cast<int>(text.size()))
        .has_value();
}

QImage ChildProgram::GrabScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Window 0 is the whole screen. RGB32 drops alpha, matching how Find compares pixels.
    return screen ? screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32)
                  : QImage();
}

std::optional<QPoint> ChildProgram::FindPicture(const QImage& screen, const QImage& picture) {
    // The formats are converted here so that callers may pass any images; the tolerance is zero.
    return Find(screen.convertToFormat(QImage::Format_RGB32),
                picture.convertToFormat(QImage::Format_ARGB32), 0);
}

QRect ChildProgram::MainWindowRect() const {
    if (!m_mainWindow)
        return QRect();
    // --shell prints NAME=value lines such as X=10 and WIDTH=200.
    const std::optional<QString> shell =
        Xdo({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
             QString::number(m_mainWindow)});
    if (!shell)
        return QRect();
    // A line that is missing leaves the default value. Names other than the four are ignored, and
    // a value that is not a number reads as 0.
    QRect rect;
    for (const QString& line : shell->split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString name = line.section(QLatin1Char('='), 0, 0);
        const int value = line.section(QLatin1Char('='), 1).toInt();
        if (name == QLatin1String("X"))
            rect.moveLeft(value);
        else if (name == QLatin1String("Y"))
            rect.moveTop(value);
        else if (name == QLatin1String("WIDTH"))
            rect.setWidth(value);
        else if (name == QLatin1String("HEIGHT"))
            rect.setHeight(value);
    }
    return rect;
}

std::optional<QPoint> ChildProgram::WaitForPicture(const QImage& picture, int milliseconds,
                                                   int tolerance) {
    if (picture.isNull())
        return std::nullopt;
    // The picture is converted once, outside the grab loop.
    const QImage wanted = picture.convertToFormat(QImage::Format_ARGB32);
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        const QImage shot = GrabScreen();
        if (shot.isNull())
            return std::nullopt;
        if (const std::optional<QPoint> at = Find(shot, wanted, tolerance))
            return *at + QPoint(wanted.width() / 2, wanted.height() / 2);
        QThread::msleep(100);
    }
    return std::nullopt;
}

bool ChildProgram::ClickAt(QPoint point) {
    // A single run chains the move and the click. --sync waits until the pointer has arrived
    // before the click.
    return Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(point.x()),
                QString::number(point.y()), QStringLiteral("click"), QStringLiteral("1")})
        .has_value();
}

bool ChildProgram::DragAt(QPoint from, QPoint to) {
    // QPoint division rounds to whole pixels.
    const QPoint middle = (from + to) / 2;
    const auto move = [](QPoint at) {
        return QStringList{QStringLiteral("mousemove"), QStringLiteral("--sync"),
                           QString::number(at.x()), QString::number(at.y())};
    };
    // One xdotool run keeps the button held through all three moves. The middle move gives the
    // program motion between the press and the release.
    return Xdo(move(from) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} +
               move(middle) + move(to) +
               QStringList{QStringLiteral("mouseup"), QStringLiteral("1")})
        .has_value();
}

bool ChildProgram::ClickOnPicture(const QImage& picture, int milliseconds, int tolerance) {
    const std::optional<QPoint> middle = WaitForPicture(picture, milliseconds, tolerance);
    return middle && ClickAt(*middle);
}

bool ChildProgram::CloseMainWindow() {
    // True means the message was sent, not that the window closed.
    return m_mainWindow && SendDeleteWindow(m_mainWindow);
}

bool ChildProgram::WaitForEnd(int milliseconds) {
    const bool ended = m_process.waitForFinished(milliseconds);
    // Reading drains the pipe, so each read is appended to m_error.
    m_error += m_process.readAllStandardError();
    return ended;
}

bool ChildProgram::QuitAnsweringNo(const QStringList& keys, const QString& questionPattern) {
    if (!FocusMainWindow() || !Keys(keys))
        return false;
    // Each round waits 1 s for the end, then up to 5 s for a question. A round that sees no
    // question still counts, so the sixth failed wait returns false. A program that ends within
    // the first second returns true with nothing answered.
    for (int answered = 0; !WaitForEnd(1000); ++answered) {
        if (answered == 5)
            return false;
        if (WaitForWindow(questionPattern, 5000) && !Keys({QStringLiteral("alt+n")}))
            return false;
    }
    return true;
}

QString ChildProgram::StandardError() {
    m_error += m_process.readAllStandardError();
    return QString::fromLocal8Bit(m_error);
}

bool ChildProgram::HasSanitizerReport() {
    const QString error = StandardError();
    // Both sanitizer error reports (the word "Sanitizer") and UBSan runtime error lines are
    // recognised.
    return error.contains(QLatin1String("Sanitizer")) ||
           error.contains(QLatin1String("runtime error:"));
}
