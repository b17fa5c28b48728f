/*
 * Tests the dialog framework against one registered template whose edit, check, radio, combo,
 * owner-drawn and push-button items cover every kind of exchanged value. CValuesDlg maps those
 * items onto members through DoDataExchange. Modal tests put the user's actions in m_script, which
 * OnInitDialog queues to run once the dialog's loop is up, so DoModal returns only after the
 * script ends the dialog. Modeless tests call Create, drive the controls directly and call
 * DestroyWindow themselves. Message boxes raised by failed validation are answered by expectations
 * queued on Prompter().
 */
#include "platform/framework/Button.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/ControlWidgets.h"
#include "platform/framework/DC.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/Dialog.h"
#include "platform/framework/ResourceChain.h"
#include "testsupport/IsolatedTest.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

// Template id used by both ValuesModule and CValuesDlg's constructor; the missing-template test
// depends on 4242 not being registered in this module.
constexpr UINT kValuesDialog = 9101;
constexpr int kCount = 1001;
constexpr int kGain = 1002;
constexpr int kName = 1003;
constexpr int kEnabled = 1004;
// kModeA carries WS_GROUP and kUnits starts the next group, so the radio group is A, B, C and
// m_mode 0, 1, 2 selects them in that order, as the round-trip test checks.
constexpr int kModeA = 1005;
constexpr int kModeB = 1006;
constexpr int kModeC = 1007;
constexpr int kUnits = 1008;
constexpr int kSwatch = 1009;

// Every item gets WS_CHILD | WS_VISIBLE on top of the given style; positions and sizes are dialog
// units that are scaled by the template font's base units when the dialog is created.
DialogItemTemplate Item(DlgControl type, int id, int x, int y, int cx, int cy, DWORD style = 0,
                        const QString& text = QString()) {
    return {type, id, text, x, y, cx, cy, WS_CHILD | WS_VISIBLE | style};
}

// One dialog with a field of every exchanged kind.
CResourceModule ValuesModule() {
    CResourceModule module;
    module.name = QStringLiteral("dialog tests");
    DialogTemplate t;
    t.id = kValuesDialog;
    t.caption = QStringLiteral("Values");
    t.cx = 200;
    t.cy = 150;
    // The order of this list is the template order, which sets the children's z-order and tab
    // chain, as ControlsSitAtTheirDialogUnitsInTabOrder checks.
    t.items = {
        Item(DlgControl::Edit, kCount, 7, 7, 50, 14, WS_TABSTOP),
        Item(DlgControl::Edit, kGain, 7, 25, 50, 14, WS_TABSTOP),
        Item(DlgControl::Edit, kName, 7, 43, 100, 14, WS_TABSTOP),
        Item(DlgControl::Button, kEnabled, 7, 61, 80, 10, BS_AUTOCHECKBOX | WS_TABSTOP,
             QStringLiteral("Enabled")),
        Item(DlgControl::Button, kModeA, 7, 75, 40, 10, BS_AUTORADIOBUTTON | WS_GROUP,
             QStringLiteral("A")),
        Item(DlgControl::Button, kModeB, 50, 75, 40, 10, BS_AUTORADIOBUTTON, QStringLiteral("B")),
        Item(DlgControl::Button, kModeC, 93, 75, 40, 10, BS_AUTORADIOBUTTON, QStringLiteral("C")),
        Item(DlgControl::ComboBox, kUnits, 7, 90, 80, 60, CBS_DROPDOWNLIST | WS_GROUP | WS_TABSTOP),
        Item(DlgControl::Button, kSwatch, 100, 90, 20, 20, BS_OWNERDRAW),
        Item(DlgControl::Button, IDOK, 90, 130, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP,
             QStringLiteral("OK")),
        Item(DlgControl::Button, IDCANCEL, 143, 130, 50, 14, WS_TABSTOP, QStringLiteral("Cancel")),
    };
    // The module is returned by value and kept in the fixture; the resource chain is given its
    // address, so it must stay alive until RemoveModule.
    module.dialogs.push_back(t);
    return module;
}

// Exchanges one member per template field, with range and length checks on the three edit fields.
class CValuesDlg : public CDialog {
public:
    explicit CValuesDlg(CWnd* parent = nullptr) : CDialog(kValuesDialog, parent) {}

