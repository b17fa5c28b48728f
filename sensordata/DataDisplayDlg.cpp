/*
 * Plots the channels of one CVidraData against time or against the frame-data index, with one
 * cursor whose sample is read out per channel in a side list. OnInitDialog sets up the list's
 * painter, the graph and the layout, then draws through BuildPlot, which records a PlotShape;
 * UpdatePlot compares against it to either replace samples only or rebuild. A cursor move on the
 * graph goes OnGraphCursorMoved, SetCursorIndex, UpdateReadout, ShowLines, and the owner's
 * callback. Data and settings must be set before the window draws; every drawing and read-out step
 * returns early without them or while busy.
 */
#include "sensordata/DataDisplayDlg.h"

#include "platform/controls/GraphWidget.h"
#include "platform/framework/Button.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/Menu.h"
#include "platform/framework/ResourceChain.h"
#include "platform/framework/ResourceModuleScope.h"
#include "sensordata/FormatSettingsDlg.h"
#include "sensordata/GraphConfigDlg.h"
#include "sensordata/model/VidraData.h"
#include "sensorres/SensorResourceIds.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

IMPLEMENT_DYNAMIC(CDataDisplayDlg, CDialog)

BEGIN_MESSAGE_MAP(CDataDisplayDlg, CDialog)
ON_WM_SIZE()
ON_WM_DESTROY()
ON_BN_CLICKED(DataDisplayId::kCursorMode, OnCursorMode)
ON_BN_CLICKED(DataDisplayId::kZoomMode, OnZoomMode)
ON_BN_CLICKED(DataDisplayId::kPanMode, OnPanMode)
ON_BN_CLICKED(DataDisplayId::kValuesButton, OnValues)
ON_BN_CLICKED(DataDisplayId::kConfigure, OnConfigure)
ON_BN_CLICKED(DataDisplayId::kDataCentric, OnDataCentric)
ON_BN_CLICKED(DataDisplayId::kBack, OnBack)
ON_BN_CLICKED(DataDisplayId::kFwd, OnFwd)
ON_WM_CONTEXTMENU()
ON_COMMAND(SensorRes::kFormatSettingsCommand, OnFormatSettings)
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kMajorGrid = 0x808080;
constexpr COLORREF kMinorGridOnBlack = 0x404040;
constexpr COLORREF kMinorGridOnWhite = 0xC0C0C0;

// Any mode other than zoom or pan, including an out-of-range value, gives the cursor mode.
GraphMouseMode GraphModeOf(int mode) {
    switch (mode) {
        case CDataDisplayDlg::kZoomMode:
            return GraphMouseMode::Zoom;
        case CDataDisplayDlg::kPanMode:
            return GraphMouseMode::Pan;
        default:
            return GraphMouseMode::Cursor;
    }
}

// The controls the Values button shows and hides together; ShowControls keeps them hidden while
// the panel is off.
constexpr int kSidePanelControls[] = {DataDisplayId::kValuesList, DataDisplayId::kIndexLabel,
                                      DataDisplayId::kIndexField, DataDisplayId::kTimeLabel,
                                      DataDisplayId::kTimeField};

// Widens low..high to take in the finite values.
void WidenToFinite(const std::vector<float>& values, float* low, float* high) {
    // NaN and infinite samples are skipped; if none is finite, low stays above high and
    // TakeHeldScale ignores the pair.
    for (float v : values) {
        if (std::isfinite(v)) {
            *low = std::min(*low, v);
            *high = std::max(*high, v);
        }
    }
}

}  // namespace

CDataDisplayDlg::CDataDisplayDlg(CWnd* pParent, CVidraData* data)
    : CDialog(SensorRes::kDataDisplayTemplate, pParent), m_pParent(pParent), m_pData(data) {}

CDataDisplayDlg::~CDataDisplayDlg() = default;

