/*
 * Drives the sensor record page against a simulated four-channel card. The fixture opens the card
 * through the driver loader and makes it the current data device. It routes the page's commands
 * through a device link to a RecordingTarget, which logs each command's code, element type and
 * values and answers with a set result and status. Tests set controls, call the page's handlers,
 * and compare the log and the card's sample parameters. WhenModal deals with the modal dialogs
 * some handlers open, acting on them from a queued timer while the modal loop runs.
 */
#include "sensordata/SensorRecordDlg.h"

#include "devices/core/DeviceLink.h"
#include "devices/core/DriverLoader.h"
#include "devices/core/OpenDeviceList.h"
#include "devices/sim/SimDriver.h"
#include "devices/sim/tests/SimHostClock.h"
#include "platform/com/ComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/framework/Button.h"
#include "platform/framework/ResourceChain.h"
#include "resources/ProgramResources.h"
#include "sensordata/AcquisitionSettingsDlg.h"
#include "sensordata/DataAcqWnd.h"
#include "sensordata/DataDeviceRegistry.h"
#include "sensordata/SensorRecordHost.h"
#include "sensordata/StandardRates.h"
#include "sensordata/TestTriggerDlg.h"
#include "sensordata/model/VidraData.h"
#include "sensorres/SensorResourceIds.h"
#include "sensorres/SondrelModule.h"
#include "shell/NumberEntryDlg.h"
#include "testsupport/IsolatedTest.h"

#include <gtest/gtest.h>

#include <QtCore/qtestsupport_core.h>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

using Page = CSensorRecordDlg;

// A command target that writes down every command and answers as it is told.
class RecordingTarget : public IDeviceCommandTarget {
public:
    // One logged command: the code, the element type of its value array (VT_EMPTY when none came)
    // and the elements as doubles. The defaulted == compares all three, so whole logs can be
    // compared.
    struct Sent {
        int code;
        VARTYPE type;
        std::vector<double> values;
        bool operator==(const Sent&) const = default;
    };
    std::vector<Sent> sent;
    // Returned as the command's result. The tests treat 1 as not answered, which leaves the card
    // unchanged.
    int result = 0;
    LONG status = 1;

    int HandleDeviceCommand(int, int, const VARIANT& code, const VARIANT& values,
                            VARIANT* statusOut, VARIANT* resultOut) override {
        // The code is read from lVal, so the sender passes a 4-byte integer variant, as
        // SendThroughLink does.
        Sent s{code.lVal, VT_EMPTY, {}};
        // Only array values are unpacked. VT_I4 elements are read through a LONG and any other
        // type through a double; each is stored as a double.
        if (values.vt & VT_ARRAY) {
            SAFEARRAY* array = values.parray;
            SafeArrayGetVartype(array, &s.type);
            for (LONG i = 0; i < LONG(SafeArrayGetElementCount(array)); ++i) {
                if (s.type == VT_I4) {
                    LONG v = 0;
                    SafeArrayGetElement(array, &i, &v);
                    s.values.push_back(v);
                } else {
                    double v = 0;
                    SafeArrayGetElement(array, &i, &v);
                    s.values.push_back(v);
                }
            }
        }
        sent.push_back(s);
        statusOut->vt = VT_I4;
        statusOut->lVal = status;
        (void)resultOut;
        return result;
    }
};

// Lets gtest print a Sent when a log comparison fails, for example {8, vt 5, 200}.
std::ostream& operator<<(std::ostream& os, const RecordingTarget::Sent& s) {
    os << "{" << s.code << ", vt " << s.type << ",";
    for (double v : s.values)
        os << " " << v;
    return os << "}";
}