    int m_count = 0;
    double m_gain = 0.0;
    QString m_name;
    int m_enabled = 0;
    int m_mode = -1;
    int m_units = -1;
    // Counts OnInitDialog runs; a modal run must produce exactly one.
    int m_initCalls = 0;
    // Run once the dialog shows, so the test plays the user.
    std::function<void(CValuesDlg&)> m_script;

    // Each helper dereferences GetDlgItem's result unchecked, so id must name an item in the
    // template.
    QWidget* Control(int id) const { return GetDlgItem(id)->GetQWidget(); }
    QString Text(int id) const { return GetDlgItem(id)->GetWindowText(); }
    void Type(int id, const QString& text) { GetDlgItem(id)->SetWindowText(text); }
    // QAbstractButton::click emits the same signals as a real press, so handlers and auto-check
    // behaviour run; the cast requires that the control is a button.
    void Click(int id) { dynamic_cast<QAbstractButton*>(Control(id))->click(); }

protected:
    // The combo list is filled before the base call because the round-trip test expects m_units 1
    // to appear as the combo's current index when the dialog shows; an empty list would have no
    // index 1 to select.
    BOOL OnInitDialog() override {
        ++m_initCalls;
        auto* units = static_cast<QComboBox*>(Control(kUnits));
        units->addItems({QStringLiteral("mm"), QStringLiteral("cm"), QStringLiteral("m")});
        const BOOL result = CDialog::OnInitDialog();
        if (m_script)
            QTimer::singleShot(0, GetQWidget(), [this] { m_script(*this); });
        return result;
    }

    // Each DDV check follows its DDX line, so a failure names the field just read; fields are
    // exchanged in order count, gain, name, and a failed check makes UpdateData(TRUE) return
    // FALSE.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, kCount, m_count);
        DDV_MinMaxInt(pDX, m_count, 0, 100);
        DDX_Text(pDX, kGain, m_gain);
        DDV_MinMaxDouble(pDX, m_gain, 0.5, 2.0);
        DDX_Text(pDX, kName, m_name);
        DDV_MaxChars(pDX, m_name, 8);
        DDX_Check(pDX, kEnabled, m_enabled);
        DDX_Radio(pDX, kModeA, m_mode);
        DDX_CBIndex(pDX, kUnits, m_units);
    }
};

// Registers the values template before each test and removes it afterwards, so dialogs can only
// find it during a test.
class DialogTest : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        CResourceChain::AddModule(&m_module);
    }
    void TearDown() override {
        CResourceChain::RemoveModule(&m_module);
        IsolatedTest::TearDown();
    }

    CResourceModule m_module = ValuesModule();
};

TEST_F(DialogTest, ValuesRoundTripThroughTheControls) {
    CValuesDlg dlg;
    dlg.m_count = 42;
    dlg.m_gain = 1.25;
    dlg.m_name = QStringLiteral("probe");
    dlg.m_enabled = 1;
    dlg.m_mode = 2;
    dlg.m_units = 1;
    QStringList shown;
    // Reads the fields as they are first shown, then acts as the user: it edits every field,
    // toggles the check box, moves the radio and combo selections and presses OK.
    dlg.m_script = [&](CValuesDlg& d) {
        shown = {d.Text(kCount), d.Text(kGain), d.Text(kName)};
        EXPECT_TRUE(dynamic_cast<QAbstractButton*>(d.Control(kEnabled))->isChecked());
        EXPECT_TRUE(dynamic_cast<QAbstractButton*>(d.Control(kModeC))->isChecked());
        EXPECT_EQ(static_cast<QComboBox*>(d.Control(kUnits))->currentIndex(), 1);
        // The surrounding spaces are expected to be accepted: m_count ends up as 7.
        d.Type(kCount, QStringLiteral(" 7 "));
        d.Type(kGain, QStringLiteral("0.75"));
        d.Type(kName, QStringLiteral("renamed"));
        // The box starts checked from m_enabled 1, so this click clears it and m_enabled reads
        // back as 0.
        d.Click(kEnabled);
        d.Click(kModeA);
        static_cast<QComboBox*>(d.Control(kUnits))->setCurrentIndex(2);
        d.Click(IDOK);
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown, (QStringList{"42", "1.25", "probe"}));
    EXPECT_EQ(dlg.m_count, 7);
    EXPECT_DOUBLE_EQ(dlg.m_gain, 0.75);
    EXPECT_EQ(dlg.m_name, QStringLiteral("renamed"));
    EXPECT_EQ(dlg.m_enabled, 0);
    EXPECT_EQ(dlg.m_mode, 0);
    EXPECT_EQ(dlg.m_units, 2);
    EXPECT_EQ(dlg.m_initCalls, 1);
    // After DoModal returns, the dialog no longer has a window.
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
}

