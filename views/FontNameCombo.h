#pragma once

// CFontNameCombo: the font-face list of the properties dialogs. It lists the installed faces
// in sorted order below up to six recently chosen ones (item data 1), each with the icon of its
// kind, and while the list is open shows the hovered face in a preview popup beside it.
// Closing the list hides the preview and makes the chosen face a recent one.

#include "platform/framework/ComboBox.h"
#include "views/FontPreviewWnd.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <map>

class QObject;

class CFontNameCombo : public CComboBox {
    DECLARE_MESSAGE_MAP()

public:
    static constexpr int kMaxRecent = 6;
    static constexpr uintptr_t kRecent = 1;
    // The kinds of face, each with its icon: outline faces, bitmap faces and faces only a
    // printer has.
    enum FaceKind { kBitmapFace = 0, kOutlineFace = 1, kPrinterFace = 2 };
    // Ticks while the list is filled, keeping the preview in step with the list.
    static constexpr UINT_PTR kPreviewTimer = 1;
    static constexpr UINT kPreviewPeriod = 500;

    CFontNameCombo();
    ~CFontNameCombo() override;

    // Lists faces (the installed ones when empty) in sorted order and makes the preview.
    void FillFontList(const QStringList& faces = {});
    // Puts face at the top as a recent entry, removing an older recent copy; the oldest recent
    // entry beyond six goes.
    void SelectFace(const QString& face);
    // Shows the preview of the entry at index beside the open list.
    void PreviewItem(int index);
    CFontPreviewWnd& Preview() { return m_preview; }
    // The kind a face was listed with (outline for a face that was not listed).
    int GetFaceKind(const QString& face) const;
    // The 15-pixel icon of a kind.
    static QImage KindIcon(int kind);
    // The list closed: the preview goes and the chosen face becomes a recent one.
    void OnListClosed();

protected:
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();

private:
    void ConnectPreview();
    // Shows the icon of the face's kind on the entry at index.
    void SetKindIcon(int index, const QString& face);
    bool IsListShown() const;

    CFontPreviewWnd m_preview;
    std::map<QString, int> m_kinds;
    QObject* m_closeWatch = nullptr;
    bool m_connected = false;
};
