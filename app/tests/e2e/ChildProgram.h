#pragma once

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

// The built program started as a child process on the test's X server and driven as a user
// drives it: real key presses, mouse clicks and the window's close (XTest through xdotool, the
// close as a window manager sends it). What the test then sees is the program's own end: its
// exit code and what it wrote to its standard error.
class ChildProgram {
public:
    // The program at path, started with environment.
    ChildProgram(QString path, QProcessEnvironment environment);
    // A program still running is killed.
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // The test's own environment with the simulated driver (one camera, one data card), the
    // data folder inside work and the X server of the test.
    static QProcessEnvironment SimulatedDevicesEnvironment(const QString& work);

    // Starts the program with arguments, in folder when one is given (else the test's own), and
    // waits until its main window shows; false when it does not.
    bool Start(const QStringList& arguments, const QString& folder = QString());
    // Waits until a window whose title matches pattern (a regular expression) shows and gives
    // it the keyboard: its id, or 0 when none showed.
    unsigned long WaitForWindow(const QString& pattern, int milliseconds = 30000);
    // Waits until no window whose title matches pattern shows.
    bool WaitForNoWindow(const QString& pattern, int milliseconds = 30000);
    // Gives the main window the keyboard.
    bool FocusMainWindow();
    // Presses the keys (xdotool's key names, "alt+f", "Return") one after the other.
    bool Keys(const QStringList& keys);
    // Types text into the window that has the keyboard.
    bool Type(const QString& text);
    // Waits until the screen shows picture (its opaque pixels exactly, as an icon shows on an
    // enabled button): the middle of the first place, row by row, that shows it.
    // tolerance: how far each colour channel of the screen may differ, for smoothed text drawn
    // over a background a little other than the picture's.
    static std::optional<QPoint> WaitForPicture(const QImage& picture, int milliseconds = 30000,
                                                int tolerance = 0);
    // The screen as the X server holds it now.
    static QImage GrabScreen();
    // The top-left corner of the first place in screen, row by row, that shows every opaque
    // pixel of picture exactly.
    static std::optional<QPoint> FindPicture(const QImage& screen, const QImage& picture);
    // Where the main window's inside lies on the screen; empty when it cannot be told.
    QRect MainWindowRect() const;
    // Clicks the left button at point of the screen.
    bool ClickAt(QPoint point);
    // Drags with the left button from one point of the screen to another, by way of the
    // middle between them.
    bool DragAt(QPoint from, QPoint to);
    // Waits for picture and clicks its middle with the left button.
    bool ClickOnPicture(const QImage& picture, int milliseconds = 30000, int tolerance = 0);
    // Asks the main window to close, as the close button of its title bar does.
    bool CloseMainWindow();
    // Waits for the program to end by itself; false when it still runs after milliseconds.
    bool WaitForEnd(int milliseconds = 60000);
    // Gives the main window the keyboard, presses keys (a quit: "ctrl+q", or "alt+f", "x") and
    // answers No to each question titled as questionPattern until the program ends; false when
    // it still runs after five questions.
    bool QuitAnsweringNo(const QStringList& keys, const QString& questionPattern);

    bool EndedNormally() const { return m_process.exitStatus() == QProcess::NormalExit; }
    int ExitCode() const { return m_process.exitCode(); }
    // Everything the program wrote to its standard error so far.
    QString StandardError();
    // Whether the standard error holds a sanitizer's report.
    bool HasSanitizerReport();

private:
    // Runs xdotool with arguments: its standard output, or nothing when it failed or did not
    // end within milliseconds.
    static std::optional<QString> Xdo(const QStringList& arguments, int milliseconds = 10000);

    QString m_path;
    QProcess m_process;
    unsigned long m_mainWindow = 0;
    QByteArray m_error;
};