// OK without an edit gives back the very numbers the dialog was given, though a field shows
// only 15 digits of them.
TEST_F(DialogTest, OkWithoutEditsKeepsEveryDigitOfANumber) {
    // Each value needs more than 15 significant digits to round-trip: 0.1 + 0.7 is the double
    // 0.7999999999999999, which 15 digits show as 0.8, a different double. OK must therefore keep
    // the member unchanged when its text has not been edited.
    for (const double gain : {1.0000000000000002, 1.2345678901234567, 0.1 + 0.7, 1.25}) {
        CValuesDlg dlg;
        dlg.m_gain = gain;
        dlg.m_script = [](CValuesDlg& d) { d.Click(IDOK); };
        ASSERT_EQ(dlg.DoModal(), IDOK) << gain;
        // Compared with exact equality rather than EXPECT_DOUBLE_EQ; the failure message prints 17
        // digits so any difference is visible.
        EXPECT_EQ(dlg.m_gain, gain) << QString::number(gain, 'g', 17).toStdString();
    }
}

// Runs once pressing Cancel and once closing the window; both must return IDCANCEL without reading
// the typed 9 back into m_count.
TEST_F(DialogTest, CancelAndClosingKeepTheMembers) {
    for (const bool close : {false, true}) {
        CValuesDlg dlg;
        dlg.m_count = 5;
        dlg.m_script = [close](CValuesDlg& d) {
            d.Type(kCount, QStringLiteral("9"));
            if (close)
                d.GetQWidget()->close();
            else
                d.Click(IDCANCEL);
        };
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << close;
        EXPECT_EQ(dlg.m_count, 5) << close;
    }
}

// Keys no control takes: Enter presses the default button (OK here), Escape cancels.
TEST_F(DialogTest, EnterAndEscapeEndTheDialog) {
    for (const bool enter : {true, false}) {
        CValuesDlg dlg;
        // Set to 1.0 because the default 0.0 is outside the 0.5 to 2.0 range, and Enter would
        // otherwise fail validation instead of ending with IDOK.
        dlg.m_gain = 1.0;
        dlg.m_script = [enter](CValuesDlg& d) {
            d.Type(kCount, QStringLiteral("17"));
            QTest::keyClick(d.Control(kCount), enter ? Qt::Key_Return : Qt::Key_Escape);
        };
        EXPECT_EQ(dlg.DoModal(), enter ? IDOK : IDCANCEL);
        EXPECT_EQ(dlg.m_count, enter ? 17 : 0);
    }
}

// Builds a modeless dialog with Create and then works with the items by id, without any exchange.
TEST_F(DialogTest, DialogItemsByIdTakeTextNumbersAndChecks) {
    CValuesDlg dlg;
    ASSERT_TRUE(dlg.Create(kValuesDialog));
    // Casting -12 to UINT and reading back "-12" shows that the value is treated as signed.
    dlg.SetDlgItemInt(kCount, static_cast<UINT>(-12));
    EXPECT_EQ(dlg.GetDlgItemText(kCount), QStringLiteral("-12"));
    BOOL ok = FALSE;
    EXPECT_EQ(static_cast<int>(dlg.GetDlgItemInt(kCount, &ok)), -12);
    EXPECT_TRUE(ok);
    dlg.SetDlgItemText(kCount, QStringLiteral("4x"));
    // "4x" is not a whole number, so the call returns 0 and clears ok.
    EXPECT_EQ(dlg.GetDlgItemInt(kCount, &ok), 0u);
    EXPECT_FALSE(ok);
    dlg.CheckDlgButton(kEnabled, BST_CHECKED);
    EXPECT_EQ(dlg.IsDlgButtonChecked(kEnabled), 1u);
    // Checking one radio button in the range clears the others, so after the second call only C is
    // checked.
    dlg.CheckRadioButton(kModeA, kModeC, kModeB);
    EXPECT_EQ(dlg.IsDlgButtonChecked(kModeB), 1u);
    dlg.CheckRadioButton(kModeA, kModeC, kModeC);
    EXPECT_EQ(std::vector<UINT>({dlg.IsDlgButtonChecked(kModeA), dlg.IsDlgButtonChecked(kModeB),
                                 dlg.IsDlgButtonChecked(kModeC)}),
              std::vector<UINT>({0, 0, 1}));
    dlg.DestroyWindow();
}

