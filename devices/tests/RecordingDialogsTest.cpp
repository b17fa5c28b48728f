/*
 * Tests the recording-busy box, the Auto-Record Controller dialog and the host that runs the
 * controller modally, all over a record group holding one simulated camera and one simulated data
 * card. The fixture registers a simulated driver and opens one device of each type. It sets both
 * to record at 1000 with 60 frames and 20 post-trigger frames, and gives the group a host whose
 * Wait moves the manual clock instead of sleeping. Timer ticks are sent by hand as WM_TIMER
 * messages, so a tick happens exactly where a test calls Fire. Modal runs are driven from a
 * zero-delay single-shot Qt timer that acts inside the modal loop and then cancels the dialog.
 * Message boxes are answered ahead of time through the isolated test's prompter, whose Prompts
 * list the tests count.
 */
#include "devices/AutoDownloadWnd.h"
#include "devices/AutoRecordDlg.h"
#include "devices/AutoRecordHost.h"
#include "devices/RecordingBusyDlg.h"
#include "devices/core/Device.h"
#include "devices/core/DeviceLink.h"
#include "devices/core/DriverLoader.h"
#include "devices/core/IRecordGroupHost.h"
#include "devices/core/OpenDeviceList.h"
#include "devices/core/RecordGroup.h"
#include "devices/sim/SimDriver.h"
#include "frames/FrameSource.h"
#include "platform/com/Bstr.h"
#include "platform/framework/Button.h"
#include "platform/framework/ResourceChain.h"
#include "platform/registry/Registry.h"
#include "resources/ProgramResources.h"
#include "shell/SaveController.h"
#include "testsupport/IsolatedTest.h"
#include "testsupport/ManualClock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTimer>

#include <functional>
#include <memory>

// The recording-busy box and the Auto-Record Controller over a record group of simulated
// devices, on a clock the test moves; the test delivers the timer messages.

