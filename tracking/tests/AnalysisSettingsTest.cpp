/*
 * Tests CAnalysisSettings, which holds a calibration of origin, positive-x point, coordinate
 * nature, scale distance and units, and converts positions and lengths with it. The fixture gives
 * the settings one FakeSources object as both picking tool and image-size source, so commands that
 * read a pick or the image size get values, or failures, the test chooses. Calibrations go in
 * through SetCalibration and are read back through GetCalibration or AxesOf. Conversions are
 * checked in both directions, and persistence through the registry and calibration files, with the
 * prompter scripted for every message box a save shows.
 */
#include "tracking/AnalysisSettings.h"

#include "platform/framework/IPrompter.h"
#include "platform/registry/Registry.h"
#include "testsupport/IsolatedTest.h"
#include "tracking/IPositionSource.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <random>

namespace {

// A picking tool and image size whose answers the test sets.
class FakeSources : public IPositionSource, public IImageSizeSource {
public:
    HRESULT Reset(int) override { return S_OK; }
    HRESULT Switch(int on) override {
        switched = on;
        return S_OK;
    }
    HRESULT IsActive(bool* active) override {
        *active = switched != 0;
        return S_OK;
    }
    // The position is written even when pickResult is a failure, so a test can make the pick fail
    // with its values still set.
    HRESULT GetPickedPosition(double* x, double* y) override {
        *x = pickX;
        *y = pickY;
        return pickResult;
    }
    HRESULT GetDrawnRegion(double*, double*, double*, double*) override { return E_FAIL; }
    HRESULT GetSize(int* w, int* h) override {
        *w = width;
        *h = height;
        return sizeResult;
    }

    double pickX = 0;
    double pickY = 0;
    HRESULT pickResult = S_OK;
    int width = 640;
    int height = 480;
    HRESULT sizeResult = S_OK;
    // -1 means Switch was never called.
    int switched = -1;
};

struct Axes {
    int ox, oy, px, py, nature;
};

// Truncates the coordinates toward zero so tests compare them as whole pixels.
Axes AxesOf(CAnalysisSettings& settings) {
    CCalibrationData c;
    settings.GetCalibration(&c);
    double ox = 0, oy = 0, px = 0, py = 0;
    int nature = 0;
    c.GetOrigin(&ox, &oy);
    c.GetPositiveX(&px, &py);
    c.GetCoordNature(&nature);
    return {static_cast<int>(ox), static_cast<int>(oy), static_cast<int>(px), static_cast<int>(py),
            nature};
}

bool operator==(const Axes& a, const Axes& b) {
    return a.ox == b.ox && a.oy == b.oy && a.px == b.px && a.py == b.py && a.nature == b.nature;
}

// A calibration in which a length-pixel horizontal segment measures distance in the given units:
// Scale(2.0, 2, 100) makes 50 pixels one unit.
CCalibrationData Scale(double distance, int units, int length) {
    CCalibrationData c;
    c.SetDistance(distance);
    c.SetUnits(units);
    c.SetFirstPoint(0, 0);
    c.SetSecondPoint(length, 0);
    return c;
}

class AnalysisSettingsTest : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        settings.SetPositionSource(&sources);
        settings.SetSizeSource(&sources);
    }

    FakeSources sources;
    CAnalysisSettings settings;
};

}  // namespace

