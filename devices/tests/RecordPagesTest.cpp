/*
 * Tests the record group's pages (devices, trigger adjust, record and video trigger) against
 * simulated drivers. Each test opens devices through Open or AddCameraInFront, which registers
 * them in OpenDevices, joins them to m_group and points m_finder at a camera view linked to the
 * newest camera. A page then gets m_provider, whose target is m_group, and/or m_finder, is created
 * in m_window, and is driven through its handlers, WM_COMMAND messages or the Nudge events that
 * feed its refresh counter. CTestCamera writes each setting call into m_log and CLoggingGroup
 * keeps each command, so tests can check what reached the driver and the group. SetUp clears the
 * global registries and installs CNoWaitHost; TearDown undoes this.
 */
#include "devices/CamView.h"
#include "devices/DevicesTab.h"
#include "devices/IDeviceViewFinder.h"
#include "devices/RecordTab.h"
#include "devices/TriggerAdjustTab.h"
#include "devices/VideoTriggerTab.h"
#include "devices/core/Device.h"
#include "devices/core/IRecordGroupHost.h"
#include "devices/core/IRecordGroupOwner.h"
#include "devices/core/OpenDeviceList.h"
#include "devices/core/RecordGroup.h"
#include "devices/sim/SimCamera.h"
#include "devices/sim/SimCard.h"
#include "devices/sim/tests/SimHostClock.h"
#include "platform/com/SafeArray.h"
#include "platform/controls/SlideWidget.h"
#include "platform/framework/Button.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/ResourceChain.h"
#include "resources/ProgramResources.h"
#include "sensordata/DataPlayView.h"
#include "shell/NumberEntryDlg.h"
#include "shell/SliderNumberDlg.h"
#include "testsupport/IsolatedTest.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The record group's pages over simulated devices: each page is made in a host window, follows
// a group through a provider and finds the camera in front through a view finder, as a record
// controller sets them up.

namespace {

using Log = std::vector<std::string>;

// A simulated camera whose answers a test can bend, and which logs its setting calls with the
// links' alternate notification at the time of the call.
class CTestCamera : public CSimCamera {
public:
    // The last base argument is 2000 * 320 * 240 = 153,600,000, worked out in int64_t so the
    // product cannot overflow int.
    CTestCamera(Log* log, const DriverHostServices* host, int subtype)
        : CSimCamera(host, subtype, 0, false, int64_t(2000) * 320 * 240), m_log(log) {
        // The resolution matches the 320 x 240 factors in the base argument above.
        SetResolution(320, 240);
    }
    // A rate set by the test wins only when the caller passes somewhere to put it. Otherwise the
    // simulated camera answers. Setting rate to 0.0 makes the trigger page show zero times.
    int GetRecordRate(double* value) override {
        if (rate && value) {
            *value = *rate;
            return 0;
        }
        return CSimCamera::GetRecordRate(value);
    }
    // The default of -1 and any other negative value leave the answer to the simulated camera, as
    // does a null pointer.
    int GetPointsPerFrame(int* points) override {
        if (pointsPerFrame < 0 || !points)
            return CSimCamera::GetPointsPerFrame(points);
        *points = pointsPerFrame;
        return 0;
    }
    // Returning 1 without touching count is the failure the pre-trigger prompt must report with
    // its message box.
    int GetMaxFrames(int* count) override {
        return maxFramesFails ? 1 : CSimCamera::GetMaxFrames(count);
    }
    // The log entry comes before forwarding, so a call shows up even if the simulated camera
    // rejects it. A type-2 setting with 100 frames after the trigger reads
    // "SetTriggerSetting(2,100,-1)".
    int SetTriggerSetting(const DriverTriggerSetting& setting) override {
        Write("SetTriggerSetting(" + std::to_string(setting.type) + "," +
              std::to_string(setting.postTriggerFrames) + "," + std::to_string(setting.third) +
              ")");
        return CSimCamera::SetTriggerSetting(setting);
    }
    // Logged as "SetMode(n)", with " alt" added while the alternate notification is on.
    int SetMode(int mode) override {
        Write("SetMode(" + std::to_string(mode) + ")");
        return CSimCamera::SetMode(mode);
    }
    // Logged as "Trigger" before the simulated camera acts.
    int Trigger() override {
        Write("Trigger");
        return CSimCamera::Trigger();
    }
    // Logged as "Stop" before the simulated camera acts.
    int Stop() override {
        Write("Stop");
        return CSimCamera::Stop();
    }
    // Logged as "SetVideoTriggerItem(item,value)". The video trigger tests compare this text
    // exactly.
    int SetVideoTriggerItem(int item, int value) override {
        Write("SetVideoTriggerItem(" + std::to_string(item) + "," + std::to_string(value) + ")");
        return CSimCamera::SetVideoTriggerItem(item, value);
    }

    // Empty means the simulated camera's own record rate is used.
    std::optional<double> rate;
    // Negative means the simulated camera's own points per frame is used.
    int pointsPerFrame = -1;
    // When true, GetMaxFrames fails with 1.
    bool maxFramesFails = false;

private:
    // Reads the alternate notification at the moment of the call. This lets the record page test
    // see that the flag was on during the driver call, even though it is off again afterwards.
    void Write(const std::string& call) {
        m_log->push_back(call + (GetAlternateNotification() ? " alt" : ""));
    }
    // Points at the fixture's m_log, which outlives every device the fixture opens. The camera
    // does not own it.
    Log* m_log;
};

// A group that logs the commands that reach it: the code and how its values came.
class CLoggingGroup : public CRecordGroup {
public:
    // One entry per command the group received, in arrival order.
    struct Command {
        int code;
        int valuesType;
        LONG firstInt;  // the first value of a VT_I4 array, else -1
    };

    // Keeps the command code from code.lVal and the VARIANT type of values. For a VT_I4 array it
    // also keeps the first element. It then forwards, so the group still acts on the command and
    // the pages see its normal result.
    int HandleDeviceCommand(int handle, int subtype, const VARIANT& code, const VARIANT& values,
                            VARIANT* status, VARIANT* result) override {
        // firstInt starts at -1 and stays there unless values is a VT_I4 array.
        Command command{code.lVal, static_cast<int>(values.vt), -1};
        // Index 0 of a zero-based SAFEARRAY is its first element.
        LONG first = 0;
        if (values.vt == (VT_ARRAY | VT_I4))
            SafeArrayGetElement(values.parray, &first, &command.firstInt);
        commands.push_back(command);
        return CRecordGroup::HandleDeviceCommand(handle, subtype, code, values, status, result);
    }
    // The command codes in the order they arrived, for whole-sequence comparisons.
    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (const Command& c : commands)
            codes.push_back(c.code);
        return codes;
    }

