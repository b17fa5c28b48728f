// Writes the seed inputs of the fuzz targets with the project's own writers:
//   fuzz_make_seeds <testdata/fuzz>
// The RAW, ".cih" and "_config.xsv" seeds are laid out by hand, as the cameras and their programs
// write them (the program only reads those files).

#include "app/SensorSettingsSheet.h"
#include "devices/DlgDeviceOptions.h"
#include "frames/CfgFileInfo.h"
#include "frames/ColorCoefficientFile.h"
#include "frames/Dib.h"
#include "frames/EvtInfo.h"
#include "frames/LutParamSetList.h"
#include "frames/tests/SequenceFiles.h"
#include "fuzz/FuzzSupport.h"
#include "groups/MeasurementFormDoc.h"
#include "groups/NotesFile.h"
#include "groups/RecordingNotes.h"
#include "platform/framework/Archive.h"
#include "platform/framework/File.h"
#include "platform/imaging/Bitmap.h"
#include "platform/imaging/Codecs.h"
#include "platform/imaging/ImageCodecs.h"
#include "platform/media/tests/TestAviWriter.h"
#include "platform/registry/Hive.h"
#include "platform/registry/Registry.h"
#include "sensordata/DataQNSensorDoc.h"
#include "shell/DlgOptionsAutoDown.h"
#include "shell/DlgSnapkeepOptions.h"
#include "tracking/AnalysisSettings.h"
#include "tracking/TrackFeatureSet.h"
#include "tracking/TrackOverlay.h"
#include "tracking/records/CalibrationData.h"
#include "tracking/records/FeatureStyle.h"
#include "tracking/records/TrackFeature.h"
#include "tracking/records/TrackPoint.h"
#include "tracking/records/TrackRegion.h"
#include "tracking/records/TrackSample.h"
#include "tracking/sectioned/SectionedList.h"
#include "tracking/tests/FakeRecording.h"
#include "views/AnnotateDoc.h"
#include "views/DrawArc.h"
#include "views/DrawBSpline.h"
#include "views/DrawDimAngle.h"
#include "views/DrawDimLength.h"
#include "views/DrawEllipse.h"
#include "views/DrawLine.h"
#include "views/DrawObjectTypes.h"
#include "views/DrawPolygon.h"
#include "views/DrawRect.h"
#include "views/DrawText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

// Returns empty when the file cannot be opened, so a failed writer yields an empty seed rather
// than an error.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the folder and any missing parents; an existing seed of the same name is replaced.
void Put(const QString& folder, const QString& name, const QByteArray& bytes) {
    QDir().mkpath(folder);
    QFile file(folder + "/" + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
    file.write(bytes);
}

QByteArray Bmp(int width, int height, int bits) {
    // Bytes per pixel round bits up to whole bytes: 8 gives 1, 24 gives 3, 32 gives 4, so Bmp(4,
    // 2, 24) fills 24 bytes. The i * 37 pattern wraps modulo 256.
    std::vector<BYTE> pixels(static_cast<size_t>(width * height * ((bits + 7) / 8)));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<BYTE>(i * 37);
    CDib dib;
    dib.Create(pixels.data(), width, height, bits);
    // FuzzFile with no data creates or empties the scratch file and returns its path; every writer
    // below starts this way.
    const QString path = FuzzFile(nullptr, 0, QStringLiteral("seed.bmp"));
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        dib.WriteBmp(file);
    }
    return ReadAll(path);
}

// Overwrites four existing bytes at at, least significant first, and never grows the array, so at
// + 4 must not exceed its size. Negative values go out as two's complement, so -2 becomes FE FF FF
// FF.
void Le32(QByteArray* bytes, int at, int32_t value) {
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
}

QByteArray Raw(int frames, int width, int height, int bits) {
    // A 72-byte header: "OP05", the frame count at byte 8, width at 12, height at 16, the first
    // frame's number at 20 (here -2), 72 at 24 (equal to the header size) and bits per sample at
    // 28.
    QByteArray bytes(72, '\0');
    std::memcpy(bytes.data(), "OP05", 4);
    Le32(&bytes, 8, frames);
    Le32(&bytes, 12, width);
    Le32(&bytes, 16, height);
    Le32(&bytes, 20, -2);
    Le32(&bytes, 24, 72);
    Le32(&bytes, 28, bits);
    Le32(&bytes, 68, 500);
    // Pixel bytes follow the header: Raw(3, 4, 3, 8) appends 36 of them and Raw(2, 3, 2, 16)
    // appends 24.
    for (int i = 0; i < frames * width * height * bits / 8; ++i)
        bytes.append(static_cast<char>(i * 13));
    return bytes;
}