// A simulated card of four channels on an injected clock, opened through the driver layer and
// made the current data device; a record page on it whose commands go through a device link
// to a recording target.
class SensorRecordDlgTest : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        CProgramResources::Register();
        CResourceChain::AddModule(RmResourceModule());
        // Both registries are reset and no driver folders are scanned, so the only driver is the
        // simulated one registered next.
        DriverLoader::ResetForTests();
        OpenDevices::ResetForTests();
        DriverLoader::ScanFolders({});
        // One card of four channels and no cameras, timed by m_clock, so simulated time moves only
        // when a test sets nowNs.
        SimDriverConfig config;
        config.cameras = 0;
        config.cards = 1;
        config.cardChannels = 4;
        DriverLoader::RegisterDriver(QStringLiteral("sim"),
                                     MakeSimFamilies(config, &m_clock.services));
        // Installed before OpenById asks for the data card.
        InstallDataCardFactory();
        m_card = dynamic_cast<CDataAcqWnd*>(
            DriverLoader::OpenById(CDeviceId(kDeviceTypeDataCard, 1, 0)));
        ASSERT_NE(m_card, nullptr);
        m_card->GetHandle(&m_handle);
        // The previous current device is kept so TearDown can restore it.
        m_previousCurrent = SetCurrentDataDevice(m_handle);
        // Commands sent on this link for the card's handle end up in m_target.
        m_link.SetHandle(m_handle);
        m_link.SetCommandTarget(&m_target);
    }
    void TearDown() override {
        // The page and its host are destroyed first, while the card they show is still open.
        if (m_page.GetSafeHwnd())
            m_page.DestroyWindow();
        if (m_parent.GetSafeHwnd())
            m_parent.DestroyWindow();
        SetCurrentDataDevice(m_previousCurrent);
        OpenDevices::DestroyAll();
        OpenDevices::ResetForTests();
        DriverLoader::ResetForTests();
        CResourceChain::RemoveModule(RmResourceModule());
        IsolatedTest::TearDown();
    }

    // A C-style send callback whose context is the fixture. The code is wrapped in a LONG variant
    // and goes through the link to m_target.
    static int SendThroughLink(void* context, int code, const VARIANT& values, VARIANT* status,
                               VARIANT* result) {
        auto* self = static_cast<SensorRecordDlgTest*>(context);
        CComVariant command(static_cast<LONG>(code));
        return self->m_link.SendCommand(self->m_handle, 1, command, values, status, result);
    }

    void OpenPage() {
        // The page gets its device getter and send route before it is created.
        m_page.GetLink().SetGetDevice(&GetDataDeviceCallback, this);
        m_page.GetLink().SetSendCommand(&SendThroughLink, this);
        ASSERT_TRUE(m_parent.Create(nullptr, QStringLiteral("host"), WS_OVERLAPPED,
                                    CRect(0, 0, 600, 400), nullptr, 0));
        ASSERT_TRUE(m_page.Create(SensorRes::kSensorRecordTemplate, &m_parent));
    }
    // Reaches the Qt combo box behind a dialog control id.
    QComboBox* Box(int id) { return qobject_cast<QComboBox*>(m_page.GetDlgItem(id)->GetQWidget()); }
    // Only selects the item; the tests call the page's handler themselves to act on it.
    void Choose(int id, const QString& text) {
        QComboBox* box = Box(id);
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
    }
    struct Sample {
        int rate, d, samples, post, edge;
    };
    // Reads the card's rate, d, samples, post and edge in one call.
    Sample Params() const {
        Sample s{};
        m_card->GetSampleParams(&s.rate, &s.d, &s.samples, &s.post, &s.edge);
        return s;
    }

    // The card's only time source; the tests move it forward through nowNs.
    SimHostClock m_clock;
    CDataAcqWnd* m_card = nullptr;
    int m_handle = -1;
    int m_previousCurrent = -1;
    RecordingTarget m_target;
    CDeviceLink m_link;
    CWnd m_parent;
    // Given a window only by OpenPage or by a test; TearDown destroys it only if it has one.
    Page m_page;
};

// Runs act on the modal window of class T once it shows.
template <class T>
void WhenModal(const std::function<void(T*)>& act, bool* seen) {
    // Fires once, from the event loop of the modal dialog that the next call opens, so WhenModal
    // must come before that call. If no visible window of class T is up then, seen stays false and
    // nothing is retried.
    QTimer::singleShot(0, [act, seen] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = dynamic_cast<T*>(CWnd::FromWidgetPermanent(widget));
                window && widget->isVisible()) {
                *seen = true;
                act(window);
                return;
            }
        }
    });
}

}  // namespace