    std::vector<Command> commands;
};

// Hands the pages their group. Setting target to nullptr stands for "no group", which the pages
// must treat as nothing to show or drive.
class CProvider : public IDeviceCommandTargetProvider {
public:
    // Returns whatever target holds now, so a test can swap or drop the group between calls.
    IDeviceCommandTarget* GetCommandTarget() override { return target; }
    IDeviceCommandTarget* target = nullptr;
};

// Decides which window the pages think is in front. A camera view wins over a data view.
class CFinder : public IDeviceViewFinder {
public:
    // With view null and dataView set, kind is kDataSensorView, *device is null and dataView is
    // returned. With both null, kind is kOtherView and the result is null.
    CView* GetActiveDeviceView(int* kind, CDevice** device) override {
        *kind = view ? kCameraView : dataView ? kDataSensorView : kOtherView;
        if (device)
            *device = view ? view->GetDevice() : nullptr;
        return view ? view : dataView;
    }
    // Never finds a window, so the pages can only reach a camera through the view or partner
    // fields.
    CView* FindDeviceWindow(int, int) override { return nullptr; }
    // The partner is returned only for the exact data view registered here. Any other view, or
    // null, gets nullptr.
    CCamView* FindCameraViewForDataView(CView* data) override {
        return data && data == dataView ? partner : nullptr;
    }
    CCamView* view = nullptr;
    // A data playback in front, and the camera that goes with it.
    CView* dataView = nullptr;
    // The camera view handed back for dataView. Null stands for a playback without a camera.
    CCamView* partner = nullptr;
};

// A window that is no camera's, as a data playback is.
class CDataView : public CView {
public:
    // Draws nothing; it only has to be a view that is not a CCamView.
    void OnDraw(CDC*) override {}
};

class COwner : public IRecordGroupOwner {
public:
    // Records each kind of device a page asked the owner to add, in call order.
    void AddDeviceOfKind(int kind) override { kinds.push_back(kind); }
    std::vector<int> kinds;
};

// A record group host that never reports closing and whose Wait returns at once, so group commands
// run straight through in a test.
class CNoWaitHost : public IRecordGroupHost {
public:
    bool IsClosing() override { return false; }
    void ShowActiveArea(CDevice&) override {}
    void Wait(int) override {}
};

// Runs act on the modal dialog of class T once it shows.
template <class T>
void WhenModal(const std::function<void(T*)>& act, bool* seen) {
    QTimer::singleShot(0, [act, seen] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // The first visible top-level widget whose permanent CWnd is a T gets act. Hidden ones
            // are skipped.
            if (auto* window = dynamic_cast<T*>(CWnd::FromWidgetPermanent(widget));
                window && widget->isVisible()) {
                *seen = true;
                act(window);
                return;
            }
        }
    });
}

class RecordPagesTest : public IsolatedTest {
protected:
    // The registries are global, so they are cleared at the start of every test. Otherwise
    // handles, devices and listeners from an earlier test would leak in. The host and provider
    // target are set before any group work.
    void SetUp() override {
        IsolatedTest::SetUp();
        CProgramResources::Register();
        OpenDevices::ResetForTests();
        CDeviceLinkList::ResetForTests();
        CRecordGroupListener::ResetForTests();
        CRecordGroup::SetHost(&m_host);
        m_provider.target = &m_group;
        // A 400 x 600 top-level host window that every page is created into.
        ASSERT_TRUE(m_window.Create(nullptr, "host", 0, CRect(0, 0, 400, 600), nullptr, 0));
    }
    // Clears the host and provider before OpenDevices destroys every device that is still open. A
    // final reset leaves the registry empty for the next test.
    void TearDown() override {
        m_window.DestroyWindow();
        m_view.reset();
        m_provider.target = nullptr;
        CRecordGroup::SetHost(nullptr);
        OpenDevices::DestroyAll();
        OpenDevices::ResetForTests();
        IsolatedTest::TearDown();
    }

    // Each device gets the id (type, subtype, m_count++), so devices opened in one test have
    // distinct ids. The device is created with new and handed to OpenDevices, whose DestroyAll in
    // TearDown deletes what is still open.
    CDevice* Open(std::unique_ptr<IDriverDevice> driver, int type, const QString& name,
                  int subtype = 1) {
        auto* device =
            new CDevice(CDeviceDescriptor(CDeviceId(type, subtype, m_count++)), std::move(driver));
        device->SetName(name);
        OpenDevices::Add(device);
        return device;
    }
    // Returns -1 if GetHandle leaves the value untouched.
    int Handle(CDevice* device) {
        int handle = -1;
        device->GetHandle(&handle);
        return handle;
    }
    // A camera of that subtype (device type type) in the group and in front: 1000 frames,
    // 100 after the trigger, live.
    CTestCamera* AddCameraInFront(int subtype = 1, int type = kDeviceTypeCamera) {
        // camera stays valid only while its device is open, since the driver's ownership moves
        // into the CDevice below.
        auto driver = std::make_unique<CTestCamera>(&m_log, &m_clock.services, subtype);
        CTestCamera* camera = driver.get();
        // The setup gives m = 1000 frames and p = 100 after the trigger, on a rising edge, in live
        // mode. Every trigger count the tests check is derived from these values.
        EXPECT_EQ(camera->SetMaxFrames(1000), 0);
        DriverTriggerSetting setting;
        setting.type = kTriggerRisingEdge;
        setting.postTriggerFrames = 100;
        EXPECT_EQ(camera->SetTriggerSetting(setting), 0);
        EXPECT_EQ(camera->SetMode(kModeLive), 0);
        CDevice* device = Open(std::move(driver), type, QStringLiteral("Cam"), subtype);
        // Marks all four edge-trigger features supported, available and on, for the device.
        for (int feature : {CDevice::kFeatureEdgeTrigger, CDevice::kFeatureRisingEdge,
                            CDevice::kFeatureFallingEdge, CDevice::kFeatureEitherEdge}) {
            device->SetFeatureSupported(feature, 1);
            device->SetFeatureAvailable(feature, 1);
            device->SetFeatureOn(feature, 1);
        }
        // The camera joins the group before its view exists, so the finder only ever points at a
        // device the group holds.
        m_group.AddDevice(Handle(device));
        // Replaces any earlier view, so only the most recently added camera is in front.
        m_view = std::make_unique<CCamView>();
        m_view->GetLink().SetHandle(Handle(device));
        m_finder.view = m_view.get();
        // Drops the setup calls above, so tests start with an empty log.
        m_log.clear();
        return camera;
    }
    // Reads back what the driver holds. The return code is ignored.
    DriverTriggerSetting TriggerOf(CTestCamera* camera) {
        DriverTriggerSetting setting;
        camera->GetTriggerSetting(&setting);
        return setting;
    }
    // Sends the same WM_COMMAND a button sends when clicked, with no control window in lParam.
    static void Click(CWnd& page, int id) {
        page.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
    }
    static QString Text(CWnd& page, int id) { return page.GetDlgItemText(id); }
    static bool Enabled(CWnd& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled(); }
    // An event of the page's own, as any message that reaches its window.
    static void Nudge(CWnd& page, int times = 1) {
        for (int i = 0; i < times; ++i) {
            QEvent event(QEvent::User);
            QCoreApplication::sendEvent(page.GetQWidget(), &event);
        }
    }
    // Events until the page's next one refreshes it (whatever it has counted so far).
    static void NudgeToTheEdge(CWnd& page, const CPageEventCounter& counter) {
        Nudge(page, counter.GetPeriod() - 1 - counter.GetCount());
        ASSERT_EQ(counter.GetCount(), counter.GetPeriod() - 1);
    }