TEST_F(DialogTest, MissingTemplateFailsToOpen) {
    // 4242 has no template in any registered module, so DoModal reports -1 and Create fails.
    CDialog dlg(4242);
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_FALSE(dlg.Create(4242));
}

// Each bad field keeps the dialog open with the focus on that field until it is corrected.
TEST_F(DialogTest, FailingFieldKeepsTheDialogOpen) {
    struct Case {
        int id;
        QString bad;
        QString good;
        QString message;
    };
    // Bad values sit just past each limit, for example 101 and -1 against 0..100, while good
    // values sit on the limit, for example 100 and 0. Both an empty count and text with letters
    // fail as not an integer rather than as out of range.
    const Case cases[] = {
        {kCount, "101", "100", "Please enter an integer between 0 and 100."},
        {kCount, "-1", "0", "Please enter an integer between 0 and 100."},
        {kCount, "12abc", "12", "Please enter an integer."},
        {kCount, "", "3", "Please enter an integer."},
        {kGain, "2.5", "2", "Please enter a number between 0.5 and 2."},
        {kGain, "x", "1", "Please enter a number."},
        {kName, "ninechars", "eight ch", "Please enter no more than 8 characters."},
    };
    for (const Case& c : cases) {
        CValuesDlg dlg;
        // Count and gain are set inside their ranges so that only the field under test can fail.
        dlg.m_count = 1;
        dlg.m_gain = 1.0;
        BOOL updated = TRUE;
        bool stayedOpen = false;
        bool focused = false;
        dlg.m_script = [&](CValuesDlg& d) {
            d.Type(c.id, c.bad);
            // Two answers are queued, one for the explicit UpdateData(TRUE) and one for the failed
            // OK press.
            Prompter().ExpectMessageBox(c.message, IDOK);
            Prompter().ExpectMessageBox(c.message, IDOK);
            updated = d.UpdateData(TRUE);
            d.Click(IDOK);
            // Read after the second message box has been answered: the failed OK must leave the
            // dialog visible with focus on the bad field.
            stayedOpen = d.IsWindowVisible() != FALSE;
            focused = d.GetQWidget()->focusWidget() == d.Control(c.id);
            d.Type(c.id, c.good);
            // The corrected value lets this second OK close the dialog, so DoModal returns IDOK.
            d.Click(IDOK);
        };
        EXPECT_EQ(dlg.DoModal(), IDOK) << c.bad.toStdString();
        EXPECT_FALSE(updated) << c.bad.toStdString();
        EXPECT_TRUE(stayedOpen) << c.bad.toStdString();
        EXPECT_TRUE(focused) << c.bad.toStdString();
    }
}

// Dialog units are converted by base units per 4 horizontal and per 8 vertical units, rounded to
// nearest. If base.cx were 7, for example, x would be (7*7+2)/4 = 12.
TEST_F(DialogTest, ControlsSitAtTheirDialogUnitsInTabOrder) {
    CValuesDlg dlg;
    ASSERT_TRUE(dlg.Create(kValuesDialog));
    const CSize base = CDialog::DialogBaseUnits(CDialog::TemplateFont(m_module.dialogs[0]));
    ASSERT_GT(base.cx, 0);
    const QRect name = dlg.Control(kName)->geometry();
    EXPECT_EQ(name.x(), (7 * base.cx + 2) / 4);
    EXPECT_EQ(name.y(), (43 * base.cy + 4) / 8);
    // The width is taken from converted edges rather than from the converted width: the right edge
    // is at 7 + 100 = 107 units, minus the converted left edge, so rounding cannot push the right
    // edge off.
    EXPECT_EQ(name.width(), (107 * base.cx + 2) / 4 - name.x());
    CRect mapped(0, 0, 4, 8);
    dlg.MapDialogRect(&mapped);
    // 4 by 8 dialog units map to exactly one base unit on each axis.
    EXPECT_EQ(mapped, CRect(0, 0, base.cx, base.cy));
    // The first template control is topmost and GW_HWNDNEXT walks in template order.
    CWnd* first = dlg.GetWindow(GW_CHILD);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetDlgCtrlID(), kCount);
    EXPECT_EQ(first->GetWindow(GW_HWNDNEXT)->GetDlgCtrlID(), kGain);
    // The Qt focus chain must follow the same template order as the child window list.
    EXPECT_EQ(dlg.Control(kCount)->nextInFocusChain(), dlg.Control(kGain));
    dlg.DestroyWindow();
}

