#pragma once

// A video window over a RAW recording, opened as the program opens one beside its main window,
// for the benchmarks that step it. Closing it destroys the windows and deletes them before the
// next benchmark starts, as the event loop would.

#include "frames/FrameSource.h"
#include "platform/framework/Document.h"
#include "platform/framework/MultiDocTemplate.h"
#include "platform/framework/WinApp.h"
#include "views/StreamWnd.h"
#include "views/VidDoc.h"
#include "views/VidFrame.h"
#include "views/VidView.h"

#include <QApplication>
#include <QString>

#include <algorithm>

class BenchVideoWindow {
public:
    BenchVideoWindow(const QString& recording, int frameCount)
        : m_app("bench"),
          m_template(145, RUNTIME_CLASS(CVidDoc), RUNTIME_CLASS(CVidFrame),
                     RUNTIME_CLASS(CVidView)) {
        m_main.Create(nullptr, "main", WS_VISIBLE, CRect(0, 0, 700, 500), nullptr, 0);
        m_app.m_pMainWnd = &m_main;
        auto* source = new CFrameSource;
        m_source = CFrameSourcePtr(source);
        CDocument* doc = m_template.OpenDocumentFile(QString(), TRUE);
        POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
        auto* view = doc ? dynamic_cast<CVidView*>(doc->GetNextView(pos)) : nullptr;
        if (!view)
            return;
        m_frame = view->GetParentFrame();
        if (source->Open(recording) != 1)
            return;
        m_frame->MoveWindow(0, 0, 640, 440);
        m_frame->ShowWindow(SW_SHOW);
        view->SetFrameSource(m_source);
        view->SetFrameCount(frameCount);
        m_view = view;
    }

    ~BenchVideoWindow() {
        if (m_frame)
            m_frame->DestroyWindow();
        m_main.DestroyWindow();
        m_app.m_pMainWnd = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    BenchVideoWindow(const BenchVideoWindow&) = delete;
    BenchVideoWindow& operator=(const BenchVideoWindow&) = delete;

    // The window's view showing the recording; null when the window or the recording did not
    // open.
    CVidView* View() const { return m_view; }
    const CFrameSourcePtr& Source() const { return m_source; }

    // Shows and paints the window once before timing, as on screen.
    static void Settle() {
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
    }

    // Grows the window until its picture area holds the whole frame and shows the frame at
    // 100 %, as View > Zoom > 100 % does: true when every pixel of the frame is then painted
    // one to one.
    bool ShowWholeFrameAtFullSize() {
        CStreamWnd* stream = m_view ? m_view->GetStreamWnd() : nullptr;
        if (!stream)
            return false;
        Settle();
        CPoint image;
        CPoint client;
        stream->GetImageSize(&image);
        stream->GetClientSize(&client);
        CRect frame;
        m_frame->GetWindowRect(&frame);
        m_frame->MoveWindow(0, 0, frame.Width() + std::max(0, image.x - client.x),
                            frame.Height() + std::max(0, image.y - client.y));
        Settle();
        stream->SetZoomPercent(100);
        Settle();
        stream->GetClientSize(&client);
        return image.x > 0 && client.x >= image.x && client.y >= image.y &&
               stream->GetScale() == 1.0;
    }

private:
    CWinApp m_app;
    CWnd m_main;
    CMultiDocTemplate m_template;
    CFrameSourcePtr m_source;
    CWnd* m_frame = nullptr;
    CVidView* m_view = nullptr;
};
