/*
 * Drives CAutoDownloadWnd over simulated cameras and a simulated data card. The fixture registers
 * the simulated driver, builds a record group and the window on it, and sets the window's option
 * store to BMP output in one work folder. Tests change options through the store and reload them,
 * move the manual clock, and send WM_TIMER messages by hand, so self-trigger and re-arm delays
 * fire exactly when the clock reaches them. Results are checked through the files written, their
 * names and suffixes, and by reading frames back and matching the frame number each image carries
 * against the frames the simulated camera held.
 */
#include "devices/AutoDownloadWnd.h"

#include "devices/core/Device.h"
#include "devices/core/DeviceLink.h"
#include "devices/core/DriverLoader.h"
#include "devices/core/IRecordGroupHost.h"
#include "devices/core/OpenDeviceList.h"
#include "devices/core/RecordGroup.h"
#include "devices/sim/SimCamera.h"
#include "devices/sim/SimCard.h"
#include "devices/sim/SimDriver.h"
#include "devices/sources/DeviceFrameSources.h"
#include "devices/tests/WhenModal.h"
#include "frames/AviSaveAssistantDlg.h"
#include "frames/FileNames.h"
#include "frames/FrameImage.h"
#include "frames/FrameSource.h"
#include "platform/com/Bstr.h"
#include "platform/framework/Button.h"
#include "platform/imaging/BitmapData.h"
#include "resources/ProgramResources.h"
#include "sensordata/model/SensorDataSet.h"
#include "sensordata/model/VidraData.h"
#include "shell/SaveController.h"
#include "testsupport/IsolatedTest.h"
#include "testsupport/ManualClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

// The automatic download over the simulated driver, on a clock the test moves: the devices'
// frames and the window's delays both follow it, and the test delivers the timer messages.

namespace {

// Recordings of 60 frames (scans), 20 of them after the trigger, at 1000 per second.
constexpr int kFrames = 60;
// With 60 frames and 20 after the trigger, the trigger is frame 40, so the first saved frame is
// numbered -40.
constexpr int kPostTrigger = 20;
constexpr int kWidth = 320;
constexpr int kHeight = 240;
// The longest recording a test makes; the cameras' memory holds that many frames.
constexpr int kLongestRecording = 16607;

// Group host for the tests. Wait moves the manual clock instead of sleeping, so a group's waits
// take no real time. clock must be set before the host is used.
class Host : public IRecordGroupHost {
public:
    bool IsClosing() override { return false; }
    void ShowActiveArea(CDevice&) override {}
    // Milliseconds become the microseconds that Advance takes here, as in AdvanceMs.
    void Wait(int milliseconds) override { clock->Advance(int64_t{milliseconds} * 1000); }
    ManualClock* clock = nullptr;
};

// The frame number the simulated camera writes at the start of a frame's first row (the last
// row of the bitmap).
uint32_t FrameNumberOf(CFrameImage& image) {
    // Returns ~0u when the image cannot be locked as 8-bit indexed.
    imaging::BitmapData data;
    if (!image.LockBits(nullptr, imaging::ImageLockModeRead, imaging::PixelFormat8bppIndexed,
                        &data))
        return ~0u;
    uint32_t number = 0;
    // Stride × (Height - 1) is the byte offset of the last row. Widening to int64 keeps the
    // product from overflowing int.
    std::memcpy(&number,
                static_cast<const BYTE*>(data.Scan0) + int64_t{data.Stride} * (data.Height - 1), 4);
    image.UnlockBits(&data);
    return number;
}

class AutoDownloadTest : public IsolatedTest {
public:
    // The static registries are reset before the simulated driver is registered, so no device or
    // link survives from an earlier test. The host gets its clock before SetHost, and the window
    // is made after the group, whose pointer it keeps. The defaults set last are BMP, base name
    // "adl", range option 0 (every frame) and the single folder "out".
    void SetUp() override {
        IsolatedTest::SetUp();
        CProgramResources::Register();
        OpenDevices::ResetForTests();
        CDeviceLinkList::ResetForTests();
        DriverLoader::ResetForTests();
        SimDriverConfig config;
        config.cameras = 2;
        config.colourCameras = 0;
        config.cards = 1;
        config.cardChannels = 4;
        // 8-bit frames: 16607 × 320 × 240 bytes, so a recording of kLongestRecording frames fits
        // each camera's memory.
        config.cameraMemoryBytes = int64_t{kLongestRecording} * kWidth * kHeight;
        DriverLoader::RegisterDriver("sim", MakeSimFamilies(config, DriverLoader::HostServices()));
        CSaveController::Install();
        m_host.clock = &m_clock;
        CRecordGroup::SetHost(&m_host);
        m_group = std::make_unique<CRecordGroup>();
        m_window = std::make_unique<CAutoDownloadWnd>(m_group.get());
        ASSERT_NE(m_window->GetSafeHwnd(), nullptr);
        QDir().mkpath(WorkPath("out"));
        SetText("SK:sFormat", "BMP");
        SetText("SK:sBaseName", "adl");
        SetInt("SK:nRangeOption", 0);
        SetFolders({WorkPath("out")});
    }
    // The window is destroyed before the group it points to. Then the static hooks that tests may
    // set (host, free-space query, save-controller factory) are cleared, so the next test starts
    // from none.
    void TearDown() override {
        m_window.reset();
        m_group.reset();
        CRecordGroup::SetHost(nullptr);
        SetFreeSpaceQuery({});
        CFrameSource::SetSaveControllerFactory(nullptr);
        OpenDevices::DestroyAll();
        OpenDevices::ResetForTests();
        DriverLoader::ResetForTests();
        IsolatedTest::TearDown();
    }