namespace {

// Frames each device keeps; with kPostTrigger the recording runs on for 20 frames after the
// trigger before it is complete.
constexpr int kFrames = 60;
constexpr int kPostTrigger = 20;

// Cancels the modal dialog on the screen.
void CloseModal() {
    // Maps the active modal Qt widget back to its CWnd; if none is up the assertion ends only this
    // helper, not the calling test.
    CWnd* dialog = CWnd::FromWidgetPermanent(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // Cancelling ends the modal loop, which is why the host runs below return IDCANCEL.
    dialog->SendMessage(WM_COMMAND, IDCANCEL);
}

// Group host for tests: never reports closing, ignores requests to show an active area, and turns
// every wait into a clock advance so group code that waits does not block. The clock pointer must
// be set before the group is used; SetUp sets it.
class Host : public IRecordGroupHost {
public:
    bool IsClosing() override { return false; }
    void ShowActiveArea(CDevice&) override {}
    // Milliseconds are widened to 64 bits before the multiply by 1000, so a long wait cannot
    // overflow int; for example Wait(5) advances the clock by 5000.
    void Wait(int milliseconds) override { clock->Advance(int64_t{milliseconds} * 1000); }
    ManualClock* clock = nullptr;
};

class RecordingDialogsTest : public IsolatedTest {
protected:
    // Order matters: resources first so dialogs find their templates and strings, then the global
    // device registries are reset so no earlier test's devices leak in. The driver must be
    // registered before Add opens devices, and the host must be set before the group is built.
    void SetUp() override {
        IsolatedTest::SetUp();
        CResourceChain::AddModule(&CProgramResources::Module());
        OpenDevices::ResetForTests();
        CDeviceLinkList::ResetForTests();
        DriverLoader::ResetForTests();
        SimDriverConfig config;
        config.cameras = 1;
        config.colourCameras = 0;
        config.cards = 1;
        config.cardChannels = 2;
        // 1000 × 320 × 240 = 76,800,000 bytes, the resolution Add sets times 1000, far above the
        // kFrames the camera is asked to keep.
        config.cameraMemoryBytes = int64_t{1000} * 320 * 240;
        DriverLoader::RegisterDriver("sim", MakeSimFamilies(config, DriverLoader::HostServices()));
        m_host.clock = &m_clock;
        // The host is static for all groups, so TearDown clears it once the group is gone.
        CRecordGroup::SetHost(&m_host);
        m_group = std::make_unique<CRecordGroup>();
        Add(kDeviceTypeCamera);
        Add(kDeviceTypeDataCard);
    }
    // Reverse of SetUp: the group goes first, so it is gone before the host it calls is cleared
    // and before the open devices it holds are destroyed.
    void TearDown() override {
        m_group.reset();
        CRecordGroup::SetHost(nullptr);
        OpenDevices::DestroyAll();
        OpenDevices::ResetForTests();
        DriverLoader::ResetForTests();
        CResourceChain::RemoveModule(&CProgramResources::Module());
        IsolatedTest::TearDown();
    }

    // Opens device 1 of the given type, sets rate, frame count and post-trigger frames, then adds
    // it to the group by handle. Only the camera takes a resolution. A failed assertion returns
    // from this helper only.
    void Add(int type) {
        CDevice* device = DriverLoader::OpenById(CDeviceId(type, 1, 0));
        ASSERT_NE(device, nullptr);
        if (type == kDeviceTypeCamera) {
            ASSERT_EQ(device->SetResolution(320, 240), 0);
        }
        ASSERT_EQ(device->Driver()->SetRecordRate(1000), 0);
        ASSERT_EQ(device->Driver()->SetMaxFrames(kFrames), 0);
        DriverTriggerSetting setting;
        setting.postTriggerFrames = kPostTrigger;
        ASSERT_EQ(device->Driver()->SetTriggerSetting(setting), 0);
        int handle = -1;
        // The handle stays -1 if GetHandle does not write it, and that is what the group would
        // then receive.
        device->GetHandle(&handle);
        m_group->AddDevice(handle);
    }

    // Checks the control's own hidden flag rather than on-screen visibility, so it answers
    // correctly even while the dialog itself is not shown; a missing control counts as not shown.
    static bool Shown(CWnd& dialog, int id) {
        CWnd* item = dialog.GetDlgItem(id);
        return item && !item->GetQWidget()->isHidden();
    }
    // Delivers one tick synchronously through SendMessage, so no real time has to pass.
    static void Fire(CWnd& window, UINT_PTR timer) { window.SendMessage(WM_TIMER, timer, 0); }

    ManualClock m_clock;
    Host m_host;
    CDeviceManager m_keepDevices;
    std::unique_ptr<CRecordGroup> m_group;
};

}  // namespace

TEST_F(RecordingDialogsTest, BusyBoxBlinksANewTextAndKeepsItsBlinkForTheSameText) {
    CRecordingBusyDlg busy;
    ASSERT_TRUE(busy.Create(CRecordingBusyDlg::kTemplate, nullptr));
    EXPECT_EQ(busy.GetQWidget()->windowTitle(), "Vidra Busy");
    busy.SetRecordGroup(m_group.get());
    // The group must be recording, or the box would hide itself at the first tick, as the next
    // test shows.
    ASSERT_EQ(m_group->RecordAllDevices(), S_OK);
    busy.ShowWindow(SW_SHOW);

    busy.ShowText(QStringLiteral("Record"), TRUE);
    EXPECT_EQ(busy.GetDlgItemText(CRecordingBusyDlg::kTextId), "Record");
    EXPECT_TRUE(busy.IsBlinkTimerRunning());
    EXPECT_TRUE(Shown(busy, CRecordingBusyDlg::kTextId));
    // Each tick toggles the text while the group records.
    Fire(busy, CRecordingBusyDlg::kBlinkTimer);
    // Ticks toggle the phase 0 → 1 → 0; the text is shown at phase 1 and hidden at phase 0.
    EXPECT_EQ(busy.GetBlinkPhase(), 1);
    EXPECT_TRUE(Shown(busy, CRecordingBusyDlg::kTextId));
    Fire(busy, CRecordingBusyDlg::kBlinkTimer);
    EXPECT_EQ(busy.GetBlinkPhase(), 0);
    EXPECT_FALSE(Shown(busy, CRecordingBusyDlg::kTextId));
    EXPECT_TRUE(busy.IsBlinkTimerRunning());

    // The same text again leaves the blink where it is.
    Fire(busy, CRecordingBusyDlg::kBlinkTimer);
    // Three ticks leave phase 1; asking for the same text keeps that phase instead of restarting
    // it.
    busy.ShowText(QStringLiteral("Record"), TRUE);
    EXPECT_EQ(busy.GetBlinkPhase(), 1);
    Fire(busy, CRecordingBusyDlg::kBlinkTimer);
    busy.ShowText(QStringLiteral("Record"), TRUE);
    // A fourth tick gives phase 0 and hides the text; the same text again does not bring it back.
    EXPECT_FALSE(Shown(busy, CRecordingBusyDlg::kTextId));

    // A new text shows at once and blinks from the start.
    busy.ShowText(QStringLiteral("Triggered"), TRUE);
    EXPECT_EQ(busy.GetDlgItemText(CRecordingBusyDlg::kTextId), "Triggered");
    // A new text restarts at phase 0 yet is shown at once, unlike the phase 0 that a tick
    // produces.
    EXPECT_EQ(busy.GetBlinkPhase(), 0);
    EXPECT_TRUE(Shown(busy, CRecordingBusyDlg::kTextId));

    // Without blinking the text stays and no timer runs.
    busy.ShowText(QStringLiteral("Recording..."), FALSE);
    // Blinking off stops the timer but keeps the text visible.
    EXPECT_FALSE(busy.IsBlinkTimerRunning());
    EXPECT_TRUE(Shown(busy, CRecordingBusyDlg::kTextId));
    busy.DestroyWindow();
}

TEST_F(RecordingDialogsTest, BusyBoxHidesAtTheTickAfterTheGroupStopsRecording) {
    CRecordingBusyDlg busy;
    ASSERT_TRUE(busy.Create(30074, nullptr));
    EXPECT_EQ(busy.GetDlgItemText(CRecordingBusyDlg::kTextId), "Recording...");
    busy.SetRecordGroup(m_group.get());
    ASSERT_EQ(m_group->RecordAllDevices(), S_OK);
    busy.ShowWindow(SW_SHOW);
    // The group's own state text is used as the blinking text, as a caller tracking the group
    // would do.
    busy.ShowText(m_group->GetStateText(), TRUE);
    Fire(busy, CRecordingBusyDlg::kBlinkTimer);
    EXPECT_TRUE(busy.IsWindowVisible());

    // The recording ends: triggered, its last frames in, the group polled.
    ASSERT_EQ(m_group->Trigger(), 0);
    // 200 ms of simulated time, after which the post-trigger frames are in; polling the master
    // state then lets the group leave kRecord.
    m_clock.Advance(200 * 1000);
    m_group->GetMasterRecordState();
    ASSERT_NE(m_group->GetState(), CRecordGroup::kRecord);
    // The box does not react to the group directly: it stays up until its next tick looks at the
    // group.
    EXPECT_TRUE(busy.IsWindowVisible());
    Fire(busy, CRecordingBusyDlg::kBlinkTimer);
    EXPECT_FALSE(busy.IsWindowVisible());
    EXPECT_FALSE(busy.IsBlinkTimerRunning());

    // A box that watches no group hides at its first tick.
    busy.SetRecordGroup(nullptr);
    busy.ShowWindow(SW_SHOW);
    busy.ShowText(QStringLiteral("Record"), TRUE);
    Fire(busy, CRecordingBusyDlg::kBlinkTimer);
    EXPECT_FALSE(busy.IsWindowVisible());
    busy.DestroyWindow();
}

namespace {

// Adds an auto-download window bound to the fixture's group and a controller dialog that uses it.
// The dialog is only created by Open, so tests can write options first. TearDown destroys the
// dialog window only if it was created, and drops the dialog before the download window it points
// at.
class AutoRecordTest : public RecordingDialogsTest {
protected:
    void SetUp() override {
        RecordingDialogsTest::SetUp();
        m_download = std::make_unique<CAutoDownloadWnd>(m_group.get());
        m_dialog = std::make_unique<CAutoRecordDlg>();
        m_dialog->SetController(m_download.get());
    }
    void TearDown() override {
        if (m_dialog->GetSafeHwnd())
            m_dialog->DestroyWindow();
        m_dialog.reset();
        m_download.reset();
        RecordingDialogsTest::TearDown();
    }

