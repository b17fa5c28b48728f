/*
 * Tests for the format-settings dialog. Building one loads the stored settings, and a new instance
 * after a save shows what was saved. SaveSettings writes the Stamping keys, and the fixture checks
 * that text against a golden hive produced by ExpectedHive from the changes ChangeSome makes.
 * Other tests cover how numbers are parsed and written under another locale, and texts that must
 * come back whole. The window tests attach a CVidraData and check that OK writes only the fields
 * typed into the window; each one adds the resource module before Create and removes it at the
 * end.
 */
#include "sensordata/FormatSettingsDlg.h"

#include "platform/framework/ResourceChain.h"
#include "platform/registry/Registry.h"
#include "platform/wintypes/CLocale.h"
#include "sensordata/model/SensorDataSet.h"
#include "sensordata/model/VidraData.h"
#include "sensorres/SensorResourceIds.h"
#include "sensorres/SondrelModule.h"
#include "testsupport/IsolatedTest.h"

#include <gtest/gtest.h>

#include <QFile>

#include <clocale>
#include <utility>

namespace {

class FormatSettingsDlgTest : public IsolatedTest {
protected:
    // Reads the hive file from the isolated registry folder. An unreadable or missing file gives
    // an empty array, so the comparison fails instead of the test crashing.
    QByteArray HiveText() const {
        QFile file(RegistryDir() + QStringLiteral("/HKEY_LOCAL_MACHINE.reg"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The whole hive after saving settings that differ from the defaults in channels 1 and 64.
    static QByteArray ExpectedHive() {
        const QString root = QStringLiteral("HKEY_LOCAL_MACHINE\\Software");
        QString text = QStringLiteral("; Registry hive HKEY_LOCAL_MACHINE, UTF-8\n");
        // The parent keys appear as empty sections ahead of Stamping, in this order, because the
        // golden text is compared byte for byte.
        for (const QString& key : {root, root + "\\Tolvar", root + "\\Tolvar\\Vidra"})
            text += "\n[" + key + "]\n";
        const QString stamping = root + "\\Tolvar\\Vidra\\Stamping";
        text += "\n[" + stamping + "]\n";
        // Font is expected as 1 because ChangeSome sets kLargeFont. Black Background is 1 here
        // even though ChangeSome leaves it at its default.
        text += "\"Font\"=dword:00000001\n\"Export Scaled\"=dword:00000000\n";
        text += "\"Gridlines\"=dword:00000000\n\"Black Background\"=dword:00000001\n";
        // Writes one subkey with 64 values numbered from 1 while value gets the zero-based index:
        // c = 0 gives "Channel 1", c = 63 gives "Channel 64".
        const auto section = [&](const QString& name, const auto& value) {
            text += "\n[" + stamping + "\\" + name + "]\n";
            for (int c = 0; c < 64; ++c)
                text += QStringLiteral("\"Channel %1\"=").arg(c + 1) + value(c) + "\n";
        };
        section("Label", [](int c) {
            return c == 0 ? QStringLiteral("\"Force\"") : QStringLiteral("\"\"");
        });
        section("Units", [](int c) {
            // The degree sign goes through toUtf8 below, matching the UTF-8 header of the hive.
            return c == 63 ? QStringLiteral("\"\u00B0C\"") : QStringLiteral("\"\"");
        });
        section("Offset", [](int c) {
            // Offsets and factors are stored as quoted text with four decimals: -1.25f becomes
            // "-1.2500".
            return c == 0 ? QStringLiteral("\"-1.2500\"") : QStringLiteral("\"0.0000\"");
        });
        section("Factor", [](int c) {
            return c == 63 ? QStringLiteral("\"2.5000\"") : QStringLiteral("\"1.0000\"");
        });
        section("Plot Color", [](int c) {
            // Colors are eight-digit lowercase hex dwords: 0x123456 becomes dword:00123456. Every
            // other channel expects its DefaultPlotColor.
            return QFormatC("dword:%08x",
                            c == 0 ? 0x123456u : unsigned(CVidraData::DefaultPlotColor(c)));
        });
        return text.toUtf8();
    }

    // Changes only indexes 0 and 63, which are channels 1 and 64 in the hive, and the four flags.
    // The flags are set explicitly so the golden text does not depend on the defaults.
    static void ChangeSome(CFormatSettingsDlg& s) {
        s.m_labels[0] = QStringLiteral("Force");
        s.m_units[63] = QStringLiteral("\u00B0C");
        s.m_offsets[0] = -1.25f;
        s.m_factors[63] = 2.5f;
        s.m_colors[0] = 0x123456;
        s.m_nFont = CFormatSettingsDlg::kLargeFont;
        s.m_nExportScaled = 0;
        s.m_nGridLines = 0;
        s.m_nBlackBackground = 1;
    }
};

// With nothing stored, every field keeps the constructor's default, and the per-channel arrays
// still hold 64 entries.
TEST_F(FormatSettingsDlgTest, DefaultsWithoutRegistry) {
    CFormatSettingsDlg s;
    EXPECT_EQ(s.m_nFont, CFormatSettingsDlg::kAutoFont);
    EXPECT_EQ(s.m_nExportScaled, 1);
    EXPECT_EQ(s.m_nGridLines, 1);
    EXPECT_EQ(s.m_nBlackBackground, 1);
    EXPECT_EQ(s.m_nScaledView, 0);
    EXPECT_EQ(s.m_colors[7], 0x0000FFu);
    EXPECT_EQ(s.m_factors[63], 1.0f);
    EXPECT_EQ(s.m_labels.size(), 64u);
}

TEST_F(FormatSettingsDlgTest, SavedHiveIsTheGoldenText) {
    CFormatSettingsDlg s;
    ChangeSome(s);
    // The whole file is compared, so the order of keys and values and the number formatting are
    // all part of what this test checks.
    ASSERT_TRUE(s.SaveSettings());
    EXPECT_EQ(HiveText(), ExpectedHive());
}

TEST_F(FormatSettingsDlgTest, SavedTextIsTheSameUnderAGermanLocale) {
    // The locale name is copied into a std::string because the pointer setlocale returns can be
    // overwritten by the next setlocale call.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // A German locale uses a comma as the decimal separator, so locale-dependent formatting would
    // write "-1,2500" and fail the golden comparison.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    CFormatSettingsDlg s;
    ChangeSome(s);
    const BOOL ok = s.SaveSettings();
    // Built while the German locale is still active, so loading is checked under the comma locale
    // too. The locale is restored before any ASSERT can leave the test early and leak it into
    // later tests.
    CFormatSettingsDlg back;
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(ok);
    EXPECT_EQ(HiveText(), ExpectedHive());
    EXPECT_EQ(back.m_offsets[0], -1.25f);
}

TEST_F(FormatSettingsDlgTest, RoundTripKeepsLongTextsWhole) {
    CFormatSettingsDlg s;
    ChangeSome(s);
    const QString label60 = QString(60, QChar('L'));
    // Fifty-nine ASCII letters plus a non-ASCII micro sign checks that a 60-character text with a
    // multibyte character is not cut short on save or load.
    const QString units60 = QString(59, QChar('u')) + QChar(0x00B5);
    s.m_labels[10] = label60;
    s.m_units[10] = units60;
    ASSERT_TRUE(s.SaveSettings());
    // A fresh dialog reloads from the registry, so each expectation below shows what survived the
    // round trip.
    CFormatSettingsDlg back;
    EXPECT_EQ(back.m_labels[10], label60);
    EXPECT_EQ(back.m_units[10], units60);
    EXPECT_EQ(back.m_labels[0], QStringLiteral("Force"));
    EXPECT_EQ(back.m_offsets[0], -1.25f);
    EXPECT_EQ(back.m_factors[63], 2.5f);
    EXPECT_EQ(back.m_colors[0], 0x123456u);
    EXPECT_EQ(back.m_nFont, CFormatSettingsDlg::kLargeFont);
    EXPECT_EQ(back.m_nExportScaled, 0);
    EXPECT_EQ(back.m_nGridLines, 0);
}

// The registry is written directly so the dialog loads hand-made values.
TEST_F(FormatSettingsDlgTest, MissingOrBadValuesKeepOrZeroAsAtofWould) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Tolvar\\Vidra\\Stamping\\Factor",
                             KEY_ALL_ACCESS, &key, nullptr),
              ERROR_SUCCESS);
    // "abc" has no numeric prefix, so it reads as 0. "3.5x" reads its leading number as 3.5, the
    // way atof treats trailing garbage.
    RegSetString(key, QStringLiteral("Channel 2"), QStringLiteral("abc"));
    RegSetString(key, QStringLiteral("Channel 3"), QStringLiteral("3.5x"));
    RegCloseKey(key);
    CFormatSettingsDlg s;
    // Channel 1 has no stored value and keeps the default 1.0. Font was never written, so it stays
    // kAutoFont.
    EXPECT_EQ(s.m_factors[0], 1.0f);
    EXPECT_EQ(s.m_factors[1], 0.0f);
    EXPECT_EQ(s.m_factors[2], 3.5f);
    EXPECT_EQ(s.m_nFont, CFormatSettingsDlg::kAutoFont);
}

// The window lists the channels that are on and edits the chosen channel's fields.
TEST_F(FormatSettingsDlgTest, WindowListsOnChannelsAndKeepsEdits) {
    // Create needs the resource module in the chain to find the dialog template.
    CResourceChain::AddModule(RmResourceModule());
    CVidraData data;
    // Only channels 0 and 3 are on, so the list shows two rows and row 1 is channel 3. The data is
    // given two channel entries and one scan.
    data.m_onFlags[0] = data.m_onFlags[3] = 1;
    data.m_channels = {{0.0f}, {0.0f}};
    data.m_nTotalScans = 1;
    CFormatSettingsDlg s(nullptr, &data);
    s.m_labels[3] = QStringLiteral("Speed");
    s.m_factors[3] = 12.5f;
    ASSERT_TRUE(s.Create());
    CListCtrl* list = static_cast<CListCtrl*>(s.GetDlgItem(FormatSettingsId::kChannelList));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(1, 0), QStringLiteral("3"));
    EXPECT_EQ(list->GetItemText(1, 1), QStringLiteral("Speed"));
    // The factor column shows four decimals, right-aligned with a leading space.
    EXPECT_EQ(list->GetItemText(1, 2), QStringLiteral(" 12.5000"));
    EXPECT_EQ(list->GetItemText(1, 3), QStringLiteral("  0.00"));
    // The label box opens on channel 0, whose label is empty.
    EXPECT_EQ(s.GetDlgItemText(FormatSettingsId::kLabel), QString());
    s.SetDlgItemText(FormatSettingsId::kLabel, QStringLiteral("Load"));
    // Selecting row 1 first commits the typed "Load" to the previous channel 0. It then loads
    // channel 3 into the boxes and sets m_nCurrentChannel to the channel number, not the row
    // index.
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(s.m_nCurrentChannel, 3);
    EXPECT_EQ(s.GetDlgItemText(FormatSettingsId::kLabel), QStringLiteral("Speed"));
    EXPECT_EQ(s.m_labels[0], QStringLiteral("Load"));
    s.SetDlgItemText(FormatSettingsId::kUnits, QStringLiteral("m/s"));
    // Only units were typed for channel 3, so only units reach the data. The 12.5 set on the
    // member was never typed and is not written.
    s.OnOK();
    EXPECT_EQ(data.m_units[3], QStringLiteral("m/s"));
    EXPECT_EQ(data.m_factors[3], 1.0f) << "not typed: the data's own factor";
    // A new instance sees "m/s", which shows that OK also saved the settings.
    EXPECT_EQ(CFormatSettingsDlg().m_units[3], QStringLiteral("m/s"));
    s.DestroyWindow();
    CResourceChain::RemoveModule(RmResourceModule());
}

