/*
 * Tests of CDevice, run directly against devices with no driver or with simulated camera and card
 * drivers. They cover handle numbering, the feature tables, name checking with its message box,
 * linked data and data owner, what arming does to linked data, and the active area and colour
 * processor. They also check the second id that comes from the driver. Most cases check the result
 * code and also whether the out-value was written, including calls with null out-pointers, because
 * the codes differ from call to call.
 */
#include "devices/core/Device.h"

#include "devices/core/OpenDeviceList.h"
#include "devices/sim/SimCamera.h"
#include "devices/sim/SimDriver.h"
#include "devices/sim/tests/SimHostClock.h"
#include "platform/framework/Object.h"
#include "platform/wintypes/WinError.h"
#include "testsupport/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A bare object type, so a test can link something to a device and count the shares held on it.
class DataObject : public CObject {};

// A device with no driver (type 1, subtype 2, index 0), so every query that needs a driver answers
// 1.
CDevice MakeDevice() {
    return CDevice(CDeviceDescriptor(CDeviceId(1, 2, 0)), nullptr);
}

}  // namespace

// The first device is destroyed before the second is made, yet the second still gets a larger
// handle, so a handle is not handed out twice. GetSubtype with a null out-pointer still answers 0.
TEST(DeviceTest, HandlesCountUpAndAreNeverReused) {
    int first = 0;
    int second = 0;
    {
        CDevice a(CDeviceDescriptor(CDeviceId(1, 1, 0)), nullptr);
        a.GetHandle(&first);
    }
    CDevice b(CDeviceDescriptor(CDeviceId(1, 1, 0)), nullptr);
    b.GetHandle(&second);
    EXPECT_GE(first, 1);
    EXPECT_GT(second, first);
    int type = 0;
    int subtype = 0;
    EXPECT_EQ(b.GetType(&type), 0);
    EXPECT_EQ(b.GetSubtype(&subtype), 0);
    EXPECT_EQ(b.GetSubtype(nullptr), 0);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(subtype, 1);
}

// An index is usable once it is supported and available, and active only after SetFeatureOn as
// well. Indices 1 to 17 are valid; 18 and up and negative ones answer 2 and leave the out-value
// alone.
TEST(DeviceTest, FeatureTablesStopAtEighteen) {
    CDevice device = MakeDevice();
    // Live video or data while recording is on until switched off, as the device behaves.
    int live = 0;
    EXPECT_EQ(device.GetFeatureOn(CDevice::kFeatureLiveWhileRecording, &live), 0);
    EXPECT_EQ(live, 1);
    EXPECT_TRUE(device.ShowsLiveWhileRecording());
    for (int index : {1, 9, 17}) {
        int value = -1;
        EXPECT_EQ(device.IsFeatureActive(index, &value), 0);
        EXPECT_EQ(value, 0);
        device.SetFeatureSupported(index, 1);
        device.SetFeatureAvailable(index, 1);
        EXPECT_EQ(device.IsFeatureUsable(index, &value), 0);
        EXPECT_EQ(value, 1);
        EXPECT_EQ(device.IsFeatureActive(index, &value), 0);
        EXPECT_EQ(value, 0) << "not switched on yet";
        EXPECT_EQ(device.SetFeatureOn(index, 1), 0);
        EXPECT_EQ(device.IsFeatureActive(index, &value), 0);
        EXPECT_EQ(value, 1);
    }
    // Starting from 77 shows that a refused index writes nothing, through all six calls.
    for (int index : {18, 19, 1000, -1}) {
        int value = 77;
        EXPECT_EQ(device.SetFeatureOn(index, 1), 2) << index;
        EXPECT_EQ(device.SetFeatureAvailable(index, 1), 2);
        EXPECT_EQ(device.GetFeatureOn(index, &value), 2);
        EXPECT_EQ(device.GetFeatureSupported(index, &value), 2);
        EXPECT_EQ(device.IsFeatureActive(index, &value), 2);
        EXPECT_EQ(device.IsFeatureUsable(index, &value), 2);
        EXPECT_EQ(value, 77) << "nothing touched";
    }
}