    // Supplies the host services handed to every simulated driver.
    SimHostClock m_clock;
    CNoWaitHost m_host;
    CLoggingGroup m_group;
    CProvider m_provider;
    CFinder m_finder;
    std::unique_ptr<CCamView> m_view;
    CWnd m_window;
    Log m_log;
    // Third id component for Open. It goes up by one with each device.
    int m_count = 0;
};

// The tree as "level:text@image", in order.
std::vector<QString> Dump(CTreeCtrl& tree) {
    std::vector<QString> out;
    // A std::function so the lambda can call itself. It walks depth first, writing each item
    // before its children and then moving to its next sibling. Only the normal image is kept, and
    // -1 shows an item whose image could not be read.
    const std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM item, int level) {
        for (; item; item = tree.GetNextSiblingItem(item)) {
            int image = -1;
            int selected = -1;
            tree.GetItemImage(item, image, selected);
            out.push_back(
                QStringLiteral("%1:%2@%3").arg(level).arg(tree.GetItemText(item)).arg(image));
            walk(tree.GetChildItem(item), level + 1);
        }
    };
    walk(tree.GetRootItem(), 0);
    return out;
}

// The card records at 500 Hz and the camera's exposure of 2500e-9 s shows as "2.50 usec". Before
// any device joins the group, the tree holds only the "No Devices" item.
TEST_F(RecordPagesTest, DevicesTabShowsEachDeviceWithItsRecordParameters) {
    auto card = std::make_unique<CSimCard>(&m_clock.services, 1, 0, 4, 1 << 16, 1u);
    ASSERT_EQ(card->SetRecordRate(500), 0);
    auto camera = std::make_unique<CSimCamera>(&m_clock.services, 1, 0, false, int64_t(1) << 26);
    ASSERT_EQ(camera->SetExposure(2500e-9), 0);
    CDevice* cardDevice = Open(std::move(card), kDeviceTypeDataCard, QStringLiteral("Card A"));
    CDevice* cameraDevice = Open(std::move(camera), kDeviceTypeCamera, QStringLiteral("Cam B"));

    CDevicesTab page;
    page.SetProvider(&m_provider);
    ASSERT_TRUE(page.Create(&m_window));
    EXPECT_EQ(Dump(page.GetTree()), std::vector<QString>({"0:No Devices@2"}));

    // Joining the card's group, the camera takes the card's rate.
    m_group.AddDevice(Handle(cardDevice));
    m_group.AddDevice(Handle(cameraDevice));
    std::vector<QString> labels;
    std::vector<DWORD> images;
    // BuildLabels is static and fills labels and images in step, one image per label, without
    // touching the page.
    CDevicesTab::BuildLabels(m_group, &labels, &images);
    EXPECT_EQ(labels, std::vector<QString>({"0:Devices", "1:Card A", "2:Rate 500.00 Hz",
                                            "2:Points/Frame 1", "1:Cam B", "2:Rate 500.00 Hz",
                                            "2:Resolution 1280 x1024", "2:Exposure   2.50 usec"}));
    // Image 2 marks the root, 1 the card, 3 the camera and 0 each parameter line.
    EXPECT_EQ(images, std::vector<DWORD>({2, 1, 0, 0, 3, 0, 0, 0}));

    // The group changed its devices: the next event of the page rebuilds the tree.
    EXPECT_EQ(Dump(page.GetTree()), std::vector<QString>({"0:No Devices@2"}));
    // One event of the page is enough here for it to notice the two new devices and rebuild.
    Nudge(page);
    EXPECT_EQ(page.GetLastDeviceCount(), 2);
    EXPECT_EQ(Dump(page.GetTree()),
              std::vector<QString>({"0:Devices@2", "1:Card A@1", "2:Rate 500.00 Hz@0",
                                    "2:Points/Frame 1@0", "1:Cam B@3", "2:Rate 500.00 Hz@0",
                                    "2:Resolution 1280 x1024@0", "2:Exposure   2.50 usec@0"}));

    // A device the group cannot hand out any more is left out; without a group nothing shows.
    OpenDevices::CloseAt(OpenDevices::FindByHandle(Handle(cardDevice)));
    page.OnGroupChanged();
    // Closing the card drops its own line and its two parameter lines: 8 - 3 = 5 items remain.
    EXPECT_EQ(Dump(page.GetTree()).size(), 5u);
    m_provider.target = nullptr;
    page.OnGroupChanged();
    EXPECT_TRUE(Dump(page.GetTree()).empty());
}