// A null argument keeps the value from the constructor or an earlier call, so Create(nullptr,
// nullptr) reuses both.
BOOL CDataDisplayDlg::Create(CWnd* pParent, CVidraData* data, UINT nIDTemplate) {
    if (pParent)
        m_pParent = pParent;
    if (data)
        m_pData = data;
    // The scope is held across CDialog::Create so that the template is looked up in the
    // sensor-resource module.
    CResourceModuleScope scope(SensorRes::kModuleName);
    return CDialog::Create(nIDTemplate ? nIDTemplate : SensorRes::kDataDisplayTemplate, m_pParent);
}

BOOL CDataDisplayDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(DataDisplayId::kValuesList, this);
    // The read-out fields change at every step of the cursor: held rather than looked up.
    m_indexField.Attach(DataDisplayId::kIndexField, this);
    m_timeField.Attach(DataDisplayId::kTimeField, this);
    // Without a QListWidget no painter is installed; m_readout stays null and ShowLines never
    // takes its quiet path.
    if (auto* list = qobject_cast<QListWidget*>(m_list.GetQWidget())) {
        m_readout = new CReadoutDelegate(list);
        list->setItemDelegate(m_readout);
    }
    // A graph given through SetGraph is used as it stands; m_graphWidget then stays null, so
    // ApplyLayout never moves it and OnDestroy keeps the pointer.
    if (!m_graph) {
        // The template holds the graph's place; the program's graph widget takes it over.
        auto* widget = new CGraphWidget(GetQWidget());
        // Without the placeholder the widget keeps its default geometry until ApplyLayout places
        // it.
        if (CWnd* place = GetDlgItem(DataDisplayId::kGraph)) {
            CRect rect;
            place->GetWindowRect(&rect);
            ScreenToClient(&rect);
            widget->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
            place->ShowWindow(SW_HIDE);
        }
        widget->show();
        m_graphWidget = widget;
        m_graph = widget;
    }
    // The cursor number is ignored; OnDestroy clears this handler because it holds this window.
    m_graph->SetCursorMovedHandler([this](int, double x) { OnGraphCursorMoved(x); });
    CheckRadioButton(DataDisplayId::kCursorMode, DataDisplayId::kPanMode,
                     DataDisplayId::kCursorMode);
    // When the icon fails to load or the control is no button, the template's text stays.
    for (auto [id, icon] : {std::pair{DataDisplayId::kBack, SensorRes::kBackIcon},
                            std::pair{DataDisplayId::kFwd, SensorRes::kStepIcon}}) {
        const QImage image = CResourceChain::LoadIcon(icon);
        CWnd* button = GetDlgItem(id);
        if (auto* widget = button ? qobject_cast<QAbstractButton*>(button->GetQWidget()) : nullptr;
            widget && !image.isNull()) {
            widget->setIcon(QPixmap::fromImage(image));
            widget->setText(QString());
            widget->setToolTip(id == DataDisplayId::kBack ? QStringLiteral("Back")
                                                          : QStringLiteral("Fwd"));
        }
    }
    // ApplyLayout does nothing until this flag is set, so OnSize calls arriving during creation
    // are ignored.
    m_bLayoutReady = true;
    ApplyLayout();
    // While busy nothing is drawn, and SetBusy(false) draws nothing itself: the owner must call
    // BuildPlot.
    if (!m_bBusy) {
        BuildPlot();
        UpdateReadout();
        if (!m_caption.isEmpty())
            SetWindowText(m_caption);
        // BuildPlot has just set m_shownIndex to the graph's start index, so the owner is told
        // only when index 0 differs from it.
        SetCursorIndex(0, true);
    }
    return TRUE;
}

// A second origin of 0 counts as none, so data-centric mode falls back to the zero point.
bool CDataDisplayDlg::UsesSecondOrigin() const {
    return m_bDataCentric && m_pData && m_pData->m_nSecondOrigin != 0;
}

// The read-out shows scans relative to this: with a zero point of 100, scan 250 reads as index
// 150.
int CDataDisplayDlg::Origin() const {
    if (!m_pData)
        return 0;
    return UsesSecondOrigin() ? m_pData->m_nSecondOrigin : m_pData->m_nZP;
}