QByteArray Cfg(bool stamped) {
    CCfgFileInfo info;
    info.m_name = QStringLiteral("seed");
    info.m_rate = 250;
    info.m_rateHz = 250.0;
    info.m_firstFrame = -10;
    info.m_exposureNs = 4000;
    info.m_framesPerBatch = 8;
    // Only the stamped seed carries a time stamp. Its time of day is 3 600 000 ms, one hour after
    // midnight, and its reference frame is 5.
    if (stamped) {
        info.m_hasTimeStamp = 1;
        info.m_year = 2024;
        info.m_month = 2;
        info.m_day = 29;
        info.m_msOfDay = 3600000;
        info.m_refFrame = 5;
    }
    const QString path = FuzzFile(nullptr, 0, QStringLiteral("seed.cfg"));
    info.Save(path);
    return ReadAll(path);
}

QByteArray MovieSettings(int pairs) {
    CLutParamSetList list;
    list.SetName(QStringLiteral("BL"));
    // With no pairs the list holds no lists at all. Otherwise each frame has two lists, and item i
    // goes to list i % 2, so frames alternate between them with brightness 0, 10, 20.
    list.Init(CLutParamSetList::kPerFrame, pairs, pairs > 0 ? 2 : 0, CLutParamSet());
    for (int i = 0; i < pairs; ++i) {
        CLutParamSet set;
        set.SetBrightness(0, 10 * i);
        set.SetGamma(0, 1.5);
        list.SetItem(i, i % 2, set);
    }
    const QString path = FuzzFile(nullptr, 0, QStringLiteral("seed.prj"));
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        list.WriteToFile(file);
    }
    return ReadAll(path);
}

QByteArray Hive() {
    const QString path = FuzzFile(nullptr, 0, QStringLiteral("seed.reg"));
    // Removed first so that no file from an earlier run lies under the new hive.
    QFile::remove(path);
    CHive hive(path, QStringLiteral("HKEY_CURRENT_USER"));
    const QStringList key = {QStringLiteral("Software"), QStringLiteral("Reelmark"),
                             QStringLiteral("Settings")};
    // DWORD 5 is written as four little-endian bytes. The string holds a non-ASCII degree sign,
    // and the binary value lives in a subkey one level deeper.
    hive.SetValue(key, QStringLiteral("Count"), REG_DWORD, QByteArray("\x05\0\0\0", 4));
    hive.SetValue(key, QStringLiteral("Name"), REG_SZ,
                  RegStringData(QStringLiteral("Mess\u00B01")));
    hive.SetValue(key + QStringList{QStringLiteral("Deeper")}, QStringLiteral("Blob"), REG_BINARY,
                  QByteArray("\x01\x02\x03", 3));
    hive.Save();
    return ReadAll(path);
}

QByteArray Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // Four little-endian 32-bit edges in the order left, top, right, bottom; main places one ahead
    // of a BMP.
    QByteArray bytes(16, '\0');
    Le32(&bytes, 0, left);
    Le32(&bytes, 4, top);
    Le32(&bytes, 8, right);
    Le32(&bytes, 12, bottom);
    return bytes;
}

QByteArray ColorCoefficientsFile() {
    ColorCoefficients rows;
    const float values[3][3] = {{281, -64, -26}, {-64, 256, -26}, {-64, -64, 717}};
    // The 3 x 3 values are copied row by row, which requires rows.rows to hold nine floats in that
    // order.
    std::memcpy(rows.rows, values, sizeof values);
    const QString path = FuzzFile(nullptr, 0, QStringLiteral("seed.clr"));
    WriteColorCoefficients(path, rows);
    return ReadAll(path);
}

