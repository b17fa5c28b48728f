/*
 * Tests the record control page over simulated devices by driving it as a user would and checking
 * the camera's settings, the page's texts and the commands the page sent. The first fixture puts
 * one logging camera in a record group and gives the page a target that writes each command down
 * before the group handles it. It can also answer the permission question itself, so tests can
 * refuse or allow changes. Pure table functions (frame rate texts, shutter entries, trigger codes,
 * slide counts) are checked without a window. A parameterised suite builds a rig of one camera,
 * two cameras, or a camera and a data card for every command in the page's command table. It
 * checks that after a recording each command either leaves the devices alone or asks once to erase
 * memory, and that no enabled control changes an armed device's settings. SetUp must reset the
 * device registries and set the group host before the page is created, and TearDown destroys the
 * page before the devices it reads.
 */
#include "devices/RecordControlPage.h"
#include "devices/tests/WhenModal.h"

#include "devices/CamView.h"
#include "devices/IDeviceViewFinder.h"
#include "devices/RecordTab.h"
#include "devices/SingleRecordPage.h"
#include "devices/core/Device.h"
#include "devices/core/IRecordGroupHost.h"
#include "devices/core/OpenDeviceList.h"
#include "devices/core/RecordGroup.h"
#include "devices/core/RecordGroupListener.h"
#include "devices/sim/SimCamera.h"
#include "devices/sim/SimCard.h"
#include "devices/sim/SimSyncLine.h"
#include "devices/sim/tests/SimHostClock.h"
#include "platform/com/SafeArray.h"
#include "platform/controls/SlideWidget.h"
#include "platform/framework/Button.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/Dialog.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/ResourceChain.h"
#include "resources/ProgramResources.h"
#include "sensorres/SondrelModule.h"
#include "shell/DlgTextInput.h"
#include "shell/NumberEntryDlg.h"
#include "shell/SliderLabelsDlg.h"
#include "shell/SliderNumberDlg.h"
#include "testsupport/IsolatedTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

// The record control page over a simulated camera in a record group: the page's commands go
// through a target that writes each one down before the group handles it.

namespace {

using Log = std::vector<std::string>;

// A simulated camera that logs its mode, role and trigger calls and whose frame counts a test
// can make fail.
class CTestCamera : public CSimCamera {
public:
    // The memory size argument holds exactly 2000 frames at the 320 x 240 resolution set here; the
    // same amount holds 500 frames at 640 x 480, which the resolution test relies on.
    CTestCamera(Log* log, const DriverHostServices* host, int subtype)
        : CSimCamera(host, subtype, 0, false, int64_t(2000) * 320 * 240), m_log(log) {
        SetResolution(320, 240);
    }
    // Each of these overrides appends its call and argument to the shared log before delegating
    // and returns the simulation's result unchanged, so tests can compare the exact order of
    // driver calls a button causes.
    int SetMode(int mode) override {
        m_log->push_back("SetMode(" + std::to_string(mode) + ")");
        return CSimCamera::SetMode(mode);
    }
    int SetRole(int role) override {
        m_log->push_back("SetRole(" + std::to_string(role) + ")");
        return CSimCamera::SetRole(role);
    }
    int Trigger() override {
        m_log->push_back("Trigger");
        return CSimCamera::Trigger();
    }
    int Stop() override {
        m_log->push_back("Stop");
        return CSimCamera::Stop();
    }
    // A set totalAnswer is returned as the error code without writing *count, so a test can make
    // the read fail; resetting it restores the simulated count.
    int GetTotalFrames(int* count) override {
        return totalAnswer ? *totalAnswer : CSimCamera::GetTotalFrames(count);
    }
    // Works like GetTotalFrames: a set maxAnswer is returned as the code and *count is left
    // untouched.
    int GetMaxFrames(int* count) override {
        return maxAnswer ? *maxAnswer : CSimCamera::GetMaxFrames(count);
    }
    // An empty list falls back to the simulation's own exposures; otherwise the test's list, in
    // nanoseconds, replaces it and 0 reports success.
    int GetExposureList(std::vector<double>* nanoseconds) override {
        if (exposures.empty())
            return CSimCamera::GetExposureList(nanoseconds);
        *nanoseconds = exposures;
        return 0;
    }

    // Left unset by default, so the camera behaves as the plain simulation until a test sets one
    // of these.
    std::optional<int> totalAnswer;
    std::optional<int> maxAnswer;
    std::vector<double> exposures;

private:
    // Not owned: it points at the fixture's log, which outlives the device that owns this driver.
    Log* m_log;
};

// One command as it reached the group.
struct Sent {
    // Unnamed commands carry -1 for both handle and subtype, so they never compare equal to a
    // command addressed to a device.
    int handle;
    int subtype;
    int code;
    // Filled only from an array of doubles; commands without such an array compare with an empty
    // vector.
    std::vector<double> values;
    // The defaulted comparison covers all four fields, which lets whole expected logs be compared
    // with EXPECT_EQ.
    bool operator==(const Sent&) const = default;
};

// gtest calls this to print a Sent in failure messages; without it a mismatch would show raw
// bytes.
void PrintTo(const Sent& sent, std::ostream* os) {
    *os << "{" << sent.handle << "," << sent.subtype << "," << sent.code << ",[";
    for (double value : sent.values)
        *os << value << " ";
    *os << "]}";
}

// Writes down each command, answers the permission question when told to, and hands the rest
// to the group.
class CRecordingTarget : public IDeviceCommandTarget, public IDeviceCommandTargetProvider {
public:
    // Every command is logged first, so the log holds commands even when they are answered here.
    // Only the permission question is answered locally, and only when permission is set; every
    // other command, and the question when permission is unset, goes on to the group unchanged.
    int HandleDeviceCommand(int handle, int subtype, const VARIANT& code, const VARIANT& values,
                            VARIANT* status, VARIANT* result) override {
        // Only the code's lVal is read, so the target assumes the page sends integer codes.
        Sent sent{handle, subtype, code.lVal, {}};
        // Values are read only from a one-dimensional array of doubles; any other variant type
        // leaves the values empty.
        if (values.vt == (VT_ARRAY | VT_R8)) {
            // Starting at -1 means a failed bound query runs the loop zero times instead of
            // reading garbage.
            LONG upper = -1;
            SafeArrayGetUBound(values.parray, 1, &upper);
            for (LONG i = 0; i <= upper; ++i) {
                double value = 0;
                SafeArrayGetElement(values.parray, &i, &value);
                sent.values.push_back(value);
            }
        }
        log.push_back(sent);
        // The question appears as code 20 in the expected logs.
        if (code.lVal == CRecordControlPage::kCmdMayChange && permission) {
            // A negative answer returns 1 and leaves status and result untouched, which the page
            // treats as no answer.
            if (*permission < 0)
                return 1;  // no result
            status->vt = VT_I4;
            status->lVal = 0;
            result->vt = VT_I4;
            result->lVal = *permission;
            return 0;
        }
        // group must be set before the first command arrives; the fixture sets it in SetUp, before
        // the page is created.
        return group->HandleDeviceCommand(handle, subtype, code, values, status, result);
    }
    // The target is its own provider, so everything the page sends comes back through
    // HandleDeviceCommand.
    IDeviceCommandTarget* GetCommandTarget() override { return this; }
    // Codes keeps the order of the log, for tests that only care which commands went out.
    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (const Sent& sent : log)
            codes.push_back(sent.code);
        return codes;
    }

    CRecordGroup* group = nullptr;
    // Unset: the group answers; negative: no result; else the answer.
    std::optional<int> permission;
    std::vector<Sent> log;
};

// Reports view as the active camera view; with no view it reports kind 0 and a null device, which
// is how a test takes the camera out of the front. The other two lookups always return null.
class CFinder : public IDeviceViewFinder {
public:
    CView* GetActiveDeviceView(int* kind, CDevice** device) override {
        if (kind)
            *kind = view ? kCameraView : 0;
        if (device)
            *device = view ? view->GetDevice() : nullptr;
        return view;
    }
    CView* FindDeviceWindow(int, int) override { return nullptr; }
    CCamView* FindCameraViewForDataView(CView*) override { return nullptr; }
    CCamView* view = nullptr;
};

// Wait returns at once so group waits cost no time, and ShowActiveArea only counts calls so a test
// can check that the custom-resolution command reached the host.
class CNoWaitHost : public IRecordGroupHost {
public:
    bool IsClosing() override { return false; }
    void ShowActiveArea(CDevice&) override { ++activeAreas; }
    void Wait(int) override {}
    int activeAreas = 0;
};

// Types value into the dialog's edit and presses OK.
void Answer(CDialog* dialog, int editId, const QString& value) {
    // The text goes in before OK so the dialog reads the typed value when it closes.
    dialog->SetDlgItemText(editId, value);
    dialog->SendMessage(WM_COMMAND, IDOK);
}

class RecordControlPageTest : public IsolatedTest {
protected:
    // The device list and link list are reset before the page exists, because the page's link is
    // added to the link list during construction.
    void SetUp() override {
        IsolatedTest::SetUp();
        CProgramResources::Register();
        OpenDevices::ResetForTests();
        CDeviceLinkList::ResetForTests();
        // The host must be in place before any group command runs, or group waits and active-area
        // calls would have nowhere to go.
        CRecordGroup::SetHost(&m_host);
        m_target.group = &m_group;
        ASSERT_TRUE(m_window.Create(nullptr, "host", 0, CRect(0, 0, 400, 900), nullptr, 0));
        // After the reset of the link list: the page's link is on it.
        m_page = std::make_unique<CRecordControlPage>();
        m_page->SetTargetProvider(&m_target);
        m_page->SetViewFinder(&m_finder);
        // ASSERT in SetUp stops the test if the page cannot be created inside the 400 x 900 host
        // window.
        ASSERT_TRUE(m_page->Create(&m_window));
    }
    void TearDown() override {
        // The page goes first, while the window it is a child of and the devices it reads still
        // exist; the open devices are destroyed last, after the group host is cleared.
        m_page->DestroyWindow();
        m_page.reset();
        m_window.DestroyWindow();
        m_view.reset();
        CRecordGroup::SetHost(nullptr);
        OpenDevices::DestroyAll();
        OpenDevices::ResetForTests();
        IsolatedTest::TearDown();
    }