// The add buttons ask the group's owner for a kind of device. When the group has no owner, a click
// changes nothing.
TEST_F(RecordPagesTest, DevicesTabAsksTheGroupsOwnerForACameraOrADataCard) {
    CDevicesTab page;
    page.SetProvider(&m_provider);
    ASSERT_TRUE(page.Create(&m_window));
    // Without an owner the buttons do nothing.
    Click(page, CDevicesTab::kAddCamera);
    COwner owner;
    m_group.SetOwner(&owner);
    Click(page, CDevicesTab::kAddCamera);
    Click(page, CDevicesTab::kAddDataCard);
    // The kinds arrive in click order. The click made before the owner was set left no entry.
    EXPECT_EQ(owner.kinds, std::vector<int>({kDeviceTypeCamera, kDeviceTypeDataCard}));
    // The buttons are the page's own drawn ones in the template's places.
    ASSERT_NE(page.GetAddCameraButton().GetSafeHwnd(), nullptr);
    // The dialog item at the template's id is the page's own button object, not a separate
    // control.
    EXPECT_EQ(page.GetDlgItem(CDevicesTab::kAddCamera), &page.GetAddCameraButton());
    EXPECT_EQ(page.GetAddDataCardButton().GetTooltipText(), QStringLiteral("Add Data Card"));
    m_group.SetOwner(nullptr);
}

// Codes 1 to 5 have plain names for subtype 1. Subtypes 14 and 3 rename some codes, and subtype 15
// names code 3 "Default". Code 4 with subtype 14 still gets the plain name. Codes 0 and 6 fall
// outside the table, so the fallback text passed in comes back.
TEST_F(RecordPagesTest, TriggerTypeNamesFollowTheCameraSubtype) {
    struct Case {
        int code;
        int subtype;
        const char* text;
    };
    const Case cases[] = {{1, 1, "Rising Edge"},
                          {2, 1, "Falling Edge"},
                          {3, 1, "Rising Or Falling"},
                          {4, 1, "Record On High"},
                          {5, 1, "Record On Low"},
                          {1, 14, "TTL Logic - Rising"},
                          {2, 3, "Hand Switch - Falling"},
                          {3, 15, "Default"},
                          {4, 14, "Record On High"},
                          {0, 1, "kept"},
                          {6, 14, "kept"}};
    for (const Case& c : cases) {
        EXPECT_EQ(CTriggerAdjustTab::TriggerTypeText(c.code, c.subtype, QStringLiteral("kept")),
                  QString::fromLatin1(c.text))
            << c.code << " " << c.subtype;
    }
}

// Subtype 14 is the one that names the rising edge "TTL Logic - Rising". The box shows that name.
TEST_F(RecordPagesTest, TriggerAdjustShowsTheCameraInFrontAndOffersTheTypesItTakes) {
    AddCameraInFront(14);
    CTriggerAdjustTab page;
    page.SetGroupProvider(&m_provider);
    page.SetViewFinder(&m_finder);
    ASSERT_TRUE(page.Create(&m_window));
    // m = 1000, p = 100 at 1000 frames a second.
    EXPECT_EQ(Text(page, CTriggerAdjustTab::kPreFrames), "900");
    EXPECT_EQ(Text(page, CTriggerAdjustTab::kPostFrames), "99");
    // A camera has no samples, so "-" is shown.
    EXPECT_EQ(Text(page, CTriggerAdjustTab::kPreSamples), "-");
    EXPECT_EQ(Text(page, CTriggerAdjustTab::kPostSamples), "-");
    EXPECT_EQ(Text(page, CTriggerAdjustTab::kPreTime), "  0.90");
    EXPECT_EQ(Text(page, CTriggerAdjustTab::kPostTime), "  0.10");
    // 900 of 1000 frames come before the trigger, which gives 90 percent.
    EXPECT_EQ(Text(page, CTriggerAdjustTab::kPercent), "90");
    EXPECT_EQ(Text(page, CTriggerAdjustTab::kPreTriggerButton), "90 %");
    double value = 0;
    ASSERT_EQ(page.GetSlide().GetPointerValue(1, &value), S_OK);
    // The slide stands at m - p + 1 = 1000 - 100 + 1 = 901 on a range of 1 to 1000.
    EXPECT_EQ(value, 901);
    double minimum = 0;
    double maximum = 0;
    page.GetSlide().GetRange(&minimum, &maximum);
    EXPECT_EQ(std::pair(minimum, maximum), std::pair(1.0, 1000.0));
    for (int id : {CTriggerAdjustTab::kTriggerType, CTriggerAdjustTab::kPreTriggerButton,
                   CTriggerAdjustTab::kSlide})
        EXPECT_TRUE(Enabled(page, id)) << id;

    // The box names the type as the camera calls it; its list offers the plain names.
    CComboBox* combo = &page.GetTriggerTypeBox();
    EXPECT_EQ(combo->GetWindowText(), "TTL Logic - Rising");
    // Dropping the list rebuilds it with one plain name for each edge type. The box keeps the
    // camera's own wording until a choice is made.
    page.OnTriggerTypeDropDown();
    QStringList offered;
    for (int i = 0; i < combo->GetCount(); ++i)
        offered << combo->GetLBText(i);
    EXPECT_EQ(offered, QStringList({"Rising Edge", "Falling Edge", "Rising Or Falling"}));
    EXPECT_EQ(combo->GetWindowText(), "TTL Logic - Rising");
    // Creating the page and dropping the list leave exactly one command at the group.
    EXPECT_EQ(m_group.Codes(), std::vector<int>({CTriggerAdjustTab::kCmdTriggerChanged}));
}

TEST_F(RecordPagesTest, TriggerTypeChoiceWritesTheTypeAndTellsTheGroup) {
    CTestCamera* camera = AddCameraInFront();
    CTriggerAdjustTab page;
    page.SetGroupProvider(&m_provider);
    page.SetViewFinder(&m_finder);
    ASSERT_TRUE(page.Create(&m_window));
    CComboBox* combo = &page.GetTriggerTypeBox();
    page.OnTriggerTypeDropDown();
    m_group.commands.clear();
    // Closed without a choice, or on an entry the list built never held: nothing.
    page.OnTriggerTypeCloseUp();
    combo->AddString(QStringLiteral("stray"));
    combo->SetCurSel(3);
    page.OnTriggerTypeCloseUp();
    EXPECT_TRUE(m_log.empty());
    EXPECT_TRUE(m_group.commands.empty());

    // Index 1 is "Falling Edge", type 2. Only the type changes: the 100 frames after the trigger
    // are written back unchanged.
    combo->SetCurSel(1);
    page.OnTriggerTypeCloseUp();
    ASSERT_FALSE(m_log.empty());
    EXPECT_EQ(m_log.front(), "SetTriggerSetting(2,100,-1)");
    ASSERT_EQ(m_group.commands.size(), 1u);
    EXPECT_EQ(m_group.commands[0].code, CTriggerAdjustTab::kCmdTriggerType);
    // The group hears the new type as a VT_I4 array whose first value is the type.
    EXPECT_EQ(m_group.commands[0].valuesType, VT_ARRAY | VT_I4);
    EXPECT_EQ(m_group.commands[0].firstInt, 2);
    EXPECT_EQ(TriggerOf(camera).type, kTriggerFallingEdge);
    EXPECT_EQ(combo->GetWindowText(), "Falling Edge");
}