TEST_F(SensorRecordDlgTest, ListsTheStandardRatesUpToTheCardAndSendsItsCommandsInOrder) {
    OpenPage();
    // Four channels share 200 000 scans/s: 50 000 each.
    QStringList expected;
    // The expected list: table rates in order up to 50 000, stopping at the first faster one.
    for (int i = 0; i < kStandardRateCount && StandardRate(i) <= 50000; ++i)
        expected << QString::number(StandardRate(i));
    QStringList listed;
    for (int i = 0; i < Box(Page::kRateCombo)->count(); ++i)
        listed << Box(Page::kRateCombo)->itemText(i);
    EXPECT_EQ(listed, expected);
    auto* frameRates =
        qobject_cast<QListWidget*>(m_page.GetDlgItem(Page::kFrameRateList)->GetQWidget());
    // The frame-rate list has one entry per listed rate.
    EXPECT_EQ(frameRates->count(), expected.size());
    EXPECT_EQ(Box(Page::kRateCombo)->currentText(), "1000");
    EXPECT_EQ(Box(Page::kEdgeCombo)->currentText(), "Rising Edge");

    // Choose only sets the combo; OnRateChosen sends the change.
    Choose(Page::kRateCombo, "2000");
    m_page.OnRateChosen();
    m_page.OnPreTriggerChosen(25);
    Choose(Page::kEdgeCombo, "Falling Edge");
    m_page.OnEdgeChosen();
    // Each change first asks whether it may be made (the target has no objection).
    const RecordingTarget::Sent mayChange{Page::kMayChangeCommand, VT_R8, {}};
    // Each change is preceded by a may-change command carrying an empty R8 array. The rate goes as
    // 200, and a 25 % pre-trigger leaves 75 % of 999 (749.25) after the trigger, sent as 749.
    // Falling Edge goes as the integer 2.
    const std::vector<RecordingTarget::Sent> sent = {
        mayChange, {Page::kRateCommand, VT_R8, {200}},     // in frames: 2000 scans/s at 10 a frame
        mayChange, {Page::kTriggerCommand, VT_R8, {749}},  // 75 % of 999 after the trigger
        mayChange, {Page::kEdgeCommand, VT_I4, {2}},
    };
    EXPECT_EQ(m_target.sent, sent);
    const Sample p = Params();
    EXPECT_EQ(p.rate, 2000);
    EXPECT_EQ(p.edge, 2);
    EXPECT_EQ(m_page.GetDlgItemText(Page::kRateField), "2000");
    EXPECT_EQ(Box(Page::kEdgeCombo)->currentText(), "Falling Edge");

    // Samples per frame typed in: the nearest table rate that holds whole frames of the frame
    // rate (200 frames/s) is taken; a number past any rate leaves the card at its fastest.
    Box(Page::kSamplesPerFrameCombo)->setEditText(QStringLiteral("30"));
    // Typing 30 gives rate 6250 and d 25, both read back from the card.
    m_page.OnSamplesPerFrameChosen();
    EXPECT_EQ(Params().rate, 6250);
    EXPECT_EQ(Params().d, 25);
    Box(Page::kSamplesPerFrameCombo)->setEditText(QStringLiteral("2000000000"));
    // An oversized count still leaves the rate within the 50 000 per-channel limit.
    m_page.OnSamplesPerFrameChosen();
    EXPECT_LE(Params().rate, 50000);
}

TEST_F(SensorRecordDlgTest, ThePreTriggerEndsLeaveAllOrNoSamplesAfterTheTrigger) {
    OpenPage();
    // With 1001 samples, samples − 1 is 1000, and the count sent is (100 − value) % of it.
    ASSERT_EQ(m_card->ApplyParams(1000, 1, 1001, 500, 1), 0);
    // 0 % before the trigger sends all 1000, 100 % sends none, and 50 % sends half.
    const struct { int value, sent; } cases[] = {{0, 1000}, {100, 0}, {50, 500}};
    for (const auto& c : cases) {
        m_target.sent.clear();
        m_page.OnPreTriggerChosen(c.value);
        // Each choice sends exactly two commands: may-change, then the count.
        ASSERT_EQ(m_target.sent.size(), 2u);
        EXPECT_EQ(m_target.sent[0].code, Page::kMayChangeCommand);
        EXPECT_EQ(m_target.sent[1].values, std::vector<double>{double(c.sent)}) << c.value;
        // The pre-trigger share never changes the buffer length.
        EXPECT_EQ(Params().samples, 1001);
    }
}

