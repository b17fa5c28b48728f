#include "app/tests/e2e/ChildProgram.h"
#include "resources/ProgramIcons.h"
#include "resources/ProgramMenus.h"
#include "testsupport/IsolatedTest.h"
#include "testsupport/UpdateCheckOff.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <map>
#include <set>
#include <vector>

// Xlib last: its macros would otherwise rename what the Qt headers declare.
#include <X11/Xlib.h>

// A user starts the program, quits, and starts it again on the same home: the registry, the
// XDG folders with the desktop entry and icons the first start wrote, the option files and the
// recent list are all there the second time, on an X server with a window manager. The second
// start looks as the first: every icon the program draws for a command shows its own picture on
// the toolbars and the control panel, in the same places, never the program's icon. The same
// holds for the program installed into a prefix whose icons lie on the desktop's icon path.

namespace {

constexpr int kIconSize = 16;

// The play buttons of the control panel, and how often each shows: the play toolbar shows
// all but rewind and fast forward too.
const std::map<QString, size_t> kPlayIcons = {
    {QStringLiteral("reelmark-play"), 2},          {QStringLiteral("reelmark-play-backward"), 2},
    {QStringLiteral("reelmark-stop"), 2},          {QStringLiteral("reelmark-step-forward"), 2},
    {QStringLiteral("reelmark-step-backward"), 2}, {QStringLiteral("reelmark-rewind"), 1},
    {QStringLiteral("reelmark-fast-forward"), 1},
};

QImage Picture(const QString& name) {
    return CProgramIcons::Draw(name).pixmap(kIconSize, kIconSize).toImage();
}

// The picture of every command icon the program draws itself, by icon name.
std::map<QString, QImage> CommandPictures() {
    std::map<QString, QImage> pictures;
    for (const auto& [id, name] : CommandIconNames()) {
        if (!CProgramIcons::Draw(name).isNull())
            pictures.emplace(name, Picture(name));
    }
    return pictures;
}

// Every place in screen, inside area, that shows picture.
std::vector<QPoint> FindAll(QImage screen, const QImage& picture, const QRect& area) {
    std::vector<QPoint> places;
    QImage inside = screen.copy(area);
    while (const std::optional<QPoint> at = ChildProgram::FindPicture(inside, picture)) {
        places.push_back(*at + area.topLeft());
        // Blotted out, so the next search finds the next place.
        QPainter(&inside).fillRect(QRect(*at, picture.size()), Qt::magenta);
    }
    return places;
}

// What one start shows: where each command picture is, and the button around each place.
struct Look {
    std::map<QString, std::vector<QPoint>> places;
    std::vector<QImage> buttons;
    std::vector<QPoint> programIconPlaces;
};

Look LookAt(const QImage& screen, const QRect& area) {
    Look look;
    for (const auto& [name, picture] : CommandPictures()) {
        std::vector<QPoint> places = FindAll(screen, picture, area);
        for (const QPoint& at : places)
            look.buttons.push_back(screen.copy(QRect(at, picture.size()).adjusted(-3, -3, 3, 3)));
        if (!places.empty())
            look.places.emplace(name, std::move(places));
    }
    look.programIconPlaces = FindAll(screen, Picture(QStringLiteral("reelmark-program")), area);
    return look;
}

// Whether an X client manages the windows of the display.
bool WindowManagerRuns() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool found =
        XGetWindowProperty(display, DefaultRootWindow(display),
                           XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                           AnyPropertyType, &type, &format, &items, &after, &data) == Success &&
        items > 0;
    if (data)
        XFree(data);
    XCloseDisplay(display);
    return found;
}