// A ".lut" file of the look-up-table editor, built field by field (the editor's own writer
// lives in its module, whose parameter-set build must not meet the program's in one binary):
// colour set with a brightness per channel and gamma 2.0, default black-and-white set, every
// state flag on.
QByteArray LutSettingsFile() {
    // Layout: an 11-byte tag including its terminating zero, two 104-byte records at bytes 11 and
    // 115, eight 32-bit flags from byte 219 to 250, and eight trailing zero bytes up to 259.
    QByteArray bytes(259, '\0');
    std::memcpy(bytes.data(), "LUTFILEv.1", 11);
    for (int set = 0; set < 2; ++set) {
        const int record = 11 + 104 * set;
        for (int channel = 0; channel < 3; ++channel) {
            // Record offsets 20, 24 and 28 take the brightness per channel: 10, 20 and 30 in the
            // colour set, 0 in the default one.
            Le32(&bytes, record + 20 + 4 * channel, set == 0 ? 10 * (channel + 1) : 0);
            const double gamma = set == 0 ? 2.0 : 1.0;
            uint64_t bits = 0;
            // The double's bit pattern is copied out and written as two little-endian words, low
            // word first at record + 48 + 8 * channel. The file's byte order therefore does not
            // depend on the host's.
            std::memcpy(&bits, &gamma, 8);
            Le32(&bytes, record + 48 + 8 * channel, static_cast<int32_t>(bits & 0xFFFFFFFF));
            Le32(&bytes, record + 52 + 8 * channel, static_cast<int32_t>(bits >> 32));
        }
        // Bytes 100 to 102 of each record are set to 0xFF.
        for (int scale = 100; scale < 103; ++scale)
            bytes[record + scale] = static_cast<char>(0xFF);
    }
    // Every flag is 1, so every state is on.
    for (int flag = 0; flag < 8; ++flag)
        Le32(&bytes, 219 + 4 * flag, 1);
    return bytes;
}

QByteArray Annotations() {
    // add sets the points in order as indices 0, 1 and so on, gives the object its frame, and
    // appends it to the document's list. It returns the object so the caller can set type-specific
    // properties.
    CAnnotateDoc doc;
    const auto add = [&doc](CDrawObject* object, int frame,
                            std::initializer_list<CDoublePoint> points) {
        int i = 0;
        for (const CDoublePoint& p : points)
            object->SetPoint(i++, p, TRUE, FALSE);
        object->SetFrame(frame);
        doc.GetObjectList()->push_back(object);
        return object;
    };
    static_cast<CDrawLine*>(add(new CDrawLine, -1, {{2, 3}, {30, 20}}))->SetArrowHead(TRUE);
    add(new CDrawRect, 0, {{5, 5}, {25, 18}})->SetFilled(FALSE);
    add(new CDrawEllipse, -3, {{10, 4}, {36, 28}});
    static_cast<CDrawPolygon*>(add(new CDrawPolygon, -1, {{1, 1}, {30, 2}, {16, 25}}))
        ->SetClosed(TRUE);
    add(new CDrawBSpline, 2, {{3, 20}, {12, 2}, {24, 26}, {35, 8}});
    auto* text = static_cast<CDrawText*>(add(new CDrawText, -1, {{4, 30}, {40, 30}}));
    text->SetText(QStringLiteral("Speed 5\u00B0"));
    text->SetFont(QStringLiteral("Sans"), -12, 150, TRUE, FALSE, TRUE, FALSE);
    auto* length =
        static_cast<CDrawDimLength*>(add(new CDrawDimLength, -1, {{4, 8}, {36, 8}, {4, 20}}));
    // The length dimension's third point moves from (4, 20) to (4, 22) after creation.
    length->MovePoint(2, {4, 22}, FALSE);
    length->SetLabel(TRUE, QStringLiteral("gap"));
    add(new CDrawDimAngle, 1, {{30, 25}, {5, 25}, {20, 5}});
    static_cast<CDrawArc*>(add(new CDrawArc, -4, {{5, 15}, {35, 15}, {20, 3}}))
        ->SetArrowAtEnd(TRUE);
    const QString path = FuzzFile(nullptr, 0, QStringLiteral("seed.ant"));
    doc.SaveAnnotations(path, TRUE);
    return ReadAll(path);
}

// The measurement overlays, each as the editor would leave it.
QByteArray OverlayAnnotations() {
    CAnnotateDoc doc;
    // Types 10 to 16 make seven objects on frames 0 to 6. Each spans a 20 x 20 box shifted by its
    // type; type 12, for example, goes from (24, 10) to (44, 30).
    for (int type = 10; type <= 16; ++type) {
        CDrawObject* object = DrawObjectTypes::CreateOfType(type);
        object->SetPoint(0, {2.0 * type, 10.0}, TRUE, FALSE);
        object->SetPoint(1, {2.0 * type + 20.0, 30.0}, TRUE, FALSE);
        object->SetFrame(type - 10);
        // Only objects that are texts receive the text.
        if (auto* text = dynamic_cast<CDrawText*>(object))
            text->SetText(QStringLiteral("Goto"));
        doc.GetObjectList()->push_back(object);
    }
    const QString path = FuzzFile(nullptr, 0, QStringLiteral("overlays.ant"));
    doc.SaveAnnotations(path, TRUE);
    return ReadAll(path);
}

