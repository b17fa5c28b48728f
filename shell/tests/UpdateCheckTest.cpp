/*
 * Tests the update check in CDlgUpdateCheck: the start-up AutoCheck, the manual Check button, the
 * LastUpdateCheck registry value, version-list parsing and version comparison. The fixture
 * replaces the dialog's clock with m_now and writes the local test server's address as "Update
 * Server", so each test starts with a reachable server and a time it controls. AutoCheck is
 * expected to return 1 when a newer version is listed, 0 when nothing is newer or no check is due,
 * and -1 on failure. Prompter expectations match message boxes by exact text.
 */
#include "platform/framework/IPrompter.h"
#include "platform/registry/Registry.h"
#include "resources/ProgramResources.h"
#include "shell/DlgUpdateCheck.h"
#include "testsupport/IsolatedTest.h"
#include "testsupport/LocalHttpServer.h"

#include <QApplication>
#include <QTcpServer>
#include <QTimer>
#include <QWidget>

#include <cstdint>

namespace {

// Registry key under HKEY_LOCAL_MACHINE that holds both the server address and the time of the
// last start-up check.
const QString kOptions = QStringLiteral("Software\\Tolvar\\Vidra OS\\Options");
constexpr int64_t kDay = 86400;
// Starting clock value; tests move m_now forward from here in multiples of kDay.
constexpr int64_t kNow = 1'800'000'000;

// The product line follows a line for another product and has padded fields, so the expected
// results show both line selection and trimming.
const QByteArray kList =
    "Other Product, 9.9.9.9, http://example/other, other notes\n"
    "Vidra 4.0 Player, 5.0.1.0 , http://example/get , Fixes and more \n";

// Matched exactly against the message box, so any wording change in the dialog must be repeated
// here.
const char* const kConnectFailed =
    "Unable to connect to server to check for latest version.\nPlease check your internet "
    "connection and try again from the Help menu.\n\nTo disable automatic update checking, "
    "uncheck the option in Program Options.";
const char* const kNoInformation =
    "Sorry, no information was available on latest version for this product.";

// Brings OnCheck into public reach so ManualCheck can run the Check handler without clicking.
class CTestUpdateCheck : public CDlgUpdateCheck {
public:
    using CDlgUpdateCheck::OnCheck;
};

class UpdateCheckTest : public IsolatedTest {
protected:
    // The clock is swapped in before any test code runs, so every time the dialog reads or records
    // comes from m_now.
    void SetUp() override {
        IsolatedTest::SetUp();
        CProgramResources::Register();
        CDlgUpdateCheck::SetClock([this] { return m_now; });
        SetServer(m_server.Address());
    }
    void TearDown() override {
        // Removes the injected clock before the base teardown, so it cannot outlive this fixture.
        CDlgUpdateCheck::SetClock(nullptr);
        IsolatedTest::TearDown();
    }

    static void SetServer(const QString& address) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kOptions, KEY_WRITE, &key), ERROR_SUCCESS);
        RegSetString(key, "Update Server", address);
        RegCloseKey(key);
    }

    // The stored value as the registry holds it: its type and bytes.
    static QByteArray StoredLastCheck(DWORD* type) {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kOptions, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return {};
        // The 16-byte buffer is larger than the expected 8 bytes, so a shorter or longer stored
        // value shows its real size; a missing key or a failed query gives an empty array.
        BYTE data[16] = {};
        DWORD size = sizeof(data);
        const long status = RegQueryValueEx(key, "LastUpdateCheck", type, data, &size);
        RegCloseKey(key);
        return status == ERROR_SUCCESS ? QByteArray(reinterpret_cast<char*>(data), int(size))
                                       : QByteArray();
    }

    // Opens the dialog, runs "Check" and gives what the dialog then shows.
    struct Shown {
        QString latest, link, notes, status;
    };
    Shown ManualCheck() {
        CTestUpdateCheck dialog;
        EXPECT_TRUE(dialog.Create(IDD_UPDATE_CHECK));
        // Every comparison in these tests is made against this current version, 5.0.0.3.
        EXPECT_EQ(dialog.GetDlgItemText(CDlgUpdateCheck::kCurrentVersionId), "5.0.0.3");
        dialog.OnCheck();
        Shown shown{dialog.GetDlgItemText(CDlgUpdateCheck::kLatestVersionId),
                    dialog.GetDlgItemText(CDlgUpdateCheck::kDownloadLinkId),
                    dialog.GetDlgItemText(CDlgUpdateCheck::kReleaseNotesId),
                    dialog.GetDlgItemText(CDlgUpdateCheck::kStatusId)};
        // The dialog is destroyed before returning; only the copied texts leave this helper.
        dialog.DestroyWindow();
        return shown;
    }

    LocalHttpServer m_server;
    int64_t m_now = kNow;
};

}  // namespace

