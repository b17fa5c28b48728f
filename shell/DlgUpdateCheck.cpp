/*
 * Asks an HTTP update server for its version list, finds this program's line in it and compares
 * that line's version with Version(). There are two paths: the dialog's OnCheck, run by the button
 * or straight from OnInitDialog, and a start-up AutoCheck. Both go through FetchLatestVersion,
 * which reads the server address from the registry options key and fetches one fixed path with
 * HttpGet. During that request a busy flag is set, which OnSetCursor turns into a wait cursor, and
 * the body then goes to ParseVersionList. Only AutoCheck reads and writes the last-check time in
 * the same key, and it takes the present time from Now(), whose clock SetClock can replace.
 */
#include "shell/DlgUpdateCheck.h"

#include "platform/com/ISettingsStore.h"
#include "platform/framework/Button.h"
#include "platform/framework/Cursor.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/WinApp.h"
#include "platform/net/HttpGet.h"
#include "platform/registry/Registry.h"
#include "shell/DlgOptionsBaseTab.h"

#include <QDateTime>

#include <algorithm>

IMPLEMENT_DYNAMIC(CDlgUpdateCheck, CDialog)

// clang-format off
BEGIN_MESSAGE_MAP(CDlgUpdateCheck, CDialog)
    ON_BN_CLICKED(CDlgUpdateCheck::kCheckId, OnCheck)
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()
// clang-format on

namespace {

const char* const kLastCheckValue = "LastUpdateCheck";
const char* const kServerValue = "Update Server";
const char* const kListPath = "/html/latest_versions.txt";
// Days between automatic checks, used when the main window has no settings store or
// "Update:nUpdateInterval" is not a VT_I4 value.
constexpr int kDefaultInterval = 30;
constexpr int64_t kSecondsPerDay = 86400;
// The whole question may take this long before it counts as failed.
constexpr int kTimeoutMs = 30000;

const char* const kConnectionFailed =
    "Unable to connect to server to check for latest version.\nPlease check your internet "
    "connection and try again from the Help menu.\n\nTo disable automatic update checking, "
    "uncheck the option in Program Options.";
const char* const kNoInformation =
    "Sorry, no information was available on latest version for this product.";
const char* const kReleaseNotesMessage =
    "To download the updated installation, follow the instructions on the page that "
    "appears.\n\nAfter you have downloaded the installation program:\n\n\t1. Exit all "
    "instances of this program.\n\t2. Run the installation program that you have just "
    "downloaded.\n\t3. Select 'Repair' from the installation options when prompted.\n";

// The registry key under HKEY_LOCAL_MACHINE that holds both the server string and the last-check
// time; the two parts are joined exactly as they stand.
QString OptionsKey() {
    return QString::fromLatin1(kOptionsRoot) + QString::fromLatin1(kProgramOptionsKey);
}

// A function-local static, so SetClock and Now share one clock; an empty function means the system
// clock is used.
std::function<int64_t()>& Clock() {
    static std::function<int64_t()> clock;
    return clock;
}

int64_t Now() {
    return Clock() ? Clock()() : QDateTime::currentSecsSinceEpoch();
}

// Turns the stage at which HttpGet failed into the text a non-silent fetch shows; any stage not
// listed gets the generic text.
QString StageMessage(HttpStage stage) {
    switch (stage) {
        case HttpStage::Open:
            return QStringLiteral("Unable to open connection.");
        case HttpStage::Connect:
            return QStringLiteral("Unable to establish connection.");
        case HttpStage::Request:
            return QStringLiteral("Unable to get URL.");
        case HttpStage::Send:
            return QStringLiteral("Unable to send request to server.");
        default:
            return QStringLiteral("Unable to obtain latest version information.");
    }
}

}  // namespace

const QString& CDlgUpdateCheck::Version() {
    static const QString version = QStringLiteral("5.0.0.3");
    return version;
}

const QString& CDlgUpdateCheck::ProductKey() {
    static const QString key = QStringLiteral("Vidra 4.0 Player");
    return key;
}

CDlgUpdateCheck::CDlgUpdateCheck(CWnd* pParentWnd) : CDialog(IDD_UPDATE_CHECK, pParentWnd) {}

void CDlgUpdateCheck::SetClock(std::function<int64_t()> clock) {
    Clock() = std::move(clock);
}

INT_PTR CDlgUpdateCheck::DoModal(BOOL bCheckAtOnce) {
    m_bCheckAtOnce = bCheckAtOnce;
    return CDialog::DoModal();
}

// Failing to open the key, failing to read the value, or a size other than 8 bytes all give 0,
// which AutoCheck takes as never checked. The bytes are little-endian: the loop starts at data[7],
// the most significant, so the bytes 01 00 00 00 00 00 00 00 give 1.
int64_t CDlgUpdateCheck::ReadLastCheckTime() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, OptionsKey(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    BYTE data[8] = {};
    DWORD size = sizeof(data);
    DWORD type = 0;
    const long status =
        RegQueryValueEx(key, QString::fromLatin1(kLastCheckValue), &type, data, &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || size != sizeof(data))
        return 0;
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | data[i];
    return static_cast<int64_t>(value);
}