    // Opens device index of the family and adds it to the group; its device.
    CDevice* Add(int type, int index) {
        // Family id 1 with the given index. Every device gets 1000 per second, kFrames frames and
        // kPostTrigger frames after the trigger; cameras also get 320×240.
        CDevice* device = DriverLoader::OpenById(CDeviceId(type, 1, index));
        EXPECT_NE(device, nullptr);
        if (!device)
            return nullptr;
        IDriverDevice* driver = device->Driver();
        if (type == kDeviceTypeCamera) {
            EXPECT_EQ(device->SetResolution(kWidth, kHeight), 0);
        }
        EXPECT_EQ(driver->SetRecordRate(1000), 0);
        EXPECT_EQ(driver->SetMaxFrames(kFrames), 0);
        DriverTriggerSetting setting;
        setting.postTriggerFrames = kPostTrigger;
        EXPECT_EQ(driver->SetTriggerSetting(setting), 0);
        // The group takes the device by handle. The return of GetHandle is not checked, so a
        // failed call leaves -1.
        int handle = -1;
        device->GetHandle(&handle);
        m_group->AddDevice(handle);
        return device;
    }
    void AddTwoCamerasAndACard() {
        Add(kDeviceTypeCamera, 0);
        Add(kDeviceTypeCamera, 1);
        Add(kDeviceTypeDataCard, 0);
    }

    // Writes one value into the window's option store and reloads at once, so GetSettings shows it
    // before the next call.
    void SetInt(const char* key, int value) {
        VARIANT v;
        v.vt = VT_I4;
        v.lVal = value;
        ASSERT_EQ(m_window->GetOptionStore().SetSetting(QString::fromLatin1(key), v, -1), S_OK)
            << key;
        m_window->LoadSettings();
    }
    void SetText(const char* key, const QString& text) {
        VARIANT v;
        v.vt = VT_BSTR;
        // The BSTR made here is freed by VariantClear after SetSetting returns.
        v.bstrVal = SysAllocQString(text);
        ASSERT_EQ(m_window->GetOptionStore().SetSetting(QString::fromLatin1(key), v, -1), S_OK)
            << key;
        VariantClear(&v);
        m_window->LoadSettings();
    }
    void SetFolders(const QStringList& folders) {
        // Folders bypass SetSetting and are written straight into the store's value before the
        // reload.
        m_window->GetOptionStore().m_snapkeepValue.m_dirs = folders;
        m_window->LoadSettings();
    }

    void AdvanceMs(int64_t ms) { m_clock.Advance(ms * 1000); }
    // No real timer runs: the test delivers WM_TIMER for the id, and the window compares the clock
    // with the delay it set.
    void Fire(UINT_PTR timer) { m_window->SendMessage(WM_TIMER, timer, 0); }
    // Lets a triggered recording run to its end, then polls the group as its controller does.
    int FinishRecording() {
        AdvanceMs(kPostTrigger + 5);
        return m_group->GetMasterRecordState();
    }
    // A recording of every device, made by hand, outside any cycle.
    void RecordOnce() {
        ASSERT_EQ(m_group->RecordAllDevices(), 0);
        AdvanceMs(200);
        ASSERT_EQ(m_group->Trigger(), 0);
        FinishRecording();
        ASSERT_EQ(m_group->GetDeviceAt(0)->GetMode(), kModeStopped);
    }
    int MasterMode() { return m_group->GetDeviceAt(0)->GetMode(); }
    bool Saved(const QString& folder, const QString& file) const {
        return QFileInfo::exists(folder + '/' + file);
    }

    // These members are declared before the group and window, so the clock, host and device
    // manager outlive them, even though TearDown also resets the two pointers explicitly.
    ManualClock m_clock;
    Host m_host;
    CDeviceManager m_keepDevices;
    std::unique_ptr<CRecordGroup> m_group;
    std::unique_ptr<CAutoDownloadWnd> m_window;
};

}  // namespace