QByteArray PlayGroup() {
    const QString path = FuzzFile(nullptr, 0, QStringLiteral("seed.playgrp"));
    CMeasurementFormDoc group;
    const QString folder = QFileInfo(path).path();
    // Members are absolute paths in the scratch folder, one of them in a "sub" folder. Their files
    // are not created here.
    for (const char* member : {"a.raw", "sub/c.raw"})
        group.AddVideoEntry(CFrameSourcePtr(), CMeasurementFormDoc::kFromFile,
                            folder + "/" + member);
    group.AddDataEntry(CMemberDataRef(), CMeasurementFormDoc::kFromFile, folder + "/sub/b.mdat");
    group.WritePlayGroupFile(path);
    return ReadAll(path);
}

// Side files of a noted video and of a noted data recording.
QByteArray Notes(int kind) {
    // Kind 2 notes a data recording (".mdat", side file ".ntd"); any other kind notes a video
    // (".avi", side file ".ntv").
    const QString recording =
        FuzzFile(nullptr, 0, kind == 2 ? QStringLiteral("seed.mdat") : "seed.avi");
    CRecordingNotes notes;
    notes.ResetAll(16, 64);
    notes.SetFrameNote(2, "frame two");
    notes.SetFrameNote(9, "frame nine");
    notes.SetDataNote(40, "scan forty");
    notes.SetGlobalNote("the whole run");
    // SaveNotes writes beside the recording, and the seed is read from the side path built with
    // the same kind.
    CNotesFile().SaveNotes(recording, notes, kind);
    return ReadAll(CNotesFile::SidePath(recording, kind == 2 ? "ntd" : "ntv"));
}

// A flat list of one frame holding lists default items, written with every range argument 0.
template <class Item>
void WriteFlatList(CFile& file, const char* name, int lists) {
    CSectionedList<Item> list;
    list.SetName(QString::fromLatin1(name));
    list.Init(CSectionedList<Item>::kFlat, 1, lists, Item());
    list.WriteToFile(file, 0, 0, 0);
}

QByteArray SectionedLists() {
    const QString path = FuzzFile(nullptr, 0, QStringLiteral("seed.trk"));
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    CSectionedList<CTrackPoint> points;
    points.SetName(QStringLiteral("FC"));
    points.Init(CSectionedList<CTrackPoint>::kPerFrame, 12, 2, CTrackPoint());
    // Points go only on even frames 0 to 10, where f % 2 is always 0. All of them therefore land
    // in list 0, and list 1 keeps its defaults. Frame 4, for example, sits at (14, 36) with word
    // 4.
    for (int f = 0; f < 12; f += 2) {
        CTrackPoint p;
        p.SetPosition(f * 3.5, 40 - f);
        p.SetWord1(f);
        points.SetItem(f, f % 2, p);
    }
    // The lists are written one after another into the same open file, each under its own name.
    points.WriteToFile(file, 0, 11, 0);
    CSectionedList<int32_t> numbers;
    numbers.SetName(QStringLiteral("LG"));
    numbers.Init(CSectionedList<int32_t>::kPerFrame, 4, 3, 7);
    numbers.WriteToFile(file, 0, 3, 0);
    CSectionedList<CCalibrationData> calibration;
    calibration.SetName(QStringLiteral("CI"));
    CCalibrationData scale;
    scale.SetDistance(12.5);
    calibration.Init(CSectionedList<CCalibrationData>::kFlat, 1, 1, scale);
    calibration.WriteToFile(file, 0, 0, 0);
    WriteFlatList<CTrackRegion>(file, "FR", 2);
    WriteFlatList<CTrackFeature>(file, "FO", 1);
    WriteFlatList<CTrackSample>(file, "TS", 2);
    WriteFlatList<CFeatureStyle>(file, "FS", 1);
    // Closed explicitly because file is still in scope when ReadAll runs.
    file.Close();
    return ReadAll(path);
}

