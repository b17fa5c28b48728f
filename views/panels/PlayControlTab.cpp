/*
 * Runs the play-control page. It binds the position slide, the rate slider and the playback tree
 * to template items, and passes the slide's events to the owner window as messages. It also serves
 * the owner's reads and writes of position, range, in and out markers and the readouts. Polling
 * rides on the page's own message traffic: while the page is visible, every kPollInterval-th
 * message asks the tree whether the owner's playback list changed, and if so the tree is rebuilt.
 * SetRange also queues one poll for the next turn of the event loop. UpdateScaleLabels fills and
 * stores the scale, and PlaceScaleLabels lays it out again whenever the slide widget moves or
 * resizes.
 */
#include "views/panels/PlayControlTab.h"

#include "platform/com/ComObject.h"
#include "platform/com/ComVariant.h"
#include "platform/controls/SlideControl.h"
#include "platform/controls/SlideWidget.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/FrameWnd.h"
#include "platform/wintypes/CLocale.h"
#include "views/PlayControlWnd.h"
#include "views/panels/IPlaybackSourceList.h"
#include "views/panels/PlayButtonIcons.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>

IMPLEMENT_DYNAMIC(CPlayControlTab, CTabDlg)

BEGIN_MESSAGE_MAP(CPlayControlTab, CTabDlg)
ON_WM_DESTROY()
ON_NOTIFY(NM_RCLICK, kPlaybackTreeId, OnTreeRightClick)
ON_NOTIFY(NM_DBLCLK, kPlaybackTreeId, OnTreeDoubleClick)
ON_COMMAND_RANGE(kWindowMenuFirst, kWindowMenuLast, OnWindowMenu)
END_MESSAGE_MAP()

namespace {

// Scale labels under the slide: frames, then times, from the first to the last.
constexpr int kFrameLabels[] = {1019, 1006, 1007, 1013};
constexpr int kTimeLabels[] = {1135, 1008, 1009, 1015};
// A range this short has no room for the middle labels.
constexpr int kShortRange = 16;
// Shown in place of the two middle labels of both rows when the range is shorter than kShortRange.
const QString kNoLabel = QStringLiteral("---");

// Event id the slide raises on a double click; it makes the owner reset its play-bar limits.
constexpr DISPID kSlideDoubleClick = -601;

// Calls back whenever the widget it watches moves or changes size; goes with that widget.
class GeometryWatch : public QObject {
public:
    // The watch becomes a Qt child of the watched widget, so it goes when the widget goes;
    // m_slideWatch is a QPointer, so it reads null after that.
    GeometryWatch(QWidget* watched, std::function<void()> changed)
        : QObject(watched), m_changed(std::move(changed)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            m_changed();
        // Returns false so the resize or move still reaches the widget itself.
        return false;
    }

private:
    std::function<void()> m_changed;
};

// A value read from the slide, truncated toward zero like the messages carry it.
int Truncate(double value) {
    // NaN and infinities read as 0 instead of reaching the conversion.
    if (!std::isfinite(value))
        return 0;
    // Clamping to the int bounds first keeps the cast in range: 3.9 gives 3, -3.9 gives -3, and
    // 5e9 gives 2147483647.
    return static_cast<int>(std::trunc(std::clamp(value, -2147483648.0, 2147483647.0)));
}

}  // namespace

CPlayControlTab::CPlayControlTab(CWnd* pParentWnd) : CTabDlg(kPlayControlTabTemplate, pParentWnd) {}

CPlayControlTab::~CPlayControlTab() {
    // Disconnects here too, so the slide cannot call back into a page that is being destroyed when
    // OnDestroy did not run first.
    m_slideEvents.Disconnect();
}

BOOL CPlayControlTab::Create(CWnd* pParentWnd, CWnd* pOwnerWnd) {
    if (!CTabDlg::Create(pParentWnd))
        return FALSE;
    // The owner is stored only once the window exists; on failure m_ownerWnd keeps whatever it
    // held before.
    m_ownerWnd = pOwnerWnd;
    return TRUE;
}

void CPlayControlTab::DoDataExchange(CDataExchange* pDX) {
    CTabDlg::DoDataExchange(pDX);
    // The slide bound here is the control that CreateSlide connects to and that GetSlideWidget
    // reads.
    DDX_Control(pDX, kRateSlider, m_ratioSlider);
    DDX_Control(pDX, kPositionSlide, m_slide);
    DDX_Control(pDX, kPlaybackTreeId, m_tree);
}