// A custom class put in the place of a template button takes its clicks and draws it.
class CSwatchButton : public CButton {
    DECLARE_MESSAGE_MAP()

public:
    int m_clicks = 0;
    int m_draws = 0;
    UINT m_drawnId = 0;

    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        ++m_draws;
        m_drawnId = dis->CtlID;
        CBrush red(RGB(255, 0, 0));
        dis->pDC->FillRect(dis->rcItem, &red);
    }

protected:
    void OnClicked() { ++m_clicks; }
};

// The reflected handler receives the button's clicks; the test expects the dialog's own
// ON_BN_CLICKED for kSwatch never to fire.
BEGIN_MESSAGE_MAP(CSwatchButton, CButton)
ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

class CSwatchDlg : public CValuesDlg {
    DECLARE_MESSAGE_MAP()

public:
    CSwatchButton m_swatch;
    int m_parentClicks = 0;
    int m_enabledClicks = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        // DDX_Control attaches m_swatch to the template item, so GetDlgItem(kSwatch) returns this
        // object; the remaining fields still go through the base exchange.
        DDX_Control(pDX, kSwatch, m_swatch);
        CValuesDlg::DoDataExchange(pDX);
    }
    void OnSwatch() { ++m_parentClicks; }
    void OnEnabled() { ++m_enabledClicks; }
};

BEGIN_MESSAGE_MAP(CSwatchDlg, CValuesDlg)
ON_BN_CLICKED(kSwatch, OnSwatch)
ON_BN_CLICKED(kEnabled, OnEnabled)
END_MESSAGE_MAP()

TEST_F(DialogTest, ReplacedTemplateControlGetsItsNotificationsAndDraws) {
    CSwatchDlg dlg;
    ASSERT_TRUE(dlg.Create(kValuesDialog));
    // Create has already run the exchange, so the swatch has a window before the dialog is shown.
    ASSERT_NE(dlg.m_swatch.GetSafeHwnd(), nullptr);
    dlg.ShowWindow(SW_SHOW);
    EXPECT_EQ(dlg.GetDlgItem(kSwatch), &dlg.m_swatch);

    dlg.Click(kSwatch);
    dlg.Click(kSwatch);
    dlg.Click(kEnabled);
    EXPECT_EQ(dlg.m_swatch.m_clicks, 2);
    EXPECT_EQ(dlg.m_parentClicks, 0);
    // Clicks on kEnabled are not reflected and still reach the dialog's map.
    EXPECT_EQ(dlg.m_enabledClicks, 1);

    // grab() paints the widget, which calls DrawItem; the sampled centre pixel must be the red
    // fill.
    const QImage shot = dlg.Control(kSwatch)->grab().toImage();
    EXPECT_GE(dlg.m_swatch.m_draws, 1);
    EXPECT_EQ(dlg.m_swatch.m_drawnId, static_cast<UINT>(kSwatch));
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(255, 0, 0));
    dlg.DestroyWindow();
    // Destroying the dialog also leaves the attached swatch without a window.
    EXPECT_EQ(dlg.m_swatch.GetSafeHwnd(), nullptr);
}

TEST_F(DialogTest, ModelessDialogHidesOnEnd) {
    CValuesDlg dlg;
    ASSERT_TRUE(dlg.Create(kValuesDialog));
    dlg.ShowWindow(SW_SHOW);
    dlg.m_count = 64;
    dlg.m_gain = 1.0;
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(dlg.Text(kCount), QStringLiteral("64"));
    dlg.Click(IDOK);
    // A modeless OK hides the dialog but keeps its window, which the test must still destroy.
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_NE(dlg.GetSafeHwnd(), nullptr);
    dlg.DestroyWindow();
}