QByteArray Avi(TestAviKind kind, int frames) {
    const QString path = FuzzFile(nullptr, 0, QStringLiteral("seed.avi"));
    TestAviLayout layout;
    layout.kind = kind;
    layout.width = 8;
    layout.height = 6;
    layout.frames = frames;
    // The frames are 8 x 6. On failure a message is printed and whatever the file holds, possibly
    // nothing, is returned.
    if (!WriteTestAvi(path, layout))
        std::fprintf(stderr, "cannot write the AVI seed\n");
    return ReadAll(path);
}

QByteArray Image(int encoder, imaging::PixelFormat format) {
    using namespace imaging;
    Bitmap bitmap(7, 5, format);
    BitmapData locked;
    if (bitmap.LockBits(nullptr, ImageLockModeWrite, format, &locked) == Ok) {
        auto* bytes = static_cast<BYTE*>(locked.Scan0);
        // Fills every byte of each row, padding included. It uses the stride's absolute value
        // because the stride may be negative. The value x * 29 + y * 7 wraps modulo 256.
        for (UINT y = 0; y < locked.Height; ++y)
            for (int x = 0; x < std::abs(locked.Stride); ++x)
                bytes[y * locked.Stride + x] = static_cast<BYTE>(x * 29 + y * 7);
        bitmap.UnlockBits(&locked);
    }
    UINT count = 0;
    UINT size = 0;
    GetImageEncodersSize(&count, &size);
    std::vector<ImageCodecInfo> encoders(count);
    GetImageEncoders(count, size, encoders.data());
    const QString path = FuzzFile(nullptr, 0, QStringLiteral("seed.img"));
    // encoder indexes the enumerated encoders directly, so it must be below their count.
    bitmap.Save(path, &encoders[static_cast<size_t>(encoder)].Clsid, nullptr);
    return ReadAll(path);
}

QByteArray Options(CDlgOptionsBase& store) {
    const QString path = FuzzFile(nullptr, 0, QStringLiteral("seed.opt"));
    store.SaveToFile(path);
    return ReadAll(path);
}

// The defaults of a data card's live sensor window with two channel pairs, as it saves them in
// the current folder.
QByteArray SensorDefaults() {
    // The factory makes the document's device settings a CSensorSettingsSheet, which the
    // static_cast below relies on. It is reset to null at the end.
    IDeviceSettingsSheet::SetFactory([] { return std::make_unique<CSensorSettingsSheet>(); });
    const QString before = QDir::currentPath();
    // Defaults are saved in the current folder, so it becomes the scratch folder for the save. It
    // is restored only after the document has been destroyed.
    QDir::setCurrent(QFileInfo(FuzzFile(nullptr, 0, QStringLiteral("seed.opt"))).absolutePath());
    // The numbers after the name match CDeviceId(2, 1, 0), whose defaults path is read back below.
    const QString sensor = QStringLiteral("sensorXXX#2#1#0#");
    QByteArray bytes;
    {
        CDataQNSensorDoc doc;
        // No defaults yet: the open fails, and the document knows its card.
        doc.OnOpenDocument(sensor);
        CAcqSettings& s = static_cast<CSensorSettingsSheet*>(doc.GetDeviceSettings())
                              ->GetSheet()
                              .m_acquisitionValue.m_settings;
        s.SetChannelCount(2);
        // Four entries cover the two pairs: channels 1 and 3 are on, each mode equals its index,
        // and the bounds widen from ±1 to ±4.
        for (int c = 0; c < 4; ++c) {
            s.m_on[c] = c % 2;
            s.m_mode[c] = c;
            s.m_lower[c] = -1.0 - c;
            s.m_upper[c] = 1.0 + c;
        }
        doc.OnSaveDocument(sensor);
        bytes = ReadAll(CDataQNSensorDoc::DefaultsPath(CDeviceId(2, 1, 0)));
    }
    QDir::setCurrent(before);
    IDeviceSettingsSheet::SetFactory(nullptr);
    return bytes;
}

QByteArray Event() {
    CEvtInfo info;
    info.m_rate = 500;
    info.m_exposureNs = 1800;
    info.m_firstFrame = -40;
    const QString path = FuzzFile(nullptr, 0, QStringLiteral("seed.evt"));
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        // The archive is closed before its file, which closes at the end of the scope.
        CArchive ar(&file, CArchive::store);
        info.Serialize(ar);
        ar.Close();
    }
    return ReadAll(path);
}