// OK without an edit leaves the data's own calibration, whatever the registry's fields hold;
// an edited field takes the window's value, and the channel's other fields keep the data's.
TEST_F(FormatSettingsDlgTest, OkWithoutEditsKeepsTheDataFilesCalibration) {
    CResourceChain::AddModule(RmResourceModule());
    CVidraData data;
    data.m_onFlags[0] = data.m_onFlags[2] = 1;
    data.m_channels = {{0.0f}, {0.0f}};
    data.m_nTotalScans = 1;
    for (int c : {0, 2}) {
        data.m_labels[c] = QStringLiteral("Force");
        data.m_units[c] = QStringLiteral("N");
        data.m_factors[c] = 2.0f;
        data.m_offsets[c] = 0.5f;
    }
    CFormatSettingsDlg s(nullptr, &data);
    ASSERT_TRUE(s.Create());
    // Nothing was typed, so the data keeps its Force/N/2/0.5 even though the dialog's own fields
    // hold defaults.
    s.OnOK();
    for (int c : {0, 2}) {
        EXPECT_EQ(data.m_labels[c], QStringLiteral("Force")) << c;
        EXPECT_EQ(data.m_units[c], QStringLiteral("N")) << c;
        EXPECT_EQ(data.m_factors[c], 2.0f) << c;
        EXPECT_EQ(data.m_offsets[c], 0.5f) << c;
    }
    s.DestroyWindow();
    // Shown again, channel 0 gets a new factor; channel 2 is only looked at.
    CFormatSettingsDlg t(nullptr, &data);
    ASSERT_TRUE(t.Create());
    // The factor is typed while channel 0, the first row, is current. Switching to row 1 (channel
    // 2) commits it to channel 0 only.
    t.SetDlgItemText(FormatSettingsId::kFactor, QStringLiteral("3.0000"));
    CListCtrl* list = static_cast<CListCtrl*>(t.GetDlgItem(FormatSettingsId::kChannelList));
    ASSERT_NE(list, nullptr);
    // Row 1 is channel 2, because only channels 0 and 2 are on.
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_EQ(t.m_nCurrentChannel, 2);
    t.OnOK();
    EXPECT_EQ(data.m_factors[0], 3.0f);
    EXPECT_EQ(data.m_labels[0], QStringLiteral("Force")) << "not typed: the data's own label";
    EXPECT_EQ(data.m_units[0], QStringLiteral("N"));
    EXPECT_EQ(data.m_offsets[0], 0.5f);
    EXPECT_EQ(data.m_labels[2], QStringLiteral("Force"));
    EXPECT_EQ(data.m_factors[2], 2.0f);
    t.DestroyWindow();
    CResourceChain::RemoveModule(RmResourceModule());
}

