/*
 * Tests CRecordGroup over simulated cameras and cards wrapped in CLogged, whose mode, role,
 * trigger, stop and setting calls all go into one shared log in call order. TestHost plays the
 * host: it logs waits and moves the simulated clock on instead of sleeping, and answers the
 * closing, playback and record-choice questions from public fields. StateLog and Completion record
 * what the group tells its listeners. The fixture builds a fresh group for each test; AddCamera
 * and AddCard configure a device, put it in OpenDevices and add it to the group by handle. Send
 * packs a command as VARIANTs the way a record page does, and the tests compare filtered logs,
 * prompts and device settings afterwards.
 */
#include "devices/core/RecordGroup.h"

#include "devices/core/Device.h"
#include "devices/core/IRecordGroupHost.h"
#include "devices/core/IRecordGroupListener.h"
#include "devices/core/IRecordingCompleteHandler.h"
#include "devices/core/OpenDeviceList.h"
#include "devices/core/RecordGroupListener.h"
#include "devices/sim/SimCamera.h"
#include "devices/sim/SimCard.h"
#include "devices/sim/SimDriver.h"
#include "devices/sim/tests/SimHostClock.h"
#include "platform/com/MemorySettingsStore.h"
#include "platform/com/SafeArray.h"
#include "testsupport/IsolatedTest.h"

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The record group over simulated devices whose calls go into one log, in the order the devices
// receive them: "cam1 SetMode(3)", "wait 100" for the pause between master and slaves.

namespace {

using Log = std::vector<std::string>;

// Wraps any simulated device type. Each override writes "name call" and then forwards to Base, so
// behaviour, including scripted refusals, is unchanged and the log keeps the order in which
// devices receive calls.
template <class Base>
class CLogged : public Base {
public:
    // The log and name come first; every other argument goes unchanged to the Base constructor.
    template <class... Args>
    CLogged(Log* log, std::string name, Args&&... args)
        : Base(std::forward<Args>(args)...), m_log(log), m_name(std::move(name)) {}

    int SetMode(int mode) override {
        Write("SetMode(" + std::to_string(mode) + ")");
        return Base::SetMode(mode);
    }
    int SetRole(int role) override {
        Write("SetRole(" + std::to_string(role) + ")");
        return Base::SetRole(role);
    }
    int Trigger() override {
        Write("Trigger");
        return Base::Trigger();
    }
    int Stop() override {
        Write("Stop");
        return Base::Stop();
    }
    int SetMaxFrames(int count) override {
        Write("SetMaxFrames(" + std::to_string(count) + ")");
        return Base::SetMaxFrames(count);
    }
    int SetTriggerSetting(const DriverTriggerSetting& setting) override {
        Write("SetTriggerSetting(" + std::to_string(setting.type) + "," +
              std::to_string(setting.postTriggerFrames) + ")");
        return Base::SetTriggerSetting(setting);
    }
    int SetRecordRate(double rate) override {
        // The rate is cut to an int for the log, so 1000.0 logs as "SetRecordRate(1000)".
        Write("SetRecordRate(" + std::to_string(static_cast<int>(rate)) + ")");
        return Base::SetRecordRate(rate);
    }

private:
    // Entries read like "cam2 SetMode(3)", which lets Calls filter them by substring.
    void Write(const std::string& call) { m_log->push_back(m_name + " " + call); }

    Log* m_log;
    std::string m_name;
};

using LoggedCamera = CLogged<CSimCamera>;
using LoggedCard = CLogged<CSimCard>;

// Host for the group. Its public fields set its answers and record what it was asked, and the
// tests read or change them between calls.
class TestHost : public IRecordGroupHost {
public:
    explicit TestHost(Log* log, SimHostClock* clock) : m_log(log), m_clock(clock) {}
    bool IsClosing() override { return closing; }
    void ShowActiveArea(CDevice& device) override {
        // Keeps the device's handle so a test can tell which device's active area was asked for.
        device.GetHandle(&activeAreaHandle);
        m_log->push_back("active area");
    }
    // The devices' time passes; nothing waits.
    void Wait(int milliseconds) override {
        m_log->push_back("wait " + std::to_string(milliseconds));
        // Moves the simulated clock by milliseconds × 1,000,000 ns; for example, "wait 100"
        // advances nowNs by 100,000,000.
        m_clock->nowNs += int64_t{milliseconds} * 1000000;
    }
    // The playbacks of what the devices hold close; a user who cancels one of their questions
    // keeps them all.
    bool ClosePlaybacksOf(const std::vector<CDevice*>& devices) override {
        // Records how many devices each call named, and answers false, meaning the playbacks were
        // kept, when keepPlaybacks is set.
        closedFor.push_back(devices.size());
        return !keepPlaybacks;
    }
    RecordChoices ReadRecordChoices() override { return choices; }
    bool closing = false;
    RecordChoices choices;
    int activeAreaHandle = -1;
    std::vector<size_t> closedFor;
    bool keepPlaybacks = false;

private:
    Log* m_log;
    SimHostClock* m_clock;
};

// Listener that records every callback; AddPlayback answers with playbackAnswer, so a test can
// make the listener refuse.
class StateLog : public IRecordGroupListener {
public:
    HRESULT AddPlayback(int deviceHandle) override {
        playbacks.push_back(deviceHandle);
        return playbackAnswer;
    }
    HRESULT OnStateChanged(int oldState, int newState) override {
        changes.push_back({oldState, newState});
        return S_OK;
    }
    HRESULT OnRecordingEnded(int state) override {
        ended.push_back(state);
        return S_OK;
    }
    HRESULT OnBeforeLive() override {
        // Logged as the pair {-1, -1} so the order of this call among state changes shows in one
        // vector.
        changes.push_back({-1, -1});
        return S_OK;
    }
    HRESULT OnGroupChanged() override {
        ++groupChanges;
        return S_OK;
    }
    std::vector<std::pair<int, int>> changes;
    std::vector<int> ended;
    std::vector<int> playbacks;
    HRESULT playbackAnswer = S_OK;
    int groupChanges = 0;
};

class Completion : public IRecordingCompleteHandler {
public:
    void OnRecordingComplete() override { ++count; }
    int count = 0;
};

// A page that follows the group through a provider, as the record pages do.
class FollowingPage : public CRecordGroupListener, public IDeviceCommandTargetProvider {
public:
    // The page is its own provider, so the group it follows is whatever GetCommandTarget returns:
    // m_group until that group goes.
    explicit FollowingPage(CRecordGroup* group) : m_group(group) { SetProvider(this); }
    IDeviceCommandTarget* GetCommandTarget() override { return m_group; }
    void OnGroupChanged() override { ++changes; }
    void OnGroupClosed() override { ++closed; }
    int changes = 0;
    int closed = 0;

private:
    CRecordGroup* m_group;
};

class CountingLink : public CDeviceLink {
public:
    void OnDeviceUpdate() override { ++updates; }
    int updates = 0;
};

// A recording that a window still plays.
class PlayedRecording : public CHeldRecordingRef {
public:
    // Answering true makes a held recording count as still shown in a window, which is what makes
    // the group ask before erasing it.
    bool IsShared() const override { return true; }
};

constexpr int kWidth = 320;
constexpr int kHeight = 240;
// One byte per pixel: 320 × 240 = 76,800 bytes per frame, so a memory of 1000 frames is 76,800,000
// bytes.
constexpr int64_t kFrameBytes = int64_t{kWidth} * kHeight;

// Public: the cases of a table reach the fixture through lambdas.
class RecordGroupTest : public IsolatedTest {
public:
    // Static device and link lists are reset before the host is installed and the group is built.
    // The listener and completion handler stay set for the group's whole life.
    void SetUp() override {
        IsolatedTest::SetUp();
        OpenDevices::ResetForTests();
        CDeviceLinkList::ResetForTests();
        CRecordGroupListener::ResetForTests();
        CRecordGroup::SetHost(&m_host);
        m_group = std::make_unique<CRecordGroup>();
        m_group->SetStateListener(&m_states);
        m_group->SetRecordingCompleteHandler(&m_completion);
    }
    void TearDown() override {
        // The group goes first, while its devices still exist, then the host is removed, and only
        // then are the devices destroyed.
        m_group.reset();
        CRecordGroup::SetHost(nullptr);
        OpenDevices::DestroyAll();
        OpenDevices::ResetForTests();
        IsolatedTest::TearDown();
    }
    // A new group without devices, for the next case of a table.
    void Restart() {
        // The old group is destroyed before the devices, in the same order as TearDown. The camera
        // count is cleared too, so names start again at cam1.
        m_group.reset();
        OpenDevices::DestroyAll();
        OpenDevices::ResetForTests();
        m_camerasByName.clear();
        m_card = nullptr;
        m_cameras = 0;
        m_log.clear();
        m_states.changes.clear();
        m_completion.count = 0;
        m_group = std::make_unique<CRecordGroup>();
        m_group->SetStateListener(&m_states);
        m_group->SetRecordingCompleteHandler(&m_completion);
    }