TEST_F(AnalysisSettingsTest, FromCalibratedUndoesToCalibratedForRandomCalibrations) {
    // A fixed seed keeps the 200 random calibrations the same on every run; the coordinate nature
    // alternates between 0 and 1.
    std::mt19937 random(37);
    std::uniform_int_distribution<int> coordinate(-2000, 2000);
    for (int round = 0; round < 200; ++round) {
        CCalibrationData c;
        c.SetOrigin(coordinate(random), coordinate(random));
        c.SetPositiveX(coordinate(random), coordinate(random));
        c.SetCoordNature(round % 2);
        ASSERT_EQ(settings.SetCalibration(&c), S_OK);
        // ToCalibrated takes tenths of a pixel (100 is 10 pixels); multiplying by 7 spreads inputs
        // over -14000 to 14000.
        const int x10 = coordinate(random) * 7;
        const int y10 = coordinate(random) * 7;
        double cx = 0, cy = 0, bx = 0, by = 0;
        ASSERT_EQ(settings.ToCalibrated(x10, y10, &cx, &cy), S_OK);
        ASSERT_EQ(settings.FromCalibrated(cx, cy, &bx, &by), S_OK);
        EXPECT_NEAR(bx, x10, 1e-6) << round;
        EXPECT_NEAR(by, y10, 1e-6) << round;
        // The image size is given in pixels while results are in tenths, so a 640 by 480 image
        // covers 0 to 6399 by 0 to 4799, and any point outside must fail.
        const bool inside = bx >= 0 && by >= 0 && bx < 6400 && by < 4800;
        EXPECT_EQ(settings.FromCalibratedInImage(cx, cy, 640, 480, &bx, &by),
                  inside ? S_OK : E_FAIL);
    }
}

TEST_F(AnalysisSettingsTest, ToCalibratedTurnsByTheTiltAndFlipsY) {
    CCalibrationData c;
    c.SetOrigin(10, 20);
    c.SetPositiveX(10, 0);  // x axis straight up on screen
    ASSERT_EQ(settings.SetCalibration(&c), S_OK);
    double x = 0, y = 0;
    settings.ToCalibrated(100, 100, &x, &y);  // (10, 10): 10 pixels above the origin
    EXPECT_NEAR(x, 10.0, 1e-9);
    EXPECT_NEAR(y, 0.0, 1e-9);
    // FlipY toggles the coordinate nature; calling it twice restores it.
    settings.FlipY();
    settings.ToCalibrated(200, 200, &x, &y);  // (20, 20): 10 to the right
    EXPECT_NEAR(x, 0.0, 1e-9);
    EXPECT_NEAR(y, -10.0, 1e-9);
}

TEST_F(AnalysisSettingsTest, UnitConversion) {
    // Scale(2.0, 2, 100) makes 50 pixels 1.0 of unit 2; the same length is 100 of unit 4 and 3.28
    // of unit 0, while with unit 3 it is 0.001 of unit 2. An unknown unit, source or target,
    // fails.
    struct Case {
        CCalibrationData calibration;
        int to;
        double value;
        HRESULT result;
        double expected;
    } cases[] = {
        {Scale(2.0, 2, 100), 2, 50, S_OK, 1.0},
        {Scale(2.0, 2, 100), 4, 50, S_OK, 100.0},
        {Scale(2.0, 2, 100), 0, 50, S_OK, 3.2808398950131235},
        {Scale(2.0, 3, 100), 2, 50, S_OK, 0.001},
        {Scale(2.0, -1, 100), 2, 50, E_FAIL, 50},
        {Scale(2.0, 2, 100), -1, 50, E_FAIL, 50},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(settings.SetCalibration(&c.calibration), S_OK);
        double out = -1;
        // On failure out still receives the input value, which is why those cases expect 50.
        EXPECT_EQ(settings.PixelsToUnits(c.value, &out, c.to), c.result);
        EXPECT_NEAR(out, c.expected, 1e-12);
    }
    double out = -1;
    // A zero third argument makes ConvertUnits fail, and the value again passes through unchanged.
    EXPECT_EQ(settings.ConvertUnits(5.0, &out, 0.0, 2, 2), E_FAIL);
    EXPECT_EQ(out, 5.0);
}

