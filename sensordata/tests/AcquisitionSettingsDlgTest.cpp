/*
 * Drives the acquisition settings dialog against a CAcqSettings record and a CFormatSettingsDlg
 * that holds labels, units, factors, offsets and colours, then checks what reaches both after OK.
 * The fixture registers the sensor resource module so the dialog template can load, and opens the
 * dialog modeless. Tests steer it through the same handlers the controls call, with the test
 * prompter answering every message box and colour dialog. Separate tests check the trigger-edge
 * texts, the registry text written for a record, and how channel-list cells are painted.
 */
#include "sensordata/AcquisitionSettingsDlg.h"

#include "platform/framework/Button.h"
#include "platform/framework/ResourceChain.h"
#include "sensordata/AcqSettings.h"
#include "sensordata/FormatSettingsDlg.h"
#include "sensorres/SensorResourceIds.h"
#include "sensorres/SondrelModule.h"
#include "testsupport/IsolatedTest.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTreeWidget>

namespace {

using Dlg = CAcquisitionSettingsDlg;

// A card of n = 8 (channel numbers 0 .. 15) on the connector with every channel, channels 3
// and 11 on; the dialog open on it, modeless.
class AcquisitionSettingsDlgTest : public IsolatedTest {
protected:
    // The resource module must be in the chain before Create, because the dialog's template comes
    // from it. TearDown removes it only after the window is gone.
    void SetUp() override {
        IsolatedTest::SetUp();
        CResourceChain::AddModule(RmResourceModule());
        m_settings.SetChannelCount(8);
        m_settings.m_on[3] = 1;
        m_settings.m_on[11] = 1;
        m_settings.m_mode[3] = CAcqSettings::kRse;
        m_settings.m_nMaxAggregateRate = 100000;
        m_format.m_labels[3] = QStringLiteral("Force");
        m_format.m_units[3] = QStringLiteral("N");
        // The dialog works on these two objects directly, so tests read its results from them
        // after each handler.
        m_dlg.SetAcqSettings(&m_settings);
        m_dlg.SetFormatSettings(&m_format);
    }
    void TearDown() override {
        // A test that destroyed the window itself leaves no handle, so the window is destroyed
        // here only if one still exists.
        if (m_dlg.GetSafeHwnd())
            m_dlg.DestroyWindow();
        CResourceChain::RemoveModule(RmResourceModule());
        IsolatedTest::TearDown();
    }
    void Open() { ASSERT_TRUE(m_dlg.Create(SensorRes::kAcquisitionSettingsTemplate, nullptr)); }