TEST_F(UpdateCheckTest, StartupCheckRunsWhenDueAndRecordsItsTimeInEightBytes) {
    m_server.Answer(200, kList);
    EXPECT_EQ(CDlgUpdateCheck::ReadLastCheckTime(), 0);
    CDlgUpdateCheck check;
    EXPECT_EQ(check.AutoCheck(), 1);
    EXPECT_EQ(m_server.Paths(), QStringList{"/html/latest_versions.txt"});
    DWORD type = 0;
    const QByteArray stored = StoredLastCheck(&type);
    EXPECT_EQ(type, REG_DWORD);
    // The time is stored as 8 bytes even though the value type is REG_DWORD; ReadLastCheckTime
    // depends on that size, as the last fixture test shows.
    ASSERT_EQ(stored.size(), 8);
    EXPECT_EQ(CDlgUpdateCheck::ReadLastCheckTime(), kNow);

    // Within the interval (30 days by default) the server is not asked again.
    m_now += 29 * kDay + kDay - 1;
    EXPECT_EQ(check.AutoCheck(), 0);
    EXPECT_EQ(m_server.Connections(), 1);
    // Exactly 30 days after the recorded time counts as due, so the interval boundary is
    // inclusive.
    m_now = kNow + 30 * kDay;
    EXPECT_EQ(check.AutoCheck(), 1);
    EXPECT_EQ(m_server.Connections(), 2);

    // A last check in the future counts as due.
    CDlgUpdateCheck::WriteLastCheckTime(m_now + 5 * kDay);
    EXPECT_EQ(check.AutoCheck(), 1);
    EXPECT_EQ(CDlgUpdateCheck::ReadLastCheckTime(), m_now);
}

TEST_F(UpdateCheckTest, StartupCheckComparesVersionsByTheirNumbers) {
    const struct {
        const char* listed;
        int result;
    } cases[] = {{"5.0.0.3", 0},  {"5.0.0.10", 1},  {"5.0.1.0", 1},
                 {"4.9.9.99", 0}, {"5.0.0.3.1", 1}, {"", -1}};
    for (const auto& c : cases) {
        m_server.Answer(200, QByteArray("Vidra 4.0 Player, ") + c.listed + ", link, notes\n");
        // Resetting the time to 0 makes each case due, so every case reaches the server.
        CDlgUpdateCheck::WriteLastCheckTime(0);
        CDlgUpdateCheck check;
        EXPECT_EQ(check.AutoCheck(), c.result) << c.listed;
    }
}

TEST_F(UpdateCheckTest, FailedStartupCheckSaysSoOnceAndIsNotRetriedWithinTheInterval) {
    // 2 << 20 is 2,097,152 bytes, well over the 1,048,577-byte body that also fails in the manual
    // test.
    const auto failures = {
        std::function<void()>([this] { m_server.Answer(404, "gone"); }),
        std::function<void()>([this] { m_server.HangUp(); }),
        std::function<void()>([this] { m_server.Answer(200, QByteArray(2 << 20, 'x')); })};
    for (const auto& fail : failures) {
        fail();
        CDlgUpdateCheck::WriteLastCheckTime(0);
        const int before = m_server.Connections();
        Prompter().ExpectMessageBox(kConnectFailed, IDOK);
        CDlgUpdateCheck check;
        EXPECT_EQ(check.AutoCheck(), -1);
        EXPECT_GT(m_server.Connections(), before);
        // A failed check still records its time, which is why the second call within the interval
        // neither prompts nor connects.
        EXPECT_EQ(CDlgUpdateCheck::ReadLastCheckTime(), kNow);
        const int asked = m_server.Connections();
        EXPECT_EQ(check.AutoCheck(), 0);
        EXPECT_EQ(m_server.Connections(), asked);
    }
}