// A frame count as four little-endian bytes, ahead of an input that says how many frames its
// recording claims.
QByteArray Claim(uint32_t frames) {
    QByteArray bytes(4, '\0');
    // Least significant byte first: Claim(8) gives 08 00 00 00, and Claim(0x7FFFFFFF) gives FF FF
    // FF 7F.
    for (int b = 0; b < 4; ++b)
        bytes[b] = static_cast<char>(frames >> (8 * b));
    return bytes;
}

// A calibration file, then the tracking data of three features with points on every other
// frame, then the overlay's lines, all in one file: each reader finds its own sections.
QByteArray TrackingFiles() {
    // The one scratch path is written three times. Each ReadAll takes the contents before the next
    // save replaces them.
    const QString path = FuzzFile(nullptr, 0, QStringLiteral("seed-tracking.trk"));
    CAnalysisSettings settings;
    CCalibrationData calibration;
    calibration.SetDistance(2.5);
    calibration.SetUnits(3);
    calibration.SetOrigin(5, 60);
    calibration.SetPositiveX(40, 50);
    settings.SetCalibration(&calibration);
    settings.SaveToFile(path);
    const QByteArray calibrationBytes = ReadAll(path);

    // Eight 64 x 64 frames.
    CFakeRecording recording(64, 64, 8);
    CTrackFeatureSet set;
    set.SetFrameSource(&recording);
    set.SetFeatureLimits(8, 1);
    set.SetFeatureCountForRecording(3);
    set.GetIndexValues().SetAt(CTrackFeatureSet::kToolKey, 1);
    set.SetToolEnabled(true);
    // Features 0 to 2 get values on frames 0, 2, 4 and 6. For frame 2, feature 1, the arguments
    // are 17, 22, 7, 15, 27 and 35.
    for (int f = 0; f < 8; f += 2)
        for (int i = 0; i < 3; ++i)
            set.SetPointAndRegion(f, i, 10 + 5 * i + f, 20 + f, 5 + f, 15, 25 + f, 35);
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        set.Save(file);
    }
    const QByteArray trackBytes = ReadAll(path);

    CTrackOverlay overlay;
    CFeatureStyle length;
    length.SetStyle1(CTrackOverlay::kLengthLine);
    // Lines join features by index: a length line over 0 and 1, an angle line over 0, 1 and 2, and
    // a default-styled line from 2 to 0.
    overlay.AddLine(length, {0, 1});
    CFeatureStyle angle;
    angle.SetStyle1(CTrackOverlay::kAngleLine);
    overlay.AddLine(angle, {0, 1, 2});
    overlay.AddLine(CFeatureStyle(), {2, 0});
    overlay.Save(path);
    // The three sections are concatenated in the order they were written.
    return calibrationBytes + trackBytes + ReadAll(path);
}

// A part of an input made of parts: four bytes of length, then the bytes.
QByteArray Part(const QByteArray& bytes) {
    QByteArray part(4, '\0');
    // The length is a little-endian 32-bit byte count, so an empty part is just four zero bytes.
    Le32(&part, 0, static_cast<int32_t>(bytes.size()));
    return part + bytes;
}