    // A camera of 1000 frames' memory at 1000 frames per second, 100 frames after the trigger,
    // in the group; its handle.
    int AddCamera(int memoryFrames = 1000, bool sync = true) {
        // Names run cam1, cam2 and so on, while the driver index runs from 0.
        const std::string name = "cam" + std::to_string(++m_cameras);
        auto driver = std::make_unique<LoggedCamera>(
            &m_log, name, &m_clock.services, 1, m_cameras - 1, false, memoryFrames * kFrameBytes);
        // The resolution is set before Configure, since the frame size decides how many frames the
        // memory holds.
        EXPECT_EQ(driver->SetResolution(kWidth, kHeight), 0);
        Configure(driver.get(), sync);
        m_camerasByName.push_back(driver.get());
        return Add(std::move(driver), kDeviceTypeCamera, QString::fromStdString(name));
    }
    int AddCard() {
        auto driver =
            std::make_unique<LoggedCard>(&m_log, "card", &m_clock.services, 1, 0, 4, 1 << 16, 1u);
        Configure(driver.get(), true);
        m_card = driver.get();
        return Add(std::move(driver), kDeviceTypeDataCard, QStringLiteral("card"));
    }
    void Configure(CSimDeviceBase* driver, bool sync) {
        // Every device starts at 1000 per second with 1000 frames, 100 of them after the trigger,
        // which is 90 % before it. Devices on the shared sync line follow the master's trigger and
        // stop.
        EXPECT_EQ(driver->SetRecordRate(1000), 0);
        EXPECT_EQ(driver->SetMaxFrames(1000), 0);
        DriverTriggerSetting setting;
        setting.postTriggerFrames = 100;
        EXPECT_EQ(driver->SetTriggerSetting(setting), 0);
        if (sync)
            driver->JoinSyncLine(m_sync);
    }
    int Add(std::unique_ptr<IDriverDevice> driver, int type, const QString& name) {
        // The card's id reuses the current camera count without raising it, so its index equals
        // the last camera's.
        CDeviceDescriptor descriptor(CDeviceId(type, 1, m_cameras));
        descriptor.m_name = name;
        // OpenDevices takes the device; the group is given only its handle.
        auto* device = new CDevice(descriptor, std::move(driver));
        OpenDevices::Add(device);
        int handle = -1;
        device->GetHandle(&handle);
        m_group->AddDevice(handle);
        return handle;
    }
    CDevice* Device(int index) { return m_group->GetDeviceAt(index); }
    IDriverDevice* Driver(int index) { return Device(index)->Driver(); }
    int MaxFrames(int index) {
        int frames = 0;
        Driver(index)->GetMaxFrames(&frames);
        return frames;
    }
    DriverTriggerSetting Trigger(int index) {
        DriverTriggerSetting setting;
        Driver(index)->GetTriggerSetting(&setting);
        return setting;
    }
    double Rate(int index) {
        double rate = 0;
        Device(index)->GetRecordRate(&rate);
        return rate;
    }
    // The log entries of these operations only.
    Log Calls(std::initializer_list<std::string> operations) const {
        Log calls;
        for (const std::string& entry : m_log) {
            for (const std::string& operation : operations) {
                if (entry.find(operation) != std::string::npos) {
                    calls.push_back(entry);
                    break;
                }
            }
        }
        return calls;
    }

    SimHostClock m_clock;
    Log m_log;
    // Declared after m_log and m_clock, so both exist when the host is built with pointers to
    // them.
    TestHost m_host{&m_log, &m_clock};
    StateLog m_states;
    Completion m_completion;
    std::shared_ptr<CSimSyncLine> m_sync = std::make_shared<CSimSyncLine>();
    CDeviceManager m_keepDevices;  // the devices outlive the group
    std::unique_ptr<CRecordGroup> m_group;
    std::vector<LoggedCamera*> m_camerasByName;
    LoggedCard* m_card = nullptr;
    int m_cameras = 0;
};

// Sends one command to the group as a record page does, values as an array of vt.
struct CommandAnswer {
    int result = -1;
    int status = -1;
    // Filled by HandleDeviceCommand; for example, command 23 puts the rate there as VT_R8.
    VARIANT answer;
};

// The value goes into a one-element SAFEARRAY of vt: stored as a double for VT_R8, otherwise cut
// to a LONG, so 2.0 sent as VT_I4 becomes 2.
CommandAnswer Send(CRecordGroup& group, int handle, int code, VARTYPE vt = VT_EMPTY,
                   double value = 0) {
    VARIANT codeValue;
    codeValue.vt = VT_I4;
    codeValue.lVal = code;
    VARIANT values;
    if (vt != VT_EMPTY) {
        values.vt = VT_ARRAY | vt;
        values.parray = SafeArrayCreateVector(vt, 0, 1);
        const LONG first = 0;
        if (vt == VT_R8) {
            SafeArrayPutElement(values.parray, &first, &value);
        } else {
            const LONG number = static_cast<LONG>(value);
            SafeArrayPutElement(values.parray, &first, &number);
        }
    }
    VARIANT status;
    CommandAnswer answer;
    answer.result =
        group.HandleDeviceCommand(handle, 1, codeValue, values, &status, &answer.answer);
    // Only the low 16 bits of an I4 status count; any other status type gives -1.
    answer.status = status.vt == VT_I4 ? static_cast<int>(status.lVal & 0xFFFF) : -1;
    VariantClear(&values);
    return answer;
}

}  // namespace