TEST_F(AutoDownloadTest, SettingsFromTheStoreAndTheirDefaults) {
    CAutoDownloadWnd::Settings defaults;
    EXPECT_EQ(defaults.baseName, "adl");
    EXPECT_EQ(defaults.maxCount, -1);
    EXPECT_EQ(defaults.rangeTo, -1);
    EXPECT_EQ(defaults.selfTriggerDelaySeconds, -1);
    EXPECT_EQ(defaults.rearmDelaySeconds, -1);

    struct Case {
        const char* key;
        int value;
        std::function<int(const CAutoDownloadWnd::Settings&)> field;
        int expected;
    };
    using S = CAutoDownloadWnd::Settings;
    // The cases run in order on one window, each reloading the settings. For example, nRangeOption
    // 7 reads back as 1, and nReset_Infinite_Finite 1 means finite while 2 does not.
    const Case cases[] = {
        {"ADL:nReset_Infinite_Finite", 1, [](const S& s) { return s.finite; }, 1},
        {"ADL:nReset_Infinite_Finite", 2, [](const S& s) { return s.finite; }, 0},
        {"ADL:nResetMaxCount", 3, [](const S& s) { return s.maxCount; }, 3},
        {"ADL:nStartCount", 5, [](const S& s) { return s.startCount; }, 5},
        {"SK:nRangeOption", 0, [](const S& s) { return s.rangeOption; }, 0},
        {"SK:nRangeOption", 7, [](const S& s) { return s.rangeOption; }, 1},
        {"SK:nRangeFrom", -8, [](const S& s) { return s.rangeFrom; }, -8},
        {"ADL:bDelayedRearm", 1, [](const S& s) { return s.delayedRearm; }, 1},
        {"ADL:nDelayedTimeRearm", 4, [](const S& s) { return s.rearmDelaySeconds; }, 4},
        {"ADL:bSelfTrigger", 1, [](const S& s) { return s.selfTrigger; }, 1},
        {"ADL:nDelayedTimeSelfTrigger", 2, [](const S& s) { return s.selfTriggerDelaySeconds; }, 2},
        {"ADL:ADLmode", 3, [](const S& s) { return s.mode; }, 3},
    };
    for (const Case& c : cases) {
        SetInt(c.key, c.value);
        EXPECT_EQ(c.field(m_window->GetSettings()), c.expected) << c.key << " " << c.value;
    }

    struct Format {
        const char* text;
        int kind;
        int format;
    };
    // AVI gives output kind 1, the still formats give kind 2, and BMP and PNG both read back
    // format 1.
    for (const Format& f : {Format{"AVI", 1, 1}, Format{"TIF", 2, 2}, Format{"JPG", 2, 3},
                            Format{"BMP", 2, 1}, Format{"PNG", 2, 1}}) {
        SetText("SK:sFormat", f.text);
        EXPECT_EQ(m_window->GetSettings().outputKind, f.kind) << f.text;
        EXPECT_EQ(m_window->GetSettings().outputFormat, f.format) << f.text << " (kept)";
    }
    SetFolders({"/a", "/b", "/c"});
    EXPECT_EQ(m_window->GetSettings().folders, QStringList({"/a", "/b", "/c"}));
    SetText("SK:sBaseName", "take");
    EXPECT_EQ(m_window->GetSettings().baseName, "take");

    ISettingsStore* store = nullptr;
    // A null out pointer gets E_FAIL; otherwise the store handed back is the window's own option
    // store.
    EXPECT_EQ(m_window->GetSettingsStore(nullptr), E_FAIL);
    EXPECT_EQ(m_window->GetSettingsStore(&store), S_OK);
    EXPECT_EQ(store, static_cast<ISettingsStore*>(&m_window->GetOptionStore()));
}