TEST_F(AnalysisSettingsTest, ADistanceOfNoLengthIsRefusedAndChangesNothing) {
    const CCalibrationData before = Scale(2.0, 2, 100);
    settings.SetCalibration(&before);
    for (double distance : {0.0, -1.0}) {
        CCalibrationData bad = Scale(distance, 3, 50);
        EXPECT_EQ(settings.SetCalibration(&bad), E_FAIL);
        CCalibrationData now;
        settings.GetCalibration(&now);
        // A refused calibration leaves the last accepted one in place.
        EXPECT_TRUE(now == before);
    }
    EXPECT_EQ(settings.SetCalibration(nullptr), E_POINTER);
}

TEST_F(AnalysisSettingsTest, CommandsAtTheReticleAndTheCorners) {
    struct Case {
        const char* name;
        HRESULT (CAnalysisSettings::*command)();
        Axes expected;
    } cases[] = {
        {"upper right quadrant", &CAnalysisSettings::QuadrantUpperRight, {100, 50, 300, 50, 1}},
        {"upper left quadrant", &CAnalysisSettings::QuadrantUpperLeft, {100, 50, -100, 50, 0}},
        {"lower right quadrant", &CAnalysisSettings::QuadrantLowerRight, {100, 50, 300, 50, 0}},
        {"lower left quadrant", &CAnalysisSettings::QuadrantLowerLeft, {100, 50, -100, 50, 1}},
        {"upper left corner", &CAnalysisSettings::CornerUpperLeft, {0, 0, 200, 0, 0}},
        {"upper right corner", &CAnalysisSettings::CornerUpperRight, {639, 0, 439, 0, 1}},
        {"lower left corner", &CAnalysisSettings::CornerLowerLeft, {0, 479, 200, 479, 1}},
        {"lower right corner", &CAnalysisSettings::CornerLowerRight, {639, 479, 439, 479, 0}},
    };
    // Quadrant commands put the origin at the truncated pick (100, 50) with the positive-x point
    // 200 pixels right or left; corner commands use the image's last pixel, 639 by 479, and point
    // x 200 pixels inward.
    sources.pickX = 100.9;  // truncated toward zero
    sources.pickY = 50.2;
    for (const Case& c : cases) {
        EXPECT_EQ((settings.*c.command)(), S_OK) << c.name;
        EXPECT_TRUE(AxesOf(settings) == c.expected) << c.name;
    }
}

TEST_F(AnalysisSettingsTest, MoveOriginKeepsTheTiltAndSetOriginChangesIt) {
    CCalibrationData c;
    c.SetOrigin(10, 10);
    c.SetPositiveX(210, 10);
    settings.SetCalibration(&c);
    sources.pickX = 20;
    sources.pickY = 30;
    ASSERT_EQ(settings.MoveOrigin(), S_OK);
    // MoveOrigin shifts both points by the same (10, 20), so the axis stays horizontal.
    EXPECT_TRUE(AxesOf(settings) == (Axes{20, 30, 220, 30, 0}));
    sources.pickX = 220;
    sources.pickY = 130;
    ASSERT_EQ(settings.SetOrigin(), S_OK);
    // SetOrigin moves only the origin, so the positive-x point at (220, 30) now lies straight
    // above it.
    EXPECT_TRUE(AxesOf(settings) == (Axes{220, 130, 220, 30, 0}));
    settings.FlipY();
    settings.FlipY();
    EXPECT_EQ(AxesOf(settings).nature, 0);
}

TEST_F(AnalysisSettingsTest, FailingSourcesLeaveTheCalibrationUnchanged) {
    const Axes before = AxesOf(settings);
    sources.pickResult = E_FAIL;
    sources.sizeResult = E_FAIL;
    EXPECT_EQ(settings.SetFirstPoint(), E_FAIL);
    EXPECT_EQ(settings.QuadrantLowerLeft(), E_FAIL);
    EXPECT_EQ(settings.CornerLowerRight(), E_FAIL);
    CAnalysisSettings bare;
    // Without sources, commands needing a pick or the image size return E_POINTER, while switching
    // the absent position source returns E_FAIL.
    EXPECT_EQ(bare.SetXDirection(), E_POINTER);
    EXPECT_EQ(bare.CornerUpperRight(), E_POINTER);
    EXPECT_EQ(bare.SwitchPositionSource(1), E_FAIL);
    EXPECT_TRUE(AxesOf(settings) == before);
    // A fresh object's axes equal the fixture's, which no failing command changed.
    EXPECT_TRUE(AxesOf(bare) == before);
}

