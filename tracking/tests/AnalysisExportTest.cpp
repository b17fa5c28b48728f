/*
 * Tests CAnalysisExport, which writes tracked feature points with a header to a text file or a
 * workbook. The fixture wires a fake recording of five frames with trigger index 2 into a
 * CTrackFeatureSet, calibration settings and the exporter, and fixes the exporter's clock. Tests
 * place points with SetPoint, script the prompter's file dialogs and message boxes, call Export,
 * then read the result back as bytes or, for workbooks, through XlsxReader. Besides the file
 * contents they check which prompts were shown and which paths the export passed on to be opened.
 */
#include "tracking/AnalysisExport.h"

#include "platform/excel/tests/XlsxReader.h"
#include "platform/media/OpenFileRegistry.h"
#include "testsupport/IsolatedTest.h"
#include "testsupport/OpenedFiles.h"
#include "tracking/AnalysisSettings.h"
#include "tracking/IRecordingInfoSource.h"
#include "tracking/TrackFeatureSet.h"
#include "tracking/tests/FakeRecording.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QUrl>

#include <clocale>
#include <string>

#include <unistd.h>

namespace {

// Exported frame numbers are frame indices minus kTrigger, so indices 0 to 4 are written as -2 to
// 2; at 1000 frames per second frame -2 is at -0.002 s.
constexpr int kFrames = 5;
constexpr int kTrigger = 2;

// CFakeRecording supplies the frames and, through current, pickX and pickY, the frame and position
// SetPoint feeds the feature set; this class adds the trigger, rate and file name the header and
// time column use.
class FakeRecording : public CFakeRecording, public IRecordingInfoSource {
public:
    FakeRecording() : CFakeRecording(640, 480, kFrames) {}
    int GetTriggerFrameIndex() override { return kTrigger; }
    double GetFrameRate() override { return rate; }
    QString GetFileName() override { return QStringLiteral("/data/run_0001.raw"); }