BOOL CPlayControlTab::OnInitDialog() {
    // Base initialisation comes first so the bound controls exist before CreateSlide connects to
    // the slide.
    CTabDlg::OnInitDialog();
    CreateSlide();
    SetDlgItemInt(kJumpField, 0);
    // Enter in the page (the Jump box above all) jumps.
    SetDefID(PlayControlId::kJump);
    SetDlgItemInt(kRatioField, 1);
    SetDlgItemInt(kFrameField, 0);
    SetDlgItemText(kTimeField, QFormatC("%5.4f", 0.0));
    // Positions run 2..60 in steps of 2, and GetSpeed halves them: 2 gives 1.0 and 60 gives 30.0.
    // The start position of 40 gives 20.0, which matches the speed text set below.
    m_ratioSlider.SetRange(2, 60, TRUE);
    m_ratioSlider.SetPageSize(2);
    m_ratioSlider.SetLineSize(2);
    m_ratioSlider.SetPos(40);
    SetDlgItemText(kSpeedText, QStringLiteral("20.0"));
    CPlayButtonIcons::Apply(this);
    // Both play buttons are captioned "Play"; their tips say which way each plays.
    AddItemTip(PlayControlId::kPlay, QStringLiteral("Play forward"));
    AddItemTip(PlayControlId::kPlayBackward, QStringLiteral("Play backward"));
    // Shows the "No Playbacks" root until a poll finds the list and rebuilds the tree.
    m_tree.Initialize();
    return TRUE;
}

void CPlayControlTab::CreateSlide() {
    // The slide took its place in the template through DDX_Control; only its events are left.
    m_slideEvents.Connect(m_slide, [this](DISPID event, int pointer, double value) {
        // Both value events reach the owner with the pointer index as wParam and the truncated
        // value as lParam. A double click resets the limits, and any other event is ignored.
        if (event == CSlideControl::kEventValueChanged ||
            event == CSlideControl::kEventValueChanging) {
            const UINT message =
                event == CSlideControl::kEventValueChanged ? kPlayBarTracking : kPlayBarReleased;
            SendToOwner(message, static_cast<WPARAM>(pointer), Truncate(value));
        } else if (event == kSlideDoubleClick) {
            SendToOwner(kPlayBarResetLimits, 0, 0);
        }
    });
    // The watch is made only when the slide has a widget. It re-places the labels only after
    // UpdateScaleLabels has stored values.
    if (QWidget* slide = GetSlideWidget())
        m_slideWatch = new GeometryWatch(slide, [this] {
            if (m_scaleSet)
                PlaceScaleLabels(m_scaleValues);
        });
}

void CPlayControlTab::OnDestroy() {
    // Slide events are cut before the base destroys the windows. Deleting through the QPointer
    // does nothing if the slide widget already took the watch with it.
    m_slideEvents.Disconnect();
    delete m_slideWatch;
    CTabDlg::OnDestroy();
}

void CPlayControlTab::SendToOwner(UINT message, WPARAM wParam, LPARAM lParam) {
    // Sends nothing without an owner or once the owner's window is gone. SendMessage waits, so the
    // owner has handled the move before the slide event returns.
    if (m_ownerWnd && m_ownerWnd->GetSafeHwnd())
        m_ownerWnd->SendMessage(message, wParam, lParam);
}

BOOL CPlayControlTab::OnCmdMsg(UINT nID, int nCode, void* pExtra,
                               AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CFrameWnd* frame = GetParentFrame();
        frame && frame->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CTabDlg::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CPlayControlTab::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Because && stops early, the counter advances only while the page is visible. With
    // kPollInterval 20, the 20th message sets it back to 0 and polls, so a hidden page never polls
    // this way.
    if (GetSafeHwnd() && IsWindowVisible() && ++m_pollCounter >= kPollInterval) {
        m_pollCounter = 0;
        Poll();
    }
    return CTabDlg::DefWindowProc(message, wParam, lParam);
}

BOOL CPlayControlTab::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    CWnd* ratio = message == WM_KEYDOWN && wParam == VK_RETURN ? GetDlgItem(kRatioField) : nullptr;
    // Only Enter pressed while the ratio field's widget has focus is taken over; Enter anywhere
    // else falls through to the default button, Jump.
    if (ratio && ratio->GetQWidget() && ratio->GetQWidget()->hasFocus()) {
        // The ratio typed is done, as when the field is left; the frame stays where it is.
        SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(kRatioField), EN_KILLFOCUS),
                    reinterpret_cast<LPARAM>(ratio->GetSafeHwnd()));
        *pResult = 0;
        // Returning TRUE keeps the dialog from also running the default Jump command for the same
        // Enter.
        return TRUE;
    }
    return CTabDlg::OnWndMsg(message, wParam, lParam, pResult);
}