// No server ships with the program: a first start must not open with a failed check, and a
// check the user asks for says it could not connect.
TEST_F(UpdateCheckTest, WithoutAServerStartupSkipsTheCheckAndManualCheckCannotConnect) {
    // Both an empty and an all-blank address count as no server.
    for (const char* server : {"", "  "}) {
        SCOPED_TRACE(server);
        SetServer(QString::fromLatin1(server));
        const size_t prompts = Prompter().Prompts().size();
        CDlgUpdateCheck check;
        EXPECT_EQ(check.AutoCheck(), 0);
        EXPECT_EQ(Prompter().Prompts().size(), prompts);
        // No time is recorded, so the start-up check stays due until a server is set.
        EXPECT_EQ(CDlgUpdateCheck::ReadLastCheckTime(), 0) << "no check was made";
        Prompter().ExpectMessageBox(kConnectFailed, IDOK);
        const Shown shown = ManualCheck();
        EXPECT_EQ(shown.latest, "");
        EXPECT_EQ(shown.status, "");
    }
    // Neither the skipped start-up checks nor the manual checks opened any connection to the test
    // server.
    EXPECT_EQ(m_server.Connections(), 0);
}

// The server answers, but the product is absent, so the result is -1 with no message box.
TEST_F(UpdateCheckTest, UnlistedProductFailsTheStartupCheckWithoutAWord) {
    m_server.Answer(200, "Other Product, 9.0, link, notes\n");
    CDlgUpdateCheck check;
    EXPECT_EQ(check.AutoCheck(), -1);
    EXPECT_TRUE(Prompter().Prompts().empty());
}

TEST_F(UpdateCheckTest, ManualCheckShowsTheListedVersionAndWhatItMeans) {
    const QString kRecent =
        "This is the most recent version, you do not need to update at this time.";
    const QString kNewer = "A new update is available.  Click on the link above to download.";
    const struct {
        QByteArray body;
        const char* latest;
        const char* link;
        const char* notes;
        QString status;
    } cases[] = {
        {kList, "5.0.1.0", "http://example/get", "Fixes and more", kNewer},
        {"Vidra 4.0 Player,5.0.0.3,http://l,n\n", "5.0.0.3", "http://l", "n", kRecent},
        {"Vidra 4.0 Player,5.0.0.10,http://l,n\n", "5.0.0.10", "http://l", "n", kNewer},
        // The last line without a line feed: no notes.
        {"x\r\nVidra 4.0 Player, 6.0, http://l, notes", "6.0", "http://l", "", kNewer},
    };
    for (const auto& c : cases) {
        m_server.Answer(200, c.body);
        const Shown shown = ManualCheck();
        EXPECT_EQ(shown.latest, c.latest) << c.body.toStdString();
        EXPECT_EQ(shown.link, c.link) << c.body.toStdString();
        EXPECT_EQ(shown.notes, c.notes) << c.body.toStdString();
        EXPECT_EQ(shown.status, c.status) << c.body.toStdString();
    }
    // The manual check leaves the start-up check's time alone.
    EXPECT_EQ(CDlgUpdateCheck::ReadLastCheckTime(), 0);
}

TEST_F(UpdateCheckTest, DialogRunToCheckAtOnceAsksTheServerAsItOpens) {
    m_server.Answer(200, kList);
    for (const BOOL atOnce : {FALSE, TRUE}) {
        SCOPED_TRACE(atOnce);
        const int before = m_server.Connections();
        QString latest, status;
        // Read once the dialog shows, its opening check done.
        QTimer reader;
        QObject::connect(&reader, &QTimer::timeout, [&] {
            auto* dialog =
                dynamic_cast<CDlgUpdateCheck*>(CWnd::FromWidget(QApplication::activeModalWidget()));
            if (!dialog || !dialog->GetQWidget()->isVisible())
                return;
            reader.stop();
            latest = dialog->GetDlgItemText(CDlgUpdateCheck::kLatestVersionId);
            status = dialog->GetDlgItemText(CDlgUpdateCheck::kStatusId);
            // Ending the dialog from the timer is what lets DoModal return IDOK.
            dialog->EndDialog(IDOK);
        });
        reader.start(10);
        CDlgUpdateCheck dialog;
        EXPECT_EQ(dialog.DoModal(atOnce), IDOK);
        // Only the run with atOnce TRUE adds a connection; the other shows the placeholder text
        // and an empty status.
        EXPECT_EQ(m_server.Connections(), before + (atOnce ? 1 : 0));
        EXPECT_EQ(latest, atOnce ? "5.0.1.0" : "(click on Check)");
        EXPECT_EQ(status,
                  atOnce ? "A new update is available.  Click on the link above to download." : "");
    }
}