TEST_F(RecordPagesTest, ASlideStepMovesTheTriggerByAHundredthOfTheMemory) {
    CTestCamera* camera = AddCameraInFront();
    CTriggerAdjustTab page;
    page.SetGroupProvider(&m_provider);
    page.SetViewFinder(&m_finder);
    ASSERT_TRUE(page.Create(&m_window));
    // The slide position maps to p = 1001 - slide for longer moves. For example, 801 gives 200 and
    // 951 gives 50. One step from 901 is the exception: it jumps by a hundredth of the memory
    // instead.
    struct Case {
        int slideValue;  // with p = 100 the slide stands at 901
        int post;
    };
    // One step either way jumps (by 10 after, by 9 before, as the step rule has it); longer
    // moves go where the slide points.
    for (const Case& c : {Case{900, 110}, Case{902, 91}, Case{801, 200}, Case{951, 50}}) {
        DriverTriggerSetting setting = TriggerOf(camera);
        // Every case restarts from p = 100, so the slide starts at 901 each time.
        setting.postTriggerFrames = 100;
        camera->SetTriggerSetting(setting);
        page.Refresh();
        page.OnSlideMouseDown();
        // The release flag is 0 while the mouse is down and becomes 1 once it is let go.
        EXPECT_EQ(page.GetReleaseFlag(), 0);
        page.GetSlide().SetPointerValue(1, c.slideValue);
        page.OnSlideTracking(c.slideValue);
        // While the slide is being dragged, the percent field shows "-" instead of a number.
        EXPECT_EQ(Text(page, CTriggerAdjustTab::kPercent), "-");
        m_group.commands.clear();
        page.OnSlideMouseUp();
        EXPECT_EQ(page.GetReleaseFlag(), 1);
        EXPECT_EQ(TriggerOf(camera).postTriggerFrames, c.post) << c.slideValue;
        EXPECT_EQ(m_group.Codes(), std::vector<int>({CTriggerAdjustTab::kCmdCheckTrigger}));
        // The shown post count is one less than p, because the trigger frame is counted apart.
        EXPECT_EQ(Text(page, CTriggerAdjustTab::kPostFrames), QString::number(c.post - 1));
    }
}

// The slide dragged with the mouse to either end, and past it, from one step short of that end
// (where the step rule jumps by a hundredth of the memory): the camera gets a trigger position
// within its frames, and the page reads back no negative count, the counts before and after the
// trigger and the trigger frame making up the frames.
TEST_F(RecordPagesTest, TriggerAdjustSlideAtEitherEndKeepsTheCountsWithinTheFrames) {
    CTestCamera* camera = AddCameraInFront();
    CTriggerAdjustTab page;
    page.SetGroupProvider(&m_provider);
    page.SetViewFinder(&m_finder);
    ASSERT_TRUE(page.Create(&m_window));
    // The first CSlideWidget among the page's children is used.
    CSlideWidget* slide = nullptr;
    for (QWidget* child : page.GetQWidget()->findChildren<QWidget*>())
        slide = slide ? slide : dynamic_cast<CSlideWidget*>(child);
    ASSERT_NE(slide, nullptr);
    constexpr int kFrames = 1000;
    const int right = slide->width() - 1;
    struct Case {
        const char* name;
        int post;  // before the drag
        int toX;   // where the mouse lets go
        int written;
        const char* pre;
        const char* shownPost;
    };
    // p = 999 puts the slide at 2, one step short of the left end. p = 2 puts it at 999, one step
    // short of the right end. Both ends write a p inside 1 to 1000.
    const Case cases[] = {
        {"one step to the left end", kFrames - 1, CSlideWidget::kTrackMargin, kFrames, "0", "999"},
        {"one step past the left end", kFrames - 1, -40, kFrames, "0", "999"},
        {"across to the left end", 500, CSlideWidget::kTrackMargin, kFrames, "0", "999"},
        {"one step to the right end", 2, right - CSlideWidget::kTrackMargin, 1, "999", "0"},
        {"one step past the right end", 2, right + 40, 1, "999", "0"},
        {"across to the right end", 500, right + 40, 1, "999", "0"},
    };
    const int y = slide->height() / 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriverTriggerSetting setting = TriggerOf(camera);
        setting.postTriggerFrames = c.post;
        ASSERT_EQ(camera->SetTriggerSetting(setting), 0);
        page.Refresh();
        double at = 0;
        ASSERT_EQ(page.GetSlide().GetPointerValue(1, &at), S_OK);
        // The press lands on the pointer's own pixel, so the drag takes hold of the pointer.
        const QPoint press(slide->PositionOf(at), y);
        QTest::mousePress(slide, Qt::LeftButton, Qt::NoModifier, press);
        QTest::mouseMove(slide, QPoint(c.toX, y));
        QTest::mouseRelease(slide, Qt::LeftButton, Qt::NoModifier, QPoint(c.toX, y));
        EXPECT_EQ(page.GetReleaseFlag(), 1);
        EXPECT_EQ(TriggerOf(camera).postTriggerFrames, c.written);
        EXPECT_EQ(Text(page, CTriggerAdjustTab::kPreFrames), c.pre);
        EXPECT_EQ(Text(page, CTriggerAdjustTab::kPostFrames), c.shownPost);
        // The shown counts plus the trigger frame must equal the 1000 frames in every case.
        EXPECT_EQ(Text(page, CTriggerAdjustTab::kPreFrames).toInt() +
                      Text(page, CTriggerAdjustTab::kPostFrames).toInt() + 1,
                  kFrames);
        // The camera records with that trigger position.
        ASSERT_EQ(camera->SetMode(kModeArmed), 0);
        ASSERT_EQ(camera->SetMode(kModeLive), 0);
    }
}