    // A field so a test can try rates of zero and below.
    double rate = 1000.0;
};

class AnalysisExportTest : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        Prepare(2);
        exporter.SetRecordingInfo(&recording);
        exporter.SetFeatureSet(&set);
        exporter.SetSettings(&settings);
        // A fixed clock makes the Date and Time header lines reproducible, so whole files can be
        // compared byte for byte.
        exporter.SetNow([] { return QDateTime(QDate(2007, 3, 9), QTime(14, 5, 9, 123)); });
    }

    void Prepare(int features) {
        set.SetFrameSource(&recording);
        set.SetPositionSource(&recording);
        set.SetFeatureLimits(20, 1);
        set.SetFeatureCountForRecording(features);
        set.GetIndexValues().SetAt(CTrackFeatureSet::kToolKey, 1);
        set.SetToolEnabled(true);
        set.SetAutoNextFeature(false);
        set.SetWrapFeatures(false);
    }

    // Moves the fake to the frame and pick position, selects the feature, then records the pick
    // there. ASSERT_EQ fails by returning, so a refused point ends only this helper and the
    // calling test continues with the failure recorded.
    void SetPoint(int frame, int feature, double x, double y) {
        recording.current = frame;
        recording.pickX = x;
        recording.pickY = y;
        set.SetSelectedFeature(feature, false);
        ASSERT_EQ(set.SetFeatureHere(), S_OK);
    }

    // Frame 0 (number -2) holds both features, frame 1 none, frame 3 only the first and
    // frame 4 only the second.
    void TrackSomeFrames() {
        SetPoint(0, 0, 10.0, 5.0);
        SetPoint(0, 1, 20.5, 7.5);
        SetPoint(3, 0, 30.0, 9.0);
        SetPoint(4, 1, 1.2, 3.4);
    }

    // Scripts the save dialog to answer out.txt, exports, and reads the file back; EXPECT rather
    // than ASSERT lets a failed open return an empty array for the caller's comparison to report.
    QByteArray ExportText() {
        ScriptedPrompter& prompter = Prompter();
        prompter.AnswerFileDialog({WorkPath("out.txt")});
        EXPECT_EQ(exporter.Export(CAnalysisExport::kTextFile, -1, false, false), S_OK);
        QFile file(WorkPath("out.txt"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    FakeRecording recording;
    CTrackFeatureSet set;
    CAnalysisSettings settings;
    CAnalysisExport exporter;
    OpenedFiles opened;
};

// Only frames holding at least one point get a row, so numbers -1 and 0 are absent, and a feature
// with no point on a row is written as 0 for x and y. Time is number divided by 1000: frame 2 is
// 2.000000e-03.
const char kGolden[] =
    "# Date         : 2007-03-09\n"
    "# Time         : 14:05:09.123000\n"
    "# File Name    : /data/run_0001.raw\n"
    "#\n"
    "# Calibration  : 1 Pixel / Pixel\n"
    "# Tilt         : 0\n"
    "# Units        : Pixels\n"
    "#\n"
    "#\n"
    "#   Frame   Time            Point 1                         Point 2                       \n"
    "#                           x               y               x               y             \n"
    "       -2, -2.000000e-03,  1.000000e+01,  5.000000e+00,  2.050000e+01,  7.500000e+00\n"
    "        1,  1.000000e-03,  3.000000e+01,  9.000000e+00,  0.000000e+00,  0.000000e+00\n"
    "        2,  2.000000e-03,  0.000000e+00,  0.000000e+00,  1.200000e+00,  3.400000e+00\n";

TEST_F(AnalysisExportTest, TextExportMatchesTheGoldenFileInAnyLocale) {
    TrackSomeFrames();
    // de_DE.UTF-8 uses a decimal comma, so matching the same golden text under both locales shows
    // the number formatting does not follow the C locale.
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        // The result is copied into a std::string because the next setlocale call may overwrite
        // the buffer it points to.
        const std::string old = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr)
            << locale << " is missing; test.sh generates it";
        const QByteArray text = ExportText();
        std::setlocale(LC_ALL, old.c_str());
        EXPECT_EQ(text.toStdString(), std::string(kGolden)) << locale;
    }
    // Each of the two exports asked once for a save path.
    const auto& prompts = Prompter().FilePrompts();
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_FALSE(prompts[0].open);
    EXPECT_EQ(prompts[0].title, "Export Analysis to Text File");
    EXPECT_EQ(prompts[0].fileName, "run.txt");
    EXPECT_EQ(prompts[0].filter, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||");
    // The export passed out.txt on to be opened after each of the two writes.
    EXPECT_EQ(opened.Paths(), QStringList({WorkPath("out.txt"), WorkPath("out.txt")}));
}

TEST_F(AnalysisExportTest, EmptySetsWriteTheHeaderAloneAndFailuresAreSaid) {
    // No frame holds tracking data: the header and column heads only.
    QByteArray text = ExportText();
    // Output ends with the second column-head line; its 11 newlines are the 11 header lines of
    // kGolden with no data row.
    EXPECT_TRUE(text.endsWith("y             \n"));
    EXPECT_EQ(text.count('\n'), 11);

    // A cancelled dialog writes nothing; a folder that is not there is said.
    Prompter().AnswerFileDialog({});
    // An empty answer stands for a cancelled dialog; Export still returns S_OK.
    EXPECT_EQ(exporter.Export(CAnalysisExport::kTextFile, -1, false, false), S_OK);
    Prompter().AnswerFileDialog({WorkPath("missing/out.txt")});
    Prompter().ExpectMessageBox("Could not create export file.", IDOK);
    EXPECT_EQ(exporter.Export(CAnalysisExport::kTextFile, -1, false, false), S_OK);
    // Only the first export in this test reached the step that opens the written file.
    EXPECT_EQ(opened.Paths().size(), 1);

    CAnalysisExport bare;
    // Nothing was set on this exporter, and Export returns E_FAIL.
    EXPECT_EQ(bare.Export(CAnalysisExport::kTextFile, -1, false, false), E_FAIL);
}

// With no program on the PATH to show what was exported, the export keeps the file and says
// so: for the text file in the words of a failed editor start, for the workbook by saying where
// it was saved; neither names another operating system or program.
TEST_F(AnalysisExportTest, AnExportThatNoProgramCanShowSaysSo) {
    TrackSomeFrames();
    const QByteArray path = qgetenv("PATH");
    ASSERT_TRUE(QDir().mkpath(WorkPath("no-programs")));
    // PATH names an empty folder, so no program can be found to show the exported file.
    qputenv("PATH", QFile::encodeName(WorkPath("no-programs")));
    const struct {
        int kind;
        const char* name;
        QString message;
    } cases[] = {
        {CAnalysisExport::kTextFile, "out.txt",
         QStringLiteral("An error occurred trying to launch the default editor for this file "
                        "extension.\nPlease try opening the file [%1] manually.")
             .arg(WorkPath("out.txt"))},
        {CAnalysisExport::kWorkbook, "out.xlsx",
         QStringLiteral("The workbook was saved as %1, but no program could be started to show "
                        "it.")
             .arg(WorkPath("out.xlsx"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Prompts counts every prompt shown; the save dialog and the one message box are the two
        // new entries checked below.
        const size_t asked = Prompter().Prompts().size();
        Prompter().AnswerFileDialog({WorkPath(c.name)});
        Prompter().ExpectMessageBox(c.message, IDOK);
        EXPECT_EQ(exporter.Export(c.kind, -1, false, false), S_OK);
        EXPECT_EQ(Prompter().Prompts().size(), asked + 2) << "the failed start was not said";
        // The file is written even though it could not be shown.
        EXPECT_GT(QFileInfo(WorkPath(c.name)).size(), 0);
    }
    qputenv("PATH", path);
    // Neither export got as far as opening its file, so no path was recorded.
    EXPECT_TRUE(opened.Paths().isEmpty());
}

// The tracks are never written over a recording open here, another name of it, or its side
// file: each is refused with a message naming it, and keeps its bytes.
TEST_F(AnalysisExportTest, AFileOpenAsARecordingIsNeverWrittenOver) {
    TrackSomeFrames();
    for (const char* name : {"take.raw", "take.cfg"}) {
        QFile file(WorkPath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(name) + " bytes");
    }
    // A hard link gives take.raw a second name that shares no path text with it, so refusing
    // linked.txt requires recognising the same file rather than comparing names.
    ASSERT_EQ(::link(QFile::encodeName(WorkPath("take.raw")).constData(),
                     QFile::encodeName(WorkPath("linked.txt")).constData()),
              0);
    // held registers only take.raw as open for the rest of the test, yet take.cfg is refused as
    // well.
    const COpenFileEntry held(WorkPath("take.raw"));
    for (const char* name : {"take.raw", "linked.txt", "take.cfg"}) {
        SCOPED_TRACE(name);
        const QString path = WorkPath(name);
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        // Reading the bytes before each export lets the check after it show nothing was written,
        // truncated or replaced.
        const QByteArray bytes = before.readAll();
        Prompter().AnswerFileDialog({path});
        Prompter().ExpectMessageBox(QStringLiteral("The file %1 is open as a recording or one of "
                                                   "its files and cannot be written.\nChoose "
                                                   "another file name.")
                                        .arg(path),
                                    IDOK);
        EXPECT_EQ(exporter.Export(CAnalysisExport::kTextFile, -1, false, false), S_OK);
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes);
    }
    EXPECT_TRUE(opened.Paths().isEmpty());
}

// With a rate of 0 or -5 the time column equals the frame number in seconds: frame -2 is at
// -2.000000e+00 instead of -2.000000e-03.
TEST_F(AnalysisExportTest, RateNotAboveZeroCountsOneFramePerSecond) {
    TrackSomeFrames();
    for (double rate : {0.0, -5.0}) {
        recording.rate = rate;
        const QByteArray text = ExportText();
        EXPECT_TRUE(text.contains("       -2, -2.000000e+00, ")) << rate;
        EXPECT_TRUE(text.contains("        2,  2.000000e+00, ")) << rate;
    }
}

TEST_F(AnalysisExportTest, CalibratedExportUsesTheCoordinateSystemAndUnits) {
    // Origin (10, 20), x axis to the right, y flipped; 100 pixels are 10 mm.
    CCalibrationData c;
    c.SetType(1);
    c.SetOrigin(10, 20);
    c.SetPositiveX(110, 20);
    c.SetCoordNature(1);
    // Distance 10 over the 100-pixel segment from (0, 0) to (100, 0) gives 0.1 mm per pixel, shown
    // in the header as 10.000000 Pixels / Millimeter.
    c.SetDistance(10);
    c.SetUnits(3);
    c.SetFirstPoint(0, 0);
    c.SetSecondPoint(100, 0);
    ASSERT_EQ(settings.SetCalibration(&c), S_OK);
    SetPoint(2, 0, 60.0, 45.0);  // (50, 25) from the origin, 25 below it

    // apply moves the point into the calibrated axes, so (60, 45) becomes (50, -25) pixels;
    // convert scales by 0.1 mm per pixel. Both give (5, -2.5) mm, written as (0.5, -0.25) in units
    // 4; convert alone scales the raw position to (6, 4.5) mm; neither leaves (60, 45) pixels.
    const struct {
        int units;
        bool apply, convert;
        double x, y;
        const char* unitsText;
    } cases[] = {
        {4, true, true, 0.5, -0.25, "Centimeter"},
        {3, true, false, 50.0, -25.0, "Millimeter"},
        {3, false, true, 6.0, 4.5, "Millimeter"},
        {-1, false, false, 60.0, 45.0, "Pixels"},
    };
    for (const auto& k : cases) {
        std::vector<double> table;
        int rows = 0, columns = 0;
        // With kTrigger as the trigger index, the point's frame 2 has number 0 and time 0; the six
        // columns are frame, time, then x and y of each of the two features.
        ASSERT_EQ(exporter.GetCalculator().GetTable(kTrigger, 100.0, {k.apply, k.convert, k.units},
                                                    &table, &rows, &columns),
                  S_OK);
        ASSERT_EQ(rows, 1);
        ASSERT_EQ(columns, 6);
        EXPECT_EQ(table[0], 0);
        EXPECT_EQ(table[1], 0);
        EXPECT_NEAR(table[2], k.x, 1e-9) << k.units;
        EXPECT_NEAR(table[3], k.y, 1e-9) << k.units;
        EXPECT_EQ(table[4], 0);  // the second feature has no point there
        const CAnalysisExport::Header header = exporter.MakeHeader(k.units, k.apply);
        // The calibration line and text are the same for every case; only the tilt changes,
        // printed with six decimals when the calibration is applied.
        EXPECT_EQ(header.calibrationValue, "10.000000");
        EXPECT_EQ(header.calibrationText, "Pixels / Millimeter");
        EXPECT_EQ(header.unitsText, k.unitsText);
        EXPECT_EQ(header.tilt, k.apply ? "0.000000" : "0");
    }
}

TEST(FileTimeTextTest, PadsDateClockAndMicroseconds) {
    // 2007-03-09 04:05:06 UTC plus 7 microseconds and 3 hundred-nanosecond ticks.
    const uint64_t seconds = 1173413106ull;
    // Ticks are 100 ns each, so 73 ticks are 7.3 microseconds, which the clock text shows as
    // 000007.
    FILETIME t = FILETIME::FromTicks(kFileTimeUnixEpoch + seconds * 10000000ull + 73);
    QString date, clock;
    FileTimeText(t, &date, &clock);
    EXPECT_EQ(date, "2007-03-09");
    EXPECT_EQ(clock, "04:05:06.000007");
}

// The tracking sheet as the spreadsheet reads it back.
class TrackingSheetTest : public AnalysisExportTest {
protected:
    // With track set, feature i goes to frame 3 at (10 + i, 100 - i), so the thirteenth feature
    // sits at (22, 88); frame 3 is number 1 at 1 ms. Cells are read from sheet 1.
    std::map<QString, XlsxCell> ExportSheet(int features, bool track, XlsxReader* reader) {
        set.SetFeatureCountForRecording(features);
        if (track) {
            for (int i = 0; i < features; ++i)
                SetPoint(3, i, 10.0 + i, 100.0 - i);
        }
        Prompter().AnswerFileDialog({WorkPath("sheet.xlsx")});
        EXPECT_EQ(exporter.Export(CAnalysisExport::kWorkbook, -1, false, false), S_OK);
        EXPECT_TRUE(reader->Open(WorkPath("sheet.xlsx")));
        return reader->Cells(1);
    }
};

TEST_F(TrackingSheetTest, HeadingsBlocksAndThirteenPoints) {
    XlsxReader reader;
    auto cells = ExportSheet(13, true, &reader);
    const struct {
        const char* cell;
        const char* text;
        bool bold;
        bool ruled;
    } heads[] = {{"A1", "Motion Analysis Data Sheet", true, false},
                 {"A7", "Test Data", true, true},
                 {"A13", "Calibration", true, true},
                 {"A21", "Tracking Data", true, true}};
    for (const auto& h : heads) {
        EXPECT_EQ(cells[h.cell].value, h.text);
        EXPECT_EQ(cells[h.cell].bold, h.bold) << h.cell;
        EXPECT_EQ(cells[h.cell].bottomBorder, h.ruled ? "double" : "") << h.cell;
    }
    EXPECT_EQ(cells["A1"].size, 16);
    EXPECT_EQ(cells["J21"].bottomBorder, "double");
    // Each point takes two columns from C on, so point 12 spans Y:Z and point 13 AA:AB; each point
    // title is merged over its pair, adding 13 merges to the 4 heading merges.
    const QStringList merges = reader.Merges(1);
    for (const char* range :
         {"A1:J1", "A7:J7", "A13:J13", "A21:J21", "C23:D23", "Y23:Z23", "AA23:AB23"})
        EXPECT_TRUE(merges.contains(range)) << range;
    EXPECT_EQ(merges.size(), 4 + 13);
    const struct {
        const char* cell;
        const char* text;
    } texts[] = {{"A9", "Date:"},
                 {"B9", "2007-03-09"},
                 {"A10", "Time:"},
                 {"B10", "14:05:09.123000"},
                 {"A11", "File Name:"},
                 {"B11", "/data/run_0001.raw"},
                 {"A15", "Calibration:"},
                 {"B15", "1"},
                 {"C15", "Pixel / Pixel"},
                 {"A16", "Tilt:"},
                 {"B16", "0"},
                 {"C16", "Degrees"},
                 {"A17", "Export Units:"},
                 {"B17", "Pixels"},
                 {"A23", "Frame"},
                 {"B23", "Time"},
                 {"C23", "Track Point 1"},
                 {"Y23", "Track Point 12"},
                 {"AA23", "Track Point 13"},
                 {"AA24", "x"},
                 {"AB24", "y"}};
    for (const auto& t : texts)
        EXPECT_EQ(cells[t.cell].value, t.text) << t.cell;
    EXPECT_EQ(cells["B10"].numberFormat, "h:mm:ss AM/PM");
    // One data row: frame 3 is number 1 at 1 ms, then every point.
    EXPECT_EQ(cells["A25"].value.toDouble(), 1);
    EXPECT_EQ(cells["B25"].value.toDouble(), 0.001);
    EXPECT_EQ(cells["C25"].value.toDouble(), 10.0);
    EXPECT_EQ(cells["D25"].value.toDouble(), 100.0);
    EXPECT_EQ(cells["AA25"].value.toDouble(), 22.0);
    EXPECT_EQ(cells["AB25"].value.toDouble(), 88.0);
    EXPECT_FALSE(cells["AB25"].isText);
    // Only frame 3 was tracked, so row 25 is the only data row and it ends at AB.
    EXPECT_FALSE(cells.count("AC25"));
    EXPECT_FALSE(cells.count("A26"));
    EXPECT_EQ(opened.Paths(), QStringList({WorkPath("sheet.xlsx")}));
    const auto& prompts = Prompter().FilePrompts();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].fileName, "run.xlsx");
}

TEST_F(TrackingSheetTest, TwelvePointsEndAtColumnZ) {
    XlsxReader reader;
    auto cells = ExportSheet(12, true, &reader);
    // The twelfth feature, index 11, has y = 100 - 11 = 89 in Z, the last column used.
    EXPECT_EQ(cells["Z25"].value.toDouble(), 89.0);
    EXPECT_FALSE(cells.count("AA25"));
    EXPECT_FALSE(cells.count("AA23"));
}

TEST_F(TrackingSheetTest, NoTrackedFrameSaysNoData) {
    XlsxReader reader;
    auto cells = ExportSheet(2, false, &reader);
    // Without a tracked frame the data area holds one text cell, while the point titles are still
    // written for every feature.
    EXPECT_EQ(cells["A25"].value, "<No Data>");
    EXPECT_EQ(cells["E23"].value, "Track Point 2");
}

TEST_F(TrackingSheetTest, TemplateIsReplacedByANewWorkbookAndSaidSo) {
    // Choosing a template leads to the message and then a second, save dialog for the new
    // workbook; the answers are queued in that order.
    Prompter().AnswerFileDialog({WorkPath("template.xlt")});
    Prompter().ExpectMessageBox(
        "The template workbook cannot be read here; the tracking sheet "
        "is written to a new workbook instead.",
        IDOK);
    Prompter().AnswerFileDialog({WorkPath("from-template.xlsx")});
    EXPECT_EQ(exporter.Export(CAnalysisExport::kWorkbookFromTemplate, -1, false, false), S_OK);
    XlsxReader reader;
    ASSERT_TRUE(reader.Open(WorkPath("from-template.xlsx")));
    EXPECT_EQ(reader.Cells(1)["A1"].value, "Motion Analysis Data Sheet");
    const auto& prompts = Prompter().FilePrompts();
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_TRUE(prompts[0].open);
    EXPECT_EQ(prompts[0].title, "Select Excel File to Use As Template");
    EXPECT_EQ(prompts[0].filter, "Excel Files (*.xls;*.xlt;*.xlw)|*.xls;*.xlt;*.xlw||");

    // A cancelled template dialog takes a new workbook without a word; a cancelled save
    // writes nothing.
    Prompter().AnswerFileDialog({});
    Prompter().AnswerFileDialog({});
    EXPECT_EQ(exporter.Export(CAnalysisExport::kWorkbookFromTemplate, -1, false, false), S_OK);
    EXPECT_EQ(opened.Paths(), QStringList({WorkPath("from-template.xlsx")}));
}

}  // namespace