// Callers must have checked m_pData and m_pSettings; origin and rate are part of the shape, so a
// change in either makes UpdatePlot rebuild.
CDataDisplayDlg::PlotShape CDataDisplayDlg::CurrentShape() const {
    PlotShape shape;
    shape.scaledView = m_pSettings->m_nScaledView != 0;
    shape.origin = Origin();
    shape.rate = m_pData->SafeScanRate();
    // The plot holds no more scans than the drawn arrays: none when nothing is drawn.
    size_t held = 0;
    // Only channels that are on are stored, packed: with slots 0 and 2 on and 1 off, slot 2 is
    // m_channels[1].
    int k = 0;  // index among the channels that are on: the stored array
    for (int c = 0; c < CVidraData::kChannelSlots; ++c) {
        if (!m_pData->m_onFlags[c])
            continue;
        const size_t stored = static_cast<size_t>(k++);
        // A hidden channel still uses up its stored index; one whose stored array is missing is
        // not plotted.
        if (m_pSettings->m_displayed[c] && stored < m_pData->m_channels.size()) {
            shape.channels.push_back(c);
            held = std::max(held, m_pData->m_channels[stored].size());
        }
    }
    // With drawn arrays of 1000 and 800 samples and 900 total scans, 900 scans are plotted; a
    // negative total counts as 0.
    shape.scans =
        static_cast<int>(std::min(held, static_cast<size_t>(std::max(0, m_pData->m_nTotalScans))));
    return shape;
}

// x is sized first because the data's axis methods fill the vector as given.
void CDataDisplayDlg::AxisValues(bool scaledView, int scans, std::vector<float>* x) const {
    x->resize(static_cast<size_t>(scans));
    if (scaledView) {
        if (UsesSecondOrigin())
            m_pData->GetTimeAxisSecondOrigin(*x);
        else
            m_pData->GetTimeAxis(*x);
    } else {
        if (UsesSecondOrigin())
            m_pData->GetIndexAxisSecondOrigin(*x);
        else
            m_pData->GetIndexAxis(*x);
    }
}

void CDataDisplayDlg::ChannelValues(int channel, bool scaledView, int scans,
                                    std::vector<float>* y) const {
    const std::vector<float>* samples = m_pData->ChannelSamples(channel);
    // Zero-filled first, so scans past the end of the channel's array plot as 0.
    y->assign(static_cast<size_t>(scans), 0.0f);
    if (!samples)
        return;
    // A short array (a damaged model) is drawn as far as it goes.
    std::copy_n(samples->begin(), std::min(samples->size(), y->size()), y->begin());
    if (!scaledView)
        return;
    // In the scaled view a raw 2.0 with factor 10 and offset -5 plots as 15.
    const float factor = m_pSettings->m_factors[channel];
    const float offset = m_pSettings->m_offsets[channel];
    for (float& v : *y)
        v = v * factor + offset;
}