TEST_F(RecordPagesTest, TriggerAdjustFieldsForRatesDataDevicesAndIdleDevices) {
    // A data card type with ten points a frame and a zero rate. The counts are given in the
    // device's frames with samples beside them, and the times come out as zero.
    CTestCamera* camera = AddCameraInFront(1, kDeviceTypeDataCard);
    camera->pointsPerFrame = 10;
    camera->rate = 0.0;
    CTriggerAdjustTab page;
    page.SetGroupProvider(&m_provider);
    page.SetViewFinder(&m_finder);
    ASSERT_TRUE(page.Create(&m_window));
    // A data device: counts by its frames, samples beside them; no rate: no times.
    EXPECT_EQ(Text(page, CTriggerAdjustTab::kPreFrames), "90");
    EXPECT_EQ(Text(page, CTriggerAdjustTab::kPostFrames), "9");
    EXPECT_EQ(Text(page, CTriggerAdjustTab::kPreSamples), "811");
    EXPECT_EQ(Text(page, CTriggerAdjustTab::kPostSamples), "99");
    EXPECT_EQ(Text(page, CTriggerAdjustTab::kPreTime), "  0.00");
    EXPECT_EQ(Text(page, CTriggerAdjustTab::kPostTime), "  0.00");

    // Neither live nor recording: the fields stay, the controls go grey.
    ASSERT_EQ(camera->SetMode(kModeIdle), 0);
    DriverTriggerSetting setting = TriggerOf(camera);
    setting.postTriggerFrames = 500;
    camera->SetTriggerSetting(setting);
    // One full poll period guarantees at least one refresh. The pre count still shows the old 90
    // even though p is now 500.
    Nudge(page, CTriggerAdjustTab::kPollPeriod);
    EXPECT_EQ(Text(page, CTriggerAdjustTab::kPreFrames), "90");
    for (int id : {CTriggerAdjustTab::kTriggerType, CTriggerAdjustTab::kPreTriggerButton,
                   CTriggerAdjustTab::kSlide})
        EXPECT_FALSE(Enabled(page, id)) << id;
    // Recording again: the 50th event of the page shows the new setting, which the controls
    // leave as it is while the device records with it.
    ASSERT_EQ(camera->SetMode(kModeArmed), 0);
    NudgeToTheEdge(page, page.GetEventCounter());
    EXPECT_EQ(Text(page, CTriggerAdjustTab::kPreFrames), "90");
    Nudge(page);
    // p = 500 on the 1000-frame memory with ten points a frame reads back as 50.
    EXPECT_EQ(Text(page, CTriggerAdjustTab::kPreFrames), "50");
    for (int id : {CTriggerAdjustTab::kTriggerType, CTriggerAdjustTab::kPreTriggerButton,
                   CTriggerAdjustTab::kSlide})
        EXPECT_FALSE(Enabled(page, id)) << id;
    // Live: they take a new one.
    ASSERT_EQ(camera->SetMode(kModeLive), 0);
    // Back to live: after the edge and one more event, the controls are enabled again.
    NudgeToTheEdge(page, page.GetEventCounter());
    Nudge(page);
    EXPECT_TRUE(Enabled(page, CTriggerAdjustTab::kSlide));
}

TEST_F(RecordPagesTest, PreTriggerCountIsAskedForAndWritten) {
    CTestCamera* camera = AddCameraInFront();
    CTriggerAdjustTab page;
    page.SetGroupProvider(&m_provider);
    page.SetViewFinder(&m_finder);
    ASSERT_TRUE(page.Create(&m_window));
    // The handler is set up before OnPreTriggerCount because that call runs the dialog modally and
    // only returns after OK.
    bool seen = false;
    QString title;
    QString prompt;
    WhenModal<CSliderNumberDlg>(
        [&](CSliderNumberDlg* dialog) {
            title = dialog->GetWindowText();
            prompt = dialog->GetDlgItemText(CSliderNumberDlg::kPromptId);
            // The dialog starts at the current pre count of 900.
            EXPECT_EQ(dialog->GetValue(), 900);
            EXPECT_EQ(dialog->GetFlag(), 1);
            dialog->SetDlgItemText(CSliderNumberDlg::kValueId, QStringLiteral("250"));
            dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        },
        &seen);
    m_group.commands.clear();
    page.OnPreTriggerCount();
    ASSERT_TRUE(seen);
    EXPECT_EQ(title, "Pre-Trigger");
    EXPECT_EQ(prompt, "Enter desired Pre-Trigger Count\n(including Trigger Frame)");
    // Entering 250 frames before the trigger writes p = 1000 - 250 = 750, with the type left at
    // rising (1).
    EXPECT_EQ(m_log, Log({"SetTriggerSetting(1,750,-1)"}));
    EXPECT_EQ(m_group.Codes(), std::vector<int>({CTriggerAdjustTab::kCmdTriggerChanged}));
    EXPECT_EQ(Text(page, CTriggerAdjustTab::kPreFrames), "250");

    // A camera that cannot tell its memory: the message, nothing else.
    camera->maxFramesFails = true;
    m_log.clear();
    // The message box must come up and is answered with OK. The test then checks that no setting
    // call followed.
    Prompter().ExpectMessageBox(QString::fromLatin1(CTriggerAdjustTab::kMaxFramesError), IDOK);
    page.OnPreTriggerCount();
    EXPECT_TRUE(m_log.empty());
}