// Cancel drops what was typed, the edited marks with it: an OK after it writes no channel that
// was edited and then cancelled, and the fields show the values again.
TEST_F(FormatSettingsDlgTest, CancelDropsTheEditsSoALaterOkWritesNone) {
    CResourceChain::AddModule(RmResourceModule());
    CVidraData data;
    data.m_onFlags[0] = data.m_onFlags[2] = 1;
    data.m_channels = {{0.0f}, {0.0f}};
    data.m_nTotalScans = 1;
    data.m_factors[0] = 2.0f;
    data.m_labels[0] = QStringLiteral("Force");
    CFormatSettingsDlg s(nullptr, &data);
    ASSERT_TRUE(s.Create());
    s.SetDlgItemText(FormatSettingsId::kFactor, QStringLiteral("3.0000"));
    CListCtrl* list = static_cast<CListCtrl*>(s.GetDlgItem(FormatSettingsId::kChannelList));
    ASSERT_NE(list, nullptr);
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_EQ(s.m_nCurrentChannel, 2);
    s.SetDlgItemText(FormatSettingsId::kLabel, QStringLiteral("typed"));
    // Cancel clears the typed text and the edited marks. The label box then shows channel 2's
    // stored label, which is empty.
    s.OnCancel();
    EXPECT_EQ(s.GetDlgItemText(FormatSettingsId::kLabel), QString());
    // Neither the factor typed for channel 0 nor the label typed for channel 2 reaches the data.
    s.OnOK();
    EXPECT_EQ(data.m_factors[0], 2.0f);
    EXPECT_EQ(data.m_labels[0], QStringLiteral("Force"));
    EXPECT_EQ(data.m_labels[2], QString());
    EXPECT_EQ(s.m_factors[0], 1.0f) << "the window's own field, as it opened";
    s.DestroyWindow();
    CResourceChain::RemoveModule(RmResourceModule());
}