// Everything is removed and added again, so zoom and pan return to the full range.
void CDataDisplayDlg::BuildPlot() {
    if (m_bBusy || !m_pData || !m_pSettings || !m_graph)
        return;
    IGraphControl& graph = *m_graph;
    const CFormatSettingsDlg& settings = *m_pSettings;
    graph.RemoveAllPlots();
    graph.RemoveAllCursors();
    // Cleared here; set again only for the caption channel in the scaled view, when it is drawn.
    graph.SetAxisCaption(GraphAxis::Y, QString());

    m_shape = CurrentShape();
    const int n = m_shape.scans;
    const bool scaledView = m_shape.scaledView;
    std::vector<float> x;
    std::vector<float> y;
    AxisValues(scaledView, n, &x);
    if (GetSafeHwnd())
        CheckDlgButton(DataDisplayId::kDataCentric, m_bDataCentric ? BST_CHECKED : BST_UNCHECKED);

    // The plot's number is the one the graph hands out: channels that are on but hidden add no
    // plot.
    float low = std::numeric_limits<float>::max();
    // Low and high start inverted so that drawing no finite value leaves low above high.
    float high = std::numeric_limits<float>::lowest();
    for (int c : m_shape.channels) {
        ChannelValues(c, scaledView, n, &y);
        if (TakingHeldScale())
            WidenToFinite(y, &low, &high);
        // UpdatePlot addresses these plots as 1, 2, ... in this same order of channels.
        const int plot = graph.AddPlot();
        graph.SetPlotColor(plot, static_cast<COLORREF>(m_pData->m_colors[c]));
        graph.SetPlotFlag(plot, true);
        // Set only inside the loop: with no channel drawn the X range is left alone.
        if (n > 0)
            graph.SetAxisRange(GraphAxis::X, x.front(), x.back());
        graph.PlotXY(plot, x.data(), n, y.data(), n);
        if (scaledView && c == settings.m_nCaptionChannel)
            graph.SetAxisCaption(GraphAxis::Y, settings.m_labels[c] + QStringLiteral(" (") +
                                                   settings.m_units[c] + QStringLiteral(")"));
    }
    // Only the first drawing after a hold begins puts its range on the axis.
    TakeHeldScale(low, high);
    const bool drawn = !m_shape.channels.empty();

    const bool black = settings.m_nBlackBackground != 0;
    graph.SetPlotAreaColor(black ? kBlack : kWhite);
    for (GraphAxis axis : {GraphAxis::X, GraphAxis::Y}) {
        if (settings.m_nGridLines) {
            graph.SetGridLines(axis, true, true);
            graph.SetGridColors(axis, kMajorGrid, black ? kMinorGridOnBlack : kMinorGridOnWhite);
        } else {
            graph.SetGridLines(axis, false, false);
        }
    }
    if (drawn)
        graph.SetAxisCaption(GraphAxis::X, scaledView ? QStringLiteral("Time (seconds)")
                                                      : QStringLiteral("Frame-Data Index"));
    // The remembered mode is put back on the graph after each build.
    graph.SetMouseMode(GraphModeOf(m_nMouseMode));
    // The window's other methods address this single cursor as number 1.
    const int cursor = graph.AddCursor();
    graph.SetCursorStyle(cursor, 1, 5, 0);
    graph.SetCursorEnabled(cursor, true);
    // The cursor starts at the first axis value, or at 0 with no scans.
    graph.SetCursorPosition(cursor, n > 0 ? x.front() : 0.0);
    // Recorded so that a following SetCursorIndex compares against the start, not an index from
    // before the build.
    m_shownIndex = GetCursorIndex();
}

// Any difference in channels, scan count, axis kind, origin or rate rebuilds; a tick that adds
// scans changes the count and so rebuilds.
void CDataDisplayDlg::UpdatePlot() {
    if (m_bBusy || !m_pData || !m_pSettings || !m_graph)
        return;
    const PlotShape shape = CurrentShape();
    if (!(shape == m_shape)) {
        BuildPlot();
        return;
    }
    // Same axis, same plots: the axis range, and with it the user's zoom and pan, stays.
    std::vector<float> x;
    std::vector<float> y;
    AxisValues(shape.scaledView, shape.scans, &x);
    int plot = 0;
    float low = std::numeric_limits<float>::max();
    float high = std::numeric_limits<float>::lowest();
    for (int c : shape.channels) {
        ChannelValues(c, shape.scaledView, shape.scans, &y);
        if (TakingHeldScale())
            WidenToFinite(y, &low, &high);
        m_graph->SetPlotColor(++plot, static_cast<COLORREF>(m_pData->m_colors[c]));
        m_graph->PlotXY(plot, x.data(), shape.scans, y.data(), shape.scans);
    }
    TakeHeldScale(low, high);
}

// Beginning a hold clears m_scaleHeld so the next drawing takes its range; releasing clears the Y
// range only if one was put on.
void CDataDisplayDlg::HoldVerticalScale(bool hold) {
    if (hold == m_holdScale)
        return;
    m_holdScale = hold;
    if (!hold && m_scaleHeld && m_graph)
        m_graph->ClearAxisRange(GraphAxis::Y);
    m_scaleHeld = false;
}

// !(low <= high) also rejects NaN; callers have checked m_graph.
void CDataDisplayDlg::TakeHeldScale(float low, float high) {
    if (!TakingHeldScale() || !(low <= high))
        return;
    m_graph->SetAxisRange(GraphAxis::Y, low, high);
    m_scaleHeld = true;
}