    // A live camera of that subtype in the group and in front: 1000 frames, 100 after the
    // trigger.
    CTestCamera* AddCamera(int subtype = 1) {
        // The camera is set to 1000 frames with trigger setting {type 1, 100 frames after the
        // trigger, 0} and put in live mode before it becomes a device, so the page first reads
        // exactly these values.
        auto driver = std::make_unique<CTestCamera>(&m_log, &m_clock.services, subtype);
        CTestCamera* camera = driver.get();
        EXPECT_EQ(camera->SetMaxFrames(1000), 0);
        EXPECT_EQ(camera->SetTriggerSetting({1, 100, 0}), 0);
        EXPECT_EQ(camera->SetMode(kModeLive), 0);
        // The device is created with new and handed to OpenDevices, whose DestroyAll in TearDown
        // releases it; m_device stays a borrowed pointer.
        m_device = new CDevice(CDeviceDescriptor(CDeviceId(kDeviceTypeCamera, subtype, 0)),
                               std::move(driver));
        // "Cam" is the name the refusal details and the name dialog expect.
        m_device->SetName(QStringLiteral("Cam"));
        OpenDevices::Add(m_device);
        // The handle links three places: the group, the camera view and, through the finder, the
        // page.
        m_device->GetHandle(&m_handle);
        m_group.AddDevice(m_handle);
        m_view = std::make_unique<CCamView>();
        m_view->GetLink().SetHandle(m_handle);
        m_finder.view = m_view.get();
        // The page is filled only after the finder points at the view. Both logs are cleared
        // afterwards so that setup calls never appear in a test's expectations.
        m_page->UpdatePage();
        m_log.clear();
        m_target.log.clear();
        return camera;
    }
    // The feature is marked supported, available and on, so any of the three flags the page
    // consults reads as set.
    void SetFeature(int feature) {
        m_device->SetFeatureSupported(feature, 1);
        m_device->SetFeatureAvailable(feature, 1);
        m_device->SetFeatureOn(feature, 1);
    }
    // The control id goes in the low word and BN_CLICKED in the high word, as a real button would
    // send it.
    void Click(int id) { m_page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // Opens the combo's list, chooses entry index and closes it, as the user does.
    void Choose(int id, int index) {
        // The drop-down comes first because the page fills the list on opening; the page acts on
        // the choice only at close-up.
        m_page->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_DROPDOWN), 0);
        auto* combo = dynamic_cast<CComboBox*>(m_page->GetDlgItem(id));
        // An ASSERT here only returns from Choose; the calling test continues and fails on its own
        // expectations.
        ASSERT_NE(combo, nullptr);
        combo->SetCurSel(index);
        m_page->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_CLOSEUP), 0);
    }
    // A control that is not a combo box yields an empty list rather than a crash.
    QStringList Entries(int id) {
        auto* combo = dynamic_cast<CComboBox*>(m_page->GetDlgItem(id));
        QStringList entries;
        for (int i = 0; combo && i < combo->GetCount(); ++i)
            entries << combo->GetLBText(i);
        return entries;
    }
    // Subtype 1 matches AddCamera's default; tests with another subtype build their Sent values by
    // hand.
    Sent Named(int code, std::vector<double> values = {}) {
        return {m_handle, 1, code, std::move(values)};
    }
    // The -1s match commands sent to the group as a whole rather than to a device.
    static Sent Unnamed(int code) { return {-1, -1, code, {}}; }
    // These readers ignore the driver's return code; a failed read leaves the default-constructed
    // value.
    DriverRecordParams Params(CTestCamera* camera) {
        DriverRecordParams params;
        camera->GetRecordParams(&params);
        return params;
    }
    double Rate(CTestCamera* camera) {
        double rate = 0;
        camera->GetRecordRate(&rate);
        return rate;
    }
    DriverTriggerSetting Trigger(CTestCamera* camera) {
        DriverTriggerSetting setting;
        camera->GetTriggerSetting(&setting);
        return setting;
    }

    // The clock provides the host services every simulated driver is built with.
    SimHostClock m_clock;
    Log m_log;
    CNoWaitHost m_host;
    // The group the recording target forwards to; its host is m_host, set in SetUp.
    CRecordGroup m_group;
    CRecordingTarget m_target;
    CFinder m_finder;
    // Holds the page as a child; TearDown destroys it after the page.
    CWnd m_window;
    std::unique_ptr<CRecordControlPage> m_page;
    std::unique_ptr<CCamView> m_view;
    // Set by AddCamera and owned by OpenDevices.
    CDevice* m_device = nullptr;
    // Stays -1 until AddCamera runs, so Named before that would build a command no device sent.
    int m_handle = -1;
};

// These tables are static, so no fixture or window is needed.
TEST(RecordControlPageTables, FrameRateAndShutterLists) {
    // The flag only adds the "User..." entry at the end; the rates keep their order.
    EXPECT_EQ(CRecordControlPage::FrameRateTexts({25, 1000}, false), QStringList({"25", "1000"}));
    EXPECT_EQ(CRecordControlPage::FrameRateTexts({25, 1000}, true),
              QStringList({"25", "1000", "User..."}));

    // A camera's own exposures as the frame time's multiple at 1000 fps (1 ms).
    const auto own = CRecordControlPage::ShutterEntries({500000, 250000, 100000}, 1000);
    // At 1000 fps a frame lasts 1,000,000 ns, so 500000 ns gives 2.0, 250000 gives 4.0 and 100000
    // gives 10.0. The text keeps one decimal in a field four wide, and the number is the
    // exposure's index in the camera's list.
    const std::vector<CRecordControlPage::ShutterEntry> ownExpected = {
        {" 2.0 x", 0}, {" 4.0 x", 1}, {"10.0 x", 2}};
    EXPECT_EQ(own, ownExpected);

    // One exposure, or no rate to divide by: the fixed list, ending in "User...".
    for (const auto& fixed : {CRecordControlPage::ShutterEntries({500000}, 1000),
                              CRecordControlPage::ShutterEntries({500000, 250000}, 0)}) {
        // The fixed list has 25 entries: multiples 1 to 20 at indices 0 to 19, then larger steps
        // up to 10000 at index 23, and the user entry last.
        ASSERT_EQ(fixed.size(), 25u);
        EXPECT_EQ(fixed[0], (CRecordControlPage::ShutterEntry{"1 x", 1}));
        EXPECT_EQ(fixed[19], (CRecordControlPage::ShutterEntry{"20 x", 20}));
        EXPECT_EQ(fixed[20], (CRecordControlPage::ShutterEntry{"50 x", 50}));
        EXPECT_EQ(fixed[23], (CRecordControlPage::ShutterEntry{"10000 x", 10000}));
        EXPECT_EQ(fixed[24],
                  (CRecordControlPage::ShutterEntry{"User...", CRecordControlPage::kUserShutter}));
    }
}