TEST_F(AnalysisSettingsTest, RegistryValuesInOrderInTheCLocaleAndBack) {
    // Without a registry base neither save nor load has a key to use.
    EXPECT_EQ(settings.SaveToRegistry(), E_FAIL);
    EXPECT_EQ(settings.LoadFromRegistry(), E_FAIL);
    const QLocale previous;
    // A German default locale would write 2.5 as 2,5, so the stored 2.500000 shows values are
    // written in the C locale.
    QLocale::setDefault(QLocale(QLocale::German));
    settings.SetRegistryBase(QStringLiteral("Software\\Tolvar\\Vidra OS"));
    CCalibrationData c = Scale(2.5, 3, 120);
    c.SetType(1);
    c.SetOrigin(-5, 7);
    c.SetPositiveX(195, 9);
    c.SetCoordNature(1);
    settings.SetCalibration(&c);
    ASSERT_EQ(settings.SaveToRegistry(), S_OK);
    QLocale::setDefault(previous);

    HKEY key = nullptr;
    ASSERT_EQ(
        RegOpenKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Tolvar\\Vidra OS\\Analysis"), 0,
                     KEY_READ, &key),
        ERROR_SUCCESS);
    QStringList names;
    QString name;
    for (DWORD i = 0; RegEnumValue(key, i, &name, nullptr, nullptr, nullptr) == ERROR_SUCCESS; ++i)
        names << name;
    // All fourteen values must be present, in exactly this order.
    EXPECT_EQ(names,
              (QStringList{"Distance", "Units", "Type", "Origin X", "Origin Y", "PositiveX X",
                           "PositiveX Y", "PositiveY X", "PositiveY Y", "Coord Nature",
                           "FirstPoint X", "FirstPoint Y", "SecondPoint X", "SecondPoint Y"}));
    QString distance;
    RegQueryString(key, QStringLiteral("Distance"), &distance);
    EXPECT_EQ(distance, QStringLiteral("2.500000"));
    DWORD word = 0;
    RegQueryDword(key, QStringLiteral("PositiveY Y"), &word);
    EXPECT_EQ(word, 200u);
    RegQueryDword(key, QStringLiteral("Origin X"), &word);
    // A negative coordinate is stored in the DWORD's bits and reads back as -5 through int32_t.
    EXPECT_EQ(static_cast<int32_t>(word), -5);
    RegCloseKey(key);

    CAnalysisSettings other;
    other.SetRegistryBase(QStringLiteral("Software\\Tolvar\\Vidra OS"));
    // A second object loading from the same base must reproduce the whole calibration, type
    // included.
    ASSERT_EQ(other.LoadFromRegistry(), S_OK);
    CCalibrationData loaded;
    other.GetCalibration(&loaded);
    EXPECT_TRUE(loaded == c);
    int type = 0;
    loaded.GetType(&type);
    EXPECT_EQ(type, 1);
    EXPECT_TRUE(AxesOf(other) == AxesOf(settings));
}