    // Writes an integer option into the download window's store, then reloads settings so the
    // window acts on it at once.
    void Set(const char* key, int value) {
        VARIANT v;
        v.vt = VT_I4;
        v.lVal = value;
        ASSERT_EQ(m_download->GetOptionStore().SetSetting(QString::fromLatin1(key), v, -1), S_OK);
        m_download->LoadSettings();
    }
    void Set(const char* key, const QString& text) {
        VARIANT v;
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocQString(text);
        ASSERT_EQ(m_download->GetOptionStore().SetSetting(QString::fromLatin1(key), v, -1), S_OK);
        // Frees the string allocated for the variant above, once SetSetting has returned.
        VariantClear(&v);
        m_download->LoadSettings();
    }
    void Open() { ASSERT_TRUE(m_dialog->Create(CAutoRecordDlg::kTemplate, nullptr)); }
    // Imitates a real click: a BN_CLICKED command carrying the control's window as lParam. The
    // dialog must be created, since GetDlgItem's result is dereferenced.
    void Press(int id) {
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                              reinterpret_cast<LPARAM>(m_dialog->GetDlgItem(id)->GetSafeHwnd()));
    }
    QString Text(int id) { return m_dialog->GetDlgItemText(id); }

    std::unique_ptr<CAutoDownloadWnd> m_download;
    std::unique_ptr<CAutoRecordDlg> m_dialog;
};

const QString kDisengageFirst =
    QStringLiteral("Please disengage auto-download mode before closing this dialog.");

}  // namespace