    // Returns the Qt widget behind a control id; the cast yields null for a control that is not a
    // combo box.
    QComboBox* Box(int id) { return qobject_cast<QComboBox*>(m_dlg.GetDlgItem(id)->GetQWidget()); }
    QStringList Entries(int id) {
        QStringList entries;
        for (int i = 0; i < Box(id)->count(); ++i)
            entries << Box(id)->itemText(i);
        return entries;
    }
    // Chooses the channel number as the user does in the channel combo.
    void ChooseChannel(int channel) {
        QComboBox* box = Box(Dlg::kChannelCombo);
        box->setCurrentIndex(box->findText(QString::number(channel)));
        // The handler is called explicitly after the index changes, just as a user's choice would
        // call it.
        m_dlg.OnChannelChosen();
        ASSERT_EQ(m_dlg.GetCurrentChannel(), channel);
    }
    void ChooseMode(const QString& text) {
        QComboBox* box = Box(Dlg::kMode);
        box->setCurrentIndex(box->findText(text));
        m_dlg.OnModeChosen();
    }
    // The channels of the list's rows, as its first column shows them.
    QStringList ListedChannels() {
        auto* tree = qobject_cast<QTreeWidget*>(m_dlg.GetDlgItem(Dlg::kChannelList)->GetQWidget());
        QStringList channels;
        for (int row = 0; row < tree->topLevelItemCount(); ++row)
            channels << tree->topLevelItem(row)->text(0);
        return channels;
    }
    bool Enabled(int id) { return m_dlg.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

    CAcqSettings m_settings;
    CFormatSettingsDlg m_format;
    Dlg m_dlg;
};

// Returns the decimal texts from first to last inclusive, in the form the channel combo lists
// them.
QStringList Numbers(int first, int last) {
    QStringList numbers;
    for (int n = first; n <= last; ++n)
        numbers << QString::number(n);
    return numbers;
}

}  // namespace

TEST(TriggerEdgeTextTest, EdgesHaveTheirTexts) {
    const struct {
        int edge;
        const char* text;
    } cases[] = {
        {1, "Rising Edge"}, {2, "Falling Edge"}, {0, "Unknown"}, {3, "Unknown"}, {-1, "Unknown"}};
    // Each case starts from a non-empty text, so a call that wrote nothing would show up as a
    // mismatch.
    for (const auto& c : cases) {
        QString text = QStringLiteral("before");
        GetTriggerEdgeText(c.edge, &text);
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.edge;
    }
    // A null output must be accepted without anything being written.
    GetTriggerEdgeText(1, nullptr);
}

TEST_F(AcquisitionSettingsDlgTest, TheChannelNumbersFollowTheConnector) {
    m_settings.m_nConnector = CAcqSettings::kLowChannelsOnly;
    Open();
    EXPECT_EQ(Entries(Dlg::kChannelCombo), Numbers(0, 7));
    // The window is destroyed and created again, so the second connector is read by a freshly made
    // dialog.
    m_dlg.DestroyWindow();
    m_settings.m_nConnector = CAcqSettings::kAllChannels;
    Open();
    // With every channel on the connector, the eight-channel card offers 0 to 15, and the first
    // entry is current.
    EXPECT_EQ(Entries(Dlg::kChannelCombo), Numbers(0, 15));
    EXPECT_EQ(m_dlg.GetCurrentChannel(), 0);
    EXPECT_EQ(Box(Dlg::kChannelCombo)->currentIndex(), 0);
}

TEST_F(AcquisitionSettingsDlgTest, TheListShowsTheChannelsThatAreOn) {
    Open();
    auto* tree = qobject_cast<QTreeWidget*>(m_dlg.GetDlgItem(Dlg::kChannelList)->GetQWidget());
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QStringList row;
    for (int column = 0; column < 8; ++column)
        row << tree->topLevelItem(0)->text(column);
    EXPECT_EQ(row,
              (QStringList{"3", "RSE", "-10.00", " 10.00", "Force", "  1.0000", "  0.00", "N"}));
    // m_rowChannel maps list rows to channel numbers in ascending order, with -1 after the last
    // row.
    EXPECT_EQ(m_settings.m_rowChannel[0], 3);
    EXPECT_EQ(m_settings.m_rowChannel[1], 11);
    EXPECT_EQ(m_settings.m_rowChannel[2], -1);
    QStringList headings;
    for (int column = 0; column < tree->columnCount(); ++column)
        headings << tree->headerItem()->text(column);
    EXPECT_EQ(headings, (QStringList{"Chan", "Input Mode", "Lower Limit", "Upper Limit", "Label",
                                     "Factor", "Offset", "Units"}));

    // Choosing a row makes its channel current and loads its controls.
    tree->setCurrentItem(tree->topLevelItem(0));
    EXPECT_EQ(m_dlg.GetCurrentChannel(), 3);
    EXPECT_EQ(m_dlg.GetDlgItemText(Dlg::kLabel), "Force");
    EXPECT_EQ(Box(Dlg::kChannelCombo)->currentText(), "3");
}

TEST_F(AcquisitionSettingsDlgTest, DifferentialModeTakesTheHighPartner) {
    Open();
    ChooseChannel(3);
    // A low channel offers DIFF; its partner is the channel eight higher, here 11.
    EXPECT_EQ(Entries(Dlg::kMode), (QStringList{"DIFF", "RSE", "NRSE"}));
    Prompter().ExpectMessageBox(
        QStringLiteral("Switching to differential mode has disabled channel 11."), IDOK);
    // Channel 11 is on, so the switch turns it off, drops it from the list, and warns once with
    // the caption Warning.
    ChooseMode(QStringLiteral("DIFF"));
    ASSERT_EQ(Prompter().Prompts().size(), 1u);
    EXPECT_EQ(Prompter().Prompts()[0].caption, "Warning");
    EXPECT_EQ(m_settings.m_mode[3], CAcqSettings::kDiff);
    EXPECT_EQ(m_settings.m_on[11], 0);
    EXPECT_EQ(ListedChannels(), QStringList{"3"});

    // The partner offers no differential mode, and is taken: its controls are off.
    ChooseChannel(11);
    // A high channel has no DIFF entry. Because its partner is differential, each listed control
    // is disabled.
    EXPECT_EQ(Entries(Dlg::kMode), (QStringList{"RSE", "NRSE"}));
    EXPECT_EQ(m_dlg.GetDlgItemText(Dlg::kStatus), "Channel In Use");
    for (int id : {Dlg::kOn, Dlg::kMode, Dlg::kUpper, Dlg::kLower, Dlg::kFactor, Dlg::kOffset,
                   Dlg::kLabel, Dlg::kUnits, Dlg::kColorButton})
        EXPECT_FALSE(Enabled(id)) << id;
    // Channel 4, free, has them back.
    ChooseChannel(4);
    EXPECT_EQ(m_dlg.GetDlgItemText(Dlg::kStatus), "");
    EXPECT_TRUE(Enabled(Dlg::kOn));

    // Without the partner on, differential mode disables nothing and says nothing.
    ChooseMode(QStringLiteral("DIFF"));
    EXPECT_EQ(Prompter().Prompts().size(), 1u);
}

TEST_F(AcquisitionSettingsDlgTest, AHighChannelWhosePartnerIsDifferentialIsSwitchedOff) {
    m_settings.m_mode[3] = CAcqSettings::kDiff;
    Open();
    // Partner 3 was already differential when the dialog opened, so choosing 11 turns it off in
    // the record and unchecks On.
    ChooseChannel(11);
    EXPECT_EQ(m_dlg.GetDlgItemText(Dlg::kStatus), "Channel In Use");
    EXPECT_EQ(m_settings.m_on[11], 0);
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(Dlg::kOn), 0u);
    EXPECT_FALSE(Enabled(Dlg::kLabel));
    // The status is drawn in red.
    const QColor text =
        m_dlg.GetDlgItem(Dlg::kStatus)->GetQWidget()->palette().color(QPalette::WindowText);
    EXPECT_EQ(text, QColor(255, 0, 0));
}