// Each case arms the group and checks the self-trigger timer. A delay of 0 s still gives 100 ms, 2
// s gives 2000 ms, and -1 or a disabled self-trigger gives no timer. A tick 1 ms early leaves the
// group recording with the timer still set. At the delay the group triggers and the timer is
// cleared. Disable returns the group to live view under manual control.
TEST_F(AutoDownloadTest, SelfTriggerWaitsItsDelayOnTheClock) {
    AddTwoCamerasAndACard();
    struct Case {
        int enabled;
        int seconds;
        int timerMs;  // 0: no timer
    };
    // Cases: enabled with 0 s, enabled with 2 s, enabled with -1 s, and disabled with 5 s.
    for (const Case& c : {Case{1, 0, 100}, Case{1, 2, 2000}, Case{1, -1, 0}, Case{0, 5, 0}}) {
        SCOPED_TRACE(testing::Message() << c.enabled << " " << c.seconds);
        SetInt("ADL:bSelfTrigger", c.enabled);
        SetInt("ADL:nDelayedTimeSelfTrigger", c.seconds);
        m_window->Enable();
        ASSERT_EQ(m_window->Arm(), S_OK);
        EXPECT_EQ(m_group->GetState(), CRecordGroup::kRecord);
        EXPECT_EQ(m_window->GetTimerDelayMs(CAutoDownloadWnd::kSelfTriggerTimer), c.timerMs);
        if (c.timerMs > 0) {
            AdvanceMs(c.timerMs - 1);
            Fire(CAutoDownloadWnd::kSelfTriggerTimer);
            // Firing the timer 1 ms early must not trigger; the delay is measured on the clock,
            // not counted in messages.
            EXPECT_EQ(m_group->GetStateText(), "Record") << "a tick before its time waits";
            EXPECT_EQ(m_window->GetTimerDelayMs(CAutoDownloadWnd::kSelfTriggerTimer), c.timerMs);
            AdvanceMs(1);
            Fire(CAutoDownloadWnd::kSelfTriggerTimer);
            EXPECT_EQ(m_group->GetStateText(), "Triggered");
            EXPECT_EQ(m_window->GetTimerDelayMs(CAutoDownloadWnd::kSelfTriggerTimer), 0);
        } else {
            AdvanceMs(10000);
            Fire(CAutoDownloadWnd::kSelfTriggerTimer);
            EXPECT_EQ(m_group->GetStateText(), "Record") << "nothing triggers";
        }
        m_window->Disable();
        EXPECT_EQ(m_group->GetState(), CRecordGroup::kLive);
        EXPECT_EQ(m_group->GetManualControl(), 1);
    }
}

// After one triggered recording, a delayed re-arm leaves the master stopped until its timer, which
// is 100 ms for 0 s and 1000 ms for 1 s. A -1 delay, or no delayed re-arm, arms again within the
// same poll. While enabled, the window keeps manual control at 0.
TEST_F(AutoDownloadTest, RearmAtOnceOrAfterItsDelay) {
    AddTwoCamerasAndACard();
    struct Case {
        int delayed;
        int seconds;
        int timerMs;  // 0: armed again at once
    };
    for (const Case& c : {Case{1, 0, 100}, Case{1, 1, 1000}, Case{1, -1, 0}, Case{0, 3, 0}}) {
        SCOPED_TRACE(testing::Message() << c.delayed << " " << c.seconds);
        SetInt("ADL:bDelayedRearm", c.delayed);
        SetInt("ADL:nDelayedTimeRearm", c.seconds);
        m_window->Enable();
        EXPECT_EQ(m_group->GetManualControl(), 0);
        ASSERT_EQ(m_window->Arm(), S_OK);
        AdvanceMs(100);
        ASSERT_EQ(m_group->Trigger(), 0);
        FinishRecording();
        EXPECT_EQ(m_window->GetCounter(), 1);
        EXPECT_EQ(m_window->GetTimerDelayMs(CAutoDownloadWnd::kRearmTimer), c.timerMs);
        if (c.timerMs > 0) {
            EXPECT_EQ(MasterMode(), kModeStopped);
            AdvanceMs(c.timerMs - 1);
            Fire(CAutoDownloadWnd::kRearmTimer);
            EXPECT_EQ(MasterMode(), kModeStopped);
            AdvanceMs(1);
            Fire(CAutoDownloadWnd::kRearmTimer);
        }
        EXPECT_EQ(MasterMode(), kModeArmed);
        EXPECT_EQ(m_group->GetState(), CRecordGroup::kRecord);
        m_window->Disable();
    }
}

// Three finite cycles counted from 5. Each cycle self-triggers on a 100 ms timer, and the loop
// allows up to five but stops once the window turns inactive. arms counts the first Arm and each
// re-arm, so three recordings must give exactly three arms. Files are numbered 5, 6 and 7, never 4
// or 8.
TEST_F(AutoDownloadTest, FiniteCyclesEndAfterTheirCountAndNamesCountOnFromTheStart) {
    AddTwoCamerasAndACard();
    SetInt("ADL:bSelfTrigger", 1);
    SetInt("ADL:nDelayedTimeSelfTrigger", 0);
    SetInt("ADL:nReset_Infinite_Finite", 1);
    SetInt("ADL:nResetMaxCount", 3);
    SetInt("ADL:nStartCount", 5);
    m_window->Enable();
    ASSERT_EQ(m_window->Arm(), S_OK);
    int arms = 1;
    // The bound of 5 keeps the test from looping forever if the window never ends its cycle.
    for (int cycle = 0; cycle < 5 && m_window->IsActive(); ++cycle) {
        AdvanceMs(100);
        Fire(CAutoDownloadWnd::kSelfTriggerTimer);
        FinishRecording();
        if (MasterMode() == kModeArmed)
            ++arms;
    }
    EXPECT_EQ(m_window->GetCounter(), 3);
    EXPECT_EQ(arms, 3) << "no fourth arm";
    EXPECT_EQ(m_window->IsActive(), 0);
    EXPECT_EQ(m_group->GetManualControl(), 1);
    EXPECT_EQ(m_group->GetState(), CRecordGroup::kLive);
    const QString out = WorkPath("out");
    for (int n : {5, 6, 7})
        EXPECT_TRUE(Saved(out, QStringLiteral("adl_ad%1{v1}_00.bmp").arg(n))) << n;
    EXPECT_FALSE(Saved(out, "adl_ad8{v1}_00.bmp"));
    EXPECT_FALSE(Saved(out, "adl_ad4{v1}_00.bmp"));
    EXPECT_EQ(m_window->GetLastSaveFolder(), out);
}

