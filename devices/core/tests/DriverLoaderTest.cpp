/*
 * Tests DriverLoader's process-wide registry. It scans folders, given directly or through the
 * driver path variable, for driver modules and lists their device families. It probes and opens
 * devices by id through OpenDevices, keeps one report per unusable module, and accepts in-process
 * drivers and per-type device factories. It also serves the poll requests that drivers make
 * through the host services. The fixture resets the loader and the open-device list before each
 * test, and afterwards destroys every open device before resetting the loader, so no test sees
 * another's families, devices or reports.
 */
#include "devices/core/DriverLoader.h"

#include "devices/core/Device.h"
#include "devices/core/DeviceVideoStream.h"
#include "devices/core/OpenDeviceList.h"
#include "devices/sim/SimCamera.h"
#include "devices/sim/SimDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// Each test gets its own temporary folder in m_folder, and the static loader and device-list state
// is cleared on both sides of it.
class DriverLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both registries are process-wide, so without these resets a family or open device left
        // by an earlier test would change counts such as ListFamilies().size() below.
        DriverLoader::ResetForTests();
        OpenDevices::ResetForTests();
    }
    void TearDown() override {
        // Open devices are destroyed first and the loader is reset after them, in that order.
        OpenDevices::DestroyAll();
        DriverLoader::ResetForTests();
    }
    // A folder holding copies of the given modules.
    void CopyInto(const QStringList& modules) {
        // Each copy keeps the module's file name, which family entries and reports are later
        // compared against; a failed copy, such as a name already present, stops the test.
        for (const QString& module : modules)
            ASSERT_TRUE(QFile::copy(module, m_folder.filePath(QFileInfo(module).fileName())));
    }
    // QTemporaryDir removes the folder and every copy in it when the fixture is destroyed.
    QTemporaryDir m_folder;
};

}  // namespace

TEST_F(DriverLoaderTest, EmptyPathListsNoFamily) {
    // With no folder the loader knows no family, so OpenById finds nothing to open and Probe
    // answers 1 instead of 0.
    DriverLoader::ScanFolders({});
    EXPECT_TRUE(DriverLoader::ListFamilies().empty());
    EXPECT_EQ(DriverLoader::OpenById(CDeviceId(1, 1, 0)), nullptr);
    CDeviceDescriptor descriptor;
    EXPECT_EQ(DriverLoader::Probe(CDeviceId(1, 1, 0), &descriptor, false), 1);
}

TEST_F(DriverLoaderTest, FindsTheSimulatedDriverOnTheDriverPath) {
    CopyInto({QStringLiteral(RM_SIM_DRIVER)});
    // The variable lists folders separated by colons. The nonexistent first entry shows that
    // SearchFolders keeps entries in order, putting the copy folder at index 1, and that Scan
    // passes over a missing folder without a report.
    qputenv(kDriverPathVariable, QStringLiteral("/nonexistent:%1").arg(m_folder.path()).toUtf8());
    EXPECT_EQ(DriverLoader::SearchFolders().value(1), m_folder.path());
    DriverLoader::Scan();
    // Cleared right after the scan because the loader is process-wide and other tests pass their
    // folders explicitly.
    qunsetenv(kDriverPathVariable);
    const auto families = DriverLoader::ListFamilies();
    // The simulated driver gives two families: cameras first, then data cards.
    ASSERT_EQ(families.size(), 2u);
    EXPECT_EQ(families[0].type, kDeviceTypeCamera);
    EXPECT_EQ(families[1].type, kDeviceTypeDataCard);
    EXPECT_EQ(families[0].driver, QFileInfo(QStringLiteral(RM_SIM_DRIVER)).fileName());
    // The default simulated configuration offers camera indices 0 and 1.
    EXPECT_EQ(DriverLoader::GetDeviceIndices(kDeviceTypeCamera, families[0].subtype),
              (std::vector<int>{0, 1}));
    EXPECT_TRUE(DriverLoader::Reports().isEmpty());

    const CDeviceId id(kDeviceTypeCamera, families[0].subtype, 0);
    CDeviceDescriptor descriptor;
    // With keep false, Probe answers 0 and fills the descriptor, and the device is closed again
    // afterwards, as the count check shows.
    EXPECT_EQ(DriverLoader::Probe(id, &descriptor, false), 0);
    EXPECT_EQ(descriptor, id);
    EXPECT_EQ(OpenDevices::GetCount(), 0) << "a probe without keep closes again";
    CDevice* device = DriverLoader::OpenById(id);
    ASSERT_NE(device, nullptr);
    // Opening an id that is already open returns the same CDevice, so the open count stays at 1.
    EXPECT_EQ(DriverLoader::OpenById(id), device) << "an open device is not opened twice";
    EXPECT_EQ(OpenDevices::GetCount(), 1);
    EXPECT_FALSE(device->GetInfoText().isEmpty());
    DriverImageFormat format;
    EXPECT_EQ(device->GetImageFormat(&format), 0);
    // The first default simulated camera reports 8 bits per pixel.
    EXPECT_EQ(format.bitsPerPixel, 8);
}