// The five flags of Enabling are compared as a whole. Cases with the chain setting off, or with no
// open device, expect the default of all false.
TEST_F(RecordPagesTest, RecordButtonsFollowTheGroupsState) {
    using E = CRecordTab::Enabling;
    struct Case {
        int chain;
        bool open;
        int state;
        int first;
        int second;
        int mayRecord;
        E enabling;
    };
    // The value-initialized Enabling is all false.
    const E none{};
    const Case cases[] = {
        // Without the chain setting or an open device nothing goes.
        {0, true, CRecordGroup::kLive, 1, 0, 1, none},
        {1, false, CRecordGroup::kLive, 1, 0, 1, none},
        // Idle or unknown: live or record.
        {1, true, CRecordGroup::kIdle, 1, 0, 1, {true, true, false, false, false}},
        {1, true, CRecordGroup::kUnknown, 1, 0, 1, {true, true, false, false, false}},
        {1, true, CRecordGroup::kPlayback, 1, 0, 1, {true, true, false, false, false}},
        // Live: record, stop, idle.
        {1, true, CRecordGroup::kLive, 1, 0, 1, {true, true, false, true, true}},
        // Recording: trigger and stop while the group takes commands.
        {1, true, CRecordGroup::kRecord, 1, 0, 1, {true, false, true, true, true}},
        {1, true, CRecordGroup::kRecord, 1, 1, 1, {true, false, false, false, true}},
        {1, true, CRecordGroup::kRecord, 0, 0, 1, {true, false, false, true, true}},
        // An automatic download drives the group: no record, no trigger.
        {1, true, CRecordGroup::kRecord, 1, 0, 0, {true, false, false, true, true}},
        {1, true, CRecordGroup::kLive, 1, 0, 0, {true, false, false, true, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CRecordTab::EnablingFor(c.chain, c.open, c.state, c.first, c.second, c.mayRecord),
                  c.enabling)
            << c.chain << c.open << " state " << c.state << " " << c.first << c.second
            << c.mayRecord;
    }
}

TEST_F(RecordPagesTest, RecordPageDrivesItsGroupUnderTheAlternateNotification) {
    CTestCamera* camera = AddCameraInFront();
    // The camera is put in idle, so the first step, OnLive, changes the group's state.
    ASSERT_EQ(camera->SetMode(kModeIdle), 0);
    CRecordTab page;
    page.SetGroupProvider(&m_provider);
    ASSERT_TRUE(page.Create(&m_window));
    const std::pair<int, UINT> icons[] = {{CRecordTab::kLive, CRecordTab::kLiveIcon},
                                          {CRecordTab::kRecord, CRecordTab::kRecordIcon},
                                          {CRecordTab::kTrigger, CRecordTab::kTriggerIcon},
                                          {CRecordTab::kStop, CRecordTab::kStopIcon},
                                          {CRecordTab::kIdle, CRecordTab::kIdleIcon}};
    for (const auto& [id, icon] : icons) {
        auto* button = qobject_cast<QAbstractButton*>(page.GetDlgItem(id)->GetQWidget());
        ASSERT_NE(button, nullptr);
        const QImage shown = button->icon().pixmap(16, 16).toImage();
        // Compares only the centre pixel of each button's 16 x 16 icon with the icon loaded from
        // resources.
        EXPECT_EQ(shown.pixel(8, 8), CResourceChain::LoadIcon(icon).pixel(8, 8)) << id;
    }
    // The chain check says the setting and stays hidden; it still turns the setting.
    EXPECT_FALSE(page.GetDlgItem(CRecordTab::kChain)->IsWindowVisible());
    EXPECT_EQ(page.IsDlgButtonChecked(CRecordTab::kChain), 1u);
    // Each call flips the group's chain setting. With it at 0, Refresh disables Live, as in the
    // first EnablingFor case; a second call turns it back on.
    page.OnChainRecording();
    EXPECT_EQ(m_group.GetChainSetting(), 0);
    page.Refresh();
    EXPECT_FALSE(Enabled(page, CRecordTab::kLive));
    page.OnChainRecording();
    page.Refresh();
    EXPECT_TRUE(Enabled(page, CRecordTab::kLive));

    // Each press must reach the driver with the alternate notification on, which the " alt" suffix
    // shows, and must leave it off when it returns.
    const struct {
        std::function<void()> press;
        const char* call;
        int state;
    } steps[] = {
        {[&] { page.OnLive(); }, "SetMode(1) alt", CRecordGroup::kLive},
        {[&] { page.OnRecord(); }, "SetMode(3) alt", CRecordGroup::kRecord},
        {[&] { page.OnTrigger(); }, "Trigger alt", CRecordGroup::kRecord},
        {[&] { page.OnStop(); }, "Stop alt", CRecordGroup::kRecord},
        {[&] { page.OnIdle(); }, "SetMode(5) alt", CRecordGroup::kIdle},
    };
    for (const auto& step : steps) {
        m_log.clear();
        step.press();
        EXPECT_NE(std::find(m_log.begin(), m_log.end(), step.call), m_log.end()) << step.call;
        EXPECT_EQ(GetAlternateNotification(), 0) << step.call;
        EXPECT_EQ(m_group.GetState(), step.state) << step.call;
    }
    // Idle again: live and record; the group gone: nothing.
    EXPECT_TRUE(Enabled(page, CRecordTab::kRecord));
    EXPECT_FALSE(Enabled(page, CRecordTab::kTrigger));
    // With no group, UpdatePage disables all five buttons.
    m_provider.target = nullptr;
    page.UpdatePage();
    for (int id : {CRecordTab::kLive, CRecordTab::kRecord, CRecordTab::kTrigger, CRecordTab::kStop,
                   CRecordTab::kIdle})
        EXPECT_FALSE(Enabled(page, id)) << id;
}

TEST_F(RecordPagesTest, VideoTriggerPresetsAndPromptsGoToTheCamera) {
    CTestCamera* camera = AddCameraInFront();
    CVideoTriggerTab page;
    page.SetViewFinder(&m_finder);
    ASSERT_TRUE(page.Create(&m_window));
    struct Case {
        int combo;
        int item;
        QStringList offered;
        const char* title;
        const char* prompt;
    };
    // The level boxes and the training box end in "User...", which asks for a number instead of
    // sending one.
    const QStringList levels = {"5", "10", "20", "40", "100", "200", "User..."};
    const Case cases[] = {
        {CVideoTriggerTab::kRisingCombo, kVideoTriggerRising, levels, "Rising Level",
         "Desired Rising Level :"},
        {CVideoTriggerTab::kFallingCombo, kVideoTriggerFalling, levels, "Falling Level",
         "Desired Falling Level :"},
        {CVideoTriggerTab::kTrainingCombo,
         kVideoTriggerTraining,
         {"1", "10", "25", "50", "100", "User..."},
         "Training Count",
         "Desired Training Count :"},
    };
    for (const Case& c : cases) {
        auto* combo = dynamic_cast<CComboBox*>(page.GetDlgItem(c.combo));
        ASSERT_NE(combo, nullptr) << "the page binds its boxes";
        page.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(c.combo), CBN_DROPDOWN), 0);
        QStringList offered;
        for (int i = 0; i < combo->GetCount(); ++i)
            offered << combo->GetLBText(i);
        EXPECT_EQ(offered, c.offered) << c.title;
        // The drop-down leaves no selection, so the SELCHANGE below is what chooses the entry.
        EXPECT_EQ(combo->GetCurSel(), CB_ERR);

        // A preset goes straight to the camera.
        m_log.clear();
        // Index 2 is 20 for a level and 25 for training. It goes to the camera as the item's value
        // with no prompt.
        combo->SetCurSel(2);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(c.combo), CBN_SELCHANGE), 0);
        EXPECT_EQ(m_log, Log({"SetVideoTriggerItem(" + std::to_string(c.item) + "," +
                              c.offered[2].toStdString() + ")"}));

        // "User..." asks; a cancelled prompt sends nothing, an answer is sent.
        for (const int answer : {IDCANCEL, IDOK}) {
            m_log.clear();
            bool seen = false;
            QString title;
            QString prompt;
            WhenModal<CNumberEntryDlg>(
                [&](CNumberEntryDlg* dialog) {
                    title = dialog->GetWindowText();
                    prompt = dialog->GetDlgItemText(CNumberEntryDlg::kPromptId);
                    dialog->SetDlgItemText(CNumberEntryDlg::kValueId, QStringLiteral("77"));
                    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
                },
                &seen);
            // The last entry is "User..." in every list.
            combo->SetCurSel(combo->GetCount() - 1);
            page.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(c.combo), CBN_SELCHANGE), 0);
            ASSERT_TRUE(seen) << c.title;
            EXPECT_EQ(title, QString::fromLatin1(c.title));
            EXPECT_EQ(prompt, QString::fromLatin1(c.prompt));
            const Log expected =
                answer == IDOK ? Log({"SetVideoTriggerItem(" + std::to_string(c.item) + ",77)"})
                               : Log();
            EXPECT_EQ(m_log, expected) << c.title;
        }
    }
    int value = 0;
    camera->GetVideoTriggerItem(kVideoTriggerTraining, &value);
    EXPECT_EQ(value, 77);
}

