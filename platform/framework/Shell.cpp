#include "platform/framework/Shell.h"

#include "platform/framework/Wnd.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

namespace {

constexpr UINT kWinExecStarted = 33;
constexpr UINT kWinExecFileNotFound = 2;
// How long the desktop's opener may take to say whether it found a handler. One still running
// after that runs the handler in its own place, which has started.
constexpr int kOpenerAnswerMs = 5000;

// Hands what url names to the desktop's opener; true only when the opener says it opened it.
bool OpenWithDesktop(const QUrl& url) {
    QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    QStringList arguments = {url.isLocalFile() ? url.toLocalFile() : url.toString()};
    if (opener.isEmpty()) {
        opener = QStandardPaths::findExecutable(QStringLiteral("gio"));
        arguments.prepend(QStringLiteral("open"));
    }
    if (opener.isEmpty())
        return false;
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments(arguments);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    if (!process->waitForFinished(kOpenerAnswerMs)) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return opened;
}

}  // namespace

BOOL AfxCopyWindowToClipboard(CWnd* wnd) {
    QWidget* widget = wnd ? wnd->GetQWidget() : nullptr;
    if (!widget)
        return FALSE;
    wnd->Invalidate();
    wnd->UpdateWindow();
    const QPixmap picture = widget->grab();
    if (picture.isNull())
        return FALSE;
    QGuiApplication::clipboard()->setImage(picture.toImage());
    return TRUE;
}

BOOL AfxShellOpen(const QString& target) {
    if (target.isEmpty())
        return FALSE;
    QUrl url(target, QUrl::StrictMode);
    // A path like "C:\x" or "/x" is a file; only a scheme of two letters or more is a URL.
    if (!url.isValid() || url.scheme().size() < 2) {
        QString path = target;
        path.replace('\\', '/');
        if (!QFileInfo::exists(path))
            return FALSE;
        url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    } else if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) {
        return FALSE;
    }
    return OpenWithDesktop(url) ? TRUE : FALSE;
}

QStringList AfxSplitCommandLine(const QString& commandLine) {
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (const QChar c : commandLine) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inWord = true;
        } else if (c.isSpace() && !quoted) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

UINT WinExec(const QString& commandLine, UINT) {
    QStringList arguments = AfxSplitCommandLine(commandLine);
    if (arguments.isEmpty())
        return kWinExecFileNotFound;
    const QString program = arguments.takeFirst();
    return QProcess::startDetached(program, arguments) ? kWinExecStarted : kWinExecFileNotFound;
}