// Before the window exists only the flag is kept.
void CDataDisplayDlg::ShowControls(bool show) {
    m_bBare = !show;
    if (!GetSafeHwnd())
        return;
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        const int id = child->GetDlgCtrlID();
        // The graph's place stays hidden under the program's graph.
        if (id == DataDisplayId::kGraph)
            continue;
        const bool inPanel = std::find(std::begin(kSidePanelControls), std::end(kSidePanelControls),
                                       id) != std::end(kSidePanelControls);
        // With show but the panel off, the panel controls stay hidden and the buttons are shown.
        child->ShowWindow(show && (!inPanel || m_bSidePanel) ? SW_SHOW : SW_HIDE);
    }
    ApplyLayout();
}

// The cursor is clamped to the scans: at 1200 with 1000 scans it reads scan 999, and with none it
// reads scan 0.
void CDataDisplayDlg::UpdateReadout() {
    if (m_bBusy || !m_pData || !m_pSettings || !GetSafeHwnd())
        return;
    const CFormatSettingsDlg& settings = *m_pSettings;
    const int n = std::max(0, m_pData->m_nTotalScans);
    const int scan = std::clamp(GetCursorIndex(), 0, std::max(0, n - 1));
    const int index = scan - Origin();
    m_indexField.SetText(QString::number(index));
    // Index over scan rate: index 150 at rate 100 shows 1.500000.
    m_timeField.SetText(CReadoutField::FixedText(double(index) / m_pData->SafeScanRate(), 6));
    QStringList lines;
    const bool scaledView = settings.m_nScaledView != 0;
    // Same packed counting of stored arrays as CurrentShape.
    int k = 0;
    // Without scans there is nothing to read out.
    for (int c = 0; n > 0 && c < CVidraData::kChannelSlots; ++c) {
        if (!m_pData->m_onFlags[c])
            continue;
        const int stored = k++;
        if (!settings.m_displayed[c] || stored >= static_cast<int>(m_pData->m_channels.size()))
            continue;
        const std::vector<float>& samples = m_pData->m_channels[stored];
        // A scan past the channel's array reads 0.
        const float sample = scan < static_cast<int>(samples.size()) ? samples[scan] : 0.0f;
        ReadoutTexts& texts = m_readoutTexts[static_cast<size_t>(c)];
        // The heading is cached per slot and rebuilt only when the label changes.
        if (!texts.known || texts.label != settings.m_labels[c]) {
            texts.known = true;
            texts.label = settings.m_labels[c];
            // Written as a C string: the label ends at its first NUL.
            texts.heading = QStringLiteral("Ch") + QString::number(c) + QStringLiteral(" (") +
                            QString::fromUtf8(texts.label.toUtf8().constData()) +
                            QStringLiteral("):");
        }
        lines << texts.heading;
        if (scaledView) {
            if (!texts.unitsKnown || texts.units != settings.m_units[c]) {
                texts.unitsKnown = true;
                texts.units = settings.m_units[c];
                texts.suffix =
                    QLatin1Char(' ') + QString::fromUtf8(texts.units.toUtf8().constData());
            }
            lines << CReadoutField::FixedText(
                         double(sample) * settings.m_factors[c] + settings.m_offsets[c], 6) +
                         texts.suffix;
        } else {
            // Raw samples are shown with a V suffix; scaled ones use the channel's factor, offset
            // and units.
            lines << CReadoutField::FixedText(double(sample), 6) + QStringLiteral(" V");
        }
    }
    ShowLines(lines);
}