TEST_F(AcquisitionSettingsDlgTest, LeavingTheFullConnectorWarnsAndSwitchesTheHighChannelsOff) {
    m_settings.m_on[9] = 1;
    Open();
    Prompter().ExpectMessageBox(
        QStringLiteral("Changing hardware may disable one or more channels."), IDOK);
    // Index 0 of the connector combo is the low-channels-only connector. The change warns and
    // switches off channels 9 and 11, which that connector lacks, while channel 3 stays on.
    Box(Dlg::kConnector)->setCurrentIndex(0);
    m_dlg.OnConnectorChosen();
    ASSERT_EQ(Prompter().Prompts().size(), 1u);
    EXPECT_EQ(Prompter().Prompts()[0].caption, "Warning");
    EXPECT_EQ(m_settings.m_nConnector, CAcqSettings::kLowChannelsOnly);
    EXPECT_EQ(m_settings.m_on[9], 0);
    EXPECT_EQ(m_settings.m_on[11], 0);
    EXPECT_EQ(m_settings.m_on[3], 1);
    EXPECT_EQ(Entries(Dlg::kChannelCombo), Numbers(0, 7));
    // Back to the full connector: no warning, every number offered again.
    Box(Dlg::kConnector)->setCurrentIndex(1);
    m_dlg.OnConnectorChosen();
    EXPECT_EQ(Prompter().Prompts().size(), 1u);
    EXPECT_EQ(Entries(Dlg::kChannelCombo), Numbers(0, 15));
}