TEST_F(SensorRecordDlgTest, EveryRefreshShowsTheCardAndHidesTheTriggerControls) {
    OpenPage();
    // The trigger controls that each refresh hides.
    const int trigger[] = {1050, 1013, 204, 1053, 1051, 1540, 1541,
                           202,  205,  206, 207,  208,  209,  210};
    const auto hidden = [&] {
        for (int id : trigger) {
            if (!m_page.GetDlgItem(id)->GetQWidget()->isHidden())
                return false;
        }
        return true;
    };
    EXPECT_TRUE(hidden());
    // The default card read back. 1000 samples at 1000 scans/s last 1.000 s, and 4 channels make
    // 4000 values. 10 scans a frame means 100 frames/s. 509 scans come before the trigger and 491
    // after, and 509/1000 shows as 51 %. 1048576 is the buffer maximum.
    const struct {
        int id;
        const char* text;
    } fields[] = {{Page::kRateField2, "1000"},    {Page::kSamples, "1000/1048576"},
                  {Page::kRecordTime, "1.000"},   {Page::kChannelsOn, "4"},
                  {Page::kFrameRateField, "100"}, {Page::kSamplesPerFrameField, "10"},
                  {Page::kSampleCount, "4000"},   {Page::kPreTime, "0.509"},
                  {Page::kPostTime, "0.491"},     {Page::kPreSamples, "509"},
                  {Page::kPostSamples, "491"},    {Page::kPreTriggerEdit, "51"}};
    for (const auto& f : fields)
        EXPECT_EQ(m_page.GetDlgItemText(f.id), QString::fromLatin1(f.text)) << f.id;
    EXPECT_EQ(Box(Page::kSamplesPerFrameCombo)->currentText(), "10");
    // Idle: the rate can change, nothing can be recorded or aborted.
    EXPECT_TRUE(m_page.GetDlgItem(Page::kRateCombo)->IsWindowEnabled());
    EXPECT_FALSE(m_page.GetDlgItem(Page::kRecord)->IsWindowEnabled());
    EXPECT_FALSE(m_page.GetDlgItem(Page::kAbort)->IsWindowEnabled());
    // Once the card is live, Record and Abort are enabled after the next refresh.
    m_card->StartAcquisition();
    m_page.Refresh();
    EXPECT_TRUE(m_page.GetDlgItem(Page::kRecord)->IsWindowEnabled());
    EXPECT_TRUE(m_page.GetDlgItem(Page::kAbort)->IsWindowEnabled());

    // A page whose link gives no device still hides them, and commands nothing.
    m_page.GetDlgItem(1050)->ShowWindow(SW_SHOW);
    // Clearing the device getter leaves the page with no device. Refresh hides the control shown
    // by hand again and disables the rate.
    m_page.GetLink().SetGetDevice(nullptr, nullptr);
    m_page.Refresh();
    EXPECT_TRUE(hidden());
    EXPECT_FALSE(m_page.GetDlgItem(Page::kRateCombo)->IsWindowEnabled());
    // Neither call sends anything, not even a may-change command.
    m_page.OnRecord();
    m_page.OnPreTriggerChosen(10);
    EXPECT_TRUE(m_target.sent.empty());
}

TEST_F(SensorRecordDlgTest, RecordAndAbortGoOnOnlyWhenAnswered) {
    OpenPage();
    ASSERT_EQ(m_card->StartAcquisition(), 0);
    // Not answered: the card stays live and no request is stored.
    m_target.result = 1;
    // With result 1 the record command fails, so the card stays live and no request is stored (its
    // first value reads 0).
    m_page.OnRecord();
    EXPECT_EQ(m_card->GetMode(), kModeLive);
    int a = 0, b = 0, c = 0;
    m_card->GetRecordRequest(&a, &b, &c);
    EXPECT_EQ(a, 0);
    // The failed abort leaves the acquisition running.
    m_page.OnAbort();
    EXPECT_EQ(m_card->IsAcquiring(), 1);

    // Answered with status 1 (no objection): the card is armed.
    m_target.result = 0;
    m_target.status = 1;
    // Answered with no objection: the card arms with request {1, 1, 0} and record state 4, and the
    // page reports itself running.
    m_page.OnRecord();
    EXPECT_EQ(m_card->GetMode(), kModeArmed);
    m_card->GetRecordRequest(&a, &b, &c);
    EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({1, 1, 0}));
    EXPECT_TRUE(m_page.IsRunning());
    EXPECT_EQ(m_card->GetRecordState(), 4);
    m_page.OnAbort();
    EXPECT_EQ(m_card->IsAcquiring(), 0);
    EXPECT_FALSE(m_page.IsRunning());
    // The request ends with the acquisition: no later recording is taken for it.
    m_card->GetRecordRequest(&a, &b, &c);
    EXPECT_EQ(a, 0);
    // Each Record or Abort call sends one command whether it is answered or not, and none is
    // preceded by a may-change: 8 and 9 for the failed pair, then 8 and 9 again.
    const std::vector<int> codes = {8, 9, 8, 9};
    std::vector<int> sent;
    for (const auto& s : m_target.sent)
        sent.push_back(s.code);
    EXPECT_EQ(sent, codes);
}