// Writes the time as 8 little-endian bytes, the layout ReadLastCheckTime decodes; if the key
// cannot be opened, nothing is written and nothing is reported.
void CDlgUpdateCheck::WriteLastCheckTime(int64_t time) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, OptionsKey(), KEY_WRITE, &key) != ERROR_SUCCESS)
        return;
    BYTE data[8];
    const auto value = static_cast<uint64_t>(time);
    for (int i = 0; i < 8; ++i)
        data[i] = static_cast<BYTE>(value >> (8 * i));
    RegSetValueEx(key, QString::fromLatin1(kLastCheckValue), REG_DWORD, data, sizeof(data));
    RegCloseKey(key);
}

// A key that cannot be opened or a missing value leaves the string empty, and trimming makes a
// value of only spaces count as no server too.
QString CDlgUpdateCheck::ServerAddress() {
    QString server;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, OptionsKey(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        RegQueryString(key, QString::fromLatin1(kServerValue), &server);
        RegCloseKey(key);
    }
    return server.trimmed();
}

int CDlgUpdateCheck::CompareVersions(const QString& a, const QString& b) {
    const QStringList left = a.trimmed().split(QLatin1Char('.'));
    const QStringList right = b.trimmed().split(QLatin1Char('.'));
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const QString l = i < left.size() ? left[i].trimmed() : QStringLiteral("0");
        const QString r = i < right.size() ? right[i].trimmed() : QStringLiteral("0");
        bool lNumber = false;
        bool rNumber = false;
        const qulonglong lValue = l.toULongLong(&lNumber);
        const qulonglong rValue = r.toULongLong(&rNumber);
        if (lNumber && rNumber) {
            if (lValue != rValue)
                return lValue < rValue ? -1 : 1;
        } else if (const int text = l.compare(r); text != 0) {
            return text < 0 ? -1 : 1;
        }
    }
    return 0;
}

// The outputs are cleared first, so a key that is not found returns false with all three empty.
// Otherwise up to three comma-separated fields are taken after the first "key," match, each
// trimmed and none read past that line's newline. For "key, 5.1, url" followed by a newline,
// version is "5.1", link is "url" and notes stay empty.
bool CDlgUpdateCheck::ParseVersionList(const QString& text, const QString& productKey,
                                       QString* version, QString* link, QString* notes) {
    version->clear();
    link->clear();
    notes->clear();
    const qsizetype start = text.indexOf(productKey + QLatin1Char(','));
    if (start < 0)
        return false;
    const qsizetype versionStart = start + productKey.size() + 1;
    const qsizetype versionEnd = text.indexOf(QLatin1Char(','), versionStart);
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), versionStart);
    // A field that the line does not hold stays empty; nothing is taken from the next line.
    if (versionEnd < 0 || (lineEnd >= 0 && versionEnd > lineEnd)) {
        *version = text.mid(versionStart, lineEnd < 0 ? -1 : lineEnd - versionStart).trimmed();
        return true;
    }
    *version = text.mid(versionStart, versionEnd - versionStart).trimmed();
    const qsizetype linkEnd = text.indexOf(QLatin1Char(','), versionEnd + 1);
    if (linkEnd < 0 || (lineEnd >= 0 && linkEnd > lineEnd)) {
        *link = text.mid(versionEnd + 1, lineEnd < 0 ? -1 : lineEnd - versionEnd - 1).trimmed();
        return true;
    }
    *link = text.mid(versionEnd + 1, linkEnd - versionEnd - 1).trimmed();
    if (lineEnd >= 0)
        *notes = text.mid(linkEnd + 1, lineEnd - linkEnd - 1).trimmed();
    return true;
}

BOOL CDlgUpdateCheck::FetchLatestVersion(const QString& productKey, QString& version, QString& link,
                                         QString& notes, BOOL bSilent) {
    // No server ships with this build: without one configured there is nobody to ask.
    const QString server = ServerAddress();
    if (server.isEmpty()) {
        if (!bSilent)
            AfxMessageBox(QString::fromLatin1(kConnectionFailed));
        return FALSE;
    }
    // Port 80 is kept when SplitHostPort finds no port in the server string.
    QString host;
    int port = 80;
    SplitHostPort(server, 80, &host, &port);
    HttpGetResult result;
    {
        // m_bBusy stays set only while the blocking request runs, so OnSetCursor answers with the
        // wait cursor; the CWaitCursor ends with the same block.
        m_bBusy = TRUE;
        CWaitCursor wait;
        result = HttpGet(host, port, QString::fromLatin1(kListPath), kMaxResponseBytes, kTimeoutMs);
        m_bBusy = FALSE;
    }
    if (result.failure != HttpStage::None) {
        if (!bSilent)
            AfxMessageBox(StageMessage(result.failure));
        return FALSE;
    }
    // The body is decoded as Latin-1 before parsing.
    const QString text = QString::fromLatin1(result.body);
    // The answer is appended rather than replacing the text, so repeated checks in one dialog pile
    // up; this is skipped when there is no window or no such control.
    if (GetSafeHwnd() && GetDlgItem(kResponseId))
        SetDlgItemText(kResponseId, GetDlgItemText(kResponseId) + text);
    // A product missing from the list still returns TRUE with empty outputs, and callers spot that
    // case by the empty version.
    if (!ParseVersionList(text, productKey, &version, &link, &notes) && !bSilent)
        AfxMessageBox(QString::fromLatin1(kNoInformation), MB_ICONINFORMATION);
    return TRUE;
}