TEST_F(AcquisitionSettingsDlgTest, OkStoresTheControlsAndTheRatePerChannel) {
    Open();
    ChooseChannel(5);
    m_dlg.CheckDlgButton(Dlg::kOn, BST_CHECKED);
    // Checking On adds channel 5 to the list, in channel order between 3 and 11.
    m_dlg.OnOnClicked();
    EXPECT_EQ(ListedChannels(), (QStringList{"3", "5", "11"}));
    m_dlg.SetDlgItemText(Dlg::kLower, QStringLiteral("-2.5"));
    m_dlg.SetDlgItemText(Dlg::kUpper, QStringLiteral("7.25"));
    m_dlg.SetDlgItemText(Dlg::kLabel, QStringLiteral("Strain"));
    m_dlg.SetDlgItemText(Dlg::kFactor, QStringLiteral("2"));
    // Typed values of a channel survive a move to another one.
    ChooseChannel(3);
    ChooseChannel(5);
    EXPECT_EQ(m_dlg.GetDlgItemText(Dlg::kLabel), "Strain");
    m_dlg.SetDlgItemText(Dlg::kUnits, QStringLiteral("um"));
    m_dlg.OnOK();
    EXPECT_EQ(m_settings.m_lower[5], -2.5);
    EXPECT_EQ(m_settings.m_upper[5], 7.25);
    EXPECT_EQ(m_format.m_labels[5], "Strain");
    EXPECT_EQ(m_format.m_units[5], "um");
    EXPECT_EQ(m_format.m_factors[5], 2.0f);
    // Three channels on share the aggregate rate.
    EXPECT_EQ(m_settings.m_nMaxChannelRate, 33333);
    // The format settings went to the registry with the record.
    CFormatSettingsDlg reloaded;
    EXPECT_EQ(reloaded.m_labels[5], "Strain");
}

// The dialog's one Record check and the fields typed for a channel stay as the user set them
// whichever way the user moves on before OK.
TEST_F(AcquisitionSettingsDlgTest, TheRecordCheckAndTypedFieldsOutliveEveryMove) {
    enum Move { kChannelNumber, kListRow, kConnector };
    struct Case {
        const char* name;
        Move move;
    };
    const Case cases[] = {{"another channel number", kChannelNumber},
                          {"the list's other row", kListRow},
                          {"the other connector", kConnector}};
    // The fixture's dialog is reused across cases. Each case therefore resets the connector and
    // channel 3's label, which the previous case changed, before reopening the window.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_settings.m_nConnector = CAcqSettings::kAllChannels;
        m_format.m_labels[3] = QStringLiteral("Force");
        Open();
        ChooseChannel(3);
        // Only the first case can rely on the unchecked starting state; later cases begin from
        // whatever the previous OK stored.
        if (&c == cases) {
            EXPECT_EQ(m_dlg.IsDlgButtonChecked(Dlg::kRecordFlag), BST_UNCHECKED);
        }
        // The other state than the one shown, so that each case shows its own.
        const UINT wanted =
            m_dlg.IsDlgButtonChecked(Dlg::kRecordFlag) ? BST_UNCHECKED : BST_CHECKED;
        m_dlg.CheckDlgButton(Dlg::kRecordFlag, wanted);
        m_dlg.SetDlgItemText(Dlg::kLabel, QStringLiteral("Torque"));
        switch (c.move) {
            case kChannelNumber:
                ChooseChannel(5);
                break;
            case kListRow: {
                auto* tree =
                    qobject_cast<QTreeWidget*>(m_dlg.GetDlgItem(Dlg::kChannelList)->GetQWidget());
                // Row 1 is channel 11, the second of the two channels that are on.
                tree->setCurrentItem(tree->topLevelItem(1));
                EXPECT_EQ(m_dlg.GetCurrentChannel(), 11);
                break;
            }
            case kConnector:
                Prompter().ExpectMessageBox(
                    QStringLiteral("Changing hardware may disable one or more channels."), IDOK);
                // Channel 3 is below 8, so it survives the narrower connector and can be chosen
                // again afterwards.
                Box(Dlg::kConnector)->setCurrentIndex(0);
                m_dlg.OnConnectorChosen();
                break;
        }
        EXPECT_EQ(m_dlg.IsDlgButtonChecked(Dlg::kRecordFlag), wanted);
        ChooseChannel(3);
        // The label typed before the move is still shown on returning to channel 3, and OK stores
        // it.
        EXPECT_EQ(m_dlg.GetDlgItemText(Dlg::kLabel), "Torque");
        EXPECT_EQ(m_dlg.IsDlgButtonChecked(Dlg::kRecordFlag), wanted);
        m_dlg.OnOK();
        EXPECT_EQ(m_format.m_labels[3], "Torque");
        // The window is destroyed so the next case can create it again.
        m_dlg.DestroyWindow();
    }
}