void CPlayControlTab::Poll() {
    // TakeListChange updates m_seenCount and compares it against the count the last rebuild
    // listed; the tree is rebuilt only when a change is reported.
    if (CPlaybackTree::TakeListChange(AskOwner(), &m_seenCount, m_listedCount))
        RebuildTree();
}

HRESULT CPlayControlTab::RebuildTree() {
    // Rebuild clears and recounts m_listedCount, which the next poll compares with m_seenCount.
    return m_tree.Rebuild(AskOwner(), &m_listedCount);
}

void CPlayControlTab::OnTreeRightClick(NMHDR*, LRESULT* pResult) {
    m_tree.OnRightClick(this, AskOwner());
    *pResult = 0;
}

void CPlayControlTab::OnTreeDoubleClick(NMHDR*, LRESULT* pResult) {
    *pResult = m_tree.OnDoubleClick(AskOwner());
}

void CPlayControlTab::OnWindowMenu(UINT nID) {
    m_tree.OnWindowMenu(nID, AskOwner());
}

// On a failed read *value is left untouched, so the IPlayBar getters leave the caller's variable
// as it was.
BOOL CPlayControlTab::ReadPointer(int index, int* value) {
    double read = 0.0;
    if (FAILED(m_slide.GetPointerValue(index, &read)))
        return FALSE;
    *value = Truncate(read);
    return TRUE;
}

void CPlayControlTab::WritePointer(int index, int value) {
    m_slide.SetPointerValue(index, value);
}

void CPlayControlTab::GetPosition(int* position) {
    ReadPointer(kPlayBarPosition, position);
}

void CPlayControlTab::SetPosition(int position) {
    int shown = 0;
    // Writes only when the shown value differs, so a repeated position causes no slide update;
    // nothing is written when the pointer cannot be read.
    if (ReadPointer(kPlayBarPosition, &shown) && shown != position)
        WritePointer(kPlayBarPosition, position);
}

void CPlayControlTab::GetRange(int* minimum, int* maximum) {
    double low = 0.0;
    double high = 0.0;
    // On failure both outputs keep the caller's values; UpdateScaleLabels starts them at 0.
    if (SUCCEEDED(m_slide.GetRange(&low, &high))) {
        *minimum = Truncate(low);
        *maximum = Truncate(high);
    }
}

void CPlayControlTab::SetRange(int minimum, int maximum) {
    // A new range comes with a change of the group's members: the tree follows as soon as the
    // event loop turns instead of waiting for the next poll, which needs messages to the page.
    // A group file adds its members one after the other; the tree is built once for them all.
    if (GetSafeHwnd() && !m_pollPending) {
        // Several SetRange calls before the loop turns queue a single poll. The call runs in
        // m_pollContext, so it is dropped if the page goes first.
        m_pollPending = true;
        QMetaObject::invokeMethod(
            &m_pollContext,
            [this] {
                m_pollPending = false;
                // The page's window may be gone by the time the queued call runs.
                if (GetSafeHwnd())
                    Poll();
            },
            Qt::QueuedConnection);
    }
    // The range is applied whether or not a poll was queued.
    m_slide.SetRange(minimum, maximum);
}

void CPlayControlTab::GetInOutPoints(int* in, int* out) {
    ReadPointer(kPlayBarInMarker, in);
    ReadPointer(kPlayBarOutMarker, out);
}

void CPlayControlTab::SetInPoint(int in) {
    int shown = 0;
    if (ReadPointer(kPlayBarInMarker, &shown) && shown != in)
        WritePointer(kPlayBarInMarker, in);
}

void CPlayControlTab::SetOutPoint(int out) {
    int shown = 0;
    if (ReadPointer(kPlayBarOutMarker, &shown) && shown != out)
        WritePointer(kPlayBarOutMarker, out);
}

void CPlayControlTab::SetInOutPoints(int in, int out) {
    int shownIn = 0;
    int shownOut = 0;
    // If either marker cannot be read, neither is written.
    if (!ReadPointer(kPlayBarInMarker, &shownIn) || !ReadPointer(kPlayBarOutMarker, &shownOut))
        return;
    // Both markers are rewritten, in first and then out, whenever either one differs.
    if (shownIn != in || shownOut != out) {
        WritePointer(kPlayBarInMarker, in);
        WritePointer(kPlayBarOutMarker, out);
    }
}