void CDataDisplayDlg::ShowLines(const QStringList& lines) {
    auto* list = qobject_cast<QListWidget*>(m_list.GetQWidget());
    // A different row count resets the whole list.
    if (!list || list->count() != lines.size()) {
        m_list.ResetContent();
        for (const QString& line : lines)
            m_list.AddString(line);
        return;
    }
    // The read-out changes with every step of the cursor. While the old and the new texts fit
    // the rows, the rows keep their places: the texts are rewritten without telling the list,
    // which would lay out and repaint every row, and only the rows that changed are repainted.
    const QFont font = list->font();
    // The viewport width less the text margin on both sides.
    const double room = list->viewport()->width() - 2 * CReadoutDelegate::TextMargin(list);
    const int margin = CReadoutDelegate::TextMargin(list);
    QList<QRect> changed;
    // Once one line does not fit, quiet stays false for all later lines, since it is only
    // reassigned while true.
    bool quiet = m_readout != nullptr;
    // Must run before RowPlace so the cached rows match the list's current count.
    CheckRowPlaces(list, font);
    for (int i = 0; i < lines.size(); ++i) {
        QListWidgetItem* item = list->item(i);
        const QString before = item->text();
        if (before == lines[i])
            continue;
        CReadoutDelegate::Span span;
        if (quiet) {
            double widthBefore = 0.0;
            double widthAfter = 0.0;
            span = m_readout->ChangedSpan(before, lines[i], font, &widthBefore, &widthAfter);
            quiet = widthBefore <= room && widthAfter <= room;
        }
        if (quiet) {
            // Blocking the model's signals keeps the view from laying out and repainting every
            // row.
            const QSignalBlocker block(list->model());
            item->setText(lines[i]);
            // Left and right of where the glyphs differ the row stays as it is.
            QRect row = RowPlace(list, i);
            const int textLeft = row.left() + margin;
            if (span.right < row.right() - textLeft)
                row.setRight(std::max(row.left(), textLeft + int(std::ceil(span.right))));
            row.setLeft(std::clamp(textLeft + int(std::floor(span.left)), row.left(), row.right()));
            if (!row.isEmpty())
                changed.push_back(row);
        } else {
            // The list lays its rows out again, so every cached place is forgotten.
            item->setText(lines[i]);
            // The list lays its rows out again.
            m_rowPlaces.rows.assign(m_rowPlaces.rows.size(), QRect());
        }
    }
    if (changed.isEmpty())
        return;
    // Rows one below the other make a region as they stand.
    bool banded = true;
    for (qsizetype i = 1; i < changed.size(); ++i)
        banded = banded && changed[i].top() > changed[i - 1].bottom();
    QRegion region;
    if (banded) {
        region.setRects(changed.constData(), static_cast<int>(changed.size()));
    } else {
        for (const QRect& row : changed)
            region += row;
    }
    // m_readout is non-null here, because only the quiet path, which needs it, fills changed.
    m_readout->RepaintRows(list, region);
}

// A change of count, viewport size, scroll offset, style or font forgets every cached row.
void CDataDisplayDlg::CheckRowPlaces(const QListWidget* list, const QFont& font) {
    const QPoint scroll(list->horizontalScrollBar()->value(), list->verticalScrollBar()->value());
    RowPlaces& places = m_rowPlaces;
    if (places.count == list->count() && places.viewport == list->viewport()->size() &&
        places.scroll == scroll && places.style == list->style() && places.font == font)
        return;
    places.count = list->count();
    places.viewport = list->viewport()->size();
    places.scroll = scroll;
    places.font = font;
    places.style = list->style();
    places.rows.assign(static_cast<size_t>(places.count), QRect());
}

// A null rect means not measured yet; row must be below the count CheckRowPlaces recorded.
QRect CDataDisplayDlg::RowPlace(const QListWidget* list, int row) {
    QRect& place = m_rowPlaces.rows[static_cast<size_t>(row)];
    if (place.isNull()) {
        place = list->visualItemRect(list->item(row));
        // A row's own width follows its text; to the viewport's right edge it takes in any.
        place.setRight(std::max(place.right(), list->viewport()->rect().right()));
    }
    return place;
}

int CDataDisplayDlg::GetCursorIndex() const {
    return m_graph ? m_graph->GetCursorIndex(1) : 0;
}

// The graph may settle on another index than asked; m_shownIndex takes the graph's value, while
// the owner is told the requested index, e.g. from 10 to 12 it gets 12.
void CDataDisplayDlg::SetCursorIndex(int index, bool notify) {
    if (!m_graph)
        return;
    // The graph's own cursor may have moved already (a drag moves it before it says so): the
    // owner knows the index this window last settled on.
    const int previous = m_shownIndex;
    m_graph->SetCursorIndex(1, index);
    m_shownIndex = GetCursorIndex();
    UpdateReadout();
    if (notify && index != previous && m_pfnCursorChanged)
        m_pfnCursorChanged(m_pCursorContext, index);
}