// Leading and trailing whitespace is trimmed. Blank or empty names are refused with 2 and no box.
// Names with a forbidden character are refused with 2 and exactly one message box. The cases run
// in order on one device, so each stored value is what the last accepted name left.
TEST(DeviceTest, NamesAreTrimmedAndCheckedWithTheMessage) {
    const QString message = QStringLiteral(
        "Unable to set camera name.\nA camera name cannot contain any of the following "
        "characters: /\\*?:\"<>|");
    struct Case {
        QString name;
        int result;
        bool message;
        QString stored;
    };
    const Case cases[] = {
        {QStringLiteral("  Left camera \t"), 0, false, QStringLiteral("Left camera")},
        {QStringLiteral("   "), 2, false, QStringLiteral("Left camera")},
        {QString(), 2, false, QStringLiteral("Left camera")},
        {QStringLiteral("Cam:1"), 2, true, QStringLiteral("Left camera")},
        {QStringLiteral("a/b"), 2, true, QStringLiteral("Left camera")},
        {QStringLiteral("a|b"), 2, true, QStringLiteral("Left camera")},
        {QStringLiteral("\"q\""), 2, true, QStringLiteral("Left camera")},
        {QStringLiteral("Right"), 0, false, QStringLiteral("Right")},
    };
    CDevice device = MakeDevice();
    for (const Case& c : cases) {
        // A fresh prompter per case, so Prompts counts only the boxes of that one case.
        ScriptedPrompter prompter;
        if (c.message)
            prompter.ExpectMessageBox(message, IDOK);
        EXPECT_EQ(device.SetName(c.name), c.result) << c.name.toStdString();
        EXPECT_EQ(prompter.Prompts().size(), c.message ? 1u : 0u) << c.name.toStdString();
        CDeviceDescriptor descriptor;
        device.GetDescriptor(&descriptor);
        EXPECT_EQ(descriptor.m_name, c.stored);
    }
}

// A null out-pointer answers 1, but a camera with nothing linked answers E_FAIL. Linking then
// reports the card's own handle.
TEST(DeviceTest, LinkedDataAndOwner) {
    CDevice camera = MakeDevice();
    CDevice card(CDeviceDescriptor(CDeviceId(2, 1, 0)), nullptr);
    int handle = 0;
    EXPECT_EQ(camera.GetLinkedDataHandle(nullptr), 1);
    EXPECT_EQ(camera.GetLinkedDataHandle(&handle), E_FAIL);
    camera.SetLinkedData(&card);
    EXPECT_EQ(camera.GetLinkedDataHandle(&handle), 0);
    int cardHandle = 0;
    card.GetHandle(&cardHandle);
    EXPECT_EQ(handle, cardHandle);
    EXPECT_EQ(camera.GetLinkedDataCount(), 0);
    // A null object is refused with 1 and is not counted.
    EXPECT_EQ(camera.LinkDataObject(nullptr), 1);
    auto object = std::make_shared<DataObject>();
    EXPECT_EQ(camera.LinkDataObject(object), 0);
    EXPECT_EQ(camera.GetLinkedDataCount(), 1);
    EXPECT_EQ(object.use_count(), 2) << "the device holds a share";
    // Without a driver the sensor control value is 1, with -1 written when a pointer is given.
    int value = 0;
    EXPECT_EQ(camera.GetSensorControlValue(&value), 1);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(camera.GetSensorControlValue(nullptr), 1);
    int marker = 0;
    camera.SetDataOwner(5, &marker);
    void* pointer = nullptr;
    camera.GetDataOwner(&value, &pointer);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(pointer, &marker);
}

// The data recorded with a camera's video goes with that recording: arming for the next one
// lets it go, a refused arming keeps it.
TEST(DeviceTest, ArmingLetsGoOfTheDataOfTheRecordingBefore) {
    // A simulated camera with ten post-trigger frames, whose driver the device takes over; sim
    // stays usable to script it.
    SimHostClock clock;
    auto driver = std::make_unique<CSimCamera>(&clock.services, 1, 0, false, int64_t(64) << 20);
    CSimCamera* sim = driver.get();
    DriverTriggerSetting setting;
    sim->GetTriggerSetting(&setting);
    setting.postTriggerFrames = 10;
    sim->SetTriggerSetting(setting);
    CDevice camera(CDeviceDescriptor(CDeviceId(1, 1, 0)), std::move(driver));
    auto data = std::make_shared<DataObject>();
    ASSERT_EQ(camera.LinkDataObject(data), 0);
    // The scripted refusal makes the first arming fail, and the linked object stays with the
    // device.
    sim->Script().Refuse("SetMode", 1);
    EXPECT_NE(camera.SetMode(kModeArmed), 0);
    EXPECT_EQ(camera.GetLinkedDataCount(), 1);
    ASSERT_EQ(camera.SetMode(kModeArmed), 0);
    EXPECT_EQ(camera.GetLinkedDataCount(), 0);
    // Only the test's own share is left, so the device let go of its share on a successful arming.
    EXPECT_EQ(data.use_count(), 1);
}