// OK without an edit keeps the channel's numbers whole, though its fields show only some of
// their digits, and its texts.
TEST_F(AcquisitionSettingsDlgTest, OkWithoutEditsKeepsTheChannelsValues) {
    m_settings.m_lower[3] = -1.23456789;
    m_settings.m_upper[3] = 3.14159265358979;
    m_format.m_factors[3] = 0.123456f;
    m_format.m_offsets[3] = -0.00001f;
    // The copies are taken before Open, so each comparison is against the untouched values.
    const CAcqSettings settings = m_settings;
    const float factor = m_format.m_factors[3];
    const float offset = m_format.m_offsets[3];
    Open();
    ChooseChannel(3);
    m_dlg.OnOK();
    EXPECT_EQ(m_settings.m_on, settings.m_on);
    EXPECT_EQ(m_settings.m_mode, settings.m_mode);
    EXPECT_EQ(m_settings.m_lower, settings.m_lower);
    EXPECT_EQ(m_settings.m_upper, settings.m_upper);
    EXPECT_EQ(m_format.m_factors[3], factor);
    EXPECT_EQ(m_format.m_offsets[3], offset);
    EXPECT_EQ(m_format.m_labels[3], "Force");
    EXPECT_EQ(m_format.m_units[3], "N");
}

TEST_F(AcquisitionSettingsDlgTest, TheColourButtonRecoloursTheChannelAndItsSwatch) {
    Open();
    ChooseChannel(3);
    // COLORREF orders its bytes as 0x00BBGGRR, so 0x0000FF is pure red, which the swatch shows as
    // QColor(255, 0, 0).
    Prompter().AnswerColor(COLORREF(0x0000FF));
    m_dlg.OnColor();
    EXPECT_EQ(m_format.m_colors[3], 0x0000FFu);
    QWidget* swatch = m_dlg.GetDlgItem(Dlg::kColorSwatch)->GetQWidget();
    EXPECT_EQ(swatch->palette().color(QPalette::Window), QColor(255, 0, 0));
    // Cancel leaves it.
    Prompter().AnswerColor(std::nullopt);
    m_dlg.OnColor();
    EXPECT_EQ(m_format.m_colors[3], 0x0000FFu);
}