// In cursor mode the user's cursor and range are left alone.
void CDataDisplayDlg::RequestRebuild() {
    if (m_nMouseMode == kCursorMode)
        return;
    RebuildKeepingCursor();
}

// The index is read first because BuildPlot puts the cursor at the start of the range.
void CDataDisplayDlg::RebuildKeepingCursor() {
    const int index = GetCursorIndex();
    BuildPlot();
    SetCursorIndex(index, true);
}

// The same axis kind and origin as the plot turn x back into a scan.
void CDataDisplayDlg::OnGraphCursorMoved(double x) {
    if (!m_pData || !m_pSettings)
        return;
    const bool timeAxis = m_pSettings->m_nScaledView != 0;
    const float at = static_cast<float>(x);
    const int scan = UsesSecondOrigin() ? m_pData->XToScanSecondOrigin(at, timeAxis)
                                        : m_pData->XToScan(at, timeAxis);
    SetCursorIndex(scan, true);
}

// Indices are tried one by one until the graph's cursor leaves start: from 5 forward, 6, then 7 if
// it stays, up to scans-1; backward stops at 1. Each try may notify the owner.
void CDataDisplayDlg::Step(int direction) {
    if (!m_pData || !m_graph)
        return;
    const int start = GetCursorIndex();
    // The cursor moves over the plotted scans only: with nothing plotted it stays.
    const int n = m_shape.scans;
    for (int i = start + direction; direction > 0 ? i < n : i >= 1; i += direction) {
        SetCursorIndex(i, true);
        if (GetCursorIndex() != start)
            break;
    }
}

void CDataDisplayDlg::OnBack() {
    Step(-1);
}

void CDataDisplayDlg::OnFwd() {
    Step(+1);
}

// Stored even without a graph; BuildPlot applies it later.
void CDataDisplayDlg::SetMouseMode(int mode) {
    m_nMouseMode = mode;
    if (m_graph)
        m_graph->SetMouseMode(GraphModeOf(mode));
}

void CDataDisplayDlg::OnCursorMode() {
    SetMouseMode(kCursorMode);
}

void CDataDisplayDlg::OnZoomMode() {
    SetMouseMode(kZoomMode);
}

void CDataDisplayDlg::OnPanMode() {
    SetMouseMode(kPanMode);
}

// Ignored while the controls are hidden.
void CDataDisplayDlg::OnValues() {
    if (m_bBare)
        return;
    m_bSidePanel = !m_bSidePanel;
    for (int id : kSidePanelControls) {
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(m_bSidePanel ? SW_SHOW : SW_HIDE);
    }
    ApplyLayout();
}

void CDataDisplayDlg::SetDataCentric(bool on) {
    m_bDataCentric = on;
    RebuildKeepingCursor();
}

void CDataDisplayDlg::OnDataCentric() {
    m_bDataCentric = IsDlgButtonChecked(DataDisplayId::kDataCentric) == BST_CHECKED;
    RebuildKeepingCursor();
}

// Five settings go to the configuration dialog and come back only on OK; Cancel changes nothing
// and rebuilds nothing.
void CDataDisplayDlg::OnConfigure() {
    if (!m_pSettings)
        return;
    CFormatSettingsDlg& settings = *m_pSettings;
    CResourceModuleScope scope(SensorRes::kModuleName);
    CGraphConfigDlg dialog(this, m_pData);
    dialog.m_displayed = settings.m_displayed;
    dialog.m_nScaledView = settings.m_nScaledView;
    dialog.m_nCaptionChannel = settings.m_nCaptionChannel;
    dialog.m_nGridLines = settings.m_nGridLines;
    dialog.m_nBlackBackground = settings.m_nBlackBackground;
    if (dialog.DoModal() != IDOK)
        return;
    settings.m_displayed = dialog.m_displayed;
    settings.m_nScaledView = dialog.m_nScaledView;
    settings.m_nCaptionChannel = dialog.m_nCaptionChannel;
    settings.m_nGridLines = dialog.m_nGridLines;
    settings.m_nBlackBackground = dialog.m_nBlackBackground;
    RebuildKeepingCursor();
}