// The area from (320,100) to (960,580) gives 640 by 480. Row bytes are width times bits over 8:
// 640 times 3 gives 1920 for the 24-bit colour camera, and 640 for mono.
TEST(DeviceTest, ImageFormatActiveAreaAndColourThroughTheDevice) {
    SimHostClock clock;
    CDevice mono(CDeviceDescriptor(CDeviceId(1, 1, 0)),
                 std::make_unique<CSimCamera>(&clock.services, 1, 0, false, int64_t(64) << 20));
    CDevice colour(CDeviceDescriptor(CDeviceId(1, 1, 1)),
                   std::make_unique<CSimCamera>(&clock.services, 1, 1, true, int64_t(64) << 20));
    CDevice bare = MakeDevice();
    struct Case {
        CDevice* device;
        int bits;
    };
    // Both cameras share the same sensor limits; only the bits per pixel differ.
    for (const Case& c : {Case{&mono, 8}, Case{&colour, 24}}) {
        ASSERT_EQ(c.device->SetActiveArea(320, 100, 960, 580), 0);
        DriverImageFormat format;
        ASSERT_EQ(c.device->GetImageFormat(&format), 0);
        EXPECT_EQ(format.bitsPerPixel, c.bits);
        EXPECT_EQ(format.width, 640);
        EXPECT_EQ(format.height, 480);
        EXPECT_EQ(format.rowBytes, c.bits == 24 ? 1920 : 640);

        // The six queries of the active-area dialog, in its order.
        int v[7] = {};
        ASSERT_EQ(c.device->GetActiveAreaLimits(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]),
                  0);
        EXPECT_EQ(std::vector<int>(v, v + 7), (std::vector<int>{1280, 1024, 320, 240, 16, 2, 2}));
        int movable = -1;
        int centred = -1;
        int bits = 0;
        ASSERT_EQ(c.device->GetActiveAreaMode(&movable, &centred, &bits), 0);
        EXPECT_EQ(movable, 1);
        EXPECT_EQ(centred, 0);
        EXPECT_EQ(bits, c.bits);
        double rate = 0;
        ASSERT_EQ(c.device->GetRecordRate(&rate), 0);
        int width = 0;
        int height = 0;
        // The largest area is asked for at the device's own record rate and bit depth.
        ASSERT_EQ(c.device->GetMaxActiveArea(rate, bits, &width, &height), 0);
        EXPECT_EQ(width, 1280);
        EXPECT_EQ(height, 1024);
        int left = -1;
        int top = -1;
        ASSERT_EQ(c.device->GetActiveAreaOrigin(&left, &top), 0);
        EXPECT_EQ(left, 320);
        EXPECT_EQ(top, 100);
        ASSERT_EQ(c.device->GetActiveAreaSize(&width, &height), 0);
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 480);

        // A point from the control moves the area; one that would push it off the sensor
        // changes nothing.
        ASSERT_EQ(c.device->SetActiveAreaOrigin(320, 272), 0);
        c.device->GetActiveAreaMode(&movable, &centred, &bits);
        EXPECT_EQ(centred, 1);
        // A left edge of 700 plus 640 reaches 1340, past 1280, so it is refused with 1. INT32_MAX
        // checks that the sum cannot wrap into range.
        EXPECT_EQ(c.device->SetActiveAreaOrigin(700, 0), 1);
        EXPECT_EQ(c.device->SetActiveAreaOrigin(INT32_MAX, 0), 1);
        c.device->GetActiveAreaOrigin(&left, &top);
        EXPECT_EQ(left, 320);
        EXPECT_EQ(top, 272);
        EXPECT_EQ(c.device->SetActiveArea(0, 0, 10, 10), 1);
    }
    // A device without a driver answers 1, and so does a driven one given a null out-pointer.
    DriverImageFormat format;
    EXPECT_EQ(bare.GetImageFormat(&format), 1);
    EXPECT_EQ(mono.GetImageFormat(nullptr), 1);
    int a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0;
    EXPECT_EQ(bare.GetActiveAreaLimits(&a, &b, &c, &d, &e, &f, &g), 1);
    EXPECT_EQ(mono.GetActiveAreaLimits(&a, &b, &c, &d, &e, &f, nullptr), 1);
    EXPECT_EQ(bare.GetActiveAreaMode(&a, &b, &c), 1);
    EXPECT_EQ(bare.SetActiveArea(0, 0, 320, 240), 1);
    EXPECT_EQ(bare.SetActiveAreaOrigin(0, 0), 1);

    // The colour processor: only the colour camera has one.
    QStringList presets;
    EXPECT_EQ(mono.GetColourPresets(&presets), 1);
    EXPECT_EQ(bare.GetColourPresets(&presets), 1);
    ASSERT_EQ(colour.GetColourPresets(&presets), 0);
    EXPECT_EQ(presets.value(1), QStringLiteral("Tungsten (3200 K)"));
    DriverColourCoefficients rows;
    EXPECT_EQ(mono.ApplyColourGains(100, 100, 100, &rows), 1);
    EXPECT_EQ(mono.GetColourPreset(0, &rows), 1);
    EXPECT_EQ(colour.GetColourPreset(presets.size(), &rows), 1);
    // Reading a preset leaves the coefficients in use alone.
    DriverColourCoefficients peeked;
    // Peeking preset 2 returns its coefficients while the ones in use stay different.
    ASSERT_EQ(colour.GetColourPreset(2, &peeked), 0);
    DriverColourCoefficients before;
    colour.GetColourCoefficients(&before);
    EXPECT_NE(before.rows[0][0], peeked.rows[0][0]);
    // Applying the preset hands back the same coefficients that peeking returned.
    ASSERT_EQ(colour.ApplyColourPreset(2, &rows), 0);
    EXPECT_EQ(std::memcmp(&rows, &peeked, sizeof rows), 0);
    // Applied gains become the coefficients in use, as the read-back shows.
    ASSERT_EQ(colour.ApplyColourGains(200, 100, 100, &rows), 0);
    EXPECT_FLOAT_EQ(rows.rows[0][0], 2.6f);
    DriverColourCoefficients current;
    ASSERT_EQ(colour.GetColourCoefficients(&current), 0);
    EXPECT_FLOAT_EQ(current.rows[0][0], 2.6f);
    // The factory coefficients are put back before balancing, so the region's three answers come
    // out equal.
    ASSERT_EQ(colour.GetFactoryColourCoefficients(&current), 0);
    ASSERT_EQ(colour.SetColourCoefficients(current), 0);
    int red = 0, green = 0, blue = 0;
    // A null out-pointer, or a camera with no colour processor, answers 1.
    EXPECT_EQ(colour.BalanceColourRegion(0, 0, 8, 8, &red, &green, nullptr), 1);
    EXPECT_EQ(mono.BalanceColourRegion(0, 0, 8, 8, &red, &green, &blue), 1);
    ASSERT_EQ(colour.BalanceColourRegion(100, 100, 108, 108, &red, &green, &blue), 0);
    EXPECT_EQ(red, green) << "the factory setting is balanced";
    EXPECT_EQ(blue, green);
}