TEST_F(UpdateCheckTest, ManualCheckNamesEachFailure) {
    m_server.Answer(200, "Other Product, 1.0, l, n\n");
    Prompter().ExpectMessageBox(kNoInformation, IDOK);
    Shown shown = ManualCheck();
    EXPECT_EQ(shown.latest, "");
    // Unlike the failures below, a missing product also fills the status line with the message.
    EXPECT_EQ(shown.status, kNoInformation);

    int closedPort = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    const struct {
        std::function<void()> arrange;
        const char* message;
    } cases[] = {
        {[this] { m_server.Answer(500, "oops"); }, "Unable to obtain latest version information."},
        {[this] { m_server.Answer(200, QByteArray((1 << 20) + 1, 'x')); },
         "Unable to obtain latest version information."},
        {[this] { m_server.HangUp(); }, "Unable to send request to server."},
        {[closedPort] { SetServer(QStringLiteral("127.0.0.1:%1").arg(closedPort)); },
         "Unable to establish connection."},
        {[] { SetServer(QStringLiteral("bad host name:80")); }, "Unable to get URL."},
    };
    for (const auto& c : cases) {
        c.arrange();
        Prompter().ExpectMessageBox(c.message, IDOK);
        shown = ManualCheck();
        EXPECT_EQ(shown.latest, "") << c.message;
        EXPECT_EQ(shown.status, "") << c.message;
    }
}

TEST_F(UpdateCheckTest, LastCheckOfAnotherSizeReadsAsNeverChecked) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kOptions, KEY_WRITE, &key), ERROR_SUCCESS);
    // RegSetDword writes 4 bytes, which ReadLastCheckTime rejects, reading 0 as if no check had
    // been made.
    RegSetDword(key, "LastUpdateCheck", 12345);
    RegCloseKey(key);
    EXPECT_EQ(CDlgUpdateCheck::ReadLastCheckTime(), 0);
    // A negative time round-trips unchanged, so it is read back as stored and not treated as
    // absent.
    CDlgUpdateCheck::WriteLastCheckTime(-1);
    EXPECT_EQ(CDlgUpdateCheck::ReadLastCheckTime(), -1);

    // The earliest time there is reads as never checked, without overflowing.
    CDlgUpdateCheck::WriteLastCheckTime(INT64_MIN);
    m_server.Answer(200, "Vidra 4.0 Player, 5.0.0.3, l, n\n");
    CDlgUpdateCheck check;
    EXPECT_EQ(check.AutoCheck(), 0);
    EXPECT_EQ(m_server.Connections(), 1);
}

// Only the line whose first field is the product name is used; later commas stay in the notes,
// missing fields come back empty, and an absent product returns false with all outputs empty.
TEST(UpdateVersionList, FieldsAreTrimmedAndTakenFromTheProductLineOnly) {
    const struct {
        const char* text;
        bool found;
        const char* version;
        const char* link;
        const char* notes;
    } cases[] = {
        {"P, 1.0 , http://a , some notes \nQ, 2.0, b, c\n", true, "1.0", "http://a", "some notes"},
        {"P, 1.0\nQ, 2.0, b, c\n", true, "1.0", "", ""},
        {"P, 1.0, l\nQ, 2.0, b, c\n", true, "1.0", "l", ""},
        {"P, 1.0, l, notes, with commas\n", true, "1.0", "l", "notes, with commas"},
        {"Q, 2.0, b, c\n", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const auto& c : cases) {
        QString version, link, notes;
        EXPECT_EQ(CDlgUpdateCheck::ParseVersionList(c.text, "P", &version, &link, &notes), c.found)
            << c.text;
        EXPECT_EQ(version, c.version) << c.text;
        EXPECT_EQ(link, c.link) << c.text;
        EXPECT_EQ(notes, c.notes) << c.text;
    }
    EXPECT_LT(CDlgUpdateCheck::CompareVersions("5.0.0.3", "5.0.0.10"), 0);
    // Missing parts compare equal to zeros, and letters after the last number still decide the
    // order.
    EXPECT_EQ(CDlgUpdateCheck::CompareVersions("5.0", "5.0.0.0"), 0);
    EXPECT_GT(CDlgUpdateCheck::CompareVersions("5.0.0.3b", "5.0.0.3a"), 0);
}
