#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QThread>

// A bounded map for the GUI thread of what is costly to make again at every paint (fonts,
// shaped text). What it holds may belong to the application's fonts, so the application
// empties it before they go.
template <class Key, class Value, qsizetype Most>
class CGuiThreadCache {
public:
    // The map, or none off the GUI thread, whose fonts are not the GUI's.
    static QHash<Key, Value>* Get() {
        const QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread())
            return nullptr;
        QHash<Key, Value>& map = Map();
        if (!s_emptiedAtExit) {
            qAddPostRoutine(Empty);
            s_emptiedAtExit = true;
        }
        // Kept small: entries that change at every paint fill it and start it again.
        if (map.size() >= Most)
            map.clear();
        return &map;
    }

private:
    static QHash<Key, Value>& Map() {
        static QHash<Key, Value> map;
        return map;
    }
    static void Empty() {
        Map().clear();
        s_emptiedAtExit = false;
    }
    static inline bool s_emptiedAtExit = false;
};