// A play group of a RAW recording that claims nearly 2^31 frames numbered from 262 144 on and
// holds one, a data recording and an AVI recording, with the members' files after the group
// file; no camera header or notes beside the RAW. The data recording is the data reader's
// committed input.
QByteArray PlayGroupStepping(const QString& root) {
    const QString path = FuzzFile(nullptr, 0, QStringLiteral("group.playgrp"));
    const QString folder = QFileInfo(path).path();
    {
        CMeasurementFormDoc group;
        group.AddVideoEntry(CFrameSourcePtr(), CMeasurementFormDoc::kFromFile, folder + "/a.raw");
        group.AddDataEntry(CMemberDataRef(), CMeasurementFormDoc::kFromFile, folder + "/b.mdat");
        group.AddVideoEntry(CFrameSourcePtr(), CMeasurementFormDoc::kFromFile, folder + "/c.avi");
        group.WritePlayGroupFile(path);
    }
    // One 4 x 3 8-bit frame of 12 bytes. Its header's count is then rewritten to 0x7FFFFEFF (2^31
    // - 257) and its first frame number to 262 144 (2^18).
    QByteArray raw = Raw(1, 4, 3, 8);
    Le32(&raw, 8, 0x7FFFFEFF);
    Le32(&raw, 20, 262144);
    // The parts in order: group file, RAW, two empty parts, the data recording, and the AVI. The
    // data recording is read from root's "mdat" folder, so its part is empty if that file is
    // missing there.
    return Part(ReadAll(path)) + Part(raw) + Part({}) + Part({}) +
           Part(ReadAll(root + "/mdat/three-channels.mdat")) + Part(Avi(TestAviKind::RawBgr24, 3));
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the seed root, is accepted; anything else prints the usage and returns
    // 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds <testdata/fuzz>\n");
        return 2;
    }
    // Sets up the application and the scratch folder that every writer below saves into first.
    FuzzInit();
    const QString root = QString::fromLocal8Bit(argv[1]);
    Put(root + "/dib_bmp", "seed-8bit.bmp", Bmp(5, 3, 8));
    Put(root + "/dib_bmp", "seed-24bit.bmp", Bmp(4, 2, 24));
    Put(root + "/dib_bmp", "seed-32bit.bmp", Bmp(3, 3, 32));
    Put(root + "/raw_recording", "seed-8bit.raw", Raw(3, 4, 3, 8));
    Put(root + "/raw_recording", "seed-16bit.raw", Raw(2, 3, 2, 16));
    Put(root + "/cfg_file", "seed-plain.cfg", Cfg(false));
    Put(root + "/cfg_file", "seed-stamped.cfg", Cfg(true));
    Put(root + "/movie_settings", "seed-empty.prj", MovieSettings(0));
    Put(root + "/movie_settings", "seed-three.prj", MovieSettings(3));
    Put(root + "/registry_hive", "seed.reg", Hive());
    // Each seed puts a rectangle ahead of a BMP. The first lies inside the 5 x 3 image; the second
    // runs from x -2 to y 4, partly outside the 4 x 2 image.
    Put(root + "/mimage_dib", "seed-inside.bin", Rect(1, 0, 3, 1) + Bmp(5, 3, 8));
    Put(root + "/mimage_dib", "seed-overlapping.bin", Rect(-2, 1, 1, 4) + Bmp(4, 2, 24));
    const struct {
        const char* folder;
        const char* name;
        SequenceImageKind kind;
    } sequences[] = {
        {"image_sequence_bmp", "seed-8bit.bmp", SequenceImageKind::kBmp8},
        {"image_sequence_bmp", "seed-24bit.bmp", SequenceImageKind::kBmp24},
        {"image_sequence_tif", "seed-grey8.tif", SequenceImageKind::kTiffGrey8},
        {"image_sequence_tif", "seed-grey16.tif", SequenceImageKind::kTiffGrey16},
        {"image_sequence_tif", "seed-grey16-bottom-up.tif", SequenceImageKind::kTiffGrey16BottomUp},
        {"image_sequence_tif", "seed-rgb8.tif", SequenceImageKind::kTiffRgb8},
        {"image_sequence_tif", "seed-rgb16.tif", SequenceImageKind::kTiffRgb16},
        {"image_sequence_jpg", "seed-grey.jpg", SequenceImageKind::kJpegGrey},
        {"image_sequence_jpg", "seed-colour.jpg", SequenceImageKind::kJpegColour},
    };
    // Every sequence seed is 7 x 5 pixels showing frame 1.
    for (const auto& s : sequences)
        Put(root + "/" + s.folder, s.name, SequenceImageBytes(s.kind, 7, 5, 1));
    Put(root + "/image_sequence_tif", "seed-camera-header.tif",
        SequenceTiffWithCameraHeader(7, 5, 1));
    Put(root + "/color_coefficients", "seed.clr", ColorCoefficientsFile());
    Put(root + "/lut_settings", "seed.lut", LutSettingsFile());
    Put(root + "/avi_series", "seed-rgb.avi", Avi(TestAviKind::RawBgr24, 3));
    Put(root + "/avi_series", "seed-pal8.avi", Avi(TestAviKind::RawPal8, 3));
    Put(root + "/annotation", "seed.ant", Annotations());
    Put(root + "/annotation", "overlays.ant", OverlayAnnotations());
    Put(root + "/play_group", "seed.playgrp", PlayGroup());
    Put(root + "/play_group_stepping", "seed-2g-frames-data-avi", PlayGroupStepping(root));
    Put(root + "/notes_file", "seed-video.ntv", Notes(3));
    Put(root + "/notes_file", "seed-data.ntd", Notes(2));
    Put(root + "/sectioned_lists", "seed.trk", SectionedLists());
    Put(root + "/tracking_files", "seed-tracking.trk", TrackingFiles());
    // The tracking data into a video that claims its 8 frames, and one that claims 2^31 - 1.
    Put(root + "/tracking_analysis", "seed-8-frames", Claim(8) + TrackingFiles());
    Put(root + "/tracking_analysis", "seed-2g-frames", Claim(0x7FFFFFFF) + TrackingFiles());
    Put(root + "/avi_recording", "seed-bgr24.avi", Avi(TestAviKind::RawBgr24, 3));
    Put(root + "/avi_recording", "seed-pal8.avi", Avi(TestAviKind::RawPal8, 2));
    Put(root + "/avi_recording", "seed-mjpeg.avi", Avi(TestAviKind::Mjpeg, 2));
    Put(root + "/image_file", "seed.bmp",
        Image(imaging::detail::kBmpEncoder, imaging::PixelFormat8bppIndexed));
    Put(root + "/image_file", "seed.jpg",
        Image(imaging::detail::kJpegEncoder, imaging::PixelFormat24bppRGB));
    Put(root + "/image_file", "seed.tif",
        Image(imaging::detail::kTiffEncoder, imaging::PixelFormat24bppRGB));
    Put(root + "/image_file", "seed.png",
        Image(imaging::detail::kPngEncoder, imaging::PixelFormat8bppIndexed));
    // Each dialog's options pass through the same seed.opt scratch file, which the next Options
    // call overwrites.
    CDlgOptionsAutoDown autoDown;
    Put(root + "/option_file", "seed-autodown.opt", Options(autoDown));
    CDlgSnapkeepOptions snapkeep;
    Put(root + "/option_file", "seed-snapkeep.opt", Options(snapkeep));
    CDlgDeviceOptions device;
    device.m_deviceValue.m_descriptor = CDeviceDescriptor(CDeviceId(1, 1, 0));
    device.m_deviceValue.m_descriptor.m_name = QStringLiteral("Cam A");
    device.m_cameraValue.m_recordRate = 500;
    device.m_cameraValue.m_width = 640;
    device.m_cameraValue.m_height = 480;
    device.m_cameraValue.m_exposureNs = 1000000;
    device.m_cameraValue.m_postTriggerFrames = 100;
    device.m_cameraValue.m_featureOn[9] = 1;
    Put(root + "/device_settings", "seed.devset", Options(device));
    CDlgDeviceOptions card;
    card.m_deviceValue.m_descriptor = CDeviceDescriptor(CDeviceId(2, 1, 0));
    card.m_cameraValue.m_recordRate = 1000;
    CAcqSettings& acquisition = card.m_acquisitionValue.m_settings;
    // Eight channels; entries 0, 3 and 11 are switched on, and entry 3 is in difference mode.
    acquisition.SetChannelCount(8);
    acquisition.m_on[0] = acquisition.m_on[3] = acquisition.m_on[11] = 1;
    acquisition.m_mode[3] = CAcqSettings::kDiff;
    Put(root + "/device_settings", "seed-card.devset", Options(card));
    // A controller's device file for the first simulated camera, and a launch text.
    CDlgDeviceOptions camera;
    camera.m_deviceValue.m_descriptor = CDeviceDescriptor(CDeviceId(3, 1, 0));
    camera.m_deviceValue.m_descriptor.m_name = QStringLiteral("Camera 1");
    camera.m_cameraValue.m_recordRate = 250;
    Put(root + "/record_controller", "seed-camera.devset", Options(camera));
    Put(root + "/record_controller", "seed-launch.txt", "#3#1#1#");
    Put(root + "/record_controller", "seed-controller.recc",
        QByteArray::fromHex("cc1601009c1e0000"));
    Put(root + "/side_files", "seed.evt", Event());
    Put(root + "/sensor_defaults", "seed.sensdflt", SensorDefaults());
    // The ".cih" and "_config.xsv" seeds are literal texts with CRLF line ends, written without
    // any program writer.
    Put(root + "/side_files", "seed.cih",
        "#Camera Information Header\r\nRecord Rate(fps) : 2000\r\nShutter Speed(s) : 1/4000\r\n"
        "Start Frame : -120\r\nTotal Frame : 500\r\n");
    Put(root + "/side_files", "seed_config.xsv",
        "[Acquisition]\r\nRate=1000\r\nExposureNs=250000\r\nStartIdx=25\r\n");
    return 0;
}