TEST_F(SensorRecordDlgTest, TheBufferPromptAppliesTheLengthChosenWhileLive) {
    OpenPage();
    // Set by WhenModal when the prompt shows; false means no prompt was found.
    bool seen = false;
    // Idle: no prompt.
    m_page.OnBufferLength();
    // The first OnBufferLength ran while idle; from here the card is live.
    ASSERT_EQ(m_card->StartAcquisition(), 0);
    QString title, prompt;
    // The prompt is bounded 1 to 1048576 and starts at the current length of 1000. The value 2500
    // and OK are sent from inside its modal loop.
    WhenModal<CNumberEntryDlg>(
        [&](CNumberEntryDlg* dialog) {
            title = dialog->GetWindowText();
            prompt = dialog->GetDlgItemText(CNumberEntryDlg::kPromptId);
            EXPECT_EQ(dialog->m_nMin, 1);
            EXPECT_EQ(dialog->m_nMax, 1048576);
            EXPECT_EQ(dialog->GetDlgItemText(CNumberEntryDlg::kValueId), "1000");
            dialog->SetDlgItemText(CNumberEntryDlg::kValueId, QStringLiteral("2500"));
            dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        },
        &seen);
    m_page.OnBufferLength();
    ASSERT_TRUE(seen);
    EXPECT_EQ(title, "Buffer Size");
    EXPECT_EQ(prompt, "Enter maxium data-buffer length");
    // After OK the new length is applied to the card and shown against the maximum.
    EXPECT_EQ(Params().samples, 2500);
    EXPECT_EQ(m_page.GetDlgItemText(Page::kSamples), "2500/1048576");
}

TEST_F(SensorRecordDlgTest, EnterMovesTheFocusOnInsteadOfEndingThePage) {
    CWnd parent;
    // The host window is visible here so that it can become active and the field can take focus.
    ASSERT_TRUE(parent.Create(nullptr, QStringLiteral("host"), WS_OVERLAPPED | WS_VISIBLE,
                              CRect(0, 0, 600, 400), nullptr, 0));
    m_page.GetLink().SetGetDevice(&GetDataDeviceCallback, this);
    ASSERT_TRUE(m_page.Create(SensorRes::kSensorRecordTemplate, &parent));
    m_page.ShowWindow(SW_SHOW);
    parent.GetQWidget()->activateWindow();
    QWidget* field = m_page.GetDlgItem(Page::kRateField2)->GetQWidget();
    field->setFocus();
    // The window takes the focus once the window system has made it active.
    ASSERT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }));
    // Enter on a field moves the focus to another control inside the page instead of closing it.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    EXPECT_FALSE(field->hasFocus());
    QWidget* now = QApplication::focusWidget();
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(m_page.GetQWidget()->isAncestorOf(now));
    EXPECT_TRUE(m_page.GetQWidget()->isVisible()) << "the page is still there";
    // parent is local, so the page is destroyed before it.
    m_page.DestroyWindow();
    parent.DestroyWindow();
}