// Each field typed alone into a data file's channel: OK writes that one field into the data;
// the channel's other fields and the other channel stay as the file holds them, in the data,
// in the file saved from it and in that file opened again.
TEST_F(FormatSettingsDlgTest, OneFieldTypedAloneKeepsTheFilesOtherFields) {
    CResourceChain::AddModule(RmResourceModule());
    // The four calibration fields of one channel, used both to set up a file and to check it.
    struct Fields {
        QString label;
        QString units;
        float factor;
        float offset;
    };
    const Fields force{QStringLiteral("Force"), QStringLiteral("N"), 2.0f, 0.5f};
    const Fields speed{QStringLiteral("Speed"), QStringLiteral("m/s"), 4.0f, -1.0f};
    struct Case {
        const char* name;
        int edit;
        const char* typed;
        Fields expected;  // channel 0 after OK
    };
    // Each case types a single field into channel 0. Expected holds channel 0's fields after OK,
    // with only that field changed.
    const Case cases[] = {
        {"label", FormatSettingsId::kLabel, "Load", {"Load", "N", 2.0f, 0.5f}},
        {"units", FormatSettingsId::kUnits, "kN", {"Force", "kN", 2.0f, 0.5f}},
        {"factor", FormatSettingsId::kFactor, "3", {"Force", "N", 3.0f, 0.5f}},
        {"offset", FormatSettingsId::kOffset, "-1.25", {"Force", "N", 2.0f, -1.25f}},
    };
    const auto expectFields = [](const CVidraData& data, int c, const Fields& f) {
        EXPECT_EQ(data.m_labels[c], f.label) << c;
        EXPECT_EQ(data.m_units[c], f.units) << c;
        EXPECT_EQ(data.m_factors[c], f.factor) << c;
        EXPECT_EQ(data.m_offsets[c], f.offset) << c;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own pair of files, so one case's save cannot affect another's.
        const QString original = WorkPath(QStringLiteral("%1.mdat").arg(c.name));
        const QString saved = WorkPath(QStringLiteral("%1-saved.mdat").arg(c.name));
        {
            // The writing set lives in its own scope, so it is released before the file is opened
            // again.
            CSensorDataSet file;
            ASSERT_EQ(file.Init(2, 10, 1, 100.0, 0), S_OK);
            CVidraData& d = *file.GetData();
            for (const auto& [ch, f] : {std::pair{0, force}, std::pair{1, speed}}) {
                d.m_labels[ch] = f.label;
                d.m_units[ch] = f.units;
                d.m_factors[ch] = f.factor;
                d.m_offsets[ch] = f.offset;
            }
            ASSERT_EQ(file.Save(original), S_OK);
        }
        CSensorDataSet opened;
        ASSERT_EQ(opened.Open(original), S_OK);
        CFormatSettingsDlg s(nullptr, opened.GetData());
        ASSERT_TRUE(s.Create());
        // The window opens on channel 0, so the typed text belongs to it.
        ASSERT_EQ(s.m_nCurrentChannel, 0);
        s.SetDlgItemText(c.edit, QString::fromLatin1(c.typed));
        s.OnOK();
        s.DestroyWindow();
        expectFields(*opened.GetData(), 0, c.expected);
        expectFields(*opened.GetData(), 1, speed);
        // Saving and reopening checks that the one edited field, and only that field, persists
        // through the file format.
        ASSERT_EQ(opened.Save(saved), S_OK);
        CSensorDataSet reopened;
        ASSERT_EQ(reopened.Open(saved), S_OK);
        expectFields(*reopened.GetData(), 0, c.expected);
        expectFields(*reopened.GetData(), 1, speed);
    }
    CResourceChain::RemoveModule(RmResourceModule());
}

}  // namespace