void CPlayControlTab::SetFrameField(int frameNumber) {
    // Passing TRUE makes the UINT cast round-trip, so -5 shows as -5.
    SetDlgItemInt(kFrameField, static_cast<UINT>(frameNumber), TRUE);
}

void CPlayControlTab::SetTimeField(double seconds) {
    // Four decimals in at least five characters: 1.5 shows as "1.5000".
    SetDlgItemText(kTimeField, QFormatC("%5.4f", seconds));
}

void CPlayControlTab::SetSpeedText(double framesPerSecond) {
    // Ignored until the page's window exists.
    if (GetSafeHwnd())
        SetDlgItemText(kSpeedText, QFormatC("%.1f", framesPerSecond));
}

void CPlayControlTab::SetCheck2007(int checked) {
    CheckDlgButton(PlayControlId::kSynchronize, static_cast<UINT>(checked));
}

void CPlayControlTab::SetCheck2011(int checked) {
    CheckDlgButton(PlayControlId::kBaseSync, static_cast<UINT>(checked));
}

void CPlayControlTab::SetCheck2006(int checked) {
    CheckDlgButton(PlayControlId::kContinuous, static_cast<UINT>(checked));
}

int CPlayControlTab::GetSpeedField() {
    // Parsed as signed; the success flag is not asked for.
    return static_cast<int>(GetDlgItemInt(kRatioField, nullptr, TRUE));
}

void CPlayControlTab::SetSpeedField(int value) {
    SetDlgItemInt(kRatioField, static_cast<UINT>(value), TRUE);
}

double CPlayControlTab::GetSpeed() {
    // Half the rate slider's position, so 1.0 to 30.0 over its range; 0.0 before the slider has a
    // window.
    return m_ratioSlider.GetSafeHwnd() ? m_ratioSlider.GetPos() * 0.5 : 0.0;
}

int CPlayControlTab::GetJumpFrame() {
    return static_cast<int>(GetDlgItemInt(kJumpField, nullptr, TRUE));
}

// Needs both the slide widget and the page widget; without either, the labels stay where they are.
void CPlayControlTab::PlaceScaleLabels(const std::array<int, 4>& values) {
    auto* slide = static_cast<CSlideWidget*>(GetSlideWidget());
    QWidget* page = GetQWidget();
    if (!slide || !page)
        return;
    // Each pair of labels stands under its value's place on the slide: the first starts there,
    // the last ends there, the middle ones are centred on it. A label grows to its text.
    std::array<std::pair<int, int>, 4> spans{};
    for (size_t i = 0; i < values.size(); ++i) {
        // The slide's pixel for the value, mapped into page coordinates, because the labels are
        // children of the page.
        const int x = slide->mapTo(page, QPoint(slide->PositionOf(values[i]), 0)).x();
        // Starts empty so that the min and max below take the first label's bounds.
        spans[i] = {INT_MAX, INT_MIN};
        for (size_t row = 0; row < 2; ++row) {
            const int id = row == 0 ? kFrameLabels[i] : kTimeLabels[i];
            CWnd* item = GetDlgItem(id);
            auto* label = qobject_cast<QLabel*>(item ? item->GetQWidget() : nullptr);
            if (!label)
                continue;
            // Index row*4+i puts frames in 0..3 and times in 4..7. Each template width is captured
            // the first time, before this code ever resizes the label, so later calls never build
            // on widths set here.
            int& templateWidth = m_labelWidths[row * values.size() + i];
            if (templateWidth == 0)
                templateWidth = label->width();
            // Two pixels of slack over the text's advance.
            const int text = label->fontMetrics().horizontalAdvance(label->text()) + 2;
            const int width = std::max(templateWidth, text);
            // With x = 100 and width 40: a middle label starts at 80, the first at 100, and the
            // last at 61, so its pixels 61..100 end on x.
            int left = x - width / 2;
            if (i == 0)
                left = x;
            else if (i + 1 == values.size())
                left = x - width + 1;
            // Kept inside the page; a label wider than the page starts at 0.
            left = std::clamp(left, 0, std::max(0, page->width() - width));
            label->setGeometry(left, label->y(), width, label->height());
            label->setAlignment(i == 0                   ? Qt::AlignLeft
                                : i + 1 == values.size() ? Qt::AlignRight
                                                         : Qt::AlignHCenter);
            // Where the text itself stands in the label, as aligned.
            const int start = i == 0                   ? left
                              : i + 1 == values.size() ? left + width - text
                                                       : left + (width - text) / 2;
            // A value's span covers the texts of both its rows, so one test decides for the pair.
            spans[i] = {std::min(spans[i].first, start), std::max(spans[i].second, start + text)};
        }
    }
    // Labels whose texts would run into each other are thinned: the ends first, then the
    // middle ones that still have room beside what is shown.
    constexpr int kGap = 4;
    std::array<bool, 4> shown{};
    // Two spans collide when they overlap or sit closer than kGap. For example, [10,50) and
    // [53,90) collide because 53 < 50 + 4.
    const auto fits = [&](size_t i) {
        for (size_t k = 0; k < shown.size(); ++k)
            if (shown[k] && k != i && spans[i].first < spans[k].second + kGap &&
                spans[k].first < spans[i].second + kGap)
                return false;
        return true;
    };
    // The first label is always shown, since nothing is shown yet. The last is shown unless it
    // hits the first, and each middle one must clear both ends and any middle one already shown.
    for (const size_t i : {size_t{0}, size_t{3}, size_t{1}, size_t{2}})
        shown[i] = fits(i);
    // Both rows of a value are shown or hidden together.
    for (size_t i = 0; i < values.size(); ++i)
        for (const int id : {kFrameLabels[i], kTimeLabels[i]})
            if (CWnd* item = GetDlgItem(id); item && item->GetQWidget())
                item->GetQWidget()->setVisible(shown[i]);
}