// Each case downloads the same recording into a new folder holding the listed files. A file that
// begins with the name forces the suffix !1!. If a file also begins with name!1!, the next free
// suffix !2! is taken. "adl_ad01.avi" takes no suffix, and a name differing only in case does not
// count as taken.
TEST_F(AutoDownloadTest, NamesThatExistGetTheFirstFreeSuffix) {
    AddTwoCamerasAndACard();
    RecordOnce();
    struct Case {
        const char* what;
        QStringList existing;
        QString name;
    };
    const Case cases[] = {
        {"empty folder", {}, "adl_ad0"},
        {"a file begins with the name", {"adl_ad0.txt"}, "adl_ad0!1!"},
        {"and with the first suffix", {"adl_ad01.avi", "adl_ad0!1!{v1}_00.bmp"}, "adl_ad0!2!"},
        {"other case", {"ADL_AD0.txt"}, "adl_ad0"},
    };
    int folderNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = WorkPath(QStringLiteral("names%1").arg(++folderNumber));
        QDir().mkpath(folder);
        for (const QString& file : c.existing) {
            QFile f(folder + '/' + file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        SetFolders({folder});
        // The recording stays in the devices after a download, so every case can download it
        // again.
        ASSERT_EQ(m_window->Download(), S_OK);
        EXPECT_TRUE(Saved(folder, c.name + "{v1}_00.bmp"));
        // The second camera's last frame, 59 of frames 00 to 59, and the card's data file, are
        // checked under the same chosen name.
        EXPECT_TRUE(Saved(folder, c.name + "{v2}_59.bmp"));
        EXPECT_TRUE(Saved(folder, c.name + "{d1}.mdat"));
    }
}

// Cameras are numbered v1, v2 in group order while the card, added between them, becomes d1. A
// base name with a dot, "shot.a", is kept whole.
TEST_F(AutoDownloadTest, VideosAndDataAreNumberedApartInGroupOrder) {
    Add(kDeviceTypeCamera, 0);
    Add(kDeviceTypeDataCard, 0);
    Add(kDeviceTypeCamera, 1);
    RecordOnce();
    SetText("SK:sFormat", "AVI");
    SetText("SK:sBaseName", "shot.a");
    ASSERT_EQ(m_window->Download(), S_OK);
    const QString out = WorkPath("out");
    EXPECT_EQ(QDir(out).entryList({"*.avi", "*.mdat"}, QDir::Files),
              QStringList({"shot.a_ad0{d1}.mdat", "shot.a_ad0{v1}.avi", "shot.a_ad0{v2}.avi"}));
    // The second camera's video holds its own recording.
    CFrameSource source;
    // The second camera's video holds all kFrames frames.
    ASSERT_EQ(source.Open(out + "/shot.a_ad0{v2}.avi"), 1);
    EXPECT_EQ(source.GetFrameCount(), kFrames);
}

TEST_F(AutoDownloadTest, TheFirstFolderWithRoomTakesTheDownload) {
    AddTwoCamerasAndACard();
    RecordOnce();
    const QString full = WorkPath("full");
    const QString roomy = WorkPath("roomy");
    QDir().mkpath(full);
    QDir().mkpath(roomy);
    // The first folder reports 1024 bytes free and every other folder 1 << 40. The match is by
    // prefix, so paths under full count as full too.
    SetFreeSpaceQuery([&full](const QString& folder) -> int64_t {
        return folder.startsWith(full) ? 1024 : int64_t{1} << 40;
    });
    SetFolders({full, roomy});
    ASSERT_EQ(m_window->Download(), S_OK);
    EXPECT_TRUE(QDir(full).isEmpty());
    EXPECT_TRUE(Saved(roomy, "adl_ad0{v1}_00.bmp"));
    EXPECT_EQ(m_window->GetLastSaveFolder(), roomy);
}

// Only 1024 bytes anywhere: the expected message box must be set before the poll that ends the
// recording and starts the download. The cycle then stops with counter 0 and no re-arm timer, and
// the master stays stopped so the recording is not overwritten. An empty folder list gives the
// same message and E_FAIL. Once the query is cleared, a later download still writes all 60 frames
// of each camera.
TEST_F(AutoDownloadTest, NoRoomStopsTheCycleAndKeepsTheRecording) {
    AddTwoCamerasAndACard();
    const QString full = WorkPath("full");
    QDir().mkpath(full);
    SetFreeSpaceQuery([](const QString&) -> int64_t { return 1024; });
    SetFolders({full});
    SetInt("ADL:bSelfTrigger", 1);
    SetInt("ADL:nDelayedTimeSelfTrigger", 0);
    m_window->Enable();
    ASSERT_EQ(m_window->Arm(), S_OK);
    AdvanceMs(100);
    Fire(CAutoDownloadWnd::kSelfTriggerTimer);
    Prompter().ExpectMessageBox("Insufficient Disk Space.", IDOK);
    FinishRecording();
    ASSERT_FALSE(Prompter().Prompts().empty());
    EXPECT_EQ(Prompter().Prompts().back().caption, "Error");
    EXPECT_EQ(m_window->IsActive(), 0);
    EXPECT_EQ(m_window->GetCounter(), 0);
    EXPECT_EQ(m_group->GetManualControl(), 1);
    EXPECT_EQ(m_window->GetTimerDelayMs(CAutoDownloadWnd::kRearmTimer), 0);
    EXPECT_EQ(MasterMode(), kModeStopped) << "not armed again: the recording stays";
    EXPECT_TRUE(QDir(full).isEmpty());

    // No folder at all says the same.
    SetFolders({});
    Prompter().ExpectMessageBox("Insufficient Disk Space.", IDOK);
    EXPECT_EQ(m_window->Download(), E_FAIL);

    // With room found later, the download still gets every frame.
    SetFreeSpaceQuery({});
    SetFolders({WorkPath("out")});
    ASSERT_EQ(m_window->Download(), S_OK);
    EXPECT_EQ(QDir(WorkPath("out")).entryList({"adl_ad0{v1}_*.bmp"}, QDir::Files).size(), kFrames);
    EXPECT_EQ(QDir(WorkPath("out")).entryList({"adl_ad0{v2}_*.bmp"}, QDir::Files).size(), kFrames);
}

// The first write fails on a folder whose parent is missing. The cycle ends as in the case of no
// room, with this message instead, and no save folder is recorded.
TEST_F(AutoDownloadTest, AFailedSaveStopsTheCycleWithItsOwnMessage) {
    AddTwoCamerasAndACard();
    // A folder that is not there has no free space to tell: the writing finds out, at the
    // save's side file, which goes first.
    const QString missing = WorkPath("missing/deeper");
    SetFolders({missing});
    SetInt("ADL:bSelfTrigger", 1);
    SetInt("ADL:nDelayedTimeSelfTrigger", 0);
    m_window->Enable();
    ASSERT_EQ(m_window->Arm(), S_OK);
    AdvanceMs(100);
    Fire(CAutoDownloadWnd::kSelfTriggerTimer);
    Prompter().ExpectMessageBox("Could not save configuration file.", IDOK);
    FinishRecording();
    EXPECT_EQ(m_window->IsActive(), 0);
    EXPECT_EQ(m_window->GetCounter(), 0);
    EXPECT_EQ(m_group->GetManualControl(), 1);
    EXPECT_EQ(MasterMode(), kModeStopped) << "the recording stays in the camera";
    EXPECT_EQ(m_window->GetLastSaveFolder(), QString());
}

// Long recordings saved as AVI files, by the automatic download and by the one-step save of
// the recording's playback: read back, frame k of the file holds the camera's frame number
// first + k, every one of them once, whatever the frame number's low byte.
TEST_F(AutoDownloadTest, EveryFrameOfARecordingIsSavedOnceAndInOrder) {
    // Three lengths, up to the camera memory's limit, each saved two ways and read back frame by
    // frame. With post = frames/4, the first frame number is post - frames; e.g. 101 frames give
    // post 25 and first frame -76.
    CDevice* device = Add(kDeviceTypeCamera, 0);
    ASSERT_NE(device, nullptr);
    const auto* camera = dynamic_cast<CSimCamera*>(device->Driver());
    ASSERT_NE(camera, nullptr);
    SetText("SK:sFormat", "AVI");
    const QString out = WorkPath("out");
    struct Way {
        const char* name;
        QString file;
        std::function<bool()> save;
    };
    const Way ways[] = {
        {"automatic download", out + "/adl_ad0{v1}",
         [this] { return m_window->Download() == S_OK; }},
        {"one-step save", out + "/step",
         [&] {
             // The one-step save path: the file dialog's answer is queued before SaveAs, and the
             // AVI assistant is confirmed with OK as soon as it shows modally. SaveAs returns 1 on
             // success.
             CFrameSourcePtr playback = DeviceFrameSources::GetLatestRecording(device);
             if (playback.IsEmpty())
                 return false;
             Prompter().AnswerFileDialog({out + "/step.avi"}, 1);
             WhenModal<AVISaveAssistantDlg> assistant([](AVISaveAssistantDlg* dialog) {
                 dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
             });
             return playback->SaveAs(0) == 1;
         }},
    };
    for (const int frames : {101, 2907, kLongestRecording}) {
        SCOPED_TRACE(frames);
        const int post = frames / 4;
        ASSERT_EQ(device->Driver()->SetMaxFrames(frames), 0);
        DriverTriggerSetting setting;
        setting.postTriggerFrames = post;
        ASSERT_EQ(device->Driver()->SetTriggerSetting(setting), 0);
        ASSERT_EQ(m_group->RecordAllDevices(), 0);
        // frames ms at 1000 per second records frames frames before the trigger, more than the
        // frames - post kept before it.
        AdvanceMs(frames);
        ASSERT_EQ(m_group->Trigger(), 0);
        AdvanceMs(post + 5);
        m_group->GetMasterRecordState();
        ASSERT_EQ(device->GetMode(), kModeStopped);
        const std::vector<int64_t>& held = camera->HeldFrames();
        ASSERT_EQ(held.size(), static_cast<size_t>(frames));

        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            ASSERT_TRUE(way.save());
            const QString path = way.file + ".avi";
            {
                CFrameSource source;
                ASSERT_EQ(source.Open(path), 1);
                ASSERT_EQ(source.GetFrameCount(), frames);
                EXPECT_EQ(source.GetFirstFrameNumber(), post - frames);
                CFrameImage image;
                int wrong = 0;
                for (int k = 0; k < frames; ++k) {
                    ASSERT_EQ(source.GetFrame(k, &image, 0), 1) << k;
                    // The camera's held numbers are consecutive, so frame k must hold the first
                    // number plus k. Only the first five mismatches are reported, but wrong counts
                    // all of them.
                    const uint32_t expected = static_cast<uint32_t>(held.front() + k);
                    if (FrameNumberOf(image) != expected && ++wrong <= 5)
                        ADD_FAILURE() << "frame " << k << " holds " << FrameNumberOf(image)
                                      << ", not " << expected;
                }
                EXPECT_EQ(wrong, 0);
            }
            // Removing the AVI file and its .cfg side file frees the name, so the next save gets
            // adl_ad0 again rather than a !1! suffix.
            ASSERT_TRUE(QFile::remove(path));
            ASSERT_TRUE(QFile::remove(way.file + ".cfg"));
        }
    }
}