TEST_F(AutoRecordTest, EngagingRunsTheCycleAndDisengagingEndsIt) {
    Set("ADL:bSelfTrigger", 1);
    // A 2-second self-trigger delay becomes the 2000 ms timer delay checked after engaging.
    Set("ADL:nDelayedTimeSelfTrigger", 2);
    Open();
    EXPECT_EQ(m_dialog->GetQWidget()->windowTitle(), "Auto-Record Controller");
    EXPECT_EQ(Text(CAutoRecordDlg::kEngage), "Engage Auto-Download");

    Press(CAutoRecordDlg::kEngage);
    EXPECT_EQ(m_dialog->IsEngaged(), 1);
    EXPECT_EQ(Text(CAutoRecordDlg::kEngage), "Disengage Auto-Download");
    EXPECT_EQ(m_group->GetState(), CRecordGroup::kRecord);
    EXPECT_EQ(m_download->IsActive(), 1);
    EXPECT_EQ(m_group->GetManualControl(), 0);
    EXPECT_EQ(m_download->GetTimerDelayMs(CAutoDownloadWnd::kSelfTriggerTimer), 2000);

    // Closing is refused while engaged, either way, and says why.
    for (int id : {IDOK, IDCANCEL}) {
        Prompter().ExpectMessageBox(kDisengageFirst, IDOK);
        m_dialog->SendMessage(WM_COMMAND, id);
        ASSERT_TRUE(m_dialog->GetSafeHwnd());
        EXPECT_EQ(m_dialog->IsEngaged(), 1);
    }
    // Two prompts, one for each attempt, and the engagement survives both.
    ASSERT_EQ(Prompter().Prompts().size(), 2u);
    EXPECT_EQ(Prompter().Prompts()[0].caption, "Vidra Player");
    EXPECT_EQ(m_download->IsActive(), 1);

    // Disengaging ends the cycle with its timers: nothing arms or triggers again later.
    Press(CAutoRecordDlg::kEngage);
    EXPECT_EQ(m_dialog->IsEngaged(), 0);
    EXPECT_EQ(Text(CAutoRecordDlg::kEngage), "Engage Auto-Download");
    EXPECT_EQ(m_group->GetState(), CRecordGroup::kLive);
    EXPECT_EQ(m_download->IsActive(), 0);
    EXPECT_EQ(m_group->GetManualControl(), 1);
    EXPECT_EQ(m_download->GetTimerDelayMs(CAutoDownloadWnd::kSelfTriggerTimer), 0);
}