TEST_F(SensorRecordDlgTest, TheRecordHostMakesThePageOfItsMode) {
    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, QStringLiteral("host"), WS_OVERLAPPED, CRect(0, 0, 600, 400),
                              nullptr, 0));
    // Modes 0 to 2 each make a page of template 1574 + mode, visible within the parent.
    for (int mode : {0, 1, 2}) {
        CSensorRecordHost host;
        EXPECT_EQ(host.Create(&parent, mode), 0);
        ASSERT_NE(host.GetPage(), nullptr) << mode;
        EXPECT_EQ(host.GetPage()->GetTemplateID(), UINT(1574 + mode));
        EXPECT_TRUE(host.GetPage()->GetQWidget()->isVisibleTo(parent.GetQWidget()));
        // The page finds the current data device by itself.
        EXPECT_EQ(host.GetPage()->GetDataDevice(), m_card);
        // With no request handler every command fails: Record does nothing.
        host.GetPage()->OnRecord();
        // A host without a request handler fails every command, so Record does not arm the card.
        EXPECT_NE(m_card->GetMode(), kModeArmed);
    }
    // Mode 3 makes no page, yet Create still returns 0.
    CSensorRecordHost none;
    EXPECT_EQ(none.Create(&parent, 3), 0);
    EXPECT_EQ(none.GetPage(), nullptr);

    // A request handler set later carries the commands.
    CSensorRecordHost host;
    // Routes through the fixture's link to m_target, whose defaults (result 0, status 1) answer
    // with no objection.
    host.SetRequestHandler(&SendThroughLink, this);
    int started = 0;
    host.SetRecordCallback([](void* context) { ++*static_cast<int*>(context); }, &started);
    host.Create(&parent, 0);
    m_card->StartAcquisition();
    // No data-sensor view active: the page has no device.
    host.SetSensorAvailable(false);
    // With the sensor unavailable the page has no device, so Record sends nothing.
    EXPECT_EQ(host.GetPage()->GetDataDevice(), nullptr);
    host.GetPage()->OnRecord();
    EXPECT_TRUE(m_target.sent.empty());
    host.SetSensorAvailable(true);
    host.GetPage()->OnRecord();
    // Once the sensor is available, Record arms the card and calls the record callback once, as
    // counted in started.
    EXPECT_EQ(m_card->GetMode(), kModeArmed);
    EXPECT_EQ(started, 1) << "the record controller's callback starts its data recording";
    parent.DestroyWindow();
}

TEST_F(SensorRecordDlgTest, TheSettingsButtonOpensTheCardsSettingsAndAppliesThemAfter) {
    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, QStringLiteral("host"), WS_OVERLAPPED, CRect(0, 0, 600, 400),
                              nullptr, 0));
    CSensorRecordHost host;
    host.Create(&parent, 0);
    ASSERT_NE(host.GetPage(), nullptr);
    bool seen = false;
    QString caption;
    // The settings dialog opens modally from OnSettings. Channel 0 is unchecked and OK is pressed
    // from inside its loop.
    WhenModal<CAcquisitionSettingsDlg>(
        [&](CAcquisitionSettingsDlg* dialog) {
            caption = dialog->GetWindowText();
            // Channel 0 off.
            dialog->CheckDlgButton(CAcquisitionSettingsDlg::kOn, BST_UNCHECKED);
            dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        },
        &seen);
    host.GetPage()->OnSettings();
    ASSERT_TRUE(seen);
    EXPECT_EQ(caption, "Data Acquisition Settings");
    EXPECT_EQ(m_card->GetAcqSettings().m_on[0], 0);
    // The three channels left share 200 000 scans/s, 66 666 each by integer division.
    EXPECT_EQ(m_card->GetAcqSettings().m_nMaxChannelRate, 200000 / 3);
    // The page shows the new channel count after the dialog closes.
    EXPECT_EQ(host.GetPage()->GetDlgItemText(Page::kChannelsOn), "3");
    parent.DestroyWindow();
}