TEST_F(AcquisitionSettingsDlgTest, SavedHiveIsTheGoldenText) {
    CAcqSettings s;
    s.SetChannelCount(2);
    s.m_nDevice = 3;
    s.m_nConnector = 0;
    s.m_nAdapter = 1;
    s.m_on = {1, 0, 1, 1};
    // In the expected text, kDiff is written as 0 and kNrse as 2. Limits that were not set keep
    // the defaults of -10 and 10, written with four decimals.
    s.m_mode[0] = CAcqSettings::kDiff;
    s.m_mode[1] = CAcqSettings::kNrse;
    s.m_lower[1] = -2.5;
    s.m_upper[0] = 0.125;
    SaveAcquisitionSettings(s);
    QFile file(RegistryDir() + QStringLiteral("/HKEY_LOCAL_MACHINE.reg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString root = QStringLiteral("HKEY_LOCAL_MACHINE\\Software");
    const QString acquisition = root + "\\Tolvar\\Vidra\\Acquisition";
    // Only channels 1 .. n are written, though the record has 2n channel numbers.
    const QString expected =
        "; Registry hive HKEY_LOCAL_MACHINE, UTF-8\n"
        "\n[" +
        root +
        "]\n"
        "\n[" +
        root +
        "\\Tolvar]\n"
        "\n[" +
        root +
        "\\Tolvar\\Vidra]\n"
        "\n[" +
        acquisition +
        "]\n"
        "\"Device\"=dword:00000003\n\"DAQ Connector\"=dword:00000000\n"
        "\"Adapter Flag\"=dword:00000001\n"
        "\n[" +
        acquisition +
        "\\ChannelOn]\n"
        "\"Channel 1\"=dword:00000001\n\"Channel 2\"=dword:00000000\n"
        "\n[" +
        acquisition +
        "\\Input Mode]\n"
        "\"Channel 1\"=dword:00000000\n\"Channel 2\"=dword:00000002\n"
        "\n[" +
        acquisition +
        "\\Lower Limit]\n"
        "\"Channel 1\"=\"-10.0000\"\n\"Channel 2\"=\"-2.5000\"\n"
        "\n[" +
        acquisition +
        "\\Upper Limit]\n"
        "\"Channel 1\"=\"0.1250\"\n\"Channel 2\"=\"10.0000\"\n";
    EXPECT_EQ(QString::fromUtf8(file.readAll()), expected);

    // A record without channels writes nothing.
    file.close();
    // The hive file is removed first, so its absence afterwards shows that the empty record wrote
    // nothing.
    QFile::remove(file.fileName());
    SaveAcquisitionSettings(CAcqSettings());
    EXPECT_FALSE(QFile::exists(file.fileName()));
}

TEST_F(AcquisitionSettingsDlgTest, ChannelCellsDrawByTheirText) {
    Open();
    auto* tree = qobject_cast<QTreeWidget*>(m_dlg.GetDlgItem(Dlg::kChannelList)->GetQWidget());
    // The dialog is shown so the tree can paint; the processEvents call below lets the paint run
    // before the viewport is grabbed.
    m_dlg.ShowWindow(SW_SHOW);
    tree->topLevelItem(0)->setText(1, QStringLiteral("fooColor 16711680"));     // 0xFF0000: blue
    tree->topLevelItem(1)->setText(1, QStringLiteral("fooShape 3 65280 4 1"));  // green square
    // With no selection or focus, cells paint on white, and no highlight or focus frame changes
    // the sampled pixels.
    tree->clearSelection();
    tree->setCurrentItem(nullptr);
    QCoreApplication::processEvents();
    const QImage image = tree->viewport()->grab().toImage();
    const QRect swatch = tree->visualRect(tree->model()->index(0, 1));
    EXPECT_EQ(QColor(image.pixel(swatch.center())), QColor(0, 0, 255));
    const QRect marker = tree->visualRect(tree->model()->index(1, 1));
    // The square's edge, four pixels left of the centre, and its empty middle.
    const QPoint centre(marker.left() + marker.width() / 2, marker.top() + marker.height() / 2);
    EXPECT_EQ(QColor(image.pixel(centre - QPoint(4, 0))), QColor(0, 255, 0));
    EXPECT_EQ(QColor(image.pixel(centre)), QColor(255, 255, 255));

    // A colour cell without its colour is still a swatch, never its text.
    tree->topLevelItem(0)->setText(1, QStringLiteral("fooColor"));
    QCoreApplication::processEvents();
    const QImage bare = tree->viewport()->grab().toImage();
    // Both the centre and a point 3 pixels in from the corner are black, so the bare colour cell
    // is painted as a black swatch rather than as text on white.
    EXPECT_EQ(QColor(bare.pixel(swatch.center())), QColor(0, 0, 0));
    EXPECT_EQ(QColor(bare.pixel(swatch.left() + 3, swatch.top() + 3)), QColor(0, 0, 0));
}