TEST(RecordControlPageTables, TriggerTypes) {
    // answered is whether the group answered the trigger query; edge and level are the camera's
    // input features.
    struct Case {
        bool answered, edge, level;
        std::vector<int> codes;
    };
    // An answered query gives {1, 2} whatever the features. Edge input gives {1, 2, 3}, level
    // input alone gives {4, 5}, and neither falls back to {1, 2, 3}.
    const Case cases[] = {
        {true, true, true, {1, 2}},
        {false, true, true, {1, 2, 3}},
        {false, false, true, {4, 5}},
        {false, false, false, {1, 2, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CRecordControlPage::TriggerCodes(c.answered, c.edge, c.level), c.codes);

    EXPECT_EQ(CRecordControlPage::TriggerTypeText(1, 1), "Rising Edge");
    EXPECT_EQ(CRecordControlPage::TriggerTypeText(3, 2), "Rising Or Falling");
    EXPECT_EQ(CRecordControlPage::TriggerTypeText(5, 14), "Record On Low");
    // The trigger the program gives, as the camera's settings name it.
    EXPECT_EQ(CRecordControlPage::TriggerTypeText(0, 1), "Software");
    // Subtypes 3, 14 and 15 name the same codes differently from other cameras, so the text
    // depends on both arguments.
    for (int subtype : {3, 14, 15}) {
        EXPECT_EQ(CRecordControlPage::TriggerTypeText(1, subtype), "TTL Logic - Rising");
        EXPECT_EQ(CRecordControlPage::TriggerTypeText(2, subtype), "Hand Switch - Falling");
        EXPECT_EQ(CRecordControlPage::TriggerTypeText(3, subtype), "Default");
    }
}

TEST(RecordControlPageTables, SlideCountsAndFramesToRecord) {
    using Counts = CRecordControlPage::SlideCounts;
    // CountsAt(frames, position, rate) gives {after, before, after time, before time}. At position
    // 900 of 1000: after = 1000 - 900 = 100 and before = 900 - 1 = 899; at 500 fps that is 100 /
    // 500 = 0.2 s and 899 / 500 = 1.798 s.
    EXPECT_EQ(CRecordControlPage::CountsAt(1000, 900, 500), (Counts{100, 899, 0.2, 1.798}));
    // Without a rate the times stay 0.
    EXPECT_EQ(CRecordControlPage::CountsAt(1000, 900, 0), (Counts{100, 899, 0, 0}));
    EXPECT_EQ(CRecordControlPage::CountsAt(1000, 900, -5), (Counts{100, 899, 0, 0}));
    // A position beyond either end (a trigger setting the slide cannot show) counts as that end.
    EXPECT_EQ(CRecordControlPage::CountsAt(1000, -1, 0), (Counts{999, 0, 0, 0}));
    EXPECT_EQ(CRecordControlPage::CountsAt(1000, 1001, 0), (Counts{0, 999, 0, 0}));

    struct Case {
        int entered, available, frames;
    };
    // Entries below 3 are raised to 3 but never above what is available: 1 or 2 of 100 give 3, 50
    // stays 50, and 1 of 2 gives 2.
    for (const Case& c : {Case{1, 100, 3}, Case{2, 100, 3}, Case{50, 100, 50}, Case{1, 2, 2}})
        EXPECT_EQ(CRecordControlPage::FramesToRecord(c.entered, c.available), c.frames)
            << c.entered << " of " << c.available;
}

// The expected rates fit the frame taking the sum of both counters in ticks. On the 2 MHz clock,
// 1000 + 1000 ticks give 1000 fps, 1001 + 1000 give 2e6 / 2001, and 1001 + 999 give 1000 fps
// again.
TEST_F(RecordControlPageTest, ClockCountersAndTicksSendTheRateTheCameraTookBack) {
    CTestCamera* camera = AddCamera();
    // The second clock source keeps the rate: its counters double.
    Choose(CRecordControlPage::kClockSource, 1);
    EXPECT_EQ(Params(camera).ClockSource(), 1);
    EXPECT_EQ(Params(camera).Counter(1), 1000);
    // Each change sends the permission question first, then code 3 carrying the new rate the
    // camera reports back.
    std::vector<Sent> expected = {Unnamed(20), Named(3, {1000})};
    EXPECT_EQ(m_target.log, expected);

    // One step of counter 1 makes 2001 ticks a frame.
    m_target.log.clear();
    Click(CRecordControlPage::kCounter1Up);
    EXPECT_EQ(Params(camera).Counter(1), 1001);
    expected = {Unnamed(20), Named(3, {2e6 / 2001})};
    EXPECT_EQ(m_target.log, expected);

    // The edit form asks in the labelled slider dialog.
    m_target.log.clear();
    {
        // The dialog's range of 2 to 65535 is the same limit the counter buttons stop at.
        WhenModal<CSliderLabelsDlg> modal([](CSliderLabelsDlg* dialog) {
            EXPECT_EQ(dialog->GetWindowText(), "Clock Ticks");
            EXPECT_EQ(dialog->GetPrompt(), "Enter the value for the second counter");
            EXPECT_EQ(dialog->GetMinimum(), 2);
            EXPECT_EQ(dialog->GetMaximum(), 65535);
            EXPECT_EQ(dialog->GetDlgItemText(CSliderLabelsDlg::kFirstCaptionId), "Frame Rate");
            EXPECT_EQ(dialog->GetDlgItemText(CSliderLabelsDlg::kSecondCaptionId), "Frame Time");
            EXPECT_EQ(dialog->GetDlgItemText(CSliderLabelsDlg::kSecondUnitId), "usec");
            Answer(dialog, CSliderLabelsDlg::kValueId, "999");
        });
        Click(CRecordControlPage::kCounter2);
    }
    EXPECT_EQ(Params(camera).Counter(2), 999);
    EXPECT_DOUBLE_EQ(Rate(camera), 1000);
    expected = {Unnamed(20), Named(3, {1000})};
    EXPECT_EQ(m_target.log, expected);

    // Exposure ticks change the camera alone.
    m_target.log.clear();
    // Exposure ticks do not change the frame rate, so only the question goes out and no rate
    // command follows.
    int64_t ticks = 0;
    camera->GetExposureTicks(&ticks);
    Click(CRecordControlPage::kTicksDown);
    int64_t after = 0;
    camera->GetExposureTicks(&after);
    EXPECT_EQ(after, ticks - 1);
    EXPECT_EQ(m_target.Codes(), std::vector<int>({20}));
}

// Both counters start at their limits; one step past each must leave them there instead of
// wrapping or going out of range.
TEST_F(RecordControlPageTest, CounterStepsStopAtTheRangeLimits) {
    CTestCamera* camera = AddCamera();
    DriverRecordParams params = Params(camera);
    params.SetCounter(1, 65535);
    params.SetCounter(2, 2);
    // The settings are written straight to the driver, bypassing the page, so they are there
    // before the clicks.
    ASSERT_EQ(camera->SetRecordParams(params, 0, 1), 0);
    Click(CRecordControlPage::kCounter1Up);
    Click(CRecordControlPage::kCounter2Down);
    EXPECT_EQ(Params(camera).Counter(1), 65535);
    EXPECT_EQ(Params(camera).Counter(2), 2);
}

TEST_F(RecordControlPageTest, FrameRateListAndUserRate) {
    CTestCamera* camera = AddCamera();
    // Opening the list fills it from the camera, whose top rate here is 2000.
    m_page->SendMessage(WM_COMMAND, MAKEWPARAM(CRecordControlPage::kFrameRate, CBN_DROPDOWN), 0);
    EXPECT_EQ(Entries(CRecordControlPage::kFrameRate).last(), "2000");

    // Index 7 is 500 in this camera's list, and the rate command carries the value the camera
    // took.
    Choose(CRecordControlPage::kFrameRate, 7);  // 500
    EXPECT_DOUBLE_EQ(Rate(camera), 500);
    std::vector<Sent> expected = {Unnamed(20), Named(3, {500})};
    EXPECT_EQ(m_target.log, expected);

    // With the user frame rate feature set, the list gains "User..." at index 10, and choosing it
    // opens a dialog instead of setting a rate.
    SetFeature(CDevice::kFeatureUserFrameRate);
    m_target.log.clear();
    {
        WhenModal<CNumberEntryDlg> modal([](CNumberEntryDlg* dialog) {
            EXPECT_EQ(dialog->GetWindowText(), "Frame Rate Select");
            EXPECT_EQ(dialog->GetDlgItemText(CNumberEntryDlg::kPromptId), "Desired FPS :");
            // The dialog's range runs from the lowest to the highest listed rate, and it starts at
            // the current rate of 500.
            EXPECT_EQ(dialog->m_nMin, 25);
            EXPECT_EQ(dialog->m_nMax, 2000);
            EXPECT_EQ(dialog->m_nValue, 500);
            Answer(dialog, CNumberEntryDlg::kValueId, "400");
        });
        Choose(CRecordControlPage::kFrameRate, 10);
    }
    EXPECT_EQ(Entries(CRecordControlPage::kFrameRate).last(), "User...");
    EXPECT_DOUBLE_EQ(Rate(camera), 400);
    expected = {Unnamed(20), Named(3, {400})};
    EXPECT_EQ(m_target.log, expected);

    // A choice of nothing, or beyond the list, changes nothing.
    m_target.log.clear();
    // An index of -1 (no selection) reaches the close-up handler but leaves the rate at 400.
    Choose(CRecordControlPage::kFrameRate, -1);
    EXPECT_DOUBLE_EQ(Rate(camera), 400);
}

TEST_F(RecordControlPageTest, ShutterFixedListAndUserExposure) {
    CTestCamera* camera = AddCamera();
    // With no camera exposure list the fixed list is used: entry 1 is twice the 1 ms frame's
    // division, 0.5 ms.
    Choose(CRecordControlPage::kShutter, 1);  // "2 x" of 1 ms
    double exposure = 0;
    camera->GetExposure(&exposure);
    EXPECT_NEAR(exposure, 0.0005, 1e-12);
    // An exposure change asks permission but sends no rate command.
    EXPECT_EQ(m_target.Codes(), std::vector<int>({20}));

    {
        // The user exposure dialog works in microseconds, bounded by the 1000 µs frame, and starts
        // at the current 500 µs.
        WhenModal<CNumberEntryDlg> modal([](CNumberEntryDlg* dialog) {
            EXPECT_EQ(dialog->GetWindowText(), "Exposure Time");
            EXPECT_EQ(dialog->GetDlgItemText(CNumberEntryDlg::kPromptId), "Desired Microseconds :");
            EXPECT_EQ(dialog->m_nMin, 1);
            EXPECT_EQ(dialog->m_nMax, 1000);
            EXPECT_EQ(dialog->m_nValue, 500);
            Answer(dialog, CNumberEntryDlg::kValueId, "250");
        });
        Choose(CRecordControlPage::kShutter, 24);
    }
    camera->GetExposure(&exposure);
    EXPECT_NEAR(exposure, 250e-6, 1e-12);

    // A camera's own exposures are chosen by their index.
    camera->exposures = {500000, 100000};
    Choose(CRecordControlPage::kShutter, 1);
    EXPECT_EQ(Entries(CRecordControlPage::kShutter), QStringList({" 2.0 x", "10.0 x"}));
    camera->GetExposure(&exposure);
    EXPECT_NEAR(exposure, 100e-6, 1e-12);
}

TEST_F(RecordControlPageTest, ResolutionTriggerTypeAndName) {
    // Subtype 14 has its own resolution list and trigger names; the expected commands carry
    // subtype 14, so they are built without Named.
    CTestCamera* camera = AddCamera(14);
    m_page->SendMessage(WM_COMMAND, MAKEWPARAM(CRecordControlPage::kResolution, CBN_DROPDOWN), 0);
    const QStringList sizes = Entries(CRecordControlPage::kResolution);
    ASSERT_FALSE(sizes.isEmpty());
    EXPECT_EQ(sizes.first(), "1280x1024");
    Choose(CRecordControlPage::kResolution, 0);
    int width = 0;
    int height = 0;
    camera->GetResolution(&width, &height);
    EXPECT_EQ(width, 1280);
    // Code 16 follows the question for the new resolution, and 1280 is the width of the first
    // listed size.
    std::vector<Sent> expected = {Unnamed(20), {m_handle, 14, 16, {}}};
    EXPECT_EQ(m_target.log, expected);

    m_target.log.clear();
    // Custom resolution sends code 18 and makes the group host show the active area once.
    Click(CRecordControlPage::kCustomResolution);
    expected = {Unnamed(20), {m_handle, 14, 18, {}}};
    EXPECT_EQ(m_target.log, expected);
    EXPECT_EQ(m_host.activeAreas, 1);

    // The group does not answer the trigger query: the edge types, by this camera's inputs.
    m_target.log.clear();
    // With edge triggers available and the group not answering query 17, the list holds the
    // subtype-14 edge names, and entry 1 writes type 2 with code 6.
    SetFeature(CDevice::kFeatureEdgeTrigger);
    Choose(CRecordControlPage::kTriggerType, 1);
    EXPECT_EQ(Entries(CRecordControlPage::kTriggerType),
              QStringList({"TTL Logic - Rising", "Hand Switch - Falling", "Default"}));
    EXPECT_EQ(Trigger(camera).type, 2);
    // The trigger query comes before the permission question, because the list is filled on
    // opening.
    expected = {{m_handle, 14, 17, {}}, Unnamed(20), {m_handle, 14, 6, {2}}};
    EXPECT_EQ(m_target.log, expected);

    m_target.log.clear();
    {
        // The name dialog starts with the current name "Cam".
        WhenModal<CDlgTextInput> modal([](CDlgTextInput* dialog) {
            EXPECT_EQ(dialog->GetWindowText(), "Device Name");
            EXPECT_EQ(dialog->GetDlgItemText(CDlgTextInput::kPromptId),
                      "Please enter the device name.");
            EXPECT_EQ(dialog->GetDlgItemText(CDlgTextInput::kTextId), "Cam");
            Answer(dialog, CDlgTextInput::kTextId, "Left");
        });
        Click(CRecordControlPage::kDeviceName);
    }
    CDeviceDescriptor descriptor;
    m_device->GetDescriptor(&descriptor);
    EXPECT_EQ(descriptor.m_name, "Left");
    // Renaming sends code 22 alone, without a permission question, and the button's text follows
    // the new name.
    expected = {{m_handle, 14, 22, {}}};
    EXPECT_EQ(m_target.log, expected);
    EXPECT_EQ(m_page->GetDlgItemText(CRecordControlPage::kDeviceName), "Left");
}

// A limit below the frames after the trigger moves the trigger to the first frame it keeps:
// the page never shows fewer than no frames before it.
TEST_F(RecordControlPageTest, AFrameLimitBelowTheFramesAfterTheTriggerMovesTheTrigger) {
    // With 500 frames and 300 after the trigger, a new limit of 100 leaves room for at most 99
    // after the trigger frame, so post becomes 99 and pre 0.
    CTestCamera* camera = AddCamera();
    ASSERT_EQ(camera->SetMaxFrames(500), 0);
    ASSERT_EQ(camera->SetTriggerSetting({1, 300, 0}), 0);
    {
        WhenModal<CSliderNumberDlg> modal(
            [](CSliderNumberDlg* dialog) { Answer(dialog, CSliderNumberDlg::kValueId, "100"); });
        Click(CRecordControlPage::kMaxFrames);
    }
    int frames = 0;
    camera->GetMaxFrames(&frames);
    EXPECT_EQ(frames, 100);
    EXPECT_EQ(Trigger(camera).postTriggerFrames, 99);
    // The slide position shown as the percent is 1, so pre = 1 - 1 = 0 and post = 100 - 1 = 99,
    // and 1 of 100 frames is 1 %.
    EXPECT_EQ(m_page->GetDlgItemText(CRecordControlPage::kPreFrames), "0");
    EXPECT_EQ(m_page->GetDlgItemText(CRecordControlPage::kPostFrames), "99");
    // The shares shown follow: one frame in a hundred before the trigger.
    EXPECT_EQ(m_page->GetDlgItemText(CRecordControlPage::kPercent), "1");
    EXPECT_EQ(m_page->GetDlgItemText(CRecordControlPage::kPreTrigger), "1 %");
}

// Larger frames leave room for fewer of them: a resolution whose recording cannot hold the
// frames after the trigger moves the trigger as a lower limit does.
TEST_F(RecordControlPageTest, AResolutionThatHoldsFewerFramesMovesTheTrigger) {
    CTestCamera* camera = AddCamera();
    // Before the resolution change, 1500 of 2000 frames come after the trigger.
    ASSERT_EQ(camera->SetMaxFrames(2000), 0);
    ASSERT_EQ(camera->SetTriggerSetting({1, 1500, 0}), 0);
    // Entry 4 is 640 x 480 in this camera's list, checked just below.
    Choose(CRecordControlPage::kResolution, 4);
    int width = 0;
    int height = 0;
    camera->GetResolution(&width, &height);
    ASSERT_EQ(std::make_pair(width, height), std::make_pair(640, 480));
    // The memory of 2000 frames of 320 x 240 holds 500 of 640 x 480.
    int frames = 0;
    camera->GetMaxFrames(&frames);
    // 640 x 480 has four times the pixels of 320 x 240, so 2000 / 4 = 500 frames fit, and post
    // drops from 1500 to 500 - 1 = 499.
    EXPECT_EQ(frames, 500);
    EXPECT_EQ(Trigger(camera).postTriggerFrames, 499);
    EXPECT_EQ(m_page->GetDlgItemText(CRecordControlPage::kPreFrames), "0");
    EXPECT_EQ(m_page->GetDlgItemText(CRecordControlPage::kPostFrames), "499");
    EXPECT_EQ(m_page->GetDlgItemText(CRecordControlPage::kPreTrigger), "0 %");
}

TEST_F(RecordControlPageTest, FramesToRecordAndTriggerPosition) {
    CTestCamera* camera = AddCamera();
    int frames = 0;
    {
        // The dialog's maximum is the camera's total of 2000 frames and its value the current
        // 1000.
        WhenModal<CSliderNumberDlg> modal([](CSliderNumberDlg* dialog) {
            EXPECT_EQ(dialog->GetTitle(), "Frames to Record");
            EXPECT_EQ(dialog->GetPrompt(), "Enter Maximum Frames to Record");
            EXPECT_EQ(dialog->GetMinimum(), 1);
            EXPECT_EQ(dialog->GetMaximum(), 2000);
            EXPECT_EQ(dialog->GetValue(), 1000);
            Answer(dialog, CSliderNumberDlg::kValueId, "2");
        });
        Click(CRecordControlPage::kMaxFrames);
    }
    camera->GetMaxFrames(&frames);
    // An entry of 2 is raised to the minimum of 3, as FramesToRecord does.
    EXPECT_EQ(frames, 3);
    // After the question, the new limit goes out as code 7 and the adjusted trigger as code 5.
    std::vector<Sent> expected = {Unnamed(20), Named(7), Named(5)};
    EXPECT_EQ(m_target.log, expected);

    ASSERT_EQ(camera->SetMaxFrames(1000), 0);
    ASSERT_EQ(camera->SetTriggerSetting({1, 100, 0}), 0);
    m_target.log.clear();
    {
        // The value offered is 1000 - 100 - 1 = 899 and the maximum is 1000 - 1.
        WhenModal<CSliderNumberDlg> modal([](CSliderNumberDlg* dialog) {
            EXPECT_EQ(dialog->GetTitle(), "Pre-Trigger Frames");
            EXPECT_EQ(dialog->GetPrompt(),
                      "Enter desired Pre-Trigger Frames (including Trigger Frame)");
            EXPECT_EQ(dialog->GetMinimum(), 0);
            EXPECT_EQ(dialog->GetMaximum(), 999);
            EXPECT_EQ(dialog->GetValue(), 899);  // m - post - 1, the frames the page shows before
            Answer(dialog, CSliderNumberDlg::kValueId, "799");
        });
        Click(CRecordControlPage::kPreTrigger);
    }
    // post = m - p - 1, once the permission question has been answered.
    EXPECT_EQ(Trigger(camera).postTriggerFrames, 200);
    // The third field comes back as -1 after the page writes the trigger, where AddCamera set it
    // to 0.
    EXPECT_EQ(Trigger(camera).third, -1);
    expected = {Unnamed(20), Named(5)};
    EXPECT_EQ(m_target.log, expected);
    // Opened again, it offers what the page shows before the trigger: OK as offered changes
    // nothing and asks nothing.
    m_target.log.clear();
    {
        // OK with the offered value is detected as no change, so not even the permission question
        // is sent.
        WhenModal<CSliderNumberDlg> modal([this](CSliderNumberDlg* dialog) {
            EXPECT_EQ(dialog->GetValue(),
                      m_page->GetDlgItemText(CRecordControlPage::kPreFrames).toInt());
            dialog->SendMessage(WM_COMMAND, IDOK);
        });
        Click(CRecordControlPage::kPreTrigger);
    }
    EXPECT_EQ(Trigger(camera).postTriggerFrames, 200);
    EXPECT_TRUE(m_target.log.empty());

    // The slide: moving shows m - v and v - 1, releasing writes m - v + 1; only the release
    // asks.
    m_target.log.clear();
    // While the mouse is down the slide counts as not released, and OnSlideChanged only updates
    // the texts.
    m_page->OnSlideMouseDown();
    EXPECT_FALSE(m_page->IsSlideReleased());
    m_page->OnSlideChanged(750);
    EXPECT_EQ(m_page->GetDlgItemText(CRecordControlPage::kPercent), "750");
    EXPECT_EQ(m_page->GetDlgItemText(CRecordControlPage::kPostFrames), "250");
    EXPECT_EQ(m_page->GetDlgItemText(CRecordControlPage::kPreFrames), "749");
    // At 1000 fps, 250 frames after are 0.25 s and 749 before are 0.749 s, shown with two
    // decimals.
    EXPECT_EQ(m_page->GetDlgItemText(CRecordControlPage::kPostTime), "  0.25");
    EXPECT_EQ(m_page->GetDlgItemText(CRecordControlPage::kPreTime), "  0.75");
    ASSERT_FALSE(m_page->GetSlide().IsEmpty());
    // The pointer value is set directly because this test drives the handlers, not the widget.
    ASSERT_EQ(m_page->GetSlide().SetPointerValue(1, 750), S_OK);
    m_page->OnSlideMouseUp();
    EXPECT_TRUE(m_page->IsSlideReleased());
    // The release writes 1000 - 750 + 1 = 251, and only it sends the question and code 5.
    EXPECT_EQ(Trigger(camera).postTriggerFrames, 251);
    expected = {Unnamed(20), Named(5)};
    EXPECT_EQ(m_target.log, expected);
}

// The trigger slide taken to either end with the mouse, and past it: the camera gets a trigger
// position it can record, and the page reads back no negative count: the frames before and after
// the trigger and the trigger frame make up the frames to record.
TEST_F(RecordControlPageTest, TheTriggerSlideAtEitherEndKeepsTheCountsWithinTheFrames) {
    CTestCamera* camera = AddCamera();
    constexpr int kFrames = 1000;
    CSlideWidget* slide = nullptr;
    // The first CSlideWidget among the page's children is taken as the trigger slide.
    for (QWidget* child : m_page->GetQWidget()->findChildren<QWidget*>())
        slide = slide ? slide : dynamic_cast<CSlideWidget*>(child);
    ASSERT_NE(slide, nullptr);
    struct Case {
        const char* name;
        // A click presses and releases at toX; a drag presses on the pointer's current position,
        // found from its value.
        int toX;  // where the mouse lets go; the press is on the pointer unless a click
        bool click;
        int post;
        const char* pre;
        const char* shownPost;
    };
    // The right end is width - 1; +40 and -40 push the mouse past the track on either side.
    const int right = slide->width() - 1;
    // In each case before + after + the trigger frame is 1000: at the left end 0 + 999 + 1, at the
    // right end 998 + 1 + 1.
    const Case cases[] = {
        {"a drag to the left end", CSlideWidget::kTrackMargin, false, kFrames - 1, "0", "999"},
        {"a drag past the right end", right + 40, false, 1, "998", "1"},
        {"a drag past the left end", -40, false, kFrames - 1, "0", "999"},
        {"a click on the right end", right, true, 1, "998", "1"},
    };
    const int y = slide->height() / 2;
    // The cases run in order on the same camera, so each drag starts where the previous one left
    // the pointer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double at = 0;
        ASSERT_EQ(m_page->GetSlide().GetPointerValue(1, &at), S_OK);
        const QPoint press(c.click ? c.toX : slide->PositionOf(at), y);
        QTest::mousePress(slide, Qt::LeftButton, Qt::NoModifier, press);
        QTest::mouseMove(slide, QPoint(c.toX, y));
        QTest::mouseRelease(slide, Qt::LeftButton, Qt::NoModifier, QPoint(c.toX, y));
        EXPECT_TRUE(m_page->IsSlideReleased());
        EXPECT_EQ(Trigger(camera).postTriggerFrames, c.post);
        // UpdatePage re-reads the camera so the texts show what the camera holds, not what the
        // slide last showed.
        m_page->UpdatePage();
        EXPECT_EQ(m_page->GetDlgItemText(CRecordControlPage::kPreFrames), c.pre);
        EXPECT_EQ(m_page->GetDlgItemText(CRecordControlPage::kPostFrames), c.shownPost);
        // The camera records with that trigger position.
        ASSERT_EQ(camera->SetMode(kModeArmed), 0);
        ASSERT_EQ(camera->SetMode(kModeLive), 0);
    }
}

TEST_F(RecordControlPageTest, ButtonsDriveTheCameraInOrder) {
    AddCamera();
    struct Case {
        int button;
        std::vector<Sent> sent;
        Log calls;
    };
    // The cases run in order on one camera, so each button acts on the state the previous one
    // left: Record arms before Trig, Abort returns to live before the second Record, and
    // Trigger-Stop comes before Stop.
    const Case cases[] = {
        {CRecordControlPage::kLive, {Named(21)}, {"SetMode(5)", "SetRole(0)", "SetMode(1)"}},
        {CRecordControlPage::kRecord, {Named(14)}, {"SetRole(0)", "SetMode(3)"}},
        {CRecordControlPage::kTrig, {}, {"Trigger"}},
        {CRecordControlPage::kAbortRecord, {}, {"SetRole(0)", "SetMode(1)"}},
        {CRecordControlPage::kRecord, {Named(14)}, {"SetRole(0)", "SetMode(3)"}},
        {CRecordControlPage::kTriggerStop, {Unnamed(12)}, {"Trigger"}},
        {CRecordControlPage::kStop, {Unnamed(13)}, {"Stop", "SetMode(2)"}},
    };
    for (const Case& c : cases) {
        m_log.clear();
        m_target.log.clear();
        Click(c.button);
        EXPECT_EQ(m_target.log, c.sent) << c.button;
        EXPECT_EQ(m_log, c.calls) << c.button;
    }

    // Without a camera in front the four record buttons are off.
    m_finder.view = nullptr;
    m_page->UpdatePage();
    for (int id : {CRecordControlPage::kLive, CRecordControlPage::kRecord,
                   CRecordControlPage::kTriggerStop, CRecordControlPage::kStop})
        EXPECT_FALSE(m_page->GetDlgItem(id)->IsWindowEnabled()) << id;
}

TEST_F(RecordControlPageTest, ThePermissionAnswerDecides) {
    CTestCamera* camera = AddCamera();
    SetFeature(CDevice::kFeatureUserFrameRate);
    // A copy of the settings before any change, compared word by word below.
    const DriverRecordParams before = Params(camera);
    // Each entry is one way the page can change a recording setting; all eleven run while the
    // permission answer is 0.
    const std::vector<std::function<void()>> changes = {
        [&] { Choose(CRecordControlPage::kClockSource, 1); },
        [&] { Click(CRecordControlPage::kCounter1Up); },
        [&] { Click(CRecordControlPage::kCounter2Down); },
        [&] { Click(CRecordControlPage::kTicksUp); },
        [&] { Choose(CRecordControlPage::kFrameRate, 7); },
        [&] { Choose(CRecordControlPage::kResolution, 0); },
        [&] { Click(CRecordControlPage::kCustomResolution); },
        [&] { Choose(CRecordControlPage::kShutter, 1); },
        [&] {
            // The question follows the dialog, once a new value is known.
            WhenModal<CSliderNumberDlg> modal([](CSliderNumberDlg* dialog) {
                Answer(dialog, CSliderNumberDlg::kValueId, "500");
            });
            Click(CRecordControlPage::kMaxFrames);
        },
        [&] { Choose(CRecordControlPage::kTriggerType, 1); },
        [&] { m_page->OnSlideMouseUp(); },
    };
    // 0 refuses every change: only the question goes out (and the trigger query of the list),
    // and each list shows the camera's value again.
    const int lists[] = {CRecordControlPage::kClockSource, CRecordControlPage::kFrameRate,
                         CRecordControlPage::kResolution, CRecordControlPage::kTriggerType};
    QStringList shown;
    for (int id : lists)
        shown << m_page->GetDlgItemText(id);
    m_target.permission = 0;
    for (const auto& change : changes)
        change();
    for (size_t i = 0; i < std::size(lists); ++i)
        EXPECT_EQ(m_page->GetDlgItemText(lists[i]), shown[static_cast<qsizetype>(i)]) << lists[i];
    for (int code : m_target.Codes())
        EXPECT_TRUE(code == 20 || code == 17) << code;
    // One question per change plus one trigger query, sent when the trigger type list is opened.
    EXPECT_EQ(m_target.Codes().size(), changes.size() + 1);
    EXPECT_EQ(std::memcmp(Params(camera).words, before.words, sizeof before.words), 0);
    EXPECT_DOUBLE_EQ(Rate(camera), 1000);
    EXPECT_EQ(Trigger(camera).postTriggerFrames, 100);
    // No mode, role, trigger or stop call reached the driver while every change was refused.
    EXPECT_TRUE(m_log.empty());

    // No result lets the change through, the camera left as it is.
    m_target.permission = -1;
    m_target.log.clear();
    Choose(CRecordControlPage::kFrameRate, 7);
    EXPECT_DOUBLE_EQ(Rate(camera), 500);
    EXPECT_TRUE(m_log.empty());
    // The group decides: holding no recording, the camera takes the change as it is.
    m_target.permission.reset();
    // With permission unset, the group answers; it holds no recording, so entry 8 (1000 fps) is
    // taken.
    Choose(CRecordControlPage::kFrameRate, 8);
    EXPECT_DOUBLE_EQ(Rate(camera), 1000);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(RecordControlPageTest, RefusalsLeaveCameraAndPageAsTheyWere) {
    CTestCamera* camera = AddCamera();
    // Reads the last prompt the isolated test's prompter recorded.
    const auto lastPrompt = [this] { return Prompter().Prompts().back(); };

    // The standard record mode takes no other clock and no counters set by hand.
    Choose(CRecordControlPage::kRecordMode, 0);
    Prompter().ExpectMessageBox("Unable to change Clock Source", IDOK);
    Choose(CRecordControlPage::kClockSource, 1);
    EXPECT_EQ(lastPrompt().caption, "Camera Must be in Advance Record Mode.");
    EXPECT_EQ(Params(camera).ClockSource(), 0);
    const QString counter = m_page->GetDlgItemText(CRecordControlPage::kCounter1);
    Prompter().ExpectMessageBox(
        "The camera must be in advanced mode to set the Record Rate counters directly", IDOK);
    Click(CRecordControlPage::kCounter1Up);
    // The refused step leaves counter 1 at its standard-mode value of 500, and the page's text
    // unchanged.
    EXPECT_EQ(Params(camera).Counter(1), 500);
    EXPECT_EQ(m_page->GetDlgItemText(CRecordControlPage::kCounter1), counter);
    // Only two permission questions went out, and neither refusal sent a change after them.
    EXPECT_EQ(m_target.Codes(), std::vector<int>({20, 20}));
    // Advanced mode is back on before the exposure ticks refusal, so the ticks handler reaches the
    // driver.
    Choose(CRecordControlPage::kRecordMode, 1);

    camera->Script().Refuse("SetExposureTicks", 1);
    Prompter().ExpectMessageBox("Error setting exposure ticks.", IDOK);
    Click(CRecordControlPage::kTicksUp);

    // Max. Frames: each failed read or write, then the full memory.
    m_target.log.clear();
    // A failed total-frames read is reported before any dialog opens.
    camera->totalAnswer = 2;
    Prompter().ExpectMessageBox("Error requesting total frames from camera.", IDOK);
    Click(CRecordControlPage::kMaxFrames);
    camera->totalAnswer.reset();
    // A failed maximum-frames read stops both the frames-to-record and pre-trigger commands.
    camera->maxAnswer = 2;
    Prompter().ExpectMessageBox("Error requesting maximum frames setting from camera.", IDOK);
    Click(CRecordControlPage::kMaxFrames);
    Prompter().ExpectMessageBox("Error requesting maximum frames setting from camera.", IDOK);
    Click(CRecordControlPage::kPreTrigger);
    camera->maxAnswer.reset();
    // The driver is set to refuse the write, so the dialog's 500 reaches SetMaxFrames and fails
    // there.
    camera->Script().Refuse("SetMaxFrames", 2);
    Prompter().ExpectMessageBox("Error setting maximum frames for camera.", IDOK);
    {
        WhenModal<CSliderNumberDlg> modal(
            [](CSliderNumberDlg* dialog) { Answer(dialog, CSliderNumberDlg::kValueId, "500"); });
        Click(CRecordControlPage::kMaxFrames);
    }
    // With no memory left, the command reports the full memory and opens no dialog.
    camera->SetMemoryBytes(0);
    Prompter().ExpectMessageBox(
        "Camera memory is full.  You must clear at least one buffer in "
        "order to set a valid record duration.",
        IDOK);
    Click(CRecordControlPage::kMaxFrames);
    EXPECT_EQ(lastPrompt().caption, "Vidra Player");
    // Only the permission question of the one new value went out: a failed read asks nothing.
    EXPECT_EQ(m_target.Codes(), std::vector<int>({20}));
    camera->SetMemoryBytes(int64_t(2000) * 320 * 240);
    int frames = 0;
    camera->GetMaxFrames(&frames);
    // After every refusal the camera still holds the 1000 frames set by AddCamera.
    EXPECT_EQ(frames, 1000);
}

// Each refusal keeps its message; its detail names the camera, what it did not take and the
// limit it keeps to.
TEST_F(RecordControlPageTest, EachRefusalNamesTheCameraAndItsLimitInTheDetail) {
    CTestCamera* camera = AddCamera();
    // Opens the frames-to-record dialog, answers it with the given count and presses OK.
    const auto maxFrames = [this](const char* frames) {
        WhenModal<CSliderNumberDlg> modal([frames](CSliderNumberDlg* dialog) {
            Answer(dialog, CSliderNumberDlg::kValueId, frames);
        });
        Click(CRecordControlPage::kMaxFrames);
    };
    struct Case {
        const char* message;
        std::function<void()> act;
        const char* detail;
    };
    // The cases share one camera and run in order: the first switches to the standard record mode,
    // which the second relies on, and the third switches back to advanced mode.
    const Case cases[] = {
        // The standard record mode keeps its clock and takes no counter set by hand.
        {"Unable to change Clock Source",
         [&] {
             Choose(CRecordControlPage::kRecordMode, 0);
             Choose(CRecordControlPage::kClockSource, 1);
         },
         "Cam did not take the clock source External (2000000 Hz); it keeps Internal."},
        {"The camera must be in advanced mode to set the Record Rate counters directly",
         [&] { Click(CRecordControlPage::kCounter1Up); },
         "Cam did not take 501 for counter 1; it takes 2 to 65535."},
        // 500 microseconds on a clock of a megahertz; a frame of 1000 ticks at 1000 frames/s.
        {"Error setting exposure ticks.",
         [&] {
             Choose(CRecordControlPage::kRecordMode, 1);
             camera->Script().Refuse("SetExposureTicks", 1);
             Click(CRecordControlPage::kTicksUp);
         },
         "Cam did not take 501 exposure ticks; it takes 1 to 1000."},
        {"Error setting maximum frames for camera.",
         [&] {
             camera->Script().Refuse("SetMaxFrames", 2);
             maxFrames("500");
         },
         "Cam did not take 500 frames; its memory holds 2000 frames."},
        {"Camera memory is full.  You must clear at least one buffer in order to set a valid "
         "record duration.",
         [&] {
             camera->SetMemoryBytes(0);
             Click(CRecordControlPage::kMaxFrames);
             // The memory is restored inside the case, so the rename case runs on a camera that
             // has room again.
             camera->SetMemoryBytes(int64_t(2000) * 320 * 240);
         },
         "Cam has room for no more frames."},
        {"Unable to set camera name.\nA camera name cannot contain any of the following "
         "characters: /\\*?:\"<>|",
         [&] {
             WhenModal<CDlgTextInput> modal([](CDlgTextInput* dialog) {
                 // ":" is one of the characters the message lists, so the name is refused and the
                 // detail quotes it.
                 Answer(dialog, CDlgTextInput::kTextId, "Left:Right");
             });
             Click(CRecordControlPage::kDeviceName);
         },
         "Cam keeps its name: \"Left:Right\" holds \":\"."},
    };
    // Each case sets its expected message box before acting, then reads the detail of the last
    // prompt.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Prompter().ExpectMessageBox(c.message, IDOK);
        c.act();
        ASSERT_FALSE(Prompter().Prompts().empty());
        EXPECT_EQ(Prompter().Prompts().back().detail.toStdString(), c.detail);
    }
}

TEST_F(RecordControlPageTest, TooltipsGaugeAndDisabling) {
    AddCamera();
    // Twelve controls carry tooltips; two sample texts are checked, spelling included.
    EXPECT_EQ(m_page->GetToolTips().GetToolCount(), 12);
    EXPECT_EQ(m_page->GetDlgItem(CRecordControlPage::kMaxFrames)->GetQWidget()->toolTip(),
              "Set Maximum Frames to Record");
    EXPECT_EQ(m_page->GetDlgItem(CRecordControlPage::kTicksDown)->GetQWidget()->toolTip(),
              "Decrease Clock Devisor");
    // Frame time against exposure, in microseconds.
    EXPECT_DOUBLE_EQ(m_page->GetGauge().GetFirst(), 1000);
    EXPECT_DOUBLE_EQ(m_page->GetGauge().GetSecond(), 500);

    m_page->DisableAllControls();
    // After DisableAllControls these sample controls, from lists to buttons to the slide, are all
    // disabled.
    for (int id : {CRecordControlPage::kClockSource, CRecordControlPage::kSlide,
                   CRecordControlPage::kLive, CRecordControlPage::kPreTrigger})
        EXPECT_FALSE(m_page->GetDlgItem(id)->IsWindowEnabled()) << id;
}

// Every command of the page, as its message map holds it, in the record pages that show it (the
// camera window's and a record controller's Record page, the second-generation controller's
// panel) over the camera of a group of one camera, two cameras, or a camera and a data card.
// After a recording, a command either leaves every device as it was without a word, or asks
// "Erase device memory?" once: No keeps every recording, every setting and the control's value;
// Yes lets the recording go and the command takes. While the group is armed, no control the
// page leaves enabled changes a setting the devices record with.

enum class CommandRig { kCamera, kTwoCameras, kCameraAndCard };
// Picks which page is built: the single record page, or the controller panel, a CRecordControlPage
// built with 1600.
enum class CommandPage { kRecordPage, kControllerPanel };
using CommandParam = std::tuple<CommandRig, CommandPage>;

// Answers every message box with one answer and writes the erase questions down.
class CAnsweringPrompter : public IPrompter {
public:
    // The constructor installs this prompter and keeps the one it replaced; the destructor puts
    // that one back, so prompts go here only while the object lives. Copying is deleted because a
    // copy would restore the previous prompter a second time.
    CAnsweringPrompter() : m_previous(AfxSetPrompter(this)) {}
    ~CAnsweringPrompter() override { AfxSetPrompter(m_previous); }
    CAnsweringPrompter(const CAnsweringPrompter&) = delete;
    CAnsweringPrompter& operator=(const CAnsweringPrompter&) = delete;
    // Only the erase question is counted and given the chosen answer; any other message box gets
    // OK without being counted.
    int MessageBox(const MessageBoxPrompt& prompt) override {
        if (prompt.text == QLatin1String("Erase device memory?")) {
            ++questions;
            return answer;
        }
        return IDOK;
    }
    // File, folder and color prompts are answered as cancelled.
    FileDialogAnswer FileDialog(const FileDialogPrompt&) override { return {}; }
    std::optional<QString> BrowseForFolder(const FolderPrompt&) override { return std::nullopt; }
    std::optional<COLORREF> ChooseColor(const ColorPrompt&) override { return std::nullopt; }

    // IDNO by default, so a test that never sets an answer keeps every recording.
    int answer = IDNO;
    int questions = 0;

private:
    IPrompter* m_previous;
};

// Gives every dialog a command opens another value than it offers, and takes it.
class CDialogAnswerer {
public:
    // A zero-interval timer fires from inside the event loop a modal dialog runs, so every dialog
    // a command opens is answered while the command is still waiting on it. The timer stops when
    // the answerer is destroyed at the end of Run.
    CDialogAnswerer() {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = dynamic_cast<CDialog*>(CWnd::FromWidgetPermanent(widget));
                // Hidden windows and widgets that are not CDialogs are skipped.
                if (!dialog || !widget->isVisible())
                    continue;
                if (dialog->GetDlgItem(CSliderNumberDlg::kValueId)) {
                    // The offered value goes down by one above 4 and up by one otherwise (100
                    // gives 99, 3 gives 4), so the new value always differs from the offered one.
                    const int offered = dialog->GetDlgItemText(CSliderNumberDlg::kValueId).toInt();
                    dialog->SetDlgItemText(
                        CSliderNumberDlg::kValueId,
                        QString::number(offered > 4 ? offered - 1 : offered + 1));
                } else if (dynamic_cast<CDlgTextInput*>(dialog)) {
                    // Text dialogs get a fixed new name different from the "Device N" names.
                    dialog->SetDlgItemText(CDlgTextInput::kTextId, QStringLiteral("Renamed"));
                }
                // Every visible dialog is closed with OK, including those matched by neither
                // branch.
                dialog->SendMessage(WM_COMMAND, IDOK);
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

class CGroupProvider : public IDeviceCommandTargetProvider {
public:
    // Hands commands straight to the group without logging or answering anything.
    IDeviceCommandTarget* GetCommandTarget() override { return group; }
    CRecordGroup* group = nullptr;
};

class RecordCommandTableTest : public IsolatedTest,
                               public testing::WithParamInterface<CommandParam> {
protected:
    using Command = PageCommand;

    void SetUp() override {
        IsolatedTest::SetUp();
        CProgramResources::Register();
        // This suite also needs a second resource module, which TearDown removes again.
        CResourceChain::AddModule(RmResourceModule());
        CRecordGroup::SetHost(&m_host);
        // The taller 500 x 1400 window leaves room for the larger pages.
        ASSERT_TRUE(m_window.Create(nullptr, "host", 0, CRect(0, 0, 500, 1400), nullptr, 0));
    }
    void TearDown() override {
        Dismantle();
        m_window.DestroyWindow();
        CRecordGroup::SetHost(nullptr);
        CResourceChain::RemoveModule(RmResourceModule());
        IsolatedTest::TearDown();
    }
    // The page window is destroyed only if it exists, because Build can stop before Create. The
    // order is page, group, view, then devices.
    void Dismantle() {
        if (m_page && m_page->GetSafeHwnd())
            m_page->DestroyWindow();
        m_page.reset();
        m_group.reset();
        m_view.reset();
        OpenDevices::DestroyAll();
        OpenDevices::ResetForTests();
    }

    // A new group of the rig's devices (1000 frames a second, 100 frames of memory, 50 after
    // the trigger) with the camera in front, and the page over it.
    void Build() {
        // Each command gets a fresh rig, so no state from an earlier command carries over.
        Dismantle();
        CDeviceLinkList::ResetForTests();
        // The link list and group listeners are reset before the new group and page register with
        // them.
        CRecordGroupListener::ResetForTests();
        m_group = std::make_unique<CRecordGroup>();
        m_provider.group = m_group.get();
        const auto [rig, kind] = GetParam();
        // Each camera's memory holds exactly 100 frames of 320 x 240, matching the 100 frames Add
        // sets.
        auto camera =
            std::make_unique<CSimCamera>(&m_clock.services, 1, 0, false, int64_t(100) * 320 * 240);
        ASSERT_EQ(camera->SetResolution(320, 240), 0);
        // Half the frame time, so that the shutter's first entry is another.
        ASSERT_EQ(camera->SetExposure(0.0005), 0);
        Add(std::move(camera), kDeviceTypeCamera, 0);
        if (rig == CommandRig::kTwoCameras) {
            auto second = std::make_unique<CSimCamera>(&m_clock.services, 1, 1, false,
                                                       int64_t(100) * 320 * 240);
            ASSERT_EQ(second->SetResolution(320, 240), 0);
            Add(std::move(second), kDeviceTypeCamera, 1);
        } else if (rig == CommandRig::kCameraAndCard) {
            Add(std::make_unique<CSimCard>(&m_clock.services, 1, 0, 4, 1 << 16, 1u),
                kDeviceTypeDataCard, 0);
        }
        m_view = std::make_unique<CCamView>();
        m_view->GetLink().SetHandle(Handle(Front()));
        m_finder.view = m_view.get();
        // The page type depends on the parameter; both are driven through the CRecordControlPage
        // interface.
        m_page = kind == CommandPage::kRecordPage ? std::make_unique<CSingleRecordPage>()
                                                  : std::make_unique<CRecordControlPage>(1600);
        // Both pages read the group's devices and send commands straight to the group.
        m_page->SetDeviceProvider(m_group.get());
        m_page->SetTargetProvider(&m_provider);
        m_page->SetViewFinder(&m_finder);
        ASSERT_TRUE(m_page->Create(&m_window));
        m_page->UpdatePage();
    }
    // Every device gets 1000 fps, 100 frames, trigger type 1 with 50 frames after, live mode and
    // the shared sync line, so the group's devices start out alike.
    void Add(std::unique_ptr<CSimDeviceBase> driver, int type, int index) {
        ASSERT_EQ(driver->SetRecordRate(1000), 0);
        ASSERT_EQ(driver->SetMaxFrames(100), 0);
        DriverTriggerSetting setting;
        setting.type = 1;
        setting.postTriggerFrames = 50;
        ASSERT_EQ(driver->SetTriggerSetting(setting), 0);
        ASSERT_EQ(driver->SetMode(kModeLive), 0);
        driver->JoinSyncLine(m_sync);
        CDeviceDescriptor descriptor(CDeviceId(type, 1, index));
        // The name counts devices already in the group, so the first device is "Device 1".
        descriptor.m_name = QStringLiteral("Device %1").arg(m_group->GetDeviceCount() + 1);
        auto* device = new CDevice(descriptor, std::move(driver));
        OpenDevices::Add(device);
        // A negative result from AddDevice means the group refused the device, and the build
        // stops.
        ASSERT_GE(m_group->AddDevice(Handle(device)), 0);
    }
    static int Handle(CDevice* device) {
        int handle = -1;
        device->GetHandle(&handle);
        return handle;
    }
    // Build always adds the camera first, so index 0 is the camera the view shows.
    CDevice* Front() { return m_group->GetDeviceAt(0); }

    // Record, Trigger after 30 frames, and the recording's end, as the group sees it.
    void Arm() {
        // The clock's nanoseconds divided by 1,000,000 give milliseconds, and the numbers added
        // are milliseconds ahead.
        m_clock.AtTick(m_clock.nowNs / 1000000 + 10, 1000);
        ASSERT_EQ(m_group->RecordAllDevices(), 0);
        m_page->UpdatePage();
    }
    void RecordOnce() {
        ASSERT_NO_FATAL_FAILURE(Arm());
        // At 1000 fps the 30 ms added before the trigger are 30 frames.
        m_clock.AtTick(m_clock.nowNs / 1000000 + 30, 1000);
        ASSERT_EQ(m_group->Trigger(), 0);
        // 100 ms more covers the 50 frames after the trigger, and GetMasterRecordState lets the
        // group take in the finished recording.
        m_clock.AtTick(m_clock.nowNs / 1000000 + 100, 1000);
        m_group->GetMasterRecordState();
        // Every device, not just the camera, must hold an unsaved recording before the command
        // runs.
        for (CDevice* device : m_group->GetDevices())
            ASSERT_EQ(device->HoldsUnsavedRecording(), 1);
        m_page->UpdatePage();
    }

    // What a device holds and records with.
    static QString Settings(CDevice* device) {
        IDriverDevice* driver = device->Driver();
        double rate = 0;
        int width = 0, height = 0, frames = 0;
        double exposure = 0;
        int64_t ticks = 0;
        DriverTriggerSetting trigger;
        DriverRecordParams params;
        driver->GetRecordRate(&rate);
        driver->GetResolution(&width, &height);
        driver->GetMaxFrames(&frames);
        driver->GetExposure(&exposure);
        driver->GetExposureTicks(&ticks);
        driver->GetTriggerSetting(&trigger);
        driver->GetRecordParams(&params);
        return QStringLiteral("%1 fps %2x%3 %4 frames %5 s %6 ticks trigger %7/%8 clock %9 %10+%11")
            .arg(rate)
            .arg(width)
            .arg(height)
            .arg(frames)
            .arg(exposure)
            .arg(ticks)
            .arg(trigger.type)
            .arg(trigger.postTriggerFrames)
            .arg(params.ClockSource())
            .arg(params.Counter(1))
            .arg(params.Counter(2));
    }
    // Describes what a device holds rather than how it records: mode, unsaved flag, recorded
    // frames and frames before the trigger.
    static QString Held(CDevice* device) {
        int frames = 0, pre = 0;
        device->Driver()->GetRecordedFrames(&frames);
        device->Driver()->GetPreTriggerFrames(&pre);
        return QStringLiteral("mode %1 unsaved %2 frames %3 pre %4")
            .arg(device->GetMode())
            .arg(device->HoldsUnsavedRecording())
            .arg(frames)
            .arg(pre);
    }
    // One line per device in group order, each joining what it holds with its settings.
    QStringList State() {
        QStringList state;
        for (CDevice* device : m_group->GetDevices())
            state << Held(device) + QLatin1Char(' ') + Settings(device);
        return state;
    }

    // The user's use of the control: a list opened and another entry picked, a button clicked
    // (its dialog given another value).
    void Run(const Command& command) {
        // For a list command, the list is opened so the page fills it. The first entry that is
        // neither the shown text nor "User..." is picked, so the close-up always asks for a real
        // change.
        if (command.code == CBN_CLOSEUP) {
            m_page->SendMessage(WM_COMMAND, MAKEWPARAM(command.id, CBN_DROPDOWN), 0);
            auto* combo = dynamic_cast<CComboBox*>(m_page->GetDlgItem(command.id));
            ASSERT_NE(combo, nullptr);
            const QString shown = combo->GetWindowText();
            int pick = -1;
            for (int i = 0; i < combo->GetCount() && pick < 0; ++i) {
                if (combo->GetLBText(i) != shown && combo->GetLBText(i) != "User...")
                    pick = i;
            }
            // A list with no other entry fails the test instead of sending a no-op.
            ASSERT_GE(pick, 0) << "no other entry";
            combo->SetCurSel(pick);
        }
        // The answerer lives only while the message is handled, covering any dialog the command
        // opens.
        CDialogAnswerer dialogs;
        m_page->SendMessage(WM_COMMAND, MAKEWPARAM(command.id, command.code), 0);
    }
    // The commands a user reaches on this page.
    std::vector<Command> Reachable() {
        std::vector<Command> commands;
        for (const Command& command : CRecordControlPage::Commands()) {
            if (m_page->GetDlgItem(command.id))
                commands.push_back(command);
        }
        return commands;
    }

    SimHostClock m_clock;
    CNoWaitHost m_host;
    // One shared sync line, which every device joins in Add.
    std::shared_ptr<CSimSyncLine> m_sync = std::make_shared<CSimSyncLine>();
    CGroupProvider m_provider;
    CFinder m_finder;
    CWnd m_window;
    // Owned here and rebuilt by Build; the provider and the page hold borrowed pointers to it.
    std::unique_ptr<CRecordGroup> m_group;
    std::unique_ptr<CCamView> m_view;
    std::unique_ptr<CRecordControlPage> m_page;
};

// Commands that leave what a device holds alone: they act on a recording under way, name the
// camera, or choose what the page hands to later writes. Opening a list only fills it.
bool LeavesRecordingAlone(const PageCommand& command) {
    // Opening a list only fills it, so it counts as leaving the recording alone whatever the
    // control.
    if (command.code == CBN_DROPDOWN)
        return true;
    // Trigger, Trigger-Stop and Stop act on a recording under way; Device Name and Record Mode do
    // not touch what a device holds.
    switch (command.id) {
        case CRecordControlPage::kTrig:
        case CRecordControlPage::kTriggerStop:
        case CRecordControlPage::kStop:
        case CRecordControlPage::kDeviceName:
        case CRecordControlPage::kRecordMode:
            return true;
        default:
            return false;
    }
}

// The command list is built once from a first rig, then each command runs on a fresh rig with a
// fresh recording.
TEST_P(RecordCommandTableTest, AfterARecordingEveryCommandAsksOnceAndNoKeepsEverything) {
    ASSERT_NO_FATAL_FAILURE(Build());
    const std::vector<Command> commands = Reachable();
    ASSERT_GT(commands.size(), 20u);
    for (const Command& command : commands) {
        SCOPED_TRACE(testing::Message() << "control " << command.id << " code " << command.code);
        ASSERT_NO_FATAL_FAILURE(Build());
        ASSERT_NO_FATAL_FAILURE(RecordOnce());
        const QStringList before = State();
        // The control's text and the recorded-frames text are taken before the command, to compare
        // after No.
        const QString shown = m_page->GetDlgItemText(command.id);
        const QString recorded = m_page->GetDlgItemText(CRecordControlPage::kRecordedFrames);
        const bool asks = !LeavesRecordingAlone(command);

        CAnsweringPrompter prompter;
        prompter.answer = IDNO;
        ASSERT_NO_FATAL_FAILURE(Run(command));
        // Commands that leave the recording alone must ask nothing; all others ask exactly once.
        EXPECT_EQ(prompter.questions, asks ? 1 : 0);
        EXPECT_EQ(State(), before);
        EXPECT_EQ(m_page->GetDlgItemText(CRecordControlPage::kRecordedFrames), recorded);
        if (!asks)
            continue;
        // After No, the control shows its old value again, not the one picked.
        EXPECT_EQ(m_page->GetDlgItemText(command.id), shown);

        prompter.answer = IDYES;
        prompter.questions = 0;
        // Taken before Yes, so the custom-resolution case can check one more active-area call.
        const int activeAreas = m_host.activeAreas;
        const QString settings = Settings(Front());
        ASSERT_NO_FATAL_FAILURE(Run(command));
        EXPECT_EQ(prompter.questions, 1);
        EXPECT_EQ(Front()->HoldsUnsavedRecording(), 0);
        // Live and Abort must end in live mode and Record armed; custom resolution only reaches
        // the host; every other command must change a setting of the front device.
        switch (command.id) {
            case CRecordControlPage::kLive:
            case CRecordControlPage::kAbortRecord:
                EXPECT_EQ(Front()->GetMode(), kModeLive);
                break;
            case CRecordControlPage::kRecord:
                EXPECT_EQ(Front()->GetMode(), kModeArmed);
                break;
            case CRecordControlPage::kCustomResolution:
                EXPECT_EQ(m_host.activeAreas, activeAreas + 1);
                break;
            default:
                EXPECT_NE(Settings(Front()), settings) << "the setting did not take";
        }
    }
}

TEST_P(RecordCommandTableTest, WhileArmedNoEnabledControlChangesWhatTheDevicesRecordWith) {
    ASSERT_NO_FATAL_FAILURE(Build());
    // Each command runs on a fresh, armed rig, and disabled controls are skipped because a user
    // cannot reach them.
    for (const Command& command : Reachable()) {
        SCOPED_TRACE(testing::Message() << "control " << command.id << " code " << command.code);
        ASSERT_NO_FATAL_FAILURE(Build());
        ASSERT_NO_FATAL_FAILURE(Arm());
        CWnd* control = m_page->GetDlgItem(command.id);
        ASSERT_NE(control, nullptr);
        if (!control->IsWindowEnabled())
            continue;
        QStringList before;
        for (CDevice* device : m_group->GetDevices())
            before << Settings(device);
        CAnsweringPrompter prompter;
        ASSERT_NO_FATAL_FAILURE(Run(command));
        // Nothing is recorded yet while armed, so no erase question may be asked.
        EXPECT_EQ(prompter.questions, 0);
        QStringList after;
        for (CDevice* device : m_group->GetDevices())
            after << Settings(device);
        EXPECT_EQ(after, before) << "an enabled control changed an armed device";
    }
}

// The group's own buttons (the record tab of every record page and controller) after a
// recording: Live, Record and Idle ask once, No keeping every device as it was and Yes letting
// the recordings go; every other button leaves them alone.
TEST_P(RecordCommandTableTest, AfterARecordingTheGroupButtonsThatLeaveItAskOnce) {
    // The tab does not depend on the page kind, so it runs once per rig, with the record page
    // parameter.
    if (std::get<1>(GetParam()) != CommandPage::kRecordPage)
        GTEST_SKIP() << "the buttons are the group's, whatever the page";
    std::vector<int> asked;
    for (const PageCommand& command : CRecordTab::Commands()) {
        SCOPED_TRACE(testing::Message() << "button " << command.id << " code " << command.code);
        ASSERT_NO_FATAL_FAILURE(Build());
        ASSERT_NO_FATAL_FAILURE(RecordOnce());
        // A new tab is built for each button on the fresh rig, and destroyed at the end of the
        // iteration.
        CRecordTab buttons;
        buttons.SetGroupProvider(&m_provider);
        ASSERT_TRUE(buttons.Create(&m_window));
        const QStringList before = State();
        CAnsweringPrompter prompter;
        prompter.answer = IDNO;
        buttons.SendMessage(WM_COMMAND, MAKEWPARAM(command.id, command.code), 0);
        // No button may ask more than once, and after No every device is as it was.
        EXPECT_LE(prompter.questions, 1);
        EXPECT_EQ(State(), before);
        if (prompter.questions == 1) {
            asked.push_back(command.id);
            prompter.answer = IDYES;
            prompter.questions = 0;
            // The same button is sent again with Yes, which must ask once and let every device's
            // recording go.
            buttons.SendMessage(WM_COMMAND, MAKEWPARAM(command.id, command.code), 0);
            EXPECT_EQ(prompter.questions, 1);
            for (CDevice* device : m_group->GetDevices())
                EXPECT_EQ(device->HoldsUnsavedRecording(), 0);
        }
        buttons.DestroyWindow();
    }
    // Exactly Live, Record and Idle asked, in the order of the tab's command table.
    EXPECT_EQ(asked, (std::vector<int>{CRecordTab::kLive, CRecordTab::kRecord, CRecordTab::kIdle}));
}

std::string CommandRigName(const testing::TestParamInfo<CommandParam>& info) {
    // The names are indexed by enum value, so their order must match the enum declarations.
    const char* rigs[] = {"Camera", "TwoCameras", "CameraAndCard"};
    const char* pages[] = {"RecordPage", "ControllerPanel"};
    return std::string(rigs[static_cast<int>(std::get<0>(info.param))]) +
           pages[static_cast<int>(std::get<1>(info.param))];
}

// Three rigs times two pages make six instances of each parameterised test.
INSTANTIATE_TEST_SUITE_P(
    RigsAndPages, RecordCommandTableTest,
    testing::Combine(testing::Values(CommandRig::kCamera, CommandRig::kTwoCameras,
                                     CommandRig::kCameraAndCard),
                     testing::Values(CommandPage::kRecordPage, CommandPage::kControllerPanel)),
    CommandRigName);

}  // namespace
