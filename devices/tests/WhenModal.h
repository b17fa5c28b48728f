#pragma once

// WhenModal: a test's answer to the modal dialog that the next call opens.

#include "platform/framework/Wnd.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs act on the modal dialog of class T once it shows (and fails when none shows). It looks
// again at every turn of the message loop, since other windows may run their own loops first.
template <class T>
class WhenModal {
public:
    explicit WhenModal(std::function<void(T*)> act) {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this, act] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* window = dynamic_cast<T*>(CWnd::FromWidgetPermanent(widget));
                    window && widget->isVisible()) {
                    m_timer.stop();
                    m_seen = true;
                    act(window);
                    return;
                }
            }
        });
        m_timer.start();
    }
    ~WhenModal() { EXPECT_TRUE(m_seen) << "no dialog showed"; }

private:
    QTimer m_timer;
    bool m_seen = false;
};