void CPlayControlTab::UpdateScaleLabels(int rate, int offset) {
    int minimum = 0;
    int maximum = 0;
    GetRange(&minimum, &maximum);
    // In 64 bits: a range of 2^31 frames numbered from far off zero leaves the int range.
    const int64_t n = int64_t{maximum} - minimum + 1;
    // Range 0..99 gives n = 100 and third = 33, so with offset 0 the frames read 0, 33, 66, 99.
    const int64_t third = n / 3;
    // A range of 15 frames or fewer puts --- in both middle labels of each row.
    const bool shortRange = n < kShortRange;

    // The frames count from -offset: offset 10 with n = 100 reads -10, 23, 56, 89.
    const int64_t frames[] = {-int64_t{offset}, third - offset, 2 * third - offset, n - offset - 1};
    for (int i = 0; i < 4; ++i) {
        const bool middle = i == 1 || i == 2;
        SetDlgItemText(kFrameLabels[i], middle && shortRange
                                            ? kNoLabel
                                            : QFormatC("%lld", static_cast<long long>(frames[i])));
    }

    const double x = static_cast<double>(n) - 1.0;
    // step is a third of the n-1 frame span in seconds. With n = 100 and rate 30, step = 99/90 =
    // 1.1 and the times read 0.00, 1.10, 2.20, 3.30. A rate of 0 or less counts one second per
    // frame.
    const float step =
        rate > 0 ? static_cast<float>(x / (rate * 3.0)) : static_cast<float>(x * (1.0 / 3.0));
    // t0 shifts the scale by offset frames at that rate, so offset 30 at rate 30 starts the scale
    // at -1.00.
    const float t0 = rate > 0 ? static_cast<float>(static_cast<double>(offset) / rate)
                              : static_cast<float>(offset);
    // 0 - t0 rather than -t0: a scale starting at 0 shows " 0.00", not "-0.00".
    const float times[] = {0.0f - t0, step - t0, 2 * step - t0, 3 * step - t0};
    for (int i = 0; i < 4; ++i) {
        const bool middle = i == 1 || i == 2;
        SetDlgItemText(kTimeLabels[i], middle && shortRange
                                           ? kNoLabel
                                           : QFormatC("%5.2f", static_cast<double>(times[i])));
    }

    const auto at = [&](int64_t value) {
        // The upper bound is raised to at least minimum so that std::clamp keeps lo <= hi even
        // when the range is inverted; the thirds are held inside the range.
        return static_cast<int>(std::clamp<int64_t>(value, minimum, std::max(minimum, maximum)));
    };
    // The ends are the range's own values. They are stored so the geometry watch can place the
    // labels again after the slide resizes.
    m_scaleValues = {minimum, at(minimum + third), at(minimum + 2 * third), maximum};
    m_scaleSet = true;
    PlaceScaleLabels(m_scaleValues);
}