// The second id is the driver's base plus the device index within its family, so cards start at
// the base again. A device without a driver reports 0. Both calls answer 0 even for null
// out-pointers.
TEST(DeviceTest, SecondIdComesFromTheDriverAndTheIdIsACopy) {
    SimHostClock clock;
    SimDriverConfig config;
    config.cameras = 2;
    config.cards = 1;
    config.cameraSubtype = 3;
    config.secondIdBase = 700;
    const auto families = MakeSimFamilies(config, &clock.services);
    struct Case {
        const char* what;
        size_t family;  // 0 cameras, 1 cards; 2 a device of the program's own
        int index;
        int secondId;
    };
    const Case cases[] = {
        {"first camera", 0, 0, 700},
        {"second camera", 0, 1, 701},
        {"card", 1, 0, 700},
        {"no driver", 2, 0, 0},
    };
    for (const Case& c : cases) {
        // Family 1 opens as a data card and the others as cameras; the id built here is what
        // GetDeviceIdHr must hand back.
        const CDeviceId id(c.family == 1 ? kDeviceTypeDataCard : kDeviceTypeCamera,
                           config.cameraSubtype, c.index);
        CDevice device(CDeviceDescriptor(id),
                       c.family < 2 ? families[c.family]->Open(c.index) : nullptr);
        int secondId = -5;
        EXPECT_EQ(device.GetSecondDeviceId(&secondId), 0) << c.what;
        EXPECT_EQ(secondId, c.secondId) << c.what;
        CDeviceId copy;
        EXPECT_EQ(device.GetDeviceIdHr(&copy), 0) << c.what;
        EXPECT_EQ(copy, id) << c.what;
        EXPECT_EQ(device.GetSecondDeviceId(nullptr), 0) << c.what;
        EXPECT_EQ(device.GetDeviceIdHr(nullptr), 0) << c.what;
    }
}