int CDlgUpdateCheck::AutoCheck() {
    // Nothing to check against: a start must not open with a failure the user did not cause.
    if (ServerAddress().isEmpty())
        return 0;
    int interval = kDefaultInterval;
    if (auto* store = dynamic_cast<ISettingsStore*>(AfxGetMainWnd())) {
        VARIANT answer;
        if (SUCCEEDED(store->GetSetting(QStringLiteral("Update:nUpdateInterval"), &answer, -1)) &&
            answer.vt == VT_I4)
            interval = answer.lVal;
    }
    // A time before 1970 is no time this program wrote: taken as never checked.
    const int64_t last = std::max<int64_t>(ReadLastCheckTime(), 0);
    // With an interval of 30, a last check 29.9 days ago gives 29 after integer division, so
    // nothing happens; once 30 whole days have passed the check runs.
    const int64_t now = Now();
    // A last check in the future (a clock that was set back) counts as due: otherwise the
    // check would stay silent until the clock caught up.
    if (last <= now && (now - last) / kSecondsPerDay < interval)
        return 0;
    WriteLastCheckTime(now);

    // The fetch may write into the response control, so when this object has no window a modeless
    // one with no parent is created; every path below destroys it.
    if (!GetSafeHwnd() && !Create(IDD_UPDATE_CHECK, nullptr))
        return -1;
    QString version;
    QString link;
    QString notes;
    // bSilent keeps FetchLatestVersion quiet, and this path then shows the single connection
    // message itself, after the window is gone, whatever stage failed.
    if (!FetchLatestVersion(ProductKey(), version, link, notes, TRUE)) {
        DestroyWindow();
        AfxMessageBox(QString::fromLatin1(kConnectionFailed));
        return -1;
    }
    DestroyWindow();
    // An unlisted product or an empty version field counts as a failed check.
    if (version.isEmpty())
        return -1;
    return CompareVersions(version, Version()) > 0 ? 1 : 0;
}

BOOL CDlgUpdateCheck::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(kCurrentVersionId, Version());
    // The link is subclassed only when it has no window yet, so a second initialization of the
    // same object does not subclass a control twice.
    if (GetDlgItem(kDownloadLinkId) && !m_downloadLink.GetSafeHwnd())
        m_downloadLink.SubclassDlgItem(kDownloadLinkId, this);
    if (GetDlgItem(kReleaseNotesId) && !m_notesLink.GetSafeHwnd())
        m_notesLink.SubclassDlgItem(kReleaseNotesId, this);
    if (GetDlgItem(kStatusId) && !m_statusLink.GetSafeHwnd())
        m_statusLink.SubclassDlgItem(kStatusId, this);
    // The links start empty so a check that fails or finds nothing leaves them with no target;
    // OnCheck fills them on success.
    m_downloadLink.m_link.clear();
    m_notesLink.m_link.clear();
    m_notesLink.m_message = QString::fromLatin1(kReleaseNotesMessage);
    // This runs after the controls are set up, since OnCheck writes to them and compares against
    // the current-version text set above.
    if (m_bCheckAtOnce)
        OnCheck();
    return TRUE;
}

void CDlgUpdateCheck::OnCheck() {
    SetDlgItemText(kLatestVersionId, QStringLiteral("Checking... please wait."));
    QString version;
    QString link;
    QString notes;
    // FetchLatestVersion has already shown any failure message because it is not silent here; this
    // only clears the placeholder.
    if (!FetchLatestVersion(ProductKey(), version, link, notes, FALSE)) {
        SetDlgItemText(kLatestVersionId, QString());
        return;
    }
    if (version.isEmpty()) {
        SetDlgItemText(kLatestVersionId, QString());
        SetDlgItemText(kStatusId, QString::fromLatin1(kNoInformation));
        return;
    }
    SetDlgItemText(kLatestVersionId, version);
    SetDlgItemText(kDownloadLinkId, link);
    m_downloadLink.m_link = link;
    SetDlgItemText(kReleaseNotesId, notes);
    m_notesLink.m_link = notes;
    // The comparison uses the text OnInitDialog put in the current-version control, which is
    // Version().
    SetDlgItemText(
        kStatusId,
        CompareVersions(version, GetDlgItemText(kCurrentVersionId)) > 0
            ? QStringLiteral("A new update is available.  Click on the link above to download.")
            : QStringLiteral("This is the most recent version, you do not need to "
                             "update at this time."));
}

// While a fetch runs, every cursor request over the dialog gets the wait cursor; at other times
// the base class decides.
BOOL CDlgUpdateCheck::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (m_bBusy) {
        ::SetCursor(AfxLoadStandardCursor(IDC_WAIT));
        return TRUE;
    }
    return CDialog::OnSetCursor(pWnd, nHitTest, message);
}