class SecondStartFlow : public IsolatedTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        TurnStartupUpdateCheckOff();
        m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(m_windowManager.waitForStarted(10000)) << "no window manager";
        const QDeadlineTimer deadline(30000);
        while (!WindowManagerRuns() && !deadline.hasExpired())
            QThread::msleep(50);
        ASSERT_TRUE(WindowManagerRuns()) << "the window manager does not manage the display";
    }
    void TearDown() override {
        m_windowManager.terminate();
        if (!m_windowManager.waitForFinished(5000))
            m_windowManager.kill();
        m_windowManager.waitForFinished(5000);
        IsolatedTest::TearDown();
    }

    QString Home() const { return WorkPath(QStringLiteral("home")); }

    // The user's own environment: the home, its XDG folders, and the desktop's data folders
    // (the prefix's share folder first when the program is installed there).
    QProcessEnvironment HomeEnvironment(const QString& prefix) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), Home());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Home() + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"),
                           Home() + QStringLiteral("/.local/share"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), Home() + QStringLiteral("/.cache"));
        QString dataDirs = QStringLiteral("/usr/local/share:/usr/share");
        if (!prefix.isEmpty())
            dataDirs = prefix + QStringLiteral("/share:") + dataDirs;
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), dataDirs);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("REELMARK_DRIVER_PATH"));
        return environment;
    }

    // Installs the build into prefix as a user does; the installed program, or empty.
    static QString Install(const QString& prefix) {
        QProcess install;
        install.start(QStringLiteral(RM_CMAKE),
                      {QStringLiteral("--install"), QStringLiteral(RM_BUILD_DIR),
                       QStringLiteral("--prefix"), prefix});
        if (!install.waitForFinished(300000) || install.exitStatus() != QProcess::NormalExit ||
            install.exitCode() != 0)
            return QString();
        return prefix + QStringLiteral("/bin/reelmark");
    }

    // One start: the program opens the recording, shows its play buttons, and is looked at once
    // the screen holds still; then the user quits with Ctrl+Q.
    void StartLookAndQuit(const QString& program, const QProcessEnvironment& environment,
                          Look* look) {
        ChildProgram child(program, environment);
        ASSERT_TRUE(child.Start({WorkPath(QStringLiteral("take.raw"))}))
            << "the main window did not show\n"
            << child.StandardError().toStdString();
        const QRect area = child.MainWindowRect();
        ASSERT_FALSE(area.isEmpty());
        // The video's window and its panel are up once the play picture shows; the look is
        // taken when two looks in a row agree.
        ASSERT_TRUE(child.WaitForPicture(Picture(QStringLiteral("reelmark-play")), 60000))
            << "no play button shows its picture";
        std::map<QString, std::vector<QPoint>> last;
        const QDeadlineTimer deadline(60000);
        bool still = false;
        while (!still && !deadline.hasExpired()) {
            *look = LookAt(ChildProgram::GrabScreen(), area);
            still = look->places == last;
            last = look->places;
        }
        EXPECT_TRUE(still) << "the screen did not settle";
        ASSERT_TRUE(child.FocusMainWindow());
        ASSERT_TRUE(child.Keys({QStringLiteral("ctrl+q")}));
        ASSERT_TRUE(child.WaitForEnd()) << "the program did not end";
        EXPECT_TRUE(child.EndedNormally()) << child.StandardError().toStdString();
        EXPECT_EQ(child.ExitCode(), 0) << child.StandardError().toStdString();
        EXPECT_FALSE(child.HasSanitizerReport()) << child.StandardError().toStdString();
    }

    QProcess m_windowManager;
};

TEST_P(SecondStartFlow, TheSecondStartShowsTheProgramsOwnIconsAsTheFirst) {
    const bool installed = GetParam();
    ASSERT_TRUE(QDir().mkpath(Home()));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(SAMPLE_RECORDING_PATH), WorkPath(QStringLiteral("take.raw"))));
    QString program = QStringLiteral(REELMARK_BINARY);
    QString prefix;
    if (installed) {
        prefix = WorkPath(QStringLiteral("prefix"));
        program = Install(prefix);
        ASSERT_FALSE(program.isEmpty()) << "cmake --install failed";
        ASSERT_TRUE(QFile::exists(prefix + QStringLiteral("/share/icons/hicolor/16x16/apps/"
                                                          "reelmark.png")))
            << "the program's icon is not on the icon path";
    }
    const QProcessEnvironment environment = HomeEnvironment(prefix);

    Look first;
    ASSERT_NO_FATAL_FAILURE(StartLookAndQuit(program, environment, &first));
    // The first start registered the program with the desktop, its icon among the rest.
    ASSERT_TRUE(QFile::exists(Home() + QStringLiteral("/.local/share/icons/hicolor/16x16/apps/"
                                                      "reelmark.png")))
        << "the first start wrote no desktop icon";
    Look second;
    ASSERT_NO_FATAL_FAILURE(StartLookAndQuit(program, environment, &second));

    for (const Look* look : {&first, &second}) {
        SCOPED_TRACE(look == &first ? "first start" : "second start");
        EXPECT_TRUE(look->programIconPlaces.empty())
            << look->programIconPlaces.size() << " buttons show the program's icon";
        // Each play button shows its own picture on the panel and on the play toolbar.
        for (const auto& [name, times] : kPlayIcons) {
            const auto found = look->places.find(name);
            EXPECT_TRUE(found != look->places.end() && found->second.size() >= times)
                << name.toStdString() << " shows "
                << (found == look->places.end() ? 0 : found->second.size()) << " times";
        }
    }
    // The same pictures in the same places, button for button.
    std::set<QString> firstNames;
    std::set<QString> secondNames;
    for (const auto& [name, places] : first.places)
        firstNames.insert(name);
    for (const auto& [name, places] : second.places)
        secondNames.insert(name);
    EXPECT_EQ(secondNames, firstNames);
    EXPECT_GT(firstNames.size(), kPlayIcons.size()) << "no toolbar shows the program's pictures";
    EXPECT_TRUE(second.places == first.places) << "the pictures moved";
    ASSERT_EQ(second.buttons.size(), first.buttons.size());
    for (size_t i = 0; i < first.buttons.size(); ++i)
        EXPECT_EQ(second.buttons[i], first.buttons[i]) << "button " << i << " looks different";
}

INSTANTIATE_TEST_SUITE_P(BuiltAndInstalled, SecondStartFlow, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Installed" : "Built");
                         });

}  // namespace