// Forwarded with this window's handle and the screen position; otherwise the first submenu of the
// display's own menu is shown.
void CDataDisplayDlg::OnContextMenu(CWnd*, CPoint pos) {
    if (m_contextTarget && m_contextTarget->GetSafeHwnd()) {
        m_contextTarget->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(GetSafeHwnd()),
                                     MAKELPARAM(pos.x, pos.y));
        return;
    }
    CMenu menu;
    {
        CResourceModuleScope scope(SensorRes::kModuleName);
        // The scope covers only the loading; on failure no menu is shown.
        if (!menu.LoadMenu(SensorRes::kDataDisplayMenu))
            return;
    }
    if (CMenu* popup = menu.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pos.x, pos.y, this);
}

void CDataDisplayDlg::OnFormatSettings() {
    // A settings dialog that already has a window is not opened again.
    if (!m_pSettings || m_pSettings->GetSafeHwnd())
        return;
    INT_PTR result = IDCANCEL;
    {
        CResourceModuleScope scope(SensorRes::kModuleName);
        result = m_pSettings->DoModal();
    }
    if (result == IDOK)
        RebuildKeepingCursor();
}

// With w 600 and h 400 and the panel: graph 0,25 to 500,400 and list 510,28 to 590,323; without it
// the graph reaches 590. The top 25 pixels stay for the buttons.
CDataDisplayDlg::Layout CDataDisplayDlg::ComputeLayout(int w, int h, bool sidePanel) {
    Layout l;
    if (sidePanel) {
        l.graph = CRect(0, 25, w - 100, h);
        l.list = CRect(w - 90, 28, w - 10, 28 + h - 105);
        l.indexLabel = CRect(w - 90, h - 73, w - 10, h - 59);
        l.indexField = CRect(w - 90, h - 58, w - 25, h - 40);
        l.timeLabel = CRect(w - 90, h - 37, w - 10, h - 23);
        l.timeField = CRect(w - 90, h - 22, w - 25, h - 4);
    } else {
        l.graph = CRect(0, 25, w - 10, h);
    }
    return l;
}

// Only the window's own graph widget is moved; a graph given through SetGraph is not placed.
void CDataDisplayDlg::ApplyLayout() {
    if (!m_bLayoutReady || !GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    if (m_bBare) {
        if (m_graphWidget)
            m_graphWidget->setGeometry(0, 0, client.Width(), client.Height());
        return;
    }
    const Layout l = ComputeLayout(client.Width(), client.Height(), m_bSidePanel);
    if (m_graphWidget)
        m_graphWidget->setGeometry(l.graph.left, l.graph.top, l.graph.Width(), l.graph.Height());
    if (!m_bSidePanel)
        return;
    const std::pair<int, CRect> places[] = {{DataDisplayId::kValuesList, l.list},
                                            {DataDisplayId::kIndexLabel, l.indexLabel},
                                            {DataDisplayId::kIndexField, l.indexField},
                                            {DataDisplayId::kTimeLabel, l.timeLabel},
                                            {DataDisplayId::kTimeField, l.timeField}};
    for (const auto& [id, rect] : places) {
        if (CWnd* control = GetDlgItem(id))
            control->MoveWindow(rect);
    }
}

// The base handler runs first so that GetClientRect reports the new size.
void CDataDisplayDlg::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    ApplyLayout();
}

// The handler is cleared first so the graph cannot call into this window; an outside graph keeps
// its pointer but loses its plots and cursor.
void CDataDisplayDlg::OnDestroy() {
    if (m_graph) {
        m_graph->SetCursorMovedHandler(nullptr);
        m_graph->RemoveAllPlots();
        m_graph->RemoveAllCursors();
    }
    if (m_graphWidget)
        m_graph = nullptr;
    // Later OnSize calls then do nothing.
    m_bLayoutReady = false;
    CDialog::OnDestroy();
}