TEST_F(RecordPagesTest, VideoTriggerEditsTrainingAndLevelText) {
    CTestCamera* camera = AddCameraInFront();
    CVideoTriggerTab page;
    page.SetViewFinder(&m_finder);
    ASSERT_TRUE(page.Create(&m_window));
    // The arrows send their edits; the unlabelled buttons read the camera's values back.
    page.SetDlgItemText(CVideoTriggerTab::kRisingEdit, QStringLiteral("210"));
    page.SetDlgItemText(CVideoTriggerTab::kFallingEdit, QStringLiteral("not a number"));
    page.SetDlgItemText(CVideoTriggerTab::kTrainingEdit, QStringLiteral("12"));
    Click(page, CVideoTriggerTab::kSendRising);
    Click(page, CVideoTriggerTab::kSendFalling);
    Click(page, CVideoTriggerTab::kSendTraining);
    EXPECT_EQ(m_log, Log({"SetVideoTriggerItem(0,210)", "SetVideoTriggerItem(2,12)"}));
    camera->SetVideoTriggerItem(kVideoTriggerFalling, 30);
    camera->SetVideoTriggerItem(kVideoTriggerTraining, 40);
    // Reading the levels leaves the training edit at 12. The rising edit shows 210 because the
    // camera now holds the value sent above.
    Click(page, CVideoTriggerTab::kReadLevels);
    EXPECT_EQ(Text(page, CVideoTriggerTab::kRisingEdit), "210");
    EXPECT_EQ(Text(page, CVideoTriggerTab::kFallingEdit), "30");
    EXPECT_EQ(Text(page, CVideoTriggerTab::kTrainingEdit), "12");
    Click(page, CVideoTriggerTab::kReadTraining);
    EXPECT_EQ(Text(page, CVideoTriggerTab::kTrainingEdit), "40");

    // "Train on Record" goes to the camera; the 15th event shows what the camera holds.
    page.CheckDlgButton(CVideoTriggerTab::kTrainOnRecord, BST_CHECKED);
    Click(page, CVideoTriggerTab::kTrainOnRecord);
    int onRecord = 0;
    camera->GetVideoTriggerItem(kVideoTriggerTrainOnRecord, &onRecord);
    EXPECT_EQ(onRecord, 1);
    camera->SetVideoTriggerItem(kVideoTriggerTrainOnRecord, 0);
    // The camera is reset to 0 behind the page's back. The box keeps the old state until the
    // refresh event after the edge.
    NudgeToTheEdge(page, page.GetEventCounter());
    EXPECT_EQ(page.IsDlgButtonChecked(CVideoTriggerTab::kTrainOnRecord), 1u);
    Nudge(page);
    EXPECT_EQ(page.IsDlgButtonChecked(CVideoTriggerTab::kTrainOnRecord), 0u);

    // In front of a data playback the page edits the camera that goes with it; a playback
    // without one, like no window at all, sends nothing.
    CCamView* camView = m_finder.view;
    // With no camera view in front, the page reaches the camera only through the finder's partner
    // for this data view.
    CDataView dataView;
    m_finder.view = nullptr;
    m_finder.dataView = &dataView;
    m_finder.partner = camView;
    m_log.clear();
    Click(page, CVideoTriggerTab::kSendRising);
    EXPECT_EQ(m_log, Log({"SetVideoTriggerItem(0,210)"}));
    m_finder.partner = nullptr;
    m_log.clear();
    Click(page, CVideoTriggerTab::kSendRising);
    // With no partner, neither sending a level nor retraining logs any call.
    Click(page, CVideoTriggerTab::kRetrain);
    EXPECT_TRUE(m_log.empty());
    // A data-play view keeps the camera window it was matched with, after the finder forgets it
    // too, and forgets it once that window is gone.
    auto* shown = new CCamView;
    // A second view that is linked to the same camera handle and is a real child window, so
    // destroying it can be observed.
    shown->GetLink().SetHandle(camView->GetLink().GetHandle());
    ASSERT_TRUE(shown->Create(nullptr, QString(), WS_CHILD, CRect(0, 0, 8, 8), &m_window, 7));
    CDataPlayView playback;
    m_finder.dataView = &playback;
    m_finder.partner = shown;
    // Sending while the finder pairs the playback with shown makes the playback remember that
    // window as its partner.
    Click(page, CVideoTriggerTab::kSendRising);
    EXPECT_EQ(playback.GetDisplayPartner(), shown);
    m_finder.partner = nullptr;
    m_log.clear();
    // The finder no longer pairs them, yet the playback's remembered partner still routes the
    // level to the camera.
    Click(page, CVideoTriggerTab::kSendRising);
    EXPECT_EQ(m_log, Log({"SetVideoTriggerItem(0,210)"}));
    // Destroying the window clears the playback's partner, so the next send has no camera.
    shown->DestroyWindow();
    EXPECT_EQ(playback.GetDisplayPartner(), nullptr);
    m_log.clear();
    Click(page, CVideoTriggerTab::kSendRising);
    EXPECT_TRUE(m_log.empty());
    // With no window in front at all, the page sends nothing.
    m_finder.dataView = nullptr;
    m_log.clear();
    Click(page, CVideoTriggerTab::kSendRising);
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(Text(page, CVideoTriggerTab::kLevelText), "Video Trigger Level : ");
}

}  // namespace