// A range from -10 to 5 relative to the trigger holds 16 frames, both ends included. Its first
// frame is the camera's held frame 40 - 10 = 30, and the card's data file has the same 16 scans.
TEST_F(AutoDownloadTest, TheRangeOptionSavesTheFramesAroundTheTrigger) {
    AddTwoCamerasAndACard();
    RecordOnce();
    SetInt("SK:nRangeOption", 1);
    SetInt("SK:nRangeFrom", -10);
    SetInt("SK:nRangeTo", 5);
    ASSERT_EQ(m_window->Download(), S_OK);
    const QString out = WorkPath("out");
    EXPECT_EQ(QDir(out).entryList({"adl_ad0{v1}_*.bmp"}, QDir::Files).size(), 16);
    CFrameSource source;
    ASSERT_EQ(source.Open(out + "/adl_ad0{v1}_00.bmp"), 1);
    ASSERT_EQ(source.GetFrameCount(), 16);
    EXPECT_EQ(source.GetFirstFrameNumber(), -10) << "frame number 0 is the trigger frame";
    const auto* camera = dynamic_cast<CSimCamera*>(m_group->GetDeviceAt(0)->Driver());
    ASSERT_NE(camera, nullptr);
    const int trigger = kFrames - kPostTrigger;
    CFrameImage image;
    ASSERT_EQ(source.GetFrame(0, &image, 0), 1);
    EXPECT_EQ(FrameNumberOf(image),
              static_cast<uint32_t>(camera->HeldFrames()[static_cast<size_t>(trigger - 10)]));
    CSensorDataSet data;
    ASSERT_EQ(data.Open(out + "/adl_ad0{d1}.mdat"), S_OK);
    EXPECT_EQ(data.GetScanCount(), 16);
}