TEST_F(DriverLoaderTest, SkipsBadModulesWithOneReportEach) {
    CopyInto({QStringLiteral(RM_TEST_NOENTRY_DRIVER), QStringLiteral(RM_TEST_OTHERVERSION_DRIVER),
              QStringLiteral(RM_SIM_DRIVER)});
    // A truncated copy of a real module, random bytes, an empty file and a text file.
    QFile real(QStringLiteral(RM_SIM_DRIVER));
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    const QByteArray bytes = real.readAll();
    // A fixed seed makes the random file the same bytes on every run.
    std::mt19937 random(7);
    QByteArray noise(4096, 0);
    for (char& c : noise)
        c = static_cast<char>(random());
    // These five files are not loadable modules: part of a real image, a bare 64-byte header,
    // noise, nothing and text.
    const std::pair<const char*, QByteArray> junk[] = {
        {"truncated.so", bytes.left(bytes.size() / 3)},
        {"header-only.so", bytes.left(64)},
        {"random.so", noise},
        {"empty.so", QByteArray()},
        {"text.so", QByteArray("not a module\n")},
    };
    for (const auto& [name, content] : junk) {
        QFile file(m_folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Scanning the same folder again must add no report. Seven is one per bad module: the two test
    // modules plus the five junk files.
    DriverLoader::ScanFolders({m_folder.path()});
    DriverLoader::ScanFolders({m_folder.path()});
    const QStringList reports = DriverLoader::Reports();
    EXPECT_EQ(reports.size(), 7) << reports.join(QLatin1Char('\n')).toStdString();
    const QString noEntry = QFileInfo(QStringLiteral(RM_TEST_NOENTRY_DRIVER)).fileName();
    const QString otherVersion = QFileInfo(QStringLiteral(RM_TEST_OTHERVERSION_DRIVER)).fileName();
    EXPECT_EQ(reports.filter(noEntry).size(), 1);
    EXPECT_TRUE(reports.filter(noEntry).value(0).contains(QStringLiteral("no driver entry")));
    EXPECT_EQ(reports.filter(otherVersion).size(), 1);
    // The version report names the module's interface, kDriverApiVersion + 1, against the host's
    // own kDriverApiVersion.
    EXPECT_TRUE(reports.filter(otherVersion)
                    .value(0)
                    .contains(QStringLiteral("interface %1, not %2")
                                  .arg(kDriverApiVersion + 1)
                                  .arg(kDriverApiVersion)));
    // The good module still counts (twice scanned, so its families are there twice; a real run
    // scans once).
    EXPECT_FALSE(DriverLoader::ListFamilies().empty());
}

TEST_F(DriverLoaderTest, RegisteredDriversAndFactories) {
    // Three cameras of subtype 4, one of them colour: indices 0 to 2, where index 2 is the colour
    // one, as its 24 bits per pixel show.
    SimDriverConfig config;
    config.cameras = 3;
    config.colourCameras = 1;
    config.cameraSubtype = 4;
    // Scanning no folder empties the loader, so only the driver registered as "in-process" is
    // known, and its name shows as each device's driver.
    DriverLoader::ScanFolders({});
    DriverLoader::RegisterDriver(QStringLiteral("in-process"),
                                 MakeSimFamilies(config, DriverLoader::HostServices()));
    EXPECT_EQ(DriverLoader::GetDeviceIndices(kDeviceTypeCamera, 4), (std::vector<int>{0, 1, 2}));
    // Index 3 is past the three cameras, so OpenById answers null.
    EXPECT_EQ(DriverLoader::OpenById(CDeviceId(kDeviceTypeCamera, 4, 3)), nullptr);
    CDevice* colour = DriverLoader::OpenById(CDeviceId(kDeviceTypeCamera, 4, 2));
    ASSERT_NE(colour, nullptr);
    DriverImageFormat format;
    colour->GetImageFormat(&format);
    EXPECT_EQ(format.bitsPerPixel, 24);
    CDeviceDescriptor descriptor;
    colour->GetDescriptor(&descriptor);
    EXPECT_EQ(descriptor.m_driver, QStringLiteral("in-process"));
    // A name the driver gives is kept; without one the family names the device by its number.
    EXPECT_EQ(descriptor.m_name, QStringLiteral("Simulated colour camera 3"));
    ASSERT_EQ(DriverLoader::Probe(CDeviceId(kDeviceTypeDataCard, 1, 0), &descriptor, false), 0);
    // The reused descriptor is overwritten by Probe. The card has no name of the driver's own, so
    // the family names it by number: index 0 gives "1".
    EXPECT_EQ(descriptor.m_name, QStringLiteral("Simulated data card 1"));
    // Every camera offers its settings; only the colour one its colour adjustment.
    CDevice* mono = DriverLoader::OpenById(CDeviceId(kDeviceTypeCamera, 4, 0));
    ASSERT_NE(mono, nullptr);
    mono->GetDescriptor(&descriptor);
    // The mono camera at index 0 is named "Simulated camera 1" in the same way.
    EXPECT_EQ(descriptor.m_name, QStringLiteral("Simulated camera 1"));
    const struct {
        CDevice* device;
        int feature;
        int usable;
    } features[] = {{colour, CDevice::kFeatureColourAdjustment, 1},
                    {colour, CDevice::kFeatureCameraSettings, 1},
                    {mono, CDevice::kFeatureColourAdjustment, 0},
                    {mono, CDevice::kFeatureCameraSettings, 1},
                    {mono, CDevice::kFeatureReducedLive, 0}};
    // usable starts at -1 so that a call that never writes it fails the check instead of passing
    // on a leftover value.
    for (const auto& f : features) {
        int usable = -1;
        f.device->IsFeatureUsable(f.feature, &usable);
        EXPECT_EQ(usable, f.usable) << f.feature;
    }
    // The trigger types the camera takes (edges of its input) are switched on for the pages.
    const struct {
        int feature;
        int active;
    } triggers[] = {{CDevice::kFeatureEdgeTrigger, 1},
                    {CDevice::kFeatureLevelTrigger, 0},
                    {CDevice::kFeatureRisingEdge, 1},
                    {CDevice::kFeatureFallingEdge, 1},
                    {CDevice::kFeatureEitherEdge, 1}};
    // Same -1 start as above; the level trigger is the only trigger type here that is reported
    // off.
    for (const auto& t : triggers) {
        int active = -1;
        mono->IsFeatureActive(t.feature, &active);
        EXPECT_EQ(active, t.active) << t.feature;
    }
    // So are its record clock's two sources and counters, and rates of the user's own.
    for (int feature : {CDevice::kFeatureClockSource, CDevice::kFeatureRecordCounters,
                        CDevice::kFeatureUserFrameRate}) {
        int active = -1;
        mono->IsFeatureActive(feature, &active);
        EXPECT_EQ(active, 1) << feature;
    }
    int buffers = -1;
    // Buffers are reported as not active on the mono camera, unlike the clock and rate features
    // above.
    mono->IsFeatureActive(CDevice::kFeatureBuffers, &buffers);
    EXPECT_EQ(buffers, 0);

    // Data cards of the sensor-data layer come from its factory, not the driver.
    CDeviceId asked;
    // From here on every data-card id goes to this factory instead of the driver. It records the
    // id it was asked for and returns a device with no driver, which the Driver() check below
    // confirms.
    DriverLoader::SetDeviceFactory(kDeviceTypeDataCard, [&](const CDeviceId& id) {
        asked = id;
        return new CDevice(CDeviceDescriptor(id), nullptr);
    });
    CDevice* card = DriverLoader::OpenById(CDeviceId(kDeviceTypeDataCard, 1, 0));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(asked, CDeviceId(kDeviceTypeDataCard, 1, 0));
    EXPECT_EQ(card->Driver(), nullptr);
    // Three devices are open: the colour and mono cameras and the factory's card.
    EXPECT_EQ(OpenDevices::GetCount(), 3);
}

namespace {

// A simulated camera that counts the polls the host gives it.
class CountingCamera : public CSimCamera {
public:
    // Builds the camera with subtype 1, the given index, and 64 << 20 bytes (64 MiB) of memory.
    CountingCamera(const DriverHostServices* host, int index)
        : CSimCamera(host, 1, index, false, int64_t(64) << 20) {}
    void Poll() override {
        // Counts before forwarding, so every call the host makes is counted, whatever the base
        // class then does.
        ++polls;
        CSimCamera::Poll();
    }
    int polls = 0;
};

// A family of three counting cameras of subtype 1. Open keeps a plain pointer to each camera while
// the returned unique_ptr goes to the loader, so these pointers are only usable while those
// devices stay open.
class CountingCameraFamily : public IDriverFamily {
public:
    int GetType() override { return kDeviceTypeCamera; }
    int GetSubtype() override { return 1; }
    std::string GetName() override { return "Counting camera"; }
    std::vector<int> GetDeviceIndices() override { return {0, 1, 2}; }
    std::unique_ptr<IDriverDevice> Open(int index) override {
        auto camera = std::make_unique<CountingCamera>(DriverLoader::HostServices(), index);
        cameras.push_back(camera.get());
        return camera;
    }
    std::vector<CountingCamera*> cameras;
};

// Runs the event loop until done, for at most ten seconds.
bool PumpUntil(const std::function<bool()>& done) {
    // Each round waits up to 10 ms for events. done() is checked once more after the loop so that
    // a timeout returns false.
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

void PumpAWhile() {
    // Twenty rounds of up to 10 ms each give polls that are already queued time to run, without
    // waiting for any condition.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

// Every poll polls each open device, and an armed device asks for the next from its Poll: the
// requests made before a poll is due are served by that one poll, so armed devices never
// multiply the polls waiting in the event loop.
TEST_F(DriverLoaderTest, RequestsBeforeAPollIsDueShareIt) {
    auto family = std::make_shared<CountingCameraFamily>();
    DriverLoader::ScanFolders({});
    DriverLoader::RegisterDriver(QStringLiteral("counting"), {family});
    std::vector<CDevice*> devices;
    for (int i = 0; i < 3; ++i) {
        devices.push_back(DriverLoader::OpenById(CDeviceId(kDeviceTypeCamera, 1, i)));
        ASSERT_NE(devices.back(), nullptr);
    }
    ASSERT_EQ(family->cameras.size(), 3u);
    const auto polls = [&] {
        std::vector<int> counts;
        for (CountingCamera* camera : family->cameras)
            counts.push_back(camera->polls);
        return counts;
    };

    // A later request and several immediate ones: one prompt poll of every device.
    const DriverHostServices* host = DriverLoader::HostServices();
    // A request 60 s ahead and five immediate ones. The immediate ones must share one poll, and
    // the far one must not fire while the test runs.
    host->requestPoll(host->context, int64_t(60) * 1000000000);
    for (int i = 0; i < 5; ++i)
        host->requestPoll(host->context, 0);
    ASSERT_TRUE(PumpUntil([&] { return family->cameras[0]->polls > 0; }));
    PumpAWhile();
    // Each camera was polled once, although six requests were made.
    EXPECT_EQ(polls(), (std::vector<int>{1, 1, 1}));

    // Armed, the three ask again on every poll; once idle, at most the one poll already asked
    // for comes.
    for (CDevice* device : devices) {
        IDriverDevice* driver = device->Driver();
        int frames = 0;
        ASSERT_EQ(driver->GetMaxFrames(&frames), 0);
        DriverTriggerSetting trigger;
        ASSERT_EQ(driver->GetTriggerSetting(&trigger), 0);
        // Half the maximum frames go after the trigger, so arming finds a usable trigger setting.
        // Once armed, each camera asks for another poll from its Poll.
        trigger.postTriggerFrames = frames / 2;
        ASSERT_EQ(driver->SetTriggerSetting(trigger), 0);
        ASSERT_EQ(device->SetMode(kModeArmed), 0);
    }
    // More than 50 polls of the first camera show that armed devices keep polling going without
    // any new request from the test.
    ASSERT_TRUE(PumpUntil([&] { return family->cameras[0]->polls > 50; }));
    for (CDevice* device : devices)
        ASSERT_EQ(device->SetMode(kModeIdle), 0);
    const std::vector<int> idle = polls();
    PumpAWhile();
    const std::vector<int> after = polls();
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_LE(after[i] - idle[i], 1) << i;
}
