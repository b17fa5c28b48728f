#pragma once

// A desktop icon theme that holds one picture under one name, as the machine of a user holds the
// program's own icon once the program registered itself or was installed: the theme is put on
// the icon path and chosen for the life of the object, whatever platform the test runs on.

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class DesktopIconTheme {
public:
    DesktopIconTheme(const QString& name, const QImage& picture)
        : m_oldPaths(QIcon::themeSearchPaths()), m_oldTheme(QIcon::themeName()) {
        const QString theme = m_root.path() + QStringLiteral("/hicolor");
        QStringList folders;
        for (int size : {16, 22, 24, 32, 48}) {
            const QString folder = QStringLiteral("%1x%1/apps").arg(size);
            QDir(theme).mkpath(folder);
            picture.scaled(size, size)
                .save(theme + QLatin1Char('/') + folder + QLatin1Char('/') + name +
                      QStringLiteral(".png"));
            folders << folder;
        }
        QFile index(theme + QStringLiteral("/index.theme"));
        if (index.open(QIODevice::WriteOnly)) {
            QString text = QStringLiteral("[Icon Theme]\nName=Hicolor\nDirectories=") +
                           folders.join(QLatin1Char(',')) + QLatin1Char('\n');
            for (const QString& folder : folders)
                text += QStringLiteral("[%1]\nSize=%2\nType=Fixed\n")
                            .arg(folder, folder.section(QLatin1Char('x'), 0, 0));
            index.write(text.toUtf8());
        }
        QIcon::setThemeSearchPaths({m_root.path()});
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    ~DesktopIconTheme() {
        QIcon::setThemeSearchPaths(m_oldPaths);
        QIcon::setThemeName(m_oldTheme);
    }
    DesktopIconTheme(const DesktopIconTheme&) = delete;
    DesktopIconTheme& operator=(const DesktopIconTheme&) = delete;

private:
    QTemporaryDir m_root;
    QStringList m_oldPaths;
    QString m_oldTheme;
};