// A download of every frame saves the recordings: closing or re-arming asks no more about them.
// A download of a range leaves the rest only in memory, and the question stays.
TEST_F(AutoDownloadTest, OnlyADownloadOfEveryFrameCountsTheRecordingsAsSaved) {
    // Before each case, SetRecordingKept releases what the previous case left unsaved. Even a
    // range starting at the first frame (-40) ends at 5 rather than at the last frame (19), so it
    // still leaves the recordings unsaved.
    AddTwoCamerasAndACard();
    struct Case {
        const char* name;
        int rangeOption, from, to;
        bool saved;
    };
    const Case cases[] = {
        {"every frame", 0, 0, 0, true},
        {"a range around the trigger", 1, -10, 5, false},
        {"a range from the first frame on", 1, -(kFrames - kPostTrigger), 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What the case before left in memory the user lets go.
        for (CDevice* device : m_group->GetDevices())
            device->SetRecordingKept();
        RecordOnce();
        SetInt("SK:nRangeOption", c.rangeOption);
        SetInt("SK:nRangeFrom", c.from);
        SetInt("SK:nRangeTo", c.to);
        ASSERT_EQ(m_window->Download(), S_OK);
        for (CDevice* device : m_group->GetDevices())
            EXPECT_EQ(device->HoldsUnsavedRecording(), c.saved ? 0 : 1);
    }
}

// A full cycle: self-trigger after 1 s, then one recording, then a re-arm timer of 10 s. Each
// camera's 60 BMP frames must match the frames it held, one after another. The card's first
// channel must match 2.5·sin(2π·scan/1000) for the held scan numbers, within 1e-4 because the
// values are stored as float.
TEST_F(AutoDownloadTest, SelfTriggeredCycleOfTwoCamerasAndACardEndToEnd) {
    AddTwoCamerasAndACard();
    SetInt("ADL:bSelfTrigger", 1);
    SetInt("ADL:nDelayedTimeSelfTrigger", 1);
    SetInt("ADL:bDelayedRearm", 1);
    SetInt("ADL:nDelayedTimeRearm", 10);
    m_window->Enable();
    ASSERT_EQ(m_window->Arm(), S_OK);
    EXPECT_EQ(m_window->GetTimerDelayMs(CAutoDownloadWnd::kSelfTriggerTimer), 1000);
    AdvanceMs(1000);
    Fire(CAutoDownloadWnd::kSelfTriggerTimer);
    EXPECT_EQ(m_group->GetStateText(), "Triggered");
    FinishRecording();
    EXPECT_EQ(m_window->GetCounter(), 1);
    EXPECT_EQ(m_window->GetTimerDelayMs(CAutoDownloadWnd::kRearmTimer), 10000);

    // The videos play through a frame source: every frame the camera held, in order.
    const QString out = WorkPath("out");
    for (int camera = 0; camera < 2; ++camera) {
        SCOPED_TRACE(camera);
        const auto* sim = dynamic_cast<CSimCamera*>(m_group->GetDeviceAt(camera)->Driver());
        ASSERT_NE(sim, nullptr);
        const std::vector<int64_t>& held = sim->HeldFrames();
        // The camera keeps only the frame limit, however long it recorded before the trigger.
        ASSERT_EQ(held.size(), static_cast<size_t>(kFrames)) << "as many as the frame limit";
        CFrameSource source;
        ASSERT_EQ(source.Open(out + QStringLiteral("/adl_ad0{v%1}_00.bmp").arg(camera + 1)), 1);
        ASSERT_EQ(source.GetFrameCount(), kFrames);
        EXPECT_EQ(source.GetFirstFrameNumber(), -(kFrames - kPostTrigger));
        CFrameImage image;
        for (int i = 0; i < kFrames; ++i) {
            ASSERT_EQ(source.GetFrame(i, &image, 0), 1) << i;
            EXPECT_EQ(FrameNumberOf(image), static_cast<uint32_t>(held[static_cast<size_t>(i)]))
                << i;
            if (i > 0) {
                EXPECT_EQ(held[static_cast<size_t>(i)], held[static_cast<size_t>(i - 1)] + 1);
            }
        }
    }
    // The data file holds the card's sine on its first channel.
    const auto* card = dynamic_cast<CSimCard*>(m_group->GetDeviceAt(2)->Driver());
    ASSERT_NE(card, nullptr);
    CSensorDataSet data;
    ASSERT_EQ(data.Open(out + "/adl_ad0{d1}.mdat"), S_OK);
    ASSERT_EQ(data.GetScanCount(), kFrames);
    const std::vector<float>& sine = data.GetData()->m_channels[0];
    for (int i = 0; i < kFrames; ++i) {
        const int64_t scan = card->HeldFrames()[static_cast<size_t>(i)];
        EXPECT_NEAR(sine[static_cast<size_t>(i)],
                    2.5 * std::sin(2 * std::numbers::pi * scan / 1000.0), 1e-4)
            << i;
    }
    m_window->Disable();
}