TEST_F(AnalysisSettingsTest, CalibrationFileRoundTripAndFailures) {
    CCalibrationData c = Scale(3.0, 4, 90);
    c.SetOrigin(12, 34);
    c.SetPositiveX(56, 78);
    settings.SetCalibration(&c);
    const QString path = WorkPath(QStringLiteral("cal.cal"));
    // The success box is queued before the save, which shows it while saving.
    Prompter().ExpectMessageBox(QStringLiteral("Calibration saved successfully to file."), IDOK);
    ASSERT_EQ(settings.SaveToFile(path), S_OK);
    EXPECT_EQ(Prompter().Prompts().back().caption, QStringLiteral("Write Success"));
    // A successful save leaves no file at the path with .saving added.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".saving")));

    CAnalysisSettings other;
    ASSERT_EQ(other.LoadFromFile(path), S_OK);
    CCalibrationData loaded;
    other.GetCalibration(&loaded);
    EXPECT_TRUE(loaded == c);

    // Neither a missing nor a foreign file changes anything, and neither says anything.
    const QString foreign = WorkPath(QStringLiteral("foreign.bin"));
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a calibration");
    f.close();
    EXPECT_EQ(other.LoadFromFile(WorkPath(QStringLiteral("missing.cal"))), E_FAIL);
    EXPECT_EQ(other.LoadFromFile(foreign), E_FAIL);
    // Both loads returned E_FAIL, and the calibration loaded earlier is still in place.
    other.GetCalibration(&loaded);
    EXPECT_TRUE(loaded == c);

    Prompter().ExpectMessageBox(QStringLiteral("Could not create calibration file"), IDOK);
    EXPECT_EQ(settings.SaveToFile(WorkPath(QStringLiteral("no/such/folder/cal.cal"))), E_FAIL);
    EXPECT_EQ(Prompter().Prompts().back().caption, QStringLiteral("Write Error"));

    // A folder that has the file's name is a failure too, and the folder stays as it was with
    // nothing left beside it.
    const QString taken = WorkPath(QStringLiteral("taken.cal"));
    ASSERT_TRUE(QDir().mkpath(taken + QStringLiteral("/inside")));
    // The listing taken before the save must equal the one after, so the failure leaves nothing
    // new in the work folder.
    const QStringList around = QDir(WorkDir()).entryList(QDir::AllEntries | QDir::Hidden);
    Prompter().ExpectMessageBox(QStringLiteral("Could not create calibration file"), IDOK);
    EXPECT_EQ(settings.SaveToFile(taken), E_FAIL);
    EXPECT_EQ(Prompter().Prompts().back().caption, QStringLiteral("Write Error"));
    EXPECT_TRUE(QDir(taken + QStringLiteral("/inside")).exists());
    EXPECT_EQ(QDir(WorkDir()).entryList(QDir::AllEntries | QDir::Hidden), around);
}

TEST_F(AnalysisSettingsTest, UnitsNamesChoicesAndStyles) {
    QString name;
    // The third argument selects the capitalised form: true gives Millimeter for 3, false gives
    // lower-case pixels for -1; 5 has no name.
    settings.GetUnitsName(3, &name, true);
    EXPECT_EQ(name, QStringLiteral("Millimeter"));
    settings.GetUnitsName(-1, &name, false);
    EXPECT_EQ(name, QStringLiteral("pixels"));
    settings.GetUnitsName(5, &name, false);
    EXPECT_TRUE(name.isEmpty());
    int units = 0;
    // Choice positions map to unit codes: 0 to -2, 6 to 4, and 7 to -1, the pixels code.
    settings.UnitsFromChoice(0, &units);
    EXPECT_EQ(units, -2);
    settings.UnitsFromChoice(6, &units);
    EXPECT_EQ(units, 4);
    settings.UnitsFromChoice(7, &units);
    EXPECT_EQ(units, -1);
    BYTE found = 0;
    CTrackFeature style;
    // Feature 4 is found with its colour in parameter 4; feature 5 is not found, and a null style
    // pointer gives E_POINTER.
    ASSERT_EQ(settings.GetFeature(4, &found, &style), S_OK);
    LONG colour = 0;
    style.GetParam4(&colour);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(colour, 0xFF00FF);
    settings.GetFeature(5, &found, &style);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(settings.GetFeature(0, &found, nullptr), E_POINTER);
}
