#pragma once

// CBackgroundMixerWnd: the background image mixer a video view owns: a child window over the
// view that shows the view's current frame under the title "Background Image Mixer : Camera n".
// It follows the view through an overlay listener of the view's whose sink it is, so each
// frame the view shows reaches it as the view's broadcast.

#include "platform/framework/ComboBox.h"
#include "views/OverlayListener.h"

#include <QImage>
#include <QString>

class CVidView;

class CBackgroundMixerWnd : public CComboBox, public IOverlaySink {
    DECLARE_MESSAGE_MAP()

public:
    static constexpr UINT kWindowId = 10002;

    // view: the owner, which outlives the mixer.
    explicit CBackgroundMixerWnd(CVidView* view);
    ~CBackgroundMixerWnd() override;

    // The window, hidden, over the view's upper left quarter, following the view's frames.
    BOOL Create();
    // While the window exists and is visible: the view's current frame becomes the image, the
    // view's zoom region (left, top and right, bottom; all 0 without one) is read, the title
    // is set and the window repainted without erasing.
    void Refresh();

    // The title for a recording at path: the camera index starts at 1; a file name whose part
    // before the first "_" contains "cam" followed by a number 1..6 names camera n - 1. The
    // title shows the index + 1.
    static QString TitleFor(const QString& path);

    const QImage& GetImage() const { return m_image; }
    QString GetTitle() const { return m_title; }
    void GetRegion(int out[4]) const;

    // The view's broadcast of a shown frame (the view first): the mixer refreshes.
    HRESULT OnOverlayEvent(intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4,
                           intptr_t v5) override;

protected:
    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);

private:
    CVidView* m_view;
    COverlayListener m_listener;
    QImage m_image;
    QString m_title;
    int m_region[4] = {0, 0, 0, 0};
};