// The master gets role 0 and mode 3, the group waits 100 ms, then each slave gets role 1 and mode
// 3, in device order.
TEST_F(RecordGroupTest, RecordAllDevicesArmsTheMasterThenTheSlavesWhileEachAccepts) {
    struct Case {
        const char* what;
        int cameras;
        int refusingCamera;  // 0: none
        const char* refusedOperation;
        Log calls;
        HRESULT result;
        int state;
        const char* message;  // null: none
    };
    // A refused call's code, 5, comes back as the result. The refusing device stops the sequence,
    // and the devices before it are taken back with three calls of their own.
    const Case cases[] = {
        {"one device: master, no slave step",
         1,
         0,
         "",
         {"cam1 SetRole(0)", "cam1 SetMode(3)", "wait 100"},
         0,
         CRecordGroup::kRecord,
         nullptr},
        {"three devices",
         3,
         0,
         "",
         {"cam1 SetRole(0)", "cam1 SetMode(3)", "wait 100", "cam2 SetRole(1)", "cam2 SetMode(3)",
          "cam3 SetRole(1)", "cam3 SetMode(3)"},
         0,
         CRecordGroup::kRecord,
         nullptr},
        // The group records together or not at all: the armed master goes back to live.
        {"second refuses record mode: third untouched",
         3,
         2,
         "SetMode",
         {"cam1 SetRole(0)", "cam1 SetMode(3)", "wait 100", "cam2 SetRole(1)", "cam2 SetMode(3)",
          "cam1 SetMode(5)", "cam1 SetRole(0)", "cam1 SetMode(1)"},
         5,
         CRecordGroup::kUnknown,
         "Unable to arm cam2 for recording."},
        {"master refuses its role: no slave",
         2,
         1,
         "SetRole",
         {"cam1 SetRole(0)"},
         5,
         CRecordGroup::kUnknown,
         "Unable to arm cam1 for recording."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        for (int i = 0; i < c.cameras; ++i)
            AddCamera();
        if (c.refusingCamera)
            m_camerasByName[static_cast<size_t>(c.refusingCamera - 1)]->Script().Refuse(
                c.refusedOperation, 5);
        // Cleared after setup so only the record sequence is compared.
        m_log.clear();
        if (c.message)
            Prompter().ExpectMessageBox(c.message, IDOK);
        EXPECT_EQ(m_group->RecordAllDevices(), c.result);
        EXPECT_EQ(Calls({"SetRole", "SetMode", "wait"}), c.calls);
        EXPECT_EQ(m_group->GetState(), c.state);
        ASSERT_FALSE(m_states.changes.empty());
        // The last state change always starts from kUnknown; after a refusal it ends there too.
        EXPECT_EQ(m_states.changes.back(), std::make_pair(CRecordGroup::kUnknown, c.state));
        EXPECT_EQ(m_group->GetStopRequested(), 0);
        // No device is left armed by a refused recording.
        for (int i = 0; c.result != 0 && i < c.cameras; ++i)
            EXPECT_NE(Device(i)->GetMode(), kModeArmed) << i;
    }
}

// Each case makes one device disagree before recording. The group then shows the message, answers
// E_FAIL, arms nothing and changes no state.
TEST_F(RecordGroupTest, RecordAllDevicesRefusesDisagreeingDevicesWithTheirMessage) {
    struct Case {
        const char* message;
        std::function<void(RecordGroupTest&)> spoil;
    };
    // Driver(1) is the second camera and Driver(2) the card. A post-trigger count of 500 in 1000
    // frames is 50 % before the trigger against the others' 90 %.
    const Case cases[] = {
        {"Inconsistent record rates detected.",
         [](RecordGroupTest& t) { ASSERT_EQ(t.Driver(1)->SetRecordRate(500), 0); }},
        {"Inconsistent trigger percentages detected.",
         [](RecordGroupTest& t) {
             DriverTriggerSetting setting = t.Trigger(2);
             setting.postTriggerFrames = 500;
             ASSERT_EQ(t.Driver(2)->SetTriggerSetting(setting), 0);
         }},
        // The same post-trigger count in a memory of 300 frames is another share of it.
        {"Inconsistent trigger percentages detected.",
         [](RecordGroupTest& t) { ASSERT_EQ(t.Driver(1)->SetMaxFrames(300), 0); }},
        {"Unable to set record options for all devices.",
         [](RecordGroupTest& t) {
             // Closing the second device leaves its handle in the group with no open device behind
             // it.
             OpenDevices::CloseAt(OpenDevices::FindByHandle(t.m_group->GetDeviceHandle(1)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Restart();
        AddCamera();
        AddCamera();
        AddCard();
        c.spoil(*this);
        m_log.clear();
        Prompter().ExpectMessageBox(c.message, IDOK);
        EXPECT_EQ(m_group->RecordAllDevices(), E_FAIL);
        EXPECT_EQ(Calls({"SetMode", "SetRole"}), Log{}) << "nothing armed";
        EXPECT_EQ(m_group->GetState(), CRecordGroup::kUnknown);
        EXPECT_TRUE(m_states.changes.empty());
    }
}

// A refusal keeps its message; its detail names each device with the value and the limit that
// made the group refuse, so the one that differs shows against the others.
TEST_F(RecordGroupTest, ARefusalNamesTheDevicesAndTheirLimitsInItsDetail) {
    struct Case {
        const char* message;
        int secondMemory;  // frames the second camera's memory holds
        std::function<void(RecordGroupTest&)> spoil;
        bool stop;  // the refusal comes from Stop, not from Record
        const char* detail;
    };
    // Rates are shown with the range each device takes, 25 to 2000 here. The trigger split is (max
    // − post) / max, shown rounded: (1000 − 100) / 1000 = 90 %, and (300 − 100) / 300 ≈ 67 %.
    const Case cases[] = {
        {"Inconsistent record rates detected.", 1000,
         [](RecordGroupTest& t) { ASSERT_EQ(t.Driver(1)->SetRecordRate(500), 0); }, false,
         "cam1: 1000 frames per second; it takes 25 to 2000.\n"
         "cam2: 500 frames per second; it takes 25 to 2000."},
        // The group's post-trigger count in a memory of 300 frames, set on the device itself
        // after it joined.
        {"Inconsistent trigger percentages detected.", 300,
         [](RecordGroupTest& t) {
             DriverTriggerSetting setting = t.Trigger(1);
             setting.postTriggerFrames = 100;
             ASSERT_EQ(t.Driver(1)->SetTriggerSetting(setting), 0);
         },
         false,
         "cam1: 90 % before the trigger, 100 of 1000 frames after it; its memory holds 1000 "
         "frames.\n"
         "cam2: 67 % before the trigger, 100 of 300 frames after it; its memory holds 300 "
         "frames."},
        {"Unable to set record options for all devices.", 1000,
         [](RecordGroupTest& t) {
             OpenDevices::CloseAt(OpenDevices::FindByHandle(t.m_group->GetDeviceHandle(1)));
         },
         false, "Device 2 of the group is not open."},
        {"Unable to arm cam2 for recording.", 1000,
         [](RecordGroupTest& t) { t.m_camerasByName[1]->Script().Refuse("SetMode", 5); }, false,
         "cam2: 90 % before the trigger, 100 of 1000 frames after it; its memory holds 1000 "
         "frames."},
        {"Software Stop is not supported by the current device.\n"
         "You must Trigger the device to complete the recording.",
         1000,
         [](RecordGroupTest& t) { t.m_camerasByName[0]->Script().Refuse("GetStopSupport", 1); },
         true, "cam1 stops only on a trigger."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Restart();
        AddCamera();
        // secondMemory sizes the second camera's memory; with 300 frames its limit is 300 even
        // though Configure asked for 1000, as the detail shows.
        AddCamera(c.secondMemory);
        c.spoil(*this);
        Prompter().ExpectMessageBox(c.message, IDOK);
        // The Stop case arms nothing first; its refusal comes from Stop, not from recording.
        if (c.stop)
            m_group->Stop();
        else
            EXPECT_NE(m_group->RecordAllDevices(), 0);
        ASSERT_FALSE(Prompter().Prompts().empty());
        // Only the last prompt is checked, since each case expects exactly one message box.
        EXPECT_EQ(Prompter().Prompts().back().detail.toStdString(), c.detail);
    }
}

TEST_F(RecordGroupTest, RecordOptionsSwitchFeatureZeroOfCamerasAndCards) {
    struct Case {
        std::optional<int> liveVideo;
        std::optional<int> liveData;
        int cameraFeature;
        int cardFeature;
    };
    // Each option that is set decides feature 0 for its kind of device: video options for the
    // camera, data options for the card. An absent option leaves that feature at 1.
    for (const Case& c :
         {Case{1, 0, 1, 0}, Case{0, 1, 0, 1}, Case{std::nullopt, std::nullopt, 1, 1}}) {
        Restart();
        CMemorySettingsStore options;
        const auto put = [&options](const char* key, std::optional<int> value) {
            if (!value)
                return;
            VARIANT v;
            v.vt = VT_I4;
            v.lVal = *value;
            // -1 is passed through as the third argument of SetSetting as it stands.
            options.SetSetting(QString::fromLatin1(key), v, -1);
        };
        put("Record:UseLiveVideo", c.liveVideo);
        put("Record:UseLiveData", c.liveData);
        m_group->SetRecordOptions(&options);
        AddCamera();
        AddCard();
        // Both devices start at 7, so any value seen afterwards came from the recording.
        Device(0)->SetFeatureOn(0, 7);
        Device(1)->SetFeatureOn(0, 7);
        ASSERT_EQ(m_group->RecordAllDevices(), 0);
        int on = -1;
        Device(0)->GetFeatureOn(0, &on);
        EXPECT_EQ(on, c.cameraFeature);
        Device(1)->GetFeatureOn(0, &on);
        EXPECT_EQ(on, c.cardFeature);
        // The options store lives only inside this loop, so the group must not keep a pointer to
        // it.
        m_group->SetRecordOptions(nullptr);
    }
}

TEST_F(RecordGroupTest, GoLiveAsksBeforeErasingARecordingAWindowStillPlays) {
    AddCamera();
    AddCard();
    // Each device in turn gets mode 5, role 0, then mode 1, the camera before the card.
    const Log live = {"cam1 SetMode(5)", "cam1 SetRole(0)", "cam1 SetMode(1)",
                      "card SetMode(5)", "card SetRole(0)", "card SetMode(1)"};
    // Nothing held: no question.
    EXPECT_EQ(m_group->GoLive(), S_OK);
    EXPECT_EQ(Calls({"SetMode", "SetRole"}), live);
    EXPECT_EQ(m_states.changes, (std::vector<std::pair<int, int>>{
                                    {-1, -1}, {CRecordGroup::kUnknown, CRecordGroup::kLive}}));
    EXPECT_EQ(m_group->GetStateText(), "Live");

    // The card now holds a recording a window still plays, so going live must ask before erasing
    // it.
    Device(1)->SetRecordingSourceRef(std::make_shared<PlayedRecording>());
    m_log.clear();
    m_states.changes.clear();
    Prompter().ExpectMessageBox("Erase device memory?", IDNO);
    // No leaves every device untouched, changes no state and answers E_ABORT.
    EXPECT_EQ(m_group->GoLive(), E_ABORT);
    EXPECT_EQ(m_log, Log{});
    EXPECT_TRUE(m_states.changes.empty());

    Prompter().ExpectMessageBox("Erase device memory?", IDYES);
    EXPECT_EQ(m_group->GoLive(), S_OK);
    EXPECT_EQ(Calls({"SetMode", "SetRole"}), live);
}

TEST_F(RecordGroupTest, EveryArmAsksBeforeErasingWhatTheDevicesHold) {
    const int first = AddCamera();
    AddCamera();
    // Each arm path, and whether it went on.
    struct Arm {
        const char* what;
        std::function<bool(RecordGroupTest&)> run;
    };
    // The three ways to arm: record the group, go live, and command 11 from the first camera's
    // link. Command 11 counts as going on only if it answers status 0 and reached a device.
    const Arm arms[] = {
        {"Record", [](RecordGroupTest& t) { return t.m_group->RecordAllDevices() == S_OK; }},
        {"Live", [](RecordGroupTest& t) { return t.m_group->GoLive() == S_OK; }},
        {"11 record the device",
         [first](RecordGroupTest& t) {
             return Send(*t.m_group, first, 11).status == 0 && !t.Calls({"SetMode"}).empty();
         }},
    };
    struct Answer {
        const char* what;
        int answer;
        bool keepPlaybacks;
        bool erases;
    };
    // Yes erases only if the host then closes the playbacks; keepPlaybacks stands for the user
    // cancelling one of the playbacks' own questions.
    const Answer answers[] = {
        {"No", IDNO, false, false},
        {"Yes", IDYES, false, true},
        {"Yes, then a playback's question cancelled", IDYES, true, false},
    };
    for (const Arm& arm : arms) {
        for (const Answer& answer : answers) {
            SCOPED_TRACE(std::string(arm.what) + ", " + answer.what);
            // The first camera's recording still plays in a window.
            Device(0)->SetRecordingSourceRef(std::make_shared<PlayedRecording>());
            m_host.closedFor.clear();
            m_host.keepPlaybacks = answer.keepPlaybacks;
            m_log.clear();
            Prompter().ExpectMessageBox("Erase device memory?", answer.answer);
            const size_t asked = Prompter().Prompts().size();
            // Every arm path asks exactly one question while a played recording is held.
            EXPECT_EQ(arm.run(*this), answer.erases);
            EXPECT_EQ(Prompter().Prompts().size(), asked + 1);
            // Only after Yes do the playbacks close; while the memory stays, no device is touched.
            EXPECT_EQ(m_host.closedFor.size(), answer.answer == IDYES ? 1u : 0u);
            if (!answer.erases) {
                // "Set" covers every setter call, so a refusal left no device setting changed, not
                // just no mode.
                EXPECT_EQ(Calls({"Set"}), Log{});
            }
        }
    }
    // Nothing held: nothing asked, and the playbacks of what goes close all the same.
    Device(0)->SetRecordingSourceRef(nullptr);
    m_host.keepPlaybacks = false;
    m_host.closedFor.clear();
    EXPECT_EQ(m_group->RecordAllDevices(), S_OK);
    // With nothing held no question is asked, but all of the group's devices, two here, still have
    // their playbacks closed in one call.
    EXPECT_EQ(m_host.closedFor, std::vector<size_t>{2});
}

// A setting about to change asks the group first (20). While the devices hold a recording not
// yet saved, the group asks as Live does: No answers 0 and leaves every device holding its
// recording; Yes answers 1 with the group live. A recording saved, or none, answers 1 at once,
// and only a held one takes the group out of what it holds.
TEST_F(RecordGroupTest, ASettingChangeAsksBeforeItTakesTheGroupOutOfItsRecording) {
    AddCamera();
    AddCamera();
    AddCard();
    struct Case {
        const char* what;
        bool record;
        bool saved;
        std::optional<int> question;
        int allowed;
        int modeAfter;
    };
    // Command 20 answers 1 (allowed) or 0 in the answer VARIANT. A held, unsaved recording asks;
    // No leaves every device stopped with its recording, Yes takes them all live.
    const Case cases[] = {
        {"nothing recorded", false, false, std::nullopt, 1, kModeIdle},
        {"held, No", true, false, IDNO, 0, kModeStopped},
        {"held, Yes", true, false, IDYES, 1, kModeLive},
        {"held and saved", true, true, std::nullopt, 1, kModeLive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from idle, so a recording from the previous case is gone.
        m_group->GoIdle();
        if (c.record) {
            ASSERT_EQ(m_group->RecordAllDevices(), 0);
            ASSERT_EQ(m_group->Trigger(), 0);
            // Runs simulated time on to 500 ms past now, after the trigger, so every device
            // finishes and holds a recording.
            m_clock.AtTick(static_cast<int>(m_clock.nowNs / 1000000) + 500, 1000);
            // Polling the master's state lets the group notice that the recording has ended.
            m_group->GetMasterRecordState();
            for (int i = 0; i < 3; ++i)
                ASSERT_EQ(Device(i)->HoldsUnsavedRecording(), 1) << i;
            if (c.saved)
                for (int i = 0; i < 3; ++i)
                    Device(i)->SetRecordingSaved();
        }
        if (c.question)
            Prompter().ExpectMessageBox("Erase device memory?", *c.question);
        const size_t asked = Prompter().Prompts().size();
        // Sender -1: the command comes from no device in particular.
        const CommandAnswer answer = Send(*m_group, -1, 20);
        EXPECT_EQ(Prompter().Prompts().size(), asked + (c.question ? 1 : 0));
        EXPECT_EQ(answer.result, 0);
        EXPECT_EQ(answer.status, 0);
        ASSERT_EQ(answer.answer.vt, VT_I4);
        EXPECT_EQ(answer.answer.lVal, c.allowed);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Driver(i)->GetMode(), c.modeAfter) << i;
            // Only the devices still stopped after No hold an unsaved recording.
            EXPECT_EQ(Device(i)->HoldsUnsavedRecording(), c.modeAfter == kModeStopped ? 1 : 0) << i;
        }
    }
}

// What a device's memory holds and the settings it was recorded with; a card's first
// scan's time stamp too, which follows its rate.
struct Held {
    int mode = 0;
    int frames = 0;
    double rate = 0;
    int maxFrames = 0;
    int post = 0;
    std::vector<double> firstScan;
    // Defaulted comparison covers every field, firstScan included, so any change to the memory or
    // the settings it was recorded with shows.
    bool operator==(const Held&) const = default;
};

Held HeldBy(CDevice* device) {
    Held held;
    IDriverDevice* driver = device->Driver();
    held.mode = driver->GetMode();
    driver->GetRecordedFrames(&held.frames);
    driver->GetRecordRate(&held.rate);
    driver->GetMaxFrames(&held.maxFrames);
    DriverTriggerSetting setting;
    driver->GetTriggerSetting(&setting);
    held.post = setting.postTriggerFrames;
    // Reads one sample from position 0; for a card this is the first scan's time stamp, which
    // follows its rate.
    driver->ReadSamples(0, 1, &held.firstScan);
    return held;
}

// A device joins a group on the group's terms. When those would change a recording that a
// device holds (the newcomer's, or a member's that no longer agrees with the first device),
// "Erase device memory?" comes first: No leaves every device as it was and the newcomer out
// of the group; Yes lets the recording go and the device joins. A device that leaves the group
// keeps what it holds.
TEST_F(RecordGroupTest, JoiningAsksBeforeTheGroupsSettingsChangeARecording) {
    enum Holder { kNewcomer, kMember };
    struct Case {
        const char* what;
        bool card;            // the newcomer is a card, else a camera
        Holder holder;        // whose recording the join would change
        double newcomerRate;  // the newcomer's own rate (0: the group's)
        bool saved;           // the recording was saved
        std::optional<int> question;
        bool joins;
        bool recordingStays;
    };
    // A newcomer at its own rate, or a member whose frame limit of 500 differs from the first
    // device's 1000, would have its recording changed by joining. A saved recording or matching
    // terms join without a question.
    const Case cases[] = {
        {"card at its own rate, No", true, kNewcomer, 2000, false, IDNO, false, true},
        {"card at its own rate, Yes", true, kNewcomer, 2000, false, IDYES, true, false},
        {"camera at its own rate, No", false, kNewcomer, 500, false, IDNO, false, true},
        {"camera already on the group's terms", false, kNewcomer, 0, false, std::nullopt, true,
         true},
        {"card whose recording was saved", true, kNewcomer, 2000, true, std::nullopt, true, false},
        {"member with its own frame limit, No", true, kMember, 0, false, IDNO, false, true},
        {"member with its own frame limit, Yes", true, kMember, 0, false, IDYES, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        AddCamera();
        AddCamera();
        const int newcomer = c.card ? AddCard() : AddCamera();
        // The newcomer starts outside the group, so the later AddDevice is the join being tested.
        m_group->RemoveDevice(newcomer);
        CDevice* joining = OpenDevices::FindOpenDeviceByHandle(newcomer);
        CDevice* holder = c.holder == kNewcomer ? joining : Device(1);
        if (c.newcomerRate > 0) {
            ASSERT_EQ(joining->Driver()->SetRecordRate(c.newcomerRate), 0);
        }
        if (c.holder == kMember) {
            ASSERT_EQ(holder->Driver()->SetMaxFrames(500), 0);
        }
        // The holder records on its own: armed, triggered, then given 2000 ms of simulated time to
        // finish.
        ASSERT_EQ(holder->SetMode(kModeArmed), 0);
        ASSERT_EQ(holder->Trigger(), 0);
        m_clock.AtTick(m_clock.nowNs / 1000000 + 2000, 1000);
        ASSERT_EQ(holder->HoldsUnsavedRecording(), 1);
        if (c.saved)
            holder->SetRecordingSaved();
        const Held before = HeldBy(holder);

        if (c.question)
            Prompter().ExpectMessageBox("Erase device memory?", *c.question);
        const size_t asked = Prompter().Prompts().size();
        const int index = m_group->AddDevice(newcomer);
        EXPECT_EQ(Prompter().Prompts().size(), asked + (c.question ? 1 : 0));
        // A refused join answers kRecordingKept instead of an index, and the group does not take
        // ownership of the device.
        EXPECT_EQ(index, c.joins ? 2 : CRecordGroup::kRecordingKept);
        EXPECT_EQ(m_group->FindDevice(newcomer) >= 0, c.joins);
        EXPECT_EQ(OpenDevices::GetOwnerFlagByHandle(newcomer), c.joins ? 1 : 0);
        if (c.recordingStays) {
            EXPECT_EQ(HeldBy(holder), before);
            EXPECT_EQ(holder->HoldsUnsavedRecording(), 1);
        } else {
            EXPECT_EQ(holder->GetMode(), kModeLive);
            EXPECT_EQ(holder->HoldsUnsavedRecording(), 0);
        }
        if (c.joins) {
            // In frames per second: a card takes the group's rate in scans.
            int points = 1;
            if (c.card)
                Driver(2)->GetPointsPerFrame(&points);
            // Dividing by points per frame turns the card's scan rate into frames per second; for
            // example, 10 points per frame at 10,000 scans per second gives 1000.
            EXPECT_EQ(Rate(2) / points, Rate(0));
            EXPECT_EQ(MaxFrames(1), MaxFrames(0));
        }
    }

    // Leaving: a device recorded with the group as a slave goes back to its own role, and what
    // it holds stays as it was.
    Restart();
    AddCamera();
    const int leaving = AddCard();
    ASSERT_EQ(m_group->RecordAllDevices(), 0);
    ASSERT_EQ(m_group->Trigger(), 0);
    m_clock.AtTick(m_clock.nowNs / 1000000 + 2000, 1000);
    // The group notices the end of the recording before the card leaves it.
    m_group->GetMasterRecordState();
    CDevice* card = Device(1);
    ASSERT_EQ(card->HoldsUnsavedRecording(), 1);
    const Held before = HeldBy(card);
    const size_t asked = Prompter().Prompts().size();
    // Removing a device asks nothing and leaves its recording as it was.
    m_group->RemoveDevice(leaving);
    EXPECT_EQ(Prompter().Prompts().size(), asked);
    EXPECT_EQ(HeldBy(card), before);
    EXPECT_EQ(card->HoldsUnsavedRecording(), 1);
}

TEST_F(RecordGroupTest, GoIdleDoesNothingWhileTheMainWindowCloses) {
    AddCamera();
    AddCamera();
    m_log.clear();
    m_host.closing = true;
    // While the host is closing, GoIdle touches no device and changes no state.
    m_group->GoIdle();
    EXPECT_EQ(m_log, Log{});
    EXPECT_EQ(m_group->GetState(), CRecordGroup::kUnknown);
    EXPECT_TRUE(m_states.changes.empty());

    m_host.closing = false;
    m_group->GoIdle();
    // Each device gets mode 5, role 0, mode 5, one device after the other.
    EXPECT_EQ(Calls({"SetMode", "SetRole"}),
              (Log{"cam1 SetMode(5)", "cam1 SetRole(0)", "cam1 SetMode(5)", "cam2 SetMode(5)",
                   "cam2 SetRole(0)", "cam2 SetMode(5)"}));
    EXPECT_EQ(m_group->GetStateText(), "Idle");
}

TEST_F(RecordGroupTest, StopNeedsASoftwareStopOfTheFirstDevice) {
    AddCamera();
    AddCamera();
    ASSERT_EQ(m_group->RecordAllDevices(), 0);
    m_log.clear();
    // The first camera refuses GetStopSupport, so the first Stop shows its message, records the
    // request and leaves the camera armed.
    m_camerasByName[0]->Script().Refuse("GetStopSupport", 1);
    Prompter().ExpectMessageBox(
        "Software Stop is not supported by the current device.\n"
        "You must Trigger the device to complete the recording.",
        IDOK);
    m_group->Stop();
    EXPECT_EQ(m_group->GetStopRequested(), 1);
    EXPECT_EQ(Calls({"Stop"}), Log{});
    EXPECT_EQ(Driver(0)->GetMode(), kModeArmed);

    // A second Stop, with the request already recorded, calls Stop on the first camera only; the
    // second stops as well.
    m_group->Stop();
    EXPECT_EQ(Calls({"Stop"}), Log{"cam1 Stop"}) << "the slave follows on the sync line";
    EXPECT_EQ(Driver(0)->GetMode(), kModeStopped);
    EXPECT_EQ(Driver(1)->GetMode(), kModeStopped);
    // Recording again erases what the stop kept: the user lets it go.
    Prompter().ExpectMessageBox("Erase device memory?", IDYES);
    // The stop left the devices holding a recording, so recording again asks, and the recorded
    // request is cleared.
    ASSERT_EQ(m_group->RecordAllDevices(), 0);
    EXPECT_EQ(m_group->GetStopRequested(), 0);
}

TEST_F(RecordGroupTest, StateNamesAndTexts) {
    struct Case {
        int state;
        const char* name;
    };
    // Only 1 to 4 have names; 0, -1 and 5 all read "Unknown".
    for (const Case& c : {Case{-1, "Unknown"}, Case{0, "Unknown"}, Case{1, "Idle"}, Case{2, "Live"},
                          Case{3, "Playback"}, Case{4, "Record"}, Case{5, "Unknown"}}) {
        EXPECT_EQ(CRecordGroup::GetStateName(c.state), c.name) << c.state;
    }
    EXPECT_EQ(m_group->GetStateText(), "Unknown") << "before any device";
    AddCamera();
    ASSERT_EQ(m_group->RecordAllDevices(), 0);
    // The state text can say more than the state: after the trigger it reads "Triggered" while the
    // state is still record.
    EXPECT_EQ(m_group->GetStateText(), "Record");
    ASSERT_EQ(m_group->Trigger(), 0);
    EXPECT_EQ(m_group->GetStateText(), "Triggered");
}

TEST_F(RecordGroupTest, MasterRecordStateFollowsTheFirstDevice) {
    EXPECT_EQ(m_group->GetMasterRecordState(), 0) << "no device";
    AddCamera();
    AddCard();
    struct Case {
        int mode;
        int state;
    };
    // The answer follows the first device's mode: live gives 2, idle 1 and armed 4, the same
    // numbers as the state names above.
    for (const Case& c : {Case{kModeLive, 2}, Case{kModeIdle, 1}, Case{kModeArmed, 4}}) {
        ASSERT_EQ(Driver(0)->SetMode(c.mode), 0);
        EXPECT_EQ(m_group->GetMasterRecordState(), c.state) << c.mode;
    }
    // Leaving record mode without a recording ends nothing.
    ASSERT_EQ(Driver(0)->SetMode(kModeLive), 0);
    // Going from armed to live with nothing recorded calls no completion.
    EXPECT_EQ(m_group->GetMasterRecordState(), 2);
    EXPECT_EQ(m_completion.count, 0);
}

TEST_F(RecordGroupTest, AnEndedRecordingIsToldOnceWhenEveryDeviceHasEnded) {
    AddCamera();
    // This camera is not on the sync line, so the group's trigger and stop never reach it, and the
    // recording cannot end until it is triggered on its own.
    AddCamera(1000, /*sync=*/false);  // a slave the master cannot reach
    AddCard();
    FollowingPage page(m_group.get());
    CountingLink recordPage;
    ASSERT_EQ(m_group->RecordAllDevices(), 0);
    m_states.changes.clear();
    const int armedAt = static_cast<int>(m_clock.nowNs / 1000000);
    // Runs 500 ms of armed time before the trigger; at 700 ms the master has stopped.
    m_clock.AtTick(armedAt + 500, 1000);
    ASSERT_EQ(m_group->Trigger(), 0);
    m_clock.AtTick(armedAt + 700, 1000);
    EXPECT_EQ(Driver(0)->GetMode(), kModeStopped);
    EXPECT_EQ(m_group->GetMasterRecordState(), 0);
    EXPECT_EQ(m_completion.count, 0) << "the second camera still records";
    EXPECT_EQ(m_group->GetState(), CRecordGroup::kRecord);
    EXPECT_EQ(recordPage.updates, 0);

    // Triggering the unsynced camera directly lets it finish by 900 ms, and only then is the whole
    // recording over.
    ASSERT_EQ(Driver(1)->Trigger(), 0);
    m_clock.AtTick(armedAt + 900, 1000);
    EXPECT_EQ(m_group->GetMasterRecordState(), 0);
    EXPECT_EQ(m_completion.count, 1);
    EXPECT_EQ(page.changes, 1);
    EXPECT_EQ(recordPage.updates, 1) << "the record pages show what the devices now hold";
    EXPECT_EQ(m_states.changes,
              (std::vector<std::pair<int, int>>{{CRecordGroup::kRecord, CRecordGroup::kUnknown}}));
    EXPECT_EQ(m_states.ended, std::vector<int>{CRecordGroup::kUnknown});
    // A later poll after the end repeats none of these notices.
    EXPECT_EQ(m_group->GetMasterRecordState(), 0);
    EXPECT_EQ(m_completion.count, 1) << "told once";
    EXPECT_EQ(m_states.ended.size(), 1u) << "told once";
}

TEST_F(RecordGroupTest, APlaybackIsAskedOfTheStateListenerOnlyForADeviceOfTheGroup) {
    const int member = AddCamera();
    // A handle 1000 past the member's is not in the group, so the listener is never asked.
    const int outsider = member + 1000;
    EXPECT_EQ(m_group->PlayBackDevice(outsider), E_FAIL);
    EXPECT_TRUE(m_states.playbacks.empty());

    EXPECT_EQ(m_group->PlayBackDevice(member), S_OK);
    m_states.playbackAnswer = E_FAIL;
    EXPECT_EQ(m_group->PlayBackDevice(member), E_FAIL) << "the listener's answer comes back";
    EXPECT_EQ(m_states.playbacks, (std::vector<int>{member, member}));

    // With no listener the group answers E_FAIL without recording a playback.
    m_group->SetStateListener(nullptr);
    EXPECT_EQ(m_group->PlayBackDevice(member), E_FAIL);
    EXPECT_EQ(m_states.playbacks.size(), 2u);
}

// Devices: first camera (1000 frames), second camera (400 frames) and a card. Each case checks the
// command's status, whether the link and page were notified, and its own effect.
TEST_F(RecordGroupTest, CommandTable) {
    const int first = AddCamera();
    const int second = AddCamera(400);  // its memory holds 400 frames
    AddCard();
    CountingLink link;
    FollowingPage page(m_group.get());
    struct Case {
        const char* what;
        int code;
        VARTYPE vt;
        double value;
        int sender;
        bool enabled;
        int status;
        bool notifies;
        std::function<void(RecordGroupTest&, const CommandAnswer&)> check;
        std::function<void(RecordGroupTest&)> prepare = {};
    };
    // Calls with "Set" match every setter, so this checks that no device changed, triggered,
    // stopped or showed its active area.
    const auto noEffect = [](RecordGroupTest& t, const CommandAnswer&) {
        EXPECT_EQ(t.Calls({"Set", "Trigger", "Stop", "active area"}), Log{});
    };
    // Camera rates run from 25 to 2000, so 2500 lands on 2000 while the card keeps 2500. Command 7
    // copies the sender's frame limit: 400 from the second camera. Command 16 copies the first
    // device's, but a camera can only keep what its memory holds.
    const Case cases[] = {
        {"3 record rate (R8)", 3, VT_R8, 500, second, true, 1, true,
         [](RecordGroupTest& t, const CommandAnswer&) {
             for (int i = 0; i < 3; ++i)
                 EXPECT_EQ(t.Rate(i), 500) << i;
         }},
        {"3 to a rate a camera lacks: the nearest it has", 3, VT_R8, 2500, first, true, 1, true,
         [](RecordGroupTest& t, const CommandAnswer&) {
             EXPECT_EQ(t.Rate(0), 2000);
             EXPECT_EQ(t.Rate(1), 2000);
             EXPECT_EQ(t.Rate(2), 2500) << "the card takes any rate in its range";
         }},
        {"3 while commands are off", 3, VT_R8, 250, first, false, 1, true, noEffect},
        {"6 trigger type (I4)", 6, VT_I4, 1, first, true, 1, true,
         [](RecordGroupTest& t, const CommandAnswer&) {
             for (int i = 0; i < 3; ++i)
                 EXPECT_EQ(t.Trigger(i).type, 1) << i;
         }},
        {"6 trigger type (R8): the card refuses the video trigger", 6, VT_R8, 2, first, true, 1,
         true,
         [](RecordGroupTest& t, const CommandAnswer&) {
             EXPECT_EQ(t.Trigger(0).type, 2);
             EXPECT_EQ(t.Trigger(1).type, 2);
             EXPECT_EQ(t.Trigger(2).type, 0);
         }},
        {"7 aligns to the sender", 7, VT_EMPTY, 0, second, true, 1, true,
         [](RecordGroupTest& t, const CommandAnswer&) {
             EXPECT_EQ(t.MaxFrames(0), 400);
             EXPECT_EQ(t.MaxFrames(2), 400);
         }},
        {"16 aligns to the first device, not the sender", 16, VT_EMPTY, 0, second, true, 1, true,
         [](RecordGroupTest& t, const CommandAnswer&) {
             EXPECT_EQ(t.MaxFrames(0), 1000);
             EXPECT_EQ(t.MaxFrames(1), 400) << "all its memory holds";
             EXPECT_EQ(t.MaxFrames(2), 1000);
             EXPECT_EQ(t.Trigger(2).postTriggerFrames, 100);
         },
         [](RecordGroupTest& t) {
             t.Driver(2)->SetMaxFrames(300);
             DriverTriggerSetting setting;
             setting.postTriggerFrames = 30;
             t.Driver(2)->SetTriggerSetting(setting);
         }},
        {"5 from the second camera aligns to it", 5, VT_EMPTY, 0, second, true, 1, true,
         [](RecordGroupTest& t, const CommandAnswer&) {
             EXPECT_EQ(t.MaxFrames(0), 400);
             EXPECT_EQ(t.MaxFrames(2), 400);
         }},
        {"11 arms the sender as master", 11, VT_EMPTY, 0, second, true, 0, false,
         [](RecordGroupTest& t, const CommandAnswer&) {
             EXPECT_EQ(t.Calls({"SetRole", "SetMode"}),
                       (Log{"cam2 SetRole(0)", "cam2 SetMode(3)"}));
         }},
        {"15 while commands are off", 15, VT_EMPTY, 0, second, false, 1, false, noEffect},
        {"12", 12, VT_EMPTY, 0, -1, true, 0, false, noEffect},
        {"13 while commands are off", 13, VT_EMPTY, 0, -1, false, 1, false, noEffect},
        {"14", 14, VT_EMPTY, 0, first, true, 0, false, noEffect},
        {"18 active area of the sender", 18, VT_EMPTY, 0, second, true, 1, false,
         [second](RecordGroupTest& t, const CommandAnswer&) {
             EXPECT_EQ(t.m_host.activeAreaHandle, second);
         }},
        {"23 reads the sender's rate", 23, VT_EMPTY, 0, first, true, 1, false,
         [](RecordGroupTest&, const CommandAnswer& a) {
             EXPECT_EQ(a.answer.vt, VT_R8);
             EXPECT_EQ(a.answer.dblVal, 1000);
         }},
        {"4", 4, VT_EMPTY, 0, first, true, 1, true, noEffect},
        {"17", 17, VT_EMPTY, 0, first, true, 1, true, noEffect},
        {"22", 22, VT_EMPTY, 0, first, true, 1, true, noEffect},
        {"19 is not the group's", 19, VT_EMPTY, 0, first, true, 1, false, noEffect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the devices as the fixture made them.
        for (int i = 0; i < 3; ++i) {
            Driver(i)->SetMode(kModeIdle);
            Driver(i)->SetRecordRate(1000);
            Driver(i)->SetMaxFrames(1000);
            DriverTriggerSetting setting;
            setting.postTriggerFrames = 100;
            Driver(i)->SetTriggerSetting(setting);
        }
        m_host.activeAreaHandle = -1;
        m_log.clear();
        link.updates = 0;
        page.changes = 0;
        // prepare runs after the counters are cleared, and the log is cleared again so its calls
        // are not counted as the command's.
        if (c.prepare)
            c.prepare(*this);
        m_log.clear();
        // With commands disabled the devices stay untouched, though some disabled cases still
        // answer 1 and notify.
        m_group->SetCommandsEnabled(c.enabled ? 1 : 0);
        const CommandAnswer answer = Send(*m_group, c.sender, c.code, c.vt, c.value);
        EXPECT_EQ(answer.result, 0);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(link.updates, c.notifies ? 1 : 0);
        EXPECT_EQ(page.changes, c.notifies ? 1 : 0);
        c.check(*this, answer);
    }
}

TEST_F(RecordGroupTest, AlignmentGivesEveryDeviceTheReferenceTriggerPosition) {
    AddCamera();
    AddCamera(400);
    AddCard();
    DriverTriggerSetting setting;
    setting.type = 1;
    setting.postTriggerFrames = 50;
    ASSERT_EQ(Driver(2)->SetMaxFrames(200), 0);
    ASSERT_EQ(Driver(2)->SetTriggerSetting(setting), 0);
    // The card is the reference here: 200 frames, 50 after the trigger, trigger type 1, and both
    // cameras take all three.
    Send(*m_group, m_group->GetDeviceHandle(2), 5);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(MaxFrames(i), 200) << i;
        EXPECT_EQ(Trigger(i).type, 1) << i;
        EXPECT_EQ(Trigger(i).postTriggerFrames, 50) << i;
    }
    m_log.clear();
    // A second alignment finds every device agreeing and calls no setter.
    Send(*m_group, m_group->GetDeviceHandle(2), 5);
    EXPECT_EQ(Calls({"Set"}), Log{}) << "agreeing devices are left alone";
    ASSERT_EQ(m_group->RecordAllDevices(), 0);

    // A reference beyond the second camera's memory: it keeps what it holds, split at the
    // trigger as the reference splits its own, and the group records.
    ASSERT_EQ(m_group->GoLive(), S_OK);
    ASSERT_EQ(Driver(0)->SetMaxFrames(1000), 0);
    setting.postTriggerFrames = 600;
    ASSERT_EQ(Driver(0)->SetTriggerSetting(setting), 0);
    // The reference is 1000 frames with 600 after the trigger. The second camera holds only 400,
    // so it keeps the same 60 % after the trigger: 400 × 600 / 1000 = 240. The card takes 1000 and
    // 600 as they are.
    Send(*m_group, m_group->GetDeviceHandle(0), 7);
    EXPECT_EQ(MaxFrames(1), 400);
    EXPECT_EQ(Trigger(1).postTriggerFrames, 240);
    EXPECT_EQ(MaxFrames(2), 1000);
    EXPECT_EQ(Trigger(2).postTriggerFrames, 600);
    EXPECT_EQ(m_group->RecordAllDevices(), S_OK);
}

TEST_F(RecordGroupTest, TheGroupIsTheCommandTargetOfItsDevicesLinks) {
    const int handle = AddCamera();
    m_group->RemoveDevice(handle);
    // Links are bound by handle, so one made before the device joins also finds the group as its
    // target; a handle of no member finds none.
    CDeviceLink bound;
    bound.SetHandle(handle);
    CDeviceLink other;
    other.SetHandle(handle + 100);
    m_group->AddDevice(handle);
    EXPECT_EQ(bound.GetCommandTarget(), m_group.get());
    EXPECT_EQ(other.GetCommandTarget(), nullptr);

    VARIANT code;
    code.vt = VT_I4;
    code.lVal = 14;
    VARIANT values;
    VARIANT status;
    VARIANT result;
    EXPECT_EQ(bound.SendCommand(handle, 1, code, values, &status, &result), 0);
    // Command 14 through the link reaches the group, which answers status 0.
    EXPECT_EQ(status.lVal, 0) << "the group answered";

    m_group->RemoveDevice(handle);
    EXPECT_EQ(bound.GetCommandTarget(), nullptr);
    m_group->AddDevice(handle);
    {
        FollowingPage page(m_group.get());
        EXPECT_EQ(page.GetGroup(), m_group.get());
        // Destroying the group tells the page it is closed, and the page's group becomes null.
        m_group.reset();
        EXPECT_EQ(page.closed, 1);
        EXPECT_EQ(page.GetGroup(), nullptr) << "its provider still names the gone group";
    }
    EXPECT_EQ(bound.GetCommandTarget(), nullptr) << "a group that goes leaves no target";
    status = VARIANT();
    // With no target the link's SendCommand answers 1 instead of 0.
    EXPECT_EQ(bound.SendCommand(handle, 1, code, values, &status, &result), 1);
}

TEST_F(RecordGroupTest, ADeviceHasOneOwningGroupAtATime) {
    const int handle = AddCamera();
    CDeviceLink link;
    link.SetHandle(handle);
    m_group->RemoveDevice(handle);
    m_group->AddDevice(handle);
    EXPECT_EQ(OpenDevices::GetOwnerFlagByHandle(handle), 1);
    // The owner may add its own device again and gets 0.
    EXPECT_EQ(m_group->AddDevice(handle), 0) << "its own group may add it again";

    auto other = std::make_unique<CRecordGroup>();
    // A second owning group is refused with -1, takes no link and, when destroyed, clears no
    // ownership.
    EXPECT_EQ(other->AddDevice(handle), -1);
    EXPECT_EQ(other->GetDeviceCount(), 0);
    EXPECT_EQ(link.GetCommandTarget(), m_group.get()) << "the refused group took no link";
    other.reset();
    EXPECT_EQ(OpenDevices::GetOwnerFlagByHandle(handle), 1) << "the refused group freed nothing";

    {
        CRecordGroup borrower;
        // A group that does not own its devices may add an owned one without changing the owner
        // flag.
        borrower.SetOwnsDevices(false);
        EXPECT_EQ(borrower.AddDevice(handle), 0);
        borrower.RemoveDevice(handle);
        EXPECT_EQ(OpenDevices::GetOwnerFlagByHandle(handle), 1) << "a borrower marks nothing";
    }

    m_group->RemoveDevice(handle);
    // Removing the device from its owner clears the flag, so another group can then take it and
    // its links.
    EXPECT_EQ(OpenDevices::GetOwnerFlagByHandle(handle), 0);
    other = std::make_unique<CRecordGroup>();
    EXPECT_EQ(other->AddDevice(handle), 0);
    EXPECT_EQ(link.GetCommandTarget(), other.get());
    other.reset();
    EXPECT_EQ(OpenDevices::GetOwnerFlagByHandle(handle), 0)
        << "a group that goes frees its devices";
}

// A window that answers its device's commands itself until a group takes them.
class OwnTarget : public IDeviceCommandTarget {
public:
    int HandleDeviceCommand(int, int, const VARIANT&, const VARIANT&, VARIANT*, VARIANT*) override {
        // Answers 0 to every command, so a test only checks which target a link points to.
        return 0;
    }
};

TEST_F(RecordGroupTest, AGroupGivesBackWhatItChangedWhenItLetsADeviceGo) {
    AddCamera();
    const int card = AddCard();
    OwnTarget window;
    CDeviceLink own;
    own.SetHandle(card);
    // This link had its own target before the group got the card; the fresh link had none.
    own.SetCommandTarget(&window);
    CDeviceLink fresh;
    fresh.SetHandle(card);
    m_group->RemoveDevice(card);
    // The group frees only links it gave itself, so removing the card leaves the window's link as
    // it was.
    EXPECT_EQ(own.GetCommandTarget(), &window) << "a link the group never had is left alone";

    m_group->AddDevice(card);
    EXPECT_EQ(own.GetCommandTarget(), m_group.get());
    // A recording makes the card a slave of the camera.
    ASSERT_EQ(m_group->RecordAllDevices(), 0);
    EXPECT_EQ(Driver(1)->GetRole(), kRoleSlave);
    m_group->RemoveDevice(card);
    // Giving the card back restores each link's earlier target, the window or none, and sets the
    // card's role back from slave to master.
    EXPECT_EQ(own.GetCommandTarget(), &window) << "the window answers its card again";
    EXPECT_EQ(fresh.GetCommandTarget(), nullptr);
    CDevice* device = OpenDevices::FindOpenDeviceByHandle(card);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->Driver()->GetRole(), kRoleMaster) << "no longer waiting for a master";

    // Recorded with live display while recording and the fixed graph scale off, each device
    // goes back with what it had before the group; a device the user had set so goes back so.
    for (const int before : {1, 0}) {
        SCOPED_TRACE(before);
        const int camera = m_group->GetDeviceHandle(0);
        for (int handle : {camera, card}) {
            CDevice* each = OpenDevices::FindOpenDeviceByHandle(handle);
            ASSERT_NE(each, nullptr);
            each->SetFeatureOn(CDevice::kFeatureLiveWhileRecording, before);
            each->SetLiveDataFixedScale(before != 0);
        }
        m_group->AddDevice(card);
        m_host.choices.liveVideo = 0;
        m_host.choices.liveData = 0;
        m_host.choices.liveDataFixedScale = 0;
        ASSERT_EQ(m_group->RecordAllDevices(), 0);
        EXPECT_FALSE(device->ShowsLiveWhileRecording());
        EXPECT_FALSE(device->LiveDataFixedScale());
        // Recording again changes nothing of what goes back.
        m_host.choices.liveDataFixedScale = 1;
        ASSERT_EQ(m_group->RecordAllDevices(), 0);
        // The default choices take effect from here, so later recordings do not depend on the last
        // case's values.
        m_host.choices = RecordChoices();
        m_group->RemoveDevice(card);
        EXPECT_EQ(device->ShowsLiveWhileRecording(), before != 0);
        EXPECT_EQ(device->LiveDataFixedScale(), before != 0);
        m_group->RemoveDevice(camera);
        EXPECT_EQ(OpenDevices::FindOpenDeviceByHandle(camera)->ShowsLiveWhileRecording(),
                  before != 0);
        m_group->AddDevice(camera);
    }

    // An auto-record run borrows the card from its group and gives it back to that group.
    m_group->AddDevice(card);
    {
        CRecordGroup borrower;
        borrower.SetOwnsDevices(false);
        // A borrower takes the card's link while it holds the card and hands it back to the owning
        // group, not to the window.
        borrower.AddDevice(card);
        EXPECT_EQ(own.GetCommandTarget(), &borrower);
        borrower.RemoveDevice(card);
        EXPECT_EQ(own.GetCommandTarget(), m_group.get());
    }
    // The owner going first while the borrower has the card: the borrower gives back what
    // the owner found.
    {
        CRecordGroup borrower;
        borrower.SetOwnsDevices(false);
        borrower.AddDevice(card);
        // Here the owner is destroyed while the borrower has the card; when the borrower goes, the
        // link returns to the window the owner had found.
        m_group.reset();
        EXPECT_EQ(own.GetCommandTarget(), &borrower);
    }
    EXPECT_EQ(own.GetCommandTarget(), &window);
}

TEST_F(RecordGroupTest, ACardTakesPartInFramesOfItsScans) {
    // The camera runs at 1000 frames per second; whether the card agrees depends on its scans
    // per frame.
    const struct {
        double cardRate;
        int scansPerFrame;
        bool agree;
    } cases[] = {{10000, 10, true}, {1000, 10, false}, {1000, 1, true}, {2500, 10, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cardRate);
        SCOPED_TRACE(c.scansPerFrame);
        Restart();
        AddCamera();
        AddCard();
        ASSERT_EQ(m_card->SetPointsPerFrame(c.scansPerFrame), 0);
        ASSERT_EQ(m_card->SetRecordRate(c.cardRate), 0);
        // The same share before the trigger in scans as the camera's in frames.
        ASSERT_EQ(m_card->SetMaxFrames(1000 * c.scansPerFrame), 0);
        DriverTriggerSetting setting = Trigger(1);
        setting.postTriggerFrames = 100 * c.scansPerFrame;
        ASSERT_EQ(m_card->SetTriggerSetting(setting), 0);
        if (!c.agree)
            Prompter().ExpectMessageBox("Inconsistent record rates detected.", IDOK);
        EXPECT_EQ(m_group->RecordAllDevices(), c.agree ? S_OK : E_FAIL);
        // Command 23 reads the sender's rate in frames per second, even when recording was
        // refused.
        const VARIANT answer = Send(*m_group, m_group->GetDeviceHandle(1), 23).answer;
        EXPECT_DOUBLE_EQ(answer.dblVal, c.cardRate / c.scansPerFrame) << "the card's frame rate";
    }

    // The rate, frame limit and trigger position the camera's page sets reach the card in its
    // scans; camera and card then record together, the card ten scans for every frame.
    Restart();
    AddCamera();
    AddCard();
    ASSERT_EQ(m_card->SetPointsPerFrame(10), 0);
    // A rate of 500 frames per second sent from the camera becomes 500 × 10 = 5000 scans per
    // second on the card.
    Send(*m_group, m_group->GetDeviceHandle(0), 3, VT_R8, 500);
    EXPECT_DOUBLE_EQ(Rate(0), 500);
    EXPECT_DOUBLE_EQ(Rate(1), 5000);
    ASSERT_EQ(Driver(0)->SetMaxFrames(40), 0);
    DriverTriggerSetting setting = Trigger(0);
    setting.postTriggerFrames = 30;
    ASSERT_EQ(Driver(0)->SetTriggerSetting(setting), 0);
    // The camera's 40 frames with 30 after the trigger reach the card as 400 scans with 300 after
    // it.
    Send(*m_group, m_group->GetDeviceHandle(0), 7);
    EXPECT_EQ(MaxFrames(1), 400);
    EXPECT_EQ(Trigger(1).postTriggerFrames, 300);
    ASSERT_EQ(m_group->RecordAllDevices(), S_OK);
    const int64_t armedAt = m_clock.nowNs;
    m_clock.nowNs = armedAt + 100'000'000;  // 50 frames, 500 scans later
    ASSERT_EQ(m_group->Trigger(), 0);
    // 30 frames after the trigger take 60 ms at 500 per second, so by 200 ms both devices have
    // stopped. With 50 frames before the trigger and 30 after, the memory of 40 holds 40 frames
    // and 400 scans.
    m_clock.nowNs = armedAt + 200'000'000;
    EXPECT_EQ(Driver(0)->GetMode(), kModeStopped);
    EXPECT_EQ(Driver(1)->GetMode(), kModeStopped);
    int frames = 0;
    int scans = 0;
    ASSERT_EQ(Driver(0)->GetRecordedFrames(&frames), 0);
    ASSERT_EQ(Driver(1)->GetRecordedFrames(&scans), 0);
    EXPECT_EQ(frames, 40);
    EXPECT_EQ(scans, 400);
}

TEST_F(RecordGroupTest, TheSimulatedDriversDevicesRecordTogetherAsTheyCome) {
    // A mono and a colour camera, whose memories hold different numbers of frames, and a card,
    // each as the driver opens it.
    const SimDriverConfig config;
    // The default configuration has one mono and one colour camera; together with the card, that
    // makes the three devices checked below.
    ASSERT_EQ(config.cameras - config.colourCameras, 1);
    std::vector<int> handles;
    for (const auto& family : MakeSimFamilies(config, &m_clock.services)) {
        const int count = family->GetType() == kDeviceTypeCamera ? config.cameras : config.cards;
        for (int index = 0; index < count; ++index) {
            // Raises the count before Add, so each device gets its own id index.
            ++m_cameras;
            handles.push_back(Add(family->Open(index), family->GetType(),
                                  QString::fromStdString(family->GetName())));
        }
    }
    ASSERT_EQ(m_group->GetDeviceCount(), 3);
    int mono = 0;
    int colour = 0;
    Driver(0)->GetTotalFrames(&mono);
    Driver(1)->GetTotalFrames(&colour);
    // The memories hold different frame counts, so the group must reconcile them before it can
    // record.
    ASSERT_NE(mono, colour);

    ASSERT_EQ(m_group->RecordAllDevices(), S_OK);
    EXPECT_EQ(m_group->GetState(), CRecordGroup::kRecord);
    const int64_t armedAt = m_clock.nowNs;
    m_clock.nowNs = armedAt + 2'000'000'000;
    ASSERT_EQ(m_group->Trigger(), 0);
    // Trigger at 2 s after arming, check at 4 s, by which time every device has stopped.
    m_clock.nowNs = armedAt + 4'000'000'000;
    // Every device holds as many frames (the card scans) as the first.
    int first = 0;
    ASSERT_EQ(Driver(0)->GetRecordedFrames(&first), 0);
    EXPECT_GT(first, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Driver(i)->GetMode(), kModeStopped) << i;
        int recorded = 0;
        ASSERT_EQ(Driver(i)->GetRecordedFrames(&recorded), 0);
        EXPECT_EQ(recorded, first) << i;
    }
}

// Camera 1 at 320 x 240 keeping 16000 frames, 99 % of them before the trigger, and the colour
// camera 2 at full size, whose memory holds 546 frames, set to 82 %: however they come into
// the group, Record arms both, and each records its own frames in order, as many as its memory
// holds at most, split at the trigger as the group's reference splits its own.
TEST_F(RecordGroupTest, CamerasWhoseMemoriesDifferArmTogetherHoweverTheyCome) {
    const SimDriverConfig config;
    ASSERT_EQ(config.colourCameras, 1);
    constexpr int kMonoFrames = 16000;
    constexpr int kMonoPost = 160;  // 99 %
    constexpr int kColourFrames = 546;
    constexpr int kColourPost = 98;  // 82 %
    const auto setUp = [](IDriverDevice* driver, int frames, int post) {
        ASSERT_EQ(driver->SetMaxFrames(frames), 0);
        DriverTriggerSetting setting;
        ASSERT_EQ(driver->GetTriggerSetting(&setting), 0);
        setting.postTriggerFrames = post;
        ASSERT_EQ(driver->SetTriggerSetting(setting), 0);
    };
    struct Case {
        const char* what;
        bool colourFirst;
        bool setUpAfterJoining;  // camera 1 changed on the Record page once both are in
        int colourPost;          // expected
        int monoFrames;          // expected
        int monoPost;            // expected
    };
    // With camera 1 as reference (160 of 16000 after the trigger, 1 %), camera 2 keeps 1 % of 546,
    // which is 5. With camera 2 first, camera 1 takes 546 frames with 98 after the trigger.
    const Case cases[] = {
        {"camera 1 set up, then camera 2 joins", false, false, 5, kMonoFrames, kMonoPost},
        {"camera 2 set up, then camera 1 joins", true, false, kColourPost, kColourFrames,
         kColourPost},
        {"both join, then camera 1's Max. Frames and trigger change", false, true, 5, kMonoFrames,
         kMonoPost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        const auto families = MakeSimFamilies(config, &m_clock.services);
        const auto& cameras = families.front();
        ASSERT_EQ(cameras->GetType(), kDeviceTypeCamera);
        std::unique_ptr<IDriverDevice> mono = cameras->Open(0);
        std::unique_ptr<IDriverDevice> colour = cameras->Open(1);
        ASSERT_EQ(mono->SetResolution(320, 240), 0);
        ASSERT_EQ(mono->SetRecordRate(1000), 0);
        ASSERT_EQ(colour->SetRecordRate(1000), 0);
        int colourTotal = 0;
        ASSERT_EQ(colour->GetTotalFrames(&colourTotal), 0);
        ASSERT_EQ(colourTotal, kColourFrames);
        if (!c.setUpAfterJoining)
            setUp(mono.get(), kMonoFrames, kMonoPost);
        setUp(colour.get(), kColourFrames, kColourPost);
        // Raising m_cameras gives each device its own id index in Add.
        const auto add = [&](std::unique_ptr<IDriverDevice>& driver, const char* name) {
            ++m_cameras;
            return Add(std::move(driver), kDeviceTypeCamera, QString::fromLatin1(name));
        };
        std::vector<int> handles;
        if (c.colourFirst) {
            handles.push_back(add(colour, "camera 2"));
            handles.push_back(add(mono, "camera 1"));
        } else {
            handles.push_back(add(mono, "camera 1"));
            handles.push_back(add(colour, "camera 2"));
        }
        const int monoAt = c.colourFirst ? 1 : 0;
        const int colourAt = 1 - monoAt;
        if (c.setUpAfterJoining) {
            // What the Max. Frames button and the pre-trigger entry send after their change.
            setUp(Driver(monoAt), kMonoFrames, kMonoPost);
            // Command 7 aligns frame limits to camera 1 first, then command 5 aligns its trigger
            // position.
            Send(*m_group, handles[static_cast<size_t>(monoAt)], 7);
            Send(*m_group, handles[static_cast<size_t>(monoAt)], 5);
        }
        EXPECT_EQ(MaxFrames(monoAt), c.monoFrames);
        EXPECT_EQ(Trigger(monoAt).postTriggerFrames, c.monoPost);
        EXPECT_EQ(MaxFrames(colourAt), kColourFrames);
        EXPECT_EQ(Trigger(colourAt).postTriggerFrames, c.colourPost);
        EXPECT_EQ(Rate(1), Rate(0));

        ASSERT_EQ(m_group->RecordAllDevices(), S_OK) << "no message, no manual step";
        ASSERT_TRUE(Prompter().Prompts().empty());
        m_clock.nowNs += 1'000'000'000;
        ASSERT_EQ(m_group->Trigger(), 0);
        m_clock.nowNs += 1'000'000'000;
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            IDriverDevice* driver = Driver(i);
            ASSERT_EQ(driver->GetMode(), kModeStopped);
            int recorded = 0;
            int triggerAt = -1;
            int limit = 0;
            ASSERT_EQ(driver->GetRecordedFrames(&recorded), 0);
            ASSERT_EQ(driver->GetTriggerIndex(&triggerAt), 0);
            ASSERT_EQ(driver->GetMaxFrames(&limit), 0);
            const int post = Trigger(i).postTriggerFrames;
            // The recording ends post frames after the trigger frame, and never past the device's
            // limit.
            EXPECT_EQ(recorded, triggerAt + post);
            EXPECT_LE(recorded, limit);
            // A second before the trigger fills a memory of fewer frames than that.
            if (limit < 1000) {
                EXPECT_EQ(recorded, limit);
            }
            DriverImageFormat format;
            ASSERT_EQ(driver->GetImageFormat(&format), 0);
            std::vector<unsigned char> frame(static_cast<size_t>(format.rowBytes) * format.height);
            uint32_t first = 0;
            int wrong = 0;
            for (int k = 0; k < recorded; ++k) {
                ASSERT_EQ(
                    driver->ReadMemoryFrame(k, frame.data(), static_cast<int64_t>(frame.size())),
                    0);
                uint32_t number = 0;
                // Each simulated frame starts with its 4-byte frame number, which must grow by one
                // from the first recorded frame.
                std::memcpy(&number, frame.data(), 4);
                if (k == 0)
                    first = number;
                else if (number != first + static_cast<uint32_t>(k))
                    ++wrong;
            }
            EXPECT_EQ(wrong, 0) << "frames out of order";
        }
    }
}