TEST_F(AutoRecordTest, TheModalControllerClosesOnlyOnceDisengaged) {
    QStringList steps;
    // A zero-delay single shot runs once DoModal's loop is processing events, so every step below
    // happens while the dialog is modal.
    QTimer::singleShot(0, [&] {
        Press(CAutoRecordDlg::kEngage);
        steps << Text(CAutoRecordDlg::kEngage);
        Prompter().ExpectMessageBox(kDisengageFirst, IDOK);
        m_dialog->SendMessage(WM_COMMAND, IDCANCEL);
        // The refused cancel must leave the dialog on screen; recording "open" proves the modal
        // loop kept running.
        steps << (m_dialog->GetQWidget()->isVisible() ? "open" : "closed");
        Press(CAutoRecordDlg::kEngage);
        // Disengaged first, so this OK is accepted and becomes DoModal's result.
        m_dialog->SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(m_dialog->DoModal(), IDOK);
    EXPECT_EQ(steps, QStringList({"Disengage Auto-Download", "open"}));
    EXPECT_EQ(m_download->IsActive(), 0);
}

TEST_F(AutoRecordTest, ACycleThatEndsByItselfLeavesTheDialogDisengaged) {
    // Saving needs a save controller; the factory is cleared at the end so later tests do not
    // inherit it.
    CSaveController::Install();
    Set("SK:sFormat", QStringLiteral("BMP"));
    Set("SK:nRangeOption", 0);
    // Finite reset with a maximum count of 1, so one successful download completes the cycle.
    Set("ADL:nReset_Infinite_Finite", 1);
    Set("ADL:nResetMaxCount", 1);
    const struct {
        const char* name;
        bool folder;  // without a target folder the first download fails and ends the cycle
    } cases[] = {{"the finite count reached", true}, {"a download that cannot save", false}};
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty folder list makes the download fail and show the disk-space box, which also
        // ends the cycle.
        m_download->GetOptionStore().m_snapkeepValue.m_dirs =
            c.folder ? QStringList{WorkDir()} : QStringList{};
        m_download->LoadSettings();
        Press(CAutoRecordDlg::kEngage);
        ASSERT_EQ(m_dialog->IsEngaged(), 1);

        if (!c.folder)
            Prompter().ExpectMessageBox(QStringLiteral("Insufficient Disk Space."), IDOK);
        ASSERT_EQ(m_group->Trigger(), 0);
        m_clock.Advance(200 * 1000);
        m_group->GetMasterRecordState();
        EXPECT_EQ(m_download->IsActive(), 0);
        // The counter counts only successful downloads: 1 when saved, 0 when the save failed.
        EXPECT_EQ(m_download->GetCounter(), c.folder ? 1 : 0);
        // The dialog learns that the cycle ended only at its refresh tick, which then resets the
        // button text.
        Fire(*m_dialog, CAutoRecordDlg::kRefreshTimer);
        EXPECT_EQ(m_dialog->IsEngaged(), 0);
        EXPECT_EQ(Text(CAutoRecordDlg::kEngage), "Engage Auto-Download");
    }
    const size_t prompts = Prompter().Prompts().size();
    m_dialog->SendMessage(WM_COMMAND, IDOK);
    // Both cycles ended on their own, so closing must not show the disengage warning again.
    EXPECT_EQ(Prompter().Prompts().size(), prompts) << "closes without asking to disengage";
    CFrameSource::SetSaveControllerFactory(nullptr);
}

// Engaging over recordings not yet saved asks first, before automatic mode takes over: No
// leaves the group, the controller and the memory as they were; Yes engages.
TEST_F(AutoRecordTest, EngagingOverAnUnsavedRecordingAsksBeforeAutomaticModeTakesOver) {
    CSaveController::Install();
    Set("SK:sFormat", QStringLiteral("BMP"));
    Set("SK:nRangeOption", 0);
    m_download->GetOptionStore().m_snapkeepValue.m_dirs = QStringList{WorkDir()};
    m_download->LoadSettings();
    Open();
    // Records, triggers and runs the clock past the post-trigger frames, so every device ends up
    // holding a recording not yet saved.
    ASSERT_EQ(m_group->RecordAllDevices(), S_OK);
    ASSERT_EQ(m_group->Trigger(), 0);
    m_clock.Advance(200 * 1000);
    m_group->GetMasterRecordState();
    const std::vector<CDevice*> devices = m_group->GetDevices();
    for (CDevice* device : devices)
        ASSERT_EQ(device->HoldsUnsavedRecording(), 1);
    const int stateBefore = m_group->GetState();

    // Yes comes last because it erases the held recording; No and Escape both have to find it
    // still there.
    for (const int answer : {IDNO, IDCANCEL, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : answer == IDNO ? "No" : "Escape");
        const size_t asked = Prompter().Prompts().size();
        int activeWhileAsked = -1;
        int manualWhileAsked = -1;
        // The callback runs while the question is on screen, capturing whether automatic mode had
        // already started.
        Prompter().ExpectMessageBox(QStringLiteral("Erase device memory?"), answer, [&] {
            activeWhileAsked = m_download->IsActive();
            manualWhileAsked = m_group->GetManualControl();
        });
        Press(CAutoRecordDlg::kEngage);
        EXPECT_EQ(Prompter().Prompts().size(), asked + 1) << "asked once";
        EXPECT_EQ(activeWhileAsked, 0) << "automatic mode on while the question is up";
        EXPECT_EQ(manualWhileAsked, 1);
        const bool yes = answer == IDYES;
        EXPECT_EQ(m_dialog->IsEngaged(), yes ? 1 : 0);
        EXPECT_EQ(Text(CAutoRecordDlg::kEngage),
                  yes ? "Disengage Auto-Download" : "Engage Auto-Download");
        EXPECT_EQ(m_download->IsActive(), yes ? 1 : 0);
        EXPECT_EQ(m_group->GetManualControl(), yes ? 0 : 1);
        EXPECT_EQ(m_group->GetState(), yes ? int(CRecordGroup::kRecord) : stateBefore);
        for (CDevice* device : devices) {
            // Yes arms every device and clears the held recording; No or Escape leave them stopped
            // with the recording kept.
            EXPECT_EQ(device->GetMode(), yes ? kModeArmed : kModeStopped);
            EXPECT_EQ(device->HoldsUnsavedRecording(), yes ? 0 : 1);
        }
        EXPECT_EQ(m_download->GetCounter(), 0);
        // No file may appear in the work folder, not even after Yes, since engaging erased the
        // recording rather than downloading it.
        EXPECT_TRUE(QDir(WorkDir()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty())
            << "a download started";
    }
    // Disengaged, the group goes live without a question: nothing is held.
    const size_t asked = Prompter().Prompts().size();
    // After the Yes round the dialog is engaged, so this press disengages; with no recording held
    // it needs no question.
    Press(CAutoRecordDlg::kEngage);
    EXPECT_EQ(Prompter().Prompts().size(), asked);
    EXPECT_EQ(m_dialog->IsEngaged(), 0);
    EXPECT_EQ(m_group->GetState(), CRecordGroup::kLive);
    CFrameSource::SetSaveControllerFactory(nullptr);
}

TEST_F(AutoRecordTest, ButtonsDriveTheGroup) {
    Open();
    Press(CAutoRecordDlg::kIdleLive);
    EXPECT_EQ(m_group->GetState(), CRecordGroup::kLive);
    Press(CAutoRecordDlg::kIdleNoLive);
    EXPECT_EQ(m_group->GetState(), CRecordGroup::kIdle);

    ASSERT_EQ(m_group->RecordAllDevices(), S_OK);
    // The first device is the master whose trigger the test trigger button should set.
    CDevice* master = m_group->GetDeviceAt(0);
    EXPECT_EQ(master->IsTriggered(), 0);
    Press(CAutoRecordDlg::kTestTrigger);
    EXPECT_NE(master->IsTriggered(), 0);
    EXPECT_EQ(m_group->GetStopRequested(), 0);
    // Panic stop only raises the stop-requested flag; it does not change the state checked here.
    Press(CAutoRecordDlg::kPanicStop);
    EXPECT_EQ(m_group->GetStopRequested(), 1);

    // Without a controller nothing happens.
    m_dialog->DestroyWindow();
    m_dialog->SetController(nullptr);
    Open();
    const int state = m_group->GetState();
    for (int id : {CAutoRecordDlg::kIdleNoLive, CAutoRecordDlg::kIdleLive, CAutoRecordDlg::kEngage})
        Press(id);
    EXPECT_EQ(m_group->GetState(), state);
    EXPECT_EQ(m_dialog->IsEngaged(), 0);
}

TEST_F(AutoRecordTest, FieldsShowTheCycleAndChangeOnlyWhenTheirTextDoes) {
    Set("SK:sBaseName", QStringLiteral("bench"));
    Set("ADL:nReset_Infinite_Finite", 1);
    Set("ADL:nResetMaxCount", 3);
    Set("ADL:bDelayedRearm", 1);
    Set("ADL:nDelayedTimeRearm", 4);
    Set("SK:nRangeOption", 0);
    Open();
    // Rates come from Add's 1000; "0 / 3" is the counter over the finite maximum; range option 0
    // shows "all" in both range fields.
    const std::pair<int, const char*> expected[] = {
        {CAutoRecordDlg::kModeField, "Mode : Basic"}, {CAutoRecordDlg::kVideoRateField, "1000"},
        {CAutoRecordDlg::kDataRateField, "1000"},     {CAutoRecordDlg::kTriggerCountField, "0 / 3"},
        {CAutoRecordDlg::kBaseNameField, "bench"},    {CAutoRecordDlg::kLastSaveField, ""},
        {CAutoRecordDlg::kRangeFromField, "all"},     {CAutoRecordDlg::kRangeToField, "all"},
        {CAutoRecordDlg::kRearmDelayField, "4"},      {CAutoRecordDlg::kSelfTriggerDelayField, "0"},
    };
    for (const auto& [id, text] : expected)
        EXPECT_EQ(Text(id), text) << id;
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(
                    m_dialog->GetDlgItem(CAutoRecordDlg::kDelayedRearmCheck)->GetQWidget())
                    ->isChecked());
    EXPECT_TRUE(Shown(*m_dialog, CAutoRecordDlg::kDataRateLabel));

    // A refresh leaves a field whose text stays alone: the user's selection in it survives.
    auto* name = qobject_cast<QLineEdit*>(
        m_dialog->GetDlgItem(CAutoRecordDlg::kBaseNameField)->GetQWidget());
    ASSERT_NE(name, nullptr);
    // A refresh that rewrote an unchanged field would drop this selection, so the check shows
    // unchanged text is left alone.
    name->selectAll();
    Fire(*m_dialog, CAutoRecordDlg::kRefreshTimer);
    EXPECT_TRUE(name->hasSelectedText());

    // Changed values reach their fields at the next refresh.
    Set("SK:nRangeOption", 1);
    Set("SK:nRangeFrom", -10);
    Set("SK:nRangeTo", 30);
    Set("ADL:nReset_Infinite_Finite", 0);
    Set("ADL:ADLmode", 3);
    Set("SK:sBaseName", QStringLiteral("run"));
    // Set has reloaded settings, yet the field waits for the next refresh tick.
    EXPECT_EQ(Text(CAutoRecordDlg::kRangeFromField), "all");
    Fire(*m_dialog, CAutoRecordDlg::kRefreshTimer);
    EXPECT_EQ(Text(CAutoRecordDlg::kRangeFromField), "-10");
    EXPECT_EQ(Text(CAutoRecordDlg::kRangeToField), "30");
    // With the count no longer finite, only the counter is shown, without a maximum.
    EXPECT_EQ(Text(CAutoRecordDlg::kTriggerCountField), "0");
    EXPECT_EQ(Text(CAutoRecordDlg::kBaseNameField), "run");
    // The options page has a button for the basic mode only; other modes show their number.
    EXPECT_EQ(Text(CAutoRecordDlg::kModeField), "Mode : 3");

    // A group of cameras only has no data rate to show.
    m_group->RemoveDevice(m_group->GetDeviceHandle(1));
    Fire(*m_dialog, CAutoRecordDlg::kRefreshTimer);
    for (int id : {CAutoRecordDlg::kDataRateField, CAutoRecordDlg::kDataRateLabel,
                   CAutoRecordDlg::kDataRateUnit})
        EXPECT_FALSE(Shown(*m_dialog, id)) << id;
}

namespace {

// A window's own command target, as a data card's acquisition window has.
class OwnTarget : public IDeviceCommandTarget {
public:
    // Returns 0 and does nothing; only its identity as the command target is checked.
    int HandleDeviceCommand(int, int, const VARIANT&, const VARIANT&, VARIANT*, VARIANT*) override {
        return 0;
    }
};

}  // namespace

TEST_F(RecordingDialogsTest, TheControllerOfTheOpenDevicesShowsTheBusyBoxWhileTheyRecord) {
    int cardHandle = -1;
    m_group->GetDeviceAt(1)->GetHandle(&cardHandle);
    OwnTarget own;
    // A card window with its own target, to show that the host takes the target over while it runs
    // and hands it back afterwards.
    CDeviceLink cardWindow;
    cardWindow.SetHandle(cardHandle);
    cardWindow.SetCommandTarget(&own);
    {
        // Scoped so the host is destroyed before the check that the card's target has been
        // restored.
        CAutoRecordHost host;
        CRecordingBusyDlg& busy = host.GetBusyBox();
        QStringList seen;
        QTimer::singleShot(0, [&] {
            CRecordGroup& group = host.GetGroup();
            seen << QString::number(group.GetDeviceCount());
            seen << (cardWindow.GetCommandTarget() == &group ? "group" : "other");
            ASSERT_EQ(group.RecordAllDevices(), S_OK);
            // Poll is what shows the box and sets its text from the group's state.
            host.Poll();
            seen << (busy.IsWindowVisible() ? "busy" : "hidden") << busy.GetText();
            // Going idle and polling again hides the box.
            group.GoIdle();
            host.Poll();
            seen << (busy.IsWindowVisible() ? "busy" : "hidden");
            CloseModal();
        });
        EXPECT_EQ(host.Run(nullptr), IDCANCEL);
        EXPECT_EQ(seen, QStringList({"2", "group", "busy", "Record", "hidden"}));
    }
    // The card's window sends to its own target again.
    EXPECT_EQ(cardWindow.GetCommandTarget(), &own);

    // The recording settings can turn the box off.
    HKEY key = nullptr;
    // Writes the record option that turns the busy box off; it must exist before the second host
    // is built.
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE,
                             QStringLiteral("Software\\Tolvar\\Vidra OS\\Record Options"),
                             KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    RegSetDword(key, QStringLiteral("Record:RecordBusyDlg"), 0);
    RegCloseKey(key);
    // With the box turned off, the host must keep it hidden even while the group records.
    CAutoRecordHost quiet;
    QTimer::singleShot(0, [&] {
        ASSERT_EQ(quiet.GetGroup().RecordAllDevices(), S_OK);
        quiet.Poll();
        EXPECT_FALSE(quiet.GetBusyBox().IsWindowVisible());
        CloseModal();
    });
    EXPECT_EQ(quiet.Run(nullptr), IDCANCEL);
}

// The run joins the open devices on the first one's rate: a card that holds a recording at a
// rate of its own asks before it joins. No leaves the card and its recording out of the run,
// and the user is told which device that is; Yes lets the card join without more.
TEST_F(RecordingDialogsTest, TheControllerSaysWhichDevicesKeptTheirRecordingsOutOfTheRun) {
    // The card stays open after the group is dropped, so it can be recorded on directly and later
    // joined by the hosts built below.
    CDevice* card = m_group->GetDeviceAt(1);
    m_group.reset();
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDNO ? "No" : "Yes");
        // 2000 differs from the camera's 1000, so the card holds a recording at a rate of its own
        // when each host is built.
        ASSERT_EQ(card->Driver()->SetRecordRate(2000), 0);
        ASSERT_EQ(card->SetMode(kModeArmed), 0);
        ASSERT_EQ(card->Trigger(), 0);
        // Five seconds of simulated time, after which the card holds a finished unsaved recording.
        m_clock.Advance(5000 * 1000);
        ASSERT_EQ(card->HoldsUnsavedRecording(), 1);

        const size_t asked = Prompter().Prompts().size();
        Prompter().ExpectMessageBox(QStringLiteral("Erase device memory?"), answer);
        if (answer == IDNO)
            Prompter().ExpectMessageBox(
                QStringLiteral("Left out of this auto-record run, each keeping the recording it "
                               "holds:\nSimulated data card 1"),
                IDOK);
        CAutoRecordHost host;
        int members = -1;
        QTimer::singleShot(0, [&] {
            members = host.GetGroup().GetDeviceCount();
            CloseModal();
        });
        EXPECT_EQ(host.Run(nullptr), IDCANCEL);
        // No brings a second box naming the left-out card; Yes asks only once.
        EXPECT_EQ(Prompter().Prompts().size(), asked + (answer == IDNO ? 2 : 1));
        // With No the run holds only the camera; with Yes the card joins too.
        EXPECT_EQ(members, answer == IDNO ? 1 : 2);
        // Yes erases the card's recording as it joins; No leaves it in place for the next round,
        // which records again anyway.
        EXPECT_EQ(card->HoldsUnsavedRecording(), answer == IDNO ? 1 : 0);
    }
}

TEST_F(RecordingDialogsTest, TheControllerNeedsAnOpenDevice) {
    m_group.reset();
    // With every device closed the host has nothing to run over.
    OpenDevices::DestroyAll();
    CAutoRecordHost host;
    Prompter().ExpectMessageBox(QStringLiteral("No devices are currently open to record.  Please "
                                               "open a camera or a data card first."),
                                IDOK);
    // Run shows the message and returns -1 without entering a modal loop, so no single-shot close
    // is needed.
    EXPECT_EQ(host.Run(nullptr), -1);
}