// A top-level dialog opens in the middle of its owner, or of the screen without one, and
// wholly on the screen even beside an owner at its edge.
TEST_F(DialogTest, ATopLevelDialogOpensInTheMiddleOfItsOwner) {
    // Owners are placed inside, past the bottom right and past the top left of this area, so that
    // clamping to the screen is exercised.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        bool owned;
        QPoint ownerAt;
    };
    const Case cases[] = {
        {"owner inside the screen", true, area.topLeft() + QPoint(60, 40)},
        {"no owner", false, {}},
        {"owner past the bottom right", true, area.bottomRight() - QPoint(100, 80)},
        {"owner past the top left", true, area.topLeft() - QPoint(500, 350)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWnd owner;
        ASSERT_TRUE(owner.Create(nullptr, QStringLiteral("Owner"), WS_OVERLAPPED,
                                 CRect(0, 0, 600, 400), nullptr, 0));
        owner.GetQWidget()->move(c.ownerAt);
        owner.ShowWindow(SW_SHOW);
        CValuesDlg dlg;
        ASSERT_TRUE(dlg.Create(kValuesDialog, c.owned ? &owner : nullptr));
        CRect rect;
        dlg.GetWindowRect(&rect);
        const QRect shown(rect.left, rect.top, rect.Width(), rect.Height());
        EXPECT_TRUE(area.contains(shown));
        // Centring is checked only when the owner is wholly on screen or there is no owner;
        // otherwise only containment is checked. Up to 2 pixels of rounding are allowed.
        if (area.contains(owner.GetQWidget()->frameGeometry()) || !c.owned) {
            const QPoint middle =
                c.owned ? owner.GetQWidget()->frameGeometry().center() : area.center();
            EXPECT_LE((shown.center() - middle).manhattanLength(), 2);
        }
        dlg.DestroyWindow();
        owner.DestroyWindow();
    }
}

// A window shown while a modal dialog is up (a busy box, a progress window) stays above it under
// a window manager: its native window is transient for the dialog's. The dialog's own owner is
// left alone, and the window outlives the dialog's close.
TEST_F(DialogTest, AWindowShownOverAModalDialogIsTransientForIt) {
    enum Show { kShowWindow, kSetWindowPos };
    struct Case {
        const char* name;
        Show show;
        bool ownsModal;
        bool boxOwned;
    };
    const Case cases[] = {
        {"ShowWindow", kShowWindow, false, false},
        {"SetWindowPos", kSetWindowPos, false, false},
        {"a window with an owner", kShowWindow, false, true},
        {"the modal dialog's owner", kShowWindow, true, false},
    };
    // A single owner window is shared by all cases and destroyed after the loop.
    CWnd owner;
    ASSERT_TRUE(owner.Create(nullptr, QStringLiteral("Owner"), WS_OVERLAPPED, CRect(0, 0, 600, 400),
                             nullptr, 0));
    owner.ShowWindow(SW_SHOW);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CValuesDlg box;
        ASSERT_TRUE(box.Create(kValuesDialog, c.boxOwned ? &owner : nullptr));
        // In the last case the modal dialog is owned by box, and box must then not be made
        // transient for it.
        CValuesDlg modal(c.ownsModal ? &box : nullptr);
        QWindow* modalWindow = nullptr;
        QWindow* seen = nullptr;
        modal.m_script = [&](CValuesDlg& dialog) {
            modalWindow = dialog.GetQWidget()->windowHandle();
            if (c.show == kShowWindow)
                box.ShowWindow(SW_SHOWNOACTIVATE);
            else
                box.SetWindowPos(nullptr, 0, 0, 0, 0,
                                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
            // Read while the modal dialog is still up, because the expected tie applies only
            // during that time.
            seen = box.GetQWidget()->windowHandle()->transientParent();
            dialog.Click(IDCANCEL);
        };
        ASSERT_EQ(modal.DoModal(), IDCANCEL);
        ASSERT_NE(modalWindow, nullptr);
        // Box is transient for the modal window in every case except the one where box owns the
        // modal dialog.
        EXPECT_EQ(seen == modalWindow, !c.ownsModal);
        ASSERT_NE(box.GetSafeHwnd(), nullptr);
        EXPECT_TRUE(box.IsWindowVisible());
        // Shown again with no modal dialog up, it is tied to its owner again, or to none.
        box.ShowWindow(SW_HIDE);
        // Hiding and reshowing after the modal dialog has closed must restore box's tie to its own
        // owner, or to no window when it has none.
        box.ShowWindow(SW_SHOW);
        EXPECT_EQ(box.GetQWidget()->windowHandle()->transientParent(),
                  c.boxOwned ? owner.GetQWidget()->windowHandle() : nullptr);
        box.DestroyWindow();
    }
    owner.DestroyWindow();
}

}  // namespace