TEST_F(SensorRecordDlgTest, ARecordingMadeFromTheWindowCopiesIntoANewDataSet) {
    // The card's own window supplies the page, with no record host around it.
    ASSERT_TRUE(m_card->ShowWindowFor(nullptr));
    Page* page = m_card->GetRecordPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(m_card->StartAcquisition(), 0);
    // Armed at 1 s, triggered by the test trigger's DIO6 at 2 s, held by 3 s.
    m_clock.nowNs = 1000000000;
    m_card->Tick();
    page->OnRecord();
    ASSERT_EQ(m_card->GetMode(), kModeArmed) << "outside a record controller nothing objects";
    // Armed, the card's settings wait; once it holds the recording they come back, each to ask
    // before the recording goes.
    page->Refresh();
    // Controls that stay disabled while the card is armed and are enabled once it holds the
    // recording.
    const int settings[] = {Page::kRateCombo, Page::kFrameRateList, Page::kSamplesPerFrameCombo,
                            Page::kSettings};
    for (int id : settings)
        EXPECT_FALSE(page->GetDlgItem(id)->IsWindowEnabled()) << id;
    ASSERT_EQ(m_card->ShowTestTrigger(), 1);
    CTestTriggerDlg* trigger = m_card->GetTestTrigger();
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->GetWindowText(), "Test Trigger Controls");
    // The test trigger window is owned by the card, and toggling it raises DIO6.
    EXPECT_EQ(trigger->GetOwner(), m_card);
    m_clock.nowNs = 2000000000;
    trigger->OnToggle();
    EXPECT_EQ(trigger->GetDio6(), 1);
    // The toggle at 2 s triggers the card. The tick at 3 s then stops it with the recording held,
    // in record state 4.
    EXPECT_EQ(m_card->Driver()->IsTriggered(), 1);
    m_clock.nowNs = 3000000000;
    m_card->Tick();
    EXPECT_EQ(m_card->GetMode(), kModeStopped);
    EXPECT_EQ(m_card->GetRecordState(), 4);
    page->Refresh();
    for (int id : settings)
        EXPECT_TRUE(page->GetDlgItem(id)->IsWindowEnabled()) << id;

    // Copies the held recording into a new data set; an empty ref means nothing was copied.
    CSharedRef<CSensorDataSet> set = m_card->CopyMemory();
    ASSERT_FALSE(set.IsEmpty());
    // 509 scans before the trigger scan 2000 and 491 from it: scans 1491 .. 2490.
    EXPECT_EQ(set->GetScanCount(), 1000);
    // At 1000 scans/s the trigger at 2 s is scan 2000. The set starts at scan 1491, so its zero
    // point 509 is the trigger scan.
    EXPECT_EQ(set->GetActiveChannelCount(), 4);
    EXPECT_EQ(set->GetZeroPoint(), 509);
    const CVidraData& data = *set->GetData();
    // Index 0 is 1.491 s, where channel 0 is 2.5 sin(2πt). Index 999 is scan 2490, or 2.490 s,
    // where channel 1 is checked against −5 + 10 × 0.490.
    EXPECT_NEAR(data.m_channels[0][0], 2.5 * std::sin(2 * std::numbers::pi * 1.491), 1e-5);
    EXPECT_NEAR(data.m_channels[1][999], -5.0 + 10.0 * 0.490, 1e-4);

    // Abort ends the acquisition and with it the recording: only after the question.
    Prompter().ExpectMessageBox("Erase device memory?", IDNO);
    // Answering No to the erase question keeps both the acquisition and the unsaved recording; Yes
    // then ends the acquisition.
    page->OnAbort();
    EXPECT_EQ(m_card->IsAcquiring(), 1);
    EXPECT_EQ(m_card->HoldsUnsavedRecording(), 1);
    Prompter().ExpectMessageBox("Erase device memory?", IDYES);
    page->OnAbort();
    EXPECT_EQ(m_card->IsAcquiring(), 0);
}

TEST_F(SensorRecordDlgTest, TheTrackbarDrivesTheOutputTheCardReadsBack) {
    ASSERT_TRUE(m_card->ShowWindowFor(nullptr));
    ASSERT_EQ(m_card->StartAcquisition(), 0);
    ASSERT_EQ(m_card->ShowTestTrigger(), 1);
    // Output step 25 shows up on channel 3 as 2.5 V.
    m_card->GetTestTrigger()->SetOutputStep(25);
    m_clock.nowNs = 100000000;
    // The tick at 0.1 s fills the live data; both the last scan and index 998 read the new level.
    m_card->Tick();
    // Channel 3 is the output's loop-back: 2.5 V from the scan after the change.
    EXPECT_NEAR(m_card->GetLiveData().m_channels[3].back(), 2.5, 1e-6);
    EXPECT_NEAR(m_card->GetLiveData().m_channels[3][998], 2.5, 1e-6);
    // A second show keeps the window.
    CTestTriggerDlg* first = m_card->GetTestTrigger();
    // A second ShowTestTrigger returns 1 and reuses the same window.
    EXPECT_EQ(m_card->ShowTestTrigger(), 1);
    EXPECT_EQ(m_card->GetTestTrigger(), first);
}
